/*
 * Draws one short text into a box of fixed width. displaymoji turns the record's position and
 * height into a pixel box, measures the text and decides how many pixels it should fill;
 * textout_itteihaba then narrows the font if the text is still too wide. textout_tobitobi places
 * the characters one at a time at the offsets from spread_offsets, so that the text takes up the
 * chosen width whatever its natural width is. The width search shares its starting value between
 * calls through a file-level variable, and the point and pixel conversions share one dots-per-inch
 * value.
 */
#include "sorter/mojidraw.h"

#include "platform/cp932.h"
#include "platform/delphi.h"
#include "platform/fonts.h"
#include "platform/narrowfont.h"
#include "sorterdata/sortcommon.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace sorter {

using plat::delphi::round;
using plat::delphi::trunc;

namespace {

// The character width getcharwidth2 found last.
int g_keptCharWidth = 30;

// Windows' MulDiv: a × b ÷ c rounded.
int mulDiv(int a, int b, int c) { return int(std::lround(double(a) * b / c)); }

QFont styledFont(const QString& name, int styleno, bool underline) {
    QFont f = plat::familyFont(name);
    f.setBold(styleno == 2 || styleno == 3);
    f.setItalic(styleno == 1 || styleno == 3);
    f.setUnderline(underline);
    return f;
}

// The font at a point size, drawn on a canvas of LOGPIXELSX dots per inch.
QFont atPoints(QFont f, int points) {
    // Points become pixels by dots per inch over 72: 12 points at 96 dpi give 16. The floor of 1
    // is there because QFont refuses a pixel size of zero or less.
    f.setPixelSize(std::max(1, mulDiv(points, logpixelsx(), 72)));
    return f;
}

double textWidth(const QFont& f, const QString& text) { return QFontMetricsF(f).horizontalAdvance(text); }

}  // namespace

QColor windowsColor(int v) { return QColor(v & 0xff, (v >> 8) & 0xff, (v >> 16) & 0xff); }

int logpixelsx() {
    // Fixed by the first call for the rest of the run, so that call belongs after the application
    // object exists; with no screen, or a reading that is not positive, 96 is kept.
    static const int dpi = [] {
        const QScreen* s = QGuiApplication::primaryScreen();
        const int d = s ? int(std::lround(s->logicalDotsPerInchX())) : 0;
        return d > 0 ? d : 96;
    }();
    return dpi;
}

std::vector<int> spread_offsets(const QString& text, double w, int width, bool* cut) {
    std::vector<int> out;
    if (cut) *cut = text.size() > kMostSpreadCharacters;
    const QString placed = text.left(kMostSpreadCharacters);
    const int n = int(placed.size());
    if (n == 0) return out;
    std::vector<int> before;
    int cols = 0;
    for (QChar c : placed) {
        before.push_back(cols);
        // before[k] ends up as the number of columns ahead of character k, which is why the column
        // is pushed before it is added to.
        cols += plat::cp932Length(QString(c)) >= 2 ? 2 : 1;
    }
    const double u = w / cols;
    // One character has no gap to share, and n - 1 would be a zero divisor, so it is centred. A
    // half-width one with w = 10 in 50 pixels starts at 25 - 5 = 20; a full-width one spans two
    // units, so one unit is already half of it.
    if (n == 1) {
        const int t = cols == 1 ? int(trunc(u / 2)) : int(trunc(u));
        out.push_back(width / 2 - t);
        return out;
    }
    // Two half-width characters with w = 20 and width = 50 give u = 10 and gap = 30, hence offsets
    // 0 and 40, and the second ends at 50. When w exceeds width the gap is negative and the
    // characters move together.
    const double gap = (width - w) / (n - 1);
    for (int k = 0; k < n; ++k) out.push_back(int(round(before[k] * u + k * gap)));
    return out;
}

// Runs a routine of the caption drawing; a failure leaving it gets the routine's name in front.
template <class F>
decltype(auto) mojiRoutine(const char* name, F&& body) {
    return guardedText(QStringLiteral("Error on mojifunction2.") + QLatin1String(name), std::forward<F>(body));
}

QFont MakeFont(const QFont& font, int charwidth, int height) {
    return mojiRoutine("MakeFont", [&] { return MakeNarrowFont(font, charwidth, height); });
}

int getcharwidth2(const QFont& font, int g, const QString& text, int target) {
    return mojiRoutine("getcharwidth2", [&] {
        const auto widthAt = [&](int w) {
            // Each trial builds a font of average character width w at the cell height g and
            // measures the whole text in it.
            return guardedText(QStringLiteral("Error on "),
                               [&] { return QFontMetricsF(sorter::MakeFont(font, w, g)).horizontalAdvance(text); });
        };
        return plat::charwidth_step(g_keptCharWidth, target, widthAt, [] { ui().beep(0, 0); });
    });
}

// Adding 0.49 rounds to the nearest point but sends an exact half down: 14 pixels at 96 dpi are
// 10.5 points, 10.99 after the addition, and 10 after truncation.
int moji_points(double height) { return int(trunc(height / logpixelsx() * 72 + 0.49)); }

double getstdtextwidth(const QString& fontname, const QString& text, bool underline, int styleno, double height) {
    return mojiRoutine("getstdtextwidth", [&] {
        // A height of 14 gives 14 / 25.4 * 72 = 39.69, so 40 points. The dots per inch enter in
        // atPoints and leave again in the division, so apart from pixel rounding the result does
        // not depend on the screen.
        const int points = int(trunc(height / 25.4 * 72 + 0.49));
        return textWidth(atPoints(styledFont(fontname, styleno, underline), points), text) / logpixelsx() * 25.4;
    });
}

QPoint convertmmtopixel2(double x, double y) {
    // Scale 1 and origin 0 in this program.
    return mojiRoutine("convertmmtopixel2", [&] { return QPoint(int(round(x)), int(round(y))); });
}

QRect calcwakuinteger(const tmoji& m) {
    return mojiRoutine("calcwakuinteger", [&] {
        // Both corners are rounded and the size is their difference, so boxes sharing an edge meet
        // exactly: left 0.4 and width 10.4 give edges 0 and 11, where rounding the width alone
        // would give 10.
        const QPoint topLeft = convertmmtopixel2(m.leftmm, m.topmm);
        const QPoint bottomRight = convertmmtopixel2(m.leftmm + m.widthmm, m.topmm + m.fontsizemm);
        return QRect(topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y()));
    });
}

bool textout_tobitobi(QPainter& p, int x, const QString& text, double w, int width, double baseline) {
    return mojiRoutine("textout_tobitobi", [&] {
        bool cut = false;
        const std::vector<int> xs = spread_offsets(text, w, width, &cut);
        for (int k = 0; k < int(xs.size()); ++k) p.drawText(QPointF(x + xs[k], baseline), QString(text[k]));
        return cut;
    });
}

bool textout_itteihaba(QPainter& p, int x, const QString& text, QFont font, int points, int width, int top) {
    return mojiRoutine("textout_itteihaba", [&] {
        // A text wider than the width gets a font of narrower characters.
        double w = textWidth(font, text);
        if (w > width) {
            // The same pixel height atPoints gave the font, so narrowing changes the width and not
            // the height.
            const int g = mulDiv(points, logpixelsx(), 72);
            font = sorter::MakeFont(font, getcharwidth2(font, g, text, width), g);
            // Measured again because the narrowed text need not hit the width exactly;
            // spread_offsets takes up what is left over.
            w = textWidth(font, text);
        }
        p.setFont(font);
        return textout_tobitobi(p, x, text, w, width, top + QFontMetricsF(font).ascent());
    });
}

bool displaymoji(QPainter& p, const tmoji& m, const QColor& background, const QColor& color) {
    return mojiRoutine("displaymoji", [&] {
        const QRect box = calcwakuinteger(m);
        p.save();
        // Restores the painter on the early return and on an exception too, so the pen, font and
        // clip set below do not reach the caller.
        struct Restore {
            QPainter& p;
            ~Restore() { p.restore(); }
        } restore{p};
        p.fillRect(box, background);
        // Without text only underlined blanks could show.
        if (m.text.isEmpty() && !m.flagunderline) return false;
        const int points = moji_points(m.fontsizemm);
        const QFont font = atPoints(styledFont(m.fontname, m.styleno, m.flagunderline), points);
        const int B = int(trunc(m.widthmm + 0.49));
        QString text = m.text;
        const int T = int(trunc(getstdtextwidth(m.fontname, text, m.flagunderline, m.styleno, m.fontsizemm) + 0.49));
        const double S = getstdtextwidth(m.fontname, QStringLiteral(" "), m.flagunderline, m.styleno, m.fontsizemm);
        // E is the width to fill. Left-aligned text keeps its own width up to the box; the other
        // modes fill the whole box.
        int E = B;
        if (m.mode == 0) {
            E = T > B ? B : T;
        } else if ((m.mode == 1 || m.mode == 2) && T <= B && S > 0) {
            // Right and centred text are positioned by blanks, since the characters are spread
            // over the full box: B = 100, T = 40 and S = 5 give 12 blanks in front for mode 1, or
            // 6 on either side for mode 2. The test S > 0 keeps the division valid.
            const int n = int(round((B - T) / S / (m.mode == 2 ? 2 : 1)));
            text = QString(n, QLatin1Char(' ')) + text + (m.mode == 2 ? QString(n, QLatin1Char(' ')) : QString());
        }
        p.setPen(color);
        p.setClipRect(QRect(box.left(), box.top(), box.width() + 1, box.height()));
        return textout_itteihaba(p, box.left(), text, font, points, E, box.top());
    });
}

}  // namespace sorter
