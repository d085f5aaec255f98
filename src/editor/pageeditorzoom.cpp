// Page editor: the zoom window, the pan and the action taken back before them.
#include "editor/pageeditor.h"

#include "editor/pageeditorshared.h"
#include "pageengine/engine.h"
#include "pageengine/geometry.h"
#include "pageengine/message.h"

namespace ed {

using namespace pagetool;

// ---------------------------------------------------------------- zoom

bool PageEditor::zoomStep() {
    // The box needs a positive width and height; equal edges are refused too. On false the view
    // and the running mode are left as they were.
    if (windowstartxx >= windowendxx || windowstartyy >= windowendyy) {
        pe::showMessage(QString::asprintf("error #133  dx=%6.2f  dy:=%6.2f", windowendxx - windowstartxx,
                                          windowendyy - windowstartyy));
        return false;
    }
    snapmark.reset();
    // The mode and its guide are read before mainmode_mnone ends the tool, since they are needed
    // afterwards to start it again.
    const int keep = pendingMode();
    const QString keepGuide = savedguide_;
    ++engine.store.kakudaiflag;
    engine.view.makeup_form2(windowstartxx, windowstartyy, windowendxx, windowendyy);
    engine.store.kakudaiwindow = {windowstartxx, windowstartyy, windowendxx, windowendyy};
    if (engine.hooks.setZoomCancelEnabled) engine.hooks.setZoomCancelEnabled(true);
    mainmode_mnone();
    // The tool running at the press goes on at the new scale, whatever it is; a drag ends with
    // its button.
    if (keep != 0 && !is_drag_mode(keep)) {
        bmainmode = keep;
        showguide(keepGuide);
        if (host.movePointer) host.movePointer(lastmouse_);
    }
    // The press before the zoom is settled now, so a later abort_current_drag must not take its
    // action back.
    savedmode = 0;
    freeze();
    redraw();
    pushViewUndo();
    return true;
}

void PageEditor::beforePan() {
    // A keepable mode goes on during the pan. Any other is ended with a message and its open drag
    // is put back.
    if (is_mode_keepable(bmainmode)) return;
    pe::showMessage(QStringLiteral("今の描画要素追加・編集モードを終了して拡大表示範囲を移動します。"));
    // Cleared before the call so that abort_current_drag takes its second part and restores the
    // dragged element, and does not take back the action of the last press.
    savedmode = 0;
    abort_current_drag();
    mainmode_mnone();
    redraw();
}

void PageEditor::zoomCancel() {
    // Unlike beforePan this leaves savedmode set, so the action of the press that led here can
    // still be taken back.
    if (!is_mode_keepable(bmainmode)) {
        pe::showMessage(QStringLiteral("今の描画要素追加・編集モードを終了して拡大解除します。"));
        abort_current_drag();
        mainmode_mnone();
    }
    releaseZoom();
}

void PageEditor::releaseZoom() {
    freeze();
    engine.zoomcancelButtonClick_entity();
    // A tool that goes on finds the pointer back at its last point on the whole page.
    if (bmainmode != 0 && host.movePointer) host.movePointer(lastmouse_);
    changed();
    pushViewUndo();
}

// Does one of two things. With a savedmode it takes back what the last press did: a finished line,
// a line of a chain or the last copies. Without one it puts the element being dragged back to the
// state kept in drag_ at the press.
void PageEditor::abort_current_drag() {
    pe::Page* pg = page();
    if (!pg) return;
    const int cl = engine.store.currentlayer;
    // The action of a press is taken back only during the second after it (a double click's
    // first press); later the mode saved at the press is stale.
    if (savedmode != 0 && pendingMode() == 0) savedmode = 0;
    if (savedmode != 0) {
        bool undoTaken = false;
        if (cl >= 1 && cl <= pe::kLayerCount) {
            auto& layer = pg->line->ll(cl);
            switch (savedmode) {
            case mode::lineEnd:
            case mode::renzokuLineEnd:
                if (pe::tline* l = layer.at(layer.count())) {
                    // The line keeps its start and stays in the layer, but it loses its end and is
                    // inactive, so it waits for its end point again.
                    l->endxmm = -100000;
                    l->active = false;
                    undoTaken = true;
                }
                break;
            case mode::oresenEnd:
                // The press of a chain ended one line and appended the next, so two are touched.
                // With 5 lines in the layer, number 5 is dropped and number 4 is opened again.
                if (now() - lineDrawnAt_ < 1000 && layer.count() > 0) {
                    layer.dropLast();
                    if (pe::tline* l = layer.at(layer.count())) {
                        l->endxmm = -100000;
                        l->active = false;
                    }
                    undoTaken = true;
                }
                break;
            case mode::copyDest:
            case mode::copyRenzoku:
                // The copies may be gone already; only a count above 0 makes this an action taken
                // back.
                undoTaken = remove_last_copies(engine.store, copybuffer) > 0;
                copyoffsetxmm = -100000;
                break;
            default:
                break;
            }
        }
        // The undo step goes only together with the action that pushed it. Dropping it in other
        // cases would lose an older, unrelated step.
        if (undoTaken) {
            redraw();
            dropUndo();
        }
        return;
    }
    const int L = drag_.layer, N = drag_.number;
    // Works for every kind reached through withBox, since these share the same four corner fields.
    // An element that no longer exists is passed over.
    auto restoreBox = [&](auto* e) {
        if (!e) return;
        e->x1mm = drag_.box0[0];
        e->y1mm = drag_.box0[1];
        e->x2mm = drag_.box0[2];
        e->y2mm = drag_.box0[3];
    };
    switch (bmainmode) {
    case mode::moveMoji:
    case mode::resizeMoji:
        if (auto* m = pg->moji->element(L, N)) *m = drag_.moji0;
        break;
    case mode::moveSyamoji:
        if (auto* s = pg->syamoji->element(L, N)) *s = drag_.syamoji0;
        break;
    case mode::rotateSyamoji:
        // A rotation changes the angle alone, so only the angle is put back.
        if (auto* s = pg->syamoji->element(L, N)) s->kakudo = drag_.kakudo0;
        break;
    case mode::moveLine:
    case mode::moveLineEnd:
        if (auto* l = pg->line->element(L, N)) pe::copy_line(drag_.line0, *l);
        break;
    case mode::moveGazou:
        if (auto* g = pg->gazou->nn(N)) {
            // A move leaves width and height alone, so the corner is enough.
            g->leftmm = drag_.box0[0];
            g->topmm = drag_.box0[1];
        }
        break;
    case mode::moveTagyoumoji:
    case mode::resizeTagyoumoji:
    case mode::moveRectangle:
    case mode::resizeRectangle:
    case mode::moveEllipse:
    case mode::resizeEllipse:
    case mode::moveHyou:
    case mode::resizeHyou:
        withBox(pg, kind_of_drag(bmainmode), L, N, restoreBox);
        // In a drag with code 99 the text's pointer is restored as well, from the point kept in
        // end0, because the box does not include it.
        if (bmainmode == mode::resizeTagyoumoji && drag_.code == 99)
            if (auto* t = pg->tagyoumoji->element(L, N)) {
                t->pointerxmm = drag_.end0.x();
                t->pointerymm = drag_.end0.y();
            }
        break;
    // An image resize needs no case: rubberGazou changes only drag_.boxNow, and the image itself
    // is first written in finishGazouResize.
    default:
        break;
    }
    changed();
}

}  // namespace ed
