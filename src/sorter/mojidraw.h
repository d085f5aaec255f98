// Short texts forced into a box of given width: a narrowed font when too wide, characters spread
// to fill the box exactly. Used for the title bars and the thumbnail labels. Lengths are canvas
// pixels; the font's point size is reckoned from the screen's horizontal dots per inch, read once.
#pragma once

#include "platform/narrowfont.h"

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <vector>

class QPainter;

namespace sorter {

struct tmoji {
    double leftmm = 0;
    double topmm = 0;
    double widthmm = 0;
    QString fontname = QStringLiteral("ＭＳ 明朝");
    double fontsizemm = 14;  // font height in pixels, also the box height
    QString text;
    int color = 0;
    int styleno = 0;  // 0 regular, 1 italic, 2 bold, 3 bold italic
    int mode = 0;     // 0 left, 1 right, 2 centred, 3 spread over the box
    bool flagunderline = false;
};

// A Windows colour value (red in the low byte).
QColor windowsColor(int value);

// The most characters textout_tobitobi places; the rest of a longer text is dropped.
inline constexpr int kMostSpreadCharacters = 10000;
// Character x offsets of textout_tobitobi: columns count one for half-width and two for
// full-width characters; the first starts at 0 and the last ends at width. At most
// kMostSpreadCharacters offsets; *cut is set when the text had more.
std::vector<int> spread_offsets(const QString& text, double naturalWidth, int width, bool* cut = nullptr);

// The screen's horizontal dots per inch, read on first need and kept.
int logpixelsx();
// The narrowed font and its secant step (platform/narrowfont.h). Each routine below puts
// "Error on mojifunction2." and its name in front of a failure leaving it.
using plat::charwidth_step;
using plat::MakeNarrowFont;
// The font of a cell height and an average character width, never wider than the face's own.
QFont MakeFont(const QFont& font, int charwidth, int height);
// The step with the text measured in MakeFont(font, width, g), from the width this routine found
// last (30 at first); the beep is the program's (SortUi).
int getcharwidth2(const QFont& font, int g, const QString& text, int target);
// The point size of a text `height` pixels high: trunc(height ÷ LOGPIXELSX × 72 + 0.49).
int moji_points(double height);
// Width of the text, in the unit of `height` taken as millimetres, at the point size that height
// makes: pixels ÷ LOGPIXELSX × 25.4.
double getstdtextwidth(const QString& fontname, const QString& text, bool underline, int styleno, double height);
// Canvas pixels of a point (scale 1, origin 0: rounded).
QPoint convertmmtopixel2(double x, double y);
// The text's box in canvas pixels.
QRect calcwakuinteger(const tmoji& m);
// Places the characters of a text `w` pixels wide over `width` pixels from x, on the baseline.
// True when the text had more characters than are placed.
bool textout_tobitobi(QPainter& p, int x, const QString& text, double w, int width, double baseline);
// Draws the text to exactly `width` pixels from (x, top), narrowing the font when it is wider.
bool textout_itteihaba(QPainter& p, int x, const QString& text, QFont font, int points, int width, int top);

// Fills the text's box with background and draws the text in colour. True when the text had more
// characters than are placed (the caller shows "error #se1212").
bool displaymoji(QPainter& p, const tmoji& m, const QColor& background, const QColor& color);

}  // namespace sorter
