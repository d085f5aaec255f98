// Page editor: the bulk choice of elements (by click or region) and the placement of a copy or move.
#include "editor/pageeditor.h"

#include "editor/pageeditorshared.h"
#include "editor/picks.h"
#include "pageengine/engine.h"
#include "pageengine/hittest.h"
#include "pageengine/message.h"

namespace ed {

using namespace pagetool;

namespace {

const QString kMoveGuide = QStringLiteral("移動先を左クリックで指定してしてください。Escキーを押すと中断します。");
// Shown by both ways of choosing, by click and by region, when a picked multi-line text has
// pointerxmm above 0 while a bulk change is being prepared.
const QString kCalloutRefused = QStringLiteral("吹き出しは一括特性変更の対象にできません。");

}  // namespace

// ---------------------------------------------------------------- bulk choice

void PageEditor::bulkChoose(const ToolEvent& e, QPointF p) {
    const pe::PageStore& st = engine.store;
    pe::Page* pg = page();
    if (!pg) return;
    const double bp = engine.view.bpixelpermm;
    // Indexed by the kind constant itself, so slot 0 is unused. A kind that was not searched, such
    // as hidden images, keeps an empty hit and is skipped in the loop.
    std::array<pe::Hit, kKindCount + 1> hits{};
    hits[kLine] = pe::find_nearest_line(st, bp, p.x(), p.y());
    hits[kMoji] = pe::find_moji(st, p.x(), p.y());
    hits[kSyamoji] = pe::find_syamoji(st, p.x(), p.y());
    hits[kTagyoumoji] = find_tagyoumoji(st, p.x(), p.y());
    hits[kRectangle] = pe::find_rectangle(st, p.x(), p.y());
    hits[kEllipse] = pe::find_ellipse(st, p.x(), p.y());
    hits[kHyou] = pe::find_hyou(st, p.x(), p.y());
    if (st.images_shown()) hits[kGazou] = find_gazou(st, p.x(), p.y());
    // Acts on the first hit, in kind order, that can change the selection. Without Shift an
    // element already chosen is passed over, so where a line and a rectangle overlap, the first
    // click takes one, the second takes the other, and a third starts a region drag. With Shift, a
    // chosen element is taken out again.
    for (int k = 1; k <= kKindCount; ++k) {
        const pe::Hit& h = hits[static_cast<size_t>(k)];
        if (!h) continue;
        // The refusal ends the click: kinds with a higher number at the same point are not tried,
        // and no region starts.
        if (bmainmode == mode::bulkChange && k == kTagyoumoji &&
            pg->tagyoumoji->element(h.layer, h.number)->pointerxmm > 0) {
            pe::showMessage(kCalloutRefused);
            return;
        }
        const bool chosen = selection.contains(k, h.layer, h.number);
        if (chosen && e.shift) {
            selection.remove(k, h.layer, h.number);
            changed();
            return;
        }
        if (!chosen) {
            selection.add(k, h.layer, h.number);
            changed();
            return;
        }
    }
    // Nothing taken: a region drag starts at once.
    bmainmode2 = 2;
    areaMoved_ = false;
    // Both corners begin at the press point, so the region starts with no size. regionChoose later
    // reads these four fields as its corners.
    windowstartxx = windowendxx = p.x();
    windowstartyy = windowendyy = p.y();
    areatoolkind = region_of_mode(bmainmode);
    changed();
}

// Adds what lies in the region to the current selection instead of replacing it, then leaves the
// region state. The corners are passed on as start and end, not sorted into left and right here.
void PageEditor::regionChoose() {
    const pe::PageStore& st = engine.store;
    const double x1 = windowstartxx, y1 = windowstartyy, x2 = windowendxx, y2 = windowendyy;
    const bool change = areatoolkind == area::regionChange;
    auto pick = [&](int kind, auto fn) {
        QStringList found;
        // The finder gets the list already chosen for this kind and writes its finds to a separate
        // one, so the selection does not change until each key has passed the check below.
        fn(st, found, selection.list(kind), x1, y1, x2, y2);
        for (const QString& key : found) {
            if (change && kind == kTagyoumoji) {
                int l = 0, n = 0;
                if (pe::decode_selectionkey(key, l, n) && page()->tagyoumoji->element(l, n)->pointerxmm > 0) {
                    pe::showMessage(kCalloutRefused);
                    // Only the refused element is left out; the rest of the region is still added.
                    // The message appears once for each refusal.
                    continue;
                }
            }
            selection.list(kind).append(key);
        }
    };
    pick(kLine, pe::select_lines_in_region);
    pick(kMoji, pe::select_moji_in_region);
    pick(kSyamoji, pe::select_syamoji_in_region);
    pick(kTagyoumoji, select_tagyoumoji_in_region);
    pick(kRectangle, pe::select_rectangle_in_region);
    pick(kEllipse, pe::select_ellipse_in_region);
    pick(kHyou, pe::select_hyou_in_region);
    pick(kGazou, select_gazou_in_region);
    // The mode to return to is derived from areatoolkind, so this must run before that field is
    // cleared.
    bmainmode = mode_after_region(areatoolkind);
    bmainmode2 = 0;
    areatoolkind = 0;
    changed();
}

// Returns false when the number of ticks is not exactly one, so that the caller asks again.
// Returns true with flagexit set when the ticked kind holds nothing, which tells the caller to
// stop.
bool check_bulk_target(const std::array<bool, kKindCount + 1>& ticks, Selection& selection, bool& flagexit) {
    flagexit = false;
    int n = 0;
    for (int k = 1; k <= kKindCount; ++k) n += ticks[static_cast<size_t>(k)] ? 1 : 0;
    if (n >= 2) {
        pe::showMessage(QString::number(n) + QStringLiteral("ケの描画要素にチェックマークが入っています。１つに減らして下さい。"));
        return false;
    }
    if (n == 0) {
        pe::showMessage(QStringLiteral("どの描画要素にもチェックマークが入っていません。どれか１つにチェックマークを入れて下さい。"));
        return false;
    }
    // Runs only after the count check, so a refused set of ticks leaves the selection whole for
    // the next try. Afterwards only the ticked kind can still hold keys.
    for (int k = 1; k <= kKindCount; ++k)
        if (!ticks[static_cast<size_t>(k)]) selection.list(k).clear();
    if (selection.empty()) {
        pe::showMessage(QStringLiteral("チェックマークのつけられた描画要素はなにも選択されていません。"));
        flagexit = true;
    }
    return true;
}

// Ends the choosing step. Copy and move fill the buffer and wait in a destination mode for
// placement, while delete and change act at once and drop the tool.
void PageEditor::finishChoice() {
    freeze();
    pe::Page* pg = page();
    switch (bmainmode) {
    case mode::bulkCopy:
    case mode::bulkMove: {
        const Extent ex = fill_copybuffer(engine.store, selection, copybuffer);
        // The same point serves as the first offset and as the place the pointer is sent to, so
        // the two agree before the pointer moves again.
        copyoffsetxmm = ex.cx;
        copyoffsetymm = ex.cy;
        copysourcekind = true;
        if (bmainmode == mode::bulkCopy) {
            bmainmode = mode::copyDest;
            showguide(kCopyGuide);
        } else {
            bmainmode = mode::moveDest;
            showguide(kMoveGuide);
        }
        if (host.movePointer) host.movePointer(QPointF(ex.cx, ex.cy));
        changed();
        return;
    }
    case mode::bulkDelete: {
        int n = 0;
        // Deleting only switches the active flag off. No slot is removed, so the layer and number
        // in the remaining keys stay valid during the loop. Keys that do not decode or find no
        // element are not counted.
        for (int k = 1; k <= kKindCount; ++k)
            for (const QString& key : selection.list(k)) {
                int l = 0, no = 0;
                if (!pe::decode_selectionkey(key, l, no)) continue;
                if (bool* a = activeOf(pg, k, l, no)) {
                    *a = false;
                    ++n;
                }
            }
        // With nothing switched off there is no change to undo, so no undo step is pushed.
        if (n > 0) {
            redraw();
            pushUndo();
        }
        mainmode_mnone();
        return;
    }
    case mode::bulkChange: {
        if (selection.kindsChosen() == 0) {
            pe::showMessage(QStringLiteral("未だ何も描画要素が指定されていません。"));
            mainmode_mnone();
            redraw();
            return;
        }
        if (selection.kindsChosen() > 1) {
            std::array<bool, kKindCount + 1> ticks{};
            // Starts with a tick on each kind that holds elements, so the first question shows
            // what was chosen.
            for (int k = 1; k <= kKindCount; ++k) ticks[static_cast<size_t>(k)] = !selection.list(k).isEmpty();
            bool first = true;
            for (;;) {
                if (!commands || !commands->chooseBulkKind(ticks, first)) {
                    mainmode_mnone();
                    redraw();
                    return;
                }
                first = false;
                bool flagexit = false;
                if (!check_bulk_target(ticks, selection, flagexit)) continue;
                if (flagexit) {
                    mainmode_mnone();
                    redraw();
                    return;
                }
                break;
            }
        }
        // Exactly one kind holds keys by now, either from the start or because check_bulk_target
        // emptied the others, so the order of this list does not affect the result.
        for (int k : {kMoji, kLine, kSyamoji, kTagyoumoji, kRectangle, kEllipse, kHyou, kGazou}) {
            if (selection.list(k).isEmpty()) continue;
            if (dialogs && dialogs->bulkChange(engine, k, selection)) pushUndo();
            break;
        }
        mainmode_mnone();
        redraw();
        return;
    }
    default:
        return;
    }
}

// Places the buffer once. In copyRenzoku mode a right click places nothing and ends the tool.
void PageEditor::placement(bool right, QPointF p) {
    if (bmainmode == mode::copyRenzoku && right) {
        redraw();
        mainmode_mnone();
        freeze();
        return;
    }
    // A left click sets the offset from the pointer. A right click uses the offset already held,
    // so with (50, 80) stored, a right click at (60, 90) still places at (50, 80). An offset of
    // -10000 or less counts as not set, and then the pointer is used after all.
    if (!right || copyoffsetxmm <= -10000) {
        const QPointF q = locked(QPointF(copybuffer.basexmm, copybuffer.baseymm), p);
        copyoffsetxmm = q.x();
        copyoffsetymm = q.y();
    }
    // The release of a right press must not open the dialog of what was just placed.
    if (right) freeze();
    const int placed = place_copybuffer(engine.store, selection, copybuffer, bmainmode == mode::moveDest, copyoffsetxmm,
                                        copyoffsetymm);
    // If nothing was placed, no undo step is pushed and the tool ends, even in copyRenzoku mode.
    if (placed > 0) {
        redraw();
        pushUndo();
        if (bmainmode == mode::copyRenzoku) {
            copysourcekind = false;
            // Leaving here skips mainmode_mnone, so the mode stays and the next click can place
            // another copy.
            return;
        }
    }
    mainmode_mnone();
}

}  // namespace ed
