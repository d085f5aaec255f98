/*
 * Searches the current page for multi-line texts and images at a point, at a grab handle near a
 * point, or in a region, with all coordinates in mm. The point searches give an empty Hit when
 * there is no page, no such collection or no match. The region searches append selection keys to
 * the caller's list and tell whether they added one. Inactive elements are passed over throughout,
 * and the page itself is only read.
 */
#include "editor/picks.h"

#include "pageengine/elements.h"
#include "pageengine/geometry.h"
#include "pageengine/pagestore.h"

#include <cmath>

namespace ed {

namespace {

// Two screen pixels expressed in mm, so a handle has the same catch area on screen at every zoom:
// at 8 pixels per mm it is 0.25 mm. A scale of 0 or less gives 0 instead of a division by zero.
double tolerance(double bp) { return bp > 0 ? 2 / bp : 0; }

}  // namespace

// The first match ends the search, so where boxes overlap the higher layer wins, and within one
// layer the lower number. Points exactly on an edge count as inside.
pe::Hit find_tagyoumoji(const pe::PageStore& st, double x, double y) {
    const pe::Page* pg = st.current();
    if (!pg || !pg->tagyoumoji) return {};
    for (int l = pe::kLayerCount; l >= 1; --l) {
        if (!st.layer_editable(l)) continue;
        const auto& layer = pg->tagyoumoji->ll(l);
        for (int n = 1; n <= layer.count(); ++n) {
            const pe::ttagyoumoji* t = layer.at(n);
            if (t->active && t->x1mm <= x && x <= t->x2mm && t->y1mm <= y && y <= t->y2mm) return {true, l, n};
        }
    }
    return {};
}

// The first text with a handle in reach is taken, not the nearest one, unlike find_gazou_handle.
pe::Hit find_tagyoumoji_handle(const pe::PageStore& st, double bp, double x, double y, int& code) {
    const pe::Page* pg = st.current();
    if (!pg || !pg->tagyoumoji) return {};
    const double t = tolerance(bp);
    for (int l = pe::kLayerCount; l >= 1; --l) {
        if (!st.layer_editable(l)) continue;
        const auto& layer = pg->tagyoumoji->ll(l);
        for (int n = 1; n <= layer.count(); ++n) {
            const pe::ttagyoumoji* e = layer.at(n);
            if (!e->active) continue;
            // The box's handles first, then a callout's tip.
            if (pe::check_near_boxedge(e->x1mm, e->y1mm, e->x2mm, e->y2mm, x, y, t, code)) return {true, l, n};
            // A tip takes part only with an x above 0. Its catch area is a square reaching t to
            // each side.
            if (e->pointerxmm > 0 && std::abs(e->pointerxmm - x) <= t && std::abs(e->pointerymm - y) <= t) {
                // Lies apart from the codes 0 to 3 and 10 to 13 of corners and sides, so the
                // caller can tell the tip from them.
                code = 99;
                return {true, l, n};
            }
        }
    }
    return {};
}

// already is only read: a text whose key it holds is not added again and does not make the result
// true.
bool select_tagyoumoji_in_region(const pe::PageStore& st, QStringList& list, const QStringList& already, double rx1,
                                 double ry1, double rx2, double ry2) {
    const pe::Page* pg = st.current();
    if (!pg || !pg->tagyoumoji) return false;
    bool any = false;
    for (int l = 1; l <= pe::kLayerCount; ++l) {
        const auto& layer = pg->tagyoumoji->ll(l);
        for (int n = 1; n <= layer.count(); ++n) {
            const pe::ttagyoumoji* e = layer.at(n);
            const QString key = pe::selection_key(l, n);
            if (e->active && !already.contains(key) &&
                pe::check_box_in_region(e->x1mm, e->y1mm, e->x2mm, e->y2mm, rx1, ry1, rx2, ry2)) {
                list.append(key);
                any = true;
            }
        }
    }
    return any;
}

pe::Hit find_gazou(const pe::PageStore& st, double x, double y) {
    const pe::Page* pg = st.current();
    if (!pg || !pg->gazou) return {};
    for (int k = pg->gazou->nnsuu(); k >= 1; --k) {
        const pe::tgazou* g = pg->gazou->nn(k);
        if (g->active && g->leftmm <= x && x <= g->leftmm + g->widthmm && g->topmm <= y &&
            y <= g->topmm + g->heightmm)
            return {true, 0, k};
    }
    return {};
}

pe::Hit find_gazou_handle(const pe::PageStore& st, double bp, double x, double y, int& code) {
    const pe::Page* pg = st.current();
    if (!pg || !pg->gazou || !(st.flag_alllayers || st.currentlayer == st.gazou_frontlayer)) return {};
    const double t = tolerance(bp);
    pe::Hit best;
    // Merely a start value far above a usual tolerance, so that the first image in reach becomes
    // the best.
    double bestd = 1000;
    for (int k = 1; k <= pg->gazou->nnsuu(); ++k) {
        const pe::tgazou* g = pg->gazou->nn(k);
        if (!g->active) continue;
        const double l = g->leftmm, tp = g->topmm, r = l + g->widthmm, b = tp + g->heightmm;
        // Kept local so that the caller's code changes only together with best.
        int c = -1;
        if (!pe::check_near_boxedge(l, tp, r, b, x, y, t, c)) continue;
        // Distance to the side or corner the code names.
        const double dx = (c == 0 || c == 1 || c == 10) ? x - l : (c == 2 || c == 3 || c == 12) ? x - r : 0;
        const double dy = (c == 0 || c == 3 || c == 13) ? y - tp : (c == 1 || c == 2 || c == 11) ? y - b : 0;
        // Codes 0 to 3 are the corners left top, left bottom, right bottom and right top; 10 to 13
        // are the left, bottom, right and top sides. A corner 0.3 mm and 0.4 mm away is at 0.5 mm;
        // for a side the other part is 0, so only the distance across it counts.
        const double d = std::hypot(dx, dy);
        if (d < bestd) {
            bestd = d;
            best = {true, 0, k};
            code = c;
        }
    }
    return best;
}

bool select_gazou_in_region(const pe::PageStore& st, QStringList& list, const QStringList& already, double rx1,
                            double ry1, double rx2, double ry2) {
    const pe::Page* pg = st.current();
    if (!pg || !pg->gazou) return false;
    bool any = false;
    for (int k = 1; k <= pg->gazou->nnsuu(); ++k) {
        const pe::tgazou* g = pg->gazou->nn(k);
        // Images belong to no layer, so their keys carry layer 0, the same as the Hits above.
        const QString key = pe::selection_key(0, k);
        if (g->active && !already.contains(key) &&
            pe::check_box_in_region(g->leftmm, g->topmm, g->leftmm + g->widthmm, g->topmm + g->heightmm, rx1, ry1,
                                    rx2, ry2)) {
            list.append(key);
            any = true;
        }
    }
    return any;
}

}  // namespace ed
