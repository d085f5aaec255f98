/*
 * Paints a page view through a QPainter, turning millimetre positions into canvas pixels with the
 * View's own scale. A full drawing runs in two passes: the base pass lays down white paper, the
 * deepest polygons and the pictures, then the redraw puts the other objects on top in a fixed
 * order and repeats them, clipped, over each image window. The passes share view.gazouWindows,
 * which the base pass fills and the redraw reads, so the base has to come first. One-line texts
 * and table cells meet in drawFittedText, which squeezes or spreads characters to a pixel width,
 * while framed texts are broken into runs and set line by line. Drawing also writes to the view:
 * messages, the window cache, the current window number and the shown width of slanted texts.
 */
#include "tpage/objectdraw.h"

#include "tpage/polygon.h"

#include "pageengine/painter.h"
#include "pageengine/textdraw.h"
#include "platform/delphi.h"
#include "platform/errorchain.h"
#include "platform/narrowfont.h"
#include "richtext/runlayout.h"
#include "platform/userfile.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tp {
namespace {

using plat::delphi::round;
using plat::delphi::trunc;

// Colours hold red in the lowest byte and blue in the third, so 0xFFFF00 splits into red 0, green
// 255, blue 255.
constexpr int kAqua = 0xFFFF00;
constexpr int kFuchsia = 0xFF00FF;

// Bits above the third byte are dropped, so a colour of -1 comes out as white.
QColor wincolor(int c) { return QColor(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff); }

int roundi(double v) { return int(round(v)); }

// Point size of a height in mm as the text routines reckon it, and the font at that size in
// device pixels.
int pointsOf(const View& v, double heightMm) { return int(trunc(heightMm * v.dotpermm / v.screendpi * 72 + 0.49)); }
// The pixel size is set last because it replaces the point size given to make_element_font. 12
// points at 96 dpi become 16 pixels. Both sizes are held at 1 or more, so a tiny height still
// yields a usable font.
QFont viewFont(const View& v, const QString& face, int points, int styleno, bool underline) {
    QFont f = pe::make_element_font(face, std::max(1, points), styleno, underline);
    if (v.ownFacesOnly) f.setStyleStrategy(QFont::NoFontMerging);
    f.setPixelSize(std::max(1, roundi(points * v.screendpi / 72)));
    return f;
}

// In highlight mode the raster operation combines the pen with what is already on the canvas, so
// drawing the same shape a second time restores the pixels. The mode stays on the painter, so
// callers put this between save and restore.
void setEditPen(QPainter& p, bool highlight) {
    if (highlight) p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    p.setPen(QPen(wincolor(highlight ? kFuchsia : kAqua), 1));
    p.setBrush(Qt::NoBrush);
}

// Built from a corner and a size, so right() and bottom() lie one pixel short of the second
// corner: corners at 10 and 30 give width 20 and right() 29. Code that needs the true corner adds
// 1.
QRect boxOf(const View& v, double x1, double y1, double x2, double y2) {
    const QPoint a = v.mmToView(x1, y1), b = v.mmToView(x2, y2);
    return QRect(a.x(), a.y(), b.x() - a.x(), b.y() - a.y());
}

}  // namespace

// Page y grows downwards, so y is negated on the way in and out and a positive angle turns
// counter-clockwise as seen. Turning (10, 0) by 90 degrees about (0, 0) gives (0, -10), straight
// above the centre. A point on the centre comes back as the centre.
QPointF rotatePoint(double angleDeg, QPointF point, QPointF centre) {
    return plat::guarded(11210, [&] {
        const double vx = point.x() - centre.x(), vy = point.y() - centre.y();
        const double r = std::hypot(vx, vy);
        if (r == 0) return centre;
        const double phi = std::atan2(-vy, vx);
        const double psi = angleDeg * M_PI / 180 + phi;
        return QPointF(centre.x() + r * std::cos(psi), centre.y() - r * std::sin(psi));
    });
}

namespace {
// The glyph width find_font_width settled on last; 0 before its first use (taken as 30).
int fontwidthguess = 0;
}  // namespace

// The search starts from the width the previous call left behind, whatever its font or view. That
// guess is one plain variable for all callers, which ties these calls to one thread.
int find_font_width(const QFont& font, int height, const QString& text, int target, const QPaintDevice* device) {
    return plat::guarded(10956, [&] { return plat::narrow_char_width(fontwidthguess, font, height, text, target, device, {}); });
}

// A glyph width of 0 or less is raised to 1 before the font is made.
QFont make_narrow_font(const QFont& font, int glyphwidth, int height) {
    return plat::guarded(10957, [&] { return plat::MakeNarrowFont(font, std::max(glyphwidth, 1), height); });
}

// x and y are the top left corner of the text, not its baseline; the ascent is added when a
// character is put down. The target is a width in device pixels: wider text is narrowed to it,
// narrower text is spread over it.
void drawFittedText(QPainter& p, int x, int y, int target, const QFont& font, const QString& text) {
    plat::guarded(10954, [&] {
        if (text.isEmpty()) return;
        p.save();
        QFont f = font;
        // Metrics are taken for the painter's device, so widths match the resolution of the canvas
        // that is drawn on.
        double w = QFontMetricsF(f, p.device()).horizontalAdvance(text);
        // A text wider than its target gets a font of narrower glyphs.
        if (target < w) {
            // The cell height is read from the original font before f is replaced, so narrowing
            // changes the width of the glyphs at an unchanged height.
            const int h = pe::font_cell_height(f, p.device());
            f = make_narrow_font(f, find_font_width(f, h, text, target, p.device()), h);
            // Measured again because the narrowed font need not hit the target exactly; the
            // spacing below takes up what is left.
            w = QFontMetricsF(f, p.device()).horizontalAdvance(text);
        }
        p.setFont(f);
        const QFontMetricsF fm(f, p.device());
        // The characters laid out over the target (10955).
        plat::guarded(10955, [&] {
        const std::vector<pe::Cell> chars = pe::split_cells(text);
        int units = 0;
        for (const pe::Cell& c : chars) units += c.cells;
        auto put = [&](const QString& ch, double at) { p.drawText(QPointF(x + at, y + fm.ascent()), ch); };
        // A lone character is centred, which also keeps the gap formula below from dividing by
        // zero. For a character of two cells u is already half its width: 20 pixels wide in a
        // target of 51 gives u = 10 and an offset of 25 - 10 = 15.
        if (units > 0 && chars.size() == 1) {
            const double u = w / units;
            put(chars[0].ch, target / 2 - double(trunc(chars[0].cells == 1 ? u / 2 : u)));
        } else if (units > 0) {
            const double u = w / units;
            // The spare width is shared among the gaps between characters, and is negative if the
            // text is still too wide. Four one-cell characters 40 wide in a target of 70 give u =
            // 10 and g = 10, so they start at 0, 20, 40 and 60 and the last ends at 70.
            const double g = (target - w) / double(chars.size() - 1);
            int position = 0;
            for (size_t k = 0; k < chars.size(); ++k) {
                // Places follow the cell count, not the advance of the single glyph, so
                // proportional glyphs still fall on an even grid.
                put(chars[k].ch, double(trunc(position * u + double(k) * g)));
                position += chars[k].cells;
            }
        }
        });
        p.restore();
    });
}

// Alignment is done with blanks: mode 1 pads in front, mode 2 on both sides, and the padded text
// is then fitted to the box. Mode 3 spreads the bare text over the box, while modes 0 and 4 keep
// it at the left. A negative frameColor leaves out the frame.
void drawMoji(QPainter& p, const View& v, const Moji& m, int textColor, int frameColor) {
    plat::guarded(10939, [&] { plat::guarded(10940, [&] {
        p.save();
        const QPoint p1 = v.mmToView(m.leftmm, m.topmm);
        if (frameColor >= 0 && !v.editmarksHidden) {
            plat::guarded(10938, [&] {
                p.setPen(QPen(wincolor(frameColor), 1));
                p.setBrush(Qt::NoBrush);
                p.drawRect(boxOf(v, m.leftmm, m.topmm, m.leftmm + m.widthmm, m.topmm + m.fontsizemm));
            });
        }
        const QFont font = viewFont(v, m.fontname, pointsOf(v, m.fontsizemm), m.styleno, m.flagunderline);
        const int boxw = int(trunc(m.widthmm * v.dotpermm + 0.49));
        // The standard width comes back in millimetres and is turned into pixels here, so it can
        // be compared with boxw.
        auto widthOf = [&](const QString& s) {
            return pe::getstdtextwidth(m.fontsizemm, m.fontname, m.styleno, m.flagunderline, s, int(v.screendpi),
                                       !v.ownFacesOnly) *
                   v.dotpermm;
        };
        // Spread text (mode 3) takes the box whatever its own width.
        int textw = m.mode == 3 ? boxw : int(trunc(widthOf(m.text) + 0.49));
        // The width of a blank pads the aligned modes only.
        const double spacew = (m.mode == 1 || m.mode == 2) ? widthOf(QStringLiteral(" ")) : 0;
        QString text = m.text;
        // The callers divide by spacew before this runs, so n may be infinite or not a number when
        // a blank has no width. Testing spacew first keeps such a value away from the rounding and
        // gives no blanks.
        auto blanks = [&](double n) { return QString(std::max(0, spacew > 0 ? roundi(n) : 0), QLatin1Char(' ')); };
        switch (m.mode) {
        case 1:
            if (boxw < textw) {
                textw = boxw;
            } else {
                // A box of 100, a text of 60 and a blank of 10 put four blanks in front. The
                // target becomes the whole box, so the fitting absorbs the rounding of the blank
                // count.
                text = blanks((boxw - textw) / spacew) + text;
                textw = boxw;
            }
            break;
        case 2:
            if (boxw < textw) {
                textw = boxw;
            } else {
                // With the same numbers each side gets two blanks.
                const QString pad = blanks((boxw - textw) / spacew / 2);
                text = pad + text + pad;
                textw = boxw;
            }
            break;
        case 3:
            textw = boxw;
            break;
        case 0:
        case 4:
            // Short text keeps its natural width and is not spread; long text is squeezed into the
            // box.
            textw = std::min(textw, boxw);
            break;
        // Other modes keep the natural width even where it passes the box.
        default:
            break;
        }
        p.setPen(wincolor(textColor));
        drawFittedText(p, p1.x(), p1.y(), textw, font, text);
        p.restore();
    }); });
}

// Takes the text by non-const reference because it stores the shown width in widthmmhyouji, which
// the frame below then uses. Empty text or a scale of 0 or less returns before anything is divided
// by them.
void drawSyamoji(QPainter& p, const View& v, Syamoji& s, int frameColor, int textColor) {
    if (!s.active) return;
    plat::guarded(11207, [&] { plat::guarded(11208, [&] {
        const int n = int(s.text.size());
        if (n == 0 || v.dotpermm <= 0) return;
        p.save();
        // The pitch of a character is a whole number of pixels, at least 1, whereas the shown
        // width uses the unrounded pitch. At 4 dots per mm, 7 characters over 30 mm get 17 pixels
        // each, so the text takes 119 pixels and the frame 120.
        const double glyph = std::max(1.0, double(round(s.widthmm * v.dotpermm / n)));
        s.widthmmhyouji = (s.widthmm * v.dotpermm / n) * n / v.dotpermm;
        QFont font = pe::make_element_font(s.fontname, 10, s.styleno, false);
        if (v.ownFacesOnly) font.setStyleStrategy(QFont::NoFontMerging);
        // Replaces the nominal size of 10 given to make_element_font.
        font.setPixelSize(std::max(1, roundi(s.fontsizemm * v.dotpermm)));
        const QFontMetricsF fm(font, p.device());
        const double natural = fm.horizontalAdvance(s.text);
        const QPoint at = v.mmToView(s.leftmm, s.topmm);
        // The inner save keeps the turn and stretch off the frame, whose corners are turned by
        // rotatePoint instead.
        p.save();
        p.translate(at);
        // The painter applies the last transform first: the text is stretched along its own
        // baseline, then turned about its top left corner, then moved into place. The angle is
        // negated because the painter turns clockwise for positive values, while kakudo counts
        // counter-clockwise as in rotatePoint.
        p.rotate(-s.kakudo);
        if (natural > 0) p.scale(glyph * n / natural, 1);
        p.setFont(font);
        p.setPen(wincolor(textColor));
        p.drawText(QPointF(0, fm.ascent()), s.text);
        p.restore();
        if (!v.editmarksHidden) plat::guarded(11209, [&] {
            const QPointF o(s.leftmm, s.topmm);
            QPolygon frame;
            for (const QPointF& c : {o, QPointF(s.leftmm + s.widthmmhyouji, s.topmm),
                                     QPointF(s.leftmm + s.widthmmhyouji, s.topmm + s.fontsizemm),
                                     QPointF(s.leftmm, s.topmm + s.fontsizemm)}) {
                const QPointF t = rotatePoint(s.kakudo, c, o);
                frame << v.mmToView(t.x(), t.y());
            }
            p.setPen(QPen(wincolor(frameColor), 1));
            p.setBrush(Qt::NoBrush);
            p.drawPolygon(frame);
        });
        p.restore();
    }); });
}

// The result has seven points whatever the shape: four corners clockwise, then one foot of the
// tail, the tip at index 5, and the other foot. The fourth corner is the one from which the
// outline enters the side that carries the tail.
QPolygonF calloutOutline(const Tagyoumoji& t) {
    return plat::guarded(11312, [&] {
        const double x1 = t.x1mm, y1 = t.y1mm, x2 = t.x2mm, y2 = t.y2mm;
        const double px = t.pointerxmm, py = t.pointerymm;
        // A negative pointer x means no tail, and a tip inside the box grown by 5 mm gives none
        // either. The first corner is then repeated four times, which leaves a plain rectangle to
        // draw but keeps the count at seven.
        if (t.pointerxmm < 0 || (px > x1 - 5 && px < x2 + 5 && py > y1 - 5 && py < y2 + 5))
            return QPolygonF({{x1, y1}, {x1, y1}, {x1, y1}, {x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}});
        enum { Left = 1, Top, Right, Bottom };
        int side;
        // A tip level with the box goes to the left or right side. Tips within 5 mm are already
        // gone, so comparing with x1 alone is enough to tell the two apart.
        if (py > y1 && py < y2) {
            side = px >= x1 ? Right : Left;
        } else if (px > x1 && px < x2) {
            side = py >= y2 ? Bottom : Top;
        } else {
            // Off a corner, the larger distance picks the side, and a tie goes to top or bottom.
            // For a box from (0, 0) to (50, 20) and a tip at (60, 45), 25 down beats 10 across, so
            // the tail leaves the bottom.
            const double vertical = py <= y1 ? y1 - py : py - y2;
            const double horizontal = px <= x1 ? x1 - px : px - x2;
            if (vertical >= horizontal)
                side = py <= y1 ? Top : Bottom;
            else
                side = px <= x1 ? Left : Right;
        }
        const double h = y2 - y1, w = x2 - x1;
        double l, m;
        if (side == Left || side == Right) {
            // l is the distance from the corner to the tail and m the width of its foot. Short
            // sides shrink both in proportion: a height of 7.5 gives 1 and 2. Together they take
            // at most 0.4 of the side, so the foot stays within its own half.
            l = h >= 15 ? 2 : h * 2 / 15;
            m = h >= 15 ? 4 : h * 4 / 15;
        } else {
            l = w > 30 ? 4 : w * 4 / 30;
            m = w > 30 ? 8 : w * 8 / 30;
        }
        const QPointF tip(px, py);
        // The foot sits near whichever end of the side is closer to the tip.
        const bool nearStart = (side == Left || side == Right) ? py < (y1 + y2) / 2 : px < (x1 + x2) / 2;
        switch (side) {
        case Left:
            return nearStart ? QPolygonF({{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1 + l + m}, tip, {x1, y1 + l}})
                             : QPolygonF({{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y2 - l}, tip, {x1, y2 - l - m}});
        case Top:
            return nearStart ? QPolygonF({{x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}, {x1 + l, y1}, tip, {x1 + l + m, y1}})
                             : QPolygonF({{x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}, {x2 - l - m, y1}, tip, {x2 - l, y1}});
        case Right:
            return nearStart ? QPolygonF({{x2, y2}, {x1, y2}, {x1, y1}, {x2, y1}, {x2, y1 + l}, tip, {x2, y1 + l + m}})
                             : QPolygonF({{x2, y2}, {x1, y2}, {x1, y1}, {x2, y1}, {x2, y2 - l - m}, tip, {x2, y2 - l}});
        default:
            return nearStart ? QPolygonF({{x1, y2}, {x1, y1}, {x2, y1}, {x2, y2}, {x1 + l + m, y2}, tip, {x1 + l, y2}})
                             : QPolygonF({{x1, y2}, {x1, y1}, {x2, y1}, {x2, y2}, {x2 - l, y2}, tip, {x2 - l - m, y2}});
        }
    });
}

// Returns the slot number counted from 1, or 0 for no hit. Edges count as inside, and where boxes
// overlap the lowest slot wins. Texts with a pointer x above 0 are passed over.
int findTagyoumojiAt(const View& view, double x, double y) {
    for (size_t i = 0; i < view.tagyoumojis.size(); ++i) {
        const Tagyoumoji& t = view.tagyoumojis[i];
        if (t.active && t.pointerxmm <= 0 && x >= t.x1mm && x <= t.x2mm && y >= t.y1mm && y <= t.y2mm) return int(i) + 1;
    }
    return 0;
}

Qt::CursorShape cursorOverTagyoumoji(const View& view, int px, int py) {
    const QPointF mm = view.viewToMm(px, py);
    return findTagyoumojiAt(view, mm.x(), mm.y()) > 0 ? Qt::SizeAllCursor : Qt::ArrowCursor;
}

namespace {

// Builds a temporary Line, drawn in by spacemm2 at both ends, so that the ruling goes through the
// same drawLine as the lines of the page.
void drawRuledLine(QPainter& p, const View& view, const Tagyoumoji& t, double y) {
    Line l;
    l.line.startxmm = t.x1mm + t.spacemm2;
    l.line.endxmm = t.x2mm - t.spacemm2;
    l.line.startymm = l.line.endymm = y;
    l.line.width = t.linewidthmm;
    l.line.jissen = t.jissen;
    l.line.kuuhaku = t.kuuhaku;
    l.line.color = t.underlinecolor;
    l.line.active = true;
    plat::guarded(10104, [&] { drawLine(p, view, l, false, t.underlinecolor); });
}

// Draws runs first to last, both included, from left to right. y is the height of the ruled line
// the text stands on, and x moves on in millimetres after each run.
void drawRichLine(QPainter& p, const View& view, const rtf::RunDocument& doc, const rtf::Measure& measure,
                  const QVector<rtf::Run>& runs, int first, int last, double y, double x, double linewidthmm) {
    for (int i = first; i <= last; ++i) {
        const rtf::Run& run = runs[i];
        if (run.astring.isEmpty()) continue;
        const double w = measure(run, run.astring);
        QFont font = plat::guarded(10105, [&] { return rtf::runFont(doc, run); });
        // sizeno counts half points: 24 is 12 points or about 4.23 mm, which on a canvas at screen
        // scale and 96 dpi comes back as 12 points and 16 pixels.
        const int points = int(trunc((run.sizeno / 2.0 * 25.4 / 72) * view.dotpermm / view.screendpi * 72 + 0.49));
        font.setPixelSize(std::max(1, roundi(points * view.screendpi / 72)));
        p.setFont(font);
        p.setPen(plat::guarded(10106, [&] { return doc.color(run.colorno); }));
        // Lifts the top of the text above the ruled line by the type size divided by 1.1, a
        // clearance of 0.4 mm and half the line width. For sizeno 24 that is about 4.25 mm plus
        // the half width.
        const QPoint at = view.mmToView(x, y - run.sizeno * 25.4 / 72 / 2.2 - 0.4 - linewidthmm / 2);
        p.drawText(QPointF(at.x(), at.y() + QFontMetricsF(font, p.device()).ascent()), run.astring);
        // The measured width is in screen pixels; it is scaled to the canvas, rounded to whole
        // dots and turned back into millimetres. A width of 50 at 96 dpi on a canvas of 8 dots per
        // mm is 105.8, rounded to 106 dots, so x moves by 13.25 mm.
        x += round(w * view.dotpermm / view.screendpi * 25.4) / view.dotpermm;
    }
}

void drawRichText(QPainter& p, View& view, const Tagyoumoji& t) {
    plat::guarded(10103, [&] {
        const rtf::RunDocument doc = plat::guarded(10107, [&] { return rtf::readRuns(t.mojiretu, rtf::Dialect::TemplatePage); });
        view.messages << doc.messages;
        const rtf::Measure measure = rtf::fontMeasure(doc, view.screendpi);
        const QVector<rtf::Run> runs = plat::guarded(
            10108, [&] { return rtf::breakRuns(doc.runs, rtf::boxWidthPixels(t.x2mm - t.x1mm, view.screendpi), measure, 10113); });
        if (t.flagunderline) {
            // A pitch of 0 or less draws the first ruled line only.
            int count = 0;
            // The first line lies one pitch plus the inset below the top: with y1mm 10, spacemm 8
            // and spacemm2 2 the lines fall at 20, 28, 36 and so on down to the bottom edge.
            for (double y = t.y1mm + t.spacemm + t.spacemm2; y <= t.y2mm; y += t.spacemm) {
                // A very small pitch would otherwise ask for a huge number of lines, so the count
                // is capped and a message is left in the view.
                if (++count > 10000) {
                    view.messages << QStringLiteral("error #bl1212");
                    break;
                }
                drawRuledLine(p, view, t, y);
                if (t.spacemm <= 0) break;
            }
        }
        const double left = t.x1mm + t.spacemm2;
        // Same start and pitch as the ruled lines, so that text and ruling stay together; change
        // both or neither.
        double y = t.y1mm + t.spacemm + t.spacemm2;
        int lineStart = 0;
        // A run with cr set begins a new line, so finding one draws the line before it. Run 0
        // opens the first line whatever its flag, hence the start at 1.
        for (int i = 1; i < runs.size(); ++i) {
            if (!runs[i].cr) continue;
            // Lines whose ruled height falls below the box are not drawn, and nothing after them
            // can fit.
            if (y > t.y2mm) return;
            drawRichLine(p, view, doc, measure, runs, lineStart, i - 1, y, left, t.linewidthmm);
            y += t.spacemm;
            if (y > t.y2mm) return;
            lineStart = i;
        }
        // The last line has no following cr to trigger it, so it is drawn here.
        if (!runs.isEmpty() && y <= t.y2mm) drawRichLine(p, view, doc, measure, runs, lineStart, int(runs.size()) - 1, y, left, t.linewidthmm);
    });
}

}  // namespace

// A highlighted text shows its outline alone, without fill or words, so that a second highlight
// drawing can undo the first.
void drawTagyoumoji(QPainter& p, View& view, const Tagyoumoji& t, bool highlight) {
    if (!t.active) return;
    // The box on this canvas (11310): the page image or an image window over it.
    plat::guarded(11309, [&] { plat::guarded(11310, [&] {
        p.save();
        if (highlight) {
            setEditPen(p, true);
        } else if (t.flagshowwaku) {
            p.setPen(QPen(wincolor(t.wakucolor), std::max(1, view.penWidth(t.wakuwidthmm))));
        } else {
            p.setPen(QPen(wincolor(kAqua), 1));
        }
        if (!highlight) p.setBrush(t.flagshowhaikei ? QBrush(wincolor(t.haikeicolor)) : QBrush(Qt::NoBrush));
        // The background is the fill of this outline, so flagshowhaikei has an effect only
        // together with flagshowwaku.
        if (t.flagshowwaku) {
            QPolygon outline;
            for (const QPointF& pt : calloutOutline(t)) outline << view.mmToView(pt.x(), pt.y());
            p.drawPolygon(outline);
        }
        p.restore();
        if (!highlight) {
            p.save();
            drawRichText(p, view, t);
            p.restore();
        }
    }); });
}

// Without highlight, a border width of 0 or less draws nothing at all, not even the fill.
// Otherwise a thin aqua box goes down first and the real border and fill are painted over it.
void drawRectangle(QPainter& p, const View& v, const Rectangle& r, bool highlight) {
    if (!r.active) return;
    plat::guarded(11071, [&] { plat::guarded(11072, [&] {
        p.save();
        setEditPen(p, highlight);
        const QRect box = boxOf(v, r.x1mm, r.y1mm, r.x2mm, r.y2mm);
        if (highlight || r.wakuwidthmm > 0) p.drawRect(box);
        if (!highlight && r.wakuwidthmm > 0) {
            p.setPen(QPen(wincolor(r.linecolor), v.penWidth(r.wakuwidthmm)));
            p.setBrush(r.brushstyleno == 0 ? QBrush(wincolor(r.brushcolor)) : QBrush(Qt::NoBrush));
            // c is the corner diameter in pixels, and drawRoundedRect takes radii, hence the
            // halves. A marumi of 2 at 4 dots per mm gives 16 and radii of 8.
            const int c = roundi(r.marumi * v.dotpermm * 2);
            p.drawRoundedRect(box.adjusted(0, 0, 0, 1), c / 2.0, c / 2.0);
        }
        p.restore();
    }); });
}

// The bounding box is drawn in both modes; when highlighted it stands for the ellipse, which is
// then left out.
void drawEllipse(QPainter& p, const View& v, const Ellipse& e, bool highlight) {
    if (!e.active) return;
    plat::guarded(10251, [&] { plat::guarded(10252, [&] {
        p.save();
        setEditPen(p, highlight);
        const QRect box = boxOf(v, e.x1mm, e.y1mm, e.x2mm, e.y2mm);
        p.drawRect(box);
        if (!highlight) {
            p.setPen(QPen(wincolor(e.linecolor), v.penWidth(e.wakuwidthmm)));
            p.setBrush(e.brushstyleno == 0 ? QBrush(wincolor(e.brushcolor)) : QBrush(Qt::NoBrush));
            p.drawEllipse(box);
        }
        p.restore();
    }); });
}

namespace {

// A cell text in its box: blanks added on both sides by the width it takes in ＭＳ 明朝 at the
// cell height (10569), then fitted to the target width.
void drawCellText(QPainter& p, const View& v, const Hyou& h, const QFont& font, QString text, double left, double top,
                  double colw) {
    plat::guarded(10568, [&] {
        const double s = v.dotpermm;
        // The text gets 90 percent of the column; drawHyou starts it 5 percent in, which leaves
        // equal margins.
        const int target = int(trunc(0.9 * colw * s + 0.49));
        plat::guarded(10569, [&] {
            auto widthOf = [&](const QString& t) {
                return pe::getstdtextwidth(h.mojisizemm, QStringLiteral("ＭＳ 明朝"), 0, false, t, int(v.screendpi),
                                           !v.ownFacesOnly) *
                       s;
            };
            const double textw = widthOf(text), blankw = widthOf(QStringLiteral(" "));
            // A target of 100, a text of 40 and a blank of 10 give three blanks on each side. Text
            // wider than the target gets none and is squeezed by drawFittedText.
            if (target >= textw && blankw > 0) {
                const QString pad(std::max(0, roundi((target - textw) / blankw / 2)), QLatin1Char(' '));
                text = pad + text + pad;
            }
        });
        const QPoint at = v.mmToView(left, top);
        drawFittedText(p, at.x(), at.y(), target, font, text);
    });
}

}  // namespace

// Draws the outer frame, the inner rules, then the cell texts row by row. A highlighted table is
// reduced to its box.
void drawHyou(QPainter& p, const View& v, const Hyou& h, bool highlight) {
    if (!h.active) return;
    // The table on this canvas (10567).
    plat::guarded(10566, [&] { plat::guarded(10567, [&] {
        p.save();
        const QRect box = boxOf(v, h.x1mm, h.y1mm, h.x2mm, h.y2mm);
        if (highlight) {
            setEditPen(p, true);
            p.drawRect(box);
            p.restore();
            return;
        }
        const double s = v.dotpermm;
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::black, std::max(1, roundi(h.wakumm * s))));
        // The added 1 brings the frame to the mapped corners, where the inner rules end, since
        // right() and bottom() stop one pixel short.
        p.drawLine(box.topLeft(), QPoint(box.right() + 1, box.top()));
        p.drawLine(QPoint(box.right() + 1, box.top()), QPoint(box.right() + 1, box.bottom() + 1));
        p.drawLine(QPoint(box.right() + 1, box.bottom() + 1), QPoint(box.left(), box.bottom() + 1));
        p.drawLine(QPoint(box.left(), box.bottom() + 1), box.topLeft());
        const std::vector<double> rows = pe::table_shares(h.rrowheights, h.gyousuu);
        const std::vector<double> cols = pe::table_shares(h.rcolwidths, h.retusuu);
        const double width = h.x2mm - h.x1mm, height = h.y2mm - h.y1mm;
        p.setPen(QPen(Qt::black, std::max(1, roundi(h.senmm * s))));
        double sum = 0;
        // Shares are fractions of the table and are summed as the loop goes, stopping before the
        // last row because its lower edge is the frame. Shares of 0.25, 0.25 and 0.5 over a height
        // of 40 from y 10 put rules at 20 and 30.
        for (int r = 0; r + 1 < h.gyousuu; ++r) {
            sum += rows[size_t(r)];
            const double y = h.y1mm + sum * height;
            p.drawLine(v.mmToView(h.x1mm, y), v.mmToView(h.x2mm, y));
        }
        sum = 0;
        for (int c = 0; c + 1 < h.retusuu; ++c) {
            sum += cols[size_t(c)];
            const double x = h.x1mm + sum * width;
            p.drawLine(v.mmToView(x, h.y1mm), v.mmToView(x, h.y2mm));
        }
        const QStringList cells = pe::split_terminated(h.mojigun, QStringLiteral("$%#"));
        const QFont font = viewFont(v, h.fontname, pointsOf(v, h.mojisizemm), 0, false);
        p.setPen(Qt::black);
        qsizetype k = 0;
        double top = h.y1mm;
        for (int r = 0; r < h.gyousuu; ++r) {
            const double rowh = rows[size_t(r)] * height;
            double left = h.x1mm;
            for (int c = 0; c < h.retusuu; ++c) {
                const double colw = cols[size_t(c)] * width;
                // Cells are taken in reading order, so k runs on across rows. value() returns an
                // empty string past the end of the list, so a short list leaves the remaining
                // cells blank. The text is centred in the row by its type height.
                drawCellText(p, v, h, font, cells.value(k++), left + 0.05 * colw, top + (rowh - h.mojisizemm) / 2, colw);
                left += colw;
            }
            top += rowh;
        }
        p.restore();
    }); });
}

namespace {

// What an image window shows: white where the picture does not reach, the picture stretched or
// fitted with its proportions, and the border when asked.
void paintGazouWindow(QPainter& p, const Gazou& g, const GazouWindow& w) {
    p.fillRect(w.rect, Qt::white);
    if (!w.picture.isNull()) {
        if (g.flagstretch) {
            p.drawImage(w.rect, w.picture);
        } else {
            // The largest size that keeps the proportions, centred in the window: a 400 by 200
            // picture in a 100 by 100 window becomes 100 by 50, 25 pixels down.
            const QSize fitted = w.picture.size().scaled(w.rect.size(), Qt::KeepAspectRatio);
            const QRect target(w.rect.x() + (w.rect.width() - fitted.width()) / 2,
                               w.rect.y() + (w.rect.height() - fitted.height()) / 2, fitted.width(), fitted.height());
            p.drawImage(target, w.picture);
        }
    }
    if (g.flagwaku) {
        p.save();
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        // A one-pixel pen draws one pixel past the rectangle at right and bottom; taking one off
        // keeps the border inside the window and its clip.
        p.drawRect(w.rect.adjusted(0, 0, -1, -1));
        p.restore();
    }
}

}  // namespace

// The slot counts from 0 here. Once a window is cached, a new position, size or file name in the
// object has no effect on it until its entry leaves gazouWindows.
void drawGazou(QPainter& p, View& v, size_t slot) {
    if (slot >= v.gazous.size() || !v.gazous[slot].active) return;
    plat::guarded(10342, [&] {
        const Gazou& g = v.gazous[slot];
        const auto it = v.gazouWindows.find(slot);
        GazouWindow window;
        if (it != v.gazouWindows.end()) {
            window = it->second;
        } else {
            // The window is placed and its picture loaded once; later drawings show it as it is.
            const QPoint at = v.mmToView(g.leftmm, g.topmm);
            window.rect = QRect(at, QSize(roundi(g.widthmm * v.dotpermm), roundi(g.heightmm * v.dotpermm)));
            QString path = g.filename;
            path.replace(QLatin1Char('\\'), QLatin1Char('/'));
            // A relative file name is looked up in the view's folder, after backslashes have
            // become slashes so that both path styles work.
            if (!v.folder.isEmpty() && QFileInfo(path).isRelative()) path = v.folder + QLatin1Char('/') + path;
            // A failed load leaves a null picture that is cached like any other, so the message
            // comes once and the window stays white.
            if (!window.picture.load(plat::regularFileOnly(path))) v.messages << QStringLiteral("error #1918 filename=") + g.filename;
            v.gazouWindows[slot] = window;
        }
        paintGazouWindow(p, g, window);
    });
}

void drawPageBase(QPainter& p, View& view, bool splashShown) {
    plat::guarded(10134, [&] {
        plat::guarded(10135, [&] { p.fillRect(QRect(0, 0, p.device()->width(), p.device()->height()), Qt::white); });
        // Depth-0 polygons go under the pictures. While the splash is shown they are left to
        // drawObjects, so one full drawing paints them on the page in just one of the two passes.
        if (!splashShown)
            for (const Polygon& g : view.polygons)
                if (g.iti == 0) drawPolygon(p, view, g, false);
        for (size_t i = 0; i < view.gazous.size(); ++i) drawGazou(p, view, i);
    });
}

namespace {

// The objects of the redraw in their fixed order. Over an image window they are drawn again, all
// but the depth-0 polygons and the rectangles of negative fill style, which the images cover.
void drawObjects(QPainter& p, View& view, bool splashShown, bool overImage) {
    auto polygons = [&](int iti) {
        for (const Polygon& g : view.polygons)
            if (g.iti == iti) drawPolygon(p, view, g, false);
    };
    if (splashShown && !overImage) polygons(0);
    polygons(1);
    for (const Rectangle& r : view.rectangles)
        if (!overImage || r.brushstyleno >= 0) drawRectangle(p, view, r, false);
    for (const Ellipse& e : view.ellipses) drawEllipse(p, view, e, false);
    // Framed texts without a pointer go down early; those with one come near the end, so that a
    // callout covers the lines and texts it crosses.
    for (const Tagyoumoji& t : view.tagyoumojis)
        if (t.pointerxmm < 0) drawTagyoumoji(p, view, t, false);
    for (const Hyou& h : view.hyous) drawHyou(p, view, h, false);
    for (const Moji& m : view.mojis) drawMoji(p, view, m, m.color, kAqua);
    for (Syamoji& s : view.syamojis) drawSyamoji(p, view, s, kAqua, s.color);
    for (const Line& l : view.lines) drawLine(p, view, l, false, l.line.color);
    // Arc marks appear in views numbered 1 and 2, and there only while edit marks are not hidden.
    const bool marks = !view.editmarksHidden && (view.number == 1 || view.number == 2);
    for (const Arc& a : view.arcs) drawArc(p, view, a, false, a.color, kAqua, marks);
    for (const Tagyoumoji& t : view.tagyoumojis)
        if (t.pointerxmm >= 0) drawTagyoumoji(p, view, t, false);
    polygons(2);
}

}  // namespace

// Works from the windows drawGazou has cached; an active image without an entry is skipped. Where
// windows overlap, the higher slot ends up on top together with its copy of the objects.
void redrawView(QPainter& p, View& view, bool splashShown) {
    drawObjects(p, view, splashShown, false);
    // The image windows lie over the page image: each shows its picture with the objects over it.
    for (size_t i = 0; i < view.gazous.size(); ++i) {
        const auto it = view.gazouWindows.find(i);
        if (!view.gazous[i].active || it == view.gazouWindows.end()) continue;
        p.save();
        // A clip already set by the caller is narrowed, not replaced, so a partial redraw stays
        // within its area.
        p.setClipRect(it->second.rect, p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        // Painting the picture again wipes out whatever the first pass drew within the window,
        // before the objects are laid over it.
        paintGazouWindow(p, view.gazous[i], it->second);
        // The destructor sets the window number back to 0 at the end of each turn, even when a
        // drawing routine throws. During the turn it holds the slot counted from 1.
        struct OnWindow {
            View& v;
            ~OnWindow() { v.window = 0; }
        } on{view};
        view.window = int(i) + 1;
        drawObjects(p, view, splashShown, true);
        p.restore();
    }
}

void drawPage(QPainter& p, View& view, bool splashShown) {
    drawPageBase(p, view, splashShown);
    redrawView(p, view, splashShown);
}

}  // namespace tp
