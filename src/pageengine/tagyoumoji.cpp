/*
 * Draws a box of wrapped rich text, with an optional frame, fill, callout pointer and ruled lines,
 * on the screen or the printer. draw_tagyoumoji paints the outline first, reads the stored text
 * into runs, has them wrapped to the box width, draws the rules and then sends the runs line by
 * line to drawRunsLine or printRunsLine. Geometry stays in page millimetres until dc.px turns it
 * into device pixels. Rules and text compute the same first baseline and pitch separately, so a
 * change to one must be made in the other.
 */
#include "pageengine/tagyoumoji.h"

#include "pageengine/engine.h"
#include "pageengine/message.h"
#include "pageengine/textdraw.h"
#include "platform/delphi.h"
#include "richtext/runlayout.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace pe {

using plat::delphi::round;
using plat::delphi::trunc;

namespace {

// Bounds the rule loop, since a tiny pitch in a tall box would otherwise ask for a huge number of
// lines.
constexpr int kMaxRuledLines = 10000;

enum class Side { left, right, top, bottom };

}  // namespace

// The result has seven points in both cases. For a callout these are the four corners, then one
// foot of the wedge, its tip and the other foot; the corners start at a different one for each
// side, so that the closing edge runs along the side with the wedge. Without a callout the first
// corner is repeated four times, which draws as a plain rectangle.
std::array<QPointF, 7> get_tagyoumoji_outline(const ttagyoumoji& t, bool* wedge) {
    const double x1 = t.x1mm, y1 = t.y1mm, x2 = t.x2mm, y2 = t.y2mm;
    const double px = t.pointerxmm, py = t.pointerymm;
    // A negative px means no pointer, and the tip must be at least 5 mm outside one edge: with a
    // right edge at 50, a tip beside the box counts from 55 on.
    const bool callout = px >= 0 && (py <= y1 - 5 || py >= y2 + 5 || px <= x1 - 5 || px >= x2 + 5);
    if (wedge) *wedge = callout;
    if (!callout)
        return {QPointF(x1, y1), QPointF(x1, y1), QPointF(x1, y1), QPointF(x1, y1), QPointF(x2, y1), QPointF(x2, y2),
                QPointF(x1, y2)};
    Side side;
    // A tip straight beside, above or below the box settles the side at once. In a corner region
    // the larger overshoot decides: for a box from 10 to 50 by 10 to 30, a tip at (60, 37) is 10
    // mm out sideways and 7 mm down, so the wedge leaves on the right. A tie goes to top or
    // bottom.
    if (py > y1 && py < y2) {
        side = px < x1 ? Side::left : Side::right;
    } else if (px > x1 && px < x2) {
        side = py >= y2 ? Side::bottom : Side::top;
    } else {
        const double dh = px < x1 ? x1 - px : px - x2;
        const double dv = py < y1 ? y1 - py : py - y2;
        if (dh > dv)
            side = px < x1 ? Side::left : Side::right;
        else
            side = py >= y2 ? Side::bottom : Side::top;
    }
    const QPointF T(px, py);
    if (side == Side::left || side == Side::right) {
        const double h = y2 - y1;
        // L is the gap from the corner to the wedge and M the width of its foot. Boxes under 15 mm
        // high scale both down, 7.5 mm giving 1 and 2, so the foot stays within the nearer half of
        // the side.
        const double L = h >= 15 ? 2 : h * 2 / 15, M = h >= 15 ? 4 : h * 4 / 15;
        // The foot sits near the end closer to the tip; a tip exactly level with the middle uses
        // the bottom end.
        const bool nearTop = (y1 + y2) / 2 > py;
        if (side == Side::left) {
            if (nearTop)
                return {QPointF(x1, y1), QPointF(x2, y1), QPointF(x2, y2), QPointF(x1, y2), QPointF(x1, y1 + L + M), T,
                        QPointF(x1, y1 + L)};
            return {QPointF(x1, y1), QPointF(x2, y1), QPointF(x2, y2), QPointF(x1, y2), QPointF(x1, y2 - L), T,
                    QPointF(x1, y2 - L - M)};
        }
        if (nearTop)
            return {QPointF(x2, y2), QPointF(x1, y2), QPointF(x1, y1), QPointF(x2, y1), QPointF(x2, y1 + L), T,
                    QPointF(x2, y1 + L + M)};
        return {QPointF(x2, y2), QPointF(x1, y2), QPointF(x1, y1), QPointF(x2, y1), QPointF(x2, y2 - L - M), T,
                QPointF(x2, y2 - L)};
    }
    const double w = x2 - x1;
    // Same rule along the width, with 30 mm as the limit: a 15 mm box gets a gap of 2 and a foot
    // of 4.
    const double L = w > 30 ? 4 : w * 4 / 30, M = w > 30 ? 8 : w * 8 / 30;
    const bool nearLeft = px < (x1 + x2) / 2;
    if (side == Side::top) {
        if (nearLeft)
            return {QPointF(x2, y1), QPointF(x2, y2), QPointF(x1, y2), QPointF(x1, y1), QPointF(x1 + L, y1), T,
                    QPointF(x1 + L + M, y1)};
        return {QPointF(x2, y1), QPointF(x2, y2), QPointF(x1, y2), QPointF(x1, y1), QPointF(x2 - L - M, y1), T,
                QPointF(x2 - L, y1)};
    }
    if (nearLeft)
        return {QPointF(x1, y2), QPointF(x1, y1), QPointF(x2, y1), QPointF(x2, y2), QPointF(x1 + L + M, y2), T,
                QPointF(x1 + L, y2)};
    return {QPointF(x1, y2), QPointF(x1, y1), QPointF(x2, y1), QPointF(x2, y2), QPointF(x2 - L, y2), T,
            QPointF(x2 - L - M, y2)};
}

// Wrapping is measured at the screen resolution even for a printer, so lines break at the same
// places on paper as on the screen. A resolution that is not positive counts as 96.
QVector<rtf::Run> wrap_tagyoumoji_runs(const rtf::RunDocument& doc, const ttagyoumoji& t, int screenppi) {
    const int ppi = screenppi > 0 ? screenppi : 96;
    return rtf::breakRuns(doc.runs, rtf::boxWidthPixels(t.x2mm - t.x1mm, ppi), rtf::fontMeasure(doc, ppi));
}

namespace {

// One line of display runs from the baseline (mm) on, starting at x (mm).
void drawRunsLine(QPainter& p, const DrawContext& dc, const rtf::RunDocument& doc, const QVector<rtf::Run>& runs,
                  int first, int last, double baselinemm, double xmm, const ttagyoumoji& t, bool hidden) {
    const Engine& eng = *dc.engine;
    const int screenppi = eng.settings.screenppi > 0 ? eng.settings.screenppi : 96;
    const double scale = dc.scale();
    const rtf::Measure measure = rtf::fontMeasure(doc, screenppi);
    for (int i = first; i <= last; ++i) {
        const rtf::Run& run = runs[i];
        if (run.astring.isEmpty()) continue;
        const double w = measure(run, run.astring);
        // sizeno is in half points: 24 is 12 points, or about 4.23 mm.
        const double hmm = run.sizeno / 2.0 * 25.4 / 72;
        // The height in device pixels is turned into whole points. Adding 0.49 before cutting
        // means 12.6 gives 13, but 12.5 still gives 12.
        const double points = double(trunc(hmm * scale / dc.ppi * 72 + 0.49));
        const int style = (run.italic ? 1 : 0) + (run.bold ? 2 : 0);
        QFont font = make_element_font(doc.fontName(run.fontno, t.stdfontname.isEmpty() ? QStringLiteral("ＭＳ 明朝")
                                                                                           : t.stdfontname),
                                       points, style, run.underline);
        font.setStrikeOut(run.strikeout);
        // Lifts the text's top above the baseline by a share of its size, a fixed 0.4 mm and half
        // the rule's thickness, so that it stands clear of the rule. For sizeno 24 the first two
        // parts come to about 4.25 mm.
        const double topmm = baselinemm - run.sizeno * 25.4 / 72 / 2.2 - 0.4 - t.linewidthmm / 2;
        const QPoint at = dc.px(xmm, topmm);
        // The width measured in screen pixels is converted through millimetres to device pixels:
        // 96 pixels at 96 ppi are 25.4 mm, or 102 pixels at a scale of 4. Forcing the run to this
        // width keeps it in line with the wrapping at any zoom.
        const int W = int(round(w * scale / screenppi * 25.4));
        p.setPen(hidden ? wincolor(eng.settings.hiddenlayercolor) : doc.color(run.colorno));
        if (W > 0) textout_itteihaba(p, at.x(), at.y(), W, font, run.astring);
        // Advances by the rounded width, so the next run starts where this one was made to end.
        xmm += scale > 0 ? W / scale : 0;
    }
}

// One line of display runs on the printer from the baseline (page mm) on, starting at x: each
// run at its natural printed width in a font of the printed size, the next one where it ends.
void printRunsLine(QPainter& p, const DrawContext& dc, const rtf::RunDocument& doc, const QVector<rtf::Run>& runs,
                   int first, int last, double baselinemm, double xmm, const ttagyoumoji& t) {
    const double scale = dc.scale();
    // Both values are divisors further down, directly or through v.
    if (!(scale > 0) || dc.ppi <= 0) return;
    // The scale divided by the device's pixels per millimetre, so it is 1 at actual size and 0.5
    // when the page is printed at half size.
    const double v = scale * 25.4 / dc.ppi;  // the print magnification
    for (int i = first; i <= last; ++i) {
        const rtf::Run& run = runs[i];
        if (run.astring.isEmpty()) continue;
        const int style = (run.italic ? 1 : 0) + (run.bold ? 2 : 0);
        // The size is rounded to whole points after magnifying: sizeno 24 at v = 0.7 is 8.4 and
        // prints at 8 points.
        QFont font = make_element_font(doc.fontName(run.fontno, t.stdfontname.isEmpty() ? QStringLiteral("ＭＳ 明朝")
                                                                                           : t.stdfontname),
                                       double(round(run.sizeno * v / 2)), style, run.underline);
        font.setStrikeOut(run.strikeout);
        // The offset from the baseline is in printed millimetres; the text's top kept exact, as
        // on the screen, so the text stands the same over its rule.
        const double topmm = baselinemm - (run.sizeno * v * 25.4 / 72 / 2.2 + 0.4 + v * t.linewidthmm / 2) / v;
        const QPoint at = dc.px(xmm, topmm);
        const QFontMetricsF fm(font, p.device());
        p.setFont(font);
        p.setPen(doc.color(run.colorno));
        // drawText at a point takes the baseline, so the ascent is added to the computed top.
        p.drawText(QPointF(at.x(), at.y() + fm.ascent()), run.astring);
        xmm += fm.horizontalAdvance(run.astring) / scale;
    }
}

void drawRules(QPainter& p, const DrawContext& dc, const ttagyoumoji& t, bool hidden, bool print) {
    // A pitch that is not positive would keep y from ever reaching the bottom, so there are no
    // rules then.
    if (!t.flagunderline || !(t.spacemm > 0)) return;
    const int color = hidden ? dc.engine->settings.hiddenlayercolor : t.underlinecolor;
    tline rule;
    rule.width = t.linewidthmm;
    rule.jissen = t.jissen;
    rule.kuuhaku = t.kuuhaku;
    rule.color = color;
    rule.active = true;
    int n = 0;
    // The printer leaves out a rule that falls exactly on the bottom edge, the screen draws it.
    // With y1mm 10, y2mm 36, spacemm 8 and spacemm2 2 the rules lie at 20, 28 and, on the screen,
    // 36.
    for (double y = t.y1mm + t.spacemm + t.spacemm2; print ? y < t.y2mm : y <= t.y2mm; y += t.spacemm) {
        if (++n > kMaxRuledLines) {
            showMessage(print ? QStringLiteral("error #ca1212") : QStringLiteral("error #bl1212"));
            return;
        }
        // Printed rules run the full width of the box; on the screen they are set in by spacemm2
        // on both sides.
        rule.startxmm = print ? t.x1mm : t.x1mm + t.spacemm2;
        rule.endxmm = print ? t.x2mm : t.x2mm - t.spacemm2;
        rule.startymm = rule.endymm = y;
        draw_tline(p, dc, rule, color);
    }
}

}  // namespace

void draw_tagyoumoji(QPainter& p, const DrawContext& dc, const ttagyoumoji& t, bool hidden) {
    if (!t.active) return;
    const Engine& eng = *dc.engine;
    const bool print = dc.view == -1;
    const double scale = dc.scale();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    const bool frameOrFill = t.flagshowwaku || t.flagshowhaikei;
    if (t.flagshowwaku) {
        // At least one pixel, so a thin frame does not vanish at a small scale.
        const int w = int(round(t.wakuwidthmm * scale));
        p.setPen(QPen(wincolor(hidden ? eng.settings.hiddenlayercolor : t.wakucolor), std::max(w, 1)));
    } else if (print) {
        // Without a frame, the printed outline takes the fill colour and so does not stand out
        // from the filled area.
        p.setPen(QPen(wincolor(t.haikeicolor), 1));
    } else {
        p.setPen(QPen(wincolor(kClAqua), 1));
    }
    p.setBrush(t.flagshowhaikei ? QBrush(wincolor(hidden ? eng.settings.hiddenlayercolor : t.haikeicolor))
                                : QBrush(Qt::NoBrush));
    // In this mode the screen shows the outline of a box that has neither frame nor fill, so it
    // can still be seen; printing and hidden layers leave it out.
    const bool editorBox = !print && eng.settings.buildmode == 1 && !hidden && dc.pageImage;
    if (frameOrFill || editorBox) {
        QPolygon poly;
        for (const QPointF& q : get_tagyoumoji_outline(t)) poly << dc.px(q.x(), q.y());
        p.drawPolygon(poly);
    }
    p.setBrush(Qt::NoBrush);

    const rtf::RunDocument doc = rtf::readRuns(t.mojiretu, rtf::Dialect::Drawing);
    for (const QString& m : doc.messages) showMessage(m);
    const QVector<rtf::Run> runs = wrap_tagyoumoji_runs(doc, t, eng.settings.screenppi);
    // Drawn after the fill and before the text, so the rules stay visible and the letters lie over
    // them.
    drawRules(p, dc, t, hidden, print);

    const double left = t.x1mm + t.spacemm2;
    auto lineOut = [&](int from, int to, double baselinemm) {
        if (print)
            printRunsLine(p, dc, doc, runs, from, to, baselinemm, left, t);
        else
            drawRunsLine(p, dc, doc, runs, from, to, baselinemm, left, t, hidden);
    };
    // The first baseline equals the y of the first rule in drawRules, which puts the text on its
    // rules.
    double baseline = t.y1mm + t.spacemm + t.spacemm2;
    int start = 0;
    const int n = int(runs.size());
    bool done = n == 0;
    // A run with cr set begins a new line, so meeting one completes the line before it. With 7
    // runs and cr on 3 and 5, the lines are 0 to 2, 3 to 4 and 5 to 6.
    for (int i = 1; i < n && !done; ++i) {
        if (!runs[i].cr) continue;
        if (!print && baseline > t.y2mm) {
            done = true;
            break;
        }
        lineOut(start, i - 1, baseline);
        // Without a line pitch the lines would all fall on one baseline: the first one stands.
        if (!(t.spacemm > 0)) {
            done = true;
            break;
        }
        baseline += t.spacemm;
        // Text whose baseline would fall below the box is dropped, on the printer as well: with
        // baselines at 20, 28 and 36 and a bottom at 36, a fourth line is not drawn.
        if (baseline > t.y2mm) {
            done = true;
            break;
        }
        start = i;
    }
    // No cr follows the last line, so it is drawn here unless the loop has already stopped or
    // there were no runs.
    if (!done) lineOut(start, n - 1, baseline);
    p.restore();
}

}  // namespace pe
