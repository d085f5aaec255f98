// Rasterises a DXF drawing of 20000 entities (lines, arcs, circles, texts) to the delivery's
// Group 4 TIFF (A3 at 400 dpi), beside `vips copy` of a grey PNG of the same pixel size to a
// one-bit Group 4 TIFF: both whole processes, alternating rounds, unpinned and pinned to the same
// two cores, wall and CPU time and peak RSS, medians.
// Usage: bench_dxfraster [entities] [rounds]
//        bench_dxfraster --write-dxf file [entities]   (the drawing alone, for profiling)
#include "dxfraster/dxfraster.h"
#include "sidebyside.h"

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

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc > 3 && QByteArray(argv[1]) == "--raster")
        return dxf::delivery_tiff_of_dxf(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3])).isEmpty() ? 1 : 0;
    if (argc > 2 && QByteArray(argv[1]) == "--write-dxf") {
        QFile out(QString::fromLocal8Bit(argv[2]));
        return out.open(QIODevice::WriteOnly) && out.write(drawing(argc > 3 ? std::atoi(argv[3]) : 20000)) > 0 ? 0 : 1;
    }
    const int entities = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int rounds = std::max(argc > 2 ? std::atoi(argv[2]) : 7, 1);
    QTemporaryDir tmp;
    const QString dxf = tmp.filePath(QStringLiteral("bench.dxf"));
    QFile f(dxf);
    if (!f.open(QIODevice::WriteOnly) || f.write(drawing(entities)) < 0) return 1;
    f.close();

    // The reference input: an 8-bit grey PNG of the size our TIFF has.
    QString why;
    const QString ours = tmp.filePath(QStringLiteral("ours"));
    const QString first = dxf::delivery_tiff_of_dxf(dxf, ours, &why);
    if (first.isEmpty()) {
        std::fprintf(stderr, "rasterising failed: %s\n", qPrintable(why));
        return 1;
    }
    const QImage sheet(first);
    const QString png = tmp.filePath(QStringLiteral("sheet.png"));
    sheet.convertToFormat(QImage::Format_Grayscale8).save(png);
    const QString vips = QStandardPaths::findExecutable(QStringLiteral("vips"));
    if (vips.isEmpty()) {
        std::printf("vips (libvips-tools) not installed: no reference to time beside\n");
        return 77;
    }
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    const std::string theirs = tmp.filePath(QStringLiteral("theirs.tif")).toStdString();
    sidebyside::printHeader(rounds);
    std::printf("DXF of %d entities -> G4 TIFF %dx%d (A3, 400 dpi), %lld bytes\n", entities,
                sheet.width(), sheet.height(), (long long)QFileInfo(first).size());
    const auto r = sidebyside::alternate(rounds, [&](int side, const std::vector<int>& cpus) {
        if (side == 0) {
            QFile::remove(first);
            return sidebyside::runProcess({self, "--raster", dxf.toStdString(), ours.toStdString()}, cpus);
        }
        return sidebyside::runProcess({vips.toStdString(), "copy", png.toStdString(), theirs + "[compression=ccittfax4,bitdepth=1]"}, cpus);
    });
    sidebyside::print("DXF to G4 TIFF, whole processes", "tessel", "vips copy", r);
    std::printf("vips output %lld bytes\n", (long long)QFileInfo(QString::fromStdString(theirs)).size());
    return r.ok ? 0 : 2;
}
