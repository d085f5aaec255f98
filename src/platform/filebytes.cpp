#include "platform/filebytes.h"

#include <QByteArray>
#include <QFile>
#include <QScopeGuard>

#if defined(__linux__)
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#endif

namespace plat {

namespace {

FileBytesFrom readWhole(QFile& f, const std::function<void(QByteArrayView)>& use) {
    const QByteArray bytes = f.readAll();
    use(bytes);
    return FileBytesFrom::read;
}

}  // namespace

#if defined(__linux__)

namespace {

// Mappings being read. A page of one that the file no longer backs raises SIGBUS on its first
// touch; the handler puts zeros in its place from there to the mapping's end and marks it lost.
struct Guarded {
    std::atomic<std::uintptr_t> first{0};  // 0: a free slot
    std::atomic<std::uintptr_t> end{0};
    std::atomic<bool> lost{false};
};
Guarded guarded[16];
static_assert(std::atomic<std::uintptr_t>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

std::mutex guardLock;
struct sigaction previousBus;  // the handler ours stands in front of
std::uintptr_t pageSize = 4096;

void onBus(int sig, siginfo_t* info, void* context) {
    const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (Guarded& g : guarded) {
        const std::uintptr_t first = g.first.load(std::memory_order_acquire);
        const std::uintptr_t end = g.end.load(std::memory_order_acquire);
        if (first == 0 || at < first || at >= end) continue;
        const std::uintptr_t page = at & ~(pageSize - 1);
        if (mmap(reinterpret_cast<void*>(page), end - page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) ==
            MAP_FAILED)
            break;
        g.lost.store(true, std::memory_order_release);
        return;  // the read is made again, on zeros
    }
    if (previousBus.sa_flags & SA_SIGINFO) {
        previousBus.sa_sigaction(sig, info, context);
    } else if (previousBus.sa_handler != SIG_DFL && previousBus.sa_handler != SIG_IGN) {
        previousBus.sa_handler(sig);
    } else {
        // Not ours: the fault comes again on return and takes the default action.
        sigaction(SIGBUS, &previousBus, nullptr);
    }
}

// A slot for [first, end), with our handler in place; null when none is free.
Guarded* guard(std::uintptr_t first, std::uintptr_t end) {
    const std::lock_guard<std::mutex> hold(guardLock);
    struct sigaction now {};
    if (sigaction(SIGBUS, nullptr, &now) != 0) return nullptr;
    if (!(now.sa_flags & SA_SIGINFO) || now.sa_sigaction != onBus) {
        pageSize = std::uintptr_t(sysconf(_SC_PAGESIZE));
        struct sigaction ours {};
        ours.sa_sigaction = onBus;
        ours.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&ours.sa_mask);
        if (sigaction(SIGBUS, &ours, &previousBus) != 0) return nullptr;
    }
    for (Guarded& g : guarded) {
        if (g.first.load(std::memory_order_relaxed) != 0) continue;
        g.lost.store(false, std::memory_order_relaxed);
        g.end.store(end, std::memory_order_relaxed);
        g.first.store(first, std::memory_order_release);
        return &g;
    }
    return nullptr;
}

void unguard(Guarded& g) {
    const std::lock_guard<std::mutex> hold(guardLock);
    g.first.store(0, std::memory_order_release);
}

}  // namespace

FileBytesFrom readFileBytes(QFile& f, const std::function<void(QByteArrayView)>& use) {
    struct stat st {};
    const int fd = f.handle();
    if (fd < 0 || f.pos() != 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 ||
        std::uintmax_t(st.st_size) > std::uintmax_t(PTRDIFF_MAX))
        return readWhole(f, use);
    const auto size = std::size_t(st.st_size);
    // Populated at once: the pages are in the page cache after the file's last write or read,
    // and faulting them in one at a time from several threads costs more.
    void* const map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (map == MAP_FAILED) return readWhole(f, use);
    const auto first = reinterpret_cast<std::uintptr_t>(map);
    Guarded* const g = guard(first, first + size);
    if (!g) {
        munmap(map, size);
        return readWhole(f, use);
    }
    bool lost = false;
    {
        // Let go of, also when `use` throws.
        const auto release = qScopeGuard([&] {
            lost = g->lost.load(std::memory_order_acquire);
            unguard(*g);
            munmap(map, size);
        });
        use(QByteArrayView(static_cast<const char*>(map), qsizetype(size)));
    }
    // The file's own position was never moved: it is read from its start.
    if (lost) return readWhole(f, use);
    return FileBytesFrom::mapped;
}

#else

FileBytesFrom readFileBytes(QFile& f, const std::function<void(QByteArrayView)>& use) { return readWhole(f, use); }

#endif

}  // namespace plat
