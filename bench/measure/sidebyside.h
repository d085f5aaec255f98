// Side-by-side timing for the benchmarks: a workload and its reference run in alternating
// rounds, unpinned and pinned to the same cores, with wall and CPU time (user + sys) of each.
// In-process work is measured by RUSAGE_SELF deltas (every thread), a child by wait4.
#pragma once

#include <QThreadPool>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <string>
#include <utility>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace sidebyside {

struct Sample {
    double wallMs = 0;
    double cpuMs = 0;
};

inline double cpuMsOf(const rusage& r) {
    return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e3 + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e3;
}

inline double nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The cores pinned runs use: TESSEL_BENCH_CORES ("2,3"), else the last two the process may use.
inline cpu_set_t pinnedCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (const char* env = std::getenv("TESSEL_BENCH_CORES")) {
        for (const char* p = env; *p;) {
            char* end = nullptr;
            const long c = std::strtol(p, &end, 10);
            if (end == p) break;
            CPU_SET(int(c), &set);
            p = *end ? end + 1 : end;
        }
        if (CPU_COUNT(&set) > 0) return set;
    }
    cpu_set_t all;
    sched_getaffinity(0, sizeof all, &all);
    int found = 0;
    for (int c = CPU_SETSIZE - 1; c >= 0 && found < 2; --c)
        if (CPU_ISSET(c, &all)) CPU_SET(c, &set), ++found;
    return set;
}

inline cpu_set_t allCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    for (long c = 0; c < n && c < CPU_SETSIZE; ++c) CPU_SET(int(c), &set);
    return set;
}

inline std::string coresText(const cpu_set_t& set) {
    std::string s;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &set)) s += (s.empty() ? "" : ",") + std::to_string(c);
    return s;
}

// Every thread of this process on `set`; the pool sized to it, as the program sizes it at start.
inline void placeProcess(const cpu_set_t& set) {
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') sched_setaffinity(pid_t(std::atoi(e->d_name)), sizeof set, &set);
        closedir(d);
    }
    QThreadPool::globalInstance()->setMaxThreadCount(std::max(CPU_COUNT(&set), 1));
}

inline Sample inProcess(const std::function<void()>& work) {
    rusage a{}, b{};
    getrusage(RUSAGE_SELF, &a);
    const double t = nowMs();
    work();
    const double wall = nowMs() - t;
    getrusage(RUSAGE_SELF, &b);
    return {wall, cpuMsOf(b) - cpuMsOf(a)};
}

// A whole child process on `cores`, its output to /dev/null unless `out` names a file. A
// failing child gives a negative wall time.
inline Sample child(const std::vector<std::string>& argv, const cpu_set_t& cores, const char* out = nullptr) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const double t = nowMs();
    const pid_t pid = fork();
    if (pid == 0) {
        sched_setaffinity(0, sizeof cores, &cores);
        const int fd = open(out ? out : "/dev/null", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) dup2(fd, 1);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage r{};
    while (wait4(pid, &status, 0, &r) < 0 && errno == EINTR) {
    }
    const double wall = nowMs() - t;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {-1, cpuMsOf(r)};
    return {wall, cpuMsOf(r)};
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Medians of one workload and its reference, per placement.
struct Result {
    Result(std::string n, std::string ref) : name(std::move(n)), reference(std::move(ref)) {}
    std::string name, reference;
    std::vector<double> wall[2], cpu[2], refWall[2], refCpu[2];  // [0] unpinned, [1] pinned
};

// `rounds` alternating rounds unpinned, then as many pinned. `ours` and `ref` get the cores of
// the round; a negative wall time ends the benchmark.
inline bool run(Result& r, int rounds, const std::function<Sample(const cpu_set_t&)>& ours,
                const std::function<Sample(const cpu_set_t&)>& ref) {
    const cpu_set_t placement[2] = {allCores(), pinnedCores()};
    for (int p = 0; p < 2; ++p) {
        placeProcess(placement[p]);
        for (int i = 0; i < rounds; ++i) {
            const Sample a = ours(placement[p]);
            const Sample b = ref(placement[p]);
            if (a.wallMs < 0 || b.wallMs < 0) {
                std::fprintf(stderr, "%s failed\n", (a.wallMs < 0 ? r.name : r.reference).c_str());
                placeProcess(placement[0]);
                return false;
            }
            r.wall[p].push_back(a.wallMs), r.cpu[p].push_back(a.cpuMs);
            r.refWall[p].push_back(b.wallMs), r.refCpu[p].push_back(b.cpuMs);
        }
    }
    placeProcess(placement[0]);
    return true;
}

inline void printHeader(int rounds) {
    std::printf("medians of %d alternating rounds each; pinned: both sides on cores %s\n", rounds,
                coresText(pinnedCores()).c_str());
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        char buf[128] = {};
        if (std::fgets(buf, sizeof buf, f)) std::printf("load average %s", buf);
        std::fclose(f);
    }
    std::printf("%-34s %-10s %10s %10s %7s   reference\n", "workload", "measure", "ours ms", "ref ms", "ratio");
}

inline void print(const Result& r) {
    const auto row = [&](const char* what, const std::vector<double>& a, const std::vector<double>& b) {
        const double x = median(a), y = median(b);
        std::printf("%-34s %-10s %10.1f %10.1f %6.2fx   %s\n", r.name.c_str(), what, x, y, y > 0 ? x / y : 0.0,
                    r.reference.c_str());
    };
    row("wall", r.wall[0], r.refWall[0]);
    row("wall pin", r.wall[1], r.refWall[1]);
    row("cpu", r.cpu[0], r.refCpu[0]);
    row("cpu pin", r.cpu[1], r.refCpu[1]);
    std::fflush(stdout);
}

}  // namespace sidebyside
