// Writes a construction delivery of real JPEGs with EXIF as a whole process beside `cp -r` of the
// same photos: 2000 of about 290 KB and 200 of about 5.5 MB, in alternating rounds, unpinned and
// both pinned to the same cores, with wall and CPU time and peak RSS of each child.
// The photos are checked as the intake checks them (decoded, verdicts kept in the store the
// delivery reads), as a user's photos are; "unchecked" leaves them to the delivery, which decodes
// every one in every round (no store kept); "repeat" times deliveries after a first one that
// decoded them and kept their verdicts in the store.
// Usage: bench_delivery [photos bytes-per-photo [rounds [copy threads, -1 by the machine [unchecked|repeat|kept N]]]]
// "kept N": checked when taken in, among N verdicts of earlier works kept in the store.
// bench_delivery cache [verdicts [rounds]]: the store's own costs at that many verdicts beside 2000.
// Figures of 2026-12-16 16:24-16:31 UTC (8 cores shared, load average 12-20 by other work),
// medians of 5 alternating rounds, wall unpinned / pinned on two cores, tessel / cp -r:
//   bench_delivery 2000 290000 5                 judged at intake   1.26x / 2.1x   (383 / 325 ms, load 12)
//                                                                   1.42x / 2.18x  (699 / 511 ms, load 16)
//   bench_delivery 2000 290000 5 -1 unchecked    never judged       13x / 16.8x    (4.35 s / 0.40 s, load 18;
//                                                8.0 s CPU: about 4 ms a photo, decoded on every core)
//   bench_delivery 2000 290000 5 -1 repeat       after a first one  1.35x / 1.76x  (521 / 437 ms, load 20)
//                                                                   1.67x / 1.8x   (620 / 386 ms, load 19;
//                                                the first one 6.3 s wall, 8.7 s CPU)
// After each photo is looked up once (its stamp taken from that look-up), 2026-12-17 12:40 UTC, load 5-9:
//   bench_delivery 2000 290000 5                 judged at intake   0.63x / 1.33x  (171 / 317 ms)
//                                                                   0.77x / 1.0x   (163 / 250 ms)
// A judged delivery's time beyond the copies: the process start with the photos' look-ups
// (160-230 ms before the checks; a quarter of it loading libraries), the checks' stats (about
// 35 ms) and the swap's seven fsyncs (40-90 ms); per photo it makes the system calls cp makes.
// The verdict store at 200,000 verdicts (1,000 folders of 200) beside 2,000, medians of 5 alternating
// rounds, wall unpinned (CPU); before: one cache file read whole and rewritten whole at each save
// (2026-12-17 15:20-15:32 UTC, load 27-35); after: one file per photo folder (16:00-16:05, load 9-15):
//                                          before, 200,000 / 2,000 kept        after, 200,000 / 2,000 kept
//   open and ask                           768 / 27 ms (CPU 385 / 12 ms)       0.5 / 0.5 ms (0.99x)
//   keep one verdict and save              7.5 s / 64 ms (CPU 1.9 s / 14 ms)   1.4 / 1.2 ms (CPU 0.8 / 0.7 ms)
//   one-photo drop                         13.1 s / 178 ms (CPU 2.8 s / 22 ms) 8.5 / 8.9 ms (CPU 6.1 / 5.9 ms)
//   bench_delivery 2000 290000 5 -1 kept 200000, beside the row at 2,000 kept (tessel / cp -r, CPU):
//     before  200,000 kept 4036 / 1840 ms 1.97x (CPU 1179 ms); 2,000 kept 637 / 542 ms 1.16x (CPU 611 ms)
//     after   200,000 kept  349 /  511 ms 0.66x (CPU 555 ms);  2,000 kept 372 / 475 ms 0.68x (CPU 592 ms)
// bench_delivery documents [documents] [files per document] [bytes per file] [rounds]: the
// document kinds (MEET, PLAN, OTHRS, FACILITY of a construction delivery and REPORT of a
// design-work delivery, documents spread evenly) beside `cp -r` of the same files; medians of
// alternating rounds, unpinned and pinned, the delivery in-process and cp -r as a whole process.
#include "delivery/seikasakusei.h"
#include "ledger/photochecks.h"
#include "platform/startupheap.h"
#include "testjpeg.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include "sidebyside.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace t4;

namespace {

QString joined(const QStringList& fields) {
    QString s;
    for (const QString& f : fields) s += f + QStringLiteral("#$");
    return s;
}

QString listOf(const QStringList& entries) {
    QString s;
    for (const QString& e : entries) s += e + kListSeparator;
    return s;
}

tindex_input complete_index_c() {
    QStringList f(39);
    f[0] = "2008"; f[1] = "第12-34号"; f[2] = "4.0"; f[3] = "国道1号ガードレール設置工事"; f[4] = "道路";
    f[5] = "土木一式工事"; f[6] = listOf({"防護柵工"}); f[7] = listOf({"ガードレール"}); f[8] = listOf({"13101"});
    f[9] = listOf({"東京都千代田区"}); f[10] = "防護柵の設置"; f[19] = "1394000"; f[20] = "1394500";
    f[21] = "0354100"; f[22] = "0353900"; f[24] = "国土交通省"; f[25] = "関東地方整備局"; f[26] = "東京国道事務所";
    f[27] = "12345678"; f[28] = "株式会社テスト建設"; f[29] = "000123456"; f[31] = "01"; f[36] = "1234567890";
    f[37] = "2008/04/01"; f[38] = "2009/03/31";
    return {joined(f), {}};
}

tindex_input complete_index_d() {
    QStringList f(36);
    f[0] = "4.0"; f[1] = "9876543210"; f[2] = "0012345"; f[3] = "○○川護岸設計業務"; f[4] = listOf({"13101"});
    f[5] = listOf({"東京都千代田区"}); f[6] = "01"; f[20] = "1394000"; f[21] = "1394500"; f[22] = "0354100";
    f[23] = "0353900"; f[25] = "20401"; f[26] = "東京事務所"; f[27] = "株式会社テスト設計"; f[28] = "000765432";
    f[29] = "護岸の設計"; f[30] = "0101"; f[31] = "護岸"; f[33] = "2008/05/01"; f[34] = "2009/02/27";
    f[35] = "護岸の詳細設計%&";
    return {joined(f), {}};
}

int documents_bench(int count, int filesPer, qint64 bytes, int rounds) {
    const QString exefolder = QStringLiteral(TESSEL_SOURCE_DATA);
    QTemporaryDir tmp;
    const QString files = tmp.filePath("files");
    QDir().mkpath(files);
    QByteArray blob(bytes, 'x');
    tdocuments_input docs;
    docs.othrs_subfoldernames = {QStringLiteral("基準書"), QStringLiteral("試験成績")};
    for (int d = 0; d < count; ++d) {
        tdocument_record rec;
        rec.name = QStringLiteral("資料%1").arg(d + 1);
        QStringList names;
        for (int i = 0; i < filesPer; ++i) {
            const QString path = files + QStringLiteral("/doc%1_%2.pdf").arg(d, 4, 10, QLatin1Char('0')).arg(i);
            blob[0] = char(d);
            blob[1] = char(i);
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write(blob) != blob.size()) return 1;
            rec.files << path;
            names << QStringLiteral("資料%1_%2.pdf").arg(d + 1).arg(i + 1);
        }
        // Every file's software and content entries, as the delivery's checks require.
        const QString soft = listOf(QStringList(filesPer, QStringLiteral("Acrobat 9")));
        const QString content = listOf(QStringList(filesPer, QStringLiteral("資料")));
        QStringList fields;
        switch (d % 5) {
        case 0:
            fields = QStringList(18);
            fields[3] = QStringLiteral("協議");
            fields[10] = QStringLiteral("監督員");
            fields[12] = soft;
            fields[13] = content;
            fields[14] = QStringLiteral("現場代理人");
            fields[15] = QStringLiteral("2019/03/26");
            fields[16] = QStringLiteral("2019/03/27");
            fields[17] = QStringLiteral("0#");
            rec.edits = joined(fields);
            rec.order = int(docs.meet.size()) + 1;
            docs.meet.push_back(rec);
            break;
        case 1:
            fields = QStringList(8);
            fields[6] = soft;
            fields[7] = content;
            rec.edits = joined(fields);
            rec.order = int(docs.plan.size()) + 1;
            docs.plan.push_back(rec);
            break;
        case 2:
            fields = QStringList(7);
            fields[0] = listOf(names);
            fields[2] = soft;
            fields[3] = content;
            rec.edits = joined(fields);
            rec.order = int(docs.othrs.size()) + 1;
            rec.subfoldername = d % 2 ? QStringLiteral("ORG001") : QStringLiteral("ORG002");
            docs.othrs.push_back(rec);
            break;
        case 3: rec.edits = QStringLiteral("#$#$#$#$#$#$#$#$"); rec.order = int(docs.fclt.size()) + 1; docs.fclt.push_back(rec); break;
        default:
            rec.edits = QStringLiteral("報告書#$副題#$Acrobat#$報告書#$本報告書#$#$#$#$#$");
            rec.order = int(docs.report.size()) + 1;
            docs.report.push_back(rec);
        }
    }
    const tindex_input indexc = complete_index_c(), indexd = complete_index_d();
    tcreation_options o;
    o.exefolder = exefolder;
    o.workfolder = tmp.path();
    o.medium = tmedium::dvd;
    o.mediumItem = 0;
    o.kijyunkind = 1;  // telecom construction: FACILITY is written
    o.worktype = 3;
    o.photo = false;
    o.meet = o.plan = o.othrs = o.facility = o.report = true;
    tdeliveryservices svc = default_delivery_services();
    svc.notice = [](const QString& s) { std::fprintf(stderr, "%s\n", s.toLocal8Bit().constData()); };

    int round = 0, delivered = 0;
    const std::string from = files.toStdString();
    sidebyside::printHeader(rounds);
    const sidebyside::Result r = sidebyside::alternate(rounds, [&](int side, const sidebyside::Cores& cores) {
        const QString out = tmp.filePath(QStringLiteral("%1%2").arg(side == 0 ? "out" : "cp").arg(round++));
        QProcess::execute("sync", {});
        if (side == 1) {
            const sidebyside::Sample s = sidebyside::runProcess({"cp", "-r", from, out.toStdString()}, cores);
            QDir(out).removeRecursively();
            return s;
        }
        const sidebyside::Sample s = sidebyside::runHere(
            [&] {
                o.target = out + QStringLiteral("/kouji/Disk1");
                const tcreation_result k = seika_sakusei_kouji(o, {}, indexc, svc, docs);
                o.target = out + QStringLiteral("/gyoumu/Disk1");
                const tcreation_result g = seika_sakusei_gyoumu(o, {}, indexd, svc, docs);
                if (!k.ok || !g.ok)
                    std::fprintf(stderr, "%s\n", (k.problems + g.problems).join("\n").toLocal8Bit().constData());
                return k.ok && g.ok;
            },
            cores);
        delivered = 0;
        QDirIterator it(out, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            if (!f.endsWith(QStringLiteral(".XML")) && !f.endsWith(QStringLiteral(".DTD"))) ++delivered;
        }
        QDir(out).removeRecursively();
        return s;
    });
    std::printf("documents %d x %d files x %lld bytes, %d files delivered\n", count, filesPer, (long long)bytes,
                delivered);
    sidebyside::print("documents delivery, in-process", "tessel", "cp -r", r);
    const bool ok = r.ok;
    return ok ? 0 : 1;
}

// A real photograph of about `bytes`: noise compresses badly, so the size follows the pixel
// count; an EXIF segment with the shooting date, as a camera writes it.
QByteArray real_jpeg(qint64 bytes, int seed) {
    int side = 256;
    QByteArray jpg;
    for (;;) {
        QImage img(side * 4 / 3, side, QImage::Format_RGB32);
        quint32 x = 2463534242u + quint32(seed);
        for (int y = 0; y < img.height(); ++y) {
            auto* line = reinterpret_cast<quint32*>(img.scanLine(y));
            for (int i = 0; i < img.width(); ++i) {
                x ^= x << 13; x ^= x >> 17; x ^= x << 5;
                line[i] = 0xFF000000u | (x & 0x3F3F3F) | (quint32(y * 255 / img.height()) << 16);
            }
        }
        jpg = testjpeg::encode(img, 85);
        if (jpg.size() >= bytes || side > 4000) break;
        side = int(side * std::sqrt(double(bytes) / double(jpg.size())) + 8);
    }
    jpg.insert(2, testjpeg::exifSegment(QStringLiteral("2008:06:01 10:%1:00").arg(seed % 60, 2, 10, QLatin1Char('0')), {}));
    return jpg;
}

// The records as the program holds them: the names the set-up wrote, not a listing of the
// folder (the program never lists it; it only checks each photo, as the delivery does). This is
// the child's set-up, timed with it: built with few allocations (the program reads them from
// its ledger).
std::vector<tphotoxml_record> photo_records(const QString& photos, int count) {
    std::vector<tphotoxml_record> records;
    records.reserve(size_t(count));
    const QString daibunrui = QStringLiteral("工事");
    const QString title = QStringLiteral("写真");
    for (int i = 0; i < count; ++i) {
        tphotoxml_record& r = records.emplace_back();
        r.flagXML = true;
        char name[24];
        std::snprintf(name, sizeof name, "/IMG_%05d.JPG", i);
        r.filename = photos + QLatin1StringView(name);
        r.title = title + QString::number(i + 1);
        r.daibunrui = daibunrui;
        r.satueibi = QDate(2008, 6, 1);
    }
    return records;
}

// The child process: one construction delivery of every photo in the folder, on the heap the
// program's start sets up (tessel4 runs the delivery in its own process).
int deliver_once(const char* photos, int count, const char* target, int copythreads, const char* checks) {
    plat::growHeapForStartup();
    tdeliveryservices svc = default_delivery_services();
    if (checks && *checks) svc.photo_checks = std::make_shared<PhotoChecks>(QString::fromLocal8Bit(checks));
    tindex_input index = complete_index_c();
    tcreation_options o;
    o.exefolder = QStringLiteral(TESSEL_SOURCE_DATA);
    o.medium = tmedium::dvd;
    o.mediumItem = 0;
    o.target = QString::fromLocal8Bit(target);
    o.copythreads = copythreads;
    const tcreation_result r = seika_sakusei_kouji(o, photo_records(QString::fromLocal8Bit(photos), count), index, svc);
    if (!r.ok) std::fprintf(stderr, "%s\n", r.problems.join("\n").toLocal8Bit().constData());
    return r.ok ? 0 : 1;
}

enum class Judged { atIntake, never, byFirstDelivery };

// Real JPEGs with EXIF; the delivery runs as a whole process, as cp -r does, each after a sync
// (not timed); rounds alternate.
// Verdicts of `entries` photos of earlier works kept in the store `checks` (files that need not
// exist: the store never looks at them unless asked of them), in folders of 200 as a
// contractor's works and days spread them.
bool fill_cache(const QString& checks, int entries) {
    PhotoChecks earlier(checks, 0);
    const qint64 longAgo = QDateTime::currentMSecsSinceEpoch() * 1000000 - 400LL * 86400 * 1000000000;
    for (int i = 0; i < entries; ++i) {
        const QString path = QStringLiteral("/home/user/写真/工事%1/IMG_%2.JPG").arg(i / 200, 4, 10, QLatin1Char('0')).arg(i % 200, 5, 10, QLatin1Char('0'));
        plat::FileStamp s;
        s.device = 2049;
        s.inode = quint64(1000000 + i);
        s.size = 290000 + i % 977;
        s.modifiedNs = longAgo + qint64(i) * 1000000000;
        s.changedNs = s.modifiedNs;
        plat::PictureCheck c;
        if (i % 100 == 7) {
            c.fault = plat::PictureFault::corruptData;
            c.format = QStringLiteral("JPEG");
            c.at = 123456;
        }
        earlier.remember(path, s, plat::PictureDepth::decoded, c);
    }
    return earlier.save();
}

int photos_bench(int count, qint64 bytes, int rounds, int copythreads, Judged judged, int cached = 0) {
    const bool checked = judged != Judged::never;
    QTemporaryDir tmp;
    // TESSEL_BENCH_KEEP=1 keeps the photos, to profile
    // `--deliver <photos> <count> <target> [copy threads [checks file]]` alone.
    if (qEnvironmentVariableIsSet("TESSEL_BENCH_KEEP")) {
        tmp.setAutoRemove(false);
        std::printf("photos kept in %s\n", qPrintable(tmp.filePath("photos")));
    }
    const QString photos = tmp.filePath("photos");
    QDir().mkpath(photos);
    qint64 total = 0;
    // A handful of distinct pictures, each written under many names, keeps the set-up short.
    std::vector<QByteArray> pool;
    for (int i = 0; i < count; ++i) {
        if (pool.size() < 16) pool.push_back(real_jpeg(bytes, int(pool.size())));
        const QByteArray& jpg = pool[size_t(i) % pool.size()];
        QFile f(photos + QStringLiteral("/IMG_%1.JPG").arg(i, 5, 10, QLatin1Char('0')));
        if (!f.open(QIODevice::WriteOnly) || f.write(jpg) != jpg.size()) return 1;
        total += jpg.size();
        // Taken from a card: written long before.
        if (!f.flush() || !f.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime)) return 1;
    }
    // Taken in: every photo decoded once and its verdict kept (not timed).
    const QString checks = checked ? tmp.filePath("photochecks.txt") : QString();
    if (cached > count && !fill_cache(checks, cached - count)) return 1;
    if (judged == Judged::atIntake) {
        QStringList paths;
        for (const tphotoxml_record& r : photo_records(photos, count)) paths << r.filename;
        PhotoChecks intake(checks);
        if (!damaged_photos(paths, intake, plat::PictureDepth::decoded).empty() || !intake.save()) return 1;
    }
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    const std::string from = photos.toStdString();
    int round = 0;
    const auto target = [&](const char* what) { return tmp.filePath(QStringLiteral("%1%2").arg(what).arg(round++)); };
    if (judged == Judged::byFirstDelivery) {
        // The first delivery (not timed) decodes every photo and keeps the verdicts.
        const QString first = target("first");
        const sidebyside::Sample s = sidebyside::runProcess(
            {self, "--deliver", from, std::to_string(count), (first + QStringLiteral("/Disk1")).toStdString(),
             std::to_string(copythreads), checks.toStdString()},
            {});
        QDir(first).removeRecursively();
        PhotoChecks kept(checks);
        QStringList paths;
        for (const tphotoxml_record& r : photo_records(photos, count)) paths << r.filename;
        kept.prepare(paths);  // reads the store's files of their folders
        if (!s.ok || kept.size() != count) {
            std::fprintf(stderr, "the first delivery kept %d verdicts of %d\n", kept.size(), count);
            return 1;
        }
        std::printf("first delivery, decoding every photo: %.0f ms wall, %.0f ms CPU\n", s.wallMs, s.cpuMs);
    }
    const char* const judgedText[] = {"checked when taken in", "never checked before (decoded by each delivery)",
                                      "checked by a first delivery"};
    std::printf("%d real JPEGs with EXIF, %.1f MB in all, copy threads %d, %s, %d verdicts kept\n", count,
                double(total) / 1e6, copythreads, judgedText[int(judged)], std::max(cached, count));
    sidebyside::printHeader(rounds);
    const sidebyside::Result r = sidebyside::alternate(rounds, [&](int side, const sidebyside::Cores& cores) {
        const QString out = target(side == 0 ? "out" : "cp");
        QProcess::execute("sync", {});
        const sidebyside::Sample s =
            side == 0 ? sidebyside::runProcess({self, "--deliver", from, std::to_string(count),
                                                (out + QStringLiteral("/Disk1")).toStdString(),
                                                std::to_string(copythreads), checks.toStdString()},
                                               cores)
                      : sidebyside::runProcess({"cp", "-r", from, out.toStdString()}, cores);
        QDir(out).removeRecursively();
        return s;
    });
    sidebyside::print(QStringLiteral("delivery %1 x %2 KB%3, whole process")
                          .arg(count)
                          .arg(total / count / 1000)
                          .arg(judged == Judged::atIntake ? (cached > count ? QStringLiteral(", %1 kept").arg(cached) : QString())
                               : judged == Judged::never  ? QStringLiteral(", never judged")
                                                          : QStringLiteral(", repeated"))
                          .toStdString(),
                      "tessel", "cp -r", r);
    if (!r.ok) return 2;
    return 0;
}

// The store's own costs at `entries` verdicts beside the same at 2000 (the reference), in this
// process, alternating: opening it and asking of one photo; keeping one verdict and saving; and a
// one-photo drop as the photo screen makes it (the photo decoded, its verdict saved, its copy's
// verdict saved).
int cache_bench(int entries, int rounds) {
    QTemporaryDir tmp;
    const QString photos = tmp.filePath("カード"), work = tmp.filePath("工事写真");
    QDir().mkpath(photos);
    QDir().mkpath(work);
    const QByteArray jpg = real_jpeg(290000, 1);
    const QString stores[2] = {tmp.filePath("large/photochecks"), tmp.filePath("small/photochecks")};
    if (!fill_cache(stores[0], entries) || !fill_cache(stores[1], 2000)) return 1;
    std::printf("photo verdict store of %d verdicts beside one of 2000, in-process\n", entries);
    int n = 0;
    const auto fresh = [&] {
        const QString p = photos + QStringLiteral("/IMG_%1.JPG").arg(n++, 5, 10, QLatin1Char('0'));
        QFile f(p);
        if (!f.open(QIODevice::WriteOnly) || f.write(jpg) != jpg.size() || !f.flush() ||
            !f.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime))
            return QString();
        return p;
    };
    const QString known = fresh();
    const auto one = [&](const char* what, const std::function<bool(const QString& store)>& op) {
        sidebyside::printHeader(rounds);
        const sidebyside::Result r = sidebyside::alternate(rounds, [&](int side, const sidebyside::Cores& cores) {
            return sidebyside::runHere([&] { return op(stores[side]); }, cores);
        });
        sidebyside::print(what, QStringLiteral("%1 kept").arg(entries).toStdString(), "2000 kept", r);
        return r.ok;
    };
    // One photo of a folder of 200 verdicts kept, one of a folder of none.
    const QString earlier = QStringLiteral("/home/user/写真/工事0000/IMG_00007.JPG");
    bool ok = one("open and ask of two photos", [&](const QString& store) {
        PhotoChecks c(store, 0);
        plat::FileStamp s;
        s.size = 1;
        (void)c.known(earlier, s, plat::PictureDepth::decoded);
        (void)c.known(known, plat::fileStamp(known), plat::PictureDepth::decoded);
        return c.size() == 200;
    });
    ok = ok && one("keep one verdict and save", [&](const QString& store) {
        const QString p = fresh();
        PhotoChecks c(store, 0);
        c.remember(p, plat::fileStamp(p), plat::PictureDepth::decoded, plat::PictureCheck{});
        return c.save();
    });
    ok = ok && one("one-photo drop (decoded, saved, its copy saved)", [&](const QString& store) {
        const QString p = fresh();
        PhotoChecks c(store, 0);
        if (!damaged_photos({p}, c, plat::PictureDepth::decoded).empty() || !c.save()) return false;
        const QString copy = work + QLatin1Char('/') + QFileInfo(p).fileName();
        if (!QFile::copy(p, copy)) return false;
        c.rememberCopy(p, copy);
        return c.save();
    });
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "documents")
        return documents_bench(argc > 2 ? atoi(argv[2]) : 200, argc > 3 ? atoi(argv[3]) : 5,
                               argc > 4 ? atoll(argv[4]) : 1000000, argc > 5 ? atoi(argv[5]) : 7);
    if (argc > 1 && QByteArray(argv[1]) == "cache")
        return cache_bench(argc > 2 ? atoi(argv[2]) : PhotoChecks::kKeptAtMost, std::max(argc > 3 ? atoi(argv[3]) : 5, 1));
    if (argc > 4 && QByteArray(argv[1]) == "--deliver")
        return deliver_once(argv[2], atoi(argv[3]), argv[4], argc > 5 ? atoi(argv[5]) : -1, argc > 6 ? argv[6] : nullptr);
    const int rounds = std::max(argc > 3 ? atoi(argv[3]) : 7, 1);
    const int threads = argc > 4 ? atoi(argv[4]) : -1;
    const QByteArray mode = argc > 5 ? QByteArray(argv[5]) : QByteArray();
    const Judged judged = mode == "unchecked" ? Judged::never : mode == "repeat" ? Judged::byFirstDelivery : Judged::atIntake;
    // "kept N": the photos checked when taken in, among N verdicts kept in all.
    const int cached = mode == "kept" && argc > 6 ? atoi(argv[6]) : 0;
    if (argc > 2) return photos_bench(atoi(argv[1]), atoll(argv[2]), rounds, threads, judged, cached);
    for (const Judged j : {Judged::atIntake, Judged::never, Judged::byFirstDelivery})
        if (const int failed = photos_bench(2000, 290000, rounds, threads, j)) return failed;
    if (const int failed = photos_bench(2000, 290000, rounds, threads, Judged::atIntake, PhotoChecks::kKeptAtMost)) return failed;
    if (const int failed = cache_bench(PhotoChecks::kKeptAtMost, rounds)) return failed;
    return photos_bench(200, 5500000, rounds, threads, Judged::atIntake);
}
