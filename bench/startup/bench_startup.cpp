// Start-up of the three programs to their first painted window, each a whole process, beside an
// empty Qt main window started the same way in the same run. Rounds alternate between the
// programs; a first round (first start in a fresh home) is timed apart. Prints medians.
// Usage: bench_startup [rounds]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

double run(const QString& program, const QString& home) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TESSEL_EXIT_AFTER_FIRST_PAINT"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    p.setProcessEnvironment(env);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(program, {});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return -1;
    return t.nsecsElapsed() / 1e6;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = std::max(argc > 1 ? atoi(argv[1]) : 7, 1);
    const QString bin = QStringLiteral(TESSEL_BIN);
    const std::vector<std::pair<const char*, QString>> programs = {
        {"empty window", QCoreApplication::applicationDirPath() + QStringLiteral("/bench_emptywindow")},
        {"tessel4", bin + QStringLiteral("/tessel4")},
        {"tessel4viewer", bin + QStringLiteral("/電子納品4ビューワ/tessel4viewer")},
        {"sortdeskprj", bin + QStringLiteral("/tesselsortdesk/sortdeskprj")},
    };
    QTemporaryDir home;
    std::map<const char*, double> first;
    std::map<const char*, std::vector<double>> times;
    for (const auto& [name, path] : programs) {
        first[name] = run(path, home.path());
        if (first[name] < 0) {
            std::fprintf(stderr, "%s did not start: %s\n", name, qPrintable(path));
            return 1;
        }
    }
    for (int round = 0; round < rounds; ++round)
        for (const auto& [name, path] : programs) times[name].push_back(run(path, home.path()));
    const double ref = median(times["empty window"]);
    std::printf("start to first painted window, median of %d alternating rounds (first start apart)\n", rounds);
    for (const auto& [name, path] : programs) {
        const double m = median(times[name]);
        std::printf("%-14s %7.1f ms  ratio %.2f   first start %7.1f ms\n", name, m, m / ref, first[name]);
    }
    return 0;
}
