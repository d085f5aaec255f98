// Side-by-side timing of a workload and its reference: alternating rounds, unpinned and pinned to
// the same cores (TESSEL_BENCH_CORES="a,b", else the last two this process may use), wall and CPU
// time (user + sys) of each, peak RSS of child processes, medians and the paired ratios (each
// round's ours / reference, median and range). In-process work is measured by RUSAGE_SELF deltas
// (every thread counts), children by their wait4 in a small launcher (bench_spawn).
#pragma once

#include <QThreadPool>

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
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
    for (int c : cores) {
        if (!s.empty()) s += ',';
        s += std::to_string(c);
    }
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

// The launcher of child processes (bench_spawn), started once and kept small: a child's peak RSS
// from wait4 starts from its parent's own peak at the exec, so children of this process would all
// show at least this process's working set.
class Launcher {
public:
    static Launcher& instance() {
        static Launcher l;
        return l;
    }
    ~Launcher() {
        if (to_ >= 0) close(to_);
        if (from_) std::fclose(from_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    // Sends one request and waits for its line; false when the launcher cannot be reached.
    bool run(const std::string& request, Sample& s) {
        if (!from_ && !start()) return false;
        for (size_t done = 0; done < request.size();) {
            const ssize_t n = write(to_, request.data() + done, request.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += size_t(n);
        }
        int ok = 0;
        long rssKb = 0;
        if (std::fscanf(from_, "%d %lf %lf %ld", &ok, &s.wallMs, &s.cpuMs, &rssKb) != 4) return false;
        s.ok = ok == 1;
        s.rssMb = rssKb / 1024.0;
        return true;
    }

private:
    Launcher() = default;
    bool start() {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0) return false;
        if (pipe2(out, O_CLOEXEC) != 0) {
            close(in[0]);
            close(in[1]);
            return false;
        }
        signal(SIGPIPE, SIG_IGN);
        char path[] = TESSEL_BENCH_SPAWN;
        char* argv[] = {path, nullptr};
        pid_ = vfork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            execv(path, argv);
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        to_ = in[1];
        from_ = fdopen(out[0], "r");
        if (pid_ < 0 || !from_) {
            std::fprintf(stderr, "cannot start %s\n", path);
            return false;
        }
        return true;
    }
    pid_t pid_ = -1;
    int to_ = -1;
    FILE* from_ = nullptr;
};

// Runs the programs at once as children of the launcher (a name is looked up in PATH), stdin,
// stdout and stderr on /dev/null, each on `cores` unless empty, with `env` as the whole
// environment unless empty. Wall time from the first start to the last end, CPU and peak RSS from
// each child's wait4, summed.
inline Sample runProcesses(const std::vector<std::vector<std::string>>& programs, const Cores& cores,
                           const std::vector<std::string>& env = {}) {
    std::string request;
    const auto add = [&](const std::string& field) {
        request += field;
        request += '\0';
    };
    add(std::to_string(programs.size()));
    for (const std::vector<std::string>& program : programs) {
        add(std::to_string(program.size()));
        for (const std::string& a : program) add(a);
    }
    add(std::to_string(cores.size()));
    for (int c : cores) add(std::to_string(c));
    const std::vector<std::string> wholeEnv = env.empty() ? environWith({}) : env;
    add(std::to_string(wholeEnv.size()));
    for (const std::string& e : wholeEnv) add(e);
    Sample s;
    if (!Launcher::instance().run(request, s)) {
        std::fprintf(stderr, "the launcher %s did not answer\n", TESSEL_BENCH_SPAWN);
        s.ok = false;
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

// Each round's ours / reference of one field: their median and range. Rounds are paired by
// their place in alternate(); a round whose reference is 0 is left out.
struct Ratio {
    double median = 0, min = 0, max = 0;
    int rounds = 0;
};

inline Ratio pairedRatio(const std::vector<Sample>& ours, const std::vector<Sample>& ref, double Sample::*field) {
    std::vector<double> r;
    for (size_t i = 0; i < std::min(ours.size(), ref.size()); ++i)
        if (ref[i].*field > 0) r.push_back(ours[i].*field / ref[i].*field);
    if (r.empty()) return {};
    const auto [lo, hi] = std::minmax_element(r.begin(), r.end());
    return {median(r), *lo, *hi, int(r.size())};
}

// The load average and the pinned cores, once per run of a benchmark.
inline void printHeader(int rounds) {
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) == 3) std::printf("load average %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    std::printf("medians of %d alternating rounds; pinned: both sides on cores %s (TESSEL_BENCH_CORES)%s\n", rounds,
                coresText(pinCores()).c_str(), rounds < 7 ? "; fewer than 7 rounds, a trial only" : "");
    std::printf("ratio: each round's ours / reference, their median and range (min-max)\n");
    std::fflush(stdout);
}

// The table of one workload: medians of each side and the paired ratios.
inline void print(const std::string& workload, const std::string& ours, const std::string& ref, const Result& r) {
    std::printf("\n%s%s\n", workload.c_str(), r.ok ? "" : "  (A RUN FAILED)");
    std::printf("  %-16s %14s %14s %7s  %s\n", "", ours.substr(0, 14).c_str(), ref.substr(0, 14).c_str(), "ratio", "range");
    const auto row = [&](const char* name, const std::vector<Sample>* set, double Sample::*f, const char* unit) {
        const Ratio q = pairedRatio(set[0], set[1], f);
        std::printf("  %-16s %11.1f %-2s %11.1f %-2s %6.3gx  %.3g-%.3g\n", name, med(set[0], f), unit, med(set[1], f), unit,
                    q.median, q.min, q.max);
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
