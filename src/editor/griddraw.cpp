#include "editor/griddraw.h"

#include "pageengine/message.h"
#include "pageengine/pagestore.h"
#include "pageengine/pageview.h"
#include "platform/delphi.h"
#include "platform/fonts.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ed {

namespace {

constexpr int kMaxStrokes = 10000;

QColor fromTColor(int c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Pen width 2 on every tenth line, centred on the line's pixel as a wide pen is.
int penWidth(int k) { return k % 10 == 0 ? 2 : 1; }

// Writes text with its top-left corner at (x, y).
void textout(QPainter& p, const QFontMetrics& fm, int x, int y, const QString& text, const QColor& colour) {
    p.setPen(colour);
    p.drawText(x, y + fm.ascent(), text);
}

// Strokes from `from` up to (not including) `to` along one axis; false after too many.
template <class Stroke>
bool dashes(int from, int to, Stroke stroke) {
    int n = 0;
    for (int a = from; a < to; a += kGridStroke + kGridGap) {
        if (++n > kMaxStrokes) return false;
        stroke(a, std::min(a + kGridStroke, to));
    }
    return true;
}

}  // namespace

QFont grid_label_font() {
    QFont f = plat::familyFont(QStringLiteral("ＭＳ 明朝"));
    f.setPointSize(7);
    // Plain pixels in the label colours, as the small face is drawn on screen.
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

int drawgrid(QPainter& p, const EditorSettings& g, const pe::PageStore& st, const pe::PageView& v) {
    const double bx = g.gridbasexmm, by = g.gridbaseymm, px = g.gridpitchxmm, py = g.gridpitchymm;
    if (!(px > 0) || !(py > 0) || v.width <= 0 || v.height <= 0 || !(v.bpixelpermm > 0)) return 0;
    // A grid finer than a pixel would only grey the page: it is not drawn.
    if (px * v.bpixelpermm < 1 || py * v.bpixelpermm < 1) return 0;
    using plat::delphi::round;
    const int w = v.width, h = v.height;
    // The last millimetre in sight on either axis; lines beyond it are not reached.
    const double rightmm = v.originxmm + w / v.bpixelpermm, bottommm = v.originymm + h / v.bpixelpermm;
    const QColor colour = fromTColor(g.gridcolor);
    const QFont font = grid_label_font();
    const QFontMetrics fm(font, p.device());
    const int w3 = fm.horizontalAdvance(QStringLiteral("3"));
    int drawn = 0;
    p.save();
    p.setFont(font);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);

    // Vertical lines, numbered on a top and a bottom row; the walk starts at the first in sight.
    const int toprow = 1, bottomrow = h - 7 - 5;
    const int64_t firstx = std::max<int64_t>(-(round(bx / px) + 1), int64_t(std::floor((v.originxmm - bx) / px)));
    for (int64_t k = firstx, last = round((st.paperwidthmm - bx) / px) + 1; k <= last; ++k) {
        const double x = bx + double(k) * px;
        if (x < v.originxmm) continue;
        if (x > rightmm) break;
        const int X = v.mmToPixel(x, v.originymm).x();
        if (X > w) break;
        const QString label = QString::number(std::abs(k));
        const int left = X - int(label.size()) * w3 / 2;
        const QColor lc = k < 0 ? QColor(Qt::blue) : QColor(Qt::red);
        textout(p, fm, left, toprow, label, lc);
        textout(p, fm, left, bottomrow, label, lc);
        const int pw = penWidth(int(k % 10));
        ++drawn;
        if (!dashes(toprow + 7 + 5, bottomrow - 2,
                    [&](int a, int b) { p.fillRect(QRect(X - pw / 2, a, pw, b - a), colour); })) {
            pe::showMessage(QStringLiteral("error #so1212"));
            break;
        }
    }

    // Horizontal lines, numbered in a left and a right column 5 pixels above the line.
    const int leftcol = 2, rightcol = w - 2 * w3 - 3;
    const int64_t firsty = std::max<int64_t>(-(round(by / py) + 1), int64_t(std::floor((v.originymm - by) / py)));
    for (int64_t k = firsty, last = round((st.paperheightmm - by) / py) + 1; k <= last; ++k) {
        const double y = by + double(k) * py;
        if (y < v.originymm) continue;
        if (y > bottommm) break;
        const int Y = v.mmToPixel(v.originxmm, y).y();
        if (Y > h) break;
        const QString label = QString::asprintf("%2lld", static_cast<long long>(std::abs(k)));
        const QColor lc = k < 0 ? QColor(Qt::blue) : QColor(Qt::red);
        textout(p, fm, leftcol, Y - 5, label, lc);
        textout(p, fm, rightcol, Y - 5, label, lc);
        const int pw = penWidth(int(k % 10));
        ++drawn;
        if (!dashes(leftcol + 2 * w3 + 3, rightcol - 5,
                    [&](int a, int b) { p.fillRect(QRect(a, Y - pw / 2, b - a, pw), colour); })) {
            pe::showMessage(QStringLiteral("error #sp1212"));
            break;
        }
    }
    p.restore();
    return drawn;
}

}  // namespace ed
