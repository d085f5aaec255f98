// Rasterises a DXF drawing of 20000 entities (lines, arcs, circles, texts) to the delivery's
// Group 4 TIFF (A3 at 400 dpi), and in the same run times ImageMagick's `convert` of a PNG of
// the same pixel size to a Group 4 TIFF; medians of alternating rounds.
// Usage: bench_dxfraster [entities] [rounds]
#include "dxfraster/dxfraster.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

QByteArray drawing(int entities) {
    QRandomGenerator rnd(20);
    QByteArray s = "0\nSECTION\n2\nENTITIES\n";
    auto num = [&](double lo, double hi) { return QByteArray::number(lo + rnd.generateDouble() * (hi - lo), 'f', 3); };
    for (int i = 0; i < entities; ++i) {
        switch (i % 4) {
        case 0:
            s += "0\nLINE\n8\n0\n10\n" + num(0, 420) + "\n20\n" + num(0, 297) + "\n30\n0\n11\n" + num(0, 420) + "\n21\n" +
                 num(0, 297) + "\n31\n0\n";
            break;
        case 1:
            s += "0\nARC\n8\n0\n10\n" + num(0, 420) + "\n20\n" + num(0, 297) + "\n30\n0\n40\n" + num(1, 30) + "\n50\n" +
                 num(0, 360) + "\n51\n" + num(0, 360) + "\n";
            break;
        case 2:
            s += "0\nCIRCLE\n8\n0\n10\n" + num(0, 420) + "\n20\n" + num(0, 297) + "\n30\n0\n40\n" + num(1, 20) + "\n";
            break;
        default:
            s += "0\nTEXT\n8\n0\n10\n" + num(0, 400) + "\n20\n" + num(0, 290) + "\n30\n0\n40\n" + num(2, 5) +
                 "\n1\nA-" + QByteArray::number(i) + "\n";
        }
    }
    return s + "0\nENDSEC\n0\nEOF\n";
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

QString imagemagick() {
    for (const QString& p : {QStringLiteral("/usr/bin/convert"), QStandardPaths::findExecutable(QStringLiteral("convert"))}) {
        QProcess q;
        q.start(p, {QStringLiteral("-version")});
        if (q.waitForFinished(10000) && q.readAllStandardOutput().contains("ImageMagick")) return p;
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const int entities = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    QTemporaryDir tmp;
    const QString dxf = tmp.filePath(QStringLiteral("bench.dxf"));
    QFile f(dxf);
    if (!f.open(QIODevice::WriteOnly) || f.write(drawing(entities)) < 0) return 1;
    f.close();

    // The reference input: a PNG of the size our TIFF has.
    QString why;
    const QString first = dxf::delivery_tiff_of_dxf(dxf, tmp.filePath(QStringLiteral("ours")), &why);
    if (first.isEmpty()) {
        std::fprintf(stderr, "rasterising failed: %s\n", qPrintable(why));
        return 1;
    }
    const QImage sheet(first);
    const QString png = tmp.filePath(QStringLiteral("sheet.png"));
    sheet.convertToFormat(QImage::Format_Grayscale8).save(png);
    const QString convert = imagemagick();

    std::vector<double> ours, theirs;
    for (int r = 0; r < rounds; ++r) {
        QFile::remove(first);
        QElapsedTimer t;
        t.start();
        if (dxf::delivery_tiff_of_dxf(dxf, tmp.filePath(QStringLiteral("ours"))).isEmpty()) return 1;
        ours.push_back(t.nsecsElapsed() / 1e6);
        if (!convert.isEmpty()) {
            t.restart();
            QProcess p;
            p.start(convert, {png, QStringLiteral("-monochrome"), QStringLiteral("-compress"), QStringLiteral("Group4"),
                              tmp.filePath(QStringLiteral("theirs.tif"))});
            if (!p.waitForFinished(120000) || p.exitCode() != 0) return 1;
            theirs.push_back(t.nsecsElapsed() / 1e6);
        }
    }
    std::printf("DXF %d entities -> TIFF G4 %dx%d (A3, 400 dpi), %d rounds, medians\n", entities, sheet.width(),
                sheet.height(), rounds);
    std::printf("  tessel (read + draw + G4):  %8.1f ms  (%lld bytes)\n", median(ours), (long long)QFileInfo(first).size());
    if (convert.isEmpty())
        std::printf("  convert: ImageMagick not found\n");
    else
        std::printf("  convert PNG -> TIFF G4:     %8.1f ms  (%lld bytes)\n", median(theirs),
                    (long long)QFileInfo(tmp.filePath(QStringLiteral("theirs.tif"))).size());
    return 0;
}
