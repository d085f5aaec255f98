// Page turn of the photo input screen: three 12-megapixel photos whose reduced copies exist.
// Reference in the same run: decoding one of those photos at full size with QImageReader.
#include "album/syasintyouform.h"
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <cstdio>

using namespace t4;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("exe"));
    QImage(8, 8, QImage::Format_RGB32).save(dir.filePath("exe/blank.jpg"), "JPEG");

    LedgerServices svc;
    LedgerState st;
    st.tree.tuika_initialtree(svc);
    st.photos.append_page();
    st.photos.append_page();
    for (int i = 1; i <= 6; ++i) {
        QImage img(4000, 3000, QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x) line[x] = qRgb((x * i) & 255, (y + x) & 255, (y * 3) & 255);
        }
        const QString p = dir.filePath(QString("P%1.JPG").arg(i));
        img.save(p, "JPEG", 90);
        st.photos.sdata(i)->filename = p;
    }
    AlbumHost host;
    host.st = &st;
    host.svc = &svc;
    host.cell.exefolder = dir.filePath("exe");
    host.cell.cachefolder = dir.filePath("画素数低減ファイル");
    host.cell.resolve = [](const QString& s, QString& r) {
        r = s;
        return QFileInfo::exists(s);
    };
    TsyasintyouForm form(host);
    form.show();
    form.updatedisplay(1);  // makes the reduced copies of page 1
    st.photos.currentsyasinpage = 2;
    form.updatedisplay(1);  // and of page 2

    const int rounds = 20;
    QElapsedTimer t;
    t.start();
    for (int k = 0; k < rounds; ++k) {
        st.photos.currentsyasinpage = 1 + (k % 2);
        form.updatedisplay(5);
        form.repaint();  // the new page painted, not only loaded
    }
    const double turn = double(t.nsecsElapsed()) / 1e6 / rounds;

    t.restart();
    for (int k = 0; k < 3; ++k) QImageReader(dir.filePath("P1.JPG")).read();
    const double full = double(t.nsecsElapsed()) / 1e6 / 3;

    std::printf("page turn, three 12-MP photos with reduced copies: %.1f ms\n", turn);
    std::printf("reference, full decode of one 12-MP photo:         %.1f ms\n", full);
    std::printf("ratio page turn / full decode: %.2f\n", turn / full);
    return 0;
}
