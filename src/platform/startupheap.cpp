#include "platform/startupheap.h"

#if defined(__GLIBC__) && defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#endif

namespace plat {

void growHeapForStartup(std::size_t bytes) {
#if defined(__GLIBC__) && defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
    if (bytes < 2 * kHuge) return;
    // The heap keeps `bytes` free at its top instead of giving it back, and blocks up to that
    // size come from it rather than from mappings of their own.
    if (!mallopt(M_TOP_PAD, int(bytes)) || !mallopt(M_TRIM_THRESHOLD, int(2 * bytes)) ||
        !mallopt(M_MMAP_THRESHOLD, int(bytes)))
        return;
    // Take more than the free top holds, so the heap grows now by the padding.
    const struct mallinfo2 info = mallinfo2();
    void* block = std::malloc(info.keepcost + 64 * 1024);
    if (!block) return;
    std::free(block);
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    if (end == std::uintptr_t(-1)) return;
    const std::uintptr_t from = (end - bytes + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t to = end & ~(kHuge - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
    (void)bytes;
#endif
}

}  // namespace plat
