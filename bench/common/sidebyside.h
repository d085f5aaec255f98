// Side-by-side timing of a workload and its reference: alternating rounds, unpinned and pinned to
// the same cores (TESSEL_BENCH_CORES="a,b", else the last two this process may use), wall and CPU
// time (user + sys) of each, peak RSS of child processes, medians and one ratio table.
// In-process work is measured by RUSAGE_SELF deltas (every thread counts), children by wait4.
#pragma once

#include <QThreadPool>

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace sidebyside {

using Cores = std::vector<int>;  // empty: unpinned

struct Sample {
    double wallMs = 0;
    double cpuMs = 0;  // user + sys
    double rssMb = 0;  // peak resident set of the children (summed when several run at once); 0 in-process
    bool ok = true;
};

inline double nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

inline double cpuMsOf(const rusage& r) {
    return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e3 + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e3;
}

// "2,3" or "2 3"; anything that is not a number ends the list.
inline Cores parseCores(const char* text) {
    Cores cores;
    for (const char* p = text; p && *p;) {
        char* end = nullptr;
        const long c = std::strtol(p, &end, 10);
        if (end == p || c < 0 || c >= CPU_SETSIZE) break;
        cores.push_back(int(c));
        p = *end ? end + 1 : end;
    }
    return cores;
}

// The cores pinned rounds use, for both sides.
inline Cores pinCores() {
    Cores cores = parseCores(std::getenv("TESSEL_BENCH_CORES"));
    if (!cores.empty()) return cores;
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof set, &set);
    for (int c = CPU_SETSIZE - 1; c >= 0 && cores.size() < 2; --c)
        if (CPU_ISSET(c, &set)) cores.insert(cores.begin(), c);
    return cores;
}

inline std::string coresText(const Cores& cores) {
    std::string s;
    for (int c : cores) s += (s.empty() ? "" : ",") + std::to_string(c);
    return s;
}

inline cpu_set_t toSet(const Cores& cores) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int c : cores) CPU_SET(c, &set);
    return set;
}

// This process's environment with `extra` ("NAME=value") added or replacing.
inline std::vector<std::string> environWith(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string s(*e);
        const bool replaced = std::any_of(extra.begin(), extra.end(), [&](const std::string& x) {
            const size_t eq = x.find('=');
            return s.compare(0, eq + 1, x, 0, eq + 1) == 0;
        });
        if (!replaced) env.push_back(s);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

// Runs the programs at once as children (a name is looked up in PATH), stdout and stderr to
// /dev/null, each on `cores` unless empty, with `env` as the whole environment unless empty.
// A child's peak RSS comes from GNU time where installed: the kernel's figure for a direct child
// starts from this process's own peak at the exec.
inline Sample runProcesses(const std::vector<std::vector<std::string>>& programs, const Cores& cores,
                           const std::vector<std::string>& env = {}) {
    const bool timed = access("/usr/bin/time", X_OK) == 0;
    const std::string rssBase = "/tmp/sidebyside-rss-" + std::to_string(getpid()) + "-";
    std::vector<std::vector<std::string>> args;
    for (size_t i = 0; i < programs.size(); ++i) {
        std::vector<std::string> a;
        if (timed) a = {"/usr/bin/time", "-f", "%M", "-o", rssBase + std::to_string(i)};
        a.insert(a.end(), programs[i].begin(), programs[i].end());
        args.push_back(std::move(a));
    }
    std::vector<std::vector<char*>> argv(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        for (std::string& a : args[i]) argv[i].push_back(a.data());
        argv[i].push_back(nullptr);
    }
    std::vector<std::string> envCopy = env.empty() ? environWith({}) : env;
    std::vector<char*> envp;
    for (std::string& e : envCopy) envp.push_back(e.data());
    envp.push_back(nullptr);
    const cpu_set_t set = toSet(cores);
    const bool pin = !cores.empty();
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);

    Sample s;
    std::vector<pid_t> pids;
    const double t0 = nowMs();
    for (std::vector<char*>& a : argv) {
        const pid_t pid = vfork();
        if (pid == 0) {
            if (pin) sched_setaffinity(0, sizeof set, &set);
            dup2(null, 1);
            dup2(null, 2);
            execvpe(a[0], a.data(), envp.data());
            _exit(127);
        }
        if (pid < 0) s.ok = false;
        else pids.push_back(pid);
    }
    for (pid_t pid : pids) {
        int status = 0;
        rusage ru{};
        while (wait4(pid, &status, 0, &ru) < 0 && errno == EINTR) {
        }
        s.cpuMs += cpuMsOf(ru);
        s.rssMb += ru.ru_maxrss / 1024.0;
        s.ok = s.ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    s.wallMs = nowMs() - t0;
    close(null);
    if (timed) {
        s.rssMb = 0;
        for (size_t i = 0; i < programs.size(); ++i) {
            const std::string file = rssBase + std::to_string(i);
            if (FILE* f = std::fopen(file.c_str(), "r")) {
                long kb = 0;
                if (std::fscanf(f, "%ld", &kb) == 1) s.rssMb += kb / 1024.0;
                std::fclose(f);
            }
            std::remove(file.c_str());
        }
    }
    return s;
}

inline Sample runProcess(const std::vector<std::string>& program, const Cores& cores,
                         const std::vector<std::string>& env = {}) {
    return runProcesses({program}, cores, env);
}

// Every thread of this process on `set`, the global pool sized to it as the programs size it at
// start.
inline void placeProcess(const cpu_set_t& set, int poolThreads) {
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') sched_setaffinity(pid_t(std::atoi(e->d_name)), sizeof set, &set);
        closedir(d);
    }
    QThreadPool::globalInstance()->setMaxThreadCount(std::max(poolThreads, 1));
}

// Runs fn in this process, every thread on `cores` unless empty; CPU is the whole process's, so
// work handed to other threads counts.
inline Sample runHere(const std::function<bool()>& fn, const Cores& cores) {
    cpu_set_t old;
    CPU_ZERO(&old);
    sched_getaffinity(0, sizeof old, &old);
    const int oldPool = QThreadPool::globalInstance()->maxThreadCount();
    if (!cores.empty()) placeProcess(toSet(cores), int(cores.size()));
    rusage a{}, b{};
    getrusage(RUSAGE_SELF, &a);
    const double t0 = nowMs();
    Sample s;
    s.ok = fn();
    s.wallMs = nowMs() - t0;
    getrusage(RUSAGE_SELF, &b);
    s.cpuMs = cpuMsOf(b) - cpuMsOf(a);
    if (!cores.empty()) placeProcess(old, oldPool);
    return s;
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One workload beside its reference; [0] ours, [1] the reference.
struct Result {
    std::vector<Sample> free[2], pinned[2];
    bool ok = true;
};

// One untimed run of each side, then `rounds` rounds of: ours and the reference unpinned, ours
// and the reference pinned. run(side, cores) runs side 0 (ours) or 1 (the reference). The first
// failing run ends it.
inline Result alternate(int rounds, const std::function<Sample(int side, const Cores& cores)>& run) {
    Result r;
    const Cores cores = pinCores();
    const auto failed = [&](int side, const Sample& s) {
        if (s.ok) return false;
        std::fprintf(stderr, "%s failed\n", side == 0 ? "our side" : "the reference");
        r.ok = false;
        return true;
    };
    for (int side = 0; side < 2; ++side)
        if (failed(side, run(side, {}))) return r;
    for (int i = 0; i < rounds; ++i)
        for (const bool pin : {false, true})
            for (int side = 0; side < 2; ++side) {
                const Sample s = run(side, pin ? cores : Cores{});
                if (failed(side, s)) return r;
                (pin ? r.pinned : r.free)[side].push_back(s);
            }
    return r;
}

inline double med(const std::vector<Sample>& v, double Sample::*field) {
    std::vector<double> x;
    for (const Sample& s : v) x.push_back(s.*field);
    return median(x);
}

// The load average and the pinned cores, once per run of a benchmark.
inline void printHeader(int rounds) {
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) == 3) std::printf("load average %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    std::printf("medians of %d alternating rounds; pinned: both sides on cores %s (TESSEL_BENCH_CORES)%s\n", rounds,
                coresText(pinCores()).c_str(), rounds < 7 ? "; fewer than 7 rounds, a trial only" : "");
    std::fflush(stdout);
}

// The table of one workload: medians and the ratio ours / reference.
inline void print(const std::string& workload, const std::string& ours, const std::string& ref, const Result& r) {
    std::printf("\n%s%s\n", workload.c_str(), r.ok ? "" : "  (A RUN FAILED)");
    std::printf("  %-16s %14s %14s %7s\n", "", ours.substr(0, 14).c_str(), ref.substr(0, 14).c_str(), "ratio");
    const auto row = [&](const char* name, const std::vector<Sample>* set, double Sample::*f, const char* unit) {
        const double a = med(set[0], f), b = med(set[1], f);
        std::printf("  %-16s %11.1f %-2s %11.1f %-2s %6.2fx\n", name, a, unit, b, unit, b > 0 ? a / b : 0.0);
    };
    row("wall, unpinned", r.free, &Sample::wallMs, "ms");
    row("wall, pinned", r.pinned, &Sample::wallMs, "ms");
    row("CPU, unpinned", r.free, &Sample::cpuMs, "ms");
    row("CPU, pinned", r.pinned, &Sample::cpuMs, "ms");
    // Peak RSS is known for child processes only.
    const double rss[2] = {med(r.pinned[0], &Sample::rssMb), med(r.pinned[1], &Sample::rssMb)};
    if (rss[0] > 0 && rss[1] > 0)
        row("peak RSS, pinned", r.pinned, &Sample::rssMb, "MB");
    else if (rss[0] > 0 || rss[1] > 0)
        std::printf("  %-16s %11s %-2s %11s %-2s\n", "peak RSS, pinned", rss[0] > 0 ? std::to_string(int(rss[0] + 0.5)).c_str() : "-",
                    rss[0] > 0 ? "MB" : "", rss[1] > 0 ? std::to_string(int(rss[1] + 0.5)).c_str() : "-", rss[1] > 0 ? "MB" : "");
    std::fflush(stdout);
}

}  // namespace sidebyside
