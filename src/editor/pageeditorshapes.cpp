// Page editor: the area tools (multi-line texts, rectangles, ellipses, tables, images) and the image resize.
#include "editor/pageeditor.h"

#include "editor/pageeditorshared.h"
#include "pageengine/engine.h"
#include "pageengine/gazou.h"
#include "pageengine/message.h"

namespace ed {

using namespace pagetool;

namespace {

const QString kAreaGuide = QStringLiteral("右下隅までマウスをドラッグして指を離して下さい。");

}  // namespace

// ---------------------------------------------------------------- area tools

void PageEditor::startArea(QPointF p) {
    // A press counts only while bmainmode2 is 1. Setting it to 2 below makes a second press
    // without a new start of the tool do nothing here.
    if (bmainmode2 != 1) return;
    const QPointF s = snapmark ? *snapmark : p;
    snapmark.reset();
    windowstartxx = s.x();
    windowstartyy = s.y();
    bmainmode2 = 2;
    areaMoved_ = false;
    // A scale of zero or less is replaced by 1, so that the divisions by sc below give a finite
    // width.
    const double w = engine.view.width, sc = engine.view.bpixelpermm > 0 ? engine.view.bpixelpermm : 1;
    // Height divided by width of the provisional box. It stays 1, a square, except for an image,
    // which takes its own ratio, or kImageRatio when its own is not positive.
    double ratio = 1.0;
    if (areatoolkind == area::gazou)
        if (pe::Page* pg = page())
            if (pe::tgazou* g = pg->gazou->nn(pg->gazou->nnsuu())) ratio = g->ratio > 0 ? g->ratio : kImageRatio;
    const double paperw = engine.store.paperwidthmm, paperh = engine.store.paperheightmm;
    // The first box is 1 % of the visible width for the zoom and 10 % for the other tools. With a
    // view 1000 pixels wide at 5 pixels per mm, w / sc is 200, so the zoom starts with 2 mm and a
    // rectangle with 20 mm.
    if (areatoolkind == area::zoom) {
        windowendxx = windowstartxx + w / sc * 0.01;
        windowendyy = windowstartyy + w / sc * 0.01;
    } else {
        // The right edge is held on the paper first and the height follows from the width that is
        // left. From x = 200 on paper 210 wide, a 20 mm box becomes 10 mm wide and, at ratio 1, 10
        // mm high.
        windowendxx = std::min(windowstartxx + w / sc * 0.1, paperw);
        windowendyy = windowstartyy + (windowendxx - windowstartxx) * ratio;
    }
    // A box that runs off the bottom is cut there and its width is worked back from the height,
    // which keeps the ratio. From y = 290 on paper 297 high, a 20 mm square shrinks to 7 by 7 mm.
    if (windowendyy > paperh) {
        windowendyy = paperh;
        windowendxx = windowstartxx + (windowendyy - windowstartyy) / ratio;
    }
    if (host.movePointer) host.movePointer(QPointF(windowendxx, windowendyy));
    if (areatoolkind < 7) showguide(kAreaGuide);
    changed();
}

// Ends the drag and hands the box on by tool: zoomStep for the zoom, addArea for new elements,
// regionChoose for the region tools. A box dragged the wrong way gets a message and goes no
// further.
void PageEditor::areaEnd() {
    changed();
    // Equal edges pass this test. For the zoom they are refused later by zoomStep, for images and
    // multi-line texts by the least sizes in addArea.
    if (windowstartxx > windowendxx || windowstartyy > windowendyy) {
        pe::showMessage(QStringLiteral("操作ミス　四角形領域の指定は左上から右下へドラッグして行って下さい。"));
        const int back = mode_after_region(areatoolkind);
        if (back) {
            // The choosing mode stays, so that the user can drag again.
            bmainmode = back;
            bmainmode2 = 0;
            areatoolkind = 0;
        } else {
            if (areatoolkind == area::gazou) snapmark.reset();
            mainmode_mnone();
        }
        return;
    }
    // A snap mark takes the place of the dragged corner and is used up, so that it cannot act on
    // the next area.
    if (snapmark) {
        windowendxx = snapmark->x();
        windowendyy = snapmark->y();
        snapmark.reset();
    }
    const int kind = areatoolkind;
    if (kind == area::zoom) {
        // Both are cleared before the call, because zoomStep can refuse the box and return early
        // without ending the tool itself.
        bmainmode2 = 0;
        areatoolkind = 0;
        zoomStep();
        return;
    }
    // The tests here and below are ranges, so they depend on the order of the area constants. A
    // new constant put between two of these would be sent the same way.
    if (kind >= area::rectangle && kind <= area::hyou) {
        addArea(kind, windowstartxx, windowstartyy, windowendxx, windowendyy);
        return;
    }
    if (kind >= area::regionChange && kind <= area::regionCopy) regionChoose();
}

// Makes the element of the given kind from a box in mm. Rectangles, ellipses, texts and tables are
// appended to layer cl; an image belongs to the page without a layer, and its entry must already
// stand last in the list, still inactive.
void PageEditor::addArea(int kind, double x1, double y1, double x2, double y2) {
    int cl = 0;
    pe::Page* pg = drawingPage(cl);
    if (!pg) {
        mainmode_mnone();
        return;
    }
    // A rectangle or an ellipse takes its standard values and the area at once.
    auto addShape = [&](auto& layerPage, const auto& standard, const QString& what) {
        auto* r = layerPage.ll(cl).append();
        if (!r) return layerFull(cl, what);
        *r = standard;
        // The box is set after the copy of the standard values, which would otherwise overwrite
        // it.
        r->x1mm = x1;
        r->y1mm = y1;
        r->x2mm = x2;
        r->y2mm = y2;
        r->active = true;
        mainmode_mnone();
        redraw();
        pushUndo();
    };
    switch (kind) {
    case area::rectangle:
        return addShape(*pg->rectangle, standard().rectangle, QStringLiteral("矩形"));
    case area::ellipse:
        return addShape(*pg->ellipse, standard().ellipse, QStringLiteral("楕円"));
    case area::gazou: {
        pe::tgazou* g = pg->gazou->nn(pg->gazou->nnsuu());
        // Without a waiting entry there is nothing to place. An active last image is one already
        // on the page and must not be moved by this drag.
        if (!g || g->active) {
            mainmode_mnone();
            return;
        }
        // Exactly 3 mm is accepted: from x1 = 10, an x2 of 12.9 is refused and 13 passes.
        if (x1 + 3 > x2 || y1 + 3 > y2) {
            pe::showMessage(QStringLiteral("操作ミス　四角形領域の高さと幅はともに3mm以上なければうけつけません。"));
            g->active = false;
            mainmode_mnone();
            return;
        }
        g->leftmm = x1;
        g->topmm = y1;
        g->widthmm = x2 - x1;
        g->heightmm = y2 - y1;
        const ElementDefaults d = standard();
        g->filename = d.blankimage;
        g->kaitenindex = 0;
        g->flagwaku = d.gazouwaku;
        g->flagfilename_disp = d.gazoufilenamedisp;
        g->flagfilename_prnt = d.gazoufilenameprint;
        g->flaghizuke = d.gazouhizuke;
        g->brightness = d.gazoubrightness;
        g->rleft = g->rtop = g->rright = g->rbottom = -1;
        g->active = true;
        mainmode_mnone();
        redraw();
        // The placement is pushed before the dialog opens, so it is an undo step of its own.
        pushUndo();
        // The box is placed; its picture is chosen at once in the picture's dialog, as a right
        // click on it would.
        editLoop(kGazou, 0, pg->gazou->nnsuu());
        return;
    }
    case area::tagyoumoji: {
        if (x1 + 5 > x2 || y2 < y1 + 5) {
            pe::showMessage(QStringLiteral("操作ミス　四角形領域の高さと幅はともに5mm以上なければうけつけません。"));
            mainmode_mnone();
            return;
        }
        pe::ttagyoumoji* t = pg->tagyoumoji->ll(cl).append();
        if (!t) return layerFull(cl, QStringLiteral("多行文字"));
        t->x1mm = x1;
        t->y1mm = y1;
        t->x2mm = x2;
        t->y2mm = y2;
        if (!flag_fukidasi) t->pointerxmm = t->pointerymm = -9999999;
        t->active = true;
        // Elements are numbered from 1, so the count after the append is the number of the new
        // one, by which the dialog finds it.
        const int n = pg->tagyoumoji->ll(cl).count();
        showguide(QStringLiteral("文字を入力して下さい。複数行入力できます。"));
        const DialogResult r = dialogs ? dialogs->newTagyoumoji(engine, cl, n, flag_fukidasi) : DialogResult::cancel;
        if (r == DialogResult::ok) {
            t->active = true;
        } else {
            t->active = false;
        }
        redraw();
        pushUndo();
        mainmode_mnone();
        return;
    }
    case area::hyou: {
        pe::thyou* t = pg->hyou->ll(cl).append();
        if (!t) return layerFull(cl, QStringLiteral("表"));
        t->x1mm = x1;
        t->y1mm = y1;
        t->x2mm = x2;
        t->y2mm = y2;
        // The table stays inactive until its dialog ends with OK. Any other result takes it out of
        // the layer again and pushes no undo step.
        t->active = false;
        const int n = pg->hyou->ll(cl).count();
        // The drag is over: its guide does not stay up over the table's dialog.
        showguide(QString());
        const DialogResult r = dialogs ? dialogs->newHyou(engine, cl, n) : DialogResult::cancel;
        if (r == DialogResult::ok) {
            t->active = true;
            redraw();
            pushUndo();
        } else {
            pg->hyou->ll(cl).dropLast();
        }
        mainmode_mnone();
        return;
    }
    }
}

// The rubber box of an image resize for the pointer, from the image's box at the press.
void PageEditor::rubberGazou(QPointF p) {
    // Each move starts from the box at the press and not from boxNow, so that the changes of
    // earlier moves do not add up.
    const double* b = drag_.box0;
    const QRectF r = pe::gazou_resize_box(QRectF(QPointF(b[0], b[1]), QPointF(b[2], b[3])), drag_.code, p.x(), p.y());
    drag_.boxNow[0] = r.left();
    drag_.boxNow[1] = r.top();
    drag_.boxNow[2] = r.right();
    drag_.boxNow[3] = r.bottom();
}

// The image takes the rubber box of the last move unless a side is under 3 mm. A click on a
// handle without a move leaves it as it was.
void PageEditor::finishGazouResize(QPointF p) {
    pe::tgazou* g = page() ? page()->gazou->nn(drag_.number) : nullptr;
    const QRectF box(QPointF(drag_.boxNow[0], drag_.boxNow[1]), QPointF(drag_.boxNow[2], drag_.boxNow[3]));
    // The mode ends before the tests, so the resize is over even when the image is gone or the box
    // is refused.
    mainmode_mnone();
    if (!g || p == drag_.start) return;
    const bool applied = pe::finish_gazou_resize(*g, box);
    redraw();
    // A refused box left the image unchanged, so there is no step to push; the redraw above is
    // needed in both cases to clear the rubber box.
    if (applied) pushUndo();
}

}  // namespace ed
