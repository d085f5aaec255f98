/*
 * Maps page millimetres to pixels and back. makeup_form fits the whole page into the window and
 * records that scale as the base; makeup_form2 then fits a chosen rectangle, with its zoom limited
 * and labelled relative to that base. The conversions use the origin and scale set last, so a
 * layout has to come first.
 */
#include "pageengine/pageview.h"

#include "pageengine/message.h"
#include "pageengine/pagestore.h"
#include "platform/delphi.h"

#include <algorithm>

namespace pe {

using plat::delphi::round;

int to_pixels(double v) {
    constexpr double kMost = 10000000;
    // Written as a negated test so that NaN lands here too: it fails v == v and becomes 0. Very
    // low values stop at -10000000, very high ones at 10000000 on the next line, before the
    // conversion to int could overflow.
    if (!(v > -kMost)) return v == v ? -int(kMost) : 0;
    return v < kMost ? int(round(v)) : int(kMost);
}

static QString zoomText(double percent, bool capped) {
    QString s = QStringLiteral(" 拡大率") + QString::number(percent, 'f', 0).rightJustified(5);
    return s + (capped ? QStringLiteral("% max ") : QStringLiteral("% "));
}

bool PageView::makeup_form(const PageStore& store, int w, int h) {
    // The zoom is cancelled before the whole page is laid out again.
    if (store.kakudaiflag != 0) {
        showMessage(QStringLiteral("error #2222"));
        return false;
    }
    // The fitted area is the page inside its margins, widened by 1 mm on each side.
    const double fl = store.leftmarginmm - 1;
    const double fr = store.paperwidthmm - store.rightmarginmm + 1;
    const double ft = store.topmarginmm - 1;
    const double fb = store.paperheightmm - store.bottommarginmm + 1;
    const double W = fr - fl, H = fb - ft;
    if (w <= 0 || h <= 0 || W <= 0 || H <= 0) return false;
    width = w;
    height = h;
    fitleftmm = fl;
    fitrightmm = fr;
    fittopmm = ft;
    fitbottommm = fb;
    // The tighter direction sets the scale and the other is centred. A 210 x 297 page without
    // margins is 212 x 299 here; in an 800 x 600 window the height decides, 600 / 299 = 2.007
    // pixels per mm, and originxmm becomes -1 - 93.33 = -94.33.
    if (H / W >= double(h) / w) {
        bpixelpermm = h / H;
        originymm = fittopmm;
        originxmm = fitleftmm - (w - W * h / H) / 2 / bpixelpermm;
    } else {
        bpixelpermm = w / W;
        originxmm = fitleftmm;
        originymm = fittopmm - (h - H * w / W) / 2 / bpixelpermm;
    }
    basepixelpermm = bpixelpermm;
    baseoriginxmm = originxmm;
    baseoriginymm = originymm;
    zoomCapped = false;
    kakudairituLabel = zoomText(100, false);
    kakudairituLabel2 = kakudairituLabel;
    return true;
}

bool PageView::makeup_form2(double leftt, double topp, double rightt, double bottomm) {
    const double W = rightt - leftt, H = bottomm - topp;
    // Needs the window size from makeup_form. The negated tests also refuse NaN edges.
    if (!(W > 0) || !(H > 0) || width <= 0 || height <= 0) return false;
    const double w = width, h = height;
    // Of the whole-page scale, not the current one: zooming into a zoom never goes past it.
    const double limit = basepixelpermm * maxzoompercent / 100;
    bool capped = false;
    if (H / W >= h / w) {
        bpixelpermm = h / H;
        if (bpixelpermm > limit) {
            bpixelpermm = limit;
            capped = true;
        }
        originxmm = leftt - (w - W * h / H) / 2 / bpixelpermm;
        originymm = topp;
    } else {
        bpixelpermm = w / W;
        if (bpixelpermm > limit) {
            bpixelpermm = limit;
            capped = true;
        }
        originymm = topp - (h - H * w / W) / 2 / bpixelpermm;
        originxmm = leftt;
    }
    const double p = bpixelpermm / basepixelpermm * 100;
    zoomCapped = capped;
    kakudairituLabel = zoomText(p, capped);
    kakudairituLabel2 = capped ? QStringLiteral("拡大率") + QString::number(p, 'f', 0).rightJustified(3) +
                                     QStringLiteral("%max ")
                               : kakudairituLabel;
    return true;
}

QPoint PageView::convertmmtopixel(int view, double xx, double yy) const {
    if (view == -1) {
        // Adding 0.49 before rounding moves most fractions up: 3.1 becomes 3.59 and gives 4, while
        // 3.0 stays 3.
        const double ps = print.printpixelpermm;
        return QPoint(to_pixels(xx * ps + 0.49) + print.printoffsetx, to_pixels(yy * ps + 0.49) + print.printoffsety);
    }
    return QPoint(to_pixels((xx - originxmm) * bpixelpermm), to_pixels((yy - originymm) * bpixelpermm));
}

QPointF PageView::mmToPixelF(double xx, double yy) const {
    return QPointF((xx - originxmm) * bpixelpermm, (yy - originymm) * bpixelpermm);
}

QPointF PageView::convertpixeltomm(double x, double y) const {
    return QPointF(x / bpixelpermm + originxmm, y / bpixelpermm + originymm);
}

}  // namespace pe
