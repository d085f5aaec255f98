// Photos copied on the copy threads give the same delivery, messages and failures as copying
// them one by one on the calling thread.
#include "delivery/deliveryfiles.h"
#include "delivery/seikasakusei.h"
#include "deliveryfixture.h"
#include "testjpeg.h"
#include "platform/errorchain.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QCryptographicHash>
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include <sys/stat.h>

using namespace t4;
using namespace deliverytest;
using testsupport::readBytes;
using testsupport::TempDir;

namespace {

constexpr int kPhotos = 150;  // several windows of photos opened ahead

// Photos of every kind the loop treats apart: EXIF dates, file dates, a missing photo, a PNG
// that is converted, one with a reference drawing, dates the service cannot give.
struct Album {
    TempDir tmp;
    QString photos = tmp.file("photos");
    std::vector<tphotoxml_record> records;

    Album() {
        QDir().mkpath(photos);
        for (int i = 0; i < kPhotos; ++i) {
            const bool undated = i % 11 == 3;
            const QString path = photos + QStringLiteral("/%1%2.jpg").arg(undated ? "u" : "p").arg(i, 3, 10, QLatin1Char('0'));
            const QString exif = i % 3 ? QStringLiteral("2008:06:%1 10:00:00").arg(1 + i % 28, 2, 10, QLatin1Char('0')) : QString();
            testjpeg::write(path, 48 + i % 5, 32, exif, false, QColor::fromHsv(i * 7 % 360, 200, 200));
            if (exif.isEmpty()) set_file_mtime(path, QDateTime(QDate(2007, 1 + i % 12, 2), QTime(9, i % 60)));
            records.push_back(photo(path, QStringLiteral("写真%1").arg(i + 1), 1 + i % 28));
        }
        QFile::remove(records[37].filename);
        QImage png(20, 10, QImage::Format_ARGB32);
        png.fill(Qt::green);
        png.save(records[60].filename, "PNG");
        records[90].sankouzufilenamelist = {makeJpeg(photos + "/zu.jpg", 16, 16, 40)};
        records[90].sankouzutitlelist = {"位置図"};
        records[91].flagXML = false;
    }
};

struct Outcome {
    bool ok = false;
    QString error;
    QStringList events;  // notices, trace lines and progress, as they came
    QStringList leftout;
    // Bytes, and the time of photos given one (an undated copy keeps the time it was made).
    std::map<QString, std::pair<QByteArray, qint64>> files;
};

Outcome deliver(const Album& album, const std::vector<tphotoxml_record>& records, int threads,
            const std::function<void(tdeliveryservices&)>& adjust = {},
            const std::function<void(tcreation_options&)>& options = {}) {
    Outcome run;
    TempDir out;
    const qint64 start = QDateTime::currentMSecsSinceEpoch() - 60000;
    tcreation_options o;
    o.target = out.file("納品/Disk1");
    o.exefolder = shippedData();
    o.workfolder = album.tmp.path();
    o.mediumItem = 3;  // その他: 0.05 MB, a few Disk folders
    o.typedCapacity = 0.05;
    o.copythreads = threads;
    if (options) options(o);
    tdeliveryservices svc = default_delivery_services();
    svc.notice = [&](const QString& s) { run.events << "notice " + s; };
    svc.log = [&](const QString& s) { run.events << "log " + s; };
    svc.progress = [&](const QString& c, int p) { run.events << "progress " + c + QString::number(p); };
    svc.shooting_date_fd = [base = svc.shooting_date_fd](const QString& path, int fd, QByteArrayView head) {
        return QFileInfo(path).fileName().startsWith('u') ? QDateTime() : base(path, fd, head);
    };
    if (adjust) adjust(svc);
    try {
        const tcreation_result r = seika_sakusei_kouji(o, records, indexC(), svc);
        run.ok = r.ok;
        run.leftout = r.leftout;
    } catch (const plat::Error& e) {
        run.error = e.message();
    }
    // Temporary folders named alike in every run.
    run.events.replaceInStrings(out.path(), QStringLiteral("<out>"));
    run.events.replaceInStrings(album.tmp.path(), QStringLiteral("<album>"));
    run.leftout.replaceInStrings(album.tmp.path(), QStringLiteral("<album>"));
    const QString base = out.file("納品");
    QDirIterator it(base, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        const qint64 time = QFileInfo(f).lastModified().toMSecsSinceEpoch();
        run.files[f.mid(base.size())] = {readBytes(f), f.contains("/PHOTO/PIC/") && time < start ? time : 0};
    }
    return run;
}

void expectSame(const Outcome& seq, const Outcome& par) {
    EXPECT_EQ(par.ok, seq.ok);
    EXPECT_EQ(par.error.toStdString(), seq.error.toStdString());
    EXPECT_EQ(par.events, seq.events);
    EXPECT_EQ(par.leftout, seq.leftout);
    ASSERT_EQ(par.files.size(), seq.files.size());
    for (const auto& [name, content] : seq.files) {
        const auto it = par.files.find(name);
        ASSERT_NE(it, par.files.end()) << name.toStdString();
        EXPECT_TRUE(it->second == content) << name.toStdString();
    }
}

}  // namespace

TEST(PhotoCopy, ThreadsGiveTheDeliveryOfTheCallingThread) {
    const Album album;
    const Outcome seq = deliver(album, album.records, 0);
    ASSERT_TRUE(seq.ok) << seq.error.toStdString();
    // The album shows what it should: Disk folders, undated photos told, the missing one left out.
    EXPECT_TRUE(seq.files.count("/Disk3/PHOTO/PHOTO.XML"));
    EXPECT_EQ(seq.events.count("notice error #8439-2"), 13);
    EXPECT_EQ(seq.leftout.size(), 1);
    EXPECT_EQ(seq.files.at("/Disk1/PHOTO/PIC/P0000002.JPG").second,
              QDateTime(QDate(2008, 6, 2), QTime(0, 0)).toMSecsSinceEpoch());
    for (int threads : {1, 3, 8}) {
        SCOPED_TRACE(threads);
        expectSame(seq, deliver(album, album.records, threads));
    }
}

TEST(PhotoCopy, FirstFailingPhotoInOrderStopsAsOnTheCallingThread) {
    const Album album;
    // A photo that is no picture once the photos are written (whole through the checks before),
    // and one whose date the service fails on: the earlier wins.
    struct Case {
        int corrupt, failingDate;
    } cases[] = {{130, 140}, {140, 120}, {7, 149}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.corrupt);
        auto records = album.records;
        const QString corrupt = album.photos + "/bad.jpg";
        records[size_t(c.corrupt)].filename = corrupt;
        const QString failing = QFileInfo(records[size_t(c.failingDate)].filename).fileName();
        auto adjust = [failing, corrupt](tdeliveryservices& svc) {
            ASSERT_TRUE(testjpeg::write(corrupt, 48, 32));
            svc.log = [corrupt, log = svc.log](const QString& s) {
                if (s == "make_PHOTO_XML#0001") testsupport::writeBytes(corrupt, QByteArray(3000, 'x'));
                log(s);
            };
            svc.shooting_date_fd = [failing, base = svc.shooting_date_fd](const QString& path, int fd, QByteArrayView head) {
                if (path.endsWith(failing)) plat::fail("撮影日が読めません " + path);
                return base(path, fd, head);
            };
        };
        const Outcome seq = deliver(album, records, 0, adjust);
        ASSERT_FALSE(seq.ok);
        EXPECT_TRUE(seq.error.contains(c.corrupt < c.failingDate ? QStringLiteral("bad.jpg") : failing))
            << seq.error.toStdString();
        EXPECT_TRUE(seq.files.empty());
        for (int threads : {1, 3}) {
            SCOPED_TRACE(threads);
            const Outcome par = deliver(album, records, threads, adjust);
            expectSame(seq, par);
            EXPECT_TRUE(par.files.empty());
        }
    }
}

namespace {

// A run written out as lines: its events, what was left out and every file: a picture as the
// album file it equals or as its kind and size, any other file by its digest.
QStringList runRecord(const Outcome& run, const QString& albumFolder) {
    std::map<QByteArray, QString> sources;
    for (const QFileInfo& f : QDir(albumFolder).entryInfoList(QDir::Files)) sources[readBytes(f.filePath())] = f.fileName();
    QStringList lines{"ok " + QString::number(run.ok), "error " + run.error};
    for (const QString& e : run.events) lines << "event " + e;
    for (const QString& l : run.leftout) lines << "leftout " + l;
    for (const auto& [name, content] : run.files) {
        QString what;
        if (name.contains("/PIC/") || name.contains("/DRA/")) {
            const auto same = sources.find(content.first);
            const QImage image = QImage::fromData(content.first);
            what = same != sources.end() ? "= " + same->second
                                         : QStringLiteral("%1 %2x%3").arg(content.first.startsWith("\xFF\xD8") ? "jpeg" : "other")
                                               .arg(image.width()).arg(image.height());
        } else {
            what = QString::fromLatin1(QCryptographicHash::hash(content.first, QCryptographicHash::Sha1).toHex());
        }
        lines << QStringLiteral("file %1 %2 %3")
                     .arg(name, what,
                          content.second ? QDateTime::fromMSecsSinceEpoch(content.second).toString(Qt::ISODate) : QString());
    }
    return lines;
}

}  // namespace

// The whole album delivered as before: the same notices, trace lines, progress, left-out lines
// and bytes, for copies and for reduced photos (with the stylesheet), with reference drawings of
// every kind.
// TESSEL_UPDATE_GOLDEN=1 rewrites the record.
TEST(PhotoCopy, AlbumDeliveryMatchesItsRecord) {
    Album album;
    auto records = album.records;
    QImage png(24, 12, QImage::Format_ARGB32);
    png.fill(Qt::blue);
    const QString pngDrawing = album.photos + "/zu2.png";
    ASSERT_TRUE(png.save(pngDrawing, "PNG"));
    const QString tifDrawing = album.photos + "/zu3.tif";
    ASSERT_TRUE(png.convertToFormat(QImage::Format_RGB32).save(tifDrawing, "TIFF"));
    records[100].sankouzufilenamelist = {pngDrawing, album.photos + "/none.jpg", tifDrawing, " "};
    records[100].sankouzunihongofilenamelist = {"平面図", "無し", "断面図"};
    records[100].sankouzutitlelist = {"平面", "無し", "断面"};
    records[100].othersmemolist = {"付加情報予備(参考図3)：図3", "請負者説明文：説明"};
    const auto reduced = [](tcreation_options& o) {
        o.copygasosuuindex = "2";
        o.copygasosuu = 0.1;  // 1,000 pixels: every photo is reduced
        o.stylesheet = true;
    };
    QStringList lines;
    lines << "[copied]" << runRecord(deliver(album, records, 0), album.photos);
    lines << "[reduced]" << runRecord(deliver(album, records, 0, {}, reduced), album.photos);
    const QString golden = testsupport::sourceDir() + "/tests/fixtures/delivery/albumrun.txt";
    const QByteArray text = (lines.join("\n") + "\n").toUtf8();
    if (qEnvironmentVariableIsSet("TESSEL_UPDATE_GOLDEN")) testsupport::writeBytes(golden, text);
    const QStringList expected = QString::fromUtf8(readBytes(golden)).split("\n", Qt::SkipEmptyParts);
    const QStringList got = QString::fromUtf8(text).split("\n", Qt::SkipEmptyParts);
    for (int i = 0; i < std::max(expected.size(), got.size()); ++i) {
        ASSERT_EQ(got.value(i).toStdString(), expected.value(i).toStdString()) << "line " << i + 1;
    }
}

// A photo that goes away or changes after the checks before the copies (the file the checks
// found is the one copied): gone, it is left out and told; spoilt, the creation stops naming it
// and nothing is delivered; turned into another kind of picture, it is converted. The same with
// or without copy threads.
TEST(PhotoCopy, PhotoChangedAfterTheChecksIsLeftOutOrStopsTheCreation) {
    const Album album;
    enum class Change { removeBeforeTurn, spoilAfterLookup, pngAfterLookup };
    struct Case {
        const char* what;
        Change change;
        bool ok;
    } cases[] = {
        {"removed before its turn", Change::removeBeforeTurn, true},
        {"spoilt once looked up", Change::spoilAfterLookup, false},
        {"a PNG once looked up", Change::pngAfterLookup, true},
    };
    constexpr int victim = 120;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int threads : {0, 1, 3}) {
            SCOPED_TRACE(threads);
            TempDir own;
            const QString photos = own.file("photos");
            QDir().mkpath(photos);
            auto records = album.records;
            for (auto& r : records) {
                const QString copy = photos + "/" + QFileInfo(r.filename).fileName();
                if (QFile::copy(r.filename, copy)) r.filename = copy;
            }
            const QString file = records[victim].filename;
            auto adjust = [&](tdeliveryservices& svc) {
                auto started = std::make_shared<bool>(false);
                svc.log = [started, file, change = c.change, log = svc.log](const QString& s) {
                    if (s == "make_PHOTO_XML#0001" && !*started) {
                        *started = true;
                        if (change == Change::removeBeforeTurn) QFile::remove(file);
                        if (change == Change::spoilAfterLookup) testsupport::writeBytes(file, QByteArray(500, 'x'));
                        if (change == Change::pngAfterLookup) {
                            QImage png(30, 20, QImage::Format_RGB32);
                            png.fill(Qt::red);
                            png.save(file, "PNG");
                        }
                    }
                    log(s);
                };
            };
            const Outcome run = deliver(album, records, threads, adjust);
            EXPECT_EQ(run.ok, c.ok) << run.error.toStdString();
            if (!c.ok) {
                EXPECT_TRUE(run.error.contains(QFileInfo(file).fileName())) << run.error.toStdString();
                EXPECT_TRUE(run.files.empty());
                continue;
            }
            // Before the victim, record 37 is missing and record 91 not chosen: it is photo 119.
            const QString placed = QStringLiteral("P%1.JPG").arg(victim - 1, 7, 10, QLatin1Char('0'));
            const auto at = std::find_if(run.files.begin(), run.files.end(),
                                         [&](const auto& f) { return f.first.endsWith(placed); });
            if (c.change == Change::removeBeforeTurn) {
                ASSERT_EQ(run.leftout.size(), 2);
                EXPECT_TRUE(run.leftout.last().contains(QFileInfo(file).fileName()));
                ASSERT_NE(at, run.files.end());
                EXPECT_EQ(at->second.first, readBytes(records[victim + 1].filename));
            } else {
                ASSERT_EQ(run.leftout.size(), 1);
                ASSERT_NE(at, run.files.end());
                const QImage converted = QImage::fromData(at->second.first, "JPEG");
                EXPECT_EQ(converted.size(), QSize(30, 20));
            }
        }
    }
}

// The photo lookup finds regular files only, through links, and gives back the name as given.
TEST(PhotoCopy, DefaultLookupFindsRegularFilesThroughLinks) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString file = tmp.filePath("写真.jpg"), dir = tmp.filePath("dir"), fifo = tmp.filePath("fifo");
    testsupport::writeBytes(file, "x");
    ASSERT_TRUE(QDir().mkpath(dir));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(file, tmp.filePath("link.jpg")));
    ASSERT_TRUE(QFile::link(tmp.filePath("gone.jpg"), tmp.filePath("dangling.jpg")));
    ASSERT_TRUE(QFile::link(dir, tmp.filePath("dirlink")));
    const tdeliveryservices svc = default_delivery_services();
    const std::pair<QString, bool> cases[] = {
        {file, true},
        {tmp.filePath("link.jpg"), true},
        {tmp.path() + "/dir/../写真.jpg", true},
        {tmp.filePath("missing.jpg"), false},
        {tmp.filePath("dangling.jpg"), false},
        {dir, false},
        {tmp.filePath("dirlink"), false},
        {fifo, false},
        {file + "/", false},
        {QString(), false},
    };
    for (const auto& [name, found] : cases) {
        plat::FileStamp stamp;
        EXPECT_EQ(svc.resolve_file(name, &stamp), found ? name : QString()) << name.toStdString();
        EXPECT_EQ(QFileInfo(name).isFile(), found) << name.toStdString();
        // The look-up's stamp is the file's, as a look at it alone gives it.
        EXPECT_EQ(stamp, found ? plat::fileStamp(name) : plat::FileStamp{}) << name.toStdString();
    }
}
