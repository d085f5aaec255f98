/*
 * Answers which element lies under a point, which handle or line end is close to it, and which
 * elements a region meets, reading the store's current page without changing it. Point and
 * box-handle searches stop at the first element their predicate accepts, while searches for the
 * nearest line, line end or rotation handle compare the candidates and keep the smallest distance.
 * Region picks collect selection keys, and the picture lists collect plain picture numbers. The
 * element kinds differ mainly in the member pointer and the predicate handed to the shared
 * templates. Without a current page the result is an empty Hit or list.
 */
#include "pageengine/hittest.h"

#include "pageengine/geometry.h"
#include "pageengine/painter.h"
#include "pageengine/pagestore.h"

#include <cmath>
#include <limits>

namespace pe {

namespace {

// Visible layers from 10 down.
template <class Fn>
bool forVisibleLayers(const PageStore& st, Fn&& fn) {
    for (int k = kLayerCount; k >= 1; --k) {
        if (!st.flag_alllayers && k != st.currentlayer) continue;
        // A callback that returns true ends the walk, which is how a first hit wins; searches for
        // a minimum return false so that every visible layer is compared.
        if (fn(k)) return true;
    }
    return false;
}

// The member pointer picks the element kind, and the result is the lowest-numbered accepted
// element of the highest visible layer that has one. The walk ends there, so a value the predicate
// stored through a captured reference, such as a handle code, is not overwritten by a later
// element.
template <class T, class Pred>
Hit firstHit(const PageStore& st, std::unique_ptr<LayeredPage<T>> Page::*kind, Pred&& pred) {
    Hit h;
    const Page* pg = st.current();
    if (!pg) return h;
    forVisibleLayers(st, [&](int k) {
        const Layer<T>& layer = ((*pg).*kind)->ll(k);
        for (int n = 1; n <= layer.count(); ++n) {
            const T& e = *layer.at(n);
            if (e.active && pred(e)) {
                h = {true, k, n};
                return true;
            }
        }
        return false;
    });
    return h;
}

// Keys in already are left out, so the result is false when the region meets only elements
// selected before. The list is cleared first and must not be the same object as already, or the
// earlier selection would be gone before it is compared.
template <class T, class Meets>
bool selectInRegion(const PageStore& st, std::unique_ptr<LayeredPage<T>> Page::*kind, QStringList& list,
                    const QStringList& already, Meets&& meets) {
    list.clear();
    const Page* pg = st.current();
    if (!pg) return false;
    for (int k = kLayerCount; k >= 1; --k) {
        const Layer<T>& layer = ((*pg).*kind)->ll(k);
        for (int n = 1; n <= layer.count(); ++n) {
            const T& e = *layer.at(n);
            if (!e.active) continue;
            const QString key = selection_key(k, n);
            if (already.contains(key)) continue;
            if (meets(e)) list << key;
        }
    }
    return !list.isEmpty();
}

// At 8 pixels per mm this gives 2 / 8 = 0.25 mm. A scale of zero or less gives 0 instead of a
// division by zero or a negative tolerance.
double tolerance(double bpixelpermm) { return bpixelpermm > 0 ? 2 / bpixelpermm : 0; }

template <class T>
Hit boxHandle(const PageStore& st, std::unique_ptr<LayeredPage<T>> Page::*kind, double bp, double x, double y,
              int& code) {
    const double t = tolerance(bp);
    return firstHit<T>(st, kind, [&](const T& e) { return check_near_boxedge(e.x1mm, e.y1mm, e.x2mm, e.y2mm, x, y, t, code); });
}

// The first box-shaped element holding the point, edges included.
template <class T>
Hit boxUnder(const PageStore& st, std::unique_ptr<LayeredPage<T>> Page::*kind, double x, double y) {
    // Needs x1mm <= x2mm and y1mm <= y2mm; a box stored with swapped corners would hold no point.
    return firstHit<T>(st, kind, [&](const T& e) { return e.x1mm <= x && x <= e.x2mm && e.y1mm <= y && y <= e.y2mm; });
}

// A point on or inside a picture's frame.
bool onPicture(const tgazou& im, double x, double y) {
    return x >= im.leftmm && x <= im.leftmm + im.widthmm && y >= im.topmm && y <= im.topmm + im.heightmm;
}

template <class T>
bool boxRegion(const T& e, double rx1, double ry1, double rx2, double ry2) {
    return check_box_in_region(e.x1mm, e.y1mm, e.x2mm, e.y2mm, rx1, ry1, rx2, ry2);
}

Hit nearestLine(const PageStore& st, double bp, double x, double y, bool allLayers, double* fx, double* fy) {
    Hit h;
    const Page* pg = st.current();
    if (!pg || !(bp > 0)) return h;
    double best = std::numeric_limits<double>::max();
    for (int k = kLayerCount; k >= 1; --k) {
        if (!allLayers && !st.flag_alllayers && k != st.currentlayer) continue;
        const Layer<tline>& layer = pg->line->ll(k);
        for (int n = 1; n <= layer.count(); ++n) {
            const tline& l = *layer.at(n);
            if (!l.active) continue;
            double footx, footy, d;
            int end;
            // A line without length yields false and is passed over, so the foot and the distance
            // are read only after they have been set.
            if (!get_distance_to_segment(x, y, l.startxmm, l.startymm, l.endxmm, l.endymm, footx, footy, end, d))
                continue;
            // The distance carries a sign for the side of the line, so its size is compared. The
            // strict comparison keeps the line met first on a tie.
            if (std::fabs(d) < best) {
                best = std::fabs(d);
                h = {true, k, n};
                if (fx) *fx = footx;
                if (fy) *fy = footy;
            }
        }
    }
    // Only the winner is held against the tolerance, and a distance exactly equal to it still
    // counts. When the winner is too far the Hit is emptied, but fx and fy keep the foot on that
    // line, so they mean something only after a hit.
    if (h.found && best > tolerance(bp)) h = Hit{};
    return h;
}

}  // namespace

Hit find_nearest_line(const PageStore& st, double bp, double x, double y) {
    return nearestLine(st, bp, x, y, false, nullptr, nullptr);
}

Hit find_nearest_line_alllayers(const PageStore& st, double bp, double x, double y, double& footx, double& footy) {
    return nearestLine(st, bp, x, y, true, &footx, &footy);
}

// The two ends of a line compete separately, the start first, so at equal distance the start is
// reported. isStart is written only when an end qualifies and otherwise keeps the caller's value.
Hit find_nearest_line_end(const PageStore& st, double bp, int skipNo, double x, double y, bool& isStart) {
    Hit h;
    const Page* pg = st.current();
    if (!pg || !(bp > 0)) return h;
    const double t = tolerance(bp);
    double best = std::numeric_limits<double>::max();
    forVisibleLayers(st, [&](int k) {
        const Layer<tline>& layer = pg->line->ll(k);
        for (int n = 1; n <= layer.count(); ++n) {
            const tline& l = *layer.at(n);
            if (!l.active || n == skipNo) continue;
            for (int end = 0; end < 2; ++end) {
                const double ex = end == 0 ? l.startxmm : l.endxmm, ey = end == 0 ? l.startymm : l.endymm;
                // The nearness window is a square, not a circle: with t = 0.25 an end 0.2 mm off
                // in both directions qualifies although it is about 0.28 mm away. Among qualifying
                // ends the squared distance decides, which needs no root.
                if (std::fabs(x - ex) < t && std::fabs(y - ey) < t) {
                    const double d = (x - ex) * (x - ex) + (y - ey) * (y - ey);
                    if (d < best) {
                        best = d;
                        h = {true, k, n};
                        isStart = end == 0;
                    }
                }
            }
        }
        return false;
    });
    return h;
}

bool select_lines_in_region(const PageStore& st, QStringList& list, const QStringList& already, double rx1,
                            double ry1, double rx2, double ry2) {
    return selectInRegion<tline>(st, &Page::line, list, already, [&](const tline& l) {
        return segment_meets_region(l.startxmm, l.startymm, l.endxmm, l.endymm, rx1, ry1, rx2, ry2);
    });
}

bool list_images_under_line(const PageStore& st, int layer, int number, QStringList& list) {
    list.clear();
    const Page* pg = st.current();
    const tline* l = pg ? pg->line->element(layer, number) : nullptr;
    if (!l) return false;
    for (int k = 1; k <= pg->gazou->nnsuu(); ++k) {
        const tgazou& im = *pg->gazou->nn(k);
        if (!im.active) continue;
        const double x1 = im.leftmm, y1 = im.topmm, x2 = im.leftmm + im.widthmm, y2 = im.topmm + im.heightmm;
        // An end on the picture settles it, and this also catches a line lying wholly inside,
        // which crosses no side.
        bool hit = onPicture(im, l->startxmm, l->startymm) || onPicture(im, l->endxmm, l->endymm);
        const double sides[4][4] = {{x1, y1, x2, y1}, {x2, y1, x2, y2}, {x1, y2, x2, y2}, {x1, y1, x1, y2}};
        for (int s = 0; s < 4 && !hit; ++s) {
            double xc, yc;
            // Only 0 counts, since 1 means the crossing lies on the extended lines. For a picture
            // from (10, 10) to (30, 20) and a line from (0, 15) to (40, 15), both ends are
            // outside, the top side is parallel, and the right side gives the hit at (30, 15).
            hit = kouten(l->startxmm, l->startymm, l->endxmm, l->endymm, sides[s][0], sides[s][1], sides[s][2],
                         sides[s][3], xc, yc, false) == 0;
        }
        if (hit) list << QString::number(k);
    }
    return !list.isEmpty();
}

Hit find_moji(const PageStore& st, double x, double y) {
    return firstHit<tmoji>(st, &Page::moji, [&](const tmoji& m) {
        // The text box is widthmm wide and one fontsizemm high. Its edges are excluded, unlike
        // those of the boxes tested by boxUnder.
        return m.leftmm < x && x < m.leftmm + m.widthmm && m.topmm < y && y < m.topmm + m.fontsizemm;
    });
}

Hit find_moji_handle(const PageStore& st, double bp, double x, double y, int& code) {
    const double t = tolerance(bp);
    return firstHit<tmoji>(st, &Page::moji, [&](const tmoji& m) {
        return check_near_boxedge(m.leftmm, m.topmm, m.leftmm + m.widthmm, m.topmm + m.fontsizemm, x, y, t, code);
    });
}

bool select_moji_in_region(const PageStore& st, QStringList& list, const QStringList& already, double rx1,
                           double ry1, double rx2, double ry2) {
    return selectInRegion<tmoji>(st, &Page::moji, list, already, [&](const tmoji& m) {
        return check_box_in_region(m.leftmm, m.topmm, m.leftmm + m.widthmm, m.topmm + m.fontsizemm, rx1, ry1, rx2, ry2);
    });
}

bool get_gazoulist_under_moji(const PageStore& st, int layer, int number, QStringList& list) {
    list.clear();
    const Page* pg = st.current();
    const tmoji* m = pg ? pg->moji->element(layer, number) : nullptr;
    if (!m) return false;
    // Pairing the two x values with the two y values gives the four corners of the text box; a
    // picture is listed when at least one of them is on it.
    const double cx[2] = {m->leftmm, m->leftmm + m->widthmm}, cy[2] = {m->topmm, m->topmm + m->fontsizemm};
    for (int k = 1; k <= pg->gazou->nnsuu(); ++k) {
        const tgazou& im = *pg->gazou->nn(k);
        if (!im.active) continue;
        bool hit = false;
        for (double x : cx)
            for (double y : cy)
                hit = hit || onPicture(im, x, y);
        if (hit) list << QString::number(k);
    }
    return !list.isEmpty();
}

Hit find_rectangle(const PageStore& st, double x, double y) { return boxUnder<trectangle>(st, &Page::rectangle, x, y); }
Hit find_rectangle_handle(const PageStore& st, double bp, double x, double y, int& code) {
    return boxHandle<trectangle>(st, &Page::rectangle, bp, x, y, code);
}
bool select_rectangle_in_region(const PageStore& st, QStringList& list, const QStringList& already, double rx1,
                                double ry1, double rx2, double ry2) {
    return selectInRegion<trectangle>(st, &Page::rectangle, list, already,
                                      [&](const trectangle& e) { return boxRegion(e, rx1, ry1, rx2, ry2); });
}

// The bounding box is tested, not the curve: in a box from (0, 0) to (20, 10) the point (1, 1) is
// a hit although it lies outside the ellipse.
Hit find_ellipse(const PageStore& st, double x, double y) { return boxUnder<tellipse>(st, &Page::ellipse, x, y); }
Hit find_ellipse_handle(const PageStore& st, double bp, double x, double y, int& code) {
    return boxHandle<tellipse>(st, &Page::ellipse, bp, x, y, code);
}
bool select_ellipse_in_region(const PageStore& st, QStringList& list, const QStringList& already, double rx1,
                              double ry1, double rx2, double ry2) {
    return selectInRegion<tellipse>(st, &Page::ellipse, list, already,
                                    [&](const tellipse& e) { return boxRegion(e, rx1, ry1, rx2, ry2); });
}

Hit find_hyou(const PageStore& st, double x, double y) { return boxUnder<thyou>(st, &Page::hyou, x, y); }
Hit find_hyou_handle(const PageStore& st, double bp, double x, double y, int& code) {
    return boxHandle<thyou>(st, &Page::hyou, bp, x, y, code);
}
bool select_hyou_in_region(const PageStore& st, QStringList& list, const QStringList& already, double rx1,
                           double ry1, double rx2, double ry2) {
    return selectInRegion<thyou>(st, &Page::hyou, list, already,
                                 [&](const thyou& e) { return boxRegion(e, rx1, ry1, rx2, ry2); });
}

bool is_point_in_syamoji(const tsyamoji& s, double x, double y) {
    // The anchor corner is answered here because rotate_point shows an error message for a point
    // on its origin. The strict comparisons below would reject that corner anyway.
    if (!s.active || (x == s.leftmm && y == s.topmm)) return false;
    double xr = x, yr = y;
    // Turning the point back by the text's angle lets it be compared with the unrotated box. With
    // the anchor at (100, 100) and kakudo 90, the point (102, 95) becomes (105, 102), which is
    // inside a text 10 mm wide and 4 mm high.
    rotate_point(s.leftmm, s.topmm, x, y, -s.kakudo, xr, yr);
    return s.leftmm < xr && xr < s.leftmm + s.widthmmhyouji && s.topmm < yr && yr < s.topmm + s.fontsizemm;
}

Hit find_syamoji(const PageStore& st, double x, double y) {
    return firstHit<tsyamoji>(st, &Page::syamoji, [&](const tsyamoji& s) { return is_point_in_syamoji(s, x, y); });
}

Hit find_syamoji_handle(const PageStore& st, double bp, double x, double y, double& hx, double& hy) {
    Hit h;
    const Page* pg = st.current();
    if (!pg || !(bp > 0)) return h;
    const double t = tolerance(bp);
    // This is a squared distance, so it also limits the reach to about 31.6 mm. At 8 pixels per mm
    // the window below already keeps d under 0.125.
    double best = 1000;
    forVisibleLayers(st, [&](int k) {
        const Layer<tsyamoji>& layer = pg->syamoji->ll(k);
        for (int n = 1; n <= layer.count(); ++n) {
            const tsyamoji& s = *layer.at(n);
            // Without a displayed width the top side has no length, and its end would coincide
            // with the anchor corner.
            if (!s.active || s.widthmmhyouji == 0) continue;
            const QPointF p1 = outline_of_syamoji(s)[1];
            if (std::fabs(p1.x() - x) < t && std::fabs(p1.y() - y) < t) {
                const double d = (p1.x() - x) * (p1.x() - x) + (p1.y() - y) * (p1.y() - y);
                if (d < best) {
                    best = d;
                    h = {true, k, n};
                    hx = p1.x();
                    hy = p1.y();
                }
            }
        }
        return false;
    });
    return h;
}

bool select_syamoji_in_region(const PageStore& st, QStringList& list, const QStringList& already, double rx1,
                              double ry1, double rx2, double ry2) {
    return selectInRegion<tsyamoji>(st, &Page::syamoji, list, already, [&](const tsyamoji& s) {
        const QPolygonF o = outline_of_syamoji(s);
        for (int i = 0; i < 4; ++i) {
            // The modulo closes the outline by joining corner 3 to corner 0. The edges are tested
            // one by one because a turned text does not fill an upright box.
            const QPointF a = o[i], b = o[(i + 1) % 4];
            if (segment_meets_region(a.x(), a.y(), b.x(), b.y(), rx1, ry1, rx2, ry2)) return true;
        }
        return false;
    });
}

bool get_gazoulist_under_syamoji(const PageStore& st, int layer, int number, QStringList& list) {
    list.clear();
    const Page* pg = st.current();
    const tsyamoji* s = pg ? pg->syamoji->element(layer, number) : nullptr;
    if (!s) return false;
    const QPolygonF o = outline_of_syamoji(*s);
    for (int k = 1; k <= pg->gazou->nnsuu(); ++k) {
        const tgazou& im = *pg->gazou->nn(k);
        if (!im.active) continue;
        const double x1 = im.leftmm, y1 = im.topmm, x2 = im.leftmm + im.widthmm, y2 = im.topmm + im.heightmm;
        bool hit = false;
        // A text corner must be strictly inside the picture here; one on the frame does not count,
        // unlike in onPicture.
        for (const QPointF& c : o) hit = hit || (c.x() > x1 && c.x() < x2 && c.y() > y1 && c.y() < y2);
        const double ix[4] = {x1, x2, x2, x1}, iy[4] = {y1, y1, y2, y2};
        // The reverse test finds a picture whose corner is covered by the text even when no text
        // corner lies in the picture. It gives no hit for an inactive text, since
        // is_point_in_syamoji refuses those.
        for (int i = 0; i < 4 && !hit; ++i) hit = is_point_in_syamoji(*s, ix[i], iy[i]);
        if (hit) list << QString::number(k);
    }
    return !list.isEmpty();
}

}  // namespace pe
