// Work split in parts run side by side on Qt's shared thread pool.
#pragma once

#include <functional>

namespace plat {

// Runs part(0) .. part(parts - 1) and returns when all are done: part 0 on the calling thread,
// the others on pool threads, or on the calling thread when the pool has none free. The parts
// must not throw.
void runParts(int parts, const std::function<void(int)>& part);

// How many parts to make of `items` items, each at least `least` of them: at most the threads
// of the pool and at most eight.
int partsFor(long long items, long long least);

}  // namespace plat
