// Drawing of the template-page texts, boxes, tables and images onto a view's page image.
#pragma once

#include "tpage/tpage.h"

#include <QPolygonF>

class QPaintDevice;

namespace tp {

// Turns a page point about a centre by angle degrees, counter-clockwise on the screen.
QPointF rotatePoint(double angleDeg, QPointF point, QPointF centre);

// The glyph width at which the text spans `target` pixels in a font `height` pixels high: one
// secant step from the width found last (30 at first).
int find_font_width(const QFont& font, int height, const QString& text, int target, const QPaintDevice* device);
// The font of that height with glyphs of that average width, its style kept.
QFont make_narrow_font(const QFont& font, int glyphwidth, int height);

// Draws a text with its top-left at (x, y) spanning `target` pixels: in a narrow font
// (find_font_width, make_narrow_font) when wider, its characters spread over the width (a lone
// character centred).
void drawFittedText(QPainter& p, int x, int y, int target, const QFont& font, const QString& text);
// One-line text in its box; a negative frame colour (or hidden edit marks) draws no frame.
void drawMoji(QPainter& p, const View& view, const Moji& m, int textColor, int frameColor);
// Slanted text; sets widthmmhyouji to the drawn length.
void drawSyamoji(QPainter& p, const View& view, Syamoji& s, int frameColor, int textColor);

// The seven outline points of a box or callout, in mm.
QPolygonF calloutOutline(const Tagyoumoji& t);
// Slot (from 1) of the first active box without pointer holding the point, borders included; 0 when none.
int findTagyoumojiAt(const View& view, double xmm, double ymm);
// The cursor over a pixel of the page image: the four-way move cursor over a box without pointer.
Qt::CursorShape cursorOverTagyoumoji(const View& view, int px, int py);
// Frame, background, ruled lines and rich text of a box.
void drawTagyoumoji(QPainter& p, View& view, const Tagyoumoji& t, bool highlight);

void drawRectangle(QPainter& p, const View& view, const Rectangle& r, bool highlight);
void drawEllipse(QPainter& p, const View& view, const Ellipse& e, bool highlight);
// Throws plat::Error when the row or column fractions do not convert.
void drawHyou(QPainter& p, const View& view, const Hyou& h, bool highlight);
// Shows image `slot` of the view in its window, made at the first drawing: placed at the image's
// box and loaded once. A file that does not load leaves the window empty, with a message.
void drawGazou(QPainter& p, View& view, size_t slot);

// White, the depth-0 polygons unless the splash shows, then the active images.
void drawPageBase(QPainter& p, View& view, bool splashShown);
// Every other object in the fixed order of the redraw, then the image windows over the page with
// the objects that show over them.
void redrawView(QPainter& p, View& view, bool splashShown);
// Draws the whole view as the page base and the redraw do: white, depth-0 polygons (under the
// images unless `splashShown`), images, then the other kinds in their fixed order.
void drawPage(QPainter& p, View& view, bool splashShown = false);

}  // namespace tp
