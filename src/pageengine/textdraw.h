// Text output that spreads or squeezes a text to an exact pixel width, reckoned in CP932 cells
// (a half-width character is one cell, a full-width one two), and text widths in millimetres.
#pragma once

#include <QFont>
#include <QString>

#include <vector>

class QPainter;
class QPaintDevice;

namespace pe {

// Font of a page element: the face, the size in points (at the painting device's resolution),
// style 0 normal, 1 italic, 2 bold, 3 bold italic, and underline.
QFont make_element_font(const QString& fontname, double points, int styleno, bool underline);

// One character of a text with its CP932 cell count (1 or 2).
struct Cell {
    QString ch;
    int cells = 1;
};
// The characters of the text (at most 10000; beyond, "error #se1212" and the rest is dropped).
std::vector<Cell> split_cells(const QString& text);

// Where textout_itteihaba puts each character: x offsets from the start, and the horizontal
// factor applied to the glyphs (below 1 when the natural width exceeds the target width).
struct SpreadLayout {
    std::vector<Cell> chars;
    std::vector<double> x;  // left of each character, pixels from the start
    double squeeze = 1;
};
// naturalWidth is the text's width in pixels in the font; width the target width (0 taken as 1).
// With squeezeWider, a text still wider than the width is squeezed to it; else its characters
// close up (their gap is negative) so that the last still ends at the width.
SpreadLayout itteihaba_layout(const QString& text, double naturalWidth, int width, bool squeezeWider = true);

// The cell height in pixels of the font on the device: its point size × LOGPIXELSY ÷ 72.
int font_cell_height(const QFont& font, const QPaintDevice* device);
// The average character width of a condensed font (plat::MakeFont) at cell height hc in which the
// text takes width pixels: one secant step from the width found last (30 at first); trial fonts
// that measure alike beep (pe::beep) and give the wider trial.
int getcharwidth2(const QFont& font, int hc, const QString& text, int width, const QPaintDevice* device);

// Draws the text with its top-left at (x, y) so that it fills width pixels: a text wider than
// that in a condensed font (getcharwidth2, MakeFont), its characters spread over the width.
void textout_itteihaba(QPainter& p, int x, int y, int width, const QFont& font, const QString& text);

// Width of the text in mm at the character height fontsizemm, measured at ppi pixels per inch
// (the point size is Trunc(fontsizemm / 25.4 × 72 + 0.49)). Without fallback faces the text is
// measured in its own face alone: for texts known to lie wholly in it.
double getstdtextwidth(double fontsizemm, const QString& fontname, int styleno, bool flagunderline,
                       const QString& text, int ppi = 96, bool fallbackFaces = true);

}  // namespace pe
