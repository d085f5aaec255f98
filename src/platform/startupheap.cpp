#include "platform/startupheap.h"

#if defined(__GLIBC__) && defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#endif

namespace plat {

#if defined(__GLIBC__) && defined(__linux__) && defined(MADV_HUGEPAGE)

namespace {

constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
// The largest threshold glibc takes for blocks given their own mapping.
constexpr std::size_t kMostMmapThreshold = std::size_t(4) << 20 << (sizeof(long) == 8 ? 3 : 0);

std::mutex heapLock;
std::size_t heapPad = 0;  // set by growHeapForStartup; 0: the heap is left as the C library has it

// Pads the heap's top by `bytes` and grows it now by about that much. False where the C library
// refuses the settings.
bool grow(std::size_t bytes) {
    // The heap keeps `bytes` free at its top instead of giving it back, and blocks up to that
    // size come from it rather than from mappings of their own.
    if (!mallopt(M_TOP_PAD, int(bytes)) || !mallopt(M_TRIM_THRESHOLD, int(2 * bytes)) ||
        !mallopt(M_MMAP_THRESHOLD, int(std::min(bytes, kMostMmapThreshold))))
        return false;
    // Take more than the free top holds, so the heap grows now by the padding.
    const struct mallinfo2 info = mallinfo2();
    void* block = std::malloc(info.keepcost + 64 * 1024);
    if (!block) return false;
    std::free(block);
    return true;
}

// The heap's free top, as far as it lies below the break: [first, end).
bool freeTop(std::uintptr_t& first, std::uintptr_t& end) {
    end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    if (end == std::uintptr_t(-1)) return false;
    first = end - std::min<std::uintptr_t>(mallinfo2().keepcost, end);
    return true;
}

// Huge pages for the whole pages of [first, end).
void adviseHuge(std::uintptr_t first, std::uintptr_t end) {
    const std::uintptr_t from = (first + kHuge - 1) & ~(kHuge - 1), to = end & ~(kHuge - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

// How many of the pages of [at, at + size) are in use; -1 when that cannot be told.
long pagesInUse(std::uintptr_t at, std::size_t size) {
    unsigned char resident[kHuge / 4096];
    if (size > kHuge || mincore(reinterpret_cast<void*>(at), size, resident) != 0) return -1;
    return long(std::count_if(resident, resident + (size + 4095) / 4096, [](unsigned char r) { return r & 1; }));
}

// Where work on the free top [first, end) begins: at `first` when the huge page holding it is
// wholly in use already, else at the first huge page after it that is untouched below `end` or
// wholly in use. A huge page with only some of its pages in use is faulted in small pages for the
// rest of them.
std::uintptr_t roomBegin(std::uintptr_t first, std::uintptr_t end) {
    constexpr long kPages = long(kHuge / 4096);
    const std::uintptr_t holding = first & ~(kHuge - 1);
    if (holding + kHuge <= end && pagesInUse(holding, kHuge) == kPages) return first;
    std::uintptr_t at = holding + kHuge;
    for (; at < end; at += kHuge) {
        const std::size_t size = std::min<std::uintptr_t>(kHuge, end - at);
        const long inUse = pagesInUse(at, size);
        if (inUse < 0 || inUse == 0 || inUse == kPages) break;
    }
    return at;
}

}  // namespace

void growHeapForStartup(std::size_t bytes) {
    if (bytes < 2 * kHuge) return;
    const std::lock_guard<std::mutex> hold(heapLock);
    std::uintptr_t first = 0, end = 0;
    if (!grow(bytes) || !freeTop(first, end)) return;
    // The stretch grown now; what was free before stays as it was.
    adviseHuge(std::max(first, end - std::min(end, bytes)), end);
    heapPad = std::max(heapPad, bytes);
}

HeapRoom::HeapRoom(std::size_t bytes) {
    const std::lock_guard<std::mutex> hold(heapLock);
    if (heapPad == 0) return;
    std::uintptr_t first = 0, end = 0;
    if (!freeTop(first, end)) return;
    // A block as large as the room must still come from the heap rather than a mapping of its
    // own.
    const std::uintptr_t begin = roomBegin(first, end);
    const std::size_t need = std::min<std::size_t>(begin - first + bytes, kMostMmapThreshold - 64 * 1024);
    std::uintptr_t advisedEnd = end;
    if (end - first < need) {
        const std::size_t pad = std::max(heapPad, need);
        // The heap grows by what is missing only: taking the block writes the new top's header
        // right after it, past the room, and the huge page holding that header is left out.
        if (!mallopt(M_TRIM_THRESHOLD, int(2 * pad)) || !mallopt(M_MMAP_THRESHOLD, int(kMostMmapThreshold)) ||
            !mallopt(M_TOP_PAD, 0))
            return;
        void* volatile block = std::malloc(need);  // volatile: the compiler keeps the pair
        std::free(block);
        heapPad = pad;
        if (!mallopt(M_TOP_PAD, int(pad)) || !mallopt(M_MMAP_THRESHOLD, int(std::min(pad, kMostMmapThreshold))) ||
            !freeTop(first, end))
            return;
        advisedEnd = std::min(end, first + need);
    }
    adviseHuge(begin, advisedEnd);
    // The free part below that page is held by one block until the work is done.
    const std::uintptr_t skip = begin - first;
    if (skip < 64 * 1024 || skip >= end - first) return;
    void* block = std::malloc(skip - sizeof(std::size_t));
    // Taken elsewhere than at the top (a free block of that size): given back at once.
    if (block && reinterpret_cast<std::uintptr_t>(block) != first + 2 * sizeof(std::size_t)) {
        std::free(block);
        block = nullptr;
    }
    skipped_ = block;
}

HeapRoom::~HeapRoom() { std::free(skipped_); }

#else

void growHeapForStartup(std::size_t) {}
HeapRoom::HeapRoom(std::size_t) {}
HeapRoom::~HeapRoom() = default;

#endif

}  // namespace plat
