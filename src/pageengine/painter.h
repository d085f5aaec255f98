// Painting of pages and elements onto a QPainter: the page window's image (view 0), the browse
// form's preview, or the printer page (view -1). Selection marks and rubber bands are not
// painted here but on an overlay above the page (paint_overlay).
#pragma once

#include "pageengine/elements.h"

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>

#include <functional>
#include <optional>
#include <vector>

class QPainter;

namespace pe {

class Engine;
class PageView;

// Colours are Windows colour values (0x00BBGGRR).
QColor wincolor(int c);
constexpr int kClAqua = 0xFFFF00;
constexpr int kClFuchsia = 0xFF00FF;
constexpr int kMarkerNoBox = 61099;        // EEAB: no box
constexpr int kMarkerNoPrint = 16646144;   // FE0000: not printed
inline bool is_marker_colour(int c) { return c == kMarkerNoBox || c == kMarkerNoPrint; }

// Where and how one element is drawn.
struct DrawContext {
    const Engine* engine = nullptr;
    int view = 0;             // 0 the drawing image, -1 the printer page
    bool pageImage = true;    // drawing on the page window's image (boxes and outlines shown)
    double dxmm = 0, dymm = 0;  // offsets added to every point (printing)
    int ppi = 96;             // logical pixels per inch of the device (font sizes)

    double scale() const;
    QPoint px(double xmm, double ymm) const;
};

// Element drawing. Texts take the text colour and a box colour (a marker colour or a negative
// value shows no box); box kinds take the hidden flag (hidden-layer colour).
void draw_tline(QPainter& p, const DrawContext& dc, const tline& line, int color);
void draw_moji(QPainter& p, const DrawContext& dc, const tmoji& m, int textColor, int boxColor);
// Also stores the drawn width in widthmmhyouji.
void draw_syamoji(QPainter& p, const DrawContext& dc, tsyamoji& s, int textColor, int outlineColor);
void draw_rectangle(QPainter& p, const DrawContext& dc, const trectangle& r, bool hidden);
void draw_ellipse(QPainter& p, const DrawContext& dc, const tellipse& e, bool hidden);
// Throws plat::Error when the row or column shares do not convert.
void draw_hyou(QPainter& p, const DrawContext& dc, const thyou& t, bool hidden);

// Splits a table's share list ("$#&") or cell list ("$%#"): items that lack their closing
// separator are dropped.
QStringList split_terminated(const QString& list, const QString& sep);
// The shares of a table list as numbers; fewer than count items or a non-number throws.
std::vector<double> table_shares(const QString& list, int count);

// Kinds that the engine does not draw itself (multi-line texts, images) are painted by hooks.
struct RenderHooks {
    std::function<void(QPainter&, const DrawContext&, const ttagyoumoji&, bool hidden)> tagyoumoji;
    std::function<void(QPainter&, const DrawContext&, const tgazou&, int k)> gazou;
    // Painted on the page image under the elements, and again over the pictures under the
    // layers drawn in front of them (the editor's grid).
    std::function<void(QPainter&)> underElements;
};

// Paints the current page as the redraw does: the background (grey around the white margins
// box on the page image, a lime paper frame on a preview), the layers in drawing order, the
// images over them and the layers at or above gazou_frontlayer again in front of the images.
// Failures of single elements are shown as messages; the rest of the page is drawn.
void render_page(QPainter& p, Engine& engine, const DrawContext& dc, const RenderHooks& hooks = {});

// Renders the current page into an image of the view's size at the engine's screen resolution.
QImage render_page_image(Engine& engine, const RenderHooks& hooks = {});

// Transient marks over the page, in page millimetres.
struct Overlay {
    std::vector<QLineF> lines;        // rubber bands, line highlights
    std::vector<QPolygonF> outlines;  // closed outlines of selected or dragged elements
    std::vector<QRectF> placeholders; // boxes (mm) of pictures with no file yet: grey, dashed
    std::optional<QPointF> cross;     // red cross marker
    int crossColor = 0x0000FF;
    std::optional<QPointF> snap;      // snap marker
    int snapType = 0;                 // 1 intersection, 2 line end, 3 on a line, 4 grid
    int color = kClFuchsia;
    bool empty() const { return lines.empty() && outlines.empty() && placeholders.empty() && !cross && !snap; }
};
void paint_overlay(QPainter& p, const PageView& view, const Overlay& overlay);

// Outlines of elements for the overlay.
QPolygonF outline_of_box(double x1, double y1, double x2, double y2);
QPolygonF outline_of_syamoji(const tsyamoji& s);

}  // namespace pe

namespace pe {
// Line-type sample for the property dialogs and the line-type palette: the dash/gap pattern at
// 5 pixels per mm across the middle of the rectangle, on white. A first dash of 0 draws nothing.
void draw_line_sample(QPainter& p, const QRect& rect, const double dashes[3], const double gaps[3], int color);
// 0 for an empty text, else the text as a real number (a bad text throws plat::Error).
double strtofloatt(const QString& s);
}  // namespace pe
