// Page editor: snap, line drawing and the line commands.
#include "editor/pageeditor.h"

#include "editor/gridsnap.h"
#include "editor/pageeditorshared.h"
#include "pageengine/engine.h"
#include "pageengine/geometry.h"
#include "pageengine/hittest.h"
#include "pageengine/message.h"

namespace ed {

using namespace pagetool;

// ---------------------------------------------------------------- snap

void PageEditor::findSnap(QPointF p, int excludeLayer, int excludeNo) {
    // Cleared first, so a search without a result leaves no snap point. snaptype is not cleared
    // and has meaning only while snapmark is set.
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
    // With diagonal moves forbidden, a line being drawn or changed snaps only on the horizontal
    // or vertical through its fixed point.
    if (settings.diagonalLocked()) {
        const pe::tline* l = nullptr;
        bool fromStart = true;
        if (bmainmode == mode::lineEnd || bmainmode == mode::oresenEnd || bmainmode == mode::renzokuLineEnd) {
            const int cl = engine.store.currentlayer;
            // at(count()) is the line appended last, which is the one being drawn. Its start is
            // the fixed point.
            if (cl >= 1 && cl <= pe::kLayerCount) l = page()->line->ll(cl).at(page()->line->ll(cl).count());
        } else if (bmainmode == mode::moveLineEnd) {
            l = page()->line->element(excludeLayer, excludeNo);
            // The fixed point is the end that is not being dragged: with drag_.startEnd true, the
            // query gets the line's end point.
            fromStart = !drag_.startEnd;
        }
        if (l) {
            q.constrained = true;
            q.rx = fromStart ? l->startxmm : l->endxmm;
            q.ry = fromStart ? l->startymm : l->endymm;
        }
    }
    const SnapResult r = showsnappoint(engine.store, g, engine.view.bpixelpermm, q);
    if (r.flagsnapped) {
        snapmark = QPointF(r.x, r.y);
        snaptype = r.snaptypeno;
    }
}

// ---------------------------------------------------------------- lines

void PageEditor::lineStart(QPointF p) {
    int cl = 0;
    pe::Page* pg = drawingPage(cl);
    if (!pg) return;
    // The line takes its slot at the first click and is then stretched in place by rubberMove.
    // When the layer has no room the mode does not change.
    pe::tline* l = pg->line->ll(cl).append();
    if (!l) {
        layerFull(cl, QStringLiteral("直線"));
        return;
    }
    // A snap point found while the pointer moved wins over the click position. It is used up here
    // so that it cannot also serve as the end point.
    const QPointF s = snapmark ? *snapmark : p;
    snapmark.reset();
    apply_rubber_defaults(*l);
    // Both ends start at the same point, so the line has no length until rubberMove moves its end.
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

// Stretches the last line of the layer to the pointer. A snap point found here is only recorded in
// snapmark; the end itself follows the pointer, and lineEnd takes the snap point at the click.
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

// Fixes the end of the line being drawn and makes it active. What follows depends on the tool: a
// single line ends it, a polyline goes on from this point, and the repeated mode waits for a new
// start.
void PageEditor::lineEnd(QPointF p) {
    int cl = 0;
    pe::Page* pg = drawingPage(cl);
    if (!pg) return;
    auto& layer = pg->line->ll(cl);
    pe::tline* l = layer.at(layer.count());
    if (!l) return;
    // The snap point needs no call to locked, because findSnap has already limited it to the
    // horizontal or vertical through the line's start when diagonals are forbidden.
    const QPointF e = snapmark ? *snapmark : locked(QPointF(l->startxmm, l->startymm), p);
    snapmark.reset();
    l->endxmm = e.x();
    l->endymm = e.y();
    apply_line_defaults(*l, standard(), true);
    l->active = true;
    lineDrawnAt_ = now();
    redraw();
    // Pushed before the polyline's next segment is appended, so the undo step comes before the
    // unfinished segment exists.
    pushUndo();
    if (bmainmode == mode::lineEnd) {
        mainmode_mnone();
    } else if (bmainmode == mode::oresenEnd) {
        // The next segment starts where this one ended. The mode stays oresenEnd, so the next
        // click comes straight back here without passing through lineStart.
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

// ---------------------------------------------------------------- line commands

void PageEditor::lineCommand(QPointF p) {
    // Handled before the line search, because the grid origin may be set anywhere and needs no
    // line under the pointer.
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
    // In these two modes the click only tells which side of kijun1 the parallel goes, so it may
    // fall on empty paper. In the other modes a click that finds no line is ignored and the mode
    // is kept.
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
        // An undo step is pushed only if the corner was made. The tool ends in both cases.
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
    // kijun1 is not replaced and the mode stays, so further lines can be fitted to the same
    // reference one click after another.
    case mode::sinsyukuRenzoku:
        if (sinsyuku(engine.store, kijun1, picked)) pushUndo();
        redraw();
        break;
    case mode::offset1: {
        kijun1 = picked;
        changed();
        // Asks again until the text is a number or the question is cancelled. Surrounding blanks
        // are allowed, while empty text fails the conversion. The sign and size of the value are
        // not tested here.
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
        if (make_offsetline(engine.store, kijun1, offsetdistancemm, p, standard()) > 0) pushUndo();
        mainmode_mnone();
        redraw();
        break;
    case mode::offsetRenzoku: {
        const int n = make_offsetline(engine.store, kijun1, offsetdistancemm, p, standard());
        if (n > 0) {
            // The new line becomes the reference for the next click. With a distance of 10 and
            // clicks that stay on the same side, the lines lie 10, 20 and 30 from the first one.
            // The reference moves to the current layer, where the new line was made.
            kijun1 = LineRef{engine.store.currentlayer, n, p};
            pushUndo();
        }
        redraw();
        break;
    }
    case mode::toubun1: {
        const pe::tline* l = pg->line->element(h.layer, h.number);
        // The first line is tested as soon as it is picked, so a slanted one is refused before a
        // second is asked for.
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
        // The second pick is judged together with the first. The last argument reports that both
        // clicks hit the same line.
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
        // An unreadable count and a failed division both lead back to the question. The loop ends
        // only by success or by cancelling, and the second argument is true for the first question
        // alone.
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
            if (!toubunsen(engine.store, kijun1, kijun2, n, standard())) continue;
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

// Takes away the unfinished line when drawing stops. The test treats the modes from lineEnd to
// renzokuLineEnd as one number range, so a new mode with a value in between would be handled as
// line drawing too.
void PageEditor::dropRubberLine() {
    if (bmainmode < mode::lineEnd || bmainmode > mode::renzokuLineEnd) return;
    const int cl = engine.store.currentlayer;
    pe::Page* pg = page();
    if (!pg || cl < 1 || cl > pe::kLayerCount) return;
    auto& layer = pg->line->ll(cl);
    // lineEnd sets a finished line active, so an active last line is kept and only one still being
    // drawn is dropped.
    if (const pe::tline* l = layer.at(layer.count()); l && !l->active) layer.dropLast();
}

}  // namespace ed
