// Start-up of tessel4, tessel4viewer and sortdeskprj (not the editor build tessel4koutei) to
// their first painted window, each a whole process, beside a plain Qt main window with one
// Japanese label started the same way in the same run (an empty window is set beside it too,
// for what drawing text costs). Per program, alternating rounds of it and the label window,
// unpinned and pinned to the same cores, wall and CPU time and peak RSS, medians. A first start
// in a fresh home is timed apart; the timed rounds begin a few seconds after it.
// Usage: bench_startup [rounds] [--platform offscreen|xcb]
//   offscreen gets a 1280 x 1024 screen; for xcb run it under xvfb-run -s "-screen 0 1280x1024x24"
//   (there the X server's own work is not in the CPU time).
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "sidebyside.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Workload {
    const char* name;
    std::string path;
};

// The environment of every start: a fresh home, the platform, and an exit after the first paint.
std::vector<std::string> startEnvironment(const QString& home, const QByteArray& platform) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string s(*e);
        static const char* const dropped[] = {"HOME=", "XDG_", "QT_QPA_PLATFORM=", "TESSEL_EXIT_AFTER_FIRST_PAINT="};
        if (std::none_of(std::begin(dropped), std::end(dropped), [&](const char* d) { return s.rfind(d, 0) == 0; }))
            env.push_back(s);
    }
    const std::string h = home.toStdString();
    env.push_back("HOME=" + h);
    env.push_back("XDG_DATA_HOME=" + h + "/.local/share");
    env.push_back("XDG_CONFIG_HOME=" + h + "/.config");
    env.push_back("XDG_CACHE_HOME=" + h + "/.cache");
    env.push_back("XDG_RUNTIME_DIR=" + h);
    env.push_back("QT_QPA_PLATFORM=" + platform.toStdString());
    env.push_back("TESSEL_EXIT_AFTER_FIRST_PAINT=1");
    return env;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int rounds = 9;
    QByteArray platform = "offscreen";
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--platform") && i + 1 < argc)
            platform = argv[++i];
        else
            rounds = std::max(std::atoi(argv[i]), 1);
    }
    const QString bin = QStringLiteral(TESSEL_BIN);
    const QString here = QCoreApplication::applicationDirPath();
    const auto path = [](const QString& p) { return QFile::encodeName(p).toStdString(); };
    const Workload label{"label window", path(here + QStringLiteral("/bench_labelwindow"))};
    const std::vector<Workload> loads = {
        {"empty window", path(here + QStringLiteral("/bench_emptywindow"))},
        {"tessel4", path(bin + QStringLiteral("/tessel4"))},
        {"tessel4viewer", path(bin + QStringLiteral("/電子納品4ビューワ/tessel4viewer"))},
        {"sortdeskprj", path(bin + QStringLiteral("/tesselsortdesk/sortdeskprj"))},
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
    const std::vector<std::string> env = startEnvironment(home.path(), qpa);
    std::printf("start to first paint, whole processes, QT_QPA_PLATFORM=%s\n", platform.constData());
    std::vector<const Workload*> all{&label};
    for (const Workload& w : loads) all.push_back(&w);
    for (const Workload* w : all) {
        const sidebyside::Sample s = sidebyside::runProcess({w->path}, {}, env);
        if (!s.ok) {
            std::fprintf(stderr, "%s did not start: %s\n", w->name, w->path.c_str());
            return 1;
        }
        std::printf("first start in a fresh home: %-14s %6.1f ms\n", w->name, s.wallMs);
    }
    // The later starts find settings written a while ago, as a user's start does.
    sleep(4);
    sidebyside::printHeader(rounds);
    bool ok = true;
    for (const Workload& w : loads) {
        const sidebyside::Result r = sidebyside::alternate(rounds, [&](int side, const sidebyside::Cores& cores) {
            return sidebyside::runProcess({side == 0 ? w.path : label.path}, cores, env);
        });
        sidebyside::print(w.name, w.name, label.name, r);
        ok = ok && r.ok;
    }
    return ok ? 0 : 2;
}
