#include "ledger/photochecks.h"

#include "../support/testjpeg.h"
#include "../support/testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QThread>
#include <gtest/gtest.h>

#include <sys/stat.h>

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

    // Lines that are not whole are passed over; a file of another kind is no cache at all.
    QByteArray text = testsupport::readBytes(cache);
    text.replace("\t1\t", "\tx\t");
    ASSERT_TRUE(testsupport::writeBytes(cache, text + "broken line\n" + a.toUtf8() + "\t1\t2"));
    PhotoChecks mended(cache, 0);
    EXPECT_FALSE(mended.known(a, plat::fileStamp(a), PictureDepth::structure).has_value());
    EXPECT_TRUE(mended.known(c, plat::fileStamp(c), PictureDepth::structure).has_value());
    EXPECT_EQ(mended.size(), 2);
    ASSERT_TRUE(testsupport::writeBytes(cache, "PK\x03\x04 something else"));
    PhotoChecks none(cache, 0);
    EXPECT_EQ(none.size(), 0);
    EXPECT_FALSE(none.known(a, plat::fileStamp(a), PictureDepth::structure).has_value());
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
    const QString missing = f.path("ユーザー/データ/photochecks.txt");
    const auto made = kept(missing);
    EXPECT_TRUE(made.first) << made.second.toStdString();
    EXPECT_TRUE(PhotoChecks(missing, 0).known(a, plat::fileStamp(a), PictureDepth::decoded).has_value());

    // A file where the folder should be: no folder can be made there.
    const QString blocked = f.write("塞がれた", "not a folder");
    const auto refused = kept(blocked + "/photochecks.txt");
    EXPECT_FALSE(refused.first);
    EXPECT_TRUE(refused.second.contains(blocked)) << refused.second.toStdString();

    const QString cache = f.path("ユーザー/データ/photochecks.txt");
    const QString ours = cache + ".tessel-tmp-a1B2c3", other = f.path("ユーザー/データ/tessel4.ini.tessel-tmp-x9Y8z7");
    ASSERT_TRUE(testsupport::writeBytes(ours, "half"));
    ASSERT_TRUE(testsupport::writeBytes(other, "half"));
    PhotoChecks opened(cache, 0);
    EXPECT_TRUE(QFileInfo::exists(ours)) << "not before the cache is read";
    EXPECT_TRUE(opened.known(a, plat::fileStamp(a), PictureDepth::decoded).has_value());
    EXPECT_FALSE(QFileInfo::exists(ours));
    EXPECT_TRUE(QFileInfo::exists(other));
}

// Verdicts of damage to a JPEG kept before stray bytes outside its scans were taken as libjpeg
// takes them are checked again; the others stay.
TEST(PhotoChecks, JpegDamageKeptUnderTheEarlierRuleIsCheckedAgain) {
    Files f;
    const QString a = f.write("a.jpg", photo(1)), b = f.write("b.jpg", photo(2)), c = f.write("c.tif", photo(3));
    const QString cache = f.path("checks.txt");
    {
        PhotoChecks first(cache, 0);
        first.remember(a, plat::fileStamp(a), PictureDepth::decoded, damage(PictureFault::broken));
        first.remember(b, plat::fileStamp(b), PictureDepth::decoded, plat::PictureCheck{});
        plat::PictureCheck tiff = damage(PictureFault::cut);
        tiff.format = QStringLiteral("TIFF");
        first.remember(c, plat::fileStamp(c), PictureDepth::decoded, tiff);
        ASSERT_TRUE(first.save());
    }
    QByteArray text = testsupport::readBytes(cache);
    ASSERT_TRUE(text.startsWith("tessel photo checks 2\n"));
    ASSERT_TRUE(testsupport::writeBytes(cache, text.replace("tessel photo checks 2\n", "tessel photo checks 1\n")));
    PhotoChecks earlier(cache, 0);
    EXPECT_FALSE(earlier.known(a, plat::fileStamp(a), PictureDepth::structure).has_value());
    EXPECT_TRUE(earlier.known(b, plat::fileStamp(b), PictureDepth::decoded).has_value());
    EXPECT_EQ(earlier.known(c, plat::fileStamp(c), PictureDepth::structure)->fault, PictureFault::cut);
}

}  // namespace
