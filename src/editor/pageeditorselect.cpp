// Page editor, no tool: clicks, hover handles and the right-click menu of the elements.
#include "editor/pageeditor.h"

#include "editor/pageeditorshared.h"
#include "editor/picks.h"
#include "pageengine/engine.h"
#include "pageengine/geometry.h"
#include "pageengine/hittest.h"
#include "pageengine/message.h"

namespace ed {

using namespace pagetool;

// ---------------------------------------------------------------- no tool

bool PageEditor::detailEntryAt(QPointF p) const {
    // Texts and rectangles are searched separately, so a text on another layer does not hide a
    // layer 9 rectangle at the same point.
    const pe::Hit m = pe::find_moji(engine.store, p.x(), p.y());
    if (m && m.layer == 9) return true;
    const pe::Hit r = pe::find_rectangle(engine.store, p.x(), p.y());
    return r && r.layer == 9;
}

// Returns true when the click was used. In the editor, the order of the tests decides which of
// several overlapping elements is dragged: recorded text, line end and rotation handles first,
// then texts and lines, then box and image handles, and last the boxes and images themselves.
bool PageEditor::leftClickNoTool(const ToolEvent& e, QPointF p) {
    const pe::PageStore& st = engine.store;
    if (engine.settings.buildmode != 1) {
        // Delivery viewer: only an additional-information entry of the photo detail page.
        if (host.photoDetailShown && host.photoDetailShown()) {
            const pe::Hit m = pe::find_moji(st, p.x(), p.y());
            if (m && m.layer == 9) {
                // Two texts belong to one entry: numbers 1 and 2 give entry 1, numbers 3 and 4
                // give entry 2. Rectangles have one per entry, so their number is used as it is.
                detailfukano = (m.number + 1) / 2;
                if (host.showFukajyouhou) host.showFukajyouhou(detailfukano);
                return true;
            }
            const pe::Hit r = pe::find_rectangle(st, p.x(), p.y());
            if (r && r.layer == 9) {
                detailfukano = r.number;
                if (host.showFukajyouhou) host.showFukajyouhou(detailfukano);
            }
        }
        // The click counts as used even if no entry was hit, so no drag can start in this mode.
        return true;
    }
    // Brings hoverstate up to date for the press point, because the handle tests below read it and
    // the last pointer move may have been elsewhere.
    hover(p);
    pe::Page* pg = page();
    if (!pg) return false;
    const double bp = engine.view.bpixelpermm;
    const HoverState& h = hoverstate;
    // Clears what an earlier drag left behind. The branches below fill in only the fields their
    // own drag needs.
    drag_ = Drag{};
    drag_.start = p;
    // Starts the drag of element (layer, number) in a mode.
    auto begin = [&](int layer, int number, int newMode) {
        drag_.layer = layer;
        drag_.number = number;
        bmainmode = newMode;
        changed();
        return true;
    };
    if (h.what == HoverState::mojiHandle) {
        // A copy of the whole element as it was at the press. For texts and lines the moves are
        // worked out from such a copy and not from the element, which changes during the drag.
        drag_.moji0 = *pg->moji->element(h.layer, h.number);
        drag_.code = h.handlecode;
        drag_.start = h.point;
        const auto& m = drag_.moji0;
        // The text has no stored box, so one is built with the font size as its height. The resize
        // turns the box back into font size and width.
        const double b[4]{m.leftmm, m.topmm, m.leftmm + m.widthmm, m.topmm + m.fontsizemm};
        setDragBox(b);
        return begin(h.layer, h.number, mode::resizeMoji);
    }
    if (h.what == HoverState::lineEnd) {
        drag_.line0 = *pg->line->element(h.layer, h.number);
        drag_.startEnd = h.startEnd;
        drag_.end0 = h.startEnd ? QPointF(drag_.line0.startxmm, drag_.line0.startymm)
                                : QPointF(drag_.line0.endxmm, drag_.line0.endymm);
        // The end goes where the pointer goes, not kept at the press's distance from it.
        drag_.start = drag_.end0;
        return begin(h.layer, h.number, mode::moveLineEnd);
    }
    if (h.what == HoverState::syamojiHandle) {
        pe::tsyamoji* s = pg->syamoji->element(h.layer, h.number);
        drag_.syamoji0 = *s;
        drag_.kakudo0 = s->kakudo;
        double a = 0;
        // The text turns toward the pointer at the press itself, before any movement. The angle it
        // had is kept in kakudo0.
        if (pe::get_kakudo(s->leftmm, s->topmm, p.x(), p.y(), a)) s->kakudo = a;
        return begin(h.layer, h.number, mode::rotateSyamoji);
    }
    // copyOrPasteText is asked only after a text was hit, and a move starts only if it returns
    // false.
    if (const pe::Hit m = pe::find_moji(engine.store, p.x(), p.y()); m && !copyOrPasteText(kMoji, m, e)) {
        drag_.moji0 = *pg->moji->element(m.layer, m.number);
        return begin(m.layer, m.number, mode::moveMoji);
    }
    if (const pe::Hit s = pe::find_syamoji(engine.store, p.x(), p.y()); s && !copyOrPasteText(kSyamoji, s, e)) {
        drag_.syamoji0 = *pg->syamoji->element(s.layer, s.number);
        return begin(s.layer, s.number, mode::moveSyamoji);
    }
    if (const pe::Hit l = pe::find_nearest_line(engine.store, bp, p.x(), p.y())) {
        drag_.line0 = *pg->line->element(l.layer, l.number);
        return begin(l.layer, l.number, mode::moveLine);
    }
    // hover reports these handles only where it found no text, line or image handle, so testing
    // them after the text and line searches loses none.
    auto handleDrag = [&](int newMode) {
        drag_.code = h.handlecode;
        drag_.start = h.point;
        setDragBox(h.box);
        // The callout's aim point is not part of the box, so its starting place is saved
        // separately for dragMove.
        if (newMode == mode::resizeTagyoumoji && h.handlecode == 99) {
            const auto* t = pg->tagyoumoji->element(h.layer, h.number);
            drag_.end0 = QPointF(t->pointerxmm, t->pointerymm);
        }
        return begin(h.layer, h.number, newMode);
    };
    if (h.what == HoverState::tagyoumojiHandle) return handleDrag(mode::resizeTagyoumoji);
    if (h.what == HoverState::rectangleHandle) return handleDrag(mode::resizeRectangle);
    if (h.what == HoverState::ellipseHandle) return handleDrag(mode::resizeEllipse);
    if (h.what == HoverState::hyouHandle) return handleDrag(mode::resizeHyou);
    int code = -1;
    // hover gives only a guide text and a cursor for image handles and records nothing in
    // hoverstate, so the handle has to be searched again here.
    if (const pe::Hit g = find_gazou_handle(st, bp, p.x(), p.y(), code)) {
        const pe::tgazou* im = pg->gazou->nn(g.number);
        drag_.code = code;
        const double b[4]{im->leftmm, im->topmm, im->leftmm + im->widthmm, im->topmm + im->heightmm};
        setDragBox(b);
        rubberGazou(p);
        // Images are found by number alone, so layer 0 is passed as a filler.
        return begin(0, g.number, mode::resizeGazou);
    }
    // From here on a press inside an element moves it. The first kind found in this order wins.
    if (const pe::Hit t = find_tagyoumoji(st, p.x(), p.y()); t && !copyOrPasteText(kTagyoumoji, t, e))
        return startBoxDrag(kTagyoumoji, t.layer, t.number, mode::moveTagyoumoji, p);
    if (const pe::Hit r = pe::find_rectangle(st, p.x(), p.y())) return startBoxDrag(kRectangle, r.layer, r.number, mode::moveRectangle, p);
    if (const pe::Hit el = pe::find_ellipse(st, p.x(), p.y())) return startBoxDrag(kEllipse, el.layer, el.number, mode::moveEllipse, p);
    if (const pe::Hit hy = pe::find_hyou(st, p.x(), p.y())) return startBoxDrag(kHyou, hy.layer, hy.number, mode::moveHyou, p);
    // A hidden image may still be found by the search, so it must be ruled out before a drag
    // starts.
    if (const pe::Hit g = find_gazou(st, p.x(), p.y()); g && st.images_shown()) {
        const pe::tgazou* im = pg->gazou->nn(g.number);
        const double b[4]{im->leftmm, im->topmm, im->leftmm + im->widthmm, im->topmm + im->heightmm};
        setDragBox(b);
        showguide(QStringLiteral("画像を移動中です。"));
        return begin(0, g.number, mode::moveGazou);
    }
    return false;
}

// Starts moving an element that has a box with two corners. Returns false, leaving mode and drag
// data as they were, if the element cannot be found.
bool PageEditor::startBoxDrag(int kind, int layer, int number, int newMode, QPointF p) {
    pe::Page* pg = page();
    double b[4]{};
    bool found = false;
    withBox(pg, kind, layer, number, [&](const auto* e) {
        b[0] = e->x1mm;
        b[1] = e->y1mm;
        b[2] = e->x2mm;
        b[3] = e->y2mm;
        // Shows that withBox really reached an element. Without it, a failed lookup would start a
        // drag from a box of zeros.
        found = true;
    });
    if (!found) return false;
    drag_.layer = layer;
    drag_.number = number;
    drag_.start = p;
    setDragBox(b);
    bmainmode = newMode;
    changed();
    return true;
}

// box0 stays as the starting box while boxNow follows the last accepted size. Both begin equal, so
// if the very first resize step is refused, the original box comes back.
void PageEditor::setDragBox(const double b[4]) {
    for (int i = 0; i < 4; ++i) drag_.box0[i] = drag_.boxNow[i] = b[i];
}

// Finds what a press at this point would act on and shows the matching guide and cursor. The first
// match ends the search. Most handles are also stored in hoverstate for leftClickNoTool; the
// elements' bodies are not, and a press searches for them again.
void PageEditor::hover(QPointF p) {
    hoverstate = HoverState{};
    const pe::PageStore& st = engine.store;
    pe::Page* pg = page();
    if (!pg) return;
    const double bp = engine.view.bpixelpermm;
    auto say = [&](const QString& text, Qt::CursorShape c) {
        showguide(text);
        if (host.setCursor) host.setCursor(c);
    };
    auto cursorOf = [](int code) {
        // Opposite corners share a cursor, since both are dragged along the same diagonal: 0 and 2
        // are top left and bottom right, 1 and 3 the other pair.
        switch (code) {
        case 0: case 2: return Qt::SizeFDiagCursor;
        case 1: case 3: return Qt::SizeBDiagCursor;
        case 10: case 12: return Qt::SizeHorCursor;
        case 11: case 13: return Qt::SizeVerCursor;
        default: return Qt::CrossCursor;
        }
    };
    auto boxHover = [&](HoverState::What what, const pe::Hit& hit, int code, const double b[4]) {
        hoverstate.what = what;
        hoverstate.layer = hit.layer;
        hoverstate.number = hit.number;
        hoverstate.handlecode = code;
        hoverstate.point = p;
        // The box is copied so that the drag can start from it without looking the element up
        // again.
        for (int i = 0; i < 4; ++i) hoverstate.box[i] = b[i];
    };
    bool isStart = false;
    // Tested before the line itself, because an end also lies on its line and would otherwise only
    // be offered as a move of the whole line.
    if (const pe::Hit e = pe::find_nearest_line_end(st, bp, 0, p.x(), p.y(), isStart)) {
        const pe::tline* l = pg->line->element(e.layer, e.number);
        hoverstate.what = HoverState::lineEnd;
        hoverstate.layer = e.layer;
        hoverstate.number = e.number;
        hoverstate.startEnd = isStart;
        // The exact end of the line is stored, not the pointer position, which may be a little way
        // off.
        hoverstate.point = isStart ? QPointF(l->startxmm, l->startymm) : QPointF(l->endxmm, l->endymm);
        say(QStringLiteral("ドラッグすると直線の端点が移動します。"), Qt::BlankCursor);
        return;
    }
    double hx = 0, hy = 0;
    if (const pe::Hit s = pe::find_syamoji_handle(st, bp, p.x(), p.y(), hx, hy)) {
        hoverstate.what = HoverState::syamojiHandle;
        hoverstate.layer = s.layer;
        hoverstate.number = s.number;
        hoverstate.point = QPointF(hx, hy);
        say(QStringLiteral("ドラッグすると斜方向文字が回転移動します。"), Qt::BlankCursor);
        return;
    }
    // Leaves hoverstate empty. This also ends the search before the text and box handles, so a
    // line crossing a handle hides that handle.
    if (pe::find_nearest_line(st, bp, p.x(), p.y())) {
        say(QStringLiteral("ドラッグすると直線が移動します。　 又、右クリックで＜直線特性設定＞画面が表示されます。"), Qt::SizeAllCursor);
        return;
    }
    int code = -1;
    if (const pe::Hit m = pe::find_moji_handle(st, bp, p.x(), p.y(), code)) {
        const pe::tmoji* t = pg->moji->element(m.layer, m.number);
        const double b[4]{t->leftmm, t->topmm, t->leftmm + t->widthmm, t->topmm + t->fontsizemm};
        boxHover(HoverState::mojiHandle, m, code, b);
        say(QStringLiteral(" ドラッグすると一行文字の文字高や表示幅が変わります。四隅をドラッグした場合には文字高と表示幅が同時に変化します。"), cursorOf(code));
        return;
    }
    // Comes before the text bodies, so an image handle lying under a text is still offered.
    if (find_gazou_handle(st, bp, p.x(), p.y(), code)) {
        say(QStringLiteral("ドラッグすると画像の形状が変わります。　四隅をドラッグした場合には縦横比を変えなくて変形します。"), cursorOf(code));
        return;
    }
    if (pe::find_moji(st, p.x(), p.y())) {
        say(QStringLiteral("ドラッグすると一行文字が移動します。　 又、右クリックで＜一行文字特性設定＞画面が表示されます。"), Qt::SizeAllCursor);
        return;
    }
    if (pe::find_syamoji(st, p.x(), p.y())) {
        say(QStringLiteral("ドラッグすると斜方向文字が移動します。　 又、右クリックで＜斜方向文字特性設定＞画面が表示されます。"), Qt::SizeAllCursor);
        return;
    }
    if (const pe::Hit t = find_tagyoumoji_handle(st, bp, p.x(), p.y(), code)) {
        const pe::ttagyoumoji* e = pg->tagyoumoji->element(t.layer, t.number);
        const double b[4]{e->x1mm, e->y1mm, e->x2mm, e->y2mm};
        boxHover(HoverState::tagyoumojiHandle, t, code, b);
        // Code 99 is the callout's aim point. For the other handles, pointerxmm above 0 tells a
        // callout from an ordinary multi-line text, and only the wording differs.
        if (code == 99)
            say(QStringLiteral("ドラッグすると吹き出しの指し示す点が変わります。"), Qt::BlankCursor);
        else if (e->pointerxmm > 0)
            say(QStringLiteral("ドラッグすると吹き出しの形状が変わります。"), cursorOf(code));
        else
            say(QStringLiteral("ドラッグすると多行文字の形状が変わります。"), cursorOf(code));
        return;
    }
    // Handles of the box kinds: the element's box is kept for the drag.
    auto shapeHandle = [&](HoverState::What what, const pe::Hit& hit, const auto* e, const QString& name) {
        const double b[4]{e->x1mm, e->y1mm, e->x2mm, e->y2mm};
        boxHover(what, hit, code, b);
        say(QStringLiteral("ドラッグすると%1の形状が変わります。").arg(name), cursorOf(code));
    };
    if (const pe::Hit r = pe::find_rectangle_handle(st, bp, p.x(), p.y(), code))
        return shapeHandle(HoverState::rectangleHandle, r, pg->rectangle->element(r.layer, r.number), QStringLiteral("矩形"));
    if (const pe::Hit r = pe::find_ellipse_handle(st, bp, p.x(), p.y(), code))
        return shapeHandle(HoverState::ellipseHandle, r, pg->ellipse->element(r.layer, r.number), QStringLiteral("楕円"));
    if (const pe::Hit r = pe::find_hyou_handle(st, bp, p.x(), p.y(), code))
        return shapeHandle(HoverState::hyouHandle, r, pg->hyou->element(r.layer, r.number), QStringLiteral("表"));
    // The bodies of the boxes come after the handles of all box kinds, so a handle can still be
    // grabbed where it lies inside another box.
    if (const pe::Hit t = find_tagyoumoji(st, p.x(), p.y())) {
        if (pg->tagyoumoji->element(t.layer, t.number)->pointerxmm > 0)
            say(QStringLiteral("ドラッグすると吹き出しが移動します。　 又、右クリックで＜吹き出し特性設定＞画面が表示されます。"), Qt::CrossCursor);
        else
            say(QStringLiteral("ドラッグすると多行文字が移動します。　 又、右クリックで＜多行文字特性設定＞画面が表示されます。"), Qt::CrossCursor);
        return;
    }
    if (pe::find_rectangle(st, p.x(), p.y())) {
        say(QStringLiteral("ドラッグすると矩形が移動します。また、右クリックすると＜矩形特性設定画面＞が表示されます。"), Qt::CrossCursor);
        return;
    }
    if (pe::find_ellipse(st, p.x(), p.y())) {
        say(QStringLiteral("ドラッグすると楕円が移動します。また、右クリックすると＜楕円特性設定画面＞が表示されます。"), Qt::CrossCursor);
        return;
    }
    if (pe::find_hyou(st, p.x(), p.y())) {
        say(QStringLiteral("ドラッグすると表が移動します。また、右クリックすると＜表特性設定画面＞が表示されます。"), Qt::CrossCursor);
        return;
    }
    // Images are tested last, so anything placed on top of a picture is offered before it. A
    // hidden image falls through to the plain arrow.
    if (find_gazou(st, p.x(), p.y()) && st.images_shown()) {
        say(QStringLiteral("ドラッグすると画像が移動します。　 又、右クリックで＜画像特性設定＞画面が表示されます。"), Qt::CrossCursor);
        return;
    }
    // Nothing is under the pointer, so the guide text and cursor of the previous element must be
    // cleared.
    showguide(QString());
    if (host.setCursor) host.setCursor(Qt::ArrowCursor);
}

// ---------------------------------------------------------------- right click

void PageEditor::rightClick(QPointF p) {
    const pe::PageStore& st = engine.store;
    const double bp = engine.view.bpixelpermm;
    struct Found {
        int kind;
        pe::Hit hit;
    };
    std::optional<Found> f;
    // Only one element is edited, the first found in this order. Texts come before lines here,
    // unlike in hover, where a line wins over a text lying at the same point.
    if (const pe::Hit h = pe::find_moji(st, p.x(), p.y())) f = Found{kMoji, h};
    else if (const pe::Hit h = pe::find_syamoji(st, p.x(), p.y())) f = Found{kSyamoji, h};
    else if (const pe::Hit h = pe::find_nearest_line(st, bp, p.x(), p.y())) f = Found{kLine, h};
    else if (const pe::Hit h = find_tagyoumoji(st, p.x(), p.y())) f = Found{kTagyoumoji, h};
    else if (const pe::Hit h = pe::find_rectangle(st, p.x(), p.y())) f = Found{kRectangle, h};
    else if (const pe::Hit h = pe::find_ellipse(st, p.x(), p.y())) f = Found{kEllipse, h};
    else if (const pe::Hit h = pe::find_hyou(st, p.x(), p.y())) f = Found{kHyou, h};
    if (f) {
        editLoop(f->kind, f->hit.layer, f->hit.number);
        return;
    }
    // A picture hidden by the current-layer mode takes no click.
    const pe::Hit g = find_gazou(st, p.x(), p.y());
    // Reached only when no other kind was hit, so a picture used as a background does not block
    // the elements on top of it.
    if (!g || !st.images_shown()) return;
    // In this mode a right click on a picture asks the host to show its detail by file name, and
    // no edit dialog opens.
    if (engine.settings.buildmode != 1) {
        if (host.showPhotoDetail) host.showPhotoDetail(page()->gazou->nn(g.number)->filename);
        return;
    }
    editLoop(kGazou, 0, g.number);
}

// Shows the edit dialog for one element and carries out the answer. It goes round again only when
// a rectangle cannot be broken up, so the user returns to the dialog; any other answer ends the
// loop.
void PageEditor::editLoop(int kind, int layer, int number) {
    if (!dialogs) return;
    pe::Page* pg = page();
    showguide(QString());
    for (;;) {
        const DialogResult r = dialogs->editElement(engine, kind, layer, number);
        switch (r) {
        case DialogResult::cancel:
            // Redraws without an undo step, since cancelling is not recorded as a change.
            redraw();
            break;
        case DialogResult::remove:
            if (bool* a = activeOf(pg, kind, layer, number)) *a = false;
            redraw();
            pushUndo();
            break;
        case DialogResult::copy:
            takeSingleCopy(kind, layer, number);
            return;  // the copy-destination tool stays
        case DialogResult::breakup:
            if (kind == kRectangle) {
                const pe::trectangle* rc = pg->rectangle->element(layer, number);
                // The four lines that replace the rectangle can carry neither a fill pattern nor
                // rounded corners, so both must be absent before it is broken up.
                if (rc->brushstyleno != 1) {
                    pe::showMessage(QStringLiteral("内部ハッチングパターンが透明でない場合にはこの操作はできません。"));
                    continue;
                }
                if (rc->marumi != 0) {
                    pe::showMessage(QStringLiteral("角丸みが０以外の時はこの操作はできません。"));
                    continue;
                }
                // Does its own redraw and undo step, unlike the table branch, where both follow
                // the call. A second push here would record the same change twice.
                breakUpRectangle(layer, number);
            } else if (kind == kHyou) {
                dialogs->breakUpTable(engine, layer, number);
                redraw();
                pushUndo();
            }
            break;
        case DialogResult::ok:
            redraw();
            pushUndo();
            break;
        }
        break;
    }
    // Not reached after a copy, which returns earlier because takeSingleCopy has just set the
    // destination mode.
    mainmode_mnone();
}

// Replaces a rectangle by four lines on the same layer that take over its frame colour and width.
void PageEditor::breakUpRectangle(int layer, int number) {
    pe::Page* pg = page();
    pe::trectangle* rc = pg->rectangle->element(layer, number);
    auto& lines = pg->line->ll(layer);
    // Room for all four lines is checked before the first is added, so the rectangle is never left
    // half replaced. Exactly four free slots are enough; with three, nothing changes. The appends
    // below count on this check.
    if (lines.count() + 4 > pe::kSlotsPerLayer) {
        pe::showMessage(QStringLiteral("レイヤ%1の直線の数が上限(%2)を超えるため、分解できません。").arg(layer).arg(pe::kSlotsPerLayer));
        return;
    }
    const double L = rc->x1mm, T = rc->y1mm, R = rc->x2mm, B = rc->y2mm;
    // Top, bottom, left and right, each as start and end point. A rectangle from (10, 20) to (50,
    // 40) gives the top line (10, 20) to (50, 20) and the left line (10, 20) to (10, 40).
    const double seg[4][4] = {{L, T, R, T}, {L, B, R, B}, {L, T, L, B}, {R, T, R, B}};
    for (const auto& s : seg) {
        pe::tline* l = lines.append();
        // The defaults must come first, because the place, colour, width and active flag set below
        // have to replace them.
        apply_rubber_defaults(*l);
        l->startxmm = s[0];
        l->startymm = s[1];
        l->endxmm = s[2];
        l->endymm = s[3];
        l->color = rc->linecolor;
        l->width = rc->wakuwidthmm;
        l->active = true;
    }
    // Switched off only after its corners, colour and width were read. One undo step then covers
    // both the new lines and the vanished rectangle.
    rc->active = false;
    redraw();
    pushUndo();
}

// Starts copying one element straight from its dialog, without the bulk choice. Whatever was
// selected or buffered before is dropped, and placement finishes the job.
void PageEditor::takeSingleCopy(int kind, int layer, int number) {
    copybuffer.clear();
    selection.clear();
    // For an image, the selection kept for placement carries layer 99, while the temporary one
    // that fills the buffer carries the layer passed in. For other kinds the two are alike.
    selection.add(kind, kind == kGazou ? 99 : layer, number);
    Selection one;
    one.add(kind, layer, number);
    const Extent ex = fill_copybuffer(engine.store, one, copybuffer);
    copyoffsetxmm = ex.cx;
    copyoffsetymm = ex.cy;
    // Set to true by finishChoice for a bulk copy or move, so this flag tells the two ways into
    // the destination mode apart.
    copysourcekind = false;
    bmainmode = mode::copyDest;
    showguide(kCopyGuide);
    if (host.movePointer) host.movePointer(QPointF(ex.cx, ex.cy));
    changed();
}

}  // namespace ed
