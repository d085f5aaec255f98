/*
 * Carries out page changes, zooming, layer choice and redrawing on the shared store and view.
 * Changing, inserting or deleting a page ends alike: the zoom is cancelled, which redraws, and
 * then a snapshot is taken. The zoom requests meet in kakudaiTimerTimer, which alone accepts a new
 * window. The surrounding program is reached through hooks, which may be unset.
 */
#include "pageengine/engine.h"

#include "pageengine/gazou.h"
#include "pageengine/message.h"

namespace pe {

Engine::Engine() { reset(); }

// Works on the store alone, so the constructor can call it before any hook is set. It neither
// redraws nor takes a snapshot.
void Engine::reset() {
    store.clearbyougayouso(0);
    store.pagecount = 1;
    store.currentpage = 1;
    store.prepare_1_page(1);
}

// Going to page 5 of 3 appends pages 4 and 5 and records a change; going to page 2 records only a
// view. The upper limit is tested before the loop, so a refused request appends nothing.
bool Engine::changepageto(int pageno) {
    if (pageno < 1) return false;
    if (pageno > kMaxPages) {
        showMessage(QStringLiteral("ページ数が上限(%1ページ)を超えるため、このページは作れません。").arg(kMaxPages));
        return false;
    }
    const bool appended = store.pagecount < pageno;
    while (store.pagecount < pageno) {
        ++store.pagecount;
        store.prepare_1_page(store.pagecount);
        store.currentpage = store.pagecount;
    }
    if (!store.prepared(pageno)) store.prepare_1_page(pageno);
    store.currentpage = pageno;
    zoomcancelButtonClick_entity();
    snapshot(appended ? Snapshot::change : Snapshot::view);
    return true;
}

void Engine::zoomcancelButtonClick_entity() {
    if (hooks.setZoomCancelEnabled) hooks.setZoomCancelEnabled(false);
    store.kakudaiflag = 0;
    // A view without a size yet is not laid out, but the redraw still follows.
    if (view.width > 0 && view.height > 0) view.makeup_form(store, view.width, view.height);
    redraw();
}

bool Engine::kakudaiTimerTimer(double left, double top, double right, double bottom) {
    if (left >= right || top >= bottom) {
        showMessage(QString::asprintf("error #133  dx=%6.2f  dy:=%6.2f", right - left, bottom - top));
        return false;
    }
    // Counts the windows accepted since the last cancel, moves included; a refused window takes
    // its count back and leaves kakudaiwindow as it was.
    ++store.kakudaiflag;
    if (!view.makeup_form2(left, top, right, bottom)) {
        --store.kakudaiflag;
        return false;
    }
    redraw();
    if (hooks.setZoomCancelEnabled) hooks.setZoomCancelEnabled(true);
    store.kakudaiwindow = {left, top, right, bottom};
    return true;
}

// percent is relative to the current scale: a view 1000 pixels wide at 5 pixels per mm spans 200
// mm, so 200 percent gives a window 100 mm wide centred on x. The negated tests also refuse NaN.
bool Engine::zoom_at(double x, double y, double percent) {
    if (!(percent > 0) || !(view.bpixelpermm > 0)) return false;
    const double w = view.width / view.bpixelpermm / percent * 100;
    const double h = view.height / view.bpixelpermm / percent * 100;
    return kakudaiTimerTimer(x - w / 2, y - h / 2, x + w / 2, y + h / 2);
}

// Moves the window left, up, right or down for 37 to 40 and refuses other keys. The step is a
// share of the width in both directions: 10 percent of 200 mm moves 20 mm, vertically too.
bool Engine::kakudaihani_idou(int keyno, double percent) {
    if (!(view.bpixelpermm > 0) || view.width <= 0 || view.height <= 0) return false;
    const QPointF c = view.convertpixeltomm(view.width / 2, view.height / 2);
    const double w = view.width / view.bpixelpermm, h = view.height / view.bpixelpermm;
    double l = c.x() - w / 2, t = c.y() - h / 2, r = c.x() + w / 2, b = c.y() + h / 2;
    const double step = w * percent / 100;
    switch (keyno) {
    case 37: l -= step; r -= step; break;
    case 38: t -= step; b -= step; break;
    case 39: l += step; r += step; break;
    case 40: t += step; b += step; break;
    default: return false;
    }
    // Moving keeps the scale: the window spans the view at the current scale, within the cap.
    return kakudaiTimerTimer(l, t, r, b);
}

bool Engine::pageinsert() {
    if (store.pagecount >= kMaxPages) {
        showMessage(QStringLiteral("ページ数が上限(%1ページ)を超えるため、このページは作れません。").arg(kMaxPages));
        return false;
    }
    ++store.pagecount;
    store.prepare_1_page(store.pagecount);
    // The empty last page moves to just after the current one.
    for (int pg = store.pagecount; pg > store.currentpage + 1; --pg) store.swap_pages(pg, pg - 1);
    ++store.currentpage;
    zoomcancelButtonClick_entity();
    snapshot(Snapshot::change);
    return true;
}

bool Engine::pagedelete() {
    if (store.pagecount <= 1) {
        showMessage(QStringLiteral("ページ数が１の場合にはこのメニューは無効です。"));
        return false;
    }
    store.clearbyougayouso_sub(store.currentpage);
    // Deleting page 2 of 4 swaps it with 3 and then 4, so it drops off the end when pagecount
    // falls to 3. currentpage then shows the following page, or the new last one.
    for (int pg = store.currentpage; pg < store.pagecount; ++pg) store.swap_pages(pg, pg + 1);
    --store.pagecount;
    if (store.currentpage > store.pagecount) store.currentpage = store.pagecount;
    zoomcancelButtonClick_entity();
    snapshot(Snapshot::change);
    return true;
}

void Engine::layerdispmodeRGClick(int itemIndex) {
    store.flag_alllayers = itemIndex == 0;
    redraw();
}

// While an image area is pending only gazou_frontlayer is accepted; selecting it again also
// reports it through layerChanged.
void Engine::layerPanel10Click(int n) {
    if (hooks.imageAreaPending && hooks.imageAreaPending() && n != store.gazou_frontlayer) {
        showMessage(QStringLiteral("現在画像を作成中ですので、この操作は受付けられません。"));
        changelayer(store.gazou_frontlayer);
        return;
    }
    changelayer(n);
    redraw();
}

// Numbers outside 0 to 10 become 0, so 11 selects 0. Drawing is left to the caller.
void Engine::changelayer(int no) {
    store.currentlayer = (no >= 0 && no <= kLayerCount) ? no : 0;
    if (hooks.layerChanged) hooks.layerChanged(store.currentlayer);
}

void Engine::redraw() {
    if (const Page* pg = store.current(); pg && pg->gazou) {
        const tgazoupage& g = *pg->gazou;
        if (hooks.log) hooks.log(QString::asprintf("redrawwwwwww #1 gazou[pno].nnsuu=%d", g.nnsuu()));
        if (hooks.pictureExists && store.images_shown()) {
            for (int k = 1; k <= g.nnsuu(); ++k) {
                const tgazou& im = *g.nn(k);
                // Deleted images keep their slots, so inactive ones must be skipped. Nothing
                // records a missing file here, so it is reported again at each redraw.
                if (!im.active || is_blank_picture(im.filename) || hooks.pictureExists(im.filename)) continue;
                showMessage((im.mediabangou == 0 ? QStringLiteral("error #2323-1 ") : QStringLiteral("error #2323-2 ")) +
                            im.filename + QStringLiteral("の画像ファイルがみつかりません。"));
            }
        }
    }
    call(hooks.redraw);
}

}  // namespace pe
