// Writes the four seasonal pages of the start-up splash through the template-page writer.
// Each page is 220 × 156 mm. The bottom fifth is left to the splash's gradient band, and its
// left part to the swinging figure, which is built from the source slots the splash animates.

#include "tpage/polygon.h"
#include "tpage/splashscene.h"
#include "tpage/tpage.h"

#include "platform/errorchain.h"

#include <QCoreApplication>
#include <QDir>

#include <cmath>
#include <cstdio>

namespace {

// Page size in mm. The origin is the top left corner and y grows downwards, so a smaller y is
// higher on the page.
constexpr double kW = 220, kH = 156;

// Packs red into the lowest byte and blue into the third: rgb(255, 190, 60) becomes 0x3CBEFF. A
// literal in the usual RRGGBB order would swap red and blue.
int rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

// Deterministic scatter so the pages come out the same on every run.
class Scatter {
public:
    // Steps a linear congruential generator whose unsigned arithmetic wraps on purpose. Bits 8 to
    // 23 are used because the lowest bits repeat after short periods. Dividing by 65535 makes both
    // lo and hi reachable.
    double next(double lo, double hi) {
        state_ = state_ * 1103515245u + 12345u;
        return lo + (hi - lo) * ((state_ >> 8) & 0xffff) / 65535.0;
    }

private:
    // Every season creates its own Scatter, so each starts from this seed and a change in one
    // scene leaves the others alone. Within a scene, an added or removed draw shifts all the later
    // positions.
    unsigned state_ = 20261214u;
};

// Collects one season's view. Elements are addressed by their slot, meaning their position in the
// view's lists counted from 1, so the order of the calls below is part of the result.
struct Page {
    tp::View v;
    Page() {
        v.pagewidthmm = kW;
        v.pageheightmm = kH;
    }

    // The other polygon helpers end here. It sets the common style, overwriting what the converted
    // shape brought along, and appends the polygon as the next slot.
    tp::Polygon& shape(tp::Polygon g, int line, int fill, int iti = 1, double width = 0.3) {
        g.linecolor = line;
        g.brushcolor = fill;
        g.iti = iti;
        g.linewidth = width;
        g.brushstyleno = 0;
        g.active = true;
        v.polygons.push_back(g);
        return v.polygons.back();
    }
    // Takes the corners of a straight-edged outline in order; the first one need not be repeated
    // at the end.
    tp::Polygon& poly(std::initializer_list<QPointF> pts, int line, int fill, int iti = 1, double width = 0.3) {
        tp::Polygon g;
        for (const QPointF& p : pts) {
            tp::Vertex x;
            x.xx = p.x();
            x.yy = p.y();
            g.p.push_back(x);
        }
        return shape(g, line, fill, iti, width);
    }
    tp::Polygon& ellipse(double cx, double cy, double rx, double ry, int line, int fill, int iti = 1, double width = 0.3) {
        tp::Box b{cx - rx, cy - ry, cx + rx, cy + ry, 0, width, line, fill, 0};
        return shape(tp::ellipseToPolygon(b), line, fill, iti, width);
    }
    tp::Polygon& box(double x1, double y1, double x2, double y2, double r, int line, int fill, int iti = 1, double width = 0.3) {
        tp::Box b{x1, y1, x2, y2, r, width, line, fill, 0};
        return shape(tp::rectangleToPolygon(b), line, fill, iti, width);
    }
    // A mound: straight base from (x1, base) to (x2, base), its top an arc through (xm, top).
    tp::Polygon& mound(double x1, double x2, double base, double top, int line, int fill, int iti = 1) {
        // The radius follows from half the base and the height. The spring far hill has half = 80
        // and rise = 36.5, so r = (6400 + 1332.25) / 73, about 105.9, and the centre lies that far
        // below the top. The top must be above the base, since a rise of 0 would divide by zero.
        const double half = (x2 - x1) / 2, rise = base - top;
        const double r = (half * half + rise * rise) / (2 * rise);
        tp::Polygon g;
        tp::Vertex b;
        b.xx = x1;
        b.yy = base;
        tp::Vertex c;  // arc from (x1, base) over the top to (x2, base): growing angle in page terms
        c.xx = x2;
        c.yy = base;
        // The arc data belongs to the vertex where the arc ends. The first vertex carries none, so
        // the closing edge back to it is the straight base.
        c.flagline = false;
        c.rmm = r;
        c.xc = x1 + half;
        c.yc = top + r;
        c.xm = x1 + half;
        c.ym = top;
        g.p = {b, c};
        return shape(g, line, fill, iti);
    }
    // Arc on the screen from angle a0 counter-clockwise to a1 (degrees, y upwards).
    tp::Arc& arc(double xc, double yc, double r, double a0, double a1, int color, double width) {
        auto at = [&](double deg) {
            const double t = deg * M_PI / 180;
            // The sine is subtracted because y grows downwards on the page; angles therefore run
            // counter-clockwise as seen on the screen.
            return QPointF(xc + r * std::cos(t), yc - r * std::sin(t));
        };
        while (a1 <= a0) a1 += 360;
        tp::Arc a;
        a.xc = xc;
        a.yc = yc;
        a.rmm = r;
        // The middle point is taken after a1 has been raised above a0, so it lies on the intended
        // sweep. From 350 to 10 degrees, a1 becomes 370 and the middle 0 degrees; without the
        // raise it would be 180, on the far side.
        const QPointF s = at(a0), e = at(a1), m = at((a0 + a1) / 2);
        a.xs = s.x();
        a.ys = s.y();
        a.xe = e.x();
        a.ye = e.y();
        a.xm = m.x();
        a.ym = m.y();
        a.color = color;
        a.widthmm = width;
        a.active = true;
        v.arcs.push_back(a);
        return v.arcs.back();
    }
    void line(double x1, double y1, double x2, double y2, int color, double width) {
        tp::Line l;
        l.line.startxmm = x1;
        l.line.startymm = y1;
        l.line.endxmm = x2;
        l.line.endymm = y2;
        l.line.color = color;
        l.line.width = width;
        l.line.jissen[1] = 1;
        l.line.active = true;
        v.lines.push_back(l);
    }
    void text(double left, double top, double width, double size, const QString& s, int color, int mode = 3, int style = 2) {
        tp::Moji m;
        m.leftmm = left;
        m.topmm = top;
        m.widthmm = width;
        m.fontsizemm = size;
        m.fontname = QStringLiteral("ＭＳ ゴシック");
        m.text = s;
        m.color = color;
        m.mode = mode;
        m.styleno = style;
        m.active = true;
        v.mojis.push_back(m);
    }
    void slanted(double left, double top, double angle, double width, double size, const QString& s, int color) {
        tp::Syamoji t;
        t.leftmm = left;
        t.topmm = top;
        t.kakudo = angle;
        // Both width fields get the same value.
        t.widthmm = t.widthmmhyouji = width;
        t.fontsizemm = size;
        t.fontname = QStringLiteral("ＭＳ 明朝");
        t.text = s;
        t.color = color;
        t.styleno = 2;
        t.active = true;
        v.syamojis.push_back(t);
    }
    // The plaque under the maker's name.
    void plaque(int fill) { box(160, 142.5, 218, 158, 3, fill, fill); }
    void title(int color, const QString& season) {
        // A left edge of 46 and a width of 128 centre the title on the 220 mm page.
        text(46, 6, 128, 13, QStringLiteral("テッセル電子納品4"), color);
        slanted(14, 22, 12, 18, 11, season, color);
    }
    // Enlarges the swinging figure (polygons from slot 17, arcs from `firstArc`) about the origin.
    void grow(double f, size_t firstArc) {
        // Scales everything from index 16 to the end of the list, so scenery added before this
        // call must fill exactly slots 1 to 16. The figure has to be drawn around (0, 0), which
        // stays fixed. Line widths are not scaled.
        for (size_t i = 16; i < v.polygons.size(); ++i)
            for (tp::Vertex& x : v.polygons[i].p) {
                x.xx *= f;
                x.yy *= f;
                x.xc *= f;
                x.yc *= f;
                x.xm *= f;
                x.ym *= f;
                x.rmm *= f;
            }
        // firstArc is a slot counted from 1. Arcs in earlier slots keep their size, as do arcs
        // added after the call.
        for (size_t i = firstArc - 1; i < v.arcs.size(); ++i) {
            tp::Arc& a = v.arcs[i];
            for (double* d : {&a.xc, &a.yc, &a.xs, &a.ys, &a.xe, &a.ye, &a.xm, &a.ym, &a.rmm}) *d *= f;
        }
    }
    // Adds nothing: it checks that the scenery fills the expected number of slots and ends the
    // program with code 2 if not. The scenes call it just before the figure, whose first polygon
    // must be slot 17.
    void pad(size_t polygons) {
        if (v.polygons.size() != polygons) {
            std::fprintf(stderr, "scenery holds %zu polygons, %zu expected\n", v.polygons.size(), polygons);
            std::exit(2);
        }
    }
};

const int kWhite = rgb(255, 255, 255);

// The scenes share one order: sixteen scenery polygons, pad(16), the figure around the origin,
// grow(), then the title. Arcs that belong to the figure start at slot 32, so the loops before
// them must produce exactly 31.
tp::View spring() {
    Page p;
    Scatter r;
    p.box(0, 0, kW, 124.5, 0, rgb(205, 232, 255), rgb(205, 232, 255), 0);          // 1 sky
    p.mound(-40, 120, 124.5, 88, rgb(120, 190, 110), rgb(150, 210, 130));           // 2 far hill
    p.mound(70, 260, 124.5, 96, rgb(90, 170, 90), rgb(120, 195, 105));              // 3 near hill
    p.ellipse(196, 30, 11, 11, rgb(255, 190, 60), rgb(255, 220, 90));               // 4 sun
    p.ellipse(40, 48, 14, 6, kWhite, kWhite);                                        // 5 cloud
    p.ellipse(110, 36, 18, 7, kWhite, kWhite);                                       // 6 cloud
    p.poly({{148, 124}, {151, 78}, {156, 78}, {160, 124}}, rgb(110, 70, 40), rgb(140, 90, 50));  // 7 trunk
    const QPointF blossoms[] = {{140, 70}, {154, 60}, {168, 70}, {146, 82}, {162, 82}, {154, 72}};
    // Six blossoms take slots 8 to 13; another one would have to replace some other scenery
    // polygon to keep the total at 16.
    for (const QPointF& b : blossoms) p.ellipse(b.x(), b.y(), 11, 9, rgb(240, 170, 190), rgb(255, 200, 215));  // 8-13
    p.plaque(rgb(40, 110, 50));                                                      // 14
    p.ellipse(95, 112, 2.2, 2.2, rgb(230, 200, 0), rgb(255, 235, 80));              // 15 dandelion
    p.ellipse(120, 116, 2.2, 2.2, rgb(230, 200, 0), rgb(255, 235, 80));             // 16 dandelion
    p.pad(16);
    // 17-20: a tulip, with its stem as arc 32.
    p.poly({{-6, -12}, {-2, -8}, {0, 0}, {-5, 0}, {-8, -5}}, rgb(200, 40, 60), rgb(240, 80, 90), 2);
    p.poly({{6, -12}, {8, -5}, {5, 0}, {0, 0}, {2, -8}}, rgb(200, 40, 60), rgb(240, 80, 90), 2);
    p.poly({{0, -14}, {3, -6}, {0, 0}, {-3, -6}}, rgb(190, 30, 50), rgb(225, 60, 75), 2);
    p.poly({{1, 10}, {9, 1}, {6, 8}}, rgb(50, 130, 50), rgb(90, 180, 80), 2);
    for (int k = 0; k < 3; ++k) {  // arcs 1-6: birds
        const double x = 60 + k * 14, y = 32 + (k % 2) * 6;
        // Two arcs of radius 2 with centres 4 mm apart almost meet at x, which gives the pair of
        // wings.
        p.arc(x - 2, y, 2, 20, 160, rgb(60, 60, 70), 0.4);
        p.arc(x + 2, y, 2, 20, 160, rgb(60, 60, 70), 0.4);
    }
    // The three birds use six arcs, so 25 petals bring the count to 31 and leave slot 32 to the
    // stem.
    for (int k = 0; k < 25; ++k) {  // arcs 7-31: drifting petals
        const double x = r.next(60, 210), y = r.next(40, 118), a = r.next(0, 360);
        p.arc(x, y, 1.2, a, a + 200, rgb(240, 150, 175), 0.7);
    }
    // The angle of 16.7 degrees is the slope from the centre to the points 20 mm right and 6 mm up
    // or down. The stem therefore runs from (0, 12) to (0, 0), just under the flower, and bulges
    // about 0.9 mm to the right.
    p.arc(-20, 6, std::hypot(20.0, 6.0), -16.7, 16.7, rgb(60, 140, 60), 0.8);  // 32: the tulip's stem
    // Enlarges polygons 17 to 20 and arc 32; the birds and petals in arcs 1 to 31 stay as they
    // are.
    p.grow(1.4, 32);
    for (int k = 0; k < 22; ++k) {  // grass in the band right of the figure
        const double x = r.next(50, 155), y = r.next(130, 152);
        p.line(x, y, x + r.next(-1.5, 1.5), y - r.next(2, 4), rgb(70, 150, 60), 0.3);
    }
    p.title(rgb(30, 100, 40), QStringLiteral("春"));
    return p.v;
}

tp::View summer() {
    Page p;
    Scatter r;
    p.box(0, 0, kW, 100, 0, rgb(150, 210, 255), rgb(150, 210, 255), 0);           // 1 sky
    // Starts at y = 100 where the sky ends, so the two boxes meet at the horizon.
    p.box(0, 100, kW, 124.5, 0, rgb(30, 120, 200), rgb(40, 140, 220), 0);          // 2 sea
    p.ellipse(112, 30, 13, 13, rgb(255, 150, 30), rgb(255, 190, 50));              // 3 sun
    p.ellipse(150, 60, 26, 14, rgb(235, 240, 250), kWhite);                         // 4 cloud
    p.ellipse(160, 44, 14, 12, rgb(235, 240, 250), kWhite);                         // 5 cloud top
    // The base lies half a millimetre below the horizon, so no gap shows between island and sea.
    p.mound(160, 214, 100.5, 84, rgb(40, 120, 60), rgb(60, 150, 70));               // 6 island
    p.poly({{186, 86}, {188, 66}, {190, 66}, {189, 86}}, rgb(110, 80, 40), rgb(140, 100, 50));  // 7 palm trunk
    p.poly({{189, 66}, {176, 70}, {182, 64}}, rgb(30, 110, 40), rgb(50, 150, 60));  // 8 leaf
    p.poly({{189, 66}, {202, 70}, {196, 64}}, rgb(30, 110, 40), rgb(50, 150, 60));  // 9 leaf
    p.poly({{189, 66}, {186, 58}, {192, 58}}, rgb(30, 110, 40), rgb(50, 150, 60));  // 10 leaf
    p.poly({{90, 104}, {118, 104}, {114, 108}, {94, 108}}, rgb(80, 80, 90), rgb(120, 120, 130));  // 11 far ship
    p.poly({{100, 100}, {110, 100}, {110, 104}, {100, 104}}, rgb(200, 200, 200), kWhite);       // 12 cabin
    p.poly({{120, 131}, {220, 127}, {220, 158}, {120, 158}}, rgb(230, 210, 160), rgb(245, 225, 175));  // 13 sand
    p.plaque(rgb(20, 80, 150));                                                      // 14
    p.poly({{132, 118}, {150, 118}, {141, 111}}, rgb(200, 30, 30), rgb(240, 60, 60));  // 15 parasol
    // The pole is 0.8 mm wide and centred on x = 141, under the tip of the parasol.
    p.poly({{140.6, 118}, {141.4, 118}, {141.4, 134}, {140.6, 134}}, rgb(90, 90, 90), rgb(120, 120, 120));  // 16 pole
    p.pad(16);
    // 17-20: a yacht, arc 32 the wave it rides.
    p.poly({{-10, 2}, {10, 2}, {7, 7}, {-7, 7}}, rgb(120, 40, 30), rgb(180, 60, 40), 2);
    p.poly({{0, -16}, {0, 0}, {-9, 0}}, rgb(150, 150, 160), kWhite, 2);
    p.poly({{1, -13}, {8, 0}, {1, 0}}, rgb(150, 150, 160), rgb(255, 240, 200), 2);
    p.poly({{0, -16}, {4, -15}, {0, -14}}, rgb(200, 30, 30), rgb(240, 50, 50), 2);
    for (int k = 0; k < 3; ++k) {  // arcs 1-6: gulls
        const double x = 40 + k * 16, y = 46 + (k % 2) * 7;
        p.arc(x - 2.5, y, 2.5, 20, 160, rgb(70, 70, 80), 0.4);
        p.arc(x + 2.5, y, 2.5, 20, 160, rgb(70, 70, 80), 0.4);
    }
    for (int k = 0; k < 25; ++k) {  // arcs 7-31: ripples
        const double x = r.next(6, 214), y = r.next(103, 122);
        // The centre lies 1.5 below y and the radius is 2, so the crest is at y - 0.5. With y from
        // 103 to 122 the ripples stay inside the sea, which spans 100 to 124.5.
        p.arc(x, y + 1.5, 2, 45, 135, rgb(210, 235, 255), 0.4);
    }
    // The crest is at y = 20 - 12 = 8, 1 mm below the hull's bottom at 7. Both are scaled by the
    // same grow(), so the wave stays just under the boat.
    p.arc(0, 20, 12, 50, 130, rgb(40, 120, 210), 0.8);  // 32: the wave
    p.grow(1.15, 32);
    p.title(rgb(20, 60, 140), QStringLiteral("夏"));
    return p.v;
}

tp::View autumn() {
    Page p;
    Scatter r;
    p.box(0, 0, kW, 124.5, 0, rgb(255, 236, 205), rgb(255, 236, 205), 0);         // 1 sky
    p.mound(-30, 130, 124.5, 70, rgb(150, 60, 40), rgb(180, 80, 50));              // 2 far mountain
    p.mound(90, 250, 124.5, 84, rgb(200, 110, 40), rgb(225, 140, 60));             // 3 mountain
    p.ellipse(186, 28, 10, 10, rgb(240, 220, 150), rgb(255, 245, 190));            // 4 moon
    p.ellipse(120, 32, 16, 5, kWhite, kWhite);                                      // 5 cloud
    p.poly({{158, 124}, {160, 84}, {165, 84}, {168, 124}}, rgb(100, 60, 30), rgb(130, 80, 40));  // 6 trunk
    const QPointF crown[] = {{150, 78}, {163, 68}, {176, 78}, {157, 90}, {171, 90}};
    const int tint[] = {rgb(220, 60, 40), rgb(240, 130, 30), rgb(230, 90, 30), rgb(250, 180, 40), rgb(210, 50, 40)};
    // Outline and fill share a tint, so the patches of the crown show no border.
    for (int k = 0; k < 5; ++k) p.ellipse(crown[k].x(), crown[k].y(), 10, 8, tint[k], tint[k]);  // 7-11
    // The plaque is slot 12 here and 14 in the other seasons; pad() checks the total, not which
    // element takes which slot.
    p.plaque(rgb(140, 50, 20));                                                      // 12
    for (const QPointF& k : {QPointF(152, 80), QPointF(168, 72), QPointF(174, 86), QPointF(160, 92)})
        p.ellipse(k.x(), k.y(), 1.6, 1.6, rgb(200, 90, 0), rgb(255, 130, 0));          // 13-16 persimmons
    p.pad(16);
    // 17-18: a maple leaf and its stalk; arcs 32-43 the wind around it.
    p.poly({{0, -12}, {2.5, -6}, {8, -9}, {6, -3}, {11, -1}, {5, 2}, {6, 6}, {1, 4}, {0, 6},
            {-1, 4}, {-6, 6}, {-5, 2}, {-11, -1}, {-6, -3}, {-8, -9}, {-2.5, -6}},
           rgb(170, 20, 20), rgb(220, 40, 30), 2);
    // The stalk begins at y = 5, inside the leaf's lower edge, so the two parts stay joined when
    // the figure moves.
    p.poly({{-0.4, 5}, {0.4, 5}, {1.5, 11}, {0.8, 11}}, rgb(110, 50, 20), rgb(140, 70, 30), 2);
    // 24 grass blades and 7 leaves make the 31 arcs that must come before the swirl. The two
    // branches take different numbers of random draws, so moving the limit of 24 also changes the
    // positions after it.
    for (int k = 0; k < 31; ++k) {  // arcs 1-31: pampas grass and a few falling leaves
        if (k < 24) {
            const double x = r.next(48, 150), y = r.next(142, 156), h = r.next(8, 14);
            // The centre is h to the right of x. With h = 10 the blade runs from about (x + 0.6, y
            // - 3.4) near the ground up to (x + 10, y - 10), leaning right.
            p.arc(x + h, y, h, 90, 160, rgb(190, 160, 110), 0.35);
        } else {
            const double x = r.next(60, 140), y = r.next(30, 100);
            p.arc(x, y, 1.3, 0, 300, rgb(220, 80, 30), 0.8);
        }
    }
    for (int k = 0; k < 12; ++k) {  // 32-43: a swirl of wind
        // Twelve arcs of 70 degrees, each a quarter turn on from the last, make three turns with
        // gaps of 20 degrees. The radius shrinks from 12 to 4.3 before scaling. Angles beyond 360
        // do no harm, since sine and cosine repeat.
        const double rr = 12 - k * 0.7;
        p.arc(0, 0, rr, k * 90.0, k * 90.0 + 70, rgb(200, 140, 60), 0.4);
    }
    p.grow(1.3, 32);
    p.title(rgb(150, 50, 20), QStringLiteral("秋"));
    return p.v;
}

tp::View winter() {
    Page p;
    Scatter r;
    p.box(0, 0, kW, 110, 0, rgb(20, 30, 70), rgb(25, 40, 90), 0);                  // 1 night sky
    // Both mountains reach half a millimetre below y = 110, where the snow field begins, so no gap
    // opens between them.
    p.mound(-20, 120, 110.5, 70, rgb(200, 210, 230), rgb(225, 232, 245));          // 2 mountain
    p.mound(80, 240, 110.5, 78, rgb(190, 200, 225), rgb(215, 222, 240));           // 3 mountain
    p.ellipse(190, 26, 9, 9, rgb(240, 230, 170), rgb(255, 250, 210));              // 4 moon
    p.poly({{150, 124}, {150, 100}, {180, 100}, {180, 124}}, rgb(100, 60, 40), rgb(140, 90, 60));  // 5 house
    p.poly({{146, 101}, {165, 86}, {184, 101}}, rgb(200, 210, 230), kWhite);       // 6 snowy roof
    p.poly({{156, 106}, {164, 106}, {164, 114}, {156, 114}}, rgb(200, 150, 40), rgb(255, 220, 110));  // 7 window
    p.poly({{172, 86}, {176, 86}, {176, 94}, {172, 91}}, rgb(80, 50, 40), rgb(120, 80, 60));  // 8 chimney
    for (int k = 0; k < 4; ++k) {  // 9-12 fir trees
        // The trees stand at x = 60, 82, 104 and 126, with every second one 3 mm higher up the
        // page.
        const double x = 60 + k * 22, base = 118 - (k % 2) * 3;
        p.poly({{x, base - 24}, {x + 8, base}, {x - 8, base}}, rgb(20, 70, 50), rgb(40, 100, 70));
    }
    p.box(0, 110, kW, 124.5, 0, rgb(235, 240, 250), rgb(245, 248, 255), 0);      // 13 snow field
    p.plaque(rgb(20, 40, 100));                                                      // 14
    p.poly({{22, 46}, {23, 49}, {26, 49}, {23.5, 51}, {24.5, 54}, {22, 52}, {19.5, 54}, {20.5, 51}, {18, 49}, {21, 49}},
           rgb(250, 230, 120), rgb(255, 240, 150));                                  // 15 star
    // The star above, moved 118 to the right and 18 up; a change of shape has to be made in both
    // lists.
    p.poly({{140, 28}, {141, 31}, {144, 31}, {141.5, 33}, {142.5, 36}, {140, 34}, {137.5, 36}, {138.5, 33}, {136, 31}, {139, 31}},
           rgb(250, 230, 120), rgb(255, 240, 150));                                  // 16 star
    p.pad(16);
    // 17-23: a snowman.
    p.ellipse(0, 5, 7, 6.5, rgb(150, 160, 190), kWhite, 2);
    p.ellipse(0, -6, 5, 4.8, rgb(150, 160, 190), kWhite, 2);
    p.poly({{-5, -10}, {5, -10}, {5, -9}, {-5, -9}}, rgb(20, 20, 30), rgb(40, 40, 50), 2);
    p.poly({{-3, -15}, {3, -15}, {3, -10}, {-3, -10}}, rgb(20, 20, 30), rgb(40, 40, 50), 2);
    p.poly({{0.5, -6.5}, {5, -5.5}, {0.5, -4.8}}, rgb(220, 100, 20), rgb(250, 140, 40), 2);
    // The scarf is a single outline: a band across the neck with its loose end hanging on the
    // right.
    p.poly({{-4.5, -2.2}, {4.5, -2.2}, {4.5, -0.6}, {2, -0.6}, {2.5, 3}, {0.8, 3}, {0.5, -0.6}, {-4.5, -0.6}},
           rgb(170, 20, 30), rgb(220, 40, 50), 2);
    p.ellipse(0, 4, 0.8, 0.8, rgb(20, 20, 30), rgb(40, 40, 50), 2);
    // The snowman is made of polygons alone. No arc has been added yet, and 1000 lies beyond the
    // list's end, so the arc loop in grow() does nothing.
    p.grow(1.1, 1000);
    for (int k = 0; k < 40; ++k) {  // falling snow
        const double x = r.next(46, 216), y = r.next(30, 120), rr = r.next(0.4, 0.9);
        // The stroke is as wide as the radius, so a flake reads as a thick dot. The sweep stops at
        // 359 because a full 360 would put the start and end points on the same spot.
        p.arc(x, y, rr, 0, 359, kWhite, rr);
    }
    // The two strokes share the point (178, 80) and start at the chimney's top right corner.
    p.line(176, 86, 178, 80, rgb(200, 200, 210), 0.5);  // smoke
    p.line(178, 80, 176, 74, rgb(200, 200, 210), 0.5);
    p.title(rgb(240, 245, 255), QStringLiteral("冬"));
    return p.v;
}

}  // namespace

// Returns 2 for a wrong call and 1 when a page cannot be written. A wrong polygon count also ends
// with 2, from inside pad().
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tpagegen <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    try {
        // All four scenes are built before the first file is written, so a failed pad() leaves no
        // page behind. The month serves to look up the season's style, which supplies the file
        // name.
        const std::pair<int, tp::View> pages[] = {{4, spring()}, {7, summer()}, {10, autumn()}, {1, winter()}};
        for (const auto& [month, view] : pages) {
            const tp::SeasonStyle s = tp::seasonOf(month);
            tp::writeDrawingPageFile(view, folder + QLatin1Char('/') + s.pageFile, QStringLiteral("sprash"));
        }
    } catch (const plat::Error& e) {
        // An error stops the loop: pages written before it stay in the folder and the later ones
        // are not tried.
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
