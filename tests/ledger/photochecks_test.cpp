#include "ledger/photochecks.h"

#include "common/paths.h"

#include "../support/testjpeg.h"
#include "../support/testsupport.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QThread>
#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/stat.h>

#include <map>

namespace {

using plat::PictureDepth;
using plat::PictureFault;
using t4::PhotoChecks;

QByteArray photo(int seed) {
    QImage img(96, 64, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, qRgb((x * 7 + seed * 31) % 256, (y * 5) % 256, (x ^ y) % 256));
    return testjpeg::encode(img, 85);
}

plat::PictureCheck damage(PictureFault f) {
    plat::PictureCheck c;
    c.fault = f;
    c.format = QStringLiteral("JPEG");
    c.at = 120;
    return c;
}

struct Files {
    testsupport::TempDir dir;
    QString path(const char* name) const { return dir.path() + QLatin1Char('/') + QLatin1String(name); }
    QString write(const char* name, const QByteArray& bytes) const {
        EXPECT_TRUE(testsupport::writeBytes(path(name), bytes));
        return path(name);
    }
};

// A kept verdict holds only while the file is the one checked: any change of its stamp means
// the file is read again.
TEST(PhotoChecks, AVerdictHoldsOnlyForTheFileAsItWasChecked) {
    Files f;
    const QByteArray bytes = photo(1);
    struct Case {
        const char* name;
        std::function<void(const QString&)> change;
    };
    const Case cases[] = {
        {"unchanged", [](const QString&) {}},
        {"written again with the same bytes", [&](const QString& p) { testsupport::writeBytes(p, bytes); }},
        {"one byte longer", [&](const QString& p) { testsupport::writeBytes(p, bytes + 'x'); }},
        {"replaced by another file", [&](const QString& p) {
             testsupport::writeBytes(p + ".new", bytes);
             QFile::remove(p);
             QFile::rename(p + ".new", p);
         }},
        {"its mode changed", [](const QString& p) { ::chmod(QFile::encodeName(p).constData(), 0600); }},
        {"removed", [](const QString& p) { QFile::remove(p); }},
    };
    for (const Case& c : cases) {
        const QString p = f.write("a.jpg", bytes);
        PhotoChecks checks(QString(), 0);
        checks.remember(p, plat::fileStamp(p), PictureDepth::decoded, plat::PictureCheck{});
        QThread::msleep(5);  // a time stamp of its own for the change
        c.change(p);
        const bool same = std::string(c.name) == "unchanged";
        EXPECT_EQ(checks.known(p, plat::fileStamp(p), PictureDepth::decoded).has_value(), same) << c.name;
        EXPECT_FALSE(checks.known(p + "x", plat::fileStamp(p), PictureDepth::decoded).has_value()) << c.name;
    }
}

TEST(PhotoChecks, ADeeperCheckAnswersAShallowerOneAndDamageAnswersAny) {
    Files f;
    const QString p = f.write("a.jpg", photo(1));
    const plat::FileStamp s = plat::fileStamp(p);
    PhotoChecks checks(QString(), 0);
    checks.remember(p, s, PictureDepth::structure, plat::PictureCheck{});
    EXPECT_TRUE(checks.known(p, s, PictureDepth::structure).has_value());
    EXPECT_FALSE(checks.known(p, s, PictureDepth::decoded).has_value()) << "a walk says nothing of the decoding";
    checks.remember(p, s, PictureDepth::decoded, plat::PictureCheck{});
    checks.remember(p, s, PictureDepth::structure, plat::PictureCheck{});  // a later walk keeps the decoding
    EXPECT_TRUE(checks.known(p, s, PictureDepth::decoded).has_value());
    checks.remember(p, s, PictureDepth::decoded, damage(PictureFault::corruptData));
    const auto kept = checks.known(p, s, PictureDepth::structure);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->fault, PictureFault::corruptData);
    // An unreadable file is read again next time.
    PhotoChecks other(QString(), 0);
    other.remember(p, s, PictureDepth::structure, damage(PictureFault::unreadable));
    EXPECT_FALSE(other.known(p, s, PictureDepth::structure).has_value());
}

TEST(PhotoChecks, AFileJustWrittenIsNotKept) {
    Files f;
    const QString p = f.write("a.jpg", photo(1));
    PhotoChecks checks(QString(), 60000);
    checks.remember(p, plat::fileStamp(p), PictureDepth::decoded, plat::PictureCheck{});
    EXPECT_FALSE(checks.known(p, plat::fileStamp(p), PictureDepth::decoded).has_value());
}

TEST(PhotoChecks, KeptInTheCacheFileAcrossRunsMergedWithOtherRuns) {
    Files f;
    const QString a = f.write("a.jpg", photo(1)), b = f.write("b.jpg", photo(2)), c = f.write("c.jpg", photo(3));
    const QString cache = f.path("checks.txt");
    {
        PhotoChecks first(cache, 0);
        first.remember(a, plat::fileStamp(a), PictureDepth::decoded, damage(PictureFault::corruptData));
        first.remember(b, plat::fileStamp(b), PictureDepth::decoded, plat::PictureCheck{});
        ASSERT_TRUE(first.save());
    }
    PhotoChecks second(cache, 0);  // read before a third run saves
    ASSERT_EQ(second.known(a, plat::fileStamp(a), PictureDepth::decoded)->fault, PictureFault::corruptData);
    {
        PhotoChecks third(cache, 0);
        third.remember(c, plat::fileStamp(c), PictureDepth::structure, damage(PictureFault::missingData));
        ASSERT_TRUE(third.save());
    }
    second.remember(b, plat::fileStamp(b), PictureDepth::structure, damage(PictureFault::noEnd));
    ASSERT_TRUE(second.save());

    PhotoChecks later(cache, 0);
    const auto ka = later.known(a, plat::fileStamp(a), PictureDepth::structure);
    const auto kb = later.known(b, plat::fileStamp(b), PictureDepth::structure);
    const auto kc = later.known(c, plat::fileStamp(c), PictureDepth::structure);
    ASSERT_TRUE(ka && kb && kc);
    EXPECT_EQ(ka->fault, PictureFault::corruptData);
    EXPECT_EQ(ka->at, 120);
    EXPECT_EQ(ka->text(), damage(PictureFault::corruptData).text());
    EXPECT_EQ(kb->fault, PictureFault::noEnd) << "the run saving last wins for its own files";
    EXPECT_EQ(kc->fault, PictureFault::missingData) << "another run's verdicts stay";

    EXPECT_EQ(later.size(), 3);
}

// A store file that is not whole as a save wrote it (cut by a kill or a full disk, overwritten,
// another folder's, not a file) is not trusted at all: its photos are read again, and never a
// damaged one is called whole. The next save writes it whole again.
TEST(PhotoChecks, AStoreFileThatIsNotWholeIsNotTrusted) {
    Files f;
    const QString a = f.write("a.jpg", photo(1)), b = f.write("b.jpg", photo(2));
    const QString store = f.path("store");
    const QString shard = store + "/" + PhotoChecks::shardName(f.dir.path());
    const auto keep = [&] {
        PhotoChecks first(store, 0);
        first.remember(a, plat::fileStamp(a), PictureDepth::decoded, damage(PictureFault::corruptData));
        first.remember(b, plat::fileStamp(b), PictureDepth::decoded, plat::PictureCheck{});
        ASSERT_TRUE(first.save());
    };
    keep();
    const QByteArray whole = testsupport::readBytes(shard);
    ASSERT_TRUE(whole.contains("\t8\t"));  // the fault of a
    {
        PhotoChecks trusted(store, 0);
        ASSERT_EQ(trusted.known(a, plat::fileStamp(a), PictureDepth::decoded)->fault, PictureFault::corruptData);
        EXPECT_TRUE(trusted.known(b, plat::fileStamp(b), PictureDepth::decoded).has_value());
    }
    QByteArray whole2 = whole;
    const qsizetype endLine = whole.lastIndexOf('\n', whole.size() - 2) + 1;
    QByteArray otherFolder = whole;
    otherFolder.replace(f.dir.path().toUtf8() + "/", f.dir.path().toUtf8() + "x/");
    struct Case {
        const char* name;
        std::function<void()> spoil;
    };
    const Case cases[] = {
        {"cut in half", [&] { testsupport::writeBytes(shard, whole.left(whole.size() / 2)); }},
        {"cut before its end line", [&] { testsupport::writeBytes(shard, whole.left(endLine)); }},
        {"its last byte missing", [&] { testsupport::writeBytes(shard, whole.chopped(1)); }},
        {"a damage turned whole", [&] { testsupport::writeBytes(shard, QByteArray(whole).replace("\t8\t", "\t0\t")); }},
        {"a line dropped, the end kept", [&] {
             const qsizetype second = whole.indexOf('\n') + 1, third = whole.indexOf('\n', second) + 1;
             testsupport::writeBytes(shard, whole.left(second) + whole.mid(third));
         }},
        {"zeros", [&] { testsupport::writeBytes(shard, QByteArray(whole.size(), '\0')); }},
        {"another folder's", [&] { testsupport::writeBytes(shard, otherFolder); }},
        {"a folder", [&] { QFile::remove(shard); QDir().mkpath(shard); }},
        {"a FIFO", [&] { QFile::remove(shard); ::mkfifo(QFile::encodeName(shard).constData(), 0600); }},
        {"a link to a whole one", [&] {
             testsupport::writeBytes(shard + ".kept", whole2);
             QFile::remove(shard);
             QFile::link(shard + ".kept", shard);
         }},
    };
    for (const Case& c : cases) {
        c.spoil();
        PhotoChecks opened(store, 0);
        EXPECT_FALSE(opened.known(a, plat::fileStamp(a), PictureDepth::structure).has_value()) << c.name;
        EXPECT_FALSE(opened.known(b, plat::fileStamp(b), PictureDepth::structure).has_value()) << c.name;
        EXPECT_EQ(opened.size(), 0) << c.name;
        QFileInfo(shard).isDir() ? (void)QDir(shard).removeRecursively() : (void)QFile::remove(shard);
        QFile::remove(shard + ".kept");
        keep();
        EXPECT_EQ(testsupport::readBytes(shard), whole) << c.name << ": written whole again";
    }
}

TEST(PhotoChecks, ACopyTakesTheVerdictOfItsSourceWhileTheSourceIsUnchanged) {
    Files f;
    const QString a = f.write("a.jpg", photo(1));
    PhotoChecks checks(QString(), 0);
    checks.remember(a, plat::fileStamp(a), PictureDepth::decoded, damage(PictureFault::corruptData));
    ASSERT_TRUE(QFile::copy(a, f.path("copy.jpg")));
    checks.rememberCopy(a, f.path("copy.jpg"));
    const auto kept = checks.known(f.path("copy.jpg"), plat::fileStamp(f.path("copy.jpg")), PictureDepth::decoded);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->fault, PictureFault::corruptData);

    QThread::msleep(5);
    f.write("a.jpg", photo(2));
    ASSERT_TRUE(QFile::copy(a, f.path("copy2.jpg")));
    checks.rememberCopy(a, f.path("copy2.jpg"));
    EXPECT_FALSE(checks.known(f.path("copy2.jpg"), plat::fileStamp(f.path("copy2.jpg")), PictureDepth::structure));
}

// The list check reads only what it does not know, and keeps what it read.
TEST(PhotoChecks, TheListCheckReadsOnlyFilesNotKnown) {
    Files f;
    const QByteArray whole = photo(1);
    const QString a = f.write("a.jpg", whole), b = f.write("b.jpg", whole), c = f.write("c.jpg", whole.left(900));
    PhotoChecks checks(QString(), 0);
    // Found damaged when it was taken in (its decoding warned), though its structure is whole.
    checks.remember(b, plat::fileStamp(b), PictureDepth::decoded, damage(PictureFault::corruptData));
    const auto damaged = t4::damaged_photos({a, b, c}, checks, PictureDepth::structure);
    ASSERT_EQ(damaged.size(), 2u);
    EXPECT_EQ(damaged[0].index, 1);
    EXPECT_EQ(damaged[0].check.fault, PictureFault::corruptData);
    EXPECT_EQ(damaged[1].index, 2);
    EXPECT_EQ(damaged[1].check.fault, PictureFault::noEnd);
    EXPECT_TRUE(checks.known(a, plat::fileStamp(a), PictureDepth::structure).has_value());
    EXPECT_EQ(checks.known(c, plat::fileStamp(c), PictureDepth::structure)->fault, PictureFault::noEnd);
    // A walk does not stand for a decoding.
    EXPECT_FALSE(checks.known(a, plat::fileStamp(a), PictureDepth::decoded).has_value());
}

// A save makes the cache's folder when it is missing and says why when it cannot write; what a
// save cut short left beside the cache goes when the cache is opened, and nothing else does.
TEST(PhotoChecks, TheCacheFolderIsMadeAndAFailedSaveSaysWhy) {
    Files f;
    const QString a = f.write("a.jpg", photo(1));
    const auto kept = [&](const QString& cache) {
        PhotoChecks checks(cache, 0);
        checks.remember(a, plat::fileStamp(a), PictureDepth::decoded, plat::PictureCheck{});
        QString why;
        const bool saved = checks.save(&why);
        return std::make_pair(saved, why);
    };
    const QString missing = f.path("ユーザー/データ/photochecks");
    const auto made = kept(missing);
    EXPECT_TRUE(made.first) << made.second.toStdString();
    EXPECT_TRUE(PhotoChecks(missing, 0).known(a, plat::fileStamp(a), PictureDepth::decoded).has_value());

    // A file where the folder should be: no folder can be made there.
    const QString blocked = f.write("塞がれた", "not a folder");
    const auto refused = kept(blocked + "/photochecks.txt");
    EXPECT_FALSE(refused.first);
    EXPECT_TRUE(refused.second.contains(blocked)) << refused.second.toStdString();

    // What a save cut short left goes when the store is looked over, and nothing else does.
    const QString store = missing;
    const QString ours = store + "/" + PhotoChecks::shardName(f.dir.path()) + ".tessel-tmp-a1B2c3";
    const QString other = f.path("ユーザー/データ/tessel4.ini.tessel-tmp-x9Y8z7");
    ASSERT_TRUE(testsupport::writeBytes(ours, "half"));
    ASSERT_TRUE(testsupport::writeBytes(other, "half"));
    PhotoChecks opened(store, 0, 1);  // looked over at every save
    EXPECT_TRUE(opened.known(a, plat::fileStamp(a), PictureDepth::decoded).has_value());
    EXPECT_TRUE(QFileInfo::exists(ours)) << "not read when the store is opened";
    const QString b = f.write("b.jpg", photo(2));
    opened.remember(b, plat::fileStamp(b), PictureDepth::decoded, {});
    ASSERT_TRUE(opened.save());
    EXPECT_EQ(opened.traffic().prunes, 1);
    EXPECT_FALSE(QFileInfo::exists(ours));
    EXPECT_TRUE(QFileInfo::exists(other));
}

// At start the store loses what saves cut short left, and only that: the store's own files,
// other temporary files, a link, one a running save holds and anything behind a linked store
// folder stay.
TEST(PhotoChecks, StartRemovesOnlyTheStoresOwnLeftoversNeverThroughALink) {
    Files f;
    const QString store = f.path("store");
    const QString elsewhere = f.path("elsewhere");
    ASSERT_TRUE(QDir().mkpath(store));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const auto shard = [](const char* folder) { return PhotoChecks::shardName(QString::fromLatin1(folder)); };
    const QString ours = shard("/a") + ".tessel-tmp-Ab12Cd";
    const QString held = shard("/c") + ".tessel-tmp-Hh11Hh";
    const QString linked = shard("/b") + ".tessel-tmp-Zz99Yy";
    const QStringList kept = {shard("/a"), "grown", "notes.txt.tessel-tmp-Ab12Cd", shard("/a") + ".tessel-tmp-Ab12", held, linked};
    for (const QString& name : QStringList{ours, shard("/a"), "grown", "notes.txt.tessel-tmp-Ab12Cd",
                                           shard("/a") + ".tessel-tmp-Ab12", held})
        ASSERT_TRUE(testsupport::writeBytes(store + "/" + name, "half"));
    ASSERT_TRUE(testsupport::writeBytes(elsewhere + "/target", "not ours"));
    ASSERT_TRUE(QFile::link(elsewhere + "/target", store + "/" + linked));
    QFile holder(store + "/" + held);
    ASSERT_TRUE(holder.open(QIODevice::ReadOnly));
    ASSERT_EQ(::flock(holder.handle(), LOCK_EX), 0);

    EXPECT_EQ(PhotoChecks::removeLeftovers(store), QStringList{ours});
    EXPECT_FALSE(QFileInfo::exists(store + "/" + ours));
    for (const QString& name : kept) EXPECT_TRUE(QFileInfo(store + "/" + name).exists() || QFileInfo(store + "/" + name).isSymLink()) << name.toStdString();
    EXPECT_EQ(testsupport::readBytes(elsewhere + "/target"), QByteArray("not ours"));

    // A store folder that is a link is left alone.
    const QString behind = elsewhere + "/" + shard("/d") + ".tessel-tmp-Dd44Dd";
    ASSERT_TRUE(testsupport::writeBytes(behind, "half"));
    ASSERT_TRUE(QFile::link(elsewhere, f.path("linkedstore")));
    EXPECT_TRUE(PhotoChecks::removeLeftovers(f.path("linkedstore")).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(behind));
}

// The single cache file of earlier versions is not read: it goes when the store is asked for.
TEST(PhotoChecks, TheCacheFileOfEarlierVersionsIsNotReadAndGoes) {
    Files f;
    const QString a = f.write("a.jpg", photo(1));
    const QString user = f.path("user");
    ASSERT_TRUE(QDir().mkpath(user));
    const plat::FileStamp s = plat::fileStamp(a);
    const QByteArray old = "tessel photo checks 2\n" + a.toUtf8() + "\t" + QByteArray::number(s.device) + "\t" +
                           QByteArray::number(s.inode) + "\t" + QByteArray::number(s.size) + "\t" +
                           QByteArray::number(s.modifiedNs) + "\t" + QByteArray::number(s.changedNs) + "\t1\t0\tJPEG\t0\t\n";
    ASSERT_TRUE(testsupport::writeBytes(user + "/photochecks.txt", old));
    const QString saved = t4::userdatafolder;
    t4::userdatafolder = user;
    const QString store = t4::photo_checks_store();
    t4::userdatafolder = saved;
    EXPECT_EQ(store, user + "/photochecks");
    EXPECT_FALSE(QFileInfo::exists(user + "/photochecks.txt"));
    EXPECT_FALSE(PhotoChecks(store, 0).known(a, s, PictureDepth::structure).has_value());
}

// A store of 200,000 verdicts: taking photos in and delivering them reads and writes only the
// files of their own folders, whatever else the store holds.
TEST(PhotoChecks, AnIntakeReadsAndWritesOnlyTheFilesOfItsFolders) {
    Files f;
    const QString store = f.path("store");
    {
        PhotoChecks earlier(store, 0);
        plat::FileStamp s;
        s.device = 1;
        s.size = 300000;
        for (int i = 0; i < PhotoChecks::kKeptAtMost; ++i) {
            s.inode = quint64(i + 1);
            s.modifiedNs = s.changedNs = 1000000000LL * (1500000000 + i);
            earlier.remember(QStringLiteral("/home/user/写真/工事%1/IMG_%2.JPG").arg(i / 2000).arg(i), s,
                             PictureDepth::decoded, plat::PictureCheck{});
        }
        ASSERT_TRUE(earlier.save());
        ASSERT_EQ(earlier.traffic().filesWritten, PhotoChecks::kKeptAtMost / 2000);
    }
    const auto shards = [&] { return QDir(store).entryInfoList({"*.txt"}, QDir::Files); };
    ASSERT_EQ(shards().size(), PhotoChecks::kKeptAtMost / 2000);
    qint64 storeBytes = 0;
    std::map<QString, QDateTime> before;
    for (const QFileInfo& i : shards()) {
        storeBytes += i.size();
        before[i.fileName()] = i.lastModified();
    }
    ASSERT_GT(storeBytes, 10 << 20);

    QDir().mkpath(f.path("card"));
    QDir().mkpath(f.path("work"));
    QStringList card, work;
    for (int i = 0; i < 5; ++i) {
        card << f.write(QStringLiteral("card/P%1.jpg").arg(i).toUtf8().constData(), photo(i));
        work << f.path("work/") + QStringLiteral("P%1.jpg").arg(i);
    }
    PhotoChecks intake(store, 0);
    EXPECT_TRUE(t4::damaged_photos(card, intake, PictureDepth::decoded).empty());
    ASSERT_TRUE(intake.save());
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(QFile::copy(card[i], work[i]));
        intake.rememberCopy(card[i], work[i]);
    }
    ASSERT_TRUE(intake.save());
    const PhotoChecks::Traffic t = intake.traffic();
    EXPECT_LE(t.filesRead, 3) << "the card's file after its first save, the work's before its save";
    EXPECT_LT(t.bytesRead, 4096);
    EXPECT_EQ(t.filesWritten, 2);
    EXPECT_LT(t.bytesWritten, 4096);
    EXPECT_EQ(t.prunes, 0);
    for (const QFileInfo& i : shards())
        if (before.count(i.fileName())) EXPECT_EQ(i.lastModified(), before[i.fileName()]) << i.fileName().toStdString();
    EXPECT_EQ(shards().size(), PhotoChecks::kKeptAtMost / 2000 + 2);

    PhotoChecks delivery(store, 0);
    EXPECT_TRUE(t4::damaged_photos(work, delivery, PictureDepth::decoded).empty());
    ASSERT_TRUE(delivery.save());
    EXPECT_EQ(delivery.traffic().filesRead, 1);
    EXPECT_LT(delivery.traffic().bytesRead, 4096);
    EXPECT_EQ(delivery.traffic().filesWritten, 0) << "every verdict was known";
}

// The store stays within its bound: now and then, not at every save, the files written longest
// ago go; the newest stay.
TEST(PhotoChecks, TheStoreStaysWithinItsBound) {
    Files f;
    const QString store = f.path("store");
    const qint64 bound = 64 * 1024;
    const int saves = 60;
    int prunes = 0;
    plat::FileStamp s;
    s.device = 1;
    s.size = 300000;
    const auto pathOf = [](int folder, int i) { return QStringLiteral("/photos/%1/IMG_%2.JPG").arg(folder).arg(i); };
    for (int k = 0; k < saves; ++k) {
        PhotoChecks run(store, 0, bound);
        for (int i = 0; i < 20; ++i) {
            s.inode = quint64(k * 100 + i + 1);
            s.modifiedNs = s.changedNs = 1000000000LL * (1500000000 + k);
            run.remember(pathOf(k, i), s, PictureDepth::decoded, plat::PictureCheck{});
        }
        ASSERT_TRUE(run.save());
        prunes += run.traffic().prunes;
        QThread::msleep(2);  // each file a time of its own
    }
    qint64 disk = 0;
    for (const QFileInfo& i : QDir(store).entryInfoList({"*.txt"}, QDir::Files)) disk += std::max<qint64>(i.size(), 4096);
    EXPECT_LE(disk, bound + bound / 8 + 8192);
    EXPECT_GT(prunes, 0);
    EXPECT_LT(prunes, saves / 4) << "looked over now and then, not at every save";
    PhotoChecks later(store, 0, bound);
    s.inode = quint64((saves - 1) * 100 + 1);
    s.modifiedNs = s.changedNs = 1000000000LL * (1500000000 + saves - 1);
    EXPECT_TRUE(later.known(pathOf(saves - 1, 0), s, PictureDepth::decoded).has_value()) << "the newest stay";
    s.inode = 1;
    s.modifiedNs = s.changedNs = 1000000000LL * 1500000000;
    EXPECT_FALSE(later.known(pathOf(0, 0), s, PictureDepth::decoded).has_value()) << "the oldest went";
}

// --- a folder of a long history --------------------------------------------------------------

// A store file as the store writes it: its head with the folder, one line a verdict, and the end
// line with their count and the SHA-256 of everything before it. Read here as the store's reader
// of earlier versions reads every file: false when it would not trust the file.
bool readAsEarlierVersions(const QString& file, const QString& folder, int* count) {
    const QByteArray all = testsupport::readBytes(file);
    const QByteArray head = "tessel photo checks 3\t" + folder.toUtf8() + '\n';
    if (!all.startsWith(head) || !all.endsWith('\n')) return false;
    const qsizetype endAt = all.lastIndexOf('\n', all.size() - 2) + 1;
    const QList<QByteArray> end = all.mid(endAt).chopped(1).split('\t');
    if (end.size() != 3 || end[0] != "end" ||
        end[2] != QCryptographicHash::hash(all.left(endAt), QCryptographicHash::Sha256).toHex())
        return false;
    int lines = 0;
    for (const QByteArray& l : all.mid(head.size(), endAt - head.size()).split('\n')) {
        if (l.isEmpty()) continue;
        const QList<QByteArray> f = l.split('\t');
        if (f.size() != 11 || !f[0].startsWith(folder.toUtf8() + '/')) return false;
        ++lines;
    }
    *count = lines;
    return end[1].toInt() == lines;
}

plat::FileStamp earlierStamp(int i) {
    plat::FileStamp s;
    s.device = 2049;
    s.inode = quint64(700000 + i);
    s.size = 290000 + i % 977;
    s.modifiedNs = s.changedNs = 1000000000LL * (1500000000 + i);
    return s;
}

QString earlierCopy(const QString& folder, int i) { return folder + QStringLiteral("/IMG_%1.JPG").arg(i, 6, 10, QLatin1Char('0')); }

// The traffic of a one-photo drop as the photo screen makes it: the photo decoded and its verdict
// saved, then copied into `imports` and the copy's verdict saved, each with a fresh store object.
PhotoChecks::Traffic drop(const QString& store, const QString& card, const QString& imports, int n) {
    const QString p = card + QStringLiteral("/P%1.jpg").arg(n);
    EXPECT_TRUE(testsupport::writeBytes(p, photo(n)));
    PhotoChecks checks(store, 0);
    EXPECT_TRUE(t4::damaged_photos({p}, checks, PictureDepth::decoded).empty());
    EXPECT_TRUE(checks.save());
    const QString copy = imports + QStringLiteral("/P%1.jpg").arg(n);
    EXPECT_TRUE(QFile::copy(p, copy));
    checks.rememberCopy(p, copy);
    EXPECT_TRUE(checks.save());
    EXPECT_TRUE(PhotoChecks(store, 0).known(copy, plat::fileStamp(copy), PictureDepth::decoded).has_value());
    return checks.traffic();
}

// A drop into an import folder reads and writes the same whatever the folder's history: the
// folder's own file stays within its bound and the rest lies in buckets, of which a drop touches
// one. Every verdict stays known, and every file is one the store's earlier versions read.
TEST(PhotoChecks, ADropCostsTheSameHoweverLongTheImportFoldersHistory) {
    Files f;
    const QString card = f.path("card");
    QDir().mkpath(card);
    std::map<int, PhotoChecks::Traffic> traffic;
    for (const int history : {5000, 40000}) {
        const QString store = f.path("store") + QString::number(history);
        const QString imports = f.path("imports") + QString::number(history);
        QDir().mkpath(imports);
        {
            PhotoChecks earlier(store, 0);
            for (int i = 0; i < history; ++i)
                earlier.remember(earlierCopy(imports, i), earlierStamp(i), PictureDepth::decoded, plat::PictureCheck{});
            ASSERT_TRUE(earlier.save());
        }
        traffic[history] = drop(store, card, imports, history);
        PhotoChecks later(store, 0);
        for (const int i : {0, 1, history / 2, history - 1})
            EXPECT_TRUE(later.known(earlierCopy(imports, i), earlierStamp(i), PictureDepth::decoded).has_value()) << history << " " << i;
        int count = 0;
        ASSERT_TRUE(readAsEarlierVersions(store + "/" + PhotoChecks::shardName(imports), imports, &count));
        EXPECT_EQ(count, PhotoChecks::kFolderFileAtMost);
        int all = count;
        for (int b = 0; b < PhotoChecks::kBuckets; ++b) {
            const QString bucket = store + "/" + PhotoChecks::shardName(imports, b);
            if (!QFileInfo::exists(bucket)) continue;
            ASSERT_TRUE(readAsEarlierVersions(bucket, imports, &count)) << b;
            all += count;
        }
        EXPECT_EQ(all, history + 1);
    }
    const PhotoChecks::Traffic& shorter = traffic[5000];
    const PhotoChecks::Traffic& longer = traffic[40000];
    EXPECT_LE(longer.filesRead, shorter.filesRead + 1);
    EXPECT_EQ(longer.filesWritten, shorter.filesWritten);
    EXPECT_LT(longer.bytesRead, shorter.bytesRead + 100 * 1024) << shorter.bytesRead;
    EXPECT_LT(longer.bytesWritten, shorter.bytesWritten + 64 * 1024) << shorter.bytesWritten;
}

// A folder's whole history in one file, as earlier versions keep it, is read whole; the next
// save moves its older verdicts to buckets once, and the drops after it cost what any does. A
// save cut short between the buckets and the own file (the own file as it was) loses nothing.
TEST(PhotoChecks, AFolderFileOfAnEarlierVersionIsReadAndSplitOnce) {
    Files f;
    const QString card = f.path("card"), imports = f.path("imports"), store = f.path("store");
    QDir().mkpath(card);
    QDir().mkpath(imports);
    QDir().mkpath(store);
    const int history = 12000;
    QByteArray legacy = "tessel photo checks 3\t" + imports.toUtf8() + '\n';
    for (int i = 0; i < history; ++i) {
        const plat::FileStamp s = earlierStamp(i);
        legacy += earlierCopy(imports, i).toUtf8() + '\t' + QByteArray::number(s.device) + '\t' + QByteArray::number(s.inode) + '\t' +
                  QByteArray::number(s.size) + '\t' + QByteArray::number(s.modifiedNs) + '\t' + QByteArray::number(s.changedNs) +
                  (i == 7 ? "\t1\t8\tJPEG\t120\t\n" : "\t1\t0\t\t0\t\n");
    }
    legacy += "end\t" + QByteArray::number(history) + '\t' + QCryptographicHash::hash(legacy, QCryptographicHash::Sha256).toHex() + '\n';
    const QString own = store + "/" + PhotoChecks::shardName(imports);
    ASSERT_TRUE(testsupport::writeBytes(own, legacy));
    const auto allKnown = [&](const char* when) {
        PhotoChecks c(store, 0);
        for (const int i : {0, 7, 1234, history - 1}) {
            const auto k = c.known(earlierCopy(imports, i), earlierStamp(i), PictureDepth::decoded);
            ASSERT_TRUE(k.has_value()) << when << " " << i;
            EXPECT_EQ(k->fault, i == 7 ? PictureFault::corruptData : PictureFault::none) << when << " " << i;
        }
    };
    allKnown("as written before");
    drop(store, card, imports, 1);
    int count = 0;
    ASSERT_TRUE(readAsEarlierVersions(own, imports, &count));
    EXPECT_EQ(count, PhotoChecks::kFolderFileAtMost);
    allKnown("split");

    // The own file back as it was before the split, the buckets written.
    ASSERT_TRUE(testsupport::writeBytes(own, legacy));
    allKnown("cut between");
    const PhotoChecks::Traffic first = drop(store, card, imports, 2);
    ASSERT_TRUE(readAsEarlierVersions(own, imports, &count));
    EXPECT_EQ(count, PhotoChecks::kFolderFileAtMost);
    allKnown("split again");
    const PhotoChecks::Traffic next = drop(store, card, imports, 3);
    EXPECT_LT(next.bytesWritten, 64 * 1024) << "once split, a drop writes its bucket, not the history";
    EXPECT_LT(next.bytesWritten, first.bytesWritten / 10);
}

}  // namespace
