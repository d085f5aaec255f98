#include "editor/pageeditor.h"

#include "editor/gridsnap.h"
#include "editor/picks.h"
#include "pageengine/engine.h"
#include "pageengine/gazou.h"
#include "pageengine/geometry.h"
#include "pageengine/hittest.h"
#include "pageengine/message.h"
#include "pageengine/textdraw.h"

#include <QElapsedTimer>

#include <cmath>

namespace ed {

namespace {

const QString kAreaGuide = QStringLiteral("右下隅までマウスをドラッグして指を離して下さい。");
const QString kCopyGuide =
    QStringLiteral("複写先を左クリックで指定してしてください。Shiftキーを押すと連続複写できます。Escキーを押すと中断します。");
const QString kMoveGuide = QStringLiteral("移動先を左クリックで指定してしてください。Escキーを押すと中断します。");
const QString kCalloutRefused = QStringLiteral("吹き出しは一括特性変更の対象にできません。");
constexpr double kImageRatio = 89.0 / 119.0;

// The active flag of an element of a kind, or nullptr when there is none.
bool* activeOf(pe::Page* pg, int kind, int layer, int number) {
    auto flag = [](auto* e) { return e ? &e->active : nullptr; };
    switch (kind) {
    case kLine: return flag(pg->line->element(layer, number));
    case kMoji: return flag(pg->moji->element(layer, number));
    case kSyamoji: return flag(pg->syamoji->element(layer, number));
    case kTagyoumoji: return flag(pg->tagyoumoji->element(layer, number));
    case kRectangle: return flag(pg->rectangle->element(layer, number));
    case kEllipse: return flag(pg->ellipse->element(layer, number));
    case kHyou: return flag(pg->hyou->element(layer, number));
    case kGazou: return flag(pg->gazou->nn(number));
    default: return nullptr;
    }
}

// The outline of an element's box, a slanted text turned with it; empty for lines and for
// missing elements.
QPolygonF outlineOf(const pe::Page* pg, int kind, int l, int n) {
    auto box = [](const auto* e) { return e ? pe::outline_of_box(e->x1mm, e->y1mm, e->x2mm, e->y2mm) : QPolygonF(); };
    switch (kind) {
    case kMoji:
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

// Calls f with the element of a box kind (multi-line text, rectangle, ellipse, table) when it exists.
template <class F>
void withBox(pe::Page* pg, int kind, int l, int n, F&& f) {
    auto call = [&](auto* e) {
        if (e) f(e);
    };
    switch (kind) {
    case kTagyoumoji: call(pg->tagyoumoji->element(l, n)); break;
    case kRectangle: call(pg->rectangle->element(l, n)); break;
    case kEllipse: call(pg->ellipse->element(l, n)); break;
    case kHyou: call(pg->hyou->element(l, n)); break;
    default: break;
    }
}

// The kind of element a move or reshape drag works on (0 for other modes).
int kind_of_drag(int m) {
    switch (m) {
    case mode::moveMoji: case mode::resizeMoji: return kMoji;
    case mode::moveSyamoji: case mode::rotateSyamoji: return kSyamoji;
    case mode::moveLine: case mode::moveLineEnd: return kLine;
    case mode::moveGazou: return kGazou;
    case mode::moveTagyoumoji: case mode::resizeTagyoumoji: return kTagyoumoji;
    case mode::moveRectangle: case mode::resizeRectangle: return kRectangle;
    case mode::moveEllipse: case mode::resizeEllipse: return kEllipse;
    case mode::moveHyou: case mode::resizeHyou: return kHyou;
    default: return 0;
    }
}

qint64 monotonic() {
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
bool PageEditor::frozen() const { return freezeUntil_ >= 0 && now() < freezeUntil_; }
void PageEditor::freeze() { freezeUntil_ = now() + 1000; }

void PageEditor::showguide(const QString& text) {
    guide_ = text;
    if (host.showguide) host.showguide(text);
}

void PageEditor::changed() {
    if (host.overlayChanged) host.overlayChanged();
}

void PageEditor::redraw() {
    engine.redraw();
    changed();
}

void PageEditor::pushUndo() {
    if (engine.settings.buildmode == 1 && engine.hooks.add_undolist) engine.hooks.add_undolist();
}

double PageEditor::tol() const { return engine.view.bpixelpermm > 0 ? 2 / engine.view.bpixelpermm : 0.5; }

pe::Page* PageEditor::page() const { return engine.store.current(); }

QPointF PageEditor::locked(QPointF from, QPointF to) const {
    if (!settings.diagonalLocked()) return to;
    const double dx = to.x() - from.x(), dy = to.y() - from.y();
    return std::abs(dx) > std::abs(dy) ? QPointF(to.x(), from.y()) : QPointF(from.x(), to.y());
}

void PageEditor::layerFull(int layer, const QString& what) {
    pe::showMessage(QStringLiteral("レイヤ%1の%2の数が上限(%3)に達しているため、追加できません。").arg(layer).arg(what).arg(pe::kSlotsPerLayer));
    mainmode_mnone();
}

pe::Page* PageEditor::drawingPage(int& cl) const {
    cl = engine.store.currentlayer;
    pe::Page* pg = page();
    return pg && cl >= 1 && cl <= pe::kLayerCount ? pg : nullptr;
}

void PageEditor::mainmode_mnone() {
    bmainmode = 0;
    bmainmode2 = 0;
    areatoolkind = 0;
    copyoffsetxmm = copyoffsetymm = -100000;
    showguide(QString());
    changed();
}

QString PageEditor::syapanelClick() {
    settings.syacaption = settings.diagonalLocked() ? QStringLiteral("斜移動許可") : QStringLiteral("斜移動禁止");
    return settings.syacaption;
}

// ---------------------------------------------------------------- panels

bool PageEditor::panelClick(Panel p) {
    const PanelStart s = panel_start(p);
    if (s.refusedOnKouteiLayer && engine.store.currentlayer == engine.store.koutei_layer) {
        pe::showMessage(koutei_layer_refusal(p));
        return false;
    }
    if (p == Panel::zoom) {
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
    savedmode = 0;
    mainmode_mnone();
    if (host.setCursor) host.setCursor(Qt::ArrowCursor);
    if (s.clearsSelection) selection.clear();
    if (p == Panel::tagyoumoji || p == Panel::fukidasi) flag_fukidasi = p == Panel::fukidasi;
    if (p == Panel::gazou) {
        engine.changelayer(engine.store.gazou_frontlayer);
        pe::Page* pg = page();
        pe::tgazou* g = pg ? pg->gazou->append() : nullptr;
        if (!g) {
            pe::showMessage(QStringLiteral("このページの画像の数が上限(%1)に達しているため、画像を追加できません。").arg(pe::kImagesPerPage));
            return false;
        }
        g->ratio = kImageRatio;
        g->filename = defaults.blankimage;
        g->active = false;
    }
    bmainmode = s.bmainmode;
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
    if (bmainmode2 != 0) {
        bmainmode2 = 0;
        areatoolkind = 0;
        redraw();
        mainmode_mnone();
        return;
    }
    if (bmainmode != 0) {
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
    const int to = shift_released(bmainmode);
    if (to == bmainmode) return;
    bmainmode = to;
    showguide(shift_guide(to));
}

// ---------------------------------------------------------------- zoom

bool PageEditor::zoomStep() {
    if (windowstartxx >= windowendxx || windowstartyy >= windowendyy) {
        pe::showMessage(QString::asprintf("error #133  dx=%6.2f  dy:=%6.2f", windowendxx - windowstartxx,
                                          windowendyy - windowstartyy));
        return false;
    }
    snapmark.reset();
    const int keep = pendingMode();
    const QString keepGuide = savedguide_;
    ++engine.store.kakudaiflag;
    engine.view.makeup_form2(windowstartxx, windowstartyy, windowendxx, windowendyy);
    engine.store.kakudaiwindow = {windowstartxx, windowstartyy, windowendxx, windowendyy};
    if (engine.hooks.setZoomCancelEnabled) engine.hooks.setZoomCancelEnabled(true);
    mainmode_mnone();
    if (keep != 0 && is_mode_keepable(keep)) {
        bmainmode = keep;
        showguide(keepGuide);
        if (host.movePointer) host.movePointer(lastmouse_);
    }
    savedmode = 0;
    freeze();
    redraw();
    pushUndo();
    return true;
}

void PageEditor::beforePan() {
    if (is_mode_keepable(bmainmode)) return;
    pe::showMessage(QStringLiteral("今の描画要素追加・編集モードを終了して拡大表示範囲を移動します。"));
    savedmode = 0;
    abort_current_drag();
    mainmode_mnone();
    redraw();
}

void PageEditor::zoomCancel() {
    if (!is_mode_keepable(bmainmode)) {
        pe::showMessage(QStringLiteral("今の描画要素追加・編集モードを終了して拡大解除します。"));
        abort_current_drag();
        mainmode_mnone();
    }
    freeze();
    engine.zoomcancelButtonClick_entity();
    changed();
}

// ---------------------------------------------------------------- dispatch

void PageEditor::mouseDown(const ToolEvent& e) {
    if (e.middle || frozen()) return;
    const QPointF p = e.mm;
    if (engine.store.kakudaiflag > 0) {
        // A press on a zoomed page only shows the whole page again; the tool stays.
        freeze();
        engine.zoomcancelButtonClick_entity();
        changed();
        return;
    }
    if (now() - lastDown_ >= 1000 && !(bmainmode2 != 0 && areatoolkind == area::zoom)) {
        lastDown_ = now();
        savedmode = bmainmode;
        savedguide_ = guide_;
    }
    if (bmainmode2 != 0) {
        startArea(p);
        return;
    }
    mousedown_ = p;
    rightDown_ = !e.left;
    if (e.leftHeld && e.rightHeld) {
        abort_current_drag();
        mainmode_mnone();
        flagbothclicked_ = true;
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
    const bool hadMarks = snapmark.has_value();
    snapmark.reset();
    if (bmainmode2 == 2) {
        areaMoved_ = true;
        windowendxx = p.x();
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

void PageEditor::showXY(QPointF p) {
    if (!host.showxy) return;
    if (bmainmode == 0 && hoverstate.what == HoverState::lineEnd)
        host.showxy(hoverstate.point, 1);
    else if (snapmark)
        host.showxy(*snapmark, 2);
    else
        host.showxy(p, 0);
}

void PageEditor::mouseUp(const ToolEvent& e) {
    if (e.middle) return;
    if (ignoreRelease_) {
        ignoreRelease_ = false;
        return;
    }
    if (frozen()) return;
    const QPointF p = e.mm;
    if (flagbothclicked_) {
        flagbothclicked_ = false;
        changed();
        if (bothBox_.left() + 1 < bothBox_.right() && bothBox_.top() + 1 < bothBox_.bottom()) {
            windowstartxx = bothBox_.left();
            windowstartyy = bothBox_.top();
            windowendxx = bothBox_.right();
            windowendyy = bothBox_.bottom();
            zoomStep();
            return;
        }
    }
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
    ignoreRelease_ = true;
    if (frozen() || !e.left) return;
    abort_current_drag();
    const int keep = savedmode;
    const QString keepGuide = savedguide_;
    mainmode_mnone();
    const double zoom = engine.view.dblclickzoompercent / 100.0;
    const double s = engine.view.bpixelpermm > 0 ? engine.view.bpixelpermm : 1;
    const double w = engine.view.width / s / zoom, h = engine.view.height / s / zoom;
    windowstartxx = mousedown_.x() - w / 2;
    windowendxx = mousedown_.x() + w / 2;
    windowstartyy = mousedown_.y() - h / 2;
    windowendyy = mousedown_.y() + h / 2;
    savedmode = keep;
    savedguide_ = keepGuide;
    zoomStep();
}

// ---------------------------------------------------------------- no tool

bool PageEditor::detailEntryAt(QPointF p) const {
    const pe::Hit m = pe::find_moji(engine.store, p.x(), p.y());
    if (m && m.layer == 9) return true;
    const pe::Hit r = pe::find_rectangle(engine.store, p.x(), p.y());
    return r && r.layer == 9;
}

bool PageEditor::leftClickNoTool(const ToolEvent& e, QPointF p) {
    const pe::PageStore& st = engine.store;
    if (engine.settings.buildmode != 1) {
        // Delivery viewer: only an additional-information entry of the photo detail page.
        if (host.photoDetailShown && host.photoDetailShown()) {
            const pe::Hit m = pe::find_moji(st, p.x(), p.y());
            if (m && m.layer == 9) {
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
        return true;
    }
    hover(p);
    pe::Page* pg = page();
    if (!pg) return false;
    const double bp = engine.view.bpixelpermm;
    const HoverState& h = hoverstate;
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
        drag_.moji0 = *pg->moji->element(h.layer, h.number);
        drag_.code = h.handlecode;
        drag_.start = h.point;
        const auto& m = drag_.moji0;
        const double b[4]{m.leftmm, m.topmm, m.leftmm + m.widthmm, m.topmm + m.fontsizemm};
        setDragBox(b);
        return begin(h.layer, h.number, mode::resizeMoji);
    }
    if (h.what == HoverState::lineEnd) {
        drag_.line0 = *pg->line->element(h.layer, h.number);
        drag_.startEnd = h.startEnd;
        drag_.end0 = h.startEnd ? QPointF(drag_.line0.startxmm, drag_.line0.startymm)
                                : QPointF(drag_.line0.endxmm, drag_.line0.endymm);
        return begin(h.layer, h.number, mode::moveLineEnd);
    }
    if (h.what == HoverState::syamojiHandle) {
        pe::tsyamoji* s = pg->syamoji->element(h.layer, h.number);
        drag_.syamoji0 = *s;
        drag_.kakudo0 = s->kakudo;
        double a = 0;
        if (pe::get_kakudo(s->leftmm, s->topmm, p.x(), p.y(), a)) s->kakudo = a;
        return begin(h.layer, h.number, mode::rotateSyamoji);
    }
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
    auto handleDrag = [&](int newMode) {
        drag_.code = h.handlecode;
        drag_.start = h.point;
        setDragBox(h.box);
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
    if (const pe::Hit g = find_gazou_handle(st, bp, p.x(), p.y(), code)) {
        const pe::tgazou* im = pg->gazou->nn(g.number);
        drag_.code = code;
        const double b[4]{im->leftmm, im->topmm, im->leftmm + im->widthmm, im->topmm + im->heightmm};
        setDragBox(b);
        rubberGazou(p);
        return begin(0, g.number, mode::resizeGazou);
    }
    if (const pe::Hit t = find_tagyoumoji(st, p.x(), p.y()); t && !copyOrPasteText(kTagyoumoji, t, e))
        return startBoxDrag(kTagyoumoji, t.layer, t.number, mode::moveTagyoumoji, p);
    if (const pe::Hit r = pe::find_rectangle(st, p.x(), p.y())) return startBoxDrag(kRectangle, r.layer, r.number, mode::moveRectangle, p);
    if (const pe::Hit el = pe::find_ellipse(st, p.x(), p.y())) return startBoxDrag(kEllipse, el.layer, el.number, mode::moveEllipse, p);
    if (const pe::Hit hy = pe::find_hyou(st, p.x(), p.y())) return startBoxDrag(kHyou, hy.layer, hy.number, mode::moveHyou, p);
    if (const pe::Hit g = find_gazou(st, p.x(), p.y());
        g && (st.flag_alllayers || st.currentlayer == st.gazou_frontlayer)) {
        const pe::tgazou* im = pg->gazou->nn(g.number);
        const double b[4]{im->leftmm, im->topmm, im->leftmm + im->widthmm, im->topmm + im->heightmm};
        setDragBox(b);
        showguide(QStringLiteral("画像を移動中です。"));
        return begin(0, g.number, mode::moveGazou);
    }
    return false;
}

bool PageEditor::copyOrPasteText(int kind, const pe::Hit& hit, const ToolEvent& e) {
    if (!e.ctrl && !e.shift) return false;
    pe::Page* pg = page();
    QString* text = nullptr;
    QString* buffer = nullptr;
    pe::tsyamoji* sy = nullptr;
    switch (kind) {
    case kMoji:
        text = &pg->moji->element(hit.layer, hit.number)->text;
        buffer = &picked.moji;
        break;
    case kSyamoji:
        sy = pg->syamoji->element(hit.layer, hit.number);
        text = &sy->text;
        buffer = &picked.syamoji;
        break;
    case kTagyoumoji:
        text = &pg->tagyoumoji->element(hit.layer, hit.number)->mojiretu;
        buffer = &picked.tagyoumoji;
        break;
    default:
        return false;
    }
    if (e.ctrl) {
        *buffer = *text;
        return true;
    }
    // Nothing taken yet: the text stays as it is.
    if (buffer->isEmpty() || *buffer == *text) return true;
    *text = *buffer;
    if (sy) sy->widthmm = pe::getstdtextwidth(sy->fontsizemm, sy->fontname, sy->styleno, false, sy->text);
    pushUndo();
    redraw();
    return true;
}

bool PageEditor::startBoxDrag(int kind, int layer, int number, int newMode, QPointF p) {
    pe::Page* pg = page();
    double b[4]{};
    bool found = false;
    withBox(pg, kind, layer, number, [&](const auto* e) {
        b[0] = e->x1mm;
        b[1] = e->y1mm;
        b[2] = e->x2mm;
        b[3] = e->y2mm;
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

void PageEditor::setDragBox(const double b[4]) {
    for (int i = 0; i < 4; ++i) drag_.box0[i] = drag_.boxNow[i] = b[i];
}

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
        for (int i = 0; i < 4; ++i) hoverstate.box[i] = b[i];
    };
    bool isStart = false;
    if (const pe::Hit e = pe::find_nearest_line_end(st, bp, 0, p.x(), p.y(), isStart)) {
        const pe::tline* l = pg->line->element(e.layer, e.number);
        hoverstate.what = HoverState::lineEnd;
        hoverstate.layer = e.layer;
        hoverstate.number = e.number;
        hoverstate.startEnd = isStart;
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
    if (find_gazou(st, p.x(), p.y()) && (st.flag_alllayers || st.currentlayer == st.gazou_frontlayer)) {
        say(QStringLiteral("ドラッグすると画像が移動します。　 又、右クリックで＜画像特性設定＞画面が表示されます。"), Qt::CrossCursor);
        return;
    }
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
    const pe::Hit g = find_gazou(st, p.x(), p.y());
    if (!g) return;
    if (engine.settings.buildmode != 1) {
        if (host.showPhotoDetail) host.showPhotoDetail(page()->gazou->nn(g.number)->filename);
        return;
    }
    editLoop(kGazou, 0, g.number);
}

void PageEditor::editLoop(int kind, int layer, int number) {
    if (!dialogs) return;
    pe::Page* pg = page();
    showguide(QString());
    for (;;) {
        const DialogResult r = dialogs->editElement(engine, kind, layer, number);
        switch (r) {
        case DialogResult::cancel:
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
                if (rc->brushstyleno != 1) {
                    pe::showMessage(QStringLiteral("内部ハッチングパターンが透明でない場合にはこの操作はできません。"));
                    continue;
                }
                if (rc->marumi != 0) {
                    pe::showMessage(QStringLiteral("角丸みが０以外の時はこの操作はできません。"));
                    continue;
                }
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
    mainmode_mnone();
}

void PageEditor::breakUpRectangle(int layer, int number) {
    pe::Page* pg = page();
    pe::trectangle* rc = pg->rectangle->element(layer, number);
    auto& lines = pg->line->ll(layer);
    if (lines.count() + 4 > pe::kSlotsPerLayer) {
        pe::showMessage(QStringLiteral("レイヤ%1の直線の数が上限(%2)を超えるため、分解できません。").arg(layer).arg(pe::kSlotsPerLayer));
        return;
    }
    const double L = rc->x1mm, T = rc->y1mm, R = rc->x2mm, B = rc->y2mm;
    const double seg[4][4] = {{L, T, R, T}, {L, B, R, B}, {L, T, L, B}, {R, T, R, B}};
    for (const auto& s : seg) {
        pe::tline* l = lines.append();
        apply_rubber_defaults(*l);
        l->startxmm = s[0];
        l->startymm = s[1];
        l->endxmm = s[2];
        l->endymm = s[3];
        l->color = rc->linecolor;
        l->width = rc->wakuwidthmm;
        l->active = true;
    }
    rc->active = false;
    redraw();
    pushUndo();
}

void PageEditor::takeSingleCopy(int kind, int layer, int number) {
    copybuffer.clear();
    selection.clear();
    selection.add(kind, kind == kGazou ? 99 : layer, number);
    Selection one;
    one.add(kind, layer, number);
    const Extent ex = fill_copybuffer(engine.store, one, copybuffer);
    copyoffsetxmm = ex.cx;
    copyoffsetymm = ex.cy;
    copysourcekind = false;
    bmainmode = mode::copyDest;
    showguide(kCopyGuide);
    if (host.movePointer) host.movePointer(QPointF(ex.cx, ex.cy));
    changed();
}

// ---------------------------------------------------------------- tool dispatch

void PageEditor::toolDown(const ToolEvent& e, QPointF p) {
    if (!e.left) {
        switch (right_press(bmainmode)) {
        case RightPress::endTool:
            mainmode_mnone();
            redraw();
            freeze();
            return;
        case RightPress::endRubber:
            if (pe::Page* pg = page()) {
                auto& l = pg->line->ll(engine.store.currentlayer);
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
            ToolEvent mv;
            mv.mm = p;
            mouseMove(mv);
        }
        areaEnd();
        return;
    }
    if (is_drag_mode(bmainmode)) dragEnd(p);
}

// ---------------------------------------------------------------- snap

void PageEditor::findSnap(QPointF p, int /*excludeLayer*/, int excludeNo) {
    snapmark.reset();
    if (!page()) return;
    // The grid and snap search with this editor's settings (the flags choose the kinds).
    GridSnapSettings g;
    g.flaggrid = settings.gridshow;
    g.gridkijuntenx = settings.gridbasexmm;
    g.gridkijunteny = settings.gridbaseymm;
    g.gridpitchx = settings.gridpitchxmm;
    g.gridpitchy = settings.gridpitchymm;
    g.snapflags = settings.snapflags;
    SnapQuery q;
    q.x = p.x();
    q.y = p.y();
    q.excludelineno = excludeNo;
    const SnapResult r = showsnappoint(engine.store, g, engine.view.bpixelpermm, q);
    if (r.flagsnapped) snapmark = QPointF(r.x, r.y);
}

// ---------------------------------------------------------------- area tools

void PageEditor::startArea(QPointF p) {
    if (bmainmode2 != 1) return;
    const QPointF s = snapmark ? *snapmark : p;
    snapmark.reset();
    windowstartxx = s.x();
    windowstartyy = s.y();
    bmainmode2 = 2;
    areaMoved_ = false;
    const double w = engine.view.width, sc = engine.view.bpixelpermm > 0 ? engine.view.bpixelpermm : 1;
    double ratio = 1.0;
    if (areatoolkind == area::gazou)
        if (pe::Page* pg = page())
            if (pe::tgazou* g = pg->gazou->nn(pg->gazou->nnsuu())) ratio = g->ratio > 0 ? g->ratio : kImageRatio;
    const double paperw = engine.store.paperwidthmm, paperh = engine.store.paperheightmm;
    if (areatoolkind == area::zoom) {
        windowendxx = windowstartxx + w / sc * 0.01;
        windowendyy = windowstartyy + w / sc * 0.01;
    } else {
        windowendxx = std::min(windowstartxx + w / sc * 0.1, paperw);
        windowendyy = windowstartyy + (windowendxx - windowstartxx) * ratio;
    }
    if (windowendyy > paperh) {
        windowendyy = paperh;
        windowendxx = windowstartxx + (windowendyy - windowstartyy) / ratio;
    }
    if (host.movePointer) host.movePointer(QPointF(windowendxx, windowendyy));
    if (areatoolkind < 7) showguide(kAreaGuide);
    changed();
}

void PageEditor::areaEnd() {
    changed();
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
    if (snapmark) {
        windowendxx = snapmark->x();
        windowendyy = snapmark->y();
        snapmark.reset();
    }
    const int kind = areatoolkind;
    if (kind == area::zoom) {
        bmainmode2 = 0;
        areatoolkind = 0;
        zoomStep();
        return;
    }
    if (kind >= area::rectangle && kind <= area::hyou) {
        addArea(kind, windowstartxx, windowstartyy, windowendxx, windowendyy);
        return;
    }
    if (kind >= area::regionChange && kind <= area::regionCopy) regionChoose();
}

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
        return addShape(*pg->rectangle, defaults.rectangle, QStringLiteral("矩形"));
    case area::ellipse:
        return addShape(*pg->ellipse, defaults.ellipse, QStringLiteral("楕円"));
    case area::gazou: {
        pe::tgazou* g = pg->gazou->nn(pg->gazou->nnsuu());
        if (!g || g->active) {
            mainmode_mnone();
            return;
        }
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
        g->filename = defaults.blankimage;
        g->kaitenindex = 0;
        g->flagwaku = defaults.gazouwaku;
        g->flagfilename_disp = defaults.gazoufilenamedisp;
        g->flagfilename_prnt = defaults.gazoufilenameprint;
        g->flaghizuke = defaults.gazouhizuke;
        g->brightness = defaults.gazoubrightness;
        g->rleft = g->rtop = g->rright = g->rbottom = -1;
        g->active = true;
        mainmode_mnone();
        redraw();
        pushUndo();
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
        t->active = false;
        const int n = pg->hyou->ll(cl).count();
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

// ---------------------------------------------------------------- texts

void PageEditor::addMoji(QPointF p) {
    int cl = 0;
    pe::Page* pg = drawingPage(cl);
    if (!pg) return;
    auto& layer = pg->moji->ll(cl);
    showguide(QStringLiteral("文字列の所にデーターを入力し、他の特性も適宜変更の上【OK】ボタンをクリックします。#【複数の一行文字を下記モードで連続入力】ボタンをクリックすれば、連続して一行文字が入力できるようになります。"));
    pe::tmoji* m = layer.append();
    if (!m) {
        layerFull(cl, QStringLiteral("一行文字"));
        return;
    }
    if (snapmark) {
        m->leftmm = snapmark->x() + settings.mojihanarexmm;
        m->topmm = snapmark->y() + settings.mojihanareymm;
        snapmark.reset();
        snapped_ = true;
    } else {
        m->leftmm = p.x();
        m->topmm = p.y();
        snapped_ = false;
    }
    switched_ = false;
    bool placedAny = false;
    int callingMode = bmainmode == mode::mojiRenzoku ? 1 : 0;
    for (;;) {
        const int n = layer.count();
        const MojiDialogOutcome o =
            dialogs ? dialogs->newMoji(engine, cl, n, callingMode) : MojiDialogOutcome{};
        if (o.result != DialogResult::ok) {
            layer.dropLast();
            if (placedAny) redraw();
            mainmode_mnone();
            return;
        }
        placedAny = true;
        layer.at(n)->active = true;
        pushUndo();
        if (o.continuous && bmainmode == mode::moji) bmainmode = mode::mojiRenzoku;
        if (bmainmode == mode::moji) {
            mainmode_mnone();
            redraw();
            return;
        }
        if (o.renzokumode == 2) {
            showguide(QStringLiteral("連続して一行文字を追加してゆきます。追加したい位置で左クリックしてください。　 右クリック又はESCキーを押すと中止します。"));
            redraw();
            return;
        }
        const pe::tmoji prev = *layer.at(n);
        pe::tmoji* next = layer.append();
        if (!next) {
            layerFull(cl, QStringLiteral("一行文字"));
            redraw();
            return;
        }
        if (o.renzokumode == 0) {
            next->leftmm = prev.leftmm;
            if (snapped_ && !switched_ && settings.gridpitchymm > prev.fontsizemm) {
                next->topmm = prev.topmm + settings.gridpitchymm;
            } else if (snapped_) {
                next->topmm = prev.topmm + prev.fontsizemm + 2.0;
                switched_ = true;
            } else {
                next->topmm = prev.topmm + 2 * prev.fontsizemm;
            }
        } else {
            next->topmm = prev.topmm;
            if (snapped_ && !switched_ && settings.gridpitchxmm > prev.widthmm) {
                next->leftmm = prev.leftmm + settings.gridpitchxmm;
            } else {
                next->leftmm = prev.leftmm + prev.widthmm + prev.fontsizemm;
                if (snapped_) switched_ = true;
            }
        }
        callingMode = 1;
        redraw();
    }
}

void PageEditor::addSyamoji(QPointF p) {
    int cl = 0;
    pe::Page* pg = drawingPage(cl);
    if (!pg) return;
    auto& layer = pg->syamoji->ll(cl);
    showguide(QStringLiteral("文字列の所にデーターを入力し、他の特性も適宜変更の上【OK】ボタンをクリックします。"));
    pe::tsyamoji* s = layer.append();
    if (!s) {
        layerFull(cl, QStringLiteral("斜方向文字"));
        return;
    }
    s->leftmm = p.x();
    s->topmm = p.y();
    const int n = layer.count();
    const DialogResult r = dialogs ? dialogs->newSyamoji(engine, cl, n) : DialogResult::cancel;
    if (r != DialogResult::ok) {
        layer.dropLast();
        mainmode_mnone();
        return;
    }
    layer.at(n)->active = true;
    pushUndo();
    redraw();
    if (bmainmode == mode::syamojiRenzoku)
        showguide(QStringLiteral("連続して斜方向文字を追加してゆきます。追加したい位置で左クリックしてください。　 右クリック又はESCキーを押すと中止します。"));
    else
        mainmode_mnone();
}

// ---------------------------------------------------------------- lines

void PageEditor::lineStart(QPointF p) {
    int cl = 0;
    pe::Page* pg = drawingPage(cl);
    if (!pg) return;
    pe::tline* l = pg->line->ll(cl).append();
    if (!l) {
        layerFull(cl, QStringLiteral("直線"));
        return;
    }
    const QPointF s = snapmark ? *snapmark : p;
    snapmark.reset();
    apply_rubber_defaults(*l);
    l->startxmm = l->endxmm = s.x();
    l->startymm = l->endymm = s.y();
    const QString tail = QStringLiteral("水平線・垂直線を描きたい時はその前に桃色ボタンをクリックして\"斜移動禁止\"にします。ESCで直線描画を中断します。");
    if (bmainmode == mode::lineStart) {
        bmainmode = mode::lineEnd;
        showguide(QStringLiteral("直線を描画中です。終点位置で左クリックして下さい。") + tail);
    } else if (bmainmode == mode::oresenStart) {
        bmainmode = mode::oresenEnd;
        showguide(QStringLiteral("折れ線直線を描画中です。終点位置で左クリックして下さい。") + tail);
    } else {
        bmainmode = mode::renzokuLineEnd;
    }
    changed();
}

void PageEditor::rubberMove(QPointF p) {
    int cl = 0;
    pe::Page* pg = drawingPage(cl);
    if (!pg) return;
    auto& layer = pg->line->ll(cl);
    pe::tline* l = layer.at(layer.count());
    if (!l) return;
    findSnap(p, cl, layer.count());
    const QPointF e = locked(QPointF(l->startxmm, l->startymm), p);
    l->endxmm = e.x();
    l->endymm = e.y();
    changed();
}

void PageEditor::lineEnd(QPointF p) {
    int cl = 0;
    pe::Page* pg = drawingPage(cl);
    if (!pg) return;
    auto& layer = pg->line->ll(cl);
    pe::tline* l = layer.at(layer.count());
    if (!l) return;
    const QPointF e = snapmark ? *snapmark : locked(QPointF(l->startxmm, l->startymm), p);
    snapmark.reset();
    l->endxmm = e.x();
    l->endymm = e.y();
    apply_line_defaults(*l, defaults, true);
    l->active = true;
    lineDrawnAt_ = now();
    redraw();
    pushUndo();
    if (bmainmode == mode::lineEnd) {
        mainmode_mnone();
    } else if (bmainmode == mode::oresenEnd) {
        pe::tline* n = layer.append();
        if (!n) {
            layerFull(cl, QStringLiteral("直線"));
            return;
        }
        apply_rubber_defaults(*n);
        n->startxmm = n->endxmm = e.x();
        n->startymm = n->endymm = e.y();
    } else {
        bmainmode = mode::renzokuLineStart;
        showguide(QStringLiteral("連続して直線を描画中です。　始点位置で左クリックして下さい。　 ESCで直線描画を中断します。 "));
    }
    changed();
}

// ---------------------------------------------------------------- bulk choice

void PageEditor::bulkChoose(const ToolEvent& e, QPointF p) {
    const pe::PageStore& st = engine.store;
    pe::Page* pg = page();
    if (!pg) return;
    const double bp = engine.view.bpixelpermm;
    std::array<pe::Hit, kKindCount + 1> hits{};
    hits[kLine] = pe::find_nearest_line(st, bp, p.x(), p.y());
    hits[kMoji] = pe::find_moji(st, p.x(), p.y());
    hits[kSyamoji] = pe::find_syamoji(st, p.x(), p.y());
    hits[kTagyoumoji] = find_tagyoumoji(st, p.x(), p.y());
    hits[kRectangle] = pe::find_rectangle(st, p.x(), p.y());
    hits[kEllipse] = pe::find_ellipse(st, p.x(), p.y());
    hits[kHyou] = pe::find_hyou(st, p.x(), p.y());
    hits[kGazou] = find_gazou(st, p.x(), p.y());
    for (int k = 1; k <= kKindCount; ++k) {
        const pe::Hit& h = hits[static_cast<size_t>(k)];
        if (!h) continue;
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
    windowstartxx = windowendxx = p.x();
    windowstartyy = windowendyy = p.y();
    areatoolkind = region_of_mode(bmainmode);
    changed();
}

void PageEditor::regionChoose() {
    const pe::PageStore& st = engine.store;
    const double x1 = windowstartxx, y1 = windowstartyy, x2 = windowendxx, y2 = windowendyy;
    const bool change = areatoolkind == area::regionChange;
    auto pick = [&](int kind, auto fn) {
        QStringList found;
        fn(st, found, selection.list(kind), x1, y1, x2, y2);
        for (const QString& key : found) {
            if (change && kind == kTagyoumoji) {
                int l = 0, n = 0;
                if (pe::decode_selectionkey(key, l, n) && page()->tagyoumoji->element(l, n)->pointerxmm > 0) {
                    pe::showMessage(kCalloutRefused);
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
    bmainmode = mode_after_region(areatoolkind);
    bmainmode2 = 0;
    areatoolkind = 0;
    changed();
}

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
    for (int k = 1; k <= kKindCount; ++k)
        if (!ticks[static_cast<size_t>(k)]) selection.list(k).clear();
    if (selection.empty()) {
        pe::showMessage(QStringLiteral("チェックマークのつけられた描画要素はなにも選択されていません。"));
        flagexit = true;
    }
    return true;
}

void PageEditor::finishChoice() {
    freeze();
    pe::Page* pg = page();
    switch (bmainmode) {
    case mode::bulkCopy:
    case mode::bulkMove: {
        const Extent ex = fill_copybuffer(engine.store, selection, copybuffer);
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
        for (int k = 1; k <= kKindCount; ++k)
            for (const QString& key : selection.list(k)) {
                int l = 0, no = 0;
                if (!pe::decode_selectionkey(key, l, no)) continue;
                if (bool* a = activeOf(pg, k, l, no)) {
                    *a = false;
                    ++n;
                }
            }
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

void PageEditor::placement(bool right, QPointF p) {
    if (bmainmode == mode::copyRenzoku && right) {
        redraw();
        mainmode_mnone();
        freeze();
        return;
    }
    if (!right || copyoffsetxmm <= -10000) {
        const QPointF q = locked(QPointF(copybuffer.basexmm, copybuffer.baseymm), p);
        copyoffsetxmm = q.x();
        copyoffsetymm = q.y();
    }
    // The release of a right press must not open the dialog of what was just placed.
    if (right) freeze();
    const int placed = place_copybuffer(engine.store, selection, copybuffer, bmainmode == mode::moveDest, copyoffsetxmm,
                                        copyoffsetymm);
    if (placed > 0) {
        redraw();
        pushUndo();
        if (bmainmode == mode::copyRenzoku) {
            copysourcekind = false;
            return;
        }
    }
    mainmode_mnone();
}

// ---------------------------------------------------------------- line commands

void PageEditor::lineCommand(QPointF p) {
    if (bmainmode == mode::gridOrigin) {
        const QPointF o = snapmark ? *snapmark : p;
        snapmark.reset();
        settings.gridbasexmm = o.x();
        settings.gridbaseymm = o.y();
        redraw();
        mainmode_mnone();
        return;
    }
    double fx = 0, fy = 0;
    const pe::Hit h = pe::find_nearest_line_alllayers(engine.store, engine.view.bpixelpermm, p.x(), p.y(), fx, fy);
    const bool needsLine = bmainmode != mode::offset2 && bmainmode != mode::offsetRenzoku;
    if (needsLine && !h) return;
    const LineRef picked{h.layer, h.number, p};
    pe::Page* pg = page();
    switch (bmainmode) {
    case mode::kado1:
        kijun1 = picked;
        bmainmode = mode::kado2;
        showguide(QStringLiteral("２直線の角を形成します。　　第２線目をクリックして下さい。　　　ESCキーを押すと中止します。"));
        break;
    case mode::kado2:
        kijun2 = picked;
        if (kadokeisei(engine.store, kijun1, kijun2)) pushUndo();
        mainmode_mnone();
        redraw();
        break;
    case mode::sinsyuku1:
        kijun1 = picked;
        bmainmode = mode::sinsyuku2;
        showguide(QStringLiteral("直線を伸縮します。　　伸縮したい直線を左をクリックして下さい。　　Shiftキーを押すと連続伸縮モードになります。　　ESCキーを押すと中止します。"));
        break;
    case mode::sinsyuku2:
        if (sinsyuku(engine.store, kijun1, picked)) pushUndo();
        mainmode_mnone();
        redraw();
        break;
    case mode::sinsyukuRenzoku:
        if (sinsyuku(engine.store, kijun1, picked)) pushUndo();
        redraw();
        break;
    case mode::offset1: {
        kijun1 = picked;
        changed();
        for (;;) {
            QString text;
            if (!commands || !commands->askOffsetDistance(text)) {
                mainmode_mnone();
                redraw();
                return;
            }
            bool ok = false;
            const double v = text.trimmed().toDouble(&ok);
            if (!ok) {
                showguide(QStringLiteral("入力ミス　半角の実数を入力して下さい。"));
                continue;
            }
            offsetdistancemm = v;
            break;
        }
        bmainmode = mode::offset2;
        showguide(QStringLiteral("平行線を描画します。　基準とした直線のどちらに描画したいのかマウスで指定して下さい。#Shiftキーを押すと連続平行線作成モードなります。　　　　ESCキーを押すと中止します。"));
        break;
    }
    case mode::offset2:
        if (make_offsetline(engine.store, kijun1, offsetdistancemm, p, defaults) > 0) pushUndo();
        mainmode_mnone();
        redraw();
        break;
    case mode::offsetRenzoku: {
        const int n = make_offsetline(engine.store, kijun1, offsetdistancemm, p, defaults);
        if (n > 0) {
            kijun1 = LineRef{engine.store.currentlayer, n, p};
            pushUndo();
        }
        redraw();
        break;
    }
    case mode::toubun1: {
        const pe::tline* l = pg->line->element(h.layer, h.number);
        if (is_slanted_for_division(*l)) {
            pe::showMessage(QStringLiteral("本ソフトでは斜め線に対しては等分線を描けません。但し【平行線】メニューで平行線を描くことはできます。"));
            mainmode_mnone();
            return;
        }
        kijun1 = picked;
        bmainmode = mode::toubun2;
        showguide(QStringLiteral("第２の基準となる直線をクリックして下さい。　ESCキーを押すと中止します。"));
        break;
    }
    case mode::toubun2: {
        kijun2 = picked;
        changed();
        const QString refusal = toubunsen_refusal(*pg->line->element(kijun1.layer, kijun1.number),
                                                  *pg->line->element(h.layer, h.number),
                                                  kijun1.layer == h.layer && kijun1.number == h.number);
        if (!refusal.isEmpty()) {
            pe::showMessage(refusal);
            mainmode_mnone();
            redraw();
            return;
        }
        showguide(QString());
        bool first = true;
        for (;;) {
            QString text;
            if (!commands || !commands->askDivisionCount(text, first)) {
                mainmode_mnone();
                redraw();
                return;
            }
            first = false;
            int n = 0;
            if (!parse_division_count(text, n)) continue;
            if (!toubunsen(engine.store, kijun1, kijun2, n, defaults)) continue;
            pushUndo();
            break;
        }
        mainmode_mnone();
        redraw();
        break;
    }
    default:
        break;
    }
    changed();
}

// ---------------------------------------------------------------- drags

bool PageEditor::resizeBox(QPointF p, double out[4]) {
    const double dx = p.x() - drag_.start.x(), dy = p.y() - drag_.start.y();
    double b[4];
    for (int i = 0; i < 4; ++i) b[i] = drag_.box0[i];
    bool okx = true, oky = true;
    auto left = [&] { b[0] = drag_.box0[0] + dx; okx = b[0] < b[2] - 1; };
    auto right = [&] { b[2] = drag_.box0[2] + dx; okx = b[2] > b[0] + 1; };
    auto top = [&] { b[1] = drag_.box0[1] + dy; oky = b[1] < b[3] - 1; };
    auto bottom = [&] { b[3] = drag_.box0[3] + dy; oky = b[3] > b[1] + 1; };
    switch (drag_.code) {
    case 0: left(); top(); break;
    case 1: left(); bottom(); break;
    case 2: right(); bottom(); break;
    case 3: right(); top(); break;
    case 10: left(); break;
    case 11: bottom(); break;
    case 12: right(); break;
    case 13: top(); break;
    default: return false;
    }
    if (!okx || !oky) {
        if (host.beep) host.beep();
        for (int i = 0; i < 4; ++i) out[i] = drag_.boxNow[i];
        return false;
    }
    for (int i = 0; i < 4; ++i) out[i] = drag_.boxNow[i] = b[i];
    return true;
}

void PageEditor::dragMove(QPointF p) {
    pe::Page* pg = page();
    if (!pg) return;
    const int L = drag_.layer, N = drag_.number;
    QPointF d = p - drag_.start;
    if (follows_diagonal_lock(bmainmode) && settings.diagonalLocked()) {
        if (std::abs(d.x()) > std::abs(d.y()))
            d.setY(0);
        else
            d.setX(0);
    }
    auto moveBox = [&](auto* e) {
        e->x1mm = drag_.box0[0] + d.x();
        e->y1mm = drag_.box0[1] + d.y();
        e->x2mm = drag_.box0[2] + d.x();
        e->y2mm = drag_.box0[3] + d.y();
    };
    auto sizeBox = [&](auto* e) {
        double b[4];
        resizeBox(p, b);
        e->x1mm = b[0];
        e->y1mm = b[1];
        e->x2mm = b[2];
        e->y2mm = b[3];
    };
    switch (bmainmode) {
    case mode::moveMoji:
        if (auto* m = pg->moji->element(L, N)) {
            m->leftmm = drag_.moji0.leftmm + d.x();
            m->topmm = drag_.moji0.topmm + d.y();
        }
        break;
    case mode::resizeMoji:
        if (auto* m = pg->moji->element(L, N)) {
            double b[4];
            resizeBox(p, b);
            m->leftmm = b[0];
            m->topmm = b[1];
            m->fontsizemm = b[3] - b[1];
            if (m->mode == 7)
                m->widthmm = pe::getstdtextwidth(m->fontsizemm, m->fontname, m->styleno, m->flagunderline, m->text);
            else
                m->widthmm = b[2] - b[0];
        }
        break;
    case mode::moveSyamoji:
        if (auto* s = pg->syamoji->element(L, N)) {
            s->leftmm = drag_.syamoji0.leftmm + d.x();
            s->topmm = drag_.syamoji0.topmm + d.y();
        }
        break;
    case mode::rotateSyamoji:
        if (auto* s = pg->syamoji->element(L, N)) {
            double a = 0;
            if (std::hypot(p.x() - s->leftmm, p.y() - s->topmm) > 1e-9 && pe::get_kakudo(s->leftmm, s->topmm, p.x(), p.y(), a))
                s->kakudo = a;
        }
        break;
    case mode::moveLine:
        if (auto* l = pg->line->element(L, N)) {
            l->startxmm = drag_.line0.startxmm + d.x();
            l->startymm = drag_.line0.startymm + d.y();
            l->endxmm = drag_.line0.endxmm + d.x();
            l->endymm = drag_.line0.endymm + d.y();
        }
        break;
    case mode::moveLineEnd:
        if (auto* l = pg->line->element(L, N)) {
            findSnap(p, L, N);
            const QPointF other = drag_.startEnd ? QPointF(l->endxmm, l->endymm) : QPointF(l->startxmm, l->startymm);
            const QPointF e = locked(other, drag_.end0 + (p - drag_.start));
            if (drag_.startEnd) {
                l->startxmm = e.x();
                l->startymm = e.y();
            } else {
                l->endxmm = e.x();
                l->endymm = e.y();
            }
        }
        break;
    case mode::moveGazou:
        if (auto* g = pg->gazou->nn(N)) {
            g->leftmm = drag_.box0[0] + d.x();
            g->topmm = drag_.box0[1] + d.y();
        }
        break;
    case mode::resizeGazou:
        rubberGazou(p);
        break;
    case mode::resizeTagyoumoji:
        if (auto* e = pg->tagyoumoji->element(L, N); e && drag_.code == 99) {
            e->pointerxmm = drag_.end0.x() + (p.x() - drag_.start.x());
            e->pointerymm = drag_.end0.y() + (p.y() - drag_.start.y());
        } else {
            withBox(pg, kTagyoumoji, L, N, sizeBox);
        }
        break;
    case mode::moveTagyoumoji:
    case mode::moveRectangle:
    case mode::moveEllipse:
    case mode::moveHyou:
        withBox(pg, kind_of_drag(bmainmode), L, N, moveBox);
        break;
    case mode::resizeRectangle:
    case mode::resizeEllipse:
    case mode::resizeHyou:
        withBox(pg, kind_of_drag(bmainmode), L, N, sizeBox);
        break;
    default:
        break;
    }
    changed();
}

void PageEditor::dragEnd(QPointF p) {
    const bool resize = bmainmode == mode::resizeMoji || bmainmode == mode::resizeGazou ||
                        bmainmode == mode::resizeTagyoumoji || bmainmode == mode::resizeRectangle ||
                        bmainmode == mode::resizeEllipse || bmainmode == mode::resizeHyou;
    if (bmainmode == mode::resizeGazou) return finishGazouResize(p);
    if (!resize) dragMove(p);  // the final place comes from the release point
    if (bmainmode == mode::moveLineEnd && snapmark) {
        pe::tline* l = page()->line->element(drag_.layer, drag_.number);
        if (drag_.startEnd) {
            l->startxmm = snapmark->x();
            l->startymm = snapmark->y();
        } else {
            l->endxmm = snapmark->x();
            l->endymm = snapmark->y();
        }
        snapmark.reset();
    }
    pushUndo();
    mainmode_mnone();
    redraw();
}

// The rubber box of an image resize for the pointer, from the image's box at the press.
void PageEditor::rubberGazou(QPointF p) {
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
    mainmode_mnone();
    if (!g || p == drag_.start) return;
    const bool applied = pe::finish_gazou_resize(*g, box);
    redraw();
    if (applied) pushUndo();
}

void PageEditor::dropRubberLine() {
    if (bmainmode < mode::lineEnd || bmainmode > mode::renzokuLineEnd) return;
    const int cl = engine.store.currentlayer;
    pe::Page* pg = page();
    if (!pg || cl < 1 || cl > pe::kLayerCount) return;
    auto& layer = pg->line->ll(cl);
    if (const pe::tline* l = layer.at(layer.count()); l && !l->active) layer.dropLast();
}

int PageEditor::pendingMode() const { return now() - lastDown_ < 1000 ? savedmode : 0; }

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
                    l->endxmm = -100000;
                    l->active = false;
                    undoTaken = true;
                }
                break;
            case mode::oresenEnd:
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
                undoTaken = remove_last_copies(engine.store, copybuffer) > 0;
                copyoffsetxmm = -100000;
                break;
            default:
                break;
            }
        }
        if (undoTaken) redraw();
        return;
    }
    const int L = drag_.layer, N = drag_.number;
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
        if (auto* s = pg->syamoji->element(L, N)) s->kakudo = drag_.kakudo0;
        break;
    case mode::moveLine:
    case mode::moveLineEnd:
        if (auto* l = pg->line->element(L, N)) pe::copy_line(drag_.line0, *l);
        break;
    case mode::moveGazou:
        if (auto* g = pg->gazou->nn(N)) {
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
        if (bmainmode == mode::resizeTagyoumoji && drag_.code == 99)
            if (auto* t = pg->tagyoumoji->element(L, N)) {
                t->pointerxmm = drag_.end0.x();
                t->pointerymm = drag_.end0.y();
            }
        break;
    default:
        break;
    }
    changed();
}

// ---------------------------------------------------------------- overlay

pe::Overlay PageEditor::overlay() const {
    pe::Overlay o;
    const pe::Page* pg = page();
    if (!pg) return o;
    const int cl = engine.store.currentlayer;
    if (bmainmode >= mode::lineEnd && bmainmode <= mode::renzokuLineEnd && cl >= 1 && cl <= pe::kLayerCount) {
        const auto& layer = pg->line->ll(cl);
        if (const pe::tline* l = layer.at(layer.count()); l && l->endxmm > -10000)
            o.lines.emplace_back(l->startxmm, l->startymm, l->endxmm, l->endymm);
        o.color = 0x0000FF;  // red rubber band
    }
    auto lineOf = [&](const LineRef& r) {
        if (const pe::tline* l = pg->line->element(r.layer, r.number))
            o.lines.emplace_back(l->startxmm, l->startymm, l->endxmm, l->endymm);
    };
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
    // An element's outline, a line drawn over itself.
    auto outline = [&](int kind, int l, int n) {
        if (kind == kLine)
            lineOf(LineRef{l, n, {}});
        else if (const QPolygonF poly = outlineOf(pg, kind, l, n); !poly.isEmpty())
            o.outlines.push_back(poly);
    };
    if (bmainmode >= mode::bulkCopy && bmainmode <= mode::bulkChange) {
        for (int k = 1; k <= kKindCount; ++k)
            for (const QString& key : selection.list(k)) {
                int l = 0, n = 0;
                if (pe::decode_selectionkey(key, l, n)) outline(k, l, n);
            }
    }
    if (bmainmode >= mode::copyDest && bmainmode <= mode::copyRenzoku && copyoffsetxmm > -10000)
        copybuffer.previewOutlines(copyoffsetxmm, copyoffsetymm, o.lines, o.outlines);
    if (bmainmode2 == 2)
        o.outlines.push_back(pe::outline_of_box(windowstartxx, windowstartyy, windowendxx, windowendyy));
    if (flagbothclicked_)
        o.outlines.push_back(pe::outline_of_box(bothBox_.left(), bothBox_.top(), bothBox_.right(), bothBox_.bottom()));
    // The outline of the element being dragged.
    if (const int kind = kind_of_drag(bmainmode)) outline(kind, drag_.layer, drag_.number);
    if (bmainmode == mode::resizeTagyoumoji && drag_.code == 99)
        if (auto* e = pg->tagyoumoji->element(drag_.layer, drag_.number)) o.cross = QPointF(e->pointerxmm, e->pointerymm);
    if (bmainmode == mode::resizeGazou)
        o.outlines.push_back(pe::outline_of_box(drag_.boxNow[0], drag_.boxNow[1], drag_.boxNow[2], drag_.boxNow[3]));
    if (bmainmode == 0 && hoverstate.what == HoverState::lineEnd) o.cross = hoverstate.point;
    if (snapmark) {
        o.snap = snapmark;
        o.snapType = 2;
    }
    return o;
}

}  // namespace ed
