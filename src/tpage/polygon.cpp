/*
 * Turns the vertex list of a polygon into points and paints them, and builds such vertex lists
 * from boxes. Each vertex describes the edge that arrives at it from the vertex before, and the
 * last vertex precedes the first, so an outline closes without repeating a point. drawPolygon has
 * polygonOutline cut the arcs into chords, maps the millimetres to pixels and adds edit marks on
 * views 1 and 2. The box conversions fill the same vertex fields, so their results can be drawn or
 * stored like polygons read from a record.
 */
#include "tpage/polygon.h"

#include "platform/delphi.h"
#include "platform/errorchain.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tp {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The lowest byte is red: 0xDDDDFF gives red 255 with green and blue 221, a pale red.
QColor wincolor(int c) { return QColor(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff); }

Polygon fromBox(const Box& b) {
    Polygon g;
    g.active = true;
    g.iti = 1;
    g.linewidth = b.widthmm;
    g.linecolor = b.linecolor;
    g.brushcolor = b.brushcolor;
    g.brushstyleno = b.brushstyleno;
    return g;
}

}  // namespace

QPolygonF polygonOutline(const Polygon& g, QStringList* messages) {
    constexpr qsizetype kMaxPoints = 9999;
    QPolygonF out;
    // Points past the limit are left out, each kind told once.
    bool arcTold = false, vertexTold = false;
    auto full = [&](bool& told, const char* message) {
        if (out.size() < kMaxPoints) return false;
        if (!told && messages) *messages << QString::fromLatin1(message);
        told = true;
        return true;
    };
    const int n = int(g.p.size());
    for (int i = 0; i < n; ++i) {
        const Vertex& v = g.p[size_t(i)];
        const Vertex& prev = g.p[size_t(i == 0 ? n - 1 : i - 1)];
        // At a radius of 0.025 or less the argument of acos below reaches -1 or lower. Such an arc
        // leaves just its end vertex.
        if (!v.flagline && v.rmm > 0.025) {
            // The angle of a chord whose middle lies 0.05 mm from the arc. A radius of 10 mm gives
            // about 11.46 degrees, so an arc of 90 degrees takes 7 steps and the vertex closes the
            // rest.
            const double s = 2 * std::acos(1 - 0.05 / v.rmm) * 180 / kPi;
            const double a0 = lineAngle(v.xc, v.yc, prev.xx, prev.yy);
            const double a1 = lineAngle(v.xc, v.yc, v.xx, v.yy);
            double sweep = v.flaghantokei ? a0 - a1 : a1 - a0;
            // An arc may cross the zero angle: rising from 350 to 10 gives -340, which becomes 20.
            // Equal angles give no sweep and so no points in between.
            if (sweep < 0) sweep += 360;
            // A radius too large for a step of its own (or not a number) draws the edge straight.
            const double want = sweep / s;
            const int steps = std::isfinite(want) ? int(std::min(want, double(kMaxPoints))) : 0;
            const double step = v.flaghantokei ? -s : s;
            for (int k = 1; k <= steps && !full(arcTold, "error #7477"); ++k) {
                const double a = (a0 + k * step) * kPi / 180;
                out << QPointF(v.xc + v.rmm * std::cos(a), v.yc + v.rmm * std::sin(a));
            }
        }
        // The vertex is appended from its stored place, so rounding in the steps does not shift
        // the corner.
        if (!full(vertexTold, "error #1932")) out << QPointF(v.xx, v.yy);
    }
    return out;
}

namespace {

// The result lies in [0, 360), which lets drawVertexMarks correct the difference of two such
// angles by adding 360 once.
double normalised(double a) {
    while (a < 0) a += 360;
    while (a >= 360) a -= 360;
    return a;
}

// Ticks across the outline at every vertex and at the middle of every arc edge.
void drawVertexMarks(QPainter& p, const View& view, const Polygon& g) {
    const int n = int(g.p.size());
    // Half the length of a tick in pixels; the pen width is counted in so that a thick outline
    // does not cover the tick.
    const double reach = view.penWidth(g.linewidth) + 5;
    p.setPen(QPen(wincolor(0xDDDDFF), 1));
    auto tick = [&](double xmm, double ymm, double deg) {
        const QPoint c = view.mmToView(xmm, ymm);
        const double a = deg * kPi / 180;
        const QPoint d(int(plat::delphi::round(std::cos(a) * reach)), int(plat::delphi::round(std::sin(a) * reach)));
        p.drawLine(c - d, c + d);
    };
    // Normal of the edge arriving at vertex i.
    auto normal = [&](int i, const Vertex& at) {
        const Vertex& v = g.p[size_t(i)];
        const Vertex& prev = g.p[size_t(i == 0 ? n - 1 : i - 1)];
        if (v.flagline) return normalised(lineAngle(prev.xx, prev.yy, v.xx, v.yy) - 90);
        // The radius at that point, turned round for a falling angle so that it lies on the same
        // side of the direction of travel as the minus 90 of a straight edge.
        return normalised(lineAngle(v.xc, v.yc, at.xx, at.yy) + (v.flaghantokei ? 180 : 0));
    };
    for (int i = 0; i < n; ++i) {
        const Vertex& v = g.p[size_t(i)];
        const double arriving = normal(i, v);
        // The edge leaving v is stored with the next vertex, but its normal is taken at v, where
        // it starts.
        const double departing = normal((i + 1) % n, v);
        double d = departing - arriving;
        if (d < 0) d += 360;
        // Halfway between the two normals: arriving 350 and departing 10 differ by 20 after the
        // correction, which puts the tick at 0.
        tick(v.xx, v.yy, departing - d / 2);
        if (!v.flagline) tick(v.xm, v.ym, lineAngle(v.xc, v.yc, v.xm, v.ym));
    }
}

}  // namespace

namespace {

void drawPolygonOn(QPainter& p, const View& view, const Polygon& g, bool highlight) {
    p.save();
    if (highlight) {
        // This raster operation undoes itself: drawing the same highlight a second time brings the
        // old pixels back.
        p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        p.setPen(QPen(QColor(255, 0, 255), 1));
        p.setBrush(Qt::NoBrush);
    } else {
        p.setPen(QPen(wincolor(g.linecolor), view.penWidth(g.linewidth)));
        if (g.brushstyleno == 0 || g.brushstyleno >= 8)
            p.setBrush(wincolor(g.brushcolor));
        else
            p.setBrush(Qt::NoBrush);
    }
    QPolygon px;
    for (const QPointF& pt : polygonOutline(g, &view.messages)) px << view.mmToView(pt.x(), pt.y());
    p.drawPolygon(px);
    // The hatch styles are not drawn: said at every drawing.
    if (!highlight && g.brushstyleno >= 2) view.messages << QStringLiteral("この部分はプログラム未作成");
    p.setBrush(Qt::NoBrush);
    // Still inside the save and restore, so the marks of a highlighted polygon are inverted as
    // well.
    if (g.flagmyedit && (view.number == 1 || view.number == 2)) drawVertexMarks(p, view, g);
    p.restore();
}

}  // namespace

void drawPolygon(QPainter& p, const View& view, const Polygon& g, bool highlight) {
    if (!g.active && !highlight) return;
    plat::guarded(10994, [&] { plat::guarded(canvasStep(view, 10995, 10996), [&] { drawPolygonOn(p, view, g, highlight); }); });
}

namespace {

Polygon ellipsePolygon(const Box& b) {
    Polygon g = fromBox(b);
    const double cx = (b.x1mm + b.x2mm) / 2, cy = (b.y1mm + b.y2mm) / 2;
    const double rx = std::abs(b.x2mm - b.x1mm) / 2, ry = std::abs(b.y2mm - b.y1mm) / 2;
    const double d = kPi / 8;
    auto at = [&](double phi) { return QPointF(cx + rx * std::cos(phi), cy + ry * std::sin(phi)); };
    // Half a step back, so that the ends of both axes fall on the middle of an edge: the first
    // edge runs from -11.25 to 11.25 degrees with its middle at 0.
    double phi = -d / 2;
    for (int k = 0; k < 16; ++k, phi += d) {
        const QPointF s = at(phi), e = at(phi + d), m = at(phi + d / 2);
        Vertex v;
        v.xx = e.x();
        v.yy = e.y();
        QPointF c;
        double r = 0;
        // A flat ellipse has collinear points: its edge stays straight.
        v.flagline = !circleThrough(s, m, e, c, r);
        v.xc = c.x();
        v.yc = c.y();
        v.rmm = r;
        v.xm = m.x();
        v.ym = m.y();
        g.p.push_back(v);
    }
    return g;
}

Polygon roundedBoxPolygon(const Box& b) {
    const double r = b.marumi;
    const double m = std::min(std::abs(b.x2mm - b.x1mm), std::abs(b.y2mm - b.y1mm));
    // A box of 20 by 10 mm with a radius of 12 becomes the inscribed ellipse.
    if (m < r) return ellipseToPolygon(b);
    Polygon g = fromBox(b);
    auto straight = [&](double x, double y) {
        Vertex v;
        v.xx = x;
        v.yy = y;
        g.p.push_back(v);
    };
    if (r < 0.1) {
        straight(b.x1mm, b.y1mm);
        straight(b.x2mm, b.y1mm);
        straight(b.x2mm, b.y2mm);
        straight(b.x1mm, b.y2mm);
        return g;
    }
    // q is the offset, along x and along y, of the middle of a quarter arc from its centre: 1.414
    // for a radius of 2.
    const double h = r, q = r / std::sqrt(2.0);
    auto arc = [&](double x, double y, double xc, double yc, double sx, double sy) {
        Vertex v;
        v.xx = x;
        v.yy = y;
        v.flagline = false;
        v.rmm = h;
        v.xc = xc;
        v.yc = yc;
        v.xm = xc + sx * q;
        v.ym = yc + sy * q;
        g.p.push_back(v);
    };
    // Each straight vertex is the start of the arc after it, and this first one is reached from
    // the end of the last arc. The angle rises along all four arcs, so flaghantokei keeps its
    // false default; the reverse order would need it true. The offsets point inwards when x1 < x2
    // and y1 < y2.
    straight(b.x2mm - h, b.y1mm);
    arc(b.x2mm, b.y1mm + h, b.x2mm - h, b.y1mm + h, 1, -1);
    straight(b.x2mm, b.y2mm - h);
    arc(b.x2mm - h, b.y2mm, b.x2mm - h, b.y2mm - h, 1, 1);
    straight(b.x1mm + h, b.y2mm);
    arc(b.x1mm, b.y2mm - h, b.x1mm + h, b.y2mm - h, -1, 1);
    straight(b.x1mm, b.y1mm + h);
    arc(b.x1mm + h, b.y1mm, b.x1mm + h, b.y1mm + h, -1, -1);
    return g;
}

}  // namespace

Polygon ellipseToPolygon(const Box& b) {
    return plat::guarded(10999, [&] { return ellipsePolygon(b); });
}

Polygon rectangleToPolygon(const Box& b) {
    return plat::guarded(10998, [&] { return roundedBoxPolygon(b); });
}

}  // namespace tp
