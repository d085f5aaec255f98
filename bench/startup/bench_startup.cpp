// Start-up of the three programs to their first painted window, each a whole process, beside a
// plain Qt main window with one Japanese label started the same way in the same run (an empty
// window is shown too, for what drawing text costs). Each round runs the label window and one
// program in turn, unpinned and then both pinned to the same two cores; per workload it prints
// the median wall time unpinned and pinned, the median CPU time (user+sys of the child from
// wait4) and each against the label window. A first start in a fresh home is timed apart; the
// timed rounds begin a few seconds after it.
// Usage: bench_startup [rounds] [--cores a,b] [--platform offscreen|xcb]
//   offscreen gets a 1280 x 1024 screen; for xcb run it under xvfb-run -s "-screen 0 1280x1024x24"
//   (there the X server's own work is not in the CPU time).
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Sample {
    double wall = -1;  // ms
    double cpu = -1;   // ms, user + sys
};

struct Workload {
    Workload(const char* n, const QString& p) : name(n), path(QFile::encodeName(p)) {}
    const char* name;
    QByteArray path;
    std::vector<double> wall, pinned, cpu;
    double first = 0;
};

double now() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

class Launcher {
public:
    Launcher(const QString& home, const QByteArray& platform) {
        for (char** e = environ; *e; ++e) {
            const std::string s(*e);
            static const char* const dropped[] = {"HOME=", "XDG_", "QT_QPA_PLATFORM=", "TESSEL_EXIT_AFTER_FIRST_PAINT="};
            if (std::none_of(std::begin(dropped), std::end(dropped), [&](const char* d) { return s.rfind(d, 0) == 0; }))
                env_.push_back(s);
        }
        const std::string h = home.toStdString();
        env_.push_back("HOME=" + h);
        env_.push_back("XDG_DATA_HOME=" + h + "/.local/share");
        env_.push_back("XDG_CONFIG_HOME=" + h + "/.config");
        env_.push_back("XDG_CACHE_HOME=" + h + "/.cache");
        env_.push_back("XDG_RUNTIME_DIR=" + h);
        env_.push_back("QT_QPA_PLATFORM=" + platform.toStdString());
        env_.push_back("TESSEL_EXIT_AFTER_FIRST_PAINT=1");
        for (auto& s : env_) envp_.push_back(s.data());
        envp_.push_back(nullptr);
    }

    // Runs the program to its exit; `cores` empty leaves the affinity as it is.
    Sample run(const QByteArray& path, const std::vector<int>& cores) {
        const int devnull = ::open("/dev/null", O_WRONLY);
        const double start = now();
        const pid_t pid = fork();
        if (pid == 0) {
            if (!cores.empty()) {
                cpu_set_t set;
                CPU_ZERO(&set);
                for (int c : cores) CPU_SET(c, &set);
                sched_setaffinity(0, sizeof(set), &set);
            }
            dup2(devnull, 1);
            dup2(devnull, 2);
            char* argv[] = {const_cast<char*>(path.constData()), nullptr};
            execve(path.constData(), argv, envp_.data());
            _exit(127);
        }
        ::close(devnull);
        Sample s;
        if (pid < 0) return s;
        int status = 0;
        rusage ru{};
        if (wait4(pid, &status, 0, &ru) != pid) return s;
        const double wall = now() - start;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return s;
        s.wall = wall;
        s.cpu = (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
        return s;
    }

private:
    std::vector<std::string> env_;
    std::vector<char*> envp_;
};

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

std::vector<int> firstTwoCores() {
    cpu_set_t set;
    sched_getaffinity(0, sizeof(set), &set);
    std::vector<int> cores;
    for (int c = 0; c < CPU_SETSIZE && cores.size() < 2; ++c)
        if (CPU_ISSET(c, &set)) cores.push_back(c);
    return cores;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int rounds = 9;
    std::vector<int> cores = firstTwoCores();
    QByteArray platform = "offscreen";
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--cores") && i + 1 < argc) {
            cores.clear();
            for (const QByteArray& c : QByteArray(argv[++i]).split(',')) cores.push_back(c.toInt());
        } else if (!std::strcmp(argv[i], "--platform") && i + 1 < argc) {
            platform = argv[++i];
        } else {
            rounds = std::max(std::atoi(argv[i]), 1);
        }
    }
    const QString bin = QStringLiteral(TESSEL_BIN);
    const QString here = QCoreApplication::applicationDirPath();
    std::vector<Workload> loads = {
        {"label window", here + QStringLiteral("/bench_labelwindow")},
        {"empty window", here + QStringLiteral("/bench_emptywindow")},
        {"tessel4", bin + QStringLiteral("/tessel4")},
        {"tessel4viewer", bin + QStringLiteral("/電子納品4ビューワ/tessel4viewer")},
        {"sortdeskprj", bin + QStringLiteral("/tesselsortdesk/sortdeskprj")},
    };
    QTemporaryDir home;
    QByteArray qpa = platform;
    if (platform == "offscreen") {
        // The same 1280 x 1024 screen as under xvfb: the viewer refuses screens narrower than 1000.
        QFile screens(home.filePath(QStringLiteral("screens.json")));
        if (screens.open(QIODevice::WriteOnly))
            screens.write(R"({"screens":[{"name":"bench","x":0,"y":0,"width":1280,"height":1024,)"
                          R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
        qpa += ":configfile=" + QFile::encodeName(screens.fileName());
    }
    Launcher launch(home.path(), qpa);
    for (Workload& w : loads) {
        const Sample s = launch.run(w.path, {});
        if (s.wall < 0) {
            std::fprintf(stderr, "%s did not start: %s\n", w.name, w.path.constData());
            return 1;
        }
        w.first = s.wall;
    }
    // The later starts find settings written a while ago, as a user's start does.
    sleep(4);
    // A B A B: the label window before each of the others, unpinned and pinned alike.
    Workload& ref = loads.front();
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 1; i < loads.size(); ++i) {
            for (Workload* w : {&ref, &loads[i]}) {
                const Sample s = launch.run(w->path, {});
                if (s.wall >= 0) {
                    w->wall.push_back(s.wall);
                    w->cpu.push_back(s.cpu);
                }
            }
            for (Workload* w : {&ref, &loads[i]}) {
                const Sample s = launch.run(w->path, cores);
                if (s.wall >= 0) {
                    w->pinned.push_back(s.wall);
                    w->cpu.push_back(s.cpu);
                }
            }
        }
    }
    const double rw = median(ref.wall), rp = median(ref.pinned), rc = median(ref.cpu);
    std::printf("start to first paint, whole processes, QT_QPA_PLATFORM=%s, medians of %d alternating rounds,\n"
                "pinned to cores %d,%d; ratios against the label window\n",
                platform.constData(), rounds, cores.empty() ? -1 : cores[0], cores.size() > 1 ? cores[1] : -1);
    std::printf("%-14s %9s %6s %9s %6s %9s %6s %9s\n", "workload", "unpinned", "ratio", "pinned", "ratio", "CPU",
                "ratio", "1st start");
    for (const Workload& w : loads) {
        const double mw = median(w.wall), mp = median(w.pinned), mc = median(w.cpu);
        std::printf("%-14s %6.1f ms %6.2f %6.1f ms %6.2f %6.1f ms %6.2f %6.1f ms\n", w.name, mw, mw / rw, mp, mp / rp,
                    mc, mc / rc, w.first);
    }
    return 0;
}
