// Narrowed fonts: a text wider than its box is drawn in a font of narrower characters, whose
// average character width is found by one secant step from the width found last. The page
// texts, the template pages and the sorter's captions narrow their texts this way.
#pragma once

#include <QFont>
#include <QString>

#include <functional>

class QPaintDevice;

namespace plat {

// The font of a cell height (pixels) and an average character width, as a font made with both:
// the face's own average width at that height sets the stretch. Bold, italic and underline stay;
// no strike-out.
QFont MakeFont(const QFont& font, int charwidth, int height);
// MakeFont for a text too wide for its box: never wider than the face's own characters, which a
// step overshooting on a wild text would otherwise give (a stretch no glyph renderer can draw).
QFont MakeNarrowFont(const QFont& font, int charwidth, int height);

// One secant step towards the average character width at which the text takes `target` pixels:
// two trial widths 20 apart from `kept` − 10 (at least 10; a kept 0 counts as 30). Trials that
// measure alike give the wider one and call `beep` (when given), `kept` unchanged; otherwise the
// step's width, which also becomes `kept`. `widthAt` measures the text at a character width.
int charwidth_step(int& kept, int target, const std::function<double(int charwidth)>& widthAt,
                   const std::function<void()>& beep);

// The step with the text measured on `device` (the screen when null) in MakeFont(font, width,
// height).
int narrow_char_width(int& kept, const QFont& font, int height, const QString& text, int target,
                      const QPaintDevice* device, const std::function<void()>& beep);

}  // namespace plat
