/*
 * Maps anonymous private memory, which the kernel zero-fills on first touch, or falls back to
 * calloc() when mapping fails. In that case map_ stays null, which is how the destructor chooses
 * between munmap() and free().
 */
#include "platform/zeropages.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace plat {

namespace {
constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
}

ZeroPages::ZeroPages(std::size_t bytes) {
    if (bytes == 0) return;
    // One huge page more, so that the block can begin on one.
    const std::size_t size = bytes + (bytes >= kHuge ? kHuge : 0);
    void* map = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (map == MAP_FAILED) {
        data_ = static_cast<unsigned char*>(std::calloc(bytes, 1));
        return;
    }
    map_ = map;
    mapped_ = size;
    std::uintptr_t at = reinterpret_cast<std::uintptr_t>(map);
    if (bytes >= kHuge) {
        // Rounds up to a 2 MB boundary: 0x201000 becomes 0x400000. The extra kHuge in size keeps
        // the block inside the mapping.
        at = (at + kHuge - 1) & ~(kHuge - 1);
#ifdef MADV_HUGEPAGE
        madvise(reinterpret_cast<void*>(at), bytes & ~(kHuge - 1), MADV_HUGEPAGE);
#endif
    }
    data_ = reinterpret_cast<unsigned char*>(at);
}

ZeroPages::~ZeroPages() {
    if (map_)
        munmap(map_, mapped_);
    else
        std::free(data_);
}

}  // namespace plat
