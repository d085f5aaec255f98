/*
 * Copies chosen objects of a page into a buffer, centres them on the origin, and turns and scales
 * them there. The lists name the slots to take for each kind; copyPageObjects reads them, replaces
 * the objects held before, measures their common bounds and subtracts the centre from the
 * coordinates. rotateScale must come after that, as it turns about the origin, which is the middle
 * of the copied group only once the objects are centred. It changes the objects in place, so
 * repeated calls add up, while centre, width and height keep telling of the group as it was
 * copied.
 */
#include "tpage/copybuffer.h"

#include "tpage/objectdraw.h"
#include "tpage/polygon.h"

#include "platform/delphi.h"
#include "platform/errorchain.h"

#include <cmath>

namespace tp {
namespace {

// A new object of the kind for each listed slot, the slot's object copied into it.
template <class T, class Copy>
void cloneListed(std::vector<T>& into, const std::vector<T>& table, const QStringList& slotList, Copy copy) {
    // Slots count from 1, so "3" takes table[2]; a number below 1 or past the table ends in
    // plat::fail. A slot listed twice gives two objects.
    for (const QString& slot : slotList) {
        const int n = plat::delphi::strToInt(slot);
        if (n < 1 || n > int(table.size())) plat::fail(QStringLiteral("スロット %1 にオブジェクトがありません").arg(n));
        // The copy goes into a freshly made object, so a field that a copy function leaves alone
        // keeps the default of its type.
        into.emplace_back();
        copy(table[size_t(n - 1)], into.back());
    }
}

// For the kinds without a copy function of their own, where plain assignment takes the whole
// object.
template <class T>
void cloneListed(std::vector<T>& into, const std::vector<T>& table, const QStringList& slotList) {
    cloneListed(into, table, slotList, [](const T& source, T& target) { target = source; });
}

void movePoint(double& x, double& y, QPointF by) {
    x -= by.x();
    y -= by.y();
}

void turnPoint(double& x, double& y, double a, double s) {
    // Both coordinates go in before either is overwritten, as the new y needs the old x.
    const QPointF p = rotateScalePoint(QPointF(x, y), a, s);
    x = p.x();
    y = p.y();
}

}  // namespace

void copyMoji(const Moji& source, Moji& target) {
    plat::guarded(10959, [&] {
        // The four Direct fields belong to the target and survive the copy; they are saved first
        // because the assignment overwrites the whole object.
        const Moji kept = target;
        target = source;
        target.leftmmDirect = kept.leftmmDirect;
        target.topmmDirect = kept.topmmDirect;
        target.widthmmDirect = kept.widthmmDirect;
        target.fontsizemmDirect = kept.fontsizemmDirect;
    });
}

void copySyamoji(const Syamoji& source, Syamoji& target) {
    plat::guarded(11223, [&] { target = source; });
}

void copyRectangle(const Rectangle& source, Rectangle& target) {
    plat::guarded(11073, [&] { target = source; });
}

void copyPolygon(const Polygon& source, Polygon& target) {
    plat::guarded(10997, [&] { target = source; });
}

// Unlike the copies by assignment, this takes over just the fields named here, so a field added to
// Gazou is not copied until it gets a line.
void copyGazou(const Gazou& s, Gazou& t) {
    plat::guarded(10344, [&] {
        t.leftmm = s.leftmm;
        t.topmm = s.topmm;
        t.widthmm = s.widthmm;
        t.heightmm = s.heightmm;
        t.ratio = s.ratio;
        t.kaitenindex = s.kaitenindex;
        t.filename = s.filename;
        t.flaghizuke = s.flaghizuke;
        t.flagfilename_disp = s.flagfilename_disp;
        t.flagfilename_prnt = s.flagfilename_prnt;
        t.flagwaku = s.flagwaku;
        t.flaggazouchanged = s.flaggazouchanged;
        t.nomojino = s.nomojino;
        t.titlemojino = s.titlemojino;
        t.tagyoumojino = s.tagyoumojino;
        t.rleft = s.rleft;
        t.rtop = s.rtop;
        t.rright = s.rright;
        t.rbottom = s.rbottom;
        t.flagellipse = s.flagellipse;
        t.flagstretch = s.flagstretch;
        t.brightness = s.brightness;
        t.dxx = s.dxx;
        t.dyy = s.dyy;
        t.blockno2 = s.blockno2;
        t.blockno_correct = s.blockno_correct;
        t.active = s.active;
    });
}

void copyTagyoumoji(const Tagyoumoji& source, Tagyoumoji& target) {
    plat::guarded(11311, [&] {
        const Tagyoumoji kept = target;
        target = source;
        target.x1mmDirect = kept.x1mmDirect;
        target.y1mmDirect = kept.y1mmDirect;
        target.x2mmDirect = kept.x2mmDirect;
        target.y2mmDirect = kept.y2mmDirect;
    });
}

void copyHyou(const Hyou& source, Hyou& target) {
    plat::guarded(10570, [&] { target = source; });
}

// Turns about the origin by a, in radians, then scales by s: (10, 0) with a quarter turn and s = 2
// becomes (0, 20).
QPointF rotateScalePoint(QPointF p, double a, double s) {
    return QPointF((std::cos(a) * p.x() - std::sin(a) * p.y()) * s, (std::sin(a) * p.x() + std::cos(a) * p.y()) * s);
}

// The list itself is handed out, so changes through the pointer decide what copyPageObjects takes.
// A kind outside 1..10 gives null.
QStringList* CopyBuffer::copyList(int kind) { return kind >= 1 && kind <= 10 ? &lists_[size_t(kind)] : nullptr; }

void CopyBuffer::clearLists() {
    plat::guarded(10212, [&] {
        for (QStringList& l : lists_) l.clear();
    });
}

// The slot lists stay, since copyPageObjects calls this just before it reads them.
void CopyBuffer::freeObjects() {
    plat::guarded(10215, [&] {
        lines.clear();
        mojis.clear();
        syamojis.clear();
        tagyoumojis.clear();
        rectangles.clear();
        ellipses.clear();
        hyous.clear();
        gazous.clear();
        arcs.clear();
        polygons.clear();
    });
}

void CopyBuffer::copyPageObjects(const View& view) {
    plat::guarded(10214, [&] {
        freeObjects();
        cloneListed(lines, view.lines, lists_[kCopyLines]);
        cloneListed(mojis, view.mojis, lists_[kCopyMojis], copyMoji);
        cloneListed(syamojis, view.syamojis, lists_[kCopySyamojis], copySyamoji);
        cloneListed(tagyoumojis, view.tagyoumojis, lists_[kCopyTagyoumojis], copyTagyoumoji);
        cloneListed(rectangles, view.rectangles, lists_[kCopyRectangles], copyRectangle);
        cloneListed(ellipses, view.ellipses, lists_[kCopyEllipses]);
        cloneListed(hyous, view.hyous, lists_[kCopyHyous], copyHyou);
        cloneListed(arcs, view.arcs, lists_[kCopyArcs]);
        cloneListed(polygons, view.polygons, lists_[kCopyPolygons], copyPolygon);
        cloneListed(gazous, view.gazous, lists_[kCopyGazous], copyGazou);
        // The bounds start inside out so that the first point replaces all four. With nothing
        // copied they stay so, giving a centre of (0, 0) and a width and height of -1999998.
        double minx = 999999, miny = 999999, maxx = -999999, maxy = -999999;
        plat::guarded(10216, [&] {
            auto add = [&](double x, double y) {
                minx = std::min(minx, x);
                miny = std::min(miny, y);
                maxx = std::max(maxx, x);
                maxy = std::max(maxy, y);
            };
            for (const Line& l : lines) {
                add(l.line.startxmm, l.line.startymm);
                add(l.line.endxmm, l.line.endymm);
            }
            // An arc can bulge past both its ends, so the end points alone would give bounds that
            // are too small.
            for (const Arc& a : arcs) arcBounds(a.xc, a.yc, a.rmm, QPointF(a.xs, a.ys), QPointF(a.xe, a.ye), minx, miny, maxx, maxy);
            for (const Moji& m : mojis) {
                add(m.leftmm, m.topmm);
                add(m.leftmm + m.widthmm, m.topmm + m.fontsizemm);
            }
            // The text is turned by kakudo about its left top corner, which stays put; after the
            // turn any of the four corners can be the outermost, so all are added.
            for (const Syamoji& s : syamojis) {
                const QPointF o(s.leftmm, s.topmm);
                add(o.x(), o.y());
                for (const QPointF& c : {QPointF(s.leftmm + s.widthmmhyouji, s.topmm),
                                         QPointF(s.leftmm + s.widthmmhyouji, s.topmm + s.fontsizemm),
                                         QPointF(s.leftmm, s.topmm + s.fontsizemm)}) {
                    const QPointF t = rotatePoint(s.kakudo, c, o);
                    add(t.x(), t.y());
                }
            }
            // The two corners may come in either order, as add tests each against both minimum and
            // maximum: x1mm = 30 and x2mm = 10 still give 10..30.
            auto box = [&](const auto& objects) {
                for (const auto& o : objects) {
                    add(o.x1mm, o.y1mm);
                    add(o.x2mm, o.y2mm);
                }
            };
            box(tagyoumojis);
            box(rectangles);
            box(ellipses);
            box(hyous);
            for (const Polygon& g : polygons) {
                const size_t n = g.p.size();
                for (size_t i = 0; i < n; ++i) {
                    const Vertex& v = g.p[i];
                    add(v.xx, v.yy);
                    // A vertex describes the edge that reaches it from the one before; a straight
                    // edge lies within its two ends, which are added anyway.
                    if (v.flagline) continue;
                    // The edge of the first vertex closes the outline, so it starts at the last
                    // one: with 4 vertices, i = 0 takes p[3].
                    const Vertex& prev = g.p[i == 0 ? n - 1 : i - 1];
                    const QPointF here(v.xx, v.yy), from(prev.xx, prev.yy);
                    // The arc runs from the previous vertex with growing angle unless flaghantokei.
                    if (v.flaghantokei)
                        arcBounds(v.xc, v.yc, v.rmm, from, here, minx, miny, maxx, maxy);
                    else
                        arcBounds(v.xc, v.yc, v.rmm, here, from, minx, miny, maxx, maxy);
                }
            }
            for (const Gazou& g : gazous) {
                add(g.leftmm, g.topmm);
                add(g.leftmm + g.widthmm, g.topmm + g.heightmm);
            }
        });
        // With minx = 10 and maxx = 50 the centre is at 30 and the width is 40, and the moves
        // below take the left edge to -20 and the right one to 20.
        centre = QPointF((minx + maxx) / 2, (miny + maxy) / 2);
        width = maxx - minx;
        height = maxy - miny;
        const QPointF c = centre;
        for (Line& l : lines) {
            movePoint(l.line.startxmm, l.line.startymm, c);
            movePoint(l.line.endxmm, l.line.endymm, c);
        }
        for (Moji& m : mojis) movePoint(m.leftmm, m.topmm, c);
        for (Syamoji& s : syamojis) movePoint(s.leftmm, s.topmm, c);
        for (Gazou& g : gazous) movePoint(g.leftmm, g.topmm, c);
        for (Tagyoumoji& t : tagyoumojis) {
            movePoint(t.x1mm, t.y1mm, c);
            movePoint(t.x2mm, t.y2mm, c);
            // The pointer is not part of the bounds, but has to move along to keep its place
            // relative to the box.
            movePoint(t.pointerxmm, t.pointerymm, c);
        }
        auto box = [&](auto& objects) {
            for (auto& o : objects) {
                movePoint(o.x1mm, o.y1mm, c);
                movePoint(o.x2mm, o.y2mm, c);
            }
        };
        box(rectangles);
        box(ellipses);
        box(hyous);
        for (Arc& a : arcs) {
            movePoint(a.xc, a.yc, c);
            movePoint(a.xs, a.ys, c);
            movePoint(a.xe, a.ye, c);
            movePoint(a.xm, a.ym, c);
        }
        for (Polygon& g : polygons) {
            for (Vertex& v : g.p) {
                movePoint(v.xx, v.yy, c);
                // The centre and middle fields of a straight edge are left as they were, here and
                // in rotateScale, so they must not be read while flagline is set.
                if (v.flagline) continue;
                movePoint(v.xc, v.yc, c);
                movePoint(v.xm, v.ym, c);
            }
        }
    });
}

// Takes a in radians and s as a factor on the present size, so two calls with 2 enlarge by 4.
// Shapes that cannot hold a turn are first changed into ones that can, and the loops after that
// turn old and new alike. Tagyoumojis, hyous and gazous are not touched.
void CopyBuffer::rotateScale(double a, double s) {
    plat::guarded(10217, [&] {
        // Up to 0.01 radians, about 0.57 degrees, the text stays a level Moji and just its
        // position turns.
        if (std::abs(a) <= 0.01) {
            for (Moji& m : mojis) {
                turnPoint(m.leftmm, m.topmm, a, s);
                m.widthmm *= s;
                m.fontsizemm *= s;
            }
        } else {
            // The new Syamoji takes over the unturned place and size, because the last loop turns
            // and scales it with the others; doing it here too would apply both twice.
            for (const Moji& m : mojis) {
                Syamoji t;
                t.leftmm = m.leftmm;
                t.topmm = m.topmm;
                t.widthmm = t.widthmmhyouji = m.widthmm;
                t.fontname = m.fontname;
                t.fontsizemm = m.fontsizemm;
                t.color = m.color;
                t.text = m.text;
                t.styleno = m.styleno;
                t.active = true;
                syamojis.push_back(t);
            }
            mojis.clear();
        }
        // Two corners describe only an upright box, so rectangles become polygons, even when a is
        // 0. The hatti values are set afterwards, as the Box does not carry them.
        for (const Rectangle& r : rectangles) {
            Box b{r.x1mm, r.y1mm, r.x2mm, r.y2mm, r.marumi, r.wakuwidthmm, r.linecolor, r.brushcolor, r.brushstyleno};
            Polygon g = rectangleToPolygon(b);
            g.hattisenhabamm = r.hattisenhabamm;
            g.hattipitchmm = r.hattipitchmm;
            polygons.push_back(g);
        }
        rectangles.clear();
        for (const Ellipse& e : ellipses) {
            // An inactive ellipse gets no polygon and is gone once the list is cleared.
            if (!e.active) continue;
            Box b{e.x1mm, e.y1mm, e.x2mm, e.y2mm, 0, e.wakuwidthmm, e.linecolor, e.brushcolor, e.brushstyleno};
            Polygon g = ellipseToPolygon(b);
            g.hattisenhabamm = e.hattisenhabamm;
            g.hattipitchmm = e.hattipitchmm;
            polygons.push_back(g);
        }
        ellipses.clear();
        for (Line& l : lines) {
            pe::tline& t = l.line;
            turnPoint(t.startxmm, t.startymm, a, s);
            turnPoint(t.endxmm, t.endymm, a, s);
            t.width *= s;
            // The entries in use are 1 to 3; the dashes and gaps scale with the line so that its
            // pattern keeps its look.
            for (int j = 1; j <= 3; ++j) {
                t.jissen[j] *= s;
                t.kuuhaku[j] *= s;
            }
            t.yalength *= s;
        }
        for (Arc& c : arcs) {
            turnPoint(c.xc, c.yc, a, s);
            turnPoint(c.xs, c.ys, a, s);
            turnPoint(c.xe, c.ye, a, s);
            turnPoint(c.xm, c.ym, a, s);
            c.rmm *= s;
            c.widthmm *= s;
        }
        // This includes the polygons just made from rectangles and ellipses, so it has to follow
        // their conversion.
        for (Polygon& g : polygons) {
            g.linewidth *= s;
            for (Vertex& v : g.p) {
                turnPoint(v.xx, v.yy, a, s);
                if (v.flagline) continue;
                v.rmm *= s;
                turnPoint(v.xc, v.yc, a, s);
                turnPoint(v.xm, v.ym, a, s);
            }
        }
        for (Syamoji& t : syamojis) {
            turnPoint(t.leftmm, t.topmm, a, s);
            t.widthmm *= s;
            t.widthmmhyouji *= s;
            t.fontsizemm *= s;
            // kakudo is in degrees and runs against a: a quarter turn, a = pi / 2, lowers it by
            // 90. As the text hangs on its left top corner, turning that point and this angle
            // moves the whole of it.
            t.kakudo -= a * 180 / M_PI;
        }
    });
}

}  // namespace tp
