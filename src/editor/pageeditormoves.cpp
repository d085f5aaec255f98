// Page editor: the drags that move and reshape elements.
#include "editor/pageeditor.h"

#include "editor/pageeditorshared.h"
#include "pageengine/engine.h"
#include "pageengine/geometry.h"
#include "pageengine/textdraw.h"

#include <cmath>

namespace ed {

using namespace pagetool;

// ---------------------------------------------------------------- drags

bool PageEditor::resizeBox(QPointF p, double out[4]) {
    // Measured from the press point and applied to box0, the box at the press, so small steps do
    // not add up errors and a refused step leaves no trace in the next one.
    const double dx = p.x() - drag_.start.x(), dy = p.y() - drag_.start.y();
    double b[4];
    for (int i = 0; i < 4; ++i) b[i] = drag_.box0[i];
    bool okx = true, oky = true;
    // Each edge must stay more than 1 mm from the opposite one. With left 10 and right 30, a dx of
    // 18.9 gives 28.9 and passes, while 19 gives 29 and is refused.
    auto left = [&] { b[0] = drag_.box0[0] + dx; okx = b[0] < b[2] - 1; };
    auto right = [&] { b[2] = drag_.box0[2] + dx; okx = b[2] > b[0] + 1; };
    auto top = [&] { b[1] = drag_.box0[1] + dy; oky = b[1] < b[3] - 1; };
    auto bottom = [&] { b[3] = drag_.box0[3] + dy; oky = b[3] > b[1] + 1; };
    // Codes 0 to 3 are the corners top left, bottom left, bottom right and top right. Codes 10 to
    // 13 are the left, bottom, right and top edges, which change one direction only.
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
    // If either direction fails, the whole step is refused and the caller gets the last accepted
    // box, so the element stops at its last good size.
    if (!okx || !oky) {
        if (host.beep) host.beep();
        for (int i = 0; i < 4; ++i) out[i] = drag_.boxNow[i];
        return false;
    }
    for (int i = 0; i < 4; ++i) out[i] = drag_.boxNow[i] = b[i];
    return true;
}

// Sets the dragged element from the values saved at the press plus the whole displacement, so
// calling it again with the same point gives the same result.
void PageEditor::dragMove(QPointF p) {
    pe::Page* pg = page();
    if (!pg) return;
    const int L = drag_.layer, N = drag_.number;
    QPointF d = p - drag_.start;
    if (follows_diagonal_lock(bmainmode) && settings.diagonalLocked()) {
        // Keeps the larger part of the displacement: (5, 3) becomes (5, 0). When both are equal,
        // as in (4, 4), the vertical part is kept.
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
        // The result needs no test for a refused size, because b then holds the last accepted box.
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
            // The box height is the font size, the reverse of how leftClickNoTool builds the box
            // for this drag.
            m->fontsizemm = b[3] - b[1];
            // In mode 7 the width is measured from the text at its new height, so the dragged
            // width is not used.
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
            // No angle can be taken when the pointer lies on the text's own anchor point, so the
            // old angle is kept there.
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
            // Only marks a snap point. The end follows the pointer during the drag, and dragEnd
            // moves it onto the mark at release.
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
        // Images are addressed by number alone. Only the position changes, so the size needs no
        // saved copy.
        if (auto* g = pg->gazou->nn(N)) {
            g->leftmm = drag_.box0[0] + d.x();
            g->topmm = drag_.box0[1] + d.y();
        }
        break;
    case mode::resizeGazou:
        rubberGazou(p);
        break;
    case mode::resizeTagyoumoji:
        // Handle 99 moves the point the callout aims at and leaves the box alone. Other handles
        // resize the box.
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
    // Image resizing has its own ending and does not pass through the undo and redraw steps below.
    if (bmainmode == mode::resizeGazou) return finishGazouResize(p);
    // A resize keeps the box from the last pointer move and is not worked out again from the
    // release point.
    if (!resize) dragMove(p);  // the final place comes from the release point
    // The dragMove call just above has searched for a snap point at the release position, so the
    // mark used here belongs to that point and not to an earlier move.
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

}  // namespace ed
