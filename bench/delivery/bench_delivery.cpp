// Writes a 2000-photo construction delivery and, in the same run, times `cp -r` of the same
// photos. Usage: bench_delivery [photos] [bytes per photo]
#include "delivery/seikasakusei.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

using namespace t4;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? atoi(argv[1]) : 2000;
    const qint64 bytes = argc > 2 ? atoll(argv[2]) : 1000000;
    const QString exefolder = QStringLiteral(TESSEL_SOURCE_DATA);

    QTemporaryDir tmp;
    const QString photos = tmp.filePath("photos");
    QDir().mkpath(photos);
    std::vector<tphotoxml_record> records;
    QByteArray blob(bytes, 'x');
    for (int i = 0; i < count; ++i) {
        const QString path = photos + QStringLiteral("/IMG_%1.JPG").arg(i, 5, 10, QLatin1Char('0'));
        blob[0] = char(i);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(blob) != blob.size()) return 1;
        tphotoxml_record r;
        r.flagXML = true;
        r.filename = path;
        r.title = QStringLiteral("写真%1").arg(i + 1);
        r.daibunrui = QStringLiteral("工事");
        r.satueibi = QDate(2008, 6, 1);
        records.push_back(r);
    }
    tindex_input index;
    for (int i = 0; i < 39; ++i) index.edits += QStringLiteral("#$");

    tcreation_options o;
    o.exefolder = exefolder;
    o.medium = tmedium::dvd;
    o.mediumItem = 0;

    // Alternate the reference (cp -r of the same photos) and the delivery; best of three each,
    // every run after a sync so neither pays for the other's write-back.
    qint64 cpMs = -1, ourMs = -1;
    tcreation_result r;
    QElapsedTimer t;
    for (int round = 0; round < 3; ++round) {
        const QString cpTarget = tmp.filePath(QStringLiteral("cp%1").arg(round));
        QProcess::execute("sync", {});
        t.start();
        QProcess::execute("cp", {"-r", photos, cpTarget});
        const qint64 c = t.elapsed();
        cpMs = cpMs < 0 ? c : std::min(cpMs, c);
        QDir(cpTarget).removeRecursively();

        o.target = tmp.filePath(QStringLiteral("out%1/Disk1").arg(round));
        QProcess::execute("sync", {});
        t.restart();
        r = seika_sakusei_kouji(o, records, index, default_delivery_services());
        const qint64 d = t.elapsed();
        ourMs = ourMs < 0 ? d : std::min(ourMs, d);
        QDir(tmp.filePath(QStringLiteral("out%1").arg(round))).removeRecursively();
    }

    std::printf("photos %d x %lld bytes, %d Disk folders\n", count, (long long)bytes, r.disks);
    std::printf("cp -r          %8lld ms\n", (long long)cpMs);
    std::printf("delivery       %8lld ms\n", (long long)ourMs);
    std::printf("ratio          %8.2f\n", cpMs > 0 ? double(ourMs) / double(cpMs) : 0.0);
    return r.ok ? 0 : 1;
}
