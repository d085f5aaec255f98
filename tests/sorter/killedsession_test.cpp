// The real program killed in the middle of a session (SIGKILL: no close, no save at the end),
// then started again. The session is driven from inside the program by the test driver
// (sessiondriver.cpp, loaded with LD_PRELOAD).
#include "sorterdata/sortdata.h"
#include "testjpeg.h"
#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <csignal>

using namespace sorter;

namespace {

struct ProgramRun {
    QProcess process;
    QString out;
    // Waits until the program prints the line (false after the time given).
    bool waitFor(const QString& line, int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (out.split(QLatin1Char('\n')).contains(line)) return true;
            if (process.state() == QProcess::NotRunning) return false;
            process.waitForReadyRead(200);
            out += QString::fromUtf8(process.readAllStandardOutput());
        }
        return false;
    }
};

void start(ProgramRun& run, const QString& home, const QString& drive) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(TESSEL_SORTER_DRIVER));
    env.insert(QStringLiteral("TESSEL_SORTER_DRIVE"), drive);
    run.process.setProcessEnvironment(env);
    run.process.start(qEnvironmentVariable("TESSEL_BIN_DIR") + QStringLiteral("/tesselsortdesk/sortdeskprj"), {});
}

}  // namespace

// Killed after five photos were sorted one by one, the program starts again with the five
// records; sorting all then copies the three others only: no second copy of any photo (issue 96 E1).
TEST(KilledSession, TheRecordsOfAKilledRunAreThereAtTheNextStart) {
    const QString program = qEnvironmentVariable("TESSEL_BIN_DIR") + QStringLiteral("/tesselsortdesk/sortdeskprj");
    ASSERT_TRUE(QFileInfo::exists(program)) << program.toStdString();
    testsupport::TempDir tmp;
    const QString home = tmp.file("home");
    const QString sortdata = home + "/data/hollowmint/tesselsortdesk";
    QDir().mkpath(sortdata);
    const QString d = tmp.file("現場"), r = d + "/仕分け基フォルダ", a = r + "/安全管理", src = tmp.file("写真");
    QDir().mkpath(a);
    QDir().mkpath(src);
    for (int i = 1; i <= 8; ++i) testjpeg::write(src + QString("/IMG_%1.JPG").arg(i, 4, 10, QChar('0')), 64, 48);
    write_destinationlist(sortdata, {d});
    const QString data = r + "/" + kSortDataFileName;
    write_sortdatafile(data, r, {r, a}, {}, src);

    {
        ProgramRun run;
        start(run, home, QStringLiteral("click:5"));
        const bool clicked = run.waitFor(QStringLiteral("clicked 5"), 60000);
        ::kill(pid_t(run.process.processId()), SIGKILL);
        run.process.waitForFinished(10000);
        ASSERT_TRUE(clicked) << run.out.toStdString() << run.process.readAllStandardError().toStdString();
        EXPECT_FALSE(run.out.contains(QStringLiteral("box: "))) << run.out.toStdString();
    }
    EXPECT_EQ(QDir(a).entryList(QDir::Files).size(), 5);
    const SortDataContent killed = read_sortdatafile(data);
    ASSERT_EQ(killed.records.size(), 5u);
    for (const tdata& rec : killed.records) {
        ASSERT_EQ(rec.filenamelist.size(), 1);
        EXPECT_EQ(QFileInfo(rec.filenamelist[0]).fileName(), QFileInfo(rec.motofilename).fileName());
        EXPECT_TRUE(QFileInfo::exists(rec.filenamelist[0]));
    }
    EXPECT_EQ(killed.sourcefolder, src);

    ProgramRun run;
    start(run, home, QStringLiteral("sortall"));
    ASSERT_TRUE(run.process.waitForFinished(60000)) << run.out.toStdString();
    run.out += QString::fromUtf8(run.process.readAllStandardOutput());
    EXPECT_EQ(run.process.exitCode(), 0) << run.process.readAllStandardError().toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("sorted"))) << run.out.toStdString();
    EXPECT_FALSE(run.out.contains(QStringLiteral("box: "))) << run.out.toStdString();
    QStringList want;
    for (int i = 1; i <= 8; ++i) want << QString("IMG_%1.JPG").arg(i, 4, 10, QChar('0'));
    EXPECT_EQ(QDir(a).entryList(QDir::Files, QDir::Name), want);
    const SortDataContent after = read_sortdatafile(data);
    ASSERT_EQ(after.records.size(), 8u);
    for (const tdata& rec : after.records) EXPECT_EQ(rec.filenamelist.size(), 1) << rec.motofilename.toStdString();
}
