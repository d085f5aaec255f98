// Page turn of the photo input screen: three 12-megapixel photos whose reduced copies exist,
// the new page painted. Reference in the same run: decoding one of those photos at full size with
// QImageReader. Both in this process, alternating rounds (one turn or one decode each).
// Usage: bench_album [rounds [photo width]]   (photos of width x 3/4 width; 4000 by default)
#include "album/syasintyouform.h"
#include "fakeservices.h"
#include "inputassist/engine.h"
#include "ledger/work.h"
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "sidebyside.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <cstdio>

using namespace t4;

namespace {

// A box shown on a page turn would be a fault of the workload: each is told on stderr and
// counted; a question is left unanswered (0).
class CountedDialogs : public UserDialogs {
public:
    int shown = 0;
    void information(const QString& t) override { tell(t); }
    void plain(const QString& t) override { tell(t); }
    int question(const QString& t, const QString&) override {
        tell(t);
        return 0;
    }
    QString openFile(QWidget*, const QString& caption, const QString&, const QString&) override {
        tell(caption);
        return {};
    }
    QString saveFile(QWidget*, const QString& caption, const QString&, const QString&, const QString&) override {
        tell(caption);
        return {};
    }

private:
    void tell(const QString& t) {
        ++shown;
        std::fprintf(stderr, "box: %s\n", qPrintable(t));
    }
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("exe"));
    QImage(8, 8, QImage::Format_RGB32).save(dir.filePath("exe/blank.jpg"), "JPEG");

    LedgerServices svc;
    Work work;
    LedgerState& st = work.st();
    st.tree.tuika_initialtree(svc);
    st.photos.append_page();
    st.photos.append_page();
    const int width = argc > 2 ? std::max(64, atoi(argv[2])) : 4000;
    for (int i = 1; i <= 6; ++i) {
        QImage img(width, width * 3 / 4, QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x) line[x] = qRgb((x * i) & 255, (y + x) & 255, (y * 3) & 255);
        }
        const QString p = dir.filePath(QString("P%1.JPG").arg(i));
        img.save(p, "JPEG", 90);
        st.photos.sdata(i)->filename = p;
    }
    // The main window's engine and services, as the window hands them to the screen.
    FieldEngine engine;
    CountedDialogs dialogs;
    testsupport::FakeServices services(dialogs);
    AlbumHost host;
    host.work = &work;
    host.engine = &engine;
    host.program = &services;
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

    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    sidebyside::printHeader(rounds);
    int turns = 0;
    const sidebyside::Result r = sidebyside::alternate(rounds, [&](int side, const sidebyside::Cores& cores) {
        if (side == 1) return sidebyside::runHere([&] { return !QImageReader(dir.filePath("P1.JPG")).read().isNull(); }, cores);
        return sidebyside::runHere(
            [&] {
                st.photos.currentsyasinpage = 1 + (turns++ % 2);
                form.updatedisplay(5);
                form.repaint();  // the new page painted, not only loaded
                return true;
            },
            cores);
    });
    sidebyside::print(QStringLiteral("page turn, three %1 x %2 photos with reduced copies").arg(width).arg(width * 3 / 4).toStdString(),
                      "page turn", "full decode", r);
    if (dialogs.shown > 0) std::fprintf(stderr, "%d boxes shown\n", dialogs.shown);
    return r.ok && dialogs.shown == 0 ? 0 : 2;
}
