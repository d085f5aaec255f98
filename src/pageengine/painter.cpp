/*
 * Paints a page and its elements with QPainter, turning page millimetres into pixels through a
 * DrawContext that carries the view, offsets and device resolution. render_page lays the
 * background and sends the layers to paintLayer, which hands elements to the draw functions and
 * leaves pictures and multi-line texts to hooks. Where pictures are painted, a second pass
 * repaints the front layers inside their area. draw_syamoji stores the drawn width that
 * outline_of_syamoji reads, so that outline fits only after the text was drawn. paint_overlay
 * marks a finished page separately, using a PageView.
 */
#include "pageengine/painter.h"

#include "pageengine/engine.h"
#include "pageengine/geometry.h"
#include "pageengine/message.h"
#include "pageengine/textdraw.h"
#include "platform/delphi.h"
#include "platform/errorchain.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace pe {

using plat::delphi::round;
using plat::delphi::trunc;

namespace {

const QString kCdLabelFormat = QStringLiteral("　電子成果用ＣＤラベル印刷");

// Saves the painter state for a scope (elements may throw half-way).
class SavedState {
public:
    explicit SavedState(QPainter& p) : p_(p) { p_.save(); }
    ~SavedState() { p_.restore(); }
    // A copy would restore the painter a second time and unbalance its state stack.
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

private:
    // Held by reference, so the painter must outlive this object.
    QPainter& p_;
};

// Negative widths become 0, which Qt draws as a one-pixel line whatever the transform.
QPen solidPen(int color, int width) {
    return QPen(wincolor(color), std::max(width, 0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A stored width beyond any page (or not a number) draws at most a pen as wide as a large page.
int penWidth(double mm, double scale) {
    const double w = mm * scale;
    // The lower limit of 1 keeps thin lines visible: 0.1 mm at 4 pixels per mm is 0.4, rounds to 0
    // and is drawn 1 pixel wide.
    return std::clamp(to_pixels(w), 1, 100000);
}

// GDI-style box outline: covers x1..x2-1, y1..y2-1.
void drawBox(QPainter& p, QPoint a, QPoint b) {
    // QRect built from two points includes both. From x 10 to 20 its width is 11; less 2 that is
    // 9, and the one-pixel pen adds one column, so 10 to 19 are covered.
    const QRect r = QRect(a, b).normalized();
    p.drawRect(QRect(r.left(), r.top(), std::max(r.width() - 2, 0), std::max(r.height() - 2, 0)));
}

// Takes the lines in page millimetres and leaves its pen set on the painter, so callers set their
// own pen afterwards.
void drawHatch(QPainter& p, const DrawContext& dc, const std::vector<QLineF>& lines, int color, double widthmm) {
    if (lines.empty()) return;
    p.setPen(solidPen(color, penWidth(widthmm, dc.scale())));
    for (const QLineF& l : lines) p.drawLine(dc.px(l.x1(), l.y1()), dc.px(l.x2(), l.y2()));
}

// Turns the offset (dx, dy) around (ox, oy) counter-clockwise as seen on a page whose y runs down.
// With dx 10, dy 0 and 90 degrees the result lies 10 above the origin point.
QPointF turned(double ox, double oy, double dx, double dy, double deg) {
    const double a = deg * M_PI / 180;
    return QPointF(ox + dx * std::cos(a) + dy * std::sin(a), oy - dx * std::sin(a) + dy * std::cos(a));
}

}  // namespace

// Red sits in the lowest byte, so 0xFFFF00 gives red 0, green 255, blue 255 (aqua). The top byte
// is ignored and the colour is opaque.
QColor wincolor(int c) {
    const unsigned v = static_cast<unsigned>(c);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

double DrawContext::scale() const { return engine->view.scaleOf(view); }

// The offsets are millimetres and are added before scaling, so they shift the drawing equally in
// page terms at any resolution. engine must be set.
QPoint DrawContext::px(double xmm, double ymm) const {
    return engine->view.convertmmtopixel(view, xmm + dxmm, ymm + dymm);
}

// Draws the dashes with the line's own width, then the arrowheads at the flagged ends. A line of
// zero length draws nothing, arrowheads included.
void draw_tline(QPainter& p, const DrawContext& dc, const tline& l, int color) {
    // Written as a negated comparison so that a value that is not a number is refused as well.
    if (!(l.jissen[1] > 0)) {
        showMessage(QStringLiteral("error 31333-1"));
        return;
    }
    const double dx = l.endxmm - l.startxmm, dy = l.endymm - l.startymm;
    if (dx == 0 && dy == 0) return;
    const double scale = dc.scale();
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(solidPen(color, penWidth(l.width, scale)));
    const bool dominantX = std::fabs(dx) >= std::fabs(dy);
    // The last argument is the length of one pixel in millimetres, or 0 when the scale is not
    // positive, which avoids a division by zero.
    for (const QLineF& seg : line_dashes(l, l.width / 2, scale > 0 ? 1 / scale : 0)) {
        const QPoint a = dc.px(seg.x1(), seg.y1());
        QPoint b = dc.px(seg.x2(), seg.y2());
        // A dash shorter than a pixel can round to a single point. Its end is then moved one pixel
        // along the line's longer axis, in the line's direction: with dx -30 and dy 5, x drops by
        // 1. The longer axis cannot have length 0 here, as such lines returned above.
        if (a == b) {
            if (dominantX)
                b.rx() += dx > 0 ? 1 : -1;
            else
                b.ry() += dy > 0 ? 1 : -1;
        }
        p.drawLine(a, b);
    }
    if ((l.flagyajirusi[1] || l.flagyajirusi[2]) && (l.yajirusino == 1 || l.yajirusino == 2)) {
        p.setPen(solidPen(color, std::min(to_pixels(l.width * scale), 100000)));
        for (int end = 1; end <= 2; ++end) {
            if (!l.flagyajirusi[end]) continue;
            QPointF tip, w1, w2;
            // An end for which no arrowhead can be worked out is skipped; the other end is still
            // tried.
            if (!arrow_wings(l, end == 2, tip, w1, w2)) continue;
            const QPoint t = dc.px(tip.x(), tip.y()), a = dc.px(w1.x(), w1.y()), b = dc.px(w2.x(), w2.y());
            // Type 1 is an open head of two strokes from the tip, type 2 a filled triangle. The
            // brush is cleared again after the triangle.
            if (l.yajirusino == 1) {
                p.drawLine(t, a);
                p.drawLine(t, b);
            } else {
                p.setBrush(wincolor(color));
                p.drawPolygon(QPolygon({t, a, b}));
                p.setBrush(Qt::NoBrush);
            }
        }
    }
    p.restore();
}

// Fits a one-line text into its box by padding it with blanks and passing a target width to
// textout_itteihaba. An empty text is skipped unless buildmode is 1, where its box can still be
// shown.
void draw_moji(QPainter& p, const DrawContext& dc, const tmoji& m, int textColor, int boxColor) {
    if (!m.active) return;
    const Engine& eng = *dc.engine;
    const bool editor = eng.settings.buildmode == 1;
    if (!editor && m.text.isEmpty()) return;
    const double scale = dc.scale();
    p.save();
    p.setBrush(Qt::NoBrush);
    const QPoint a = dc.px(m.leftmm, m.topmm);
    const QPoint b = dc.px(m.leftmm + m.widthmm, m.topmm + m.fontsizemm);
    if ((editor || eng.settings.printformatname == kCdLabelFormat) && boxColor >= 0 && !is_marker_colour(boxColor) &&
        dc.pageImage) {
        p.setPen(solidPen(boxColor, 1));
        drawBox(p, a, b);
    }
    if (!m.text.isEmpty()) {
        // Millimetres become pixels, then points of 1/72 inch, cut to a whole number after adding
        // 0.49. For 3.7 mm at 4 pixels per mm and 96 ppi: 14.8 pixels, 11.1 points, 11 used.
        const double points = double(trunc(m.fontsizemm * scale / dc.ppi * 72 + 0.49));
        const QFont font = make_element_font(m.fontname, points, m.styleno, m.flagunderline);
        // W is the box width and N the text's natural width, both in whole pixels; B is the width
        // of one blank, left unrounded because it is used as a divisor.
        const int W = int(trunc(m.widthmm * scale + 0.49));
        const int N = int(trunc(
            getstdtextwidth(m.fontsizemm, m.fontname, m.styleno, m.flagunderline, m.text, dc.ppi) * scale + 0.49));
        const double B = getstdtextwidth(m.fontsizemm, m.fontname, m.styleno, m.flagunderline, QStringLiteral(" "),
                                         dc.ppi) * scale;
        QString S = m.text;
        int D = N;
        // With B at 0 the quotient passed in is not a finite number, so B is tested before
        // anything is rounded.
        auto blanks = [&](double v) { return B > 0 ? int(std::max<int64_t>(0, round(v))) : 0; };
        // Mode 0 only narrows a text that is too wide. Mode 1 pushes it right with leading blanks
        // and mode 2 centres it: with W 100, N 60 and B 10 that is 4 blanks in front, or 2 on each
        // side. Modes 3 to 5 take the box width without padding, others the natural width. In
        // modes 1 and 2 a text wider than the box gets no blanks, just the width W.
        switch (m.mode) {
        case 0: D = std::min(N, W); break;
        case 1:
            D = W;
            if (W >= N) S = QString(blanks((W - N) / B), QLatin1Char(' ')) + m.text;
            break;
        case 2:
            D = W;
            if (W >= N) {
                const QString pad(blanks((W - N) / B / 2), QLatin1Char(' '));
                S = pad + m.text + pad;
            }
            break;
        case 3: case 4: case 5: D = W; break;
        default: D = N; break;
        }
        p.setPen(wincolor(textColor));
        textout_itteihaba(p, a.x(), a.y(), D, font, S);
    }
    p.restore();
}

// Draws a text that can be turned, giving each character an equal share of the box width and
// stretching the whole text horizontally to match.
void draw_syamoji(QPainter& p, const DrawContext& dc, tsyamoji& s, int textColor, int outlineColor) {
    if (!s.active) return;
    const int L = int(s.text.size());
    if (L == 0) return;  // no character width to fit
    const double scale = dc.scale();
    const int height = std::min(to_pixels(s.fontsizemm * scale), 100000);
    const int w = std::min(to_pixels(s.widthmm * scale / L), 100000);
    // The share per character is rounded to whole pixels, so the drawn width differs from the
    // stored one: 50 mm at 4 pixels per mm for 7 characters gives 29 pixels each, 203 in all, or
    // 50.75 mm. It must be set before outline_of_syamoji is called below.
    s.widthmmhyouji = double(L) * w / scale;
    if (height <= 0 || w <= 0) return;
    p.save();
    QFont font;
    font.setFamilies({s.fontname});
    font.setPixelSize(height);
    // Style 1 is italic, 2 is bold, 3 is both.
    font.setBold(s.styleno == 2 || s.styleno == 3);
    font.setItalic(s.styleno == 1 || s.styleno == 3);
    font.setKerning(false);
    const QFontMetricsF fm(font, p.device());
    const double natural = fm.horizontalAdvance(s.text);
    const QPoint o = dc.px(s.leftmm, s.topmm);
    // The order matters: the origin moves to the text's corner, the axes turn about it, and the
    // stretch then acts along the turned baseline only. Qt turns clockwise for positive angles
    // while kakudo counts the other way, hence the minus sign.
    p.translate(o);
    p.rotate(-s.kakudo);
    // Ratio of the wanted width to the font's own width: 203 pixels wanted over 100 natural gives
    // 2.03. A text without natural width is left unstretched.
    const double stretch = natural > 0 ? L * double(w) / natural : 1;
    p.scale(stretch, 1);
    p.setFont(font);
    p.setPen(wincolor(textColor));
    if (stretch > 4 || height > 2048) {
        // Qt caches a glyph as an image of its stretched size: a text stretched far (a wide box
        // at a high zoom) is filled as an outline instead.
        QPainterPath outline;
        // Text is placed by its baseline, so moving down by the ascent puts its top edge at the
        // element's corner. Both branches do this and must agree.
        outline.addText(QPointF(0, fm.ascent()), font, s.text);
        p.fillPath(outline, wincolor(textColor));
    } else {
        p.drawText(QPointF(0, fm.ascent()), s.text);
    }
    p.restore();
    // The outline comes after the restore because its points are already turned and in page
    // coordinates; the text's transform would turn them twice.
    if (!is_marker_colour(outlineColor) && outlineColor >= 0 && dc.pageImage) {
        const QPolygonF poly = outline_of_syamoji(s);
        QPolygon px;
        for (const QPointF& q : poly) px << dc.px(q.x(), q.y());
        p.save();
        p.setBrush(Qt::NoBrush);
        p.setPen(solidPen(outlineColor, 1));
        p.drawPolygon(px);
        p.restore();
    }
}

// The corners may be stored in any order. Hatching is drawn whatever the frame width, but a solid
// fill appears only together with a frame wider than 0.
void draw_rectangle(QPainter& p, const DrawContext& dc, const trectangle& r, bool hidden) {
    if (!r.active) return;
    const Engine& eng = *dc.engine;
    const int frame = hidden ? eng.settings.hiddenlayercolor : r.linecolor;
    const int fill = hidden ? eng.settings.hiddenlayercolor : r.brushcolor;
    const double x1 = std::min(r.x1mm, r.x2mm), x2 = std::max(r.x1mm, r.x2mm);
    const double y1 = std::min(r.y1mm, r.y2mm), y2 = std::max(r.y1mm, r.y2mm);
    const double scale = dc.scale();
    const QPoint a = dc.px(x1, y1), b = dc.px(x2, y2);
    p.save();
    p.setBrush(Qt::NoBrush);
    // The guide box goes first so that the hatch and the frame are painted over it.
    if (!hidden && r.wakuwidthmm > 0 && dc.view == 0) {
        p.setPen(solidPen(kClAqua, 1));
        drawBox(p, a, b);
    }
    // Brush style 0 is a solid fill and 2 upwards a hatch. The hatch precedes the frame, which
    // then covers the line ends and is drawn without a brush so that the hatch stays visible.
    if (r.brushstyleno >= 2)
        drawHatch(p, dc, rectangle_hatch_lines(r.brushstyleno, r.hattipitchmm, r.marumi, x1, y1, x2, y2), fill,
                  r.hattisenhabamm);
    if (r.wakuwidthmm > 0 && x2 > x1 && y2 > y1) {
        p.setPen(solidPen(frame, penWidth(r.wakuwidthmm, scale)));
        p.setBrush(r.brushstyleno == 0 ? QBrush(wincolor(fill)) : QBrush(Qt::NoBrush));
        const QRect box(a, QSize(b.x() - a.x(), b.y() - a.y()));
        // The radius is rounded to half pixels: 1.3 mm at 4 pixels per mm is 5.2, doubled 10.4,
        // rounded 10, halved 5.
        const double radius = double(round(r.marumi * scale * 2)) / 2;
        if (radius > 0)
            p.drawRoundedRect(box, radius, radius);
        else
            p.drawRect(box);
    }
    p.restore();
}

void draw_ellipse(QPainter& p, const DrawContext& dc, const tellipse& e, bool hidden) {
    if (!e.active) return;
    const Engine& eng = *dc.engine;
    const double x1 = std::min(e.x1mm, e.x2mm), x2 = std::max(e.x1mm, e.x2mm);
    const double y1 = std::min(e.y1mm, e.y2mm), y2 = std::max(e.y1mm, e.y2mm);
    if (!(x2 > x1) || !(y2 > y1)) return;  // no ellipse in an empty box
    const int frame = hidden ? eng.settings.hiddenlayercolor : e.linecolor;
    const int fill = hidden ? eng.settings.hiddenlayercolor : e.brushcolor;
    const QPoint a = dc.px(x1, y1), b = dc.px(x2, y2);
    p.save();
    p.setBrush(Qt::NoBrush);
    if (!hidden && eng.settings.buildmode == 1 && dc.pageImage) {
        p.setPen(solidPen(kClAqua, 1));
        drawBox(p, a, b);
    }
    if (e.brushstyleno >= 2)
        drawHatch(p, dc, ellipse_hatch_lines(e.brushstyleno, e.hattipitchmm, x1, y1, x2, y2), fill, e.hattisenhabamm);
    // Unlike the rectangle, the frame is not conditional: a width of 0 still gives a one-pixel
    // line.
    p.setPen(solidPen(frame, penWidth(e.wakuwidthmm, dc.scale())));
    p.setBrush(e.brushstyleno == 0 ? QBrush(wincolor(fill)) : QBrush(Qt::NoBrush));
    p.drawEllipse(QRect(a, QSize(b.x() - a.x(), b.y() - a.y())));
    p.restore();
}

QStringList split_terminated(const QString& list, const QString& sep) {
    // "A$#&B$#&" splits into A, B and an empty rest, leaving A and B; "A$#&B" leaves only A.
    // Splitting gives at least one part, so there is something to remove.
    QStringList out = list.split(sep);
    out.removeLast();  // the part after the last separator has no closing separator
    return out;
}

std::vector<double> table_shares(const QString& list, int count) {
    const QStringList items = split_terminated(list, QStringLiteral("$#&"));
    std::vector<double> out;
    for (int i = 0; i < count; ++i) {
        // A list that is too short fails like a number that does not convert, so callers handle
        // one kind of error. Items beyond count are ignored.
        if (i >= items.size()) plat::fail(QStringLiteral("'' is not a valid floating point value"));
        out.push_back(plat::delphi::strToFloat(items[i]));
    }
    return out;
}

// Draws the frame, the inner rules and then the cell texts. The frame comes before the share lists
// are read, so a table with a bad list still shows its frame before the error leaves this
// function.
void draw_hyou(QPainter& p, const DrawContext& dc, const thyou& t, bool hidden) {
    if (!t.active) return;
    const Engine& eng = *dc.engine;
    const int c = hidden ? eng.settings.hiddenlayercolor : 0;
    const double scale = dc.scale();
    // The scope object is needed here because table_shares can throw.
    SavedState saved(p);
    p.setBrush(Qt::NoBrush);
    auto rule = [&](double xa, double ya, double xb, double yb, double wmm) {
        p.setPen(solidPen(c, penWidth(wmm, scale)));
        p.drawLine(dc.px(xa, ya), dc.px(xb, yb));
    };
    rule(t.x1mm, t.y1mm, t.x2mm, t.y1mm, t.wakumm);
    rule(t.x1mm, t.y2mm, t.x2mm, t.y2mm, t.wakumm);
    rule(t.x1mm, t.y1mm, t.x1mm, t.y2mm, t.wakumm);
    rule(t.x2mm, t.y1mm, t.x2mm, t.y2mm, t.wakumm);
    const int rows = std::max(t.gyousuu, 0), cols = std::max(t.retusuu, 0);
    const std::vector<double> rh = table_shares(t.rrowheights, rows);
    const std::vector<double> cw = table_shares(t.rcolwidths, cols);
    const double H = t.y2mm - t.y1mm, Wt = t.x2mm - t.x1mm;
    double y = t.y1mm;
    // Shares are fractions of the whole height, added up from the top: 0.25, 0.25 and 0.5 of 40 mm
    // starting at 10 mm put rules at 20 and 30. The last row needs none, as the frame closes it.
    // Columns work the same way.
    for (int r = 0; r + 1 < rows; ++r) {
        y += rh[size_t(r)] * H;
        rule(t.x1mm, y, t.x2mm, y, t.senmm);
    }
    double x = t.x1mm;
    for (int k = 0; k + 1 < cols; ++k) {
        x += cw[size_t(k)] * Wt;
        rule(x, t.y1mm, x, t.y2mm, t.senmm);
    }
    const QStringList cells = split_terminated(t.mojigun, QStringLiteral("$%#"));
    // Widths are measured with this fixed font even though the text is drawn in the table's own
    // font, so the padding does not depend on fontname.
    const QString measureFont = QStringLiteral("ＭＳ 明朝");
    const double points = double(trunc(t.mojisizemm * scale / dc.ppi * 72 + 0.49));
    const QFont font = make_element_font(t.fontname, points, 0, false);
    const double B = getstdtextwidth(t.mojisizemm, measureFont, 0, false, QStringLiteral(" "), dc.ppi) * scale;
    // Set only now because each rule above replaces the pen.
    p.setPen(wincolor(c));
    double top = t.y1mm;
    // Cells run row by row: past the last text there is nothing more to draw.
    for (int r = 0; r < rows && qsizetype(r) * cols < cells.size(); ++r) {
        const double h = rh[size_t(r)] * H;
        double left = t.x1mm;
        for (int k = 0; k < cols; ++k) {
            const double w = cw[size_t(k)] * Wt;
            // Cells are stored row by row: with 3 columns, row 1 and column 2 (both from 0) is
            // item 5.
            const qsizetype idx = qsizetype(r) * cols + k;
            if (idx < cells.size() && !cells[idx].isEmpty()) {
                const QString& text = cells[idx];
                // The text gets 90 % of the column, starting 5 % in. A 40 mm column at 4 pixels
                // per mm leaves 144 pixels; a text of 64 with blanks of 8 gets 5 blanks on each
                // side. A wider text is passed unpadded with the same 144.
                const int A = int(trunc(0.9 * w * scale + 0.49));
                const int N = int(trunc(getstdtextwidth(t.mojisizemm, measureFont, 0, false, text, dc.ppi) * scale + 0.49));
                QString S = text;
                if (A >= N && B > 0) {
                    const QString pad(int(std::max<int64_t>(0, round((A - N) / B / 2))), QLatin1Char(' '));
                    S = pad + text + pad;
                }
                const QPoint at = dc.px(left + 0.05 * w, top + (h - t.mojisizemm) / 2);
                textout_itteihaba(p, at.x(), at.y(), A, font, S);
            }
            left += w;
        }
        top += h;
    }
}

// Corners run around the box from the first point; the polygon is closed when it is drawn.
QPolygonF outline_of_box(double x1, double y1, double x2, double y2) {
    return QPolygonF({QPointF(x1, y1), QPointF(x2, y1), QPointF(x2, y2), QPointF(x1, y2)});
}

// Uses the width stored by the last draw_syamoji, not widthmm, and turns the corners about the
// top-left point just as the text is turned.
QPolygonF outline_of_syamoji(const tsyamoji& s) {
    const double o = s.leftmm, t = s.topmm, w = s.widthmmhyouji, h = s.fontsizemm, a = s.kakudo;
    return QPolygonF({QPointF(o, t), turned(o, t, w, 0, a), turned(o, t, w, h, a), turned(o, t, 0, h, a)});
}

namespace {


// Paints one layer, kind by kind, so later kinds cover earlier ones: rectangles, ellipses, tables,
// lines, then texts. hidden switches to the hidden-layer colour.
void paintLayer(QPainter& p, const DrawContext& dc, Engine& eng, Page& pg, int k, bool hidden,
                const RenderHooks& hooks, bool frontPass, bool placeholders) {
    const EngineSettings& st = eng.settings;
    const bool editor = st.buildmode == 1;
    // Each element runs in its own guard, so a failure shows a message and the loop goes on with
    // the next one.
    auto guarded = [&](auto&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            showMessage(plat::failureText(e));
        }
    };
    const Layer<trectangle>& rects = pg.rectangle->ll(k);
    for (int n = 1; n <= rects.count(); ++n) guarded([&] { draw_rectangle(p, dc, *rects.at(n), hidden); });
    if (placeholders) {
        const tgazoupage& g = *pg.gazou;
        for (int n = 1; n <= g.nnsuu(); ++n) {
            const tgazou& im = *g.nn(n);
            if (!im.active) continue;
            trectangle r;
            r.x1mm = im.leftmm;
            r.y1mm = im.topmm;
            r.x2mm = im.leftmm + im.widthmm;
            r.y2mm = im.topmm + im.heightmm;
            // The thin frame is required: draw_rectangle fills only when the frame width is above
            // 0.
            r.wakuwidthmm = 0.1;
            r.linecolor = r.brushcolor = st.hiddenlayercolor;
            r.brushstyleno = 0;
            r.active = true;
            draw_rectangle(p, dc, r, hidden);
        }
    }
    const Layer<tellipse>& ells = pg.ellipse->ll(k);
    for (int n = 1; n <= ells.count(); ++n) guarded([&] { draw_ellipse(p, dc, *ells.at(n), hidden); });
    const Layer<thyou>& hyous = pg.hyou->ll(k);
    for (int n = 1; n <= hyous.count(); ++n) guarded([&] { draw_hyou(p, dc, *hyous.at(n), hidden); });
    // In the front pass, lines and one-line texts are repainted only when buildmode is 1.
    if (!frontPass || editor) {
        const Layer<tline>& lines = pg.line->ll(k);
        for (int n = 1; n <= lines.count(); ++n) {
            const tline& l = *lines.at(n);
            // draw_tline does not test active itself, so it is tested here.
            if (l.active) guarded([&] { draw_tline(p, dc, l, hidden ? st.hiddenlayercolor : l.color); });
        }
        const Layer<tmoji>& mojis = pg.moji->ll(k);
        for (int n = 1; n <= mojis.count(); ++n) {
            const tmoji& m = *mojis.at(n);
            guarded([&] {
                draw_moji(p, dc, m, hidden ? st.hiddenlayercolor : m.color, hidden ? kMarkerNoBox : kClAqua);
            });
        }
    }
    const Layer<tsyamoji>& syas = pg.syamoji->ll(k);
    for (int n = 1; n <= syas.count(); ++n) {
        // Not const, because drawing stores the displayed width in the element.
        tsyamoji& s = *syas.at(n);
        guarded([&] {
            draw_syamoji(p, dc, s, hidden ? st.hiddenlayercolor : s.color, hidden ? kMarkerNoBox : kClAqua);
        });
    }
    if (hooks.tagyoumoji) {
        const Layer<ttagyoumoji>& tags = pg.tagyoumoji->ll(k);
        for (int n = 1; n <= tags.count(); ++n) {
            const ttagyoumoji& t = *tags.at(n);
            if (t.active) guarded([&] { hooks.tagyoumoji(p, dc, t, hidden); });
        }
    }
}

}  // namespace

// Works on the store's current page. Without one, only the background is painted.
void render_page(QPainter& p, Engine& eng, const DrawContext& dc, const RenderHooks& hooks) {
    PageStore& st = eng.store;
    Page* pg = st.current();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    const QRect all(0, 0, p.device()->width(), p.device()->height());
    p.fillRect(all, Qt::white);
    if (dc.pageImage && dc.view == 0) {
        // Grey covers everything first, then the area inside the margins is made white: on 210 mm
        // paper with margins of 20 left and 15 right, from 20 to 195 mm.
        p.fillRect(all, QColor(0x88, 0x88, 0x88));
        const QPoint a = dc.px(st.leftmarginmm, st.topmarginmm);
        const QPoint b = dc.px(st.paperwidthmm - st.rightmarginmm, st.paperheightmm - st.bottommarginmm);
        p.fillRect(QRect(a, b).normalized(), Qt::white);
    } else if (dc.view == 0) {
        p.setPen(QPen(QColor(0, 255, 0), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(dc.px(0, 0), dc.px(st.paperwidthmm, st.paperheightmm)));
    }
    if (!pg) {
        p.restore();
        return;
    }
    const bool all_layers = st.flag_alllayers;
    const int cur = st.currentlayer;
    // Pictures appear when all layers are shown or when the current layer is the picture front
    // layer; otherwise boxes stand in for them.
    const bool imagesShown = all_layers || cur == st.gazou_frontlayer;
    // The boxes must go into a layer painted as hidden, because the call for the current layer
    // never asks for them. That is layer 10, or 9 when 10 is current.
    const int placeholderLayer = cur == 10 ? 9 : 10;

    // With all layers shown they are painted in number order in their own colours. Otherwise the
    // other layers come first in the hidden colour and the current one last, on top. The front
    // pass leaves out layers below gazou_frontlayer.
    auto pass = [&](bool frontPass) {
        for (int k = 1; k <= kLayerCount; ++k) {
            if (frontPass && k < st.gazou_frontlayer) continue;
            if (!all_layers && k == cur) continue;
            paintLayer(p, dc, eng, *pg, k, !all_layers, hooks, frontPass,
                       !frontPass && !imagesShown && k == placeholderLayer);
        }
        if (!all_layers && cur >= 1 && cur <= kLayerCount && !(frontPass && cur < st.gazou_frontlayer))
            paintLayer(p, dc, eng, *pg, cur, false, hooks, frontPass, false);
    };
    const bool underlay = hooks.underElements && dc.pageImage && dc.view == 0;
    if (underlay) hooks.underElements(p);
    pass(false);

    if (imagesShown && pg->gazou->nnsuu() > 0) {
        QPainterPath covered;
        for (int k = 1; k <= pg->gazou->nnsuu(); ++k) {
            const tgazou& im = *pg->gazou->nn(k);
            if (!im.active) continue;
            if (hooks.gazou) hooks.gazou(p, dc, im, k);
            const QPoint a = dc.px(im.leftmm, im.topmm), b = dc.px(im.leftmm + im.widthmm, im.topmm + im.heightmm);
            covered.addRect(QRectF(QRect(a, b).normalized()));
        }
        // Without a picture hook nothing was covered, so no second pass is needed. The clip limits
        // repainting to the picture areas and leaves the rest of the page as the first pass drew
        // it.
        if (hooks.gazou && !covered.isEmpty()) {
            p.save();
            p.setClipPath(covered.simplified());
            if (underlay) hooks.underElements(p);
            pass(true);
            p.restore();
        }
    }
    p.restore();
}

QImage render_page_image(Engine& eng, const RenderHooks& hooks) {
    // At least one pixel each way, since a painter cannot work on an empty image.
    const int w = std::max(eng.view.width, 1), h = std::max(eng.view.height, 1);
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    // Dots per metre from dots per inch: 96 / 0.0254 is 3779.5, rounded to 3780. Set before the
    // painter is opened, so that point-sized fonts follow this resolution.
    const int dpm = int(std::lround(eng.settings.screenppi / 0.0254));
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    QPainter p(&img);
    DrawContext dc;
    dc.engine = &eng;
    dc.view = 0;
    dc.pageImage = true;
    dc.ppi = eng.settings.screenppi;
    render_page(p, eng, dc, hooks);
    // Ended by hand so the painter has let go of the image before it is returned.
    p.end();
    return img;
}

// Places marks with the view's rounded pixel conversion, the same as for view 0, so they line up
// with the page image. Cross and snap marker come last and stay on top.
void paint_overlay(QPainter& p, const PageView& view, const Overlay& ov) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
    if (!ov.placeholders.empty()) {
        p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1, Qt::DashLine));
        for (const QRectF& r : ov.placeholders)
            p.drawRect(QRect(view.mmToPixel(r.left(), r.top()), view.mmToPixel(r.right(), r.bottom())));
    }
    p.setPen(QPen(wincolor(ov.color), 1));
    for (const QLineF& l : ov.lines) p.drawLine(view.mmToPixel(l.x1(), l.y1()), view.mmToPixel(l.x2(), l.y2()));
    for (const QPolygonF& poly : ov.outlines) {
        QPolygon px;
        for (const QPointF& q : poly) px << view.mmToPixel(q.x(), q.y());
        p.drawPolygon(px);
    }
    auto diagonals = [&](QPoint c) {
        p.drawLine(c + QPoint(-7, -7), c + QPoint(7, 7));
        p.drawLine(c + QPoint(7, -7), c + QPoint(-7, 7));
    };
    if (ov.cross) {
        p.setPen(QPen(wincolor(ov.crossColor), 2));
        diagonals(view.mmToPixel(ov.cross->x(), ov.cross->y()));
    }
    if (ov.snap) {
        p.setPen(QPen(Qt::blue, 2));
        const QPoint c = view.mmToPixel(ov.snap->x(), ov.snap->y());
        const QRect sq(c - QPoint(7, 7), c + QPoint(7, 7));
        // Types 1 and 4 show a square, 2 a diagonal cross, 3 a circle; other values show nothing.
        switch (ov.snapType) {
        case 1: case 4: p.drawRect(sq); break;
        case 2: diagonals(c); break;
        case 3: p.drawEllipse(sq); break;
        default: break;
        }
    }
    p.restore();
}

}  // namespace pe

namespace pe {

void draw_line_sample(QPainter& p, const QRect& rect, const double dashes[3], const double gaps[3], int color) {
    if (dashes[0] == 0) return;
    SavedState saved(p);
    p.fillRect(rect, Qt::white);
    p.setPen(QPen(wincolor(color), 1));
    const int y = (rect.top() + rect.bottom()) / 2;
    const int right = rect.left() + rect.width();
    double s = 0;
    double period = 0;
    for (int j = 0; j < 3; ++j) period += std::max(dashes[j], 0.0) + std::max(gaps[j], 0.0);
    // A pattern without positive length would never advance. Negative entries count as 0.
    if (!(period > 0)) return;
    for (int round_ = 0; round_ < 10000; ++round_) {
        for (int j = 0; j < 3; ++j) {
            // Positions come from the running total in millimetres, so rounding errors do not add
            // up: dash 1.5 and gap 0.5 draw from 0 to 8 pixels, and the next dash starts at 10.
            const int x0 = rect.left() + int(round(s * 5));
            if (x0 > right) return;
            if (dashes[j] > 0) {
                const int x1 = rect.left() + int(round((s + dashes[j]) * 5));
                p.drawLine(x0, y, std::min(x1, right), y);
                if (x1 >= right) return;
            }
            s += std::max(dashes[j], 0.0) + std::max(gaps[j], 0.0);
        }
    }
    // Reached only when the pattern is so short that 10000 repeats do not get to the right edge;
    // the limit keeps the loop finite.
    showMessage(QStringLiteral("error #sy1212"));
}

double strtofloatt(const QString& s) {
    return s.isEmpty() ? 0.0 : plat::delphi::strToFloat(s);
}

}  // namespace pe
