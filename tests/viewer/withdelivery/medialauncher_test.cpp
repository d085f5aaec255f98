// The medium's launcher where the medium keeps no execute permission: the copy of the viewer it
// runs from a folder of the machine, the next folder when one does not serve, the reasons shown
// when none does, and the copy removed however the launcher ends.
#include "mediafixture.h"

#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>

using namespace mediatest;

namespace {

// The places the launcher may copy the viewer to, each a folder of the run.
struct Places {
    QString tmp, runtime, cache;
    explicit Places(const TempDir& run)
        : tmp(run.file("tmp")), runtime(run.file("runtime")), cache(run.file("cache")) {
        for (const QString& p : {tmp, runtime, cache}) QDir().mkpath(p);
        // Qt wants its runtime folder private.
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    std::map<QString, QString> env() const {
        return {{"TMPDIR", tmp}, {"XDG_RUNTIME_DIR", runtime}, {"XDG_CACHE_HOME", cache}};
    }
    // After the launcher: what is left in each place, one line each, into file.
    QString listInto(const QString& file) const {
        return QString("for p in '%1' '%2' '%3'; do echo \"$p:$(ls -A \"$p\" | tr '\\n' ' ')\"; done > '%4'")
            .arg(tmp, runtime, cache, file);
    }
};

// A tmpfs mounted over a place: noexec, or with a size too small for the viewer.
QString mountOver(const QString& place, const QString& options) {
    return QString("mount -t tmpfs -o %1 tessel '%2'; chmod 700 '%2'; ").arg(options, place);
}

bool skipWithoutNamespaces(std::string* why) { return !mountNamespaces(why); }

}  // namespace

// A medium that keeps no execute permission (mounted noexec; a FAT stick keeps none either): the
// launcher runs a copy of the viewer from a temporary folder, told the delivery's index file, and
// removes the copy afterwards.
TEST(ViewerLauncher, StartsFromAMediumWithoutExecutePermission) {
    const Delivered& d = delivered();
    ASSERT_TRUE(d.result.ok);
    std::string why;
    if (skipWithoutNamespaces(&why)) GTEST_SKIP() << "no mount namespace here (unshare -m needs CAP_SYS_ADMIN): " << why;
    TempDir run;
    const Places places(run);
    const ViewerRun r = runFromMedia(d.disk, run, noexecMedium(), places.env());
    EXPECT_EQ(r.exitCode, 0) << r.log.toStdString();
    EXPECT_TRUE(r.log.contains("paramstr(1)))))=/media/usb/Disk1/INDEX_C.XML")) << r.log.toStdString();
    EXPECT_TRUE(r.log.contains("programfolder=" + places.tmp + "/tessel4viewer.")) << r.log.toStdString();
    EXPECT_TRUE(r.log.contains("drawing_page photo=1 drawing=1 shown=1 pictures=1/1")) << r.log.toStdString();
    EXPECT_TRUE(entries(places.tmp).isEmpty()) << entries(places.tmp).join(u' ').toStdString();
}

// A temporary folder that lets no program run, or has no room for the viewer: the launcher takes
// the next folder that serves, the viewer runs from there, and no folder keeps anything of it.
TEST(ViewerLauncher, TakesTheNextFolderWhereOneDoesNotServe) {
    const Delivered& d = delivered();
    ASSERT_TRUE(d.result.ok);
    std::string why;
    if (skipWithoutNamespaces(&why)) GTEST_SKIP() << "no mount namespace here (unshare -m needs CAP_SYS_ADMIN): " << why;
    struct Case {
        const char* name;
        QString tmp, runtime;  // mount options over the places; empty: left as they are
        QString Places::*used;
    };
    const Case cases[] = {
        {"temporary folder noexec", "noexec", "", &Places::runtime},
        {"temporary folder full", "size=1m", "", &Places::runtime},
        {"temporary folder noexec, runtime folder full", "noexec", "size=1m", &Places::cache},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir run;
        const Places places(run);
        QString setup;
        if (!c.tmp.isEmpty()) setup += mountOver(places.tmp, c.tmp);
        if (!c.runtime.isEmpty()) setup += mountOver(places.runtime, c.runtime);
        const QString left = run.file("left.txt");
        const ViewerRun r =
            runFromMedia(d.disk, run, noexecMedium(setup, places.listInto(left)), places.env());
        EXPECT_EQ(r.exitCode, 0) << r.log.toStdString();
        EXPECT_TRUE(r.log.contains("programfolder=" + places.*c.used + "/tessel4viewer.")) << r.log.toStdString();
        EXPECT_TRUE(r.log.contains("drawing_page photo=1 drawing=1 shown=1 pictures=1/1")) << r.log.toStdString();
        const QString listed = QString::fromUtf8(testsupport::readBytes(left));
        EXPECT_EQ(listed.toStdString(), (places.tmp + ":\n" + places.runtime + ":\n" + places.cache + ":\n").toStdString());
    }
}

// No folder serves: the launcher says why for each folder on stderr and in a window of the
// desktop's dialog program (here a stand-in for zenity that writes down what it was given), ends
// with a failure, and leaves nothing behind.
TEST(ViewerLauncher, ShowsWhyWhenNoFolderServes) {
    const Delivered& d = delivered();
    ASSERT_TRUE(d.result.ok);
    std::string why;
    if (skipWithoutNamespaces(&why)) GTEST_SKIP() << "no mount namespace here (unshare -m needs CAP_SYS_ADMIN): " << why;
    TempDir run;
    const Places places(run);
    QDir().mkpath(run.file("bin"));
    const QString shown = run.file("zenity.txt");
    testsupport::writeBytes(run.file("bin/zenity"), QString("#!/bin/sh\nfor a; do printf '%s\\n' \"$a\"; done > '%1'\n").arg(shown).toUtf8());
    QFile::setPermissions(run.file("bin/zenity"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString setup = mountOver(places.tmp, "noexec") + mountOver(places.runtime, "size=1m") + mountOver(places.cache, "noexec");
    const QString left = run.file("left.txt");
    std::map<QString, QString> env = places.env();
    env["DISPLAY"] = ":77";
    env["PATH"] = run.file("bin") + ":" + qEnvironmentVariable("PATH");
    const ViewerRun r =
        runFromMedia(d.disk, run, noexecMedium(setup, places.listInto(left)), env);
    EXPECT_EQ(r.exitCode, 1) << r.log.toStdString();
    const QString said = QString::fromUtf8(testsupport::readBytes(shown));
    for (const QString& text : {r.output, said}) {
        EXPECT_TRUE(text.contains("ビューワを起動できません。")) << text.toStdString();
        EXPECT_TRUE(text.contains("・" + places.tmp + "：プログラムを実行できないフォルダです")) << text.toStdString();
        EXPECT_TRUE(text.contains("・" + places.runtime + "：空き容量が足りません（空き ")) << text.toStdString();
        EXPECT_TRUE(text.contains("・" + places.cache + "：プログラムを実行できないフォルダです")) << text.toStdString();
        EXPECT_TRUE(text.contains("TMPDIR")) << text.toStdString();
    }
    EXPECT_TRUE(said.startsWith("--error\n")) << said.toStdString();
    EXPECT_FALSE(r.log.contains("paramstr(1)")) << r.log.toStdString();
    EXPECT_EQ(QString::fromUtf8(testsupport::readBytes(left)).toStdString(),
              (places.tmp + ":\n" + places.runtime + ":\n" + places.cache + ":\n").toStdString());
}

namespace {

// The viewer running from a copy in place: its pid, found by its program's path; 0 when none
// runs there within the timeout.
qint64 viewerRunningIn(const QString& place, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        for (const QString& pid : QDir("/proc").entryList(QDir::Dirs)) {
            const QString exe = QFileInfo("/proc/" + pid + "/exe").symLinkTarget();
            if (exe.startsWith(place + "/") && exe.endsWith("/tessel4viewer")) return pid.toLongLong();
        }
        QThread::msleep(100);
    }
    return 0;
}

// Whether the process has gone (waits for it up to the timeout); one left to this process (see
// PR_SET_CHILD_SUBREAPER) is reaped.
bool gone(qint64 pid, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    do {
        ::waitpid(pid_t(pid), nullptr, WNOHANG);
        if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH) return true;
        QThread::msleep(100);
    } while (t.elapsed() < timeoutMs);
    return false;
}

}  // namespace

// A launcher stopped by a signal while its viewer runs (closed terminal, Ctrl+C, a shutdown):
// the viewer ends with it and the copy goes.
TEST(ViewerLauncher, ASignalEndsTheViewerAndRemovesItsCopy) {
    const Delivered& d = delivered();
    ASSERT_TRUE(d.result.ok);
    std::string why;
    if (skipWithoutNamespaces(&why)) GTEST_SKIP() << "no mount namespace here (unshare -m needs CAP_SYS_ADMIN): " << why;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        TempDir run;
        const Places places(run);
        QProcess launcher;
        startFromMedia(launcher, d.disk, run, noexecMedium(), false, places.env());
        ASSERT_TRUE(launcher.waitForStarted());
        const qint64 viewer = viewerRunningIn(places.tmp, 60000);
        ASSERT_NE(viewer, 0) << QString::fromLocal8Bit(launcher.readAll()).toStdString();
        ::kill(pid_t(launcher.processId()), signal);
        EXPECT_TRUE(launcher.waitForFinished(30000));
        EXPECT_EQ(launcher.exitCode(), 128 + signal);
        const bool ended = gone(viewer, 10000);
        if (!ended) ::kill(pid_t(viewer), SIGKILL);
        EXPECT_TRUE(ended) << "the viewer still runs";
        EXPECT_TRUE(entries(places.tmp).isEmpty()) << entries(places.tmp).join(u' ').toStdString();
    }
}

// A launcher killed outright cannot remove its copy: the next launcher removes it once the viewer
// that ran from it has ended, and leaves alone a copy whose viewer still runs.
TEST(ViewerLauncher, ACopyLeftByAKilledLauncherGoesAtTheNextStart) {
    const Delivered& d = delivered();
    ASSERT_TRUE(d.result.ok);
    std::string why;
    if (skipWithoutNamespaces(&why)) GTEST_SKIP() << "no mount namespace here (unshare -m needs CAP_SYS_ADMIN): " << why;
    // The viewer of the killed launcher is left to this process, which reaps it once ended.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    TempDir run;
    const Places places(run);
    QProcess killed;
    startFromMedia(killed, d.disk, run, noexecMedium(), false, places.env());
    ASSERT_TRUE(killed.waitForStarted());
    const qint64 viewer = viewerRunningIn(places.tmp, 60000);
    ASSERT_NE(viewer, 0);
    killed.kill();
    killed.waitForFinished();
    const QStringList leftBehind = entries(places.tmp);
    ASSERT_EQ(leftBehind.size(), 1);

    // Its viewer still runs: the copy stays.
    TempDir second;
    ViewerRun r = runFromMedia(d.disk, second, noexecMedium(), places.env());
    EXPECT_EQ(r.exitCode, 0) << r.log.toStdString();
    EXPECT_EQ(entries(places.tmp), leftBehind);

    ::kill(pid_t(viewer), SIGKILL);
    ASSERT_TRUE(gone(viewer, 10000));
    TempDir third;
    r = runFromMedia(d.disk, third, noexecMedium(), places.env());
    EXPECT_EQ(r.exitCode, 0) << r.log.toStdString();
    EXPECT_TRUE(entries(places.tmp).isEmpty()) << entries(places.tmp).join(u' ').toStdString();
}

namespace {

// The shared objects the loader opened, by their path as it gives them (LD_DEBUG=files written
// to run/ld.*).
QStringList loaderOpened(const TempDir& run) {
    QStringList loaded;
    static const QRegularExpression init(QStringLiteral("calling init: (\\S+)"));
    for (const QString& f : QDir(run.path()).entryList({"ld.*"}, QDir::Files)) {
        auto it = init.globalMatch(QString::fromLocal8Bit(testsupport::readBytes(run.file(f))));
        while (it.hasNext()) loaded << it.next().captured(1);
    }
    return loaded;
}

}  // namespace

// The copy runs from a folder anyone may write into (/tmp): libraries put there beside the copy,
// where a search path above the copy's own folder would lead, are never loaded. An empty Qt there
// does not stop the viewer, and the DXF picture is drawn by the copy's own DXF module.
TEST(ViewerLauncher, LibrariesPlantedBesideTheCopyAreNotLoaded) {
    const DxfDelivered& d = dxfDelivered();
    ASSERT_TRUE(d.ok) << d.why.toStdString();
    std::string why;
    if (skipWithoutNamespaces(&why)) GTEST_SKIP() << "no mount namespace here (unshare -m needs CAP_SYS_ADMIN): " << why;
    const struct {
        const char* name;
        const char* planted;  // under <temporary folder>/modules
        bool realModule;      // a working copy of the DXF module, else an empty file
    } cases[] = {
        {"an empty Qt", "libQt6Core.so.6", false},
        {"another DXF module", "libtessel_dxfreader.so", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir run;
        const Places places(run);
        QDir().mkpath(places.tmp + "/modules");
        const QString planted = places.tmp + "/modules/" + c.planted;
        if (c.realModule)
            ASSERT_TRUE(QFile::copy(binDir() + "/modules/libtessel_dxfreader.so", planted));
        else
            ASSERT_TRUE(testsupport::writeBytes(planted, QByteArray()));
        std::map<QString, QString> env = places.env();
        env["LD_DEBUG"] = "files";
        env["LD_DEBUG_OUTPUT"] = run.file("ld");
        const ViewerRun r = runFromMedia(d.disk, run, noexecMedium(), env);
        EXPECT_EQ(r.exitCode, 0) << r.log.toStdString();
        EXPECT_TRUE(r.log.contains("programfolder=" + places.tmp + "/tessel4viewer.")) << r.log.toStdString();
        EXPECT_TRUE(r.log.contains("drawing_page photo=1 drawing=1 shown=1 pictures=1/1")) << r.log.toStdString();
        const QStringList loaded = loaderOpened(run);
        EXPECT_FALSE(loaded.filter(places.tmp + "/modules/").size()) << loaded.join(' ').toStdString();
        const QRegularExpression own(QRegularExpression::anchoredPattern(
            QRegularExpression::escape(places.tmp) + "/tessel4viewer\\.[^/]{6}/lib/libtessel_dxfreader\\.so"));
        EXPECT_FALSE(loaded.filter(own).isEmpty()) << loaded.join(' ').toStdString();
    }
}

// A place so full that not even the launcher's own small file fits: the launcher says so among
// its reasons, and no shell's own error (「echo: I/O error」) reaches the user.
TEST(ViewerLauncher, AFullPlaceIsToldWithoutTheShellsError) {
    const Delivered& d = delivered();
    ASSERT_TRUE(d.result.ok);
    std::string why;
    if (skipWithoutNamespaces(&why)) GTEST_SKIP() << "no mount namespace here (unshare -m needs CAP_SYS_ADMIN): " << why;
    TempDir run;
    const Places places(run);
    QString setup;
    for (const QString& full : {places.tmp, places.runtime})
        setup += mountOver(full, "size=64k") + QString("dd if=/dev/zero of='%1/fill' bs=4k 2>/dev/null || true; ").arg(full);
    setup += mountOver(places.cache, "noexec");
    const ViewerRun r = runFromMedia(d.disk, run, noexecMedium(setup), places.env());
    EXPECT_EQ(r.exitCode, 1) << r.log.toStdString();
    EXPECT_TRUE(r.output.contains("・" + places.tmp + "：書き込めません（空き容量がありません）")) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains("・" + places.runtime + "：書き込めません（空き容量がありません）")) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains("・" + places.cache + "：プログラムを実行できないフォルダです")) << r.output.toStdString();
    EXPECT_FALSE(r.output.contains("I/O error")) << r.output.toStdString();
    EXPECT_FALSE(r.output.contains("echo:")) << r.output.toStdString();
}

// A medium that lets programs run: the viewer runs from it, and a signal to its launcher ends the
// viewer too.
TEST(ViewerLauncher, ASignalToTheLauncherEndsTheViewerRunFromTheMedium) {
    const Delivered& d = delivered();
    ASSERT_TRUE(d.result.ok);
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        TempDir run;
        const QString disk = run.file("Disk1");
        ASSERT_TRUE(copyTree(d.disk, disk));
        QProcess launcher;
        launcher.setProcessEnvironment(viewerEnvironment(run.file("home"), screenConfig(run), false));
        launcher.setProcessChannelMode(QProcess::MergedChannels);
        launcher.start("sh", {disk + "/VIEWER/VIEWER.sh"});
        ASSERT_TRUE(launcher.waitForStarted());
        const qint64 viewer = viewerRunningIn(disk + "/VIEWER/entity", 60000);
        ASSERT_NE(viewer, 0) << QString::fromLocal8Bit(launcher.readAll()).toStdString();
        ::kill(pid_t(launcher.processId()), signal);
        EXPECT_TRUE(launcher.waitForFinished(30000));
        EXPECT_EQ(launcher.exitCode(), 128 + signal);
        const bool ended = gone(viewer, 10000);
        if (!ended) ::kill(pid_t(viewer), SIGKILL);
        EXPECT_TRUE(ended) << "the viewer still runs";
    }
}
