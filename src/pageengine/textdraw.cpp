/*
 * Lays text out to an exact pixel width and measures it in millimetres. textout_itteihaba measures
 * the text, changes to a condensed font when it is too wide, and passes the width it then has to
 * itteihaba_layout, which splits the text into one- and two-cell characters and gives each an
 * offset. The last condensed width found is kept between calls, so one search starts from the
 * result of the one before.
 */
#include "pageengine/textdraw.h"

#include "pageengine/message.h"
#include "platform/cp932.h"
#include "platform/delphi.h"
#include "platform/errorchain.h"
#include "platform/fonts.h"
#include "platform/narrowfont.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace pe {

QFont make_element_font(const QString& fontname, double points, int styleno, bool underline) {
    QFont f;
    f.setFamilies(plat::fontFamilies(fontname));
    // A stored height beyond any page is drawn at most 100,000 points high.
    f.setPointSizeF(points > 0 ? std::min(points, 100000.0) : 1);
    f.setItalic(styleno == 1 || styleno == 3);
    f.setBold(styleno == 2 || styleno == 3);
    f.setUnderline(underline);
    // Characters are drawn one at a time, so pair adjustments must stay out of the measured width.
    f.setKerning(false);
    return f;
}

std::vector<Cell> split_cells(const QString& text) {
    std::vector<Cell> out;
    for (qsizetype i = 0; i < text.size();) {
        if (out.size() >= 10000) {
            showMessage(QStringLiteral("error #se1212"));
            break;
        }
        // A surrogate pair stays one character; a high surrogate at the very end of the text is
        // taken alone.
        const qsizetype len = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        Cell c;
        c.ch = text.mid(i, len);
        c.cells = plat::hasCp932Form(c.ch) ? (plat::cp932Length(c.ch) >= 2 ? 2 : 1) : 2;
        out.push_back(c);
        i += len;
    }
    return out;
}

SpreadLayout itteihaba_layout(const QString& text, double naturalWidth, int width, bool squeezeWider) {
    using plat::delphi::round;
    SpreadLayout lay;
    lay.chars = split_cells(text);
    if (width <= 0) width = 1;
    double n = naturalWidth;
    if (squeezeWider && n > width) {
        lay.squeeze = n > 0 ? width / n : 1;
        n = width;
    }
    int c = 0;
    for (const Cell& ch : lay.chars) c += ch.cells;
    if (lay.chars.empty() || c == 0) return lay;
    const double a = n / c;
    if (lay.chars.size() == 1) {
        const int half = width / 2;
        // A lone character is centred: at width 100, a one-cell character 20 wide gets 50 - 10 =
        // 40.
        lay.x.push_back(lay.chars[0].cells == 1 ? half - double(round(a / 2)) : half - double(round(a)));
        return lay;
    }
    // Three one-cell characters 30 wide in all, spread over 60, have cells of 10 and gaps of 15,
    // hence offsets 0, 25 and 50, and the last ends at 60.
    const double g = (width - n) / double(lay.chars.size() - 1);
    int u = 0;
    for (size_t i = 0; i < lay.chars.size(); ++i) {
        lay.x.push_back(double(round(u * a + double(i) * g)));
        u += lay.chars[i].cells;
    }
    return lay;
}

namespace {
// The character width getcharwidth2 found last; 0 before its first use (taken as 30).
int charwidthguess = 0;
}  // namespace

int font_cell_height(const QFont& font, const QPaintDevice* device) {
    if (font.pixelSize() > 0) return font.pixelSize();
    const int dpi = device ? device->logicalDpiY() : 96;
    return int(std::lround(font.pointSizeF() * dpi / 72));
}

int getcharwidth2(const QFont& font, int hc, const QString& text, int width, const QPaintDevice* device) {
    return plat::narrow_char_width(charwidthguess, font, hc, text, width, device, [] { beep(); });
}

void textout_itteihaba(QPainter& p, int x, int y, int width, const QFont& font, const QString& text) {
    if (text.isEmpty()) return;
    p.save();
    QFont f = font;
    double n = QFontMetricsF(f, p.device()).horizontalAdvance(text);
    if (n > width) {
        // Too wide: a font of condensed characters, found by one secant step.
        const int hc = font_cell_height(f, p.device());
        int wc = getcharwidth2(f, hc, text, width, p.device());
        if (wc == 0) wc = 1;
        f = plat::MakeNarrowFont(f, wc, hc);
        // The condensed font may miss the width by a little; measured again, the remainder goes
        // into the gaps.
        n = QFontMetricsF(f, p.device()).horizontalAdvance(text);
    }
    p.setFont(f);
    const QFontMetricsF fm(f, p.device());
    // Squeezing is off because the loop below draws the glyphs unscaled.
    const SpreadLayout lay = itteihaba_layout(text, n, width, false);
    for (size_t i = 0; i < lay.chars.size(); ++i) p.drawText(QPointF(x + lay.x[i], y + fm.ascent()), lay.chars[i].ch);
    p.restore();
}

double getstdtextwidth(double fontsizemm, const QString& fontname, int styleno, bool flagunderline,
                       const QString& text, int ppi, bool fallbackFaces) {
    static QImage device = [] {
        QImage im(1, 1, QImage::Format_ARGB32);
        return im;
    }();
    return plat::guarded(10941, [&] {
        const int dpm = int(std::lround(ppi / 0.0254));
        // The image serves only to carry a resolution to the font metrics; 96 ppi becomes 3780
        // dots per metre.
        if (device.dotsPerMeterX() != dpm) {
            device.setDotsPerMeterX(dpm);
            device.setDotsPerMeterY(dpm);
        }
        // Adding 0.49 before truncating rounds up only from a fraction of 0.51: 3 mm is 8.504
        // points and gives 8.
        const double points = double(plat::delphi::trunc(fontsizemm / 25.4 * 72 + 0.49));
        QFont f = make_element_font(fontname, points, styleno, flagunderline);
        if (!fallbackFaces) f.setStyleStrategy(QFont::NoFontMerging);
        const QFontMetricsF fm(f, &device);
        return fm.horizontalAdvance(text) / ppi * 25.4;
    });
}

}  // namespace pe
