// Side-by-side timing of a workload and its reference: alternating rounds, unpinned and pinned
// to the same cores, wall and CPU time (and peak RSS of whole processes), medians, one table.
#pragma once

#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace sidebyside {

struct Sample {
    double wallMs = 0;
    double cpuMs = 0;   // user + sys
    double rssMb = 0;   // peak resident set of a child process; 0 in-process
    bool ok = true;
};

inline double nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

inline double cpuMs(const rusage& r) {
    return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e3 + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e3;
}

// The cores both sides are pinned to: BENCH_CPUS="a,b", else the last two of this process's set.
inline std::vector<int> pinCpus() {
    std::vector<int> cpus;
    if (const char* env = std::getenv("BENCH_CPUS")) {
        for (const char* p = env; *p;) {
            char* end = nullptr;
            const long c = std::strtol(p, &end, 10);
            if (end == p) break;
            cpus.push_back(int(c));
            p = *end ? end + 1 : end;
        }
        return cpus;
    }
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof set, &set);
    for (int c = CPU_SETSIZE - 1; c >= 0 && cpus.size() < 2; --c)
        if (CPU_ISSET(c, &set)) cpus.insert(cpus.begin(), c);
    return cpus;
}

inline cpu_set_t toSet(const std::vector<int>& cpus) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int c : cpus) CPU_SET(c, &set);
    return set;
}

// Runs a program (a path) as a child, stdout and stderr to /dev/null, pinned when cpus is not
// empty. A child's own peak RSS is taken by GNU time: the kernel's figure for a direct child
// starts from this process's peak at the exec.
inline Sample runProcess(const std::vector<std::string>& program, const std::vector<int>& cpus) {
    static const std::string rssFile = "/tmp/sidebyside-rss-" + std::to_string(getpid());
    const bool timed = access("/usr/bin/time", X_OK) == 0;
    std::vector<std::string> args;
    if (timed) args = {"/usr/bin/time", "-f", "%M", "-o", rssFile};
    args.insert(args.end(), program.begin(), program.end());
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const cpu_set_t set = toSet(cpus);
    const bool pin = !cpus.empty();
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const double t0 = nowMs();
    const pid_t pid = vfork();
    if (pid == 0) {
        if (pin) sched_setaffinity(0, sizeof set, &set);
        dup2(null, 1);
        dup2(null, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    Sample s;
    int status = 0;
    rusage ru{};
    if (pid < 0 || wait4(pid, &status, 0, &ru) < 0) {
        close(null);
        s.ok = false;
        return s;
    }
    s.wallMs = nowMs() - t0;
    close(null);
    s.cpuMs = cpuMs(ru);
    s.rssMb = ru.ru_maxrss / 1024.0;
    if (timed)
        if (FILE* f = std::fopen(rssFile.c_str(), "r")) {
            long kb = 0;
            if (std::fscanf(f, "%ld", &kb) == 1) s.rssMb = kb / 1024.0;
            std::fclose(f);
        }
    s.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return s;
}

// Runs fn in this process (this thread pinned when cpus is not empty); CPU is the whole
// process's, so work handed to other threads counts.
inline Sample runHere(const std::function<bool()>& fn, const std::vector<int>& cpus) {
    cpu_set_t old;
    CPU_ZERO(&old);
    sched_getaffinity(0, sizeof old, &old);
    if (!cpus.empty()) {
        const cpu_set_t set = toSet(cpus);
        sched_setaffinity(0, sizeof set, &set);
    }
    rusage a{}, b{};
    getrusage(RUSAGE_SELF, &a);
    const double t0 = nowMs();
    Sample s;
    s.ok = fn();
    s.wallMs = nowMs() - t0;
    getrusage(RUSAGE_SELF, &b);
    s.cpuMs = cpuMs(b) - cpuMs(a);
    sched_setaffinity(0, sizeof old, &old);
    return s;
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One workload beside its reference. run(side, cpus) runs side 0 (ours) or 1 (reference).
struct Result {
    std::vector<Sample> free[2], pinned[2];
    bool ok = true;
};

inline Result alternate(int rounds, const std::function<Sample(int side, const std::vector<int>& cpus)>& run) {
    Result r;
    const std::vector<int> cpus = pinCpus();
    run(0, {});  // warm caches on both sides before timing
    run(1, {});
    for (int i = 0; i < rounds; ++i)
        for (int side = 0; side < 2; ++side) {
            r.free[side].push_back(run(side, {}));
            r.pinned[side].push_back(run(side, cpus));
            r.ok = r.ok && r.free[side].back().ok && r.pinned[side].back().ok;
        }
    return r;
}

inline double med(const std::vector<Sample>& v, double Sample::*f) {
    std::vector<double> x;
    for (const Sample& s : v) x.push_back(s.*f);
    return median(x);
}

// Prints the table of one workload: medians and ratios, ours / reference.
inline void print(const std::string& workload, const std::string& ours, const std::string& ref, const Result& r,
                  bool withRss) {
    const std::vector<int> cpus = pinCpus();
    std::string pin;
    for (int c : cpus) pin += (pin.empty() ? "" : ",") + std::to_string(c);
    std::printf("\n%s  (%zu alternating rounds, medians; pinned to cpus %s)%s\n", workload.c_str(), r.free[0].size(),
                pin.c_str(), r.ok ? "" : "  SOME RUNS FAILED");
    std::printf("  %-22s %12s %12s %8s\n", "", ours.substr(0, 12).c_str(), ref.substr(0, 12).c_str(), "ratio");
    auto row = [&](const char* name, const std::vector<Sample>* set, double Sample::*f, const char* unit) {
        const double a = med(set[0], f), b = med(set[1], f);
        std::printf("  %-22s %9.1f %-2s %9.1f %-2s %8.2f\n", name, a, unit, b, unit, b > 0 ? a / b : 0.0);
    };
    row("wall, unpinned", r.free, &Sample::wallMs, "ms");
    row("wall, pinned", r.pinned, &Sample::wallMs, "ms");
    row("CPU, unpinned", r.free, &Sample::cpuMs, "ms");
    row("CPU, pinned", r.pinned, &Sample::cpuMs, "ms");
    if (withRss) row("peak RSS", r.pinned, &Sample::rssMb, "MB");
}

inline void printLoad() {
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) == 3) std::printf("load average %.2f %.2f %.2f\n", load[0], load[1], load[2]);
}

}  // namespace sidebyside
