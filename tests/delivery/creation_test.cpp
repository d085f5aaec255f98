#include "delivery/deliveryfiles.h"
#include "delivery/seikasakusei.h"
#include "deliveryfixture.h"
#include "ledger/photochecks.h"
#include "testjpeg.h"
#include "platform/cp932.h"
#include "platform/errorchain.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

using namespace t4;
using namespace deliverytest;
using testsupport::readBytes;
using testsupport::TempDir;

namespace {

struct Fixture {
    TempDir tmp;
    QString photos = tmp.file("photos");
    QString target = tmp.file("電子成果/台帳/Disk1");
    QString hozonbasyo = tmp.file("電子成果/台帳");
    QStringList notices;
    tdeliveryservices svc = default_delivery_services();

    Fixture() {
        QDir().mkpath(photos);
        svc.notice = [this](const QString& s) { notices << s; };
    }
    tcreation_options options() const {
        tcreation_options o;
        o.target = target;
        o.exefolder = shippedData();
        o.workfolder = tmp.path();
        o.stylesheet = true;
        return o;
    }
    QString disk(int n, const QString& rel = {}) const {
        return hozonbasyo + QStringLiteral("/Disk%1").arg(n) + (rel.isEmpty() ? QString() : "/" + rel);
    }
};

// The three-photo construction delivery that the golden files describe.
std::vector<tphotoxml_record> threePhotos(const QString& folder) {
    auto p1 = photo(makeJpeg(folder + "/a.jpg", 64, 48, 10), "A&B<1>", 1);
    p1.nihongofilename = "防護柵設置状況";
    p1.flagdaihyou = true;
    p1.satueikasyo = "No.10+5";
    p1.kanriti = "高さ 800mm";
    p1.sankouzufilenamelist = {makeJpeg(folder + "/zu1.jpg", 32, 32, 100)};
    p1.sankouzunihongofilenamelist = {"位置図"};
    p1.sankouzutitlelist = {"設置位置"};
    p1.othersmemolist = {"工種区分予備：予備1、予備2", "付加情報予備(参考図1)：図面番号3", "請負者説明文：説明ｶﾅ"};
    auto p2 = photo(makeJpeg(folder + "/b.jpg", 64, 48, 120), "ｶﾞｰﾄﾞﾚｰﾙ", 2);
    p2.kubun = "(未入力)";
    p2.flagteisyutu = true;
    auto p3 = photo(makeJpeg(folder + "/c.jpg", 64, 48, 240), "ＡＢＣ１２３", 3);
    p3.kousyu = "*仮設工";
    return {p1, p2, p3};
}

std::string problemsIn(const QString& xml, const QString& dtd) { return dtdProblems(xml, dtd).toStdString(); }

}  // namespace

TEST(Creation, ThreePhotoConstructionDeliveryMatchesGoldenFiles) {
    Fixture f;
    const auto records = threePhotos(f.photos);
    const tcreation_result r = seika_sakusei_kouji(f.options(), records, indexC(), f.svc);
    ASSERT_TRUE(r.ok) << r.leftout.join("\n").toStdString();
    EXPECT_EQ(r.disks, 1);
    EXPECT_EQ(r.photos, 3);
    EXPECT_TRUE(r.message.endsWith(QStringLiteral("それをCDやMOを入れて客先へ提出してください。")));

    // Photos copied byte for byte under serial names; the originals untouched.
    const QStringList sources{f.photos + "/a.jpg", f.photos + "/b.jpg", f.photos + "/c.jpg"};
    for (int i = 0; i < 3; ++i) {
        const QString delivered = f.disk(1, QStringLiteral("PHOTO/PIC/P%1.JPG").arg(i + 1, 7, 10, QLatin1Char('0')));
        ASSERT_TRUE(QFileInfo::exists(delivered)) << delivered.toStdString();
        EXPECT_EQ(readBytes(delivered), readBytes(sources[i]));
        // No EXIF date in these photos: the copy keeps the source's modification time.
        EXPECT_EQ(QFileInfo(delivered).lastModified().toSecsSinceEpoch(),
                  QFileInfo(sources[i]).lastModified().toSecsSinceEpoch());
    }
    EXPECT_EQ(readBytes(f.disk(1, "PHOTO/DRA/D0000001.JPG")), readBytes(f.photos + "/zu1.jpg"));

    const QString photoXml = f.disk(1, "PHOTO/PHOTO.XML");
    const QString indexXml = f.disk(1, "INDEX_C.XML");
    const QString golden = testsupport::sourceDir() + "/tests/fixtures/delivery/";
    EXPECT_EQ(readBytes(photoXml), readBytes(golden + "PHOTO.XML"));
    EXPECT_EQ(readBytes(indexXml), readBytes(golden + "INDEX_C.XML"));
    EXPECT_EQ(problemsIn(photoXml, f.disk(1, "PHOTO/PHOTO05.DTD")), "");
    EXPECT_EQ(problemsIn(indexXml, f.disk(1, "INDE_C04.DTD")), "");
    EXPECT_TRUE(QFileInfo::exists(f.disk(1, "PHOTO/PHOTO05.XSL")));

    // Nothing but the Disk folder is left beside it.
    EXPECT_EQ(QDir(f.hozonbasyo).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"Disk1"});
}

TEST(Creation, PhotoXmlEscapesAndConvertsValues) {
    Fixture f;
    const tcreation_result r = seika_sakusei_kouji(f.options(), threePhotos(f.photos), indexC(), f.svc);
    ASSERT_TRUE(r.ok);
    const QString xml = plat::fromCp932(readBytes(f.disk(1, "PHOTO/PHOTO.XML")));
    EXPECT_TRUE(xml.contains("<写真タイトル>A&amp;B&lt;1&gt;</写真タイトル>"));
    EXPECT_TRUE(xml.contains("<写真タイトル>ガードレール</写真タイトル>"));
    EXPECT_TRUE(xml.contains("<写真タイトル>ABC123</写真タイトル>"));
    EXPECT_FALSE(xml.contains("未入力"));
    // Asterisk names: an empty 工種 element, no 細別 element.
    EXPECT_TRUE(xml.contains("\t\t\t<工種></工種>\r\n"));
    EXPECT_FALSE(xml.contains("<細別>"));
    const QString idx = plat::fromCp932(readBytes(f.disk(1, "INDEX_C.XML")));
    EXPECT_TRUE(idx.contains("<工事内容>防護柵の設置 A&amp;B&lt;1&gt;</工事内容>"));
    EXPECT_TRUE(idx.contains("<工事名称>国道1号ガードレール設置工事</工事名称>"));
}

TEST(Creation, PhotosLargerThanTheMediumAreSplitOverDiskFolders) {
    Fixture f;
    std::vector<tphotoxml_record> records;
    for (int i = 0; i < 5; ++i)
        records.push_back(photo(makeBlob(f.photos + QStringLiteral("/p%1.jpg").arg(i), 400000, char('a' + i)),
                                QStringLiteral("写真%1").arg(i + 1), i + 1));
    auto o = f.options();
    o.mediumItem = 3;  // その他: 1 MB, so 0.9 MB per Disk folder
    o.typedCapacity = 1;
    const tcreation_result r = seika_sakusei_kouji(o, records, indexC(), f.svc);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.disks, 3);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("下記のフォルダにDisk1,Disk2,Disk3のフォルダを作成し")));
    EXPECT_TRUE(r.message.endsWith(QStringLiteral("それらをCDやMOを入れて客先へ提出してください。")));

    const QByteArray xml1 = readBytes(f.disk(1, "PHOTO/PHOTO.XML"));
    const QStringList expectedDisk{"1", "1", "2", "2", "3"};
    const QString text = plat::fromCp932(xml1);
    QStringList media;
    for (qsizetype at = 0; (at = text.indexOf("<メディア番号>", at)) >= 0; at += 8)
        media << text.mid(at + 8, 1);
    EXPECT_EQ(media, expectedDisk);
    for (int d = 1; d <= 3; ++d) {
        EXPECT_EQ(readBytes(f.disk(d, "PHOTO/PHOTO.XML")), xml1) << d;
        EXPECT_TRUE(QFileInfo::exists(f.disk(d, "PHOTO/PHOTO05.DTD"))) << d;
        const QString idx = plat::fromCp932(readBytes(f.disk(d, "INDEX_C.XML")));
        EXPECT_TRUE(idx.contains(QStringLiteral("\t<メディア番号>%1</メディア番号>\r\n").arg(d))) << d;
        EXPECT_TRUE(idx.contains(QStringLiteral("\t<メディア総枚数>3</メディア総枚数>\r\n"))) << d;
        EXPECT_EQ(problemsIn(f.disk(d, "INDEX_C.XML"), f.disk(d, "INDE_C04.DTD")), "") << d;
    }
    EXPECT_TRUE(QFileInfo::exists(f.disk(1, "PHOTO/PIC/P0000002.JPG")));
    EXPECT_TRUE(QFileInfo::exists(f.disk(2, "PHOTO/PIC/P0000003.JPG")));
    EXPECT_TRUE(QFileInfo::exists(f.disk(3, "PHOTO/PIC/P0000005.JPG")));
}

// The closing words are the same whichever medium was chosen, CD-R or DVD-R, any capacity: one
// Disk folder "それを…", several "それらを…", for construction and design work alike.
TEST(Creation, TheClosingWordsAreTheSameForEveryMedium) {
    const QString one = QStringLiteral("それをCDやMOを入れて客先へ提出してください。");
    const QString several = QStringLiteral("それらをCDやMOを入れて客先へ提出してください。");
    const struct {
        const char* name;
        tmedium medium;
        int item;
        double typed;  // MB for a CD, GB for a DVD
        bool design;
        int disks;
    } cases[] = {
        {"CD-R 550MB", tmedium::cd, 0, 0, false, 1},
        {"CD-R 650MB", tmedium::cd, 1, 0, false, 1},
        {"CD-R 700MB", tmedium::cd, 2, 0, false, 1},
        {"CD-R typed 1MB", tmedium::cd, 3, 1, false, 2},
        {"DVD-R 4.7GB", tmedium::dvd, 0, 0, false, 1},
        {"DVD-R 4.7GB design", tmedium::dvd, 0, 0, true, 1},
        {"DVD-R typed 0.001GB", tmedium::dvd, 1, 0.001, false, 2},
        {"DVD-R typed 0.001GB design", tmedium::dvd, 1, 0.001, true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        std::vector<tphotoxml_record> records;
        for (int i = 0; i < 2; ++i)
            records.push_back(photo(makeBlob(f.photos + QStringLiteral("/p%1.jpg").arg(i), 600000, char('a' + i)),
                                    QStringLiteral("写真%1").arg(i + 1), i + 1));
        auto o = f.options();
        o.medium = c.medium;
        o.mediumItem = c.item;
        o.typedCapacity = c.typed;
        const tcreation_result r = c.design ? seika_sakusei_gyoumu(o, records, indexD(), f.svc)
                                            : seika_sakusei_kouji(o, records, indexC(), f.svc);
        ASSERT_TRUE(r.ok) << r.problems.join('|').toStdString();
        EXPECT_EQ(r.disks, c.disks);
        EXPECT_TRUE(r.message.endsWith(c.disks == 1 ? one : several)) << r.message.toStdString();
    }
}

TEST(Creation, MissingPhotoIsLeftOutWithoutGapsAndReported) {
    Fixture f;
    auto records = threePhotos(f.photos);
    QFile::remove(records[1].filename);
    const tcreation_result r = seika_sakusei_kouji(f.options(), records, indexC(), f.svc);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.photos, 2);
    EXPECT_TRUE(QFileInfo::exists(f.disk(1, "PHOTO/PIC/P0000002.JPG")));
    EXPECT_FALSE(QFileInfo::exists(f.disk(1, "PHOTO/PIC/P0000003.JPG")));
    EXPECT_EQ(readBytes(f.disk(1, "PHOTO/PIC/P0000002.JPG")), readBytes(records[2].filename));
    ASSERT_EQ(r.leftout.size(), 1);
    EXPECT_TRUE(r.leftout[0].contains("b.jpg"));
    EXPECT_TRUE(r.message.contains("b.jpg"));
}

// A photo's path where something other than a file stands is left out with what stands there;
// only a path with nothing at it is "not found".
TEST(Creation, APhotoThatIsNoFileIsLeftOutSayingWhatStandsThere) {
    const struct {
        const char* what;
        std::function<void(const QString&)> make;
        QString line;
    } cases[] = {
        {"named pipe", [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0); },
         "写真を読み込めません（ファイルの代わりに名前付きパイプがあります）: "},
        {"link to nothing", [](const QString& p) { ASSERT_TRUE(QFile::link(p + ".gone", p)); },
         "写真を読み込めません（リンク先のファイルがありません）: "},
        {"folder", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p)); }, "写真を読み込めません（ファイルの代わりにフォルダがあります）: "},
        {"nothing", [](const QString&) {}, "写真が見つかりません: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        auto records = threePhotos(f.photos);
        ASSERT_TRUE(QFile::remove(records[1].filename));
        c.make(records[1].filename);
        const tcreation_result r = seika_sakusei_kouji(f.options(), records, indexC(), f.svc);
        ASSERT_TRUE(r.ok) << r.problems.join("|").toStdString();
        EXPECT_EQ(r.photos, 2);
        EXPECT_EQ(r.leftout, QStringList{c.line + records[1].filename});
        EXPECT_TRUE(r.message.contains(c.line + records[1].filename)) << r.message.toStdString();
    }
}

// A reference drawing is looked up as a linked file first: its imported copy is delivered, also
// when the drawing itself is gone; a drawing found neither way is left out and told.
TEST(Creation, ReferenceDrawingIsTakenFromItsImportedCopy) {
    Fixture f;
    const QString imported = f.tmp.file("取込み");
    QDir().mkpath(imported);
    const QString kept = makeJpeg(imported + "/zu1.jpg", 20, 20, 300);
    const QString gone = makeJpeg(imported + "/zu2.jpg", 24, 24, 200);
    f.svc.resolve_linkedfile = [&](const QString& stored) {
        const QString copy = imported + "/" + QFileInfo(stored).fileName();
        return QFileInfo(copy).isFile() ? copy : QString();
    };
    auto records = threePhotos(f.photos);
    records[0].sankouzufilenamelist = {records[0].sankouzufilenamelist[0], f.photos + "/zu2.jpg", f.photos + "/zu3.jpg"};
    records[0].sankouzutitlelist = {"一", "二", "三"};
    const tcreation_result r = seika_sakusei_kouji(f.options(), records, indexC(), f.svc);
    ASSERT_TRUE(r.ok) << r.problems.join("|").toStdString();
    EXPECT_EQ(readBytes(f.disk(1, "PHOTO/DRA/D0000001.JPG")), readBytes(kept));
    EXPECT_EQ(readBytes(f.disk(1, "PHOTO/DRA/D0000002.JPG")), readBytes(gone));
    EXPECT_FALSE(QFileInfo::exists(f.disk(1, "PHOTO/DRA/D0000003.JPG")));
    EXPECT_EQ(r.leftout, QStringList{"参考図が見つかりません: " + f.photos + "/zu3.jpg"});
}

// Every photo is read to its end before any is copied: photos cut short stop the creation with
// a list naming each, and the earlier delivery stays as it was.
TEST(Creation, PhotosCutShortStopTheCreationBeforeAnythingIsWritten) {
    Fixture f;
    auto records = threePhotos(f.photos);
    ASSERT_TRUE(seika_sakusei_kouji(f.options(), records, indexC(), f.svc).ok);
    const QByteArray earlierXml = readBytes(f.disk(1, "PHOTO/PHOTO.XML"));
    const QStringList earlier = QDir(f.disk(1, "PHOTO/PIC")).entryList(QDir::Files);

    records.push_back(photo(makeJpeg(f.photos + "/d.jpg", 64, 48, 300), "四枚目", 4));
    for (const int k : {1, 3}) {
        const QByteArray whole = readBytes(records[size_t(k)].filename);
        ASSERT_TRUE(testsupport::writeBytes(records[size_t(k)].filename, whole.left(whole.size() - 40)));
    }
    const tcreation_result r = seika_sakusei_kouji(f.options(), records, indexC(), f.svc);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.problemsTitle, kDamagedPhotosTitle);
    const QString listed = r.problems.join("\n");
    EXPECT_TRUE(r.problems.filter("b.jpg").size() == 2 && r.problems.filter("d.jpg").size() == 2) << listed.toStdString();
    EXPECT_FALSE(listed.contains("a.jpg") || listed.contains("c.jpg")) << listed.toStdString();
    EXPECT_TRUE(listed.contains("写真2 b.jpg")) << listed.toStdString();
    EXPECT_TRUE(listed.contains("写真4 d.jpg")) << listed.toStdString();
    EXPECT_EQ(r.problems.filter("JPEGファイルが途中で切れています").size(), 2) << listed.toStdString();
    EXPECT_TRUE(r.problems.contains("    " + records[1].filename));
    // Nothing new in the folder: the earlier delivery as it was, no staging folder left.
    EXPECT_EQ(QDir(f.hozonbasyo).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"Disk1"});
    EXPECT_EQ(readBytes(f.disk(1, "PHOTO/PHOTO.XML")), earlierXml);
    EXPECT_EQ(QDir(f.disk(1, "PHOTO/PIC")).entryList(QDir::Files), earlier);
    // A photo left out of the delivery (its XML mark off) is not looked at.
    records[1].flagXML = false;
    records[3].flagXML = false;
    EXPECT_TRUE(seika_sakusei_kouji(f.options(), records, indexC(), f.svc).ok);
}

// What the photos' checks found before stands while a photo is unchanged: one found damaged when
// it was taken in is named though its structure is whole; one changed since is read again.
TEST(Creation, PhotosFoundDamagedBeforeAreNamedAndChangedOnesReadAgain) {
    Fixture f;
    auto records = threePhotos(f.photos);
    f.svc.photo_checks = std::make_shared<PhotoChecks>(QString(), 0);
    PhotoChecks& checks = *f.svc.photo_checks;
    plat::PictureCheck corrupt;
    corrupt.fault = plat::PictureFault::corruptData;
    corrupt.format = QStringLiteral("JPEG");
    const QString a = records[0].filename, b = records[1].filename, c = records[2].filename;
    checks.remember(a, plat::fileStamp(a), plat::PictureDepth::decoded, corrupt);
    checks.remember(b, plat::fileStamp(b), plat::PictureDepth::decoded, plat::PictureCheck{});
    const QByteArray whole = readBytes(b);
    ASSERT_TRUE(testsupport::writeBytes(b, whole.left(whole.size() - 40)));  // cut since it was checked
    const tcreation_result r = seika_sakusei_kouji(f.options(), records, indexC(), f.svc);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.problemsTitle, kDamagedPhotosTitle);
    const QString listed = r.problems.join("\n");
    EXPECT_TRUE(listed.contains("写真1 a.jpg")) << listed.toStdString();
    EXPECT_TRUE(listed.contains("JPEGファイルの画像データが壊れています")) << listed.toStdString();
    EXPECT_TRUE(listed.contains("写真2 b.jpg")) << listed.toStdString();
    EXPECT_TRUE(listed.contains("JPEGファイルが途中で切れています")) << listed.toStdString();
    EXPECT_FALSE(listed.contains("c.jpg")) << listed.toStdString();
    // The delivery's own decoding is kept for the next creation.
    EXPECT_TRUE(checks.known(c, plat::fileStamp(c), plat::PictureDepth::decoded).has_value());
}

// A noisy photo whose scan has a block of zeros in its middle: its structure is whole, only
// decoding it tells.
QByteArray jpegDamagedMidScan(QByteArray* whole = nullptr) {
    QImage img(400, 300, QImage::Format_RGB32);
    quint32 x = 2463534242u;
    for (int y = 0; y < img.height(); ++y)
        for (int i = 0; i < img.width(); ++i) {
            x ^= x << 13; x ^= x >> 17; x ^= x << 5;
            img.setPixel(i, y, qRgb(int(x & 0x3F) + i / 2, int(x >> 8 & 0x3F) + y / 2, 128));
        }
    const QByteArray jpeg = testjpeg::encode(img, 85);
    if (whole) *whole = jpeg;
    const qsizetype scan = jpeg.indexOf("\xFF\xDA");
    QByteArray damaged = jpeg;
    for (qsizetype i = scan + (jpeg.size() - scan) / 2, end = i + 2000; i < end; ++i) damaged[i] = '\0';
    return damaged;
}

// Photos without a decoded verdict are decoded by the delivery: one never judged and damaged in
// the middle, and one judged whole at intake but changed since, are refused as a photo
// remembered damaged is; the whole ones' verdicts are kept and saved.
TEST(Creation, PhotosWithoutADecodedVerdictAreDecodedAndRefusedWhenDamaged) {
    Fixture f;
    auto records = threePhotos(f.photos);
    const QString cache = f.tmp.file("photochecks.txt");
    f.svc.photo_checks = std::make_shared<PhotoChecks>(cache, 0);
    const QString a = records[0].filename, b = records[1].filename, c = records[2].filename;
    QByteArray whole;
    const QByteArray damaged = jpegDamagedMidScan(&whole);
    ASSERT_TRUE(plat::checkPicture(damaged).ok()) << "the damage passes a walk of the structure";
    ASSERT_TRUE(testsupport::writeBytes(a, damaged));  // never judged
    ASSERT_TRUE(testsupport::writeBytes(b, whole));
    f.svc.photo_checks->remember(b, plat::fileStamp(b), plat::PictureDepth::decoded, plat::PictureCheck{});
    ASSERT_TRUE(testsupport::writeBytes(b, damaged));  // judged whole at intake, damaged since

    const tcreation_result r = seika_sakusei_kouji(f.options(), records, indexC(), f.svc);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.problemsTitle, kDamagedPhotosTitle);
    const QString listed = r.problems.join("\n");
    EXPECT_TRUE(listed.contains("写真1 a.jpg")) << listed.toStdString();
    EXPECT_TRUE(listed.contains("写真2 b.jpg")) << listed.toStdString();
    EXPECT_EQ(r.problems.filter("JPEGファイルの画像データが壊れています").size(), 2) << listed.toStdString();
    EXPECT_FALSE(listed.contains("c.jpg")) << listed.toStdString();
    EXPECT_FALSE(QFileInfo::exists(f.target));

    // What the delivery decoded is in the cache file for the next run, the damage too.
    PhotoChecks next(cache, 0);
    const auto keptC = next.known(c, plat::fileStamp(c), plat::PictureDepth::decoded);
    ASSERT_TRUE(keptC.has_value());
    EXPECT_TRUE(keptC->ok());
    const auto keptA = next.known(a, plat::fileStamp(a), plat::PictureDepth::decoded);
    ASSERT_TRUE(keptA.has_value());
    EXPECT_EQ(keptA->fault, plat::PictureFault::corruptData);
}

// A second creation reads no photo the first one decoded: the kept verdict answers. Told by a
// verdict put in the decoding's place: the creation follows it, not the file.
TEST(Creation, ARepeatedCreationTakesTheVerdictsTheFirstOneKept) {
    Fixture f;
    auto records = threePhotos(f.photos);
    const QString cache = f.tmp.file("photochecks.txt");
    f.svc.photo_checks = std::make_shared<PhotoChecks>(cache, 0);
    ASSERT_TRUE(seika_sakusei_kouji(f.options(), records, indexC(), f.svc).ok);

    const QString c = records[2].filename;
    auto again = std::make_shared<PhotoChecks>(cache, 0);
    ASSERT_TRUE(again->known(c, plat::fileStamp(c), plat::PictureDepth::decoded).has_value());
    plat::PictureCheck corrupt;
    corrupt.fault = plat::PictureFault::corruptData;
    corrupt.format = QStringLiteral("JPEG");
    again->remember(c, plat::fileStamp(c), plat::PictureDepth::decoded, corrupt);
    f.svc.photo_checks = again;
    const tcreation_result r = seika_sakusei_kouji(f.options(), records, indexC(), f.svc);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.problems.filter("c.jpg").size(), 2) << r.problems.join("\n").toStdString();
}

// Each photo is looked at once: the checks take the stamp its look-up took. Told by a look-up
// that reports the stamp under which a damage verdict is kept, the file itself being whole: the
// creation follows the verdict, so it never looked at the file again.
TEST(Creation, TheChecksTakeTheStampOfTheLookUp) {
    Fixture f;
    auto records = threePhotos(f.photos);
    const QString c = records[2].filename;
    plat::FileStamp kept = plat::fileStamp(c);
    ASSERT_TRUE(kept.known());
    ++kept.inode;  // not the file's stamp as the file now is
    plat::PictureCheck corrupt;
    corrupt.fault = plat::PictureFault::corruptData;
    corrupt.format = QStringLiteral("JPEG");
    f.svc.photo_checks = std::make_shared<PhotoChecks>(f.tmp.file("photochecks.txt"), 0);
    f.svc.photo_checks->remember(c, kept, plat::PictureDepth::decoded, corrupt);
    int looked = 0;
    const auto resolve = f.svc.resolve_file;
    f.svc.resolve_file = [&](const QString& name, plat::FileStamp* stamp) {
        const QString found = resolve(name, stamp);
        if (name == c) {
            ++looked;
            if (stamp) *stamp = kept;
        }
        return found;
    };
    const tcreation_result r = seika_sakusei_kouji(f.options(), records, indexC(), f.svc);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.problemsTitle, kDamagedPhotosTitle);
    EXPECT_EQ(r.problems.filter("c.jpg").size(), 2) << r.problems.join("\n").toStdString();
    EXPECT_EQ(looked, 1);
}

// The store is the delivery's own: what a save of it cut short is cleared when the save looks the
// store over, and a store that cannot be written is told, the delivery made all the same.
TEST(Creation, TheVerdictCacheIsClearedOfLeftoversAndAFailedSaveIsTold) {
    Fixture f;
    auto records = threePhotos(f.photos);
    const QString cache = f.tmp.file("photochecks");
    const QString leftover = cache + "/" + PhotoChecks::shardName(f.photos) + ".tessel-tmp-Ab12Cd";
    ASSERT_TRUE(QDir().mkpath(cache));
    ASSERT_TRUE(testsupport::writeBytes(leftover, "tessel photo checks 3\t"));
    QStringList told;
    f.svc.checks_unkept = [&told](const QString& why) { told << why; };
    f.svc.photo_checks = std::make_shared<PhotoChecks>(cache, 0, 1);  // looked over at every save
    ASSERT_TRUE(seika_sakusei_kouji(f.options(), records, indexC(), f.svc).ok);
    EXPECT_FALSE(QFileInfo::exists(leftover));
    EXPECT_EQ(f.svc.photo_checks->traffic().filesWritten, 1);
    EXPECT_EQ(f.svc.photo_checks->traffic().prunes, 1);
    EXPECT_TRUE(told.isEmpty()) << told.join("\n").toStdString();

    ASSERT_TRUE(testsupport::writeBytes(f.tmp.file("a file"), "x"));
    f.svc.photo_checks = std::make_shared<PhotoChecks>(f.tmp.file("a file/photochecks.txt"), 0);
    QDir(f.target).removeRecursively();
    ASSERT_TRUE(seika_sakusei_kouji(f.options(), records, indexC(), f.svc).ok);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith(kChecksUnkeptMessage)) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(f.tmp.file("a file"))) << told[0].toStdString();
}

TEST(Creation, NoDeliverablePhotoStopsWithoutWritingAnything) {
    Fixture f;
    auto records = threePhotos(f.photos);
    for (auto& rec : records) rec.flagXML = false;
    const tcreation_result r = seika_sakusei_kouji(f.options(), records, indexC(), f.svc);
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(f.notices.size(), 1);
    EXPECT_TRUE(f.notices[0].startsWith(QStringLiteral("PHOTO.XMLを作成するよう指示されましたが")));
    EXPECT_TRUE(is_emptyfolder(f.hozonbasyo));
}

TEST(Creation, StopMidwayLeavesNoHalfWrittenDelivery) {
    Fixture f;
    // A program folder without the DTD files: the writer stops after the photos were copied.
    TempDir exe;
    auto o = f.options();
    o.exefolder = exe.path();
    o.stylesheet = false;
    try {
        seika_sakusei_kouji(o, threePhotos(f.photos), indexC(), f.svc);
        FAIL() << "expected a failure";
    } catch (const plat::Error& e) {
        EXPECT_TRUE(e.message().startsWith("Error #11411\rError #11418\r")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("PHOTO05.DTD"));
    }
    EXPECT_TRUE(is_emptyfolder(f.hozonbasyo));
}

TEST(Creation, DesignDeliveryWithoutPhotoRecordsNamesNoPhotoFolder) {
    Fixture f;
    const tcreation_result r = seika_sakusei_gyoumu(f.options(), {}, indexD(), f.svc);
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(QFileInfo::exists(f.disk(1, "PHOTO")));
    const QString idx = plat::fromCp932(readBytes(f.disk(1, "INDEX_D.XML")));
    EXPECT_FALSE(idx.contains("写真フォルダ名"));
    EXPECT_EQ(problemsIn(f.disk(1, "INDEX_D.XML"), f.disk(1, "INDE_D04.DTD")), "");
}

TEST(Creation, TelecomDesignDeliveryLinksTheStylesheetItCopies) {
    Fixture f;
    auto o = f.options();
    o.kijyunkind = 1;
    const tcreation_result r = seika_sakusei_gyoumu(o, threePhotos(f.photos), indexD(), f.svc);
    ASSERT_TRUE(r.ok);
    const QString xml = plat::fromCp932(readBytes(f.disk(1, "PHOTO/PHOTO.XML")));
    EXPECT_TRUE(xml.contains("href=\"PHOTO03.XSL\""));
    EXPECT_TRUE(xml.contains("<適用要領基準>電通200601-01</適用要領基準>"));
    EXPECT_TRUE(QFileInfo::exists(f.disk(1, "PHOTO/PHOTO03.XSL")));
    EXPECT_FALSE(QFileInfo::exists(f.disk(1, "PHOTO/PHOTO05.XSL")));
    EXPECT_EQ(problemsIn(f.disk(1, "PHOTO/PHOTO.XML"), f.disk(1, "PHOTO/PHOTO05.DTD")), "");
    const QString idx = plat::fromCp932(readBytes(f.disk(1, "INDEX_ED.XML")));
    EXPECT_TRUE(idx.contains("<!DOCTYPE gyomudata SYSTEM \"IND_ED03.DTD\">"));
    EXPECT_TRUE(idx.contains("<適用要領基準>電通200406-01</適用要領基準>"));
    EXPECT_TRUE(idx.contains("\t\t<写真フォルダ名>PHOTO</写真フォルダ名>"));
    EXPECT_EQ(problemsIn(f.disk(1, "INDEX_ED.XML"), f.disk(1, "IND_ED03.DTD")), "");
}

TEST(Creation, ReducedPhotosKeepTheOriginalUnchanged) {
    Fixture f;
    const QString big = makeJpeg(f.photos + "/big.jpg", 2000, 1500, 30);
    const QByteArray before = readBytes(big);
    auto o = f.options();
    o.copygasosuuindex = "2";
    o.copygasosuu = 100;  // 1,000,000 pixels
    const tcreation_result r = seika_sakusei_kouji(o, {photo(big, "縮小", 4)}, indexC(), f.svc);
    ASSERT_TRUE(r.ok);
    const QImage delivered(f.disk(1, "PHOTO/PIC/P0000001.JPG"));
    ASSERT_FALSE(delivered.isNull());
    EXPECT_LE(qint64(delivered.width()) * delivered.height(), 1000000);
    EXPECT_GT(qint64(delivered.width()) * delivered.height(), 900000);
    EXPECT_EQ(readBytes(big), before);
    EXPECT_EQ(QDir(f.hozonbasyo).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"Disk1"});
    // The reduced copy was made elsewhere: nothing was added beside the photo or in the work folder.
    EXPECT_EQ(QDir(f.photos).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"big.jpg"});
    EXPECT_EQ(QDir(f.tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{"photos", "電子成果"}));
}

// Photos under the pixel budget go in whole and are named once, after the run, with their
// pixel count in ten thousands; a photo over the budget is not named.
TEST(Creation, PhotosUnderThePixelBudgetAreNamedOnceAfterTheRun) {
    Fixture f;
    const QString small = makeJpeg(f.photos + "/small.jpg", 250, 100, 30);  // 2.5 万画素
    const QString big = makeJpeg(f.photos + "/big.jpg", 1200, 1000, 30);
    QStringList twelve;
    for (int i = 0; i < 12; ++i) twelve << makeJpeg(f.photos + QStringLiteral("/s%1.jpg").arg(i), 100, 100, 30);
    auto o = f.options();
    o.copygasosuuindex = "2";
    o.copygasosuu = 100;
    {
        const tcreation_result r = seika_sakusei_kouji(o, {photo(small, "小", 4), photo(big, "大", 4)}, indexC(), f.svc);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(readBytes(f.disk(1, "PHOTO/PIC/P0000001.JPG")), readBytes(small));
        ASSERT_EQ(f.notices.size(), 1) << f.notices.join("\n").toStdString();
        EXPECT_EQ(f.notices[0], QStringLiteral("下記のファイルは   2.5万画素しかありませんが、それを電子成果にいれました。\r   ") + small);
    }
    f.notices.clear();
    std::vector<tphotoxml_record> many;
    for (const QString& s : twelve) many.push_back(photo(s, "小", 4));
    ASSERT_TRUE(seika_sakusei_kouji(o, many, indexC(), f.svc).ok);
    ASSERT_EQ(f.notices.size(), 1);
    EXPECT_EQ(f.notices[0].count(QStringLiteral("万画素しかありませんが")), 10);
    EXPECT_TRUE(f.notices[0].endsWith(QStringLiteral("\r   ほか 2 件"))) << f.notices[0].toStdString();
}

TEST(Creation, DeliveredPhotoTakesTheExifShootingDayAsItsTime) {
    Fixture f;
    const QString shot = f.photos + "/exif.jpg";
    ASSERT_TRUE(testjpeg::write(shot, 80, 60, "2018:07:15 10:20:30"));
    QFile file(shot);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.setFileTime(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)), QFileDevice::FileModificationTime);
    file.close();
    const tcreation_result r = seika_sakusei_kouji(f.options(), {photo(shot, "EXIF", 5)}, indexC(), f.svc);
    ASSERT_TRUE(r.ok);
    const QString delivered = f.disk(1, "PHOTO/PIC/P0000001.JPG");
    EXPECT_EQ(readBytes(delivered), readBytes(shot));
    EXPECT_EQ(QFileInfo(delivered).lastModified(), QDateTime(QDate(2018, 7, 15), QTime(0, 0)));
}

// Shooting days that come again, in between others, and a photo without EXIF that keeps its
// file's time to the millisecond: every copy gets its own photo's time.
TEST(Creation, EachDeliveredPhotoTakesItsOwnTimeWhenDaysRepeat) {
    Fixture f;
    struct Case { const char* exif; QDateTime want; };
    // On a day the EXIF photos also have.
    const QDateTime fileTime(QDate(2018, 7, 15), QTime(3, 4, 5, 678));
    const Case cases[] = {
        {"2018:07:15 10:20:30", QDateTime(QDate(2018, 7, 15), QTime(0, 0))},
        {"2019:03:01 08:00:00", QDateTime(QDate(2019, 3, 1), QTime(0, 0))},
        {"2018:07:15 17:45:00", QDateTime(QDate(2018, 7, 15), QTime(0, 0))},
        {"", fileTime},
        {"2019:03:01 23:59:59", QDateTime(QDate(2019, 3, 1), QTime(0, 0))},
    };
    std::vector<tphotoxml_record> records;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const QString shot = f.photos + QStringLiteral("/p%1.jpg").arg(i);
        ASSERT_TRUE(testjpeg::write(shot, 40, 30, QString::fromLatin1(cases[i].exif)));
        QFile file(shot);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(fileTime, QFileDevice::FileModificationTime));
        file.close();
        records.push_back(photo(shot, QStringLiteral("写真%1").arg(i + 1), 5));
    }
    const tcreation_result r = seika_sakusei_kouji(f.options(), records, indexC(), f.svc);
    ASSERT_TRUE(r.ok) << r.problems.join("\n").toStdString();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const QString delivered = f.disk(1, QStringLiteral("PHOTO/PIC/P%1.JPG").arg(i + 1, 7, 10, QLatin1Char('0')));
        EXPECT_EQ(QFileInfo(delivered).lastModified(), cases[i].want) << i;
    }
}

TEST(Creation, ExistingDiskFolderIsNeverOverwritten) {
    Fixture f;
    QDir().mkpath(f.target);
    testsupport::writeBytes(f.target + "/keep.txt", "mine");
    EXPECT_THROW(seika_sakusei_kouji(f.options(), threePhotos(f.photos), indexC(), f.svc), plat::Error);
    EXPECT_EQ(readBytes(f.target + "/keep.txt"), QByteArray("mine"));
    EXPECT_EQ(QDir(f.hozonbasyo).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"Disk1"});
}

TEST(Creation, EveryFamilyValidatesAgainstItsOwnShippedDtds) {
    struct Case { int kijyunkind; bool design; const char* index; const char* dtd; const char* family; };
    const Case cases[] = {
        {0, false, "INDEX_C.XML", "INDE_C04.DTD", "電子成果関係"},
        {1, false, "INDEX_EC.XML", "IND_EC03.DTD", "電子成果関係(電通)"},
        {3, false, "INDEX_C.XML", "INDE_C04.DTD", "電子成果関係(農地)"},
        {0, true, "INDEX_D.XML", "INDE_D04.DTD", "電子成果関係"},
        {1, true, "INDEX_ED.XML", "IND_ED03.DTD", "電子成果関係(電通)"},
        {4, true, "INDEX_D.XML", "INDE_D04.DTD", "電子成果関係(農地)"},
    };
    for (const Case& c : cases) {
        Fixture f;
        auto o = f.options();
        o.kijyunkind = c.kijyunkind;
        const tcreation_result r = c.design ? seika_sakusei_gyoumu(o, threePhotos(f.photos), indexD(), f.svc)
                                            : seika_sakusei_kouji(o, threePhotos(f.photos), indexC(), f.svc);
        const std::string which = std::string(c.index) + " " + std::to_string(c.kijyunkind);
        ASSERT_TRUE(r.ok) << which;
        const QString family = shippedData() + "/" + QString::fromUtf8(c.family) + "/";
        EXPECT_EQ(readBytes(f.disk(1, c.dtd)), readBytes(family + c.dtd)) << which;
        EXPECT_EQ(readBytes(f.disk(1, "PHOTO/PHOTO05.DTD")), readBytes(family + "PHOTO05.DTD")) << which;
        EXPECT_EQ(problemsIn(f.disk(1, c.index), f.disk(1, c.dtd)), "") << which;
        EXPECT_EQ(problemsIn(f.disk(1, "PHOTO/PHOTO.XML"), f.disk(1, "PHOTO/PHOTO05.DTD")), "") << which;
    }
}

// The linked stylesheet turns the delivered PHOTO.XML into an HTML table of the photos.
TEST(Creation, LinkedStylesheetGivesAPhotoTable) {
    for (const int kijyunkind : {0, 1}) {
        Fixture f;
        auto o = f.options();
        o.kijyunkind = kijyunkind;
        ASSERT_TRUE(seika_sakusei_kouji(o, threePhotos(f.photos), indexC(), f.svc).ok);
        const QString folder = f.disk(1, "PHOTO");
        const QString xml = plat::fromCp932(readBytes(folder + "/PHOTO.XML"));
        const QRegularExpressionMatch href = QRegularExpression("href=\"([^\"]+)\"").match(xml);
        ASSERT_TRUE(href.hasMatch()) << kijyunkind;
        QProcess p;
        p.setWorkingDirectory(folder);
        p.start("xsltproc", {href.captured(1), "PHOTO.XML"});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        const QByteArray out = p.readAllStandardOutput();
        const QString html = out.contains("Shift_JIS") ? plat::fromCp932(out) : QString::fromUtf8(out);
        EXPECT_TRUE(html.contains("<table")) << kijyunkind;
        for (const char* photoName : {"P0000001.JPG", "P0000002.JPG", "P0000003.JPG"})
            EXPECT_TRUE(html.contains(photoName)) << kijyunkind << photoName;
        EXPECT_TRUE(html.contains("A&amp;B&lt;1&gt;")) << kijyunkind;
        EXPECT_TRUE(html.contains("ガードレール")) << kijyunkind;
    }
}

// A design delivery as before: its result, final message and every file's digest.
// TESSEL_UPDATE_GOLDEN=1 rewrites the record.
TEST(Creation, DesignDeliveryMatchesItsRecord) {
    Fixture f;
    auto o = f.options();
    o.kijyunkind = 4;
    o.unbuiltKinds = {"DRAWING.XML"};
    o.displayPath = [](const QString& p) { return "表示:" + p; };
    auto records = threePhotos(f.photos);
    records.push_back(photo(f.photos + "/gone.jpg", "無い写真", 9));
    const tcreation_result r = seika_sakusei_gyoumu(o, records, indexD(), f.svc);
    const auto local = [&](QString s) { return s.replace(f.tmp.path(), "<tmp>"); };
    QStringList lines{QStringLiteral("ok %1 disks %2 photos %3").arg(r.ok).arg(r.disks).arg(r.photos),
                      "hozonbasyo " + local(r.hozonbasyo)};
    for (const QString& l : local(r.message).split('\r')) lines << "message " + l;
    for (const QString& l : r.leftout) lines << "leftout " + local(l);
    for (const QString& l : r.written) lines << "written " + l;
    for (const QString& n : f.notices) lines << "notice " + local(n);
    QDirIterator it(f.hozonbasyo, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext()) {
        const QString file = it.next();
        files << "file " + file.mid(f.hozonbasyo.size()) + " " +
                     QString::fromLatin1(QCryptographicHash::hash(readBytes(file), QCryptographicHash::Sha1).toHex());
    }
    files.sort();
    lines << files;
    const QString golden = testsupport::sourceDir() + "/tests/fixtures/delivery/designrun.txt";
    const QByteArray text = (lines.join('\n') + '\n').toUtf8();
    if (qEnvironmentVariableIsSet("TESSEL_UPDATE_GOLDEN")) testsupport::writeBytes(golden, text);
    EXPECT_EQ(QString::fromUtf8(text).toStdString(), QString::fromUtf8(readBytes(golden)).toStdString());
}

// A creation that puts nothing in place removes the folders made for it, innermost first, and
// no other: not one that was there before, not one with something in it, not one whose path now
// leads elsewhere through a link.
TEST(Creation, StoppedCreationRemovesOnlyTheFoldersItMade) {
    struct Case {
        const char* what;
        std::function<void(std::vector<tphotoxml_record>&, tindex_input&)> spoil;
        QString title;  // of the problems; empty for a writer's refusal
    };
    const Case cases[] = {
        {"damaged photo",
         [](std::vector<tphotoxml_record>& r, tindex_input&) {
             const QByteArray whole = readBytes(r[1].filename);
             ASSERT_TRUE(testsupport::writeBytes(r[1].filename, whole.left(whole.size() - 40)));
         },
         kDamagedPhotosTitle},
        {"missing values",
         [](std::vector<tphotoxml_record>&, tindex_input& in) {
             in.edits.replace(QStringLiteral("国道１号ｶﾞｰﾄﾞﾚｰﾙ設置工事"), QString());
         },
         QStringLiteral("電子成果に書き込めないデータがあります")},
        {"no photo to deliver",
         [](std::vector<tphotoxml_record>& r, tindex_input&) {
             for (auto& rec : r) rec.flagXML = false;
         },
         {}},
    };
    for (const Case& c : cases) {
        for (const bool byDialog : {true, false}) {
            const std::string where = std::string(c.what) + (byDialog ? " (folders made by the dialog)" : "");
            Fixture f;
            auto records = threePhotos(f.photos);
            tindex_input index = indexC();
            c.spoil(records, index);
            tcreation_options o = f.options();
            const QString seika = QFileInfo(f.hozonbasyo).absolutePath();
            if (byDialog) {
                ttarget_request rq;
                rq.hozonbasyo = f.hozonbasyo;
                rq.workfolder = f.tmp.path();
                const ttarget_result prepared = prepare_target_folder(rq);
                ASSERT_TRUE(prepared.ok) << where;
                ASSERT_EQ(prepared.made.size(), 2u) << where;
                EXPECT_EQ(prepared.made[0].path, seika) << where;
                EXPECT_EQ(prepared.made[1].path, f.hozonbasyo) << where;
                o.madeFolders = prepared.made;
            }
            const tcreation_result r = seika_sakusei_kouji(o, records, index, f.svc);
            EXPECT_FALSE(r.ok) << where;
            EXPECT_EQ(r.problemsTitle, c.title) << where << "\n" << r.problems.join("\n").toStdString();
            EXPECT_FALSE(QFileInfo::exists(seika)) << where;
            EXPECT_TRUE(QFileInfo(f.tmp.path()).isDir()) << where;
        }
    }

    // The folders were there before: kept, even empty.
    Fixture f;
    QDir().mkpath(f.hozonbasyo);
    auto records = threePhotos(f.photos);
    for (auto& rec : records) rec.flagXML = false;
    EXPECT_FALSE(seika_sakusei_kouji(f.options(), records, indexC(), f.svc).ok);
    EXPECT_TRUE(QFileInfo(f.hozonbasyo).isDir());
}

TEST(Creation, MadeFoldersGoOnlyWhileEmptyAndTheSame) {
    TempDir tmp;
    const QString top = tmp.file("a"), inner = tmp.file("a/b/c");
    tmade_folders made;
    make_folder_path(inner, &made);
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[0].path, top);
    EXPECT_EQ(made[2].path, inner);
    tmade_folders again;
    make_folder_path(inner, &again);
    EXPECT_TRUE(again.empty()) << "nothing made the second time";

    // Something put inside the middle one: it and the one above stay, the empty one below goes.
    makeBlob(tmp.file("a/b/note.txt"), 4);
    remove_made_folders(made);
    EXPECT_FALSE(QFileInfo::exists(inner));
    EXPECT_TRUE(QFileInfo::exists(tmp.file("a/b/note.txt")));
    EXPECT_TRUE(QFileInfo(top).isDir());

    // A folder of the same name made afresh by someone else is not the one made.
    QFile::remove(tmp.file("a/b/note.txt"));
    tmade_folders one;
    make_folder_path(tmp.file("x"), &one);
    ASSERT_EQ(one.size(), 1u);
    QDir().rmdir(tmp.file("x"));
    QDir().mkdir(tmp.file("other"));  // takes another inode before the folder comes back
    QDir().mkdir(tmp.file("x"));
    remove_made_folders(one);
    EXPECT_TRUE(QFileInfo(tmp.file("x")).isDir());

    // A link in the way: the path now leads through it to the very folder made, which stays.
    tmade_folders linked;
    make_folder_path(tmp.file("p/q"), &linked);
    ASSERT_EQ(linked.size(), 2u);
    ASSERT_TRUE(QDir().rename(tmp.file("p"), tmp.file("moved")));
    ASSERT_TRUE(QFile::link(tmp.file("moved"), tmp.file("p")));
    remove_made_folders(linked);
    EXPECT_TRUE(QFileInfo(tmp.file("moved/q")).isDir());
    EXPECT_TRUE(QFileInfo(tmp.file("p")).isSymLink());
}
