// A one-photo drop into an import folder whose verdict store already holds N verdicts of that
// folder (its earlier copies), beside the same drop into a folder holding 200, in this process,
// in alternating rounds, unpinned and pinned to the same cores, with wall and CPU time. The drop
// is what the photo screen makes of it: the photo decoded and its verdict saved, then copied into
// the import folder and the copy's verdict saved, each step with a fresh store object as the
// screen makes one.
// Usage: bench_photochecks [verdicts [rounds]]; without arguments 10,000 and 200,000 verdicts
// beside 200, 5 rounds each.
#include "ledger/photochecks.h"
#include "testjpeg.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include "sidebyside.h"

#include <cstdio>
#include <cstdlib>

using t4::PhotoChecks;

namespace {

QByteArray photo() {
    QImage img(1600, 1200, QImage::Format_RGB32);
    quint32 x = 2463534242u;
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(img.scanLine(y));
        for (int i = 0; i < img.width(); ++i) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            line[i] = 0xFF000000u | (x & 0x3F3F3F) | (quint32(y * 255 / img.height()) << 16);
        }
    }
    return testjpeg::encode(img, 85);
}

// The verdicts of `count` earlier copies in the import folder `folder` (files that need not
// exist: the store never looks at them unless asked of them).
bool fill(const QString& store, const QString& folder, int count) {
    PhotoChecks earlier(store, 0);
    const qint64 longAgo = QDateTime::currentMSecsSinceEpoch() * 1000000 - 400LL * 86400 * 1000000000;
    for (int i = 0; i < count; ++i) {
        plat::FileStamp s;
        s.device = 2049;
        s.inode = quint64(5000000 + i);
        s.size = 290000 + i % 977;
        s.modifiedNs = longAgo + qint64(i) * 1000000000;
        s.changedNs = s.modifiedNs;
        earlier.remember(folder + QStringLiteral("/IMG_%1.JPG").arg(i, 6, 10, QLatin1Char('0')), s, plat::PictureDepth::decoded,
                         plat::PictureCheck{});
    }
    return earlier.save();
}

int drop_bench(int verdicts, int rounds) {
    QTemporaryDir tmp;
    const QString card = tmp.filePath("カード");
    QDir().mkpath(card);
    const QByteArray jpg = photo();
    struct Side {
        QString store, imports;
    };
    Side sides[2];
    const int counts[2] = {verdicts, 200};
    for (int k = 0; k < 2; ++k) {
        sides[k].store = tmp.filePath(QStringLiteral("store%1").arg(k));
        sides[k].imports = tmp.filePath(QStringLiteral("工事%1/取り込みファイルズ/カード").arg(k));
        QDir().mkpath(sides[k].imports);
        if (!fill(sides[k].store, sides[k].imports, counts[k])) return 1;
    }
    std::printf("one-photo drop into an import folder holding %d verdicts beside one holding 200 (%.0f KB JPEG)\n", verdicts,
                jpg.size() / 1024.0);
    sidebyside::printHeader(rounds);
    int n = 0;
    const sidebyside::Result r = sidebyside::alternate(rounds, [&](int side, const sidebyside::Cores& cores) {
        // The photo on the card, written long before (not timed).
        const QString p = card + QStringLiteral("/P%1.JPG").arg(n++, 6, 10, QLatin1Char('0'));
        QFile f(p);
        if (!f.open(QIODevice::WriteOnly) || f.write(jpg) != jpg.size() || !f.flush() ||
            !f.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime))
            return sidebyside::Sample{0, 0, 0, false};
        f.close();
        const Side& s = sides[side];
        return sidebyside::runHere(
            [&] {
                PhotoChecks checks(s.store, 0);
                if (!t4::damaged_photos({p}, checks, plat::PictureDepth::decoded).empty() || !checks.save()) return false;
                const QString copy = s.imports + QLatin1Char('/') + QFileInfo(p).fileName();
                if (!QFile::copy(p, copy)) return false;
                checks.rememberCopy(p, copy);
                return checks.save();
            },
            cores);
    });
    sidebyside::print("one-photo drop", QStringLiteral("%1 kept").arg(verdicts).toStdString(), "200 kept", r);
    return r.ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 2 ? std::max(std::atoi(argv[2]), 1) : 5;
    if (argc > 1) return drop_bench(std::atoi(argv[1]), rounds);
    for (const int verdicts : {10000, PhotoChecks::kKeptAtMost})
        if (const int failed = drop_bench(verdicts, rounds)) return failed;
    return 0;
}
