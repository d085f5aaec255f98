// Start-up builds many small objects on fresh heap memory, and on a virtual machine each first
// touch of a 4 KB page is a costly fault. growHeapForStartup() grows the heap once by `bytes`
// and asks the kernel to back that stretch with huge pages, so the start faults a few times
// instead of thousands. Large blocks stay on the heap (and are reused) up to the same size.
// Does nothing where the C library or the kernel cannot do it.
#pragma once

#include <cstddef>

namespace plat {

void growHeapForStartup(std::size_t bytes = std::size_t(16) << 20);

// For the length of a piece of work about to take about `bytes` of fresh memory on the calling
// thread (a large file read whole): the heap's free top holds that much, backed by huge pages
// from its first block on, and the work's blocks start on a huge page rather than in the
// partly used one below it. Only in a program whose heap growHeapForStartup set up; elsewhere
// nothing.
class HeapRoom {
public:
    explicit HeapRoom(std::size_t bytes);
    ~HeapRoom();
    HeapRoom(const HeapRoom&) = delete;
    HeapRoom& operator=(const HeapRoom&) = delete;

private:
    void* skipped_ = nullptr;  // the rest of the partly used huge page, held until the end
};

}  // namespace plat
