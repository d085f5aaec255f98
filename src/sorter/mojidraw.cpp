#include "sorter/mojidraw.h"

#include "platform/cp932.h"
#include "platform/delphi.h"
#include "platform/fonts.h"

#include <QFontMetricsF>
#include <QPainter>

namespace sorter {

using plat::delphi::round;
using plat::delphi::trunc;

QColor windowsColor(int v) { return QColor(v & 0xff, (v >> 8) & 0xff, (v >> 16) & 0xff); }

std::vector<int> spread_offsets(const QString& text, double w, int width) {
    std::vector<int> out;
    const int n = int(text.size());
    if (n == 0) return out;
    std::vector<int> before;
    int cols = 0;
    for (QChar c : text) {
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

void displaymoji(QPainter& p, const tmoji& m, const QColor& background, const QColor& color) {
    const int left = int(round(m.leftmm)), top = int(round(m.topmm));
    const int right = int(round(m.leftmm + m.widthmm)), bottom = int(round(m.topmm + m.fontsizemm));
    p.save();
    p.fillRect(QRect(left, top, right - left, bottom - top), background);
    // Without text only underlined blanks could show.
    if (m.text.isEmpty() && !m.flagunderline) {
        p.restore();
        return;
    }
    QFont font = plat::familyFont(m.fontname);
    font.setPixelSize(std::max(1, int(round(m.fontsizemm))));
    font.setBold(m.styleno == 2 || m.styleno == 3);
    font.setItalic(m.styleno == 1 || m.styleno == 3);
    font.setUnderline(m.flagunderline);
    const int B = int(trunc(m.widthmm + 0.49));
    QString text = m.text;
    double T = QFontMetricsF(font).horizontalAdvance(text);
    const double S = std::max(1.0, QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')));
    int E = B;
    if (m.mode == 0) {
        E = T > B ? B : int(trunc(T + 0.49));
    } else if ((m.mode == 1 || m.mode == 2) && T <= B) {
        const int n = int(round((B - T) / S / (m.mode == 2 ? 2 : 1)));
        text = QString(n, QLatin1Char(' ')) + text + (m.mode == 2 ? QString(n, QLatin1Char(' ')) : QString());
    }
    double w = QFontMetricsF(font).horizontalAdvance(text);
    if (w > E && w > 0) {
        // Narrow the font so the text needs about the allowed width.
        font.setStretch(std::clamp(int(100.0 * E / w), 1, 100));
        w = QFontMetricsF(font).horizontalAdvance(text);
    }
    p.setFont(font);
    p.setPen(color);
    p.setClipRect(QRect(left, top, right - left + 1, bottom - top));
    const std::vector<int> xs = spread_offsets(text, w, E);
    const QFontMetricsF fm(font);
    const double baseline = top + (m.fontsizemm - fm.height()) / 2 + fm.ascent();
    for (int k = 0; k < int(xs.size()); ++k) p.drawText(QPointF(left + xs[k], baseline), QString(text[k]));
    p.restore();
}

}  // namespace sorter
