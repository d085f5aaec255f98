// A page's second redraw beside its first, for a page holding one large TIFF or BMP drawing (the
// readers decode such files whole): the first redraw decodes the file, the second takes the
// picture the page keeps. The reference side is a first redraw each round (the file's time of
// change is moved before it, as when the file is written again). In-process, alternating rounds.
//   bench_pagepictures [percent of the full picture size] [rounds]
#include "sidebyside.h"
#include "pageengine/engine.h"
#include "pageengine/gazou.h"
#include "pageengine/painter.h"
#include "viewer/pictures.h"

#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <cstdio>

namespace {

// A drawing of lines on white, w × h pixels, written in the format.
bool writeDrawing(const QString& path, int w, int h, const char* format, QImage::Format pixels) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(QPen(Qt::black, std::max(1, w / 2000)));
    for (int x = 0; x < w; x += std::max(1, w / 60)) p.drawLine(x, 0, w - x, h);
    for (int y = 0; y < h; y += std::max(1, h / 40)) p.drawLine(0, y, w, h - y);
    p.end();
    QImageWriter writer(path, format);
    return writer.write(img.convertToFormat(pixels));
}

// The file's time of change moved on by one second: the page must read it again.
bool touch(const QString& path) {
    struct stat st {};
    const QByteArray p = QFile::encodeName(path);
    if (::stat(p.constData(), &st) != 0) return false;
    timespec t[2] = {st.st_atim, st.st_mtim};
    t[1].tv_sec += 1;
    return ::utimensat(AT_FDCWD, p.constData(), t, 0) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const double scale = argc > 1 ? std::clamp(atof(argv[1]), 1.0, 100.0) / 100 : 1.0;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    QTemporaryDir dir;
    struct Workload {
        const char* name;
        const char* file;
        const char* format;
        int w, h;
        QImage::Format pixels;
    } workloads[] = {
        // A1 (841 × 594 mm) scanned at 400 dpi, one bit a pixel.
        {"an A1 drawing at 400 dpi, one-bit TIFF", "a1.tif", "tiff", 13244, 9354, QImage::Format_Mono},
        // A3 at 300 dpi in colour.
        {"an A3 drawing at 300 dpi, 24-bit BMP", "a3.bmp", "bmp", 4961, 3508, QImage::Format_RGB888},
    };
    sidebyside::printHeader(rounds);
    bool ok = true;
    for (const Workload& w : workloads) {
        const QString file = dir.filePath(QString::fromLatin1(w.file));
        const int width = std::max(8, int(w.w * scale)), height = std::max(8, int(w.h * scale));
        if (!writeDrawing(file, width, height, w.format, w.pixels)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        // An A3 landscape page shown whole at 1280 × 900, the drawing filling its margins.
        pe::Engine e;
        e.store.paperwidthmm = 420;
        e.store.paperheightmm = 297;
        e.view.makeup_form(e.store, 1280, 900);
        pe::tgazou* g = e.store.page(1)->gazou->append();
        g->leftmm = 10, g->topmm = 10, g->widthmm = 400, g->heightmm = 277, g->active = true;
        g->filename = file;
        const pe::RenderHooks hooks = pe::standard_render_hooks(viewer::viewer_picture);
        // A redraw that shows the picture: the middle of its box is not white alone.
        const QPoint middle = e.view.mmToPixel(210, 148);
        auto redraw = [&] {
            const QImage page = pe::render_page_image(e, hooks);
            if (page.isNull()) return false;
            const QImage around = page.copy(QRect(middle - QPoint(20, 20), QSize(40, 40))).convertToFormat(QImage::Format_Grayscale8);
            for (int y = 0; y < around.height(); ++y)
                for (int x = 0; x < around.width(); ++x)
                    if (around.pixelColor(x, y).lightness() < 200) return true;
            return false;
        };
        const auto r = sidebyside::alternate(rounds, [&](int side, const sidebyside::Cores& cores) {
            if (side == 1 && !touch(file)) return sidebyside::Sample{0, 0, 0, false};
            return sidebyside::runHere(redraw, cores);
        });
        ok = ok && r.ok;
        sidebyside::print(QStringLiteral("redraw of a page holding %1 (%2 × %3)").arg(QString::fromLatin1(w.name)).arg(width).arg(height).toStdString(),
                          "second redraw", "first redraw", r);
        viewer::forget_page_pictures();
    }
    return ok ? 0 : 1;
}
