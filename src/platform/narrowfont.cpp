/*
 * Makes fonts stretched to a wanted average character width and finds that width by measurement.
 * For each trial width the secant step has MakeFont build a font, whose advance over the text goes
 * back into the step. The caller holds the width between calls, so each search starts near the
 * last result.
 */
#include "platform/narrowfont.h"

#include "platform/delphi.h"

#include <QFontMetricsF>
#include <QPaintDevice>

#include <algorithm>
#include <cmath>

namespace plat {

QFont MakeFont(const QFont& font, int charwidth, int height) {
    QFont f = font;
    f.setPixelSize(std::max(1, height));
    f.setStrikeOut(false);
    f.setStretch(QFont::Unstretched);
    // Measured with the stretch reset, so the percentage refers to the face's own width: 5 wanted
    // of a natural 10 gives 50.
    const double natural = QFontMetricsF(f).averageCharWidth();
    if (natural > 0) f.setStretch(std::clamp(int(std::lround(100.0 * charwidth / natural)), 1, 4000));
    return f;
}

QFont MakeNarrowFont(const QFont& font, int charwidth, int height) {
    QFont f = MakeFont(font, charwidth, height);
    if (f.stretch() > QFont::Unstretched) f.setStretch(QFont::Unstretched);
    return f;
}

int charwidth_step(int& kept, int target, const std::function<double(int)>& widthAt, const std::function<void()>& beep) {
    const int c = std::max((kept == 0 ? 30 : kept) - 10, 10);
    const double f = widthAt(c), d = widthAt(c + 20);
    if (f == d) {
        if (beep) beep();
        return c + 20;
    }
    // With a kept 0 the trials are 20 and 40; if they measure 60 and 120 for a target of 90, the
    // step gives 20 + 30 * 20 / 60 = 30.
    kept = c + int(delphi::round((target - f) * 20 / (d - f)));
    return kept;
}

int narrow_char_width(int& kept, const QFont& font, int height, const QString& text, int target,
                      const QPaintDevice* device, const std::function<void()>& beep) {
    const auto widthAt = [&](int w) {
        const QFont f = MakeFont(font, w, height);
        return device ? QFontMetricsF(f, device).horizontalAdvance(text) : QFontMetricsF(f).horizontalAdvance(text);
    };
    return charwidth_step(kept, target, widthAt, beep);
}

}  // namespace plat
