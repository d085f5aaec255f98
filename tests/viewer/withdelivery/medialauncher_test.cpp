// The medium's launcher where the medium keeps no execute permission: the copy of the viewer it
// runs from a folder of the machine.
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
    EXPECT_TRUE(r.log.contains("programfolder=" + places.tmp + "/tmp.")) << r.log.toStdString();
    EXPECT_TRUE(r.log.contains("drawing_page photo=1 drawing=1 shown=1 pictures=1/1")) << r.log.toStdString();
    EXPECT_TRUE(entries(places.tmp).isEmpty()) << entries(places.tmp).join(u' ').toStdString();
}
