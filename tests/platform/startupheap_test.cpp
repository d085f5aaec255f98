#include "platform/startupheap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__) && defined(__linux__)
#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;

// Whether the mapping holding `at` is advised huge ("hg" among its VmFlags in /proc/self/smaps).
// Read without allocating, so the heap stays as the case left it.
bool advisedHuge(const void* at) {
    static char text[8 << 20];
    const int fd = ::open("/proc/self/smaps", O_RDONLY);
    if (fd < 0) return false;
    std::size_t size = 0;
    for (ssize_t got; size < sizeof text - 1 && (got = ::read(fd, text + size, sizeof text - 1 - size)) > 0;)
        size += std::size_t(got);
    ::close(fd);
    text[size] = '\0';
    const auto a = reinterpret_cast<std::uintptr_t>(at);
    bool inside = false;
    for (char* line = text; line && *line;) {
        char* const next = std::strchr(line, '\n');
        if (next) *next = '\0';
        unsigned long from = 0, to = 0;
        if (std::sscanf(line, "%lx-%lx ", &from, &to) == 2) inside = a >= from && a < to;
        else if (inside && std::strncmp(line, "VmFlags:", 8) == 0) return std::strstr(line, " hg") != nullptr;
        line = next ? next + 1 : nullptr;
    }
    return false;
}

// Where the heap's free top begins.
std::uintptr_t freeTop() { return reinterpret_cast<std::uintptr_t>(sbrk(0)) - mallinfo2().keepcost; }

// A block the program keeps (the compiler may drop a block nobody holds).
void* volatile held;

// Start-up's own blocks, up to a free top that begins `into` bytes into a huge page; with
// `smallPages` that huge page is kept in small pages, so it is partly in use afterwards.
void useUpToAHugePage(std::uintptr_t into, bool smallPages) {
    const std::uintptr_t first = freeTop();
    const std::uintptr_t page = (first + 64 * 1024 + kHuge - 1) & ~(kHuge - 1);
    if (smallPages) madvise(reinterpret_cast<void*>(page), kHuge, MADV_NOHUGEPAGE);
    held = std::malloc(page + into - first - sizeof(std::size_t));
}

// How many pages of the huge page holding `at` are in use.
int pagesInUse(const void* at) {
    const auto first = reinterpret_cast<std::uintptr_t>(at) & ~(kHuge - 1);
    unsigned char resident[kHuge / 4096];
    if (mincore(reinterpret_cast<void*>(first), kHuge, resident) != 0) return -1;
    int n = 0;
    for (unsigned char r : resident) n += r & 1;
    return n;
}

bool beginsOnAHugePage(const void* block) {
    return (reinterpret_cast<std::uintptr_t>(block) - 2 * sizeof(std::size_t)) % kHuge == 0;
}

// A case that finds a fault ends its process with the reason.
void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

}  // namespace

// Each case runs in a fresh process of its own: the heap settings it makes hold for the whole
// process.
class HeapRoomTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Without the program's start-up heap, the room changes nothing.
TEST_F(HeapRoomTest, LeavesAHeapNotSetUpAlone) {
    EXPECT_EXIT(
        {
            const size_t before = mallinfo2().keepcost;
            {
                const plat::HeapRoom room(std::size_t(40) << 20);
                if (mallinfo2().keepcost != before) fail("the heap changed");
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// After start-up has used part of its stretch, a room larger than what is left grows the heap;
// the work's first block begins on the huge page after the partly used one the free top began
// in, everything up to the room's end is advised huge, and the skipped rest of the partly used
// page is given back at the end.
TEST_F(HeapRoomTest, GrowsTheHeapAndStartsTheWorkOnAHugePage) {
    EXPECT_EXIT(
        {
            plat::growHeapForStartup();
            held = std::malloc(std::size_t(8) << 20);
            useUpToAHugePage(std::uintptr_t(1) << 20, true);
            const std::size_t want = std::size_t(24) << 20;
            const std::uintptr_t topBefore = freeTop();
            if (mallinfo2().keepcost >= want) fail("start-up left too much for the case");
            {
                const plat::HeapRoom room(want);
                if (mallinfo2().keepcost < want) fail("the free top is smaller than the room");
                char* const work = static_cast<char*>(std::malloc(std::size_t(3) << 20));
                if (!beginsOnAHugePage(work)) fail("the work does not begin on a huge page");
                if (!advisedHuge(work) || !advisedHuge(work + want - kHuge)) fail("the room is not advised huge");
                std::free(work);
            }
            if (freeTop() != topBefore) fail("the skipped page was not given back");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A room the free top already holds is not grown again, and is advised huge as it stands.
TEST_F(HeapRoomTest, TakesRoomTheHeapAlreadyHas) {
    EXPECT_EXIT(
        {
            plat::growHeapForStartup(std::size_t(32) << 20);
            useUpToAHugePage(std::uintptr_t(1) << 20, true);
            const auto top = reinterpret_cast<std::uintptr_t>(sbrk(0));
            {
                const plat::HeapRoom room(std::size_t(8) << 20);
                if (reinterpret_cast<std::uintptr_t>(sbrk(0)) != top) fail("the heap grew");
                char* const work = static_cast<char*>(std::malloc(std::size_t(1) << 20));
                if (!beginsOnAHugePage(work)) fail("the work does not begin on a huge page");
                if (!advisedHuge(work)) fail("the room is not advised huge");
                std::free(work);
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// The huge page after the partly used one the free top begins in has a page in use in small
// pages too (by a block since given back): the work begins past it, on a huge page whose only
// page in use is the work's own first (or all of it, when the system backs it with a huge page
// at once).
TEST_F(HeapRoomTest, SkipsAHugePagePartlyInUse) {
    EXPECT_EXIT(
        {
            plat::growHeapForStartup(std::size_t(32) << 20);
            useUpToAHugePage(std::uintptr_t(1) << 20, true);
            void* const next = reinterpret_cast<void*>((freeTop() + kHuge - 1) & ~(kHuge - 1));
            madvise(next, kHuge, MADV_NOHUGEPAGE);
            char* const across = static_cast<char*>(std::malloc((std::size_t(1) << 20) + 8192));
            static_cast<volatile char*>(across)[(std::size_t(1) << 20) + 8191] = 1;
            std::free(across);
            if (pagesInUse(next) < 1 || pagesInUse(next) == int(kHuge / 4096)) fail("the case needs a page in use alone");
            {
                const plat::HeapRoom room(std::size_t(4) << 20);
                char* const work = static_cast<char*>(std::malloc(std::size_t(1) << 20));
                if (!beginsOnAHugePage(work)) fail("the work does not begin on a huge page");
                const int inUse = pagesInUse(work);
                if (inUse != 1 && inUse != int(kHuge / 4096)) fail("the work's huge page had a page in use");
                std::free(work);
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// The huge page the free top begins in is wholly in use already (its pages were written by
// blocks, one since given back): the work begins right at the free top, in that page.
TEST_F(HeapRoomTest, UsesTheRestOfAHugePageWhollyInUse) {
    EXPECT_EXIT(
        {
            plat::growHeapForStartup(std::size_t(32) << 20);
            useUpToAHugePage(0, true);
            char* const below = static_cast<char*>(std::malloc((std::size_t(1) << 20) - 2 * sizeof(std::size_t)));
            char* const above = static_cast<char*>(std::malloc(std::size_t(2) << 20));
            std::memset(below, 1, (std::size_t(1) << 20) - 2 * sizeof(std::size_t));
            std::memset(above, 1, std::size_t(2) << 20);
            held = below;
            asm volatile("" : : "r"(above) : "memory");  // the writes happen before the block goes back
            std::free(above);
            const std::uintptr_t first = freeTop();
            if (pagesInUse(reinterpret_cast<void*>(first)) != int(kHuge / 4096)) fail("the case needs a whole page");
            {
                const plat::HeapRoom room(std::size_t(4) << 20);
                char* const work = static_cast<char*>(std::malloc(std::size_t(1) << 20));
                if (reinterpret_cast<std::uintptr_t>(work) != first + 2 * sizeof(std::size_t))
                    fail("the work does not begin at the free top");
                std::free(work);
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

#endif
