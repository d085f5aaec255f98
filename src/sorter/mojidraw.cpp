#include "sorter/mojidraw.h"

#include "platform/cp932.h"
#include "platform/delphi.h"
#include "platform/fonts.h"
#include "platform/narrowfont.h"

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
    f.setPixelSize(std::max(1, mulDiv(points, logpixelsx(), 72)));
    return f;
}

double textWidth(const QFont& f, const QString& text) { return QFontMetricsF(f).horizontalAdvance(text); }

}  // namespace

QColor windowsColor(int v) { return QColor(v & 0xff, (v >> 8) & 0xff, (v >> 16) & 0xff); }

int logpixelsx() {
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
        cols += plat::cp932Length(QString(c)) >= 2 ? 2 : 1;
    }
    const double u = w / cols;
    if (n == 1) {
        const int t = cols == 1 ? int(trunc(u / 2)) : int(trunc(u));
        out.push_back(width / 2 - t);
        return out;
    }
    const double gap = (width - w) / (n - 1);
    for (int k = 0; k < n; ++k) out.push_back(int(round(before[k] * u + k * gap)));
    return out;
}

int getcharwidth2(const QFont& font, int g, const QString& text, int target) {
    return plat::narrow_char_width(g_keptCharWidth, font, g, text, target, nullptr, [] { QApplication::beep(); });
}

int moji_points(double height) { return int(trunc(height / logpixelsx() * 72 + 0.49)); }

double getstdtextwidth(const QString& fontname, const QString& text, bool underline, int styleno, double height) {
    const int points = int(trunc(height / 25.4 * 72 + 0.49));
    return textWidth(atPoints(styledFont(fontname, styleno, underline), points), text) / logpixelsx() * 25.4;
}

bool displaymoji(QPainter& p, const tmoji& m, const QColor& background, const QColor& color) {
    const int left = int(round(m.leftmm)), top = int(round(m.topmm));
    const int right = int(round(m.leftmm + m.widthmm)), bottom = int(round(m.topmm + m.fontsizemm));
    p.save();
    p.fillRect(QRect(left, top, right - left, bottom - top), background);
    // Without text only underlined blanks could show.
    if (m.text.isEmpty() && !m.flagunderline) {
        p.restore();
        return false;
    }
    const int points = moji_points(m.fontsizemm);
    QFont font = atPoints(styledFont(m.fontname, m.styleno, m.flagunderline), points);
    const int B = int(trunc(m.widthmm + 0.49));
    QString text = m.text;
    const int T = int(trunc(getstdtextwidth(m.fontname, text, m.flagunderline, m.styleno, m.fontsizemm) + 0.49));
    const double S = getstdtextwidth(m.fontname, QStringLiteral(" "), m.flagunderline, m.styleno, m.fontsizemm);
    int E = B;
    if (m.mode == 0) {
        E = T > B ? B : T;
    } else if ((m.mode == 1 || m.mode == 2) && T <= B && S > 0) {
        const int n = int(round((B - T) / S / (m.mode == 2 ? 2 : 1)));
        text = QString(n, QLatin1Char(' ')) + text + (m.mode == 2 ? QString(n, QLatin1Char(' ')) : QString());
    }
    // Drawing to a width: a text wider than E gets a font of narrower characters.
    double w = textWidth(font, text);
    if (w > E) {
        const int g = mulDiv(points, logpixelsx(), 72);
        font = MakeNarrowFont(font, getcharwidth2(font, g, text, E), g);
        w = textWidth(font, text);
    }
    p.setFont(font);
    p.setPen(color);
    p.setClipRect(QRect(left, top, right - left + 1, bottom - top));
    bool cut = false;
    const std::vector<int> xs = spread_offsets(text, w, E, &cut);
    const double baseline = top + QFontMetricsF(font).ascent();
    for (int k = 0; k < int(xs.size()); ++k) p.drawText(QPointF(left + xs[k], baseline), QString(text[k]));
    p.restore();
    return cut;
}

}  // namespace sorter
