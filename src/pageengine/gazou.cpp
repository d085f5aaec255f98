/*
 * Turns image elements into pixels on screen and paper, and applies the edits that resize or copy
 * them. Both draw_gazou and print_gazou build a PictureRequest, get the picture from an
 * ImageSource and draw it into a pixel box worked out from millimetres. The screen path asks for
 * about the size it will show, while the print path asks for the larger print bound and then
 * treats and downsamples. The field loadfailuretold of the element carries over from paint to
 * paint, so that a load failure is told once.
 */
#include "pageengine/gazou.h"

#include "pageengine/engine.h"
#include "pageengine/message.h"
#include "pageengine/tagyoumoji.h"
#include "pageengine/textdraw.h"
#include "platform/delphi.h"
#include "platform/reducedcopy.h"
#include "platform/userfile.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>

namespace pe {

using plat::delphi::round;

// The size is asked of the reader before decoding, so that a large picture can be read shrunk from
// the start. An empty name, or a path that is not an existing file, gives a null image.
QImage read_picture(const PictureRequest& request) {
    if (request.filename.isEmpty() || !QFileInfo(request.filename).isFile()) return QImage();
    QImageReader reader(plat::regularFileOnly(request.filename));
    reader.setAutoTransform(true);
    QSize full = reader.size();
    // A format that does not tell its size beforehand cannot be budgeted, so it is read whole.
    if (!full.isValid()) return reader.read();
    // QImageReader gives the size as stored, while the picture comes out turned by its EXIF
    // orientation; without the exchange a portrait photo would be fitted as a landscape one.
    if (reader.transformation() & QImageIOHandler::TransformationRotate90) full.transpose();
    // The screen gets the picture fitted into the box it is shown in, so it is drawn about pixel
    // for pixel (a drawing shrunk further by the painter would lose lines); the printer gets it
    // whole up to a bound.
    double pixels = kPrintPicturePixels;
    if (!request.forPrint && request.pixels.isValid() && !request.pixels.isEmpty()) {
        // A picture is scaled only when a side exceeds the box: 4000 x 3000 for a box of 800 x 800
        // becomes 800 x 600, and 300 x 200 stays as it is.
        const QSize shown = full.width() > request.pixels.width() || full.height() > request.pixels.height()
                                ? full.scaled(request.pixels, Qt::KeepAspectRatio)
                                : full;
        // A very long, thin picture can scale to a side of 0, which would make the budget 0; each
        // side therefore counts as at least 1.
        pixels = double(std::max(shown.width(), 1)) * std::max(shown.height(), 1);
    }
    // The budget is handed over in units of 10,000 pixels, so 800 x 600 pixels become 48.0.
    return plat::readShrunkPicture(reader, pixels / 10000.0);
}

// The test is for the text anywhere in the name, so a path ending in "Blank.JPG" counts as blank
// too.
bool is_blank_picture(const QString& filename) {
    const QString s = filename.trimmed().toLower();
    return s.isEmpty() || s.contains(QLatin1String("blank.jpg"));
}

bool is_dxf_file(const QString& filename) { return filename.toLower().endsWith(QLatin1String(".dxf")); }

// The ratio bpixelpermm / basepixelpermm is the current magnification. A 40 mm image qualifies at
// 1.4 times (56) but not at 1.5 times (60). A base that is not positive gives false, which also
// avoids dividing by it.
bool use_exif_thumbnail(const tgazou& g, const PageView& view) {
    if (!(view.basepixelpermm > 0)) return false;
    return g.widthmm * view.bpixelpermm / view.basepixelpermm < 60;
}

QRectF fitted_box(const tgazou& g, QSize picture) {
    const QRectF own(g.leftmm, g.topmm, g.widthmm, g.heightmm);
    if (g.flagadjusted || picture.width() <= 0 || picture.height() <= 0 || !(g.widthmm > 0)) return own;
    const double a = double(picture.height()) / picture.width();
    // A picture taller in proportion than the box fills its height: 400 x 400 in a box of 100 x 50
    // mm gives a = 1 against 0.5, so it is 50 mm wide and starts 25 mm further right.
    if (a > g.heightmm / g.widthmm) {
        const double w = g.heightmm / a;
        return QRectF(g.leftmm + (g.widthmm - w) / 2, g.topmm, w, g.heightmm);
    }
    const double h = g.widthmm * a;
    return QRectF(g.leftmm, g.topmm + (g.heightmm - h) / 2, g.widthmm, h);
}

// The steps must keep their order: the cut-out is given in thousandths of the unturned picture, so
// turning first would cut another part.
QImage treat_picture(const QImage& picture, const tgazou& g) {
    if (picture.isNull()) return picture;
    // Brightness below walks the rows as QRgb values, which needs a format of 32 bits per pixel.
    QImage img = picture.convertToFormat(QImage::Format_RGB32);
    if (g.rleft > 0) {
        const int W = img.width(), H = img.height();
        // QRect takes its second point as included, hence the -1. With W = 2000, rleft 250 and
        // rright 750 the columns run from 500 to 1499, which is 1000 pixels.
        const QRect cut = QRect(QPoint(int(round(g.rleft * double(W) / 1000)), int(round(g.rtop * double(H) / 1000))),
                                QPoint(int(round(g.rright * double(W) / 1000)) - 1,
                                       int(round(g.rbottom * double(H) / 1000)) - 1))
                              .normalized()
                              .intersected(img.rect());
        // After the message the picture goes on uncut, still brightened and turned.
        if (cut.isEmpty()) {
            // Nothing to keep: the ellipse's selection and the plain cut fail by their own numbers.
            showMessage(g.flagellipse ? QStringLiteral("error #3332") : QStringLiteral("error #2998"));
        } else if (g.flagellipse) {
            // The ellipse inside the rectangle stays; the rest turns white.
            QImage out(img.size(), QImage::Format_RGB32);
            // The result keeps the size of the whole picture here, whereas the plain cut below
            // shrinks it to the cut.
            out.fill(Qt::white);
            QPainter p(&out);
            QPainterPath clip;
            clip.addEllipse(QRectF(cut));
            p.setClipPath(clip);
            p.drawImage(0, 0, img);
            // Painting must be finished before the image is assigned and used further.
            p.end();
            img = out;
        } else {
            img = img.copy(cut);
        }
    }
    if (g.brightness != 0) {
        const int d = g.brightness;
        for (int y = 0; y < img.height(); ++y) {
            // The non-const scanLine detaches shared pixels, so the caller's picture is not
            // changed even when the conversion above had nothing to convert.
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x) {
                const QRgb c = line[x];
                // Clamping keeps a channel from wrapping: 240 + 30 becomes 255, and 20 - 50
                // becomes 0.
                line[x] = qRgb(std::clamp(qRed(c) + d, 0, 255), std::clamp(qGreen(c) + d, 0, 255),
                               std::clamp(qBlue(c) + d, 0, 255));
            }
        }
    }
    // Quarter turns are clockwise; 1 and 3 exchange width and height, and values outside 1..3
    // leave the picture unturned.
    if (g.kaitenindex >= 1 && g.kaitenindex <= 3) img = img.transformed(QTransform().rotate(90.0 * g.kaitenindex));
    return img;
}

QImage downsample_for_print(const QImage& picture, double widthmm, double heightmm, double scale) {
    if (picture.isNull()) return picture;
    // Only the width decides whether to reduce. For a box of 100 x 50 mm at scale 1 the limit is
    // about 971.7, so a picture 3000 pixels wide becomes 972 x 486, taking the proportions of the
    // box.
    const double limit = scale * widthmm * kPrintPixelsPerMm;
    if (picture.width() <= limit) return picture;
    const int w = std::max(1, int(round(scale * widthmm * kPrintPixelsPerMm)));
    const int h = std::max(1, int(round(scale * heightmm * kPrintPixelsPerMm)));
    return picture.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QSize bounded_picture_size(const QSize& pixels) {
    const double area = double(std::max(pixels.width(), 1)) * std::max(pixels.height(), 1);
    if (area <= kMaxPicturePixels) return pixels;
    // The root spreads the reduction over both sides: 8192 x 8192 is four times the bound, so f =
    // 0.5 and the result is 4096 x 4096.
    const double f = std::sqrt(kMaxPicturePixels / area);
    return QSize(std::max(1, int(pixels.width() * f)), std::max(1, int(pixels.height() * f)));
}

namespace {

QRect pixelBox(const DrawContext& dc, const QRectF& mm) {
    // QRect includes both corner points, so corners that fall on the same pixel give a box of 1 x
    // 1, not an empty one.
    return QRect(dc.px(mm.left(), mm.top()), dc.px(mm.right(), mm.bottom())).normalized();
}

void frameBox(QPainter& p, const QRect& r, int width) {
    p.save();
    p.setBrush(Qt::NoBrush);
    // A width that rounds to 0 at a small scale is raised to one pixel.
    p.setPen(QPen(Qt::black, std::max(width, 1)));
    p.drawRect(r);
    p.restore();
}

}  // namespace

// The picture is fetched before anything is painted, so that a failed read can leave the page
// untouched. The box is whitened only afterwards, then comes the picture and last the frame, which
// would otherwise be covered.
void draw_gazou(QPainter& p, const DrawContext& dc, const tgazou& g, const ImageSource& source) {
    if (!g.active) return;
    const Engine& eng = *dc.engine;
    const QRect box = pixelBox(dc, QRectF(g.leftmm, g.topmm, g.widthmm, g.heightmm));
    if (box.isEmpty()) return;
    const bool editor = eng.settings.buildmode == 1;
    QImage pic;
    if (!is_blank_picture(g.filename)) {
        if (!source) return;
        PictureRequest req;
        req.filename = g.filename;
        req.pixels = box.size();
        // With rleft 250 and rright 750 half the width is kept, so a box 300 pixels wide asks for
        // 600. The 64-bit product cannot overflow, and 20000 caps the size for a very narrow cut.
        if (editor && g.rleft > 0 && g.rright > g.rleft && g.rbottom > g.rtop) {
            // The cut-out fills the box: the picture is read that much larger.
            req.pixels = QSize(int(std::min<qint64>(box.width() * 1000LL / (g.rright - g.rleft), 20000)),
                               int(std::min<qint64>(box.height() * 1000LL / (g.rbottom - g.rtop), 20000)));
        }
        // The source returns the picture unturned and treat_picture turns it later, so a quarter
        // turn asks for exchanged sides.
        if (editor && (g.kaitenindex == 1 || g.kaitenindex == 3)) req.pixels.transpose();
        // Bounding comes last because the cut-out above can enlarge the request well past the box.
        req.pixels = bounded_picture_size(req.pixels);
        req.thumbnailOk = !editor && dc.view == 0 && use_exif_thumbnail(g, eng.view);
        pic = source(req);
        // A picture that cannot be read has no display: what lies under it stays in sight. A
        // file that is there is a load failure, told once for the picture on this page.
        if (pic.isNull()) {
            const EngineHooks& h = eng.hooks;
            if (dc.view == 0 && g.loadfailuretold != g.filename && h.pictureUnreadable && h.pictureExists &&
                h.pictureExists(g.filename)) {
                // The name is recorded before the hook runs, so a repaint started inside the hook
                // does not tell it again. A different file name makes a new report possible.
                g.loadfailuretold = g.filename;
                h.pictureUnreadable(g.filename);
            }
            return;
        }
    }
    p.save();
    p.fillRect(box, Qt::white);
    if (!pic.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        if (editor) {
            // The editor shows the picture as it prints: cut out, brightened and turned, in its box.
            if (!is_dxf_file(g.filename)) pic = treat_picture(pic, g);
            p.drawImage(box, pic);
        } else if (eng.store.kakudaiflag > 0) {
            p.drawImage(box, pic);
        } else {
            // A square picture in a box of 200 x 100 is drawn 100 x 100, 50 pixels in from the
            // left, with white on both sides.
            const QSize s = pic.size().scaled(box.size(), Qt::KeepAspectRatio);
            p.drawImage(QRect(QPoint(box.x() + (box.width() - s.width()) / 2, box.y() + (box.height() - s.height()) / 2), s),
                        pic);
        }
    }
    if (g.flagwaku) frameBox(p, box, 1);
    p.restore();
}

// A blank image prints nothing, not even its frame or name, unlike the white box on screen. The
// request carries no pixel size, as forPrint makes read_picture use the print bound.
void print_gazou(QPainter& p, const DrawContext& dc, const tgazou& g, const ImageSource& source, double scale) {
    if (!g.active || is_blank_picture(g.filename)) return;
    PictureRequest req;
    req.filename = g.filename;
    req.forPrint = true;
    QImage pic;
    if (source) pic = source(req);
    if (pic.isNull()) {
        // A file that is there but cannot be read is a load failure; any other is missing.
        const auto& exists = dc.engine->hooks.pictureExists;
        if (exists && exists(g.filename))
            showMessage(QStringLiteral("error #1235-4"));
        else
            showMessage((g.mediabangou == 0 ? QStringLiteral("error #23423-1 ") : QStringLiteral("error #23423-2 ")) +
                        g.filename + QStringLiteral("の画像ファイルがみつかりません。"));
        return;
    }
    // The editor prints a picture in its own box, as it shows it.
    const QRectF mm = dc.engine->settings.buildmode == 1 ? QRectF(g.leftmm, g.topmm, g.widthmm, g.heightmm)
                                                          : fitted_box(g, pic.size());
    // The cut-out is taken at full resolution and reduced afterwards; the other order would lose
    // detail that the paper could show.
    QImage out = treat_picture(pic, g);
    out = downsample_for_print(out, mm.width(), mm.height(), scale);
    const QRect box = pixelBox(dc, mm);
    p.save();
    if (is_dxf_file(g.filename)) p.fillRect(pixelBox(dc, QRectF(g.leftmm, g.topmm, g.widthmm, g.heightmm)), Qt::white);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(box, out);
    // The frame follows the element's own box, not the fitted picture, and thickens with the
    // scale: dc.scale() of 10 gives 3 pixels.
    if (g.flagwaku)
        frameBox(p, pixelBox(dc, QRectF(g.leftmm, g.topmm, g.widthmm, g.heightmm)),
                 int(round(dc.scale() * 0.3)));
    if (g.flagfilename_prnt) {
        tmoji m;
        m.leftmm = g.leftmm;
        // The text is 4 mm high and ends 0.3 mm above the image: for an image at 50 mm it starts
        // at 45.7 mm.
        m.topmm = g.topmm - 4.0 - 0.3;
        m.fontsizemm = 4.0;
        m.fontname = QStringLiteral("ＭＳ 明朝");
        m.mode = 0;
        m.text = QFileInfo(g.filename).fileName();
        // The width is measured from the text and font, so both must be set before this line.
        m.widthmm = getstdtextwidth(4.0, m.fontname, 0, false, m.text, dc.engine->settings.screenppi);
        m.active = true;
        draw_moji(p, dc, m, 0, -1);
    }
    p.restore();
}

// The handle codes are those that check_near_boxedge gives. A corner follows x alone and the
// height is derived: from a box of 100 x 50 at the origin, handle 2 at x = 60 gives 60 x 30. A
// start width of 0 gives height 0, and an unknown handle returns the start box.
QRectF gazou_resize_box(const QRectF& start, int handle, double x, double y) {
    const double L = start.left(), T = start.top(), W = start.width(), H = start.height();
    double left = L, top = T, right = L + W, bottom = T + H;
    switch (handle) {
    case 0: left = x; top = bottom - (W != 0 ? H * (L + W - x) / W : 0); break;
    case 1: left = x; bottom = T + (W != 0 ? H * (L + W - x) / W : 0); break;
    case 2: right = x; bottom = T + (W != 0 ? H * (x - L) / W : 0); break;
    case 3: right = x; top = bottom - (W != 0 ? H * (x - L) / W : 0); break;
    case 10: left = x; break;
    case 11: bottom = y; break;
    case 12: right = x; break;
    case 13: top = y; break;
    default: break;
    }
    // A pointer dragged past the opposite side gives a negative width or height, which is turned
    // round here.
    return QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
}

bool finish_gazou_resize(tgazou& g, const QRectF& box) {
    if (box.width() >= 3 && box.height() >= 3) {
        g.leftmm = box.left();
        g.topmm = box.top();
        g.widthmm = box.width();
        g.heightmm = box.height();
        g.flaggazouchanged = true;
        return true;
    }
    showMessage(QStringLiteral("画像の横幅や高さは3mm以下にはできません。"));
    return false;
}

// The fields are copied one by one, so a new field of tgazou is not carried until it is added
// here. The record of a told load failure stays the target's own as well.
void copy_gazou(const tgazou& s, tgazou& t) {
    t.leftmm = s.leftmm;
    t.topmm = s.topmm;
    t.heightmm = s.heightmm;
    t.ratio = s.ratio;
    t.widthmm = s.widthmm;
    t.kaitenindex = s.kaitenindex;
    t.filename = s.filename;
    t.flaghizuke = s.flaghizuke;
    t.flagfilename_disp = s.flagfilename_disp;
    t.flagfilename_prnt = s.flagfilename_prnt;
    t.flagwaku = s.flagwaku;
    t.flaggazouchanged = s.flaggazouchanged;
    t.rleft = s.rleft;
    t.rtop = s.rtop;
    t.rright = s.rright;
    t.rbottom = s.rbottom;
    t.flagellipse = s.flagellipse;
    t.brightness = s.brightness;
    t.mediabangou = s.mediabangou;
    t.active = s.active;
}

RenderHooks standard_render_hooks(ImageSource source) {
    RenderHooks h;
    h.tagyoumoji = [](QPainter& p, const DrawContext& dc, const ttagyoumoji& t, bool hidden) {
        draw_tagyoumoji(p, dc, t, hidden);
    };
    // The source is captured by value, so the hooks keep working after the caller's own copy is
    // gone.
    h.gazou = [source](QPainter& p, const DrawContext& dc, const tgazou& g, int) { draw_gazou(p, dc, g, source); };
    return h;
}

}  // namespace pe
