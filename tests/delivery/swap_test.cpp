#include "delivery/deliveryswap.h"
#include "delivery/seikasakusei.h"
#include "deliveryfixture.h"
#include "../support/smalldisk.h"
#include "platform/errorchain.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <unistd.h>

using namespace t4;
using namespace deliverytest;
using testsupport::TempDir;

namespace {

// Every file below the Disk folders of a folder with a digest of its bytes; hidden folders of
// a creation in progress are left out.
using Snapshot = std::vector<std::string>;

Snapshot snapshot(const QString& hozon) {
    Snapshot s;
    const QDir dir(hozon);
    for (const QString& disk : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        QDirIterator it(hozon + "/" + disk, QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        s.push_back(disk.toStdString() + "/");
        while (it.hasNext()) {
            const QString f = it.next();
            const QByteArray digest = it.fileInfo().isDir() ? QByteArray("/")
                : " " + QCryptographicHash::hash(testsupport::readBytes(f), QCryptographicHash::Md5).toHex();
            s.push_back((dir.relativeFilePath(f).toUtf8() + digest).toStdString());
        }
    }
    std::sort(s.begin(), s.end());
    return s;
}

QStringList hiddenEntries(const QString& hozon) {
    QStringList out;
    for (const QString& n : QDir(hozon).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        if (n.startsWith('.')) out << n;
    return out;
}

struct HelperRun {
    int exitCode = -1;
    bool killed = false;
    QString err;
};

HelperRun runHelper(const QString& target, double capacity, const QStringList& photos, const QString& killAt = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    if (killAt.isEmpty())
        env.remove("TESSEL_KILL_AT");
    else
        env.insert("TESSEL_KILL_AT", killAt);
    p.setProcessEnvironment(env);
    p.start(DELIVERY_SWAP_HELPER, QStringList{shippedData(), target, QString::number(capacity)} + photos);
    HelperRun r;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        r.err = "timed out";
        return r;
    }
    r.killed = p.exitStatus() == QProcess::CrashExit;
    r.exitCode = p.exitCode();
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

QStringList blobs(const QString& folder, const QString& stem, int n, char fill) {
    QDir().mkpath(folder);
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << makeBlob(folder + QStringLiteral("/%1%2.jpg").arg(stem).arg(i), 400000, char(fill + i));
    return out;
}

struct Delivery {
    double capacity;  // MB; 400 kB photos, two to a Disk folder at 1 MB
    QStringList photos;
};

// What each recovery message says was done, in a short form: "staging" (a staging folder
// removed), "untouched" (nothing had been moved), "out:<new folders taken out>",
// "back:<old folders put back>", "olds-removed" and "aside-removed" (the new delivery was in
// place; what was left beside it removed). Anything else is kept whole.
QString saidShort(const QStringList& said) {
    static const QRegularExpression out(QStringLiteral("新しい電子成果（([^）]*)）を取り除き"));
    static const QRegularExpression back(QStringLiteral("前の電子成果（([^）]*)）を元の場所に戻しました"));
    QStringList kinds;
    for (const QString& s : said) {
        QStringList k;
        if (s.contains(QStringLiteral("作成途中のフォルダ「.電子成果作成中-"))) k << "staging";
        if (s.contains(QStringLiteral("入れ替えを始める前に中断されていました")) &&
            s.contains(QStringLiteral("作業用のフォルダ「.電子成果入替中-")))
            k << "untouched";
        if (const auto m = out.match(s); m.hasMatch()) k << "out:" + m.captured(1);
        if (const auto m = back.match(s); m.hasMatch()) k << "back:" + m.captured(1);
        if (s.contains(QStringLiteral("入れ替える前の電子成果のフォルダ「.電子成果入替中-"))) k << "olds-removed";
        if (s.contains(QStringLiteral("済んでいましたが、\r作業用のフォルダ「.電子成果入替中-"))) k << "aside-removed";
        kinds << (k.isEmpty() ? s : k.join('+'));
    }
    return kinds.join(" / ");
}

}  // namespace

// A creation killed at any step leaves, whenever a Disk1 is in place, exactly one complete
// delivery (the old or the new one); the next creation puts right what was left and writes the
// new delivery.
// Disk folder numbers read as the pattern ^Disk([1-9][0-9]{0,3})$ reads them.
TEST(DeliverySwap, DiskFolderNumbers) {
    const struct {
        const char* name;
        int number;
    } cases[] = {
        {"Disk1", 1}, {"Disk9999", 9999}, {"Disk10", 10}, {"Disk1\n", 1}, {"Disk0", 0}, {"Disk01", 0},
        {"Disk10000", 0}, {"disk1", 0}, {"DISK1", 0}, {"Disk", 0}, {"Disk1 ", 0}, {" Disk1", 0},
        {"Disk1\n\n", 0}, {"Disk１", 0}, {"Disk-1", 0}, {"Disk1a", 0}, {"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(disk_number(QString::fromUtf8(c.name)), c.number) << c.name;

    const QRegularExpression re("^Disk([1-9][0-9]{0,3})$");
    const QStringList pieces = {"Disk", "disk", "0", "1", "9", "5", "\n", " ", "a", "１", "-"};
    QRandomGenerator random(48);
    for (int i = 0; i < 20000; ++i) {
        QString name = random.bounded(4) ? QStringLiteral("Disk") : QString();
        for (int n = random.bounded(7); n > 0; --n) name += pieces[random.bounded(int(pieces.size()))];
        const QRegularExpressionMatch m = re.match(name);
        ASSERT_EQ(disk_number(name), m.hasMatch() ? m.captured(1).toInt() : 0) << name.toStdString();
    }
}

TEST(DeliverySwap, KilledCreationLeavesOneCompleteDelivery) {
    TempDir tmp;
    const QStringList many = blobs(tmp.file("p"), "a", 5, 'a');  // three Disk folders at 1 MB
    const QStringList few = blobs(tmp.file("p"), "b", 2, 'k');   // one Disk folder
    const QStringList one = blobs(tmp.file("p"), "c", 1, 'q');
    // What the recovery says after a kill at each step, per scenario (see saidShort; "-" when the
    // creation never reaches the step, "" when nothing is left to put right, "staging?" when a
    // progress report may come before or after the staging folder is made).
    struct Scenario { const char* name; Delivery old, fresh; std::vector<const char*> said; };
    const QStringList steps{"progress:1", "progress:2", "staged", "aside-ready", "aside:Disk1", "aside:Disk2",
                            "aside:Disk3", "placed:Disk2", "placed:Disk3", "placed:Disk1", "committed",
                            "staging-removed", "removed:Disk1", "removed:Disk2", "done"};
    const Scenario scenarios[] = {
        {"three to one", {1, many}, {1, few},
         {"staging?", "staging?", "staging", "untouched / staging", "back:Disk1 / staging", "back:Disk1,Disk2 / staging",
          "back:Disk1,Disk2,Disk3 / staging", "-", "-", "olds-removed / staging", "olds-removed / staging",
          "olds-removed", "olds-removed", "olds-removed", ""}},
        {"one to three", {1, one}, {1, many},
         {"staging?", "staging?", "staging", "untouched / staging", "back:Disk1 / staging", "-", "-",
          "out:Disk2+back:Disk1 / staging", "out:Disk2,Disk3+back:Disk1 / staging", "olds-removed / staging",
          "olds-removed / staging", "olds-removed", "aside-removed", "-", ""}},
        // The one Disk1 is exchanged for the other in one step; the old one waits in the
        // staging folder until it is put aside.
        {"one to one", {1, one}, {1, few},
         {"staging?", "staging?", "staging", "untouched / staging", "olds-removed / staging", "-", "-", "-", "-",
          "aside-removed / staging", "aside-removed / staging", "olds-removed", "aside-removed", "-", ""}},
    };
    const int firstNew = steps.indexOf("placed:Disk1");

    for (const Scenario& sc : scenarios) {
        // The two deliveries as a creation into an empty folder writes them.
        const QString refOld = tmp.file(QStringLiteral("ref-old-%1").arg(sc.name));
        const QString refNew = tmp.file(QStringLiteral("ref-new-%1").arg(sc.name));
        ASSERT_EQ(runHelper(refOld + "/Disk1", sc.old.capacity, sc.old.photos).exitCode, 0) << sc.name;
        ASSERT_EQ(runHelper(refNew + "/Disk1", sc.fresh.capacity, sc.fresh.photos).exitCode, 0) << sc.name;
        const Snapshot oldSnap = snapshot(refOld), newSnap = snapshot(refNew);
        ASSERT_NE(oldSnap, newSnap);

        for (int i = 0; i < steps.size(); ++i) {
            const QString& step = steps[i];
            const std::string where = std::string(sc.name) + " at " + step.toStdString();
            const QString hozon = tmp.file(QStringLiteral("t-%1-%2").arg(sc.name).arg(i));
            ASSERT_EQ(runHelper(hozon + "/Disk1", sc.old.capacity, sc.old.photos).exitCode, 0) << where;
            ASSERT_EQ(snapshot(hozon), oldSnap) << where;

            const HelperRun killed = runHelper(hozon + "/Disk1", sc.fresh.capacity, sc.fresh.photos, step);
            const bool reached = killed.killed;
            EXPECT_EQ(reached, QString(sc.said[size_t(i)]) != "-") << where;
            if (!reached) {
                ASSERT_EQ(killed.exitCode, 0) << where << killed.err.toStdString();
            }

            const Snapshot after = snapshot(hozon);
            if (QFileInfo::exists(hozon + "/Disk1")) {
                EXPECT_TRUE(after == oldSnap || after == newSnap) << where << ": a mix of two deliveries";
            }
            if (sc.old.photos.size() <= 2 && sc.fresh.photos.size() <= 2) {
                EXPECT_TRUE(after == oldSnap || after == newSnap) << where << ": Disk1 exchanged in one step";
            }
            if (!reached) {
                EXPECT_EQ(after, newSnap) << where;
                EXPECT_TRUE(hiddenEntries(hozon).isEmpty()) << where;
                continue;
            }

            const bool leftovers = !hiddenEntries(hozon).isEmpty();
            const QStringList said = recover_interrupted_creation(hozon, tmp.file("work"));
            EXPECT_EQ(!said.isEmpty(), leftovers) << where << " " << said.join(" / ").toStdString();
            QString expected = sc.said[size_t(i)];
            if (expected == "staging?") expected = leftovers ? "staging" : "";
            EXPECT_EQ(saidShort(said).toStdString(), expected.toStdString()) << where << "\n" << said.join(" / ").toStdString();
            EXPECT_TRUE(hiddenEntries(hozon).isEmpty()) << where;
            // One Disk1 for one is exchanged in one step before the old one is put aside.
            const bool exchanged = sc.old.photos.size() <= 2 && sc.fresh.photos.size() <= 2;
            const bool isNew = i >= firstNew || (exchanged && step == "aside:Disk1");
            EXPECT_EQ(snapshot(hozon), isNew ? newSnap : oldSnap) << where;

            // The next creation writes the new delivery over whatever is there.
            const HelperRun next = runHelper(hozon + "/Disk1", sc.fresh.capacity, sc.fresh.photos);
            ASSERT_EQ(next.exitCode, 0) << where << next.err.toStdString();
            EXPECT_EQ(snapshot(hozon), newSnap) << where;
            EXPECT_TRUE(hiddenEntries(hozon).isEmpty()) << where;
        }
    }
}

// Killed from outside at instants spread over the whole replacement (each step is followed by a
// pause, the kill falls anywhere in it): the same guarantees hold.
TEST(DeliverySwap, KilledAtAnyInstantOfTheReplacement) {
    TempDir tmp;
    const QStringList many = blobs(tmp.file("p"), "a", 5, 'a');
    const QStringList few = blobs(tmp.file("p"), "b", 2, 'k');
    const QString refOld = tmp.file("ref-old"), refNew = tmp.file("ref-new");
    ASSERT_EQ(runHelper(refOld + "/Disk1", 1, many).exitCode, 0);
    ASSERT_EQ(runHelper(refNew + "/Disk1", 1, few).exitCode, 0);
    const Snapshot oldSnap = snapshot(refOld), newSnap = snapshot(refNew);
    const int pauseUs = 4000;
    const int rounds = 16;
    for (int round = 0; round < rounds; ++round) {
        const QString hozon = tmp.file(QStringLiteral("t%1").arg(round));
        ASSERT_EQ(runHelper(hozon + "/Disk1", 1, many).exitCode, 0);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("TESSEL_STEP_PAUSE_US", QString::number(pauseUs));
        env.remove("TESSEL_KILL_AT");
        p.setProcessEnvironment(env);
        p.start(DELIVERY_SWAP_HELPER, QStringList{shippedData(), hozon + "/Disk1", "1"} + few);
        // From the first step on, about a dozen steps with a pause after each.
        while (!p.readAllStandardOutput().contains("staged")) ASSERT_TRUE(p.waitForReadyRead(60000)) << round;
        ::usleep(useconds_t(round * 12 * pauseUs / rounds));
        ::kill(pid_t(p.processId()), SIGKILL);
        p.waitForFinished();
        const std::string where = "round " + std::to_string(round);

        const Snapshot after = snapshot(hozon);
        if (QFileInfo::exists(hozon + "/Disk1")) {
            EXPECT_TRUE(after == oldSnap || after == newSnap) << where;
        }
        recover_interrupted_creation(hozon, tmp.file("work"));
        const Snapshot recovered = snapshot(hozon);
        EXPECT_TRUE(recovered == oldSnap || recovered == newSnap) << where;
        EXPECT_TRUE(hiddenEntries(hozon).isEmpty()) << where;
    }
}

// The creation itself puts right what a killed one left, and says so.
TEST(DeliverySwap, NextCreationRestoresTheOldDeliveryAndTellsWhatItFound) {
    TempDir tmp;
    const QStringList photos = blobs(tmp.file("p"), "a", 3, 'a');
    const QString hozon = tmp.file("out");
    ASSERT_EQ(runHelper(hozon + "/Disk1", 1, photos.mid(0, 1)).exitCode, 0);
    const Snapshot old = snapshot(hozon);
    ASSERT_TRUE(runHelper(hozon + "/Disk1", 1, photos, "placed:Disk2").killed);
    ASSERT_FALSE(QFileInfo::exists(hozon + "/Disk1"));

    tcreation_options o;
    o.target = hozon + "/Disk1";
    o.exefolder = shippedData();
    o.workfolder = tmp.file("work");
    o.photo = false;
    QStringList notices;
    tdeliveryservices svc = default_delivery_services();
    svc.notice = [&](const QString& s) { notices << s; };
    // Stopped again before the swap: the restored old delivery stays.
    o.step = [](const QString& s) {
        if (s == "staged") plat::fail("stop");
    };
    EXPECT_THROW(seika_sakusei_kouji(o, {}, indexC(), svc), plat::Error);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains(QStringLiteral("前の電子成果（Disk1）を元の場所に戻しました"))) << notices[0].toStdString();
    EXPECT_TRUE(notices[0].contains(QStringLiteral("作成途中のフォルダ「.電子成果作成中-"))) << notices[0].toStdString();
    EXPECT_EQ(snapshot(hozon), old);
    EXPECT_TRUE(hiddenEntries(hozon).isEmpty());
}

// A rename failing midway (here: a step that raises) moves everything back.
TEST(DeliverySwap, FailureDuringTheSwapRestoresTheOldDelivery) {
    for (const char* at : {"aside:Disk1", "placed:Disk2", "placed:Disk3"}) {
        TempDir tmp;
        const QStringList photos = blobs(tmp.file("p"), "a", 5, 'a');
        const QString hozon = tmp.file("out");
        ASSERT_EQ(runHelper(hozon + "/Disk1", 1, photos.mid(0, 3)).exitCode, 0);
        const Snapshot old = snapshot(hozon);
        ASSERT_EQ(std::count(old.begin(), old.end(), "Disk2/"), 1);

        tcreation_options o;
        o.target = hozon + "/Disk1";
        o.exefolder = shippedData();
        o.workfolder = tmp.file("work");
        o.mediumItem = 3;
        o.typedCapacity = 1;
        const QString stop = at;
        o.step = [&](const QString& s) {
            if (s == stop) plat::fail(QStringLiteral("入れ替えの失敗"));
        };
        std::vector<tphotoxml_record> records;
        for (int i = 0; i < photos.size(); ++i) records.push_back(photo(photos[i], QStringLiteral("写真%1").arg(i + 1), i + 1));
        try {
            seika_sakusei_kouji(o, records, indexC(), default_delivery_services());
            ADD_FAILURE() << at << ": expected a failure";
        } catch (const plat::Error& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("前の電子成果はそのまま残っています"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("入れ替えの失敗")));
        }
        EXPECT_EQ(snapshot(hozon), old) << at;
        EXPECT_TRUE(hiddenEntries(hozon).isEmpty()) << at;
    }
}

// A creation that stops while writing keeps the earlier delivery as it was.
TEST(DeliverySwap, StopWhileWritingKeepsTheEarlierDelivery) {
    TempDir tmp;
    const QStringList photos = blobs(tmp.file("p"), "a", 2, 'a');
    const QString hozon = tmp.file("out");
    ASSERT_EQ(runHelper(hozon + "/Disk1", 1, photos).exitCode, 0);
    const Snapshot old = snapshot(hozon);
    TempDir noDtds;
    tcreation_options o;
    o.target = hozon + "/Disk1";
    o.exefolder = noDtds.path();
    o.workfolder = tmp.file("work");
    EXPECT_THROW(seika_sakusei_kouji(o, {photo(photos[0], "写真", 1)}, indexC(), default_delivery_services()), plat::Error);
    EXPECT_EQ(snapshot(hozon), old);
    EXPECT_TRUE(hiddenEntries(hozon).isEmpty());
}

// Only folders with our name and our marker are touched.
TEST(DeliverySwap, RecoveryTouchesOnlyOurMarkedFolders) {
    TempDir tmp;
    const QString hozon = tmp.file("out");
    // Our name without our marker, and our marker under another name: both kept.
    QDir().mkpath(hozon + "/.電子成果作成中-abc123/Disk1");
    testsupport::writeBytes(hozon + "/.電子成果作成中-abc123/Disk1/mine.txt", "mine");
    QDir().mkpath(hozon + "/.電子成果入替中-abc123/Disk1");
    testsupport::writeBytes(hozon + "/.電子成果入替中-abc123/Disk1/INDEX_C.XML", "mine");
    QDir().mkpath(hozon + "/other");
    testsupport::writeBytes(hozon + "/other/.tessel4-staging", "tessel4 delivery staging\n");
    // Our name, empty: nothing to lose, removed.
    QDir().mkpath(hozon + "/.電子成果作成中-empty0");
    EXPECT_TRUE(recover_interrupted_creation(hozon, tmp.file("work")).isEmpty());
    EXPECT_EQ(testsupport::readBytes(hozon + "/.電子成果作成中-abc123/Disk1/mine.txt"), QByteArray("mine"));
    EXPECT_EQ(testsupport::readBytes(hozon + "/.電子成果入替中-abc123/Disk1/INDEX_C.XML"), QByteArray("mine"));
    EXPECT_TRUE(QFileInfo::exists(hozon + "/other/.tessel4-staging"));
    EXPECT_FALSE(QFileInfo::exists(hozon + "/.電子成果作成中-empty0"));

    // With our marker: removed, and said.
    testsupport::writeBytes(hozon + "/.電子成果作成中-abc123/.tessel4-staging", "tessel4 delivery staging\n");
    const QStringList said = recover_interrupted_creation(hozon, tmp.file("work"));
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].contains(QStringLiteral("「.電子成果作成中-abc123」")));
    EXPECT_FALSE(QFileInfo::exists(hozon + "/.電子成果作成中-abc123"));
}

// A disk that fills up while the photos are copied: the creation stops saying it cannot make the
// delivery, for want of room for the photos left, in the folder the user chose (the staging
// folder it was copying into is gone by then), and the earlier delivery is there as it was.
TEST(DeliverySwap, FullDiskStopsTheCreationAndKeepsTheEarlierDelivery) {
    testsupport::SmallDisk disk;
    if (!disk.valid()) GTEST_SKIP() << "no right to mount a small tmpfs here";
    TempDir tmp;
    const QStringList photos = blobs(tmp.file("p"), "a", 5, 'a');
    const QString hozon = disk.path() + "/成果";
    tcreation_options o;
    o.target = hozon + "/Disk1";
    o.exefolder = shippedData();
    o.workfolder = tmp.file("work");
    o.stylesheet = true;
    ASSERT_TRUE(seika_sakusei_kouji(o, {photo(photos[0], "写真", 1)}, indexC(), default_delivery_services()).ok);
    const Snapshot old = snapshot(hozon);

    std::vector<tphotoxml_record> records;
    for (int i = 0; i < photos.size(); ++i) records.push_back(photo(photos[i], QStringLiteral("写真%1").arg(i + 1), i + 1));
    try {
        seika_sakusei_kouji(o, records, indexC(), default_delivery_services());
        FAIL() << "expected the full disk to stop the creation";
    } catch (const plat::Error& e) {
        const QString m = e.message();
        static const QRegularExpression said(QStringLiteral(
            "^Error #11411\rError #11418\r電子成果を作成できません。\r写真（残り (\\d) 枚、(\\d+) MB）を書き込む空き容量がありません"
            "（空き容量 (\\d+) MB）。\r保存先のフォルダ：([^\r]*)\r"));
        const QRegularExpressionMatch r = said.match(m);
        ASSERT_TRUE(r.hasMatch()) << m.toStdString();
        EXPECT_GE(r.captured(1).toInt(), 1);
        EXPECT_LE(r.captured(1).toInt(), 5);
        EXPECT_GE(r.captured(2).toInt(), 1);
        EXPECT_LE(r.captured(3).toInt(), 1);
        EXPECT_EQ(r.captured(4), hozon);
        EXPECT_FALSE(m.contains(kStagingFolderPrefix)) << m.toStdString();
        EXPECT_FALSE(m.contains("PHOTO")) << m.toStdString();
        EXPECT_TRUE(m.endsWith(QStringLiteral("作成場所のフォルダの中はこれまでのままです。")));
    }
    EXPECT_EQ(snapshot(hozon), old);
    EXPECT_TRUE(hiddenEntries(hozon).isEmpty());
}

// A disk with no room at all: the creation cannot even begin its work. The refusal names the
// folder the user chose (nothing of the work is left to name) and says that nothing changed.
TEST(DeliverySwap, NoRoomAtAllIsToldForTheChosenFolder) {
    testsupport::SmallDisk disk;
    if (!disk.valid()) GTEST_SKIP() << "no right to mount a small tmpfs here";
    TempDir tmp;
    const QStringList photos = blobs(tmp.file("p"), "a", 1, 'a');
    const QString hozon = disk.path() + "/成果";
    tcreation_options o;
    o.target = hozon + "/Disk1";
    o.exefolder = shippedData();
    o.workfolder = tmp.file("work");
    const std::vector<tphotoxml_record> records{photo(photos[0], "写真", 1)};
    ASSERT_TRUE(seika_sakusei_kouji(o, records, indexC(), default_delivery_services()).ok);
    const Snapshot old = snapshot(hozon);
    disk.fill();
    try {
        seika_sakusei_kouji(o, records, indexC(), default_delivery_services());
        FAIL() << "expected the full disk to stop the creation";
    } catch (const plat::Error& e) {
        const QString m = e.message();
        EXPECT_TRUE(m.contains(QStringLiteral("ディスクの空き容量が足りません。保存先のフォルダ：") + hozon + "\r")) << m.toStdString();
        EXPECT_FALSE(m.contains(kStagingFolderPrefix) || m.contains(".tessel4-staging")) << m.toStdString();
        EXPECT_TRUE(m.endsWith(QStringLiteral("作成場所のフォルダの中はこれまでのままです。"))) << m.toStdString();
    }
    EXPECT_EQ(snapshot(hozon), old);
    EXPECT_TRUE(hiddenEntries(hozon).isEmpty());
}

// The folders of a creation still running are neither removed nor restored by another one.
TEST(DeliverySwap, RunningCreationIsLeftAloneAndRefusesASecond) {
    TempDir tmp;
    const QString hozon = tmp.file("out");
    QDir().mkpath(hozon);
    QString path;
    {
        tstaging_folder running(hozon, tmp.file("work"));
        path = running.path();
        EXPECT_TRUE(creation_running(hozon));
        EXPECT_TRUE(recover_interrupted_creation(hozon, tmp.file("work")).isEmpty());
        EXPECT_TRUE(QFileInfo(path).isDir());

        ttarget_request rq;
        rq.hozonbasyo = hozon;
        rq.workfolder = tmp.file("work");
        rq.ask = [](const QString&) { return true; };
        const ttarget_result r = prepare_target_folder(rq);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.busy);
        EXPECT_TRUE(r.why.startsWith(kCreationRunningMessage));
        EXPECT_TRUE(QFileInfo(path).isDir());

        tcreation_options o;
        o.target = hozon + "/Disk1";
        o.exefolder = shippedData();
        o.workfolder = tmp.file("work");
        o.photo = false;
        EXPECT_THROW(seika_sakusei_kouji(o, {}, indexC(), default_delivery_services()), plat::Error);
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(creation_running(hozon));
}
