/*
 * Runs numbered parts on the pool and sizes such splits.
 */
#include "platform/parallel.h"

#include <QThreadPool>

#include <algorithm>
#include <latch>

namespace plat {

void runParts(int parts, const std::function<void(int)>& part) {
    if (parts <= 1) {
        if (parts == 1) part(0);
        return;
    }
    // Counts the parts other than 0; the wait on it keeps the references captured by the tasks
    // valid.
    std::latch done(parts - 1);
    for (int k = 1; k < parts; ++k) {
        const auto task = [&part, &done, k] {
            part(k);
            done.count_down();
        };
        if (!QThreadPool::globalInstance()->tryStart(task)) task();
    }
    part(0);
    done.wait();
}

int partsFor(long long items, long long least) {
    const long long threads = std::clamp(QThreadPool::globalInstance()->maxThreadCount(), 1, 8);
    // 100 items of at least 30 give 3 parts, given three threads or more.
    return static_cast<int>(std::clamp(items / std::max(least, 1LL), 1LL, threads));
}

}  // namespace plat
