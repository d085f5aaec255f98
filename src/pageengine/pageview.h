// Page millimetres ↔ pixels of the drawing image, the whole-page fit and the zoom window.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QString>

namespace pe {

class PageStore;

// Device pixels of a length or place already scaled, rounded; a stored number beyond any page
// (or not a number) is held to ±10,000,000 so the integer conversion cannot overflow.
int to_pixels(double v);

// Scale and offsets of the printer page (view -1), set by the page printing.
struct PrintMapping {
    double printpixelpermm = 0;
    int printoffsetx = 0, printoffsety = 0;
};

class PageView {
public:
    // Drawing area in pixels.
    int width = 0, height = 0;

    double bpixelpermm = 1;      // current scale
    double basepixelpermm = 1;   // whole-page scale (zoom 100 %)
    double originxmm = 0, originymm = 0;  // page point at pixel (0, 0)
    double baseoriginxmm = 0, baseoriginymm = 0;
    double fitleftmm = 0, fittopmm = 0, fitrightmm = 0, fitbottommm = 0;
    double maxzoompercent = 500;
    double dblclickzoompercent = 400;

    PrintMapping print;

    // Zoom label text and colour of the last layout (" 拡大率  100% " lime, or "... max " fuchsia).
    QString kakudairituLabel, kakudairituLabel2;
    bool zoomCapped = false;

    // Fits the margins box (grown by 1 mm) of the page into w × h pixels, centred on the
    // shorter axis. Refused (false) while the page is zoomed (kakudaiflag != 0, shown as
    // "error #2222") or when the area or the fit box is empty; nothing changes then.
    bool makeup_form(const PageStore& store, int w, int h);
    // Shows the zoom window (mm) at a scale capped at maxzoompercent of the whole-page scale,
    // however often a zoom is zoomed again. An empty or inverted window changes nothing (false).
    bool makeup_form2(double leftt, double topp, double rightt, double bottomm);

    // View 0 (the drawing image) and view -1 (the printer page). Rounding is half to even.
    QPoint convertmmtopixel(int view, double xx, double yy) const;
    QPoint mmToPixel(double xx, double yy) const { return convertmmtopixel(0, xx, yy); }
    QPointF convertpixeltomm(double x, double y) const;
    // Pixel position without rounding (for painting with sub-pixel precision).
    QPointF mmToPixelF(double xx, double yy) const;
    // Scale of a view: printpixelpermm for -1, bpixelpermm otherwise.
    double scaleOf(int view) const { return view == -1 ? print.printpixelpermm : bpixelpermm; }
};

}  // namespace pe
