#include "pageengine/engine.h"

#include "pageengine/message.h"

namespace pe {

Engine::Engine() { reset(); }

void Engine::reset() {
    store.clearbyougayouso(0);
    store.pagecount = 1;
    store.currentpage = 1;
    store.prepare_1_page(1);
}

bool Engine::changepageto(int pageno) {
    if (pageno < 1) return false;
    if (pageno > kMaxPages) {
        showMessage(QStringLiteral("ページ数が上限(%1ページ)を超えるため、このページは作れません。").arg(kMaxPages));
        return false;
    }
    call(hooks.freeImageDisplays);
    while (store.pagecount < pageno) {
        ++store.pagecount;
        store.prepare_1_page(store.pagecount);
        store.currentpage = store.pagecount;
    }
    if (!store.prepared(pageno)) store.prepare_1_page(pageno);
    store.currentpage = pageno;
    zoomcancelButtonClick_entity();
    call(hooks.add_undolist);
    return true;
}

void Engine::zoomcancelButtonClick_entity() {
    if (hooks.setZoomCancelEnabled) hooks.setZoomCancelEnabled(false);
    store.kakudaiflag = 0;
    if (view.width > 0 && view.height > 0) view.makeup_form(store, view.width, view.height);
    redraw();
}

void Engine::layerdispmodeRGClick(int itemIndex) {
    store.flag_alllayers = itemIndex == 0;
    if (!(hooks.drawingOnPreview && hooks.drawingOnPreview())) redraw();
}

void Engine::layerPanel10Click(int n) {
    if (hooks.imageAreaPending && hooks.imageAreaPending() && n != store.gazou_frontlayer) {
        showMessage(QStringLiteral("現在画像を作成中ですので、この操作は受付けられません。"));
        changelayer(store.gazou_frontlayer);
        return;
    }
    changelayer(n);
    redraw();
}

void Engine::changelayer(int no) {
    store.currentlayer = (no >= 0 && no <= kLayerCount) ? no : 0;
    if (hooks.layerChanged) hooks.layerChanged(store.currentlayer);
}

void Engine::redraw() { call(hooks.redraw); }

}  // namespace pe
