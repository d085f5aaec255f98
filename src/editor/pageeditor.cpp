// The page editor: construction, panels, keys, the event dispatch and the overlay.
#include "editor/pageeditor.h"

#include "editor/pageeditorshared.h"
#include "pageengine/engine.h"
#include "pageengine/gazou.h"
#include "pageengine/geometry.h"
#include "pageengine/message.h"
#include "pageengine/tagyoumoji.h"

#include <QElapsedTimer>

#include <cmath>

namespace ed {

using namespace pagetool;

namespace pagetool {

// The active flag of an element of a kind, or nullptr when there is none.
bool* activeOf(pe::Page* pg, int kind, int layer, int number) {
    // Each element type has its own class, so a generic lambda takes them all and passes a null
    // element on as a null flag. A non-null result points into the element itself: writing through
    // it changes the page.
    auto flag = [](auto* e) { return e ? &e->active : nullptr; };
    switch (kind) {
    case kLine: return flag(pg->line->element(layer, number));
    case kMoji: return flag(pg->moji->element(layer, number));
    case kSyamoji: return flag(pg->syamoji->element(layer, number));
    case kTagyoumoji: return flag(pg->tagyoumoji->element(layer, number));
    case kRectangle: return flag(pg->rectangle->element(layer, number));
    case kEllipse: return flag(pg->ellipse->element(layer, number));
    case kHyou: return flag(pg->hyou->element(layer, number));
    // Pictures are found by number alone; the layer argument plays no part for them.
    case kGazou: return flag(pg->gazou->nn(number));
    default: return nullptr;
    }
}

// The kind of element a move or reshape drag works on (0 for other modes).
int kind_of_drag(int m) {
    switch (m) {
    case mode::moveMoji: case mode::resizeMoji: return kMoji;
    case mode::moveSyamoji: case mode::rotateSyamoji: return kSyamoji;
    case mode::moveLine: case mode::moveLineEnd: return kLine;
    // Resizing a picture is left out of this table and gives 0, because overlay() draws that drag
    // from drag_.boxNow instead of from the element.
    case mode::moveGazou: return kGazou;
    case mode::moveTagyoumoji: case mode::resizeTagyoumoji: return kTagyoumoji;
    case mode::moveRectangle: case mode::resizeRectangle: return kRectangle;
    case mode::moveEllipse: case mode::resizeEllipse: return kEllipse;
    case mode::moveHyou: case mode::resizeHyou: return kHyou;
    default: return 0;
    }
}

}  // namespace pagetool

namespace {

// The outline of an element's box, a slanted text turned with it; empty for lines and for
// missing elements.
QPolygonF outlineOf(const pe::Page* pg, int kind, int l, int n) {
    // A missing element gives an empty polygon, which the outline lambda in overlay() tests for
    // before adding anything.
    auto box = [](const auto* e) { return e ? pe::outline_of_box(e->x1mm, e->y1mm, e->x2mm, e->y2mm) : QPolygonF(); };
    switch (kind) {
    case kMoji:
        // A text stores no height, so the font size serves as one: left 10, top 20, width 30 and
        // size 5 give the box from (10, 20) to (40, 25).
        if (auto* e = pg->moji->element(l, n)) return pe::outline_of_box(e->leftmm, e->topmm, e->leftmm + e->widthmm, e->topmm + e->fontsizemm);
        return {};
    case kSyamoji:
        if (auto* e = pg->syamoji->element(l, n)) return pe::outline_of_syamoji(*e);
        return {};
    case kTagyoumoji: return box(pg->tagyoumoji->element(l, n));
    case kRectangle: return box(pg->rectangle->element(l, n));
    case kEllipse: return box(pg->ellipse->element(l, n));
    case kHyou: return box(pg->hyou->element(l, n));
    case kGazou:
        if (auto* e = pg->gazou->nn(n)) return pe::outline_of_box(e->leftmm, e->topmm, e->leftmm + e->widthmm, e->topmm + e->heightmm);
        return {};
    default: return {};
    }
}

qint64 monotonic() {
    // The timer starts at the first call, so times count from about 0. That is why lastDown_
    // begins at -100000: even a press at time 0 is then more than a second after the last one.
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t.elapsed();
}

}  // namespace

PageEditor::PageEditor(pe::Engine& eng, EditorHost h)
    : engine(eng), host(std::move(h)), dialogs(installed_element_dialogs()) {
    // These values are used only while standardValues is unset; standard() ignores them once the
    // program supplies its own.
    defaults.line.color = 0;
    defaults.line.width = 0.1;
    defaults.line.jissen = {0, 100, 0, 0};
    defaults.line.yajirusino = 1;
    defaults.line.yalength = 3.0;
    defaults.line.yakakudo = 30;
    defaults.rectangle.wakuwidthmm = 0.1;
    defaults.rectangle.brushstyleno = 1;
    defaults.rectangle.brushcolor = 0xBBFFFF;
    defaults.rectangle.hattisenhabamm = 0.05;
    defaults.rectangle.hattipitchmm = 2.0;
    defaults.ellipse.wakuwidthmm = 0.1;
    defaults.ellipse.brushstyleno = 1;
    defaults.ellipse.brushcolor = 0xBBFFFF;
    defaults.ellipse.hattisenhabamm = 0.05;
    defaults.ellipse.hattipitchmm = 2.0;
}

// ---------------------------------------------------------------- helpers

qint64 PageEditor::now() const { return host.clock ? host.clock() : monotonic(); }
// freezeUntil_ starts at -1, which means no freeze has been asked for yet. After freeze() at 5000
// the input is ignored up to 5999 and taken again at 6000.
bool PageEditor::frozen() const { return freezeUntil_ >= 0 && now() < freezeUntil_; }
void PageEditor::freeze() { freezeUntil_ = now() + 1000; }

// The text is kept as well as passed on, because mouseDown() copies it to savedguide_ along with
// the running mode.
void PageEditor::showguide(const QString& text) {
    guide_ = text;
    if (host.showguide) host.showguide(text);
}

void PageEditor::changed() {
    if (host.overlayChanged) host.overlayChanged();
}

// For changes of the drawing itself. Where just the marks over the page differ, changed() alone is
// enough.
void PageEditor::redraw() {
    engine.redraw();
    changed();
}

// Snapshots are taken in build mode 1 only. pushViewUndo() and dropUndo() test the same mode, and
// the three must stay alike, or a drop could remove a snapshot that its action never pushed.
void PageEditor::pushUndo() {
    if (engine.settings.buildmode == 1 && engine.hooks.add_undolist) engine.hooks.add_undolist(pe::Snapshot::change);
}

void PageEditor::pushViewUndo() {
    if (engine.settings.buildmode == 1 && engine.hooks.add_undolist) engine.hooks.add_undolist(pe::Snapshot::view);
}

void PageEditor::dropUndo() {
    if (engine.settings.buildmode == 1 && engine.hooks.drop_undolist) engine.hooks.drop_undolist();
}

double PageEditor::tol() const { return engine.view.bpixelpermm > 0 ? 2 / engine.view.bpixelpermm : 0.5; }

pe::Page* PageEditor::page() const { return engine.store.current(); }

QPointF PageEditor::locked(QPointF from, QPointF to) const {
    if (!settings.diagonalLocked()) return to;
    const double dx = to.x() - from.x(), dy = to.y() - from.y();
    // The longer direction wins and the other coordinate stays at the start: from (10, 10) to (30,
    // 15) gives (30, 10). Equal distances count as vertical.
    return std::abs(dx) > std::abs(dy) ? QPointF(to.x(), from.y()) : QPointF(from.x(), to.y());
}

void PageEditor::layerFull(int layer, const QString& what) {
    pe::showMessage(QStringLiteral("レイヤ%1の%2の数が上限(%3)に達しているため、追加できません。").arg(layer).arg(what).arg(pe::kSlotsPerLayer));
    mainmode_mnone();
}

// cl is filled in even when the result is null, so check the page before using cl as a layer
// index.
pe::Page* PageEditor::drawingPage(int& cl) const {
    cl = engine.store.currentlayer;
    pe::Page* pg = page();
    return pg && cl >= 1 && cl <= pe::kLayerCount ? pg : nullptr;
}

// Leaves savedmode, the selection and the snap mark alone; callers that need those cleared do it
// themselves. The offsets of -100000 mean that no target has been pointed at yet, and overlay()
// then draws no copy preview.
void PageEditor::mainmode_mnone() {
    bmainmode = 0;
    bmainmode2 = 0;
    areatoolkind = 0;
    copyoffsetxmm = copyoffsetymm = -100000;
    showguide(QString());
    changed();
}

QString PageEditor::syapanelClick() {
    // The caption is chosen from the lock state before the click, so it names the state that the
    // click switches to.
    settings.syacaption = settings.diagonalLocked() ? QStringLiteral("斜移動許可") : QStringLiteral("斜移動禁止");
    return settings.syacaption;
}

// ---------------------------------------------------------------- panels

bool PageEditor::panelClick(Panel p) {
    // The layer and zoom refusals come before anything is changed, so a refused click leaves the
    // running tool and the selection as they were.
    const PanelStart s = panel_start(p);
    if (s.refusedOnKouteiLayer && engine.store.currentlayer == engine.store.koutei_layer) {
        pe::showMessage(koutei_layer_refusal(p));
        return false;
    }
    if (p == Panel::zoom) {
        // Only an idle editor may start the zoom panel; with a tool running the message points to
        // the double click, which saves the tool first.
        if (bmainmode != 0) {
            pe::showMessage(QStringLiteral("描画中はこのボタンでは拡大表示できません。描画中の拡大表示はダブルクリックで行ってください"));
            return false;
        }
        if (engine.view.zoomCapped) {
            pe::showMessage(QStringLiteral("既に最大拡大率に達していますのでこれ以上拡大できません。\nなお、最大拡大率は【環境設定】-【画面表示】で変更可能です。"));
            return false;
        }
    }
    // A new tool only ends the running one: what was drawn stays, a rubber-band line goes.
    dropRubberLine();
    // Cleared so that pendingMode() does not go on reporting the tool that has just ended.
    // mainmode_mnone() would not do this.
    savedmode = 0;
    mainmode_mnone();
    if (host.setCursor) host.setCursor(Qt::ArrowCursor);
    if (s.clearsSelection) selection.clear();
    // The two panels differ only by this flag here. Other panels leave it at its last value.
    if (p == Panel::tagyoumoji || p == Panel::fukidasi) flag_fukidasi = p == Panel::fukidasi;
    if (p == Panel::gazou) {
        engine.changelayer(engine.store.gazou_frontlayer);
        pe::Page* pg = page();
        pe::tgazou* g = pg ? pg->gazou->append() : nullptr;
        // Also reached when there is no page. By now the earlier tool has ended and the current
        // layer has been switched to the picture layer, and both stay so.
        if (!g) {
            pe::showMessage(QStringLiteral("このページの画像の数が上限(%1)に達しているため、画像を追加できません。").arg(pe::kImagesPerPage));
            return false;
        }
        g->ratio = kImageRatio;
        g->filename = standard().blankimage;
        // The new picture is the last of the list and stays inactive for now: mouseMove() finds it
        // there for its ratio while the area is dragged, and overlay() gives it no placeholder
        // box.
        g->active = false;
    }
    bmainmode = s.bmainmode;
    // bmainmode2 holds the step of an area tool: 1 waits for the first corner, 2 means that the
    // rectangle is following the pointer.
    if (s.areatoolkind) {
        bmainmode2 = 1;
        areatoolkind = s.areatoolkind;
    }
    showguide(s.guide);
    redraw();
    return true;
}

// ---------------------------------------------------------------- keys

void PageEditor::keyZ() {
    if (bmainmode == 0 && bmainmode2 == 0) panelClick(Panel::offset);
}

void PageEditor::escape() {
    // Each press of Esc undoes one level: first an area, then a tool, then the zoom. With a tool
    // running on a zoomed page, the first press ends the tool and a second one releases the zoom.
    if (bmainmode2 != 0) {
        bmainmode2 = 0;
        areatoolkind = 0;
        redraw();
        mainmode_mnone();
        return;
    }
    if (bmainmode != 0) {
        // The rubber line and the drag are taken back before mainmode_mnone(), because that call
        // zeroes the mode that tells what was going on.
        dropRubberLine();
        savedmode = 0;
        abort_current_drag();
        mainmode_mnone();
        redraw();
        return;
    }
    if (engine.store.kakudaiflag != 0) engine.zoomcancelButtonClick_entity();
}

void PageEditor::shiftReleased() {
    // Modes that do not depend on Shift come back unchanged, and their guide text must then stay
    // as it is.
    const int to = shift_released(bmainmode);
    if (to == bmainmode) return;
    bmainmode = to;
    showguide(shift_guide(to));
}

// ---------------------------------------------------------------- dispatch

void PageEditor::mouseDown(const ToolEvent& e) {
    if (e.middle || frozen()) return;
    const QPointF p = e.mm;
    if (engine.store.kakudaiflag > 0) {
        // A press on a zoomed page only shows the whole page again; the tool stays.
        releaseZoom();
        return;
    }
    // Saves the tool at most once a second, so the second press of a double click does not
    // overwrite it. A press at 5000 saves the mode; one at 5300 leaves it, though the first press
    // may have moved the tool on a step.
    if (now() - lastDown_ >= 1000 && !(bmainmode2 != 0 && areatoolkind == area::zoom)) {
        lastDown_ = now();
        savedmode = bmainmode;
        savedguide_ = guide_;
    }
    if (bmainmode2 != 0) {
        startArea(p);
        return;
    }
    // A right click without a tool acts on release but at the place of the press, so the point is
    // kept for mouseUp().
    mousedown_ = p;
    rightDown_ = !e.left;
    // Both buttons together give up the running tool and open a rectangle: dragged down and right
    // it zooms in on release, dragged up or left it cancels the zoom.
    if (e.leftHeld && e.rightHeld) {
        abort_current_drag();
        mainmode_mnone();
        flagbothclicked_ = true;
        // Starts as a point. mouseMove() moves only the bottom right corner, so the top left
        // corner remains the place of the press.
        bothBox_ = QRectF(p, p);
        changed();
        return;
    }
    if (bmainmode != 0) {
        toolDown(e, p);
        return;
    }
    if (e.left) leftClickNoTool(e, p);
}

void PageEditor::mouseMove(const ToolEvent& e) {
    if (frozen()) return;
    const QPointF p = e.mm;
    lastmouse_ = p;
    // The snap mark is dropped at every move and set anew if the pointer still snaps. This
    // remembers that one was shown, so that the last line can have it wiped off the page.
    const bool hadMarks = snapmark.has_value();
    snapmark.reset();
    if (bmainmode2 == 2) {
        areaMoved_ = true;
        windowendxx = p.x();
        // For a picture the height follows the width and the pointer's y is ignored. From (10, 10)
        // with the pointer at x = 50 and a ratio of 0.75, the end is y = 10 + 40 * 0.75 = 40. The
        // picture's own ratio replaces the standard one below if it is above 0.
        windowendyy = areatoolkind == area::gazou ? windowstartyy + (windowendxx - windowstartxx) * kImageRatio : p.y();
        if (areatoolkind == area::gazou)
            if (pe::Page* pg = page())
                if (pe::tgazou* g = pg->gazou->nn(pg->gazou->nnsuu()))
                    windowendyy = windowstartyy + (windowendxx - windowstartxx) * (g->ratio > 0 ? g->ratio : kImageRatio);
        changed();
        return;
    }
    if (bmainmode2 != 0) return;
    if (flagbothclicked_ && e.leftHeld && e.rightHeld) {
        if (p.x() < bothBox_.left() || p.y() < bothBox_.top()) {
            // Cleared first, so that the release that follows does not also zoom in on the box.
            flagbothclicked_ = false;
            if (bmainmode != 0)
                pe::showMessage(QStringLiteral(" 描画要素の追加・編集中はこの操作では拡大解除はできません。"));
            else if (engine.store.kakudaiflag > 0)
                zoomCancel();
            changed();
            return;
        }
        bothBox_.setBottomRight(p);
        changed();
        return;
    }
    if (bmainmode != 0) {
        // Must run before showXY(), which reports the snap mark or cross that this move has just
        // set; the same goes for hover() below.
        toolMove(p);
        showXY(p);
        return;
    }
    // The delivery viewer gives hover hints only on the CD label page.
    if (engine.settings.buildmode == 1 || engine.settings.printformatname == QStringLiteral("　電子成果用ＣＤラベル印刷")) {
        hover(p);
        showXY(p);
    }
    if (hadMarks) changed();
}

// Without a tool the hover state decides, with one the drag does. Handle code 99 stands for the
// tip of a callout; its other handles get no cross.
std::optional<QPointF> PageEditor::crossmark() const {
    if (bmainmode == 0) {
        // Hovering a line end, a slanted text's turning handle or a callout's tip.
        if (hoverstate.what == HoverState::lineEnd || hoverstate.what == HoverState::syamojiHandle ||
            (hoverstate.what == HoverState::tagyoumojiHandle && hoverstate.handlecode == 99))
            return hoverstate.point;
        return std::nullopt;
    }
    const pe::Page* pg = page();
    if (!pg) return std::nullopt;
    // The position is read from the element at each call, so the cross follows the drag. An
    // element that no longer exists gives no cross.
    if (bmainmode == mode::resizeTagyoumoji && drag_.code == 99)
        if (auto* e = pg->tagyoumoji->element(drag_.layer, drag_.number)) return QPointF(e->pointerxmm, e->pointerymm);
    // The moving end of a line, unless the snap mark shows where it will go.
    if (bmainmode == mode::moveLineEnd && !snapmark)
        if (auto* l = pg->line->element(drag_.layer, drag_.number))
            return drag_.startEnd ? QPointF(l->startxmm, l->startymm) : QPointF(l->endxmm, l->endymm);
    return std::nullopt;
}

// One point is reported per move, and the cross goes before the snap mark, the snap mark before
// the bare pointer.
void PageEditor::showXY(QPointF p) {
    if (!host.showxy) return;
    if (const std::optional<QPointF> cross = crossmark())
        host.showxy(*cross, 1);
    else if (snapmark)
        host.showxy(*snapmark, 2);
    else
        host.showxy(p, 0);
}

void PageEditor::mouseUp(const ToolEvent& e) {
    if (e.middle) return;
    // Tested before frozen(): a release within the frozen second must still use up the flag, or it
    // would swallow the release of a later click.
    if (ignoreRelease_) {
        ignoreRelease_ = false;
        return;
    }
    if (frozen()) return;
    const QPointF p = e.mm;
    if (flagbothclicked_) {
        flagbothclicked_ = false;
        changed();
        // The box must be more than 1 mm in both directions. A smaller one, say from x = 20 to
        // 20.8, is no zoom, and the release is handled like an ordinary one below.
        if (bothBox_.left() + 1 < bothBox_.right() && bothBox_.top() + 1 < bothBox_.bottom()) {
            windowstartxx = bothBox_.left();
            windowstartyy = bothBox_.top();
            windowendxx = bothBox_.right();
            windowendyy = bothBox_.bottom();
            zoomStep();
            return;
        }
    }
    // Releasing the right button ends a running tool. Area tools are excepted and go on to
    // toolUp().
    if (bmainmode != 0 && !e.left && bmainmode2 == 0) {
        mainmode_mnone();
        redraw();
        return;
    }
    if (bmainmode != 0 || bmainmode2 != 0) {
        toolUp(p);
        return;
    }
    if (!e.left) rightClick(mousedown_);
}

void PageEditor::doubleClick(const ToolEvent& e) {
    // Set even when the double click itself is ignored, since the release that belongs to it still
    // arrives.
    ignoreRelease_ = true;
    if (frozen() || !e.left) return;
    abort_current_drag();
    // Held aside and put back just before zoomStep(), so that ending the drag and the tool in
    // between cannot lose the tool and guide saved at the first press.
    const int keep = savedmode;
    const QString keepGuide = savedguide_;
    mainmode_mnone();
    const double zoom = engine.view.dblclickzoompercent / 100.0;
    const double s = engine.view.bpixelpermm > 0 ? engine.view.bpixelpermm : 1;
    // The part of the page that will fill the view: 1000 pixels at 5 per mm show 200 mm, and a
    // setting of 200 percent halves that to 100. A double click at x = 80 then gives a window from
    // 30 to 130.
    const double w = engine.view.width / s / zoom, h = engine.view.height / s / zoom;
    // Around the point clicked: its press may have gone to the page window instead of here.
    mousedown_ = e.mm;
    windowstartxx = e.mm.x() - w / 2;
    windowendxx = e.mm.x() + w / 2;
    windowstartyy = e.mm.y() - h / 2;
    windowendyy = e.mm.y() + h / 2;
    savedmode = keep;
    savedguide_ = keepGuide;
    zoomStep();
}

// ---------------------------------------------------------------- tool dispatch

void PageEditor::toolDown(const ToolEvent& e, QPointF p) {
    if (!e.left) {
        switch (right_press(bmainmode)) {
        case RightPress::endTool:
            mainmode_mnone();
            redraw();
            // The mode is 0 by now, so without the freeze the release of this same press would
            // reach rightClick() in mouseUp().
            freeze();
            return;
        case RightPress::endRubber:
            if (pe::Page* pg = page()) {
                auto& l = pg->line->ll(engine.store.currentlayer);
                // The line following the pointer is the last of its layer and not yet active. The
                // test keeps a finished line from being removed.
                if (l.count() > 0 && !l.at(l.count())->active) l.dropLast();
            }
            mainmode_mnone();
            redraw();
            freeze();
            return;
        case RightPress::finishChoice:
            finishChoice();
            return;
        case RightPress::placement:
            placement(true, p);
            return;
        case RightPress::actsAsLeft:
            // Leaves the inner switch only, so the press goes on to the one below as a left click
            // would.
            break;
        }
    }
    switch (bmainmode) {
    case mode::moji:
    case mode::mojiRenzoku:
        addMoji(p);
        break;
    case mode::syamoji:
    case mode::syamojiRenzoku:
        addSyamoji(p);
        break;
    case mode::lineStart:
    case mode::oresenStart:
    case mode::renzokuLineStart:
        lineStart(p);
        break;
    case mode::lineEnd:
    case mode::oresenEnd:
    case mode::renzokuLineEnd:
        lineEnd(p);
        break;
    case mode::bulkCopy:
    case mode::bulkMove:
    case mode::bulkDelete:
    case mode::bulkChange:
        bulkChoose(e, p);
        break;
    case mode::copyDest:
    case mode::moveDest:
    case mode::copyRenzoku:
        placement(false, p);
        break;
    default:
        // Relies on the order of the mode constants: a new mode placed between these two is sent
        // to lineCommand(). Other modes, such as drags, do nothing on a press.
        if (bmainmode >= mode::kado1 && bmainmode <= mode::toubun2) lineCommand(p);
        break;
    }
}

void PageEditor::toolMove(QPointF p) {
    switch (bmainmode) {
    case mode::moji:
    case mode::mojiRenzoku:
    case mode::lineStart:
    case mode::oresenStart:
    case mode::renzokuLineStart:
    case mode::gridOrigin:
        // Layers and numbers count from 1, so 0, 0 leaves no line out of the search.
        findSnap(p, 0, 0);
        changed();
        break;
    case mode::lineEnd:
    case mode::oresenEnd:
    case mode::renzokuLineEnd:
        rubberMove(p);
        break;
    case mode::copyDest:
    case mode::moveDest:
    case mode::copyRenzoku: {
        const QPointF q = locked(QPointF(copybuffer.basexmm, copybuffer.baseymm), p);
        // In spite of the name this is a position on the page, the point where the copy's base
        // would land, and not a distance from it.
        copyoffsetxmm = q.x();
        copyoffsetymm = q.y();
        changed();
        break;
    }
    default:
        if (is_drag_mode(bmainmode)) dragMove(p);
        break;
    }
}

void PageEditor::toolUp(QPointF p) {
    if (bmainmode2 == 2) {
        // After a drag the release point is the last place of the second corner; a click without
        // a move keeps the first corner's small square.
        if (areaMoved_) {
            // The release is replayed as a move, so that the last corner also obeys the fixed
            // picture ratio applied in mouseMove().
            ToolEvent mv;
            mv.mm = p;
            mouseMove(mv);
        }
        areaEnd();
        return;
    }
    // Other tools have already done their work on the press; only drags finish on release.
    if (is_drag_mode(bmainmode)) dragEnd(p);
}

// Uses the same second as mouseDown(): after a press at 5000 the saved mode is given up to 5999,
// and from 6000 on the answer is 0.
int PageEditor::pendingMode() const { return now() - lastDown_ < 1000 ? savedmode : 0; }

// ---------------------------------------------------------------- overlay

pe::Overlay PageEditor::overlay() const {
    // Built from the page and the tool state at every call and stored nowhere, so whoever changes
    // either has to call changed() to get it painted again.
    pe::Overlay o;
    const pe::Page* pg = page();
    if (!pg) return o;
    const int cl = engine.store.currentlayer;
    // A picture with no file yet shows nothing of its own: the editor marks its box.
    if (engine.settings.buildmode == 1 && (engine.store.flag_alllayers || cl == engine.store.gazou_frontlayer))
        for (int n = 1; n <= pg->gazou->nnsuu(); ++n)
            if (const pe::tgazou* g = pg->gazou->nn(n); g->active && pe::is_blank_picture(g->filename))
                o.placeholders.emplace_back(g->leftmm, g->topmm, g->widthmm, g->heightmm);
    if (bmainmode >= mode::lineEnd && bmainmode <= mode::renzokuLineEnd && cl >= 1 && cl <= pe::kLayerCount) {
        const auto& layer = pg->line->ll(cl);
        // The rubber line is the last one of the current layer. An end at x = -10000 or less means
        // that it has no end point yet, and nothing is drawn.
        if (const pe::tline* l = layer.at(layer.count()); l && l->endxmm > -10000)
            o.lines.emplace_back(l->startxmm, l->startymm, l->endxmm, l->endymm);
        o.color = 0x0000FF;  // red rubber band
    }
    auto lineOf = [&](const LineRef& r) {
        if (const pe::tline* l = pg->line->element(r.layer, r.number))
            o.lines.emplace_back(l->startxmm, l->startymm, l->endxmm, l->endymm);
    };
    // In these modes a first line has already been chosen, and it is marked so the user can see
    // what the next click refers to.
    switch (bmainmode) {
    case mode::kado2:
    case mode::sinsyuku2:
    case mode::sinsyukuRenzoku:
    case mode::offset2:
    case mode::offsetRenzoku:
    case mode::toubun2:
        lineOf(kijun1);
        break;
    default:
        break;
    }
    // An element's outline, a line drawn over itself; tables and images 2 pixels larger all round.
    const double twoPixels = engine.view.bpixelpermm > 0 ? 2 / engine.view.bpixelpermm : 0;
    auto outline = [&](int kind, int l, int n) {
        if (kind == kLine) {
            lineOf(LineRef{l, n, {}});
        } else if (const QPolygonF poly = outlineOf(pg, kind, l, n); !poly.isEmpty()) {
            if (kind == kHyou || kind == kGazou) {
                // At 4 pixels per mm the margin is 0.5 mm, so a table from x = 10 to 30 is marked
                // from 9.5 to 30.5.
                const QRectF r = poly.boundingRect().adjusted(-twoPixels, -twoPixels, twoPixels, twoPixels);
                o.outlines.push_back(pe::outline_of_box(r.left(), r.top(), r.right(), r.bottom()));
            } else {
                o.outlines.push_back(poly);
            }
        }
    };
    if (bmainmode >= mode::bulkCopy && bmainmode <= mode::bulkChange) {
        for (int k = 1; k <= kKindCount; ++k)
            for (const QString& key : selection.list(k)) {
                int l = 0, n = 0;
                // A key that does not decode into a layer and a number is passed over.
                if (pe::decode_selectionkey(key, l, n)) outline(k, l, n);
            }
    }
    // Until the pointer has moved the offset is still -100000, so no preview appears far off the
    // page.
    if (bmainmode >= mode::copyDest && bmainmode <= mode::copyRenzoku && copyoffsetxmm > -10000)
        copybuffer.previewOutlines(copyoffsetxmm, copyoffsetymm, o.lines, o.outlines);
    if (bmainmode2 == 2)
        o.outlines.push_back(pe::outline_of_box(windowstartxx, windowstartyy, windowendxx, windowendyy));
    if (flagbothclicked_)
        o.outlines.push_back(pe::outline_of_box(bothBox_.left(), bothBox_.top(), bothBox_.right(), bothBox_.bottom()));
    // The outline of the element being dragged; a callout's with its wedge.
    if (const int kind = kind_of_drag(bmainmode); kind == kTagyoumoji) {
        if (const pe::ttagyoumoji* t = pg->tagyoumoji->element(drag_.layer, drag_.number)) {
            const auto pts = pe::get_tagyoumoji_outline(*t);
            o.outlines.push_back(QPolygonF(QList<QPointF>(pts.begin(), pts.end())));
        }
    } else if (kind == kHyou) {
        // Added directly and not through outline(), so a dragged table shows its exact box without
        // the margin of 2 pixels.
        o.outlines.push_back(outlineOf(pg, kind, drag_.layer, drag_.number));
    } else if (kind) {
        outline(kind, drag_.layer, drag_.number);
    }
    o.cross = crossmark();
    // The box comes from the drag and not from the picture element; kind_of_drag() gives 0 for
    // this mode, so no second outline is added above.
    if (bmainmode == mode::resizeGazou)
        o.outlines.push_back(pe::outline_of_box(drag_.boxNow[0], drag_.boxNow[1], drag_.boxNow[2], drag_.boxNow[3]));
    // snaptype keeps its old value when the mark is reset, so it has a meaning only together with
    // snapmark.
    if (snapmark) {
        o.snap = snapmark;
        o.snapType = snaptype;
    }
    return o;
}

}  // namespace ed
