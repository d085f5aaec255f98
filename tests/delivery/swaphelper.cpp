// Writes a construction delivery in a process of its own, for the tests that kill a creation.
//   delivery_swap_helper <program folder> <target .../Disk1> <capacity MB> <photo>...
// With TESSEL_KILL_AT set to a step name of the swap ("aside:Disk1", "committed", …) or to
// "progress:N" (the N-th progress report while the photos are copied), the process kills itself
// with SIGKILL there. Exit code 0 when the delivery was written, 1 when it was refused, 2 on a
// failure (the message on stderr).
#include "delivery/seikasakusei.h"
#include "deliveryfixture.h"
#include "platform/errorchain.h"

#include <QGuiApplication>

#include <csignal>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: delivery_swap_helper exefolder target capacity photo...\n");
        return 2;
    }
    const QString killAt = qEnvironmentVariable("TESSEL_KILL_AT");
    // With TESSEL_STEP_PAUSE_US the steps are announced on stdout and spread out in time, for a
    // kill at an instant of the caller's choosing.
    const int pause = qEnvironmentVariableIntValue("TESSEL_STEP_PAUSE_US");
    auto maybeDie = [&killAt, pause](const QString& step) {
        if (step == killAt) ::kill(::getpid(), SIGKILL);
        if (pause > 0 && !step.startsWith(QLatin1String("progress:"))) {
            std::printf("%s\n", qPrintable(step));
            std::fflush(stdout);
            ::usleep(useconds_t(pause));
        }
    };

    t4::tcreation_options o;
    o.exefolder = args[1];
    o.target = args[2];
    o.workfolder = QFileInfo(args[2]).absolutePath() + "/work";
    o.mediumItem = 3;
    o.typedCapacity = args[3].toDouble();
    o.copythreads = 1;
    o.step = maybeDie;

    std::vector<t4::tphotoxml_record> photos;
    for (int i = 4; i < args.size(); ++i)
        photos.push_back(deliverytest::photo(args[i], QStringLiteral("写真%1").arg(i - 3), 1 + (i - 4) % 28));

    t4::tdeliveryservices svc = t4::default_delivery_services();
    svc.notice = [](const QString& s) { std::fprintf(stderr, "%s\n", qPrintable(s)); };
    int reports = 0;
    svc.progress = [&](const QString&, int) { maybeDie(QStringLiteral("progress:%1").arg(++reports)); };
    try {
        const t4::tcreation_result r = t4::seika_sakusei_kouji(o, photos, deliverytest::indexC(), svc);
        if (!r.ok) std::fprintf(stderr, "%s\n", qPrintable(r.problems.join('\n')));
        return r.ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(plat::failureText(e)));
        return 2;
    }
}
