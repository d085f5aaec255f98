/*
 * Computes the plane geometry behind drawing, picking and hatching: crossings, perpendicular feet,
 * directions, hit codes, hatch lines, dashes and arrow heads. Results come back through reference
 * parameters or as lists of segments, and nothing is kept between calls. The hatch functions share
 * one path: a style selects line families, hatch_family steps each family outward from the centre,
 * and a clip function cuts every line to the shape until one misses. Several functions treat y as
 * growing downward, so their angles turn counterclockwise as seen on the page.
 */
#include "pageengine/geometry.h"

#include "pageengine/elements.h"
#include "pageengine/message.h"
#include "platform/delphi.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace pe {

namespace {
constexpr double kPi = 3.14159265358979323846;
// Bounds the stepping in hatch_family, which a tiny pitch on a large shape would otherwise keep
// going for very long.
constexpr int kMaxHatchSteps = 10000;
}  // namespace

// Returns 0 when the segments meet, 1 when only their extended lines cross, and -1 when a segment
// has no length or the two are parallel. The crossing is written for 0 and 1; for -1 xc and yc
// keep the caller's values.
int kouten(double x11, double y11, double x12, double y12, double x21, double y21, double x22, double y22,
           double& xc, double& yc, bool show_message) {
    const double eps = 0.0001;
    auto msg = [&](const QString& t) {
        if (show_message) showMessage(t);
    };
    const double dx1 = x12 - x11, dy1 = y12 - y11, dx2 = x22 - x21, dy2 = y22 - y21;
    if ((std::fabs(dx1) <= eps && std::fabs(dy1) <= eps) || (std::fabs(dx2) <= eps && std::fabs(dy2) <= eps)) {
        msg(QStringLiteral("kouten error 線分の長さが０"));
        return -1;
    }
    // Vertical lines have no slope, so they are singled out and their slope set to 0 to avoid the
    // division. A segment cannot be both vertical and horizontal here, as zero length has been
    // refused above.
    const bool v1 = std::fabs(dx1) <= eps, v2 = std::fabs(dx2) <= eps;
    const bool h1 = std::fabs(dy1) <= eps, h2 = std::fabs(dy2) <= eps;
    const double m1 = v1 ? 0 : dy1 / dx1, m2 = v2 ? 0 : dy2 / dx2;
    const double c1 = y11 - m1 * x11, c2 = y21 - m2 * x21;
    if (v1) {
        if (v2) {
            msg(QStringLiteral("kouten error ２線分は平行であり交わりません"));
            return -1;
        }
        xc = x11;
        yc = h2 ? y21 : c2 + m2 * x11;
    } else if (h1) {
        if (h2) {
            msg(QStringLiteral("kouten error ２線分は平行で交わりません"));
            return -1;
        }
        yc = y11;
        xc = v2 ? x21 : (y11 - c2) / m2;
    } else if (h2) {
        yc = y21;
        xc = (y21 - c1) / m1;
    } else if (v2) {
        xc = x21;
        yc = c1 + m1 * x21;
    } else {
        if (std::fabs(m1 - m2) <= eps) {
            msg(QStringLiteral("kouten error ２線分は平行であり交わりません"));
            return -1;
        }
        // Both lines are slanted, so their equations are set equal. For (0,0)-(4,4) and
        // (0,4)-(4,0) the slopes are 1 and -1 and c is 0 and 4, giving xc = 4 / 2 = 2 and yc = 2.
        xc = (c2 - c1) / (m1 - m2);
        yc = c1 + m1 * xc;
    }
    // The margin lets touching ends count, and lets rounding pass on an axis where a segment has
    // no extent: a vertical segment at x = 5 accepts 4.999 to 5.001.
    const double w = 0.001;
    auto within = [&](double v, double a, double b) { return v >= std::min(a, b) - w && v <= std::max(a, b) + w; };
    if (within(xc, x11, x12) && within(yc, y11, y12) && within(xc, x21, x22) && within(yc, y21, y22)) return 0;
    msg(QStringLiteral("kouten error ２線分は線分の範囲内では交わりません"));
    return 1;
}

// Gives degrees with y taken as it stands, not flipped as in directionOf: (0,0) to (1,-1) is 315
// and (0,0) to (-1,1) is 135. Within 0.001 of vertical the result is 90 or -90, so it can be
// negative; coinciding points give 90.
double houkoukaku2(double x1p, double y1p, double x2p, double y2p) {
    const double dx = x2p - x1p, dy = y2p - y1p;
    if (std::fabs(dx) < 0.001) return dy >= 0 ? 90 : -90;
    const double a = std::atan(dy / dx) * 180 / kPi;
    if (dx > 0 && a < 0) return a + 360;
    if (dx >= 0) return a;
    return a + 180;
}

// Finds the foot (xc, yc) of the perpendicular from (xp, yp) on the line through the two points,
// and the distance l, whose sign tells the side. The foot may lie beyond either point.
void suisen(double x1, double y1, double x2, double y2, double xp, double yp, double& xc, double& yc, double& l) {
    const double dx = x2 - x1, dy = y2 - y1;
    double sign = 1;
    // Two points this close give no direction. The message is shown and xc, yc and l stay as the
    // caller had them, so they need a value beforehand.
    if (std::fabs(dx) <= 0.001 && std::fabs(dy) <= 0.001) {
        showMessage(QStringLiteral("input error at suisen"));
        return;
    }
    if (std::fabs(dx) <= 0.001) {
        xc = x1;
        yc = yp;
        if ((dy > 0 && x1 > xp) || (dy < 0 && x1 < xp)) sign = -1;
    } else if (std::fabs(dy) <= 0.001) {
        xc = xp;
        yc = y1;
        if ((dx > 0 && y1 < yp) || (dx < 0 && y1 > yp)) sign = -1;
    } else {
        const double h = dy / dx, c = y1 - x1 * h;
        // The foot lies on y = c + h·x and on the perpendicular y = yp - (x - xp) / h. For the
        // line (0,0)-(4,4) and the point (4,0), h = 1 and c = 0 give xc = 4 / 2 = 2, yc = 2 and l
        // = +2.83.
        xc = (yp + xp / h - c) / (h + 1 / h);
        yc = c + h * xc;
        if ((h > 0 && xp < xc) || (h < 0 && xp > xc)) sign = -1;
    }
    l = sign * distance2(xc, yc, xp, yp);
}

// Returns the plain distance, not its square.
double distance2(double x1p, double y1p, double x2p, double y2p) {
    return std::hypot(x2p - x1p, y2p - y1p);
}

// Finds the same foot and signed distance as suisen, but answers false without a message when the
// points are too close to give a line; the outputs are then untouched.
bool get_foot_on_line(double px, double py, double x1, double y1, double x2, double y2, double& footx,
                      double& footy, double& dist) {
    const double dx = x2 - x1, dy = y2 - y1;
    bool negative = false;
    if (std::fabs(dx) <= 0.001 && std::fabs(dy) <= 0.001) return false;
    if (std::fabs(dx) <= 0.001) {
        footx = x1;
        footy = py;
        negative = (dy > 0 && px < x1) || (dy < 0 && px > x1);
    } else if (std::fabs(dy) <= 0.001) {
        footx = px;
        footy = y1;
        negative = (dx > 0 && py > y1) || (dx < 0 && py < y1);
    } else {
        const double m = dy / dx, c = y1 - m * x1;
        // Solves the line and its perpendicular together as suisen does; m is not near 0 here,
        // since the flat case was taken above.
        footx = (px / m + py - c) / (1 / m + m);
        footy = m * footx + c;
        negative = (m > 0 && footx > px) || (m < 0 && footx < px);
    }
    dist = distance2(px, py, footx, footy);
    if (negative) dist = -dist;
    return true;
}

// Sets whichEnd to 0 when the foot lies within the segment, -1 when the first end is the nearest
// point and 1 when the second is. Past an end, dist becomes the distance to that end, but footx
// and footy stay the foot on the extended line. For (0,0)-(10,0) and the point (13,4) the foot is
// (13,0), whichEnd 1 and dist -5.
bool get_distance_to_segment(double px, double py, double x1, double y1, double x2, double y2, double& footx,
                             double& footy, int& whichEnd, double& dist) {
    if (!get_foot_on_line(px, py, x1, y1, x2, y2, footx, footy, dist)) return false;
    whichEnd = 0;
    const double lx = std::min(x1, x2), hx = std::max(x1, x2), ly = std::min(y1, y2), hy = std::max(y1, y2);
    bool inside;
    if (hx - lx < 0.001)
        inside = footy >= ly && footy <= hy;
    else if (hy - ly < 0.001)
        inside = footx >= lx && footx <= hx;
    else
        inside = footx >= lx && footx <= hx && footy >= ly && footy <= hy;
    if (!inside) {
        const double d1 = distance2(px, py, x1, y1), d2 = distance2(px, py, x2, y2);
        // The side of the line is kept in the sign when the length is replaced. Equal distances go
        // to the first end.
        const double sign = dist < 0 ? -1 : 1;
        if (d1 <= d2) {
            whichEnd = -1;
            dist = sign * d1;
        } else {
            whichEnd = 1;
            dist = sign * d2;
        }
    }
    return true;
}

// The region must be given with rx1 < rx2 and ry1 < ry2, or no end can count as inside. A segment
// wholly inside crosses no side, so the ends are tested first; one that passes right through has
// both ends outside and is found by the sides.
bool segment_meets_region(double x1, double y1, double x2, double y2, double rx1, double ry1, double rx2,
                          double ry2) {
    auto strictlyIn = [&](double x, double y) { return x > rx1 && x < rx2 && y > ry1 && y < ry2; };
    if (strictlyIn(x1, y1) || strictlyIn(x2, y2)) return true;
    const double sides[4][4] = {{rx1, ry1, rx2, ry1}, {rx2, ry1, rx2, ry2}, {rx1, ry2, rx2, ry2}, {rx1, ry1, rx1, ry2}};
    for (const auto& s : sides) {
        double xc = 0, yc = 0;
        // Messages are off because missing a side is an ordinary answer here. Through the margin
        // in kouten a segment that just touches a side counts as meeting it.
        if (kouten(x1, y1, x2, y2, s[0], s[1], s[2], s[3], xc, yc, false) == 0) return true;
    }
    return false;
}

// Gives the direction in radians, counterclockwise on a page whose y grows downward: (1,-1) is a
// quarter of pi. Values run from above -pi/2 up to 3·pi/2, so (1,1) gives -pi/4, not 7·pi/4.
// Callers must rule out dx = dy = 0, which would pass for straight up.
static double directionOf(double dx, double dy) {
    if (dx == 0) return dy > 0 ? 3 * kPi / 2 : kPi / 2;
    double t = std::atan(-dy / dx);
    if (dx < 0) t += kPi;
    return t;
}

// Turns (px, py) about (ox, oy) by degrees, counterclockwise on the page: (1,0) about the origin
// by 90 becomes (0,-1), which is up. A point on the centre has no direction, so it shows the
// message and leaves x and y unset.
void rotate_point(double ox, double oy, double px, double py, double angle, double& x, double& y) {
    const double dx = px - ox, dy = py - oy;
    if (dx == 0 && dy == 0) {
        showMessage(QStringLiteral("error #12356"));
        return;
    }
    const double th = directionOf(dx, dy);
    const double r = std::sqrt(dx * dx + dy * dy);
    const double a = angle * kPi / 180;
    x = ox + r * std::cos(th + a);
    y = oy - r * std::sin(th + a);
}

// The angle in degrees lies above -90 and up to 270, without being brought into 0..360: (1,1)
// gives -45 and straight down gives 270. Coinciding points return false and leave angle alone.
bool get_kakudo(double x1, double y1, double x2, double y2, double& angle) {
    const double dx = x2 - x1, dy = y2 - y1;
    if (dx == 0 && dy == 0) {
        showMessage(QStringLiteral("error #1956"));
        return false;
    }
    angle = directionOf(dx, dy) * 180 / kPi;
    return true;
}

// The codes are the handles that gazou_resize_box takes. Corners are tested before sides, since a
// point near a corner is usually near a side too: for a box (0,0)-(100,50) and tol 2, (1,1) gives
// 0 and (1,25) gives 10. The box must have x1 < x2 and y1 < y2; code is unchanged on false.
bool check_near_boxedge(double x1, double y1, double x2, double y2, double x, double y, double tol, int& code) {
    auto near = [&](double a, double b) { return std::fabs(a - b) < tol; };
    if (near(x, x1)) {
        if (near(y, y1)) { code = 0; return true; }
        if (near(y, y2)) { code = 1; return true; }
    }
    if (near(x, x2)) {
        if (near(y, y1)) { code = 3; return true; }
        if (near(y, y2)) { code = 2; return true; }
    }
    if (near(x, x1) && y > y1 && y < y2) { code = 10; return true; }
    if (near(x, x2) && y > y1 && y < y2) { code = 12; return true; }
    if (near(y, y1) && x > x1 && x < x2) { code = 13; return true; }
    if (near(y, y2) && x > x1 && x < x2) { code = 11; return true; }
    return false;
}

// Tells whether two boxes overlap, whichever of them is the larger. The comparisons are strict, so
// boxes that only share an edge do not count.
bool check_box_in_region(double x1, double y1, double x2, double y2, double rx1, double ry1, double rx2,
                         double ry2) {
    auto inR = [&](double x, double y) { return x > rx1 && x < rx2 && y > ry1 && y < ry2; };
    auto inB = [&](double x, double y) { return x > x1 && x < x2 && y > y1 && y < y2; };
    if (inR(x1, y1) || inR(x2, y1) || inR(x1, y2) || inR(x2, y2)) return true;
    if (inB(rx1, ry1) || inB(rx2, ry1) || inB(rx1, ry2) || inB(rx2, ry2)) return true;
    // Two boxes can cross like a plus sign with no corner inside the other: box (0,4)-(10,6) and
    // region (4,0)-(6,10) are caught here, and the reverse case on the next line.
    if (rx1 > x1 && rx1 < x2 && ry1 < y1 && ry2 > y2) return true;
    if (x1 > rx1 && x1 < rx2 && y1 < ry1 && y2 > ry2) return true;
    return false;
}

// Cuts the ellipse inscribed in the box with y = k + s·x. A slope above 999 is the mark for a
// vertical line, and k is then its x. The first point is the upper one for a vertical line,
// otherwise the one with the larger x.
bool cross_line_ellipse(double k, double s, double x1, double y1, double x2, double y2, QPointF& p1, QPointF& p2) {
    const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, a = (x2 - x1) / 2, b = (y2 - y1) / 2;
    if (!(a > 0) || !(b > 0)) return false;
    if (s > 999) {
        if (!(k > x1 && k < x2)) return false;
        const double q = (k - cx) / a;
        // Rounding can push 1 - q·q slightly below 0, where the root would not be a number.
        const double r = b * std::sqrt(std::max(0.0, 1 - q * q));
        p1 = QPointF(k, cy - r);
        p2 = QPointF(k, cy + r);
        return r > 0;
    }
    // Putting the line into the ellipse equation gives A·x² + W·x + C = 0. For the box
    // (0,0)-(10,10) with k = 5 and s = 0, A = 0.04, W = -0.4 and C = 0, so x is 10 and 0.
    const double A = 1 / (a * a) + s * s / (b * b);
    const double W = -2 * cx / (a * a) + 2 * s * (k - cy) / (b * b);
    const double C = cx * cx / (a * a) + (k - cy) * (k - cy) / (b * b) - 1;
    const double D = W * W - 4 * A * C;
    if (D <= 1e-12 * (W * W + std::fabs(4 * A * C))) return false;  // tangent (within rounding)
    const double xa = (std::sqrt(D) - W) / (2 * A), xb = (-W - std::sqrt(D)) / (2 * A);
    p1 = QPointF(xa, k + s * xa);
    p2 = QPointF(xb, k + s * xb);
    return true;
}

namespace {

// A hatch line: x = k when vertical, else y = k + s·x.
struct HLine {
    bool vertical;
    double k, s;
    // The parameter t is y on a vertical line and x on the others; param is the inverse, which
    // lets the clipping handle both kinds alike.
    QPointF at(double t) const { return vertical ? QPointF(k, t) : QPointF(t, k + s * t); }
    double param(const QPointF& p) const { return vertical ? p.y() : p.x(); }
};

// The part of the line inside the box with quarter-elliptic corners of radii rx, ry.
std::optional<QLineF> clip_line_to_roundrect(const HLine& ln, double rx, double ry, double x1, double y1, double x2,
                                             double y2) {
    double t0, t1;
    if (ln.vertical) {
        // A line on the border itself already counts as a miss, and that is what ends the stepping
        // in hatch_family.
        if (!(ln.k > x1 && ln.k < x2)) return std::nullopt;
        t0 = y1;
        t1 = y2;
    } else if (ln.s == 0) {
        if (!(ln.k > y1 && ln.k < y2)) return std::nullopt;
        t0 = x1;
        t1 = x2;
    } else {
        // These are the x where the line reaches the top and bottom edges. In a box (0,0)-(10,10)
        // the line y = 4 + x reaches them at -4 and 6, so t runs from 0 to 6.
        const double xa = (y1 - ln.k) / ln.s, xb = (y2 - ln.k) / ln.s;
        t0 = std::max(x1, std::min(xa, xb));
        t1 = std::min(x2, std::max(xa, xb));
    }
    if (!(t1 > t0)) return std::nullopt;
    if (rx > 0 && ry > 0) {
        struct Corner { double bx1, by1, bx2, by2; bool left, top; };
        // Each entry is the box around the whole ellipse of that corner, not just its quarter, so
        // that cross_line_ellipse can take it directly.
        const Corner corners[4] = {{x1, y1, x1 + 2 * rx, y1 + 2 * ry, true, true},
                                   {x2 - 2 * rx, y1, x2, y1 + 2 * ry, false, true},
                                   {x1, y2 - 2 * ry, x1 + 2 * rx, y2, true, false},
                                   {x2 - 2 * rx, y2 - 2 * ry, x2, y2, false, false}};
        // A point is cut off when it lies in the corner's quarter and beyond the arc; elsewhere
        // the straight edges alone decide.
        auto outsideCorner = [&](const QPointF& p, const Corner& c) {
            const bool inZone = (c.left ? p.x() < x1 + rx : p.x() > x2 - rx) && (c.top ? p.y() < y1 + ry : p.y() > y2 - ry);
            if (!inZone) return false;
            const double cx = (c.bx1 + c.bx2) / 2, cy = (c.by1 + c.by2) / 2;
            const double qx = (p.x() - cx) / rx, qy = (p.y() - cy) / ry;
            return qx * qx + qy * qy > 1;
        };
        // Each end that falls in a cut-off corner is moved inward along the line to the arc. The
        // start is settled first, and the far end is then searched only from the new t0 on.
        for (int end = 0; end < 2; ++end) {
            for (const Corner& c : corners) {
                const QPointF p = ln.at(end == 0 ? t0 : t1);
                if (!outsideCorner(p, c)) continue;
                QPointF a, b;
                // An end outside the arc with no crossing means the line passes through the corner
                // without entering the shape, so nothing of it is left.
                if (!cross_line_ellipse(ln.k, ln.vertical ? 1000 : ln.s, c.bx1, c.by1, c.bx2, c.by2, a, b))
                    return std::nullopt;
                const double ta = ln.param(a), tb = ln.param(b);
                if (end == 0) {
                    // The starting value lies past t1, so it still does so afterwards when neither
                    // crossing falls within the range.
                    double best = t1 + 1;
                    for (double t : {ta, tb})
                        if (t >= t0 && t <= t1) best = std::min(best, t);
                    if (best > t1) return std::nullopt;
                    t0 = best;
                } else {
                    double best = t0 - 1;
                    for (double t : {ta, tb})
                        if (t >= t0 && t <= t1) best = std::max(best, t);
                    if (best < t0) return std::nullopt;
                    t1 = best;
                }
                break;
            }
        }
        if (!(t1 > t0)) return std::nullopt;
    }
    return QLineF(ln.at(t0), ln.at(t1));
}

std::optional<QLineF> clip_line_to_ellipse(const HLine& ln, double x1, double y1, double x2, double y2) {
    QPointF a, b;
    // The slope 1000 is only the mark for a vertical line, above the limit of 999 that
    // cross_line_ellipse tests.
    if (!cross_line_ellipse(ln.k, ln.vertical ? 1000 : ln.s, x1, y1, x2, y2, a, b)) return std::nullopt;
    return QLineF(a, b);
}

using Clip = std::function<std::optional<QLineF>(const HLine&)>;

// One family of hatch lines: the line through the centre, then pairs mirrored about it.
void hatch_family(int family, double pitch, double cx, double cy, const Clip& clip, const QString& errv,
                  const QString& errh, const QString& errd, std::vector<QLineF>& out) {
    HLine ln{};
    double step = pitch;
    QString err;
    switch (family) {
    case 0: ln = {true, cx, 0}; err = errv; break;                 // vertical
    case 1: ln = {false, cy, 0}; err = errh; break;                // horizontal
    // The line y = k - x passes through the centre when k = cy + cx. Moving k by 1.41 times the
    // pitch sets diagonal lines about one pitch apart, measured across them: a pitch of 2 moves k
    // by 2.82, which is about 1.99 of distance.
    case 2: ln = {false, cy + cx, -1}; step = -1.41 * pitch; err = errd; break;  // slope -1
    default: ln = {false, cy - cx, 1}; step = 1.41 * pitch; err = errd; break;   // slope +1
    }
    auto first = clip(ln);
    if (!first) return;
    out.push_back(*first);
    // Both shapes are symmetric about their centre, so clipping one side serves for the other.
    // Diagonals are reflected through the centre point, which keeps their slope; mirroring one
    // axis alone would reverse it.
    auto mirror = [&](const QLineF& l) {
        auto m = [&](const QPointF& p) {
            if (family == 0) return QPointF(2 * cx - p.x(), p.y());
            if (family == 1) return QPointF(p.x(), 2 * cy - p.y());
            return QPointF(2 * cx - p.x(), 2 * cy - p.y());
        };
        return QLineF(m(l.p1()), m(l.p2()));
    };
    for (int i = 1;; ++i) {
        // On reaching the bound the lines found so far stay in out.
        if (i > kMaxHatchSteps) {
            showMessage(err);
            return;
        }
        ln.k += step;
        auto seg = clip(ln);
        // The shapes have no hollows, so once a line misses, those further out miss as well.
        if (!seg) return;
        out.push_back(*seg);
        out.push_back(mirror(*seg));
    }
}

// Whether a fill style hatches a box of positive size; an unknown style is reported.
bool hatched(int brushstyle, double pitch, double x1, double y1, double x2, double y2) {
    // Styles below 2 have no hatch lines and pass without a message; those above 7 are reported.
    if (brushstyle < 2) return false;
    if (brushstyle > 7) {
        showMessage(QStringLiteral("error #4212"));
        return false;
    }
    return pitch > 0 && x2 > x1 && y2 > y1;
}

// The numbers returned are the families of hatch_family. Styles 4 and 5 combine two: 5 gives the
// slopes -1 and +1, a diagonal grid.
std::vector<int> families(int style) {
    switch (style) {
    case 2: return {2};
    case 3: return {3};
    case 4: return {0, 1};
    case 5: return {2, 3};
    case 6: return {1};
    case 7: return {0};
    default: return {};
    }
}

}  // namespace

std::vector<QLineF> rectangle_hatch_lines(int brushstyle, double pitch, double marumi, double x1, double y1,
                                          double x2, double y2) {
    std::vector<QLineF> out;
    if (!hatched(brushstyle, pitch, x1, y1, x2, y2)) return out;
    // The radii are limited to half of each side on its own, so that opposite corners cannot
    // overlap: a marumi of 8 on a box of 10 x 40 gives rx = 5 and ry = 8. A negative marumi means
    // square corners.
    const double rx = std::min(std::max(marumi, 0.0), (x2 - x1) / 2);
    const double ry = std::min(std::max(marumi, 0.0), (y2 - y1) / 2);
    Clip clip = [&](const HLine& l) { return clip_line_to_roundrect(l, rx, ry, x1, y1, x2, y2); };
    for (int f : families(brushstyle))
        hatch_family(f, pitch, (x1 + x2) / 2, (y1 + y2) / 2, clip, QStringLiteral("error #we1212"),
                     QStringLiteral("error #wr1212"), QStringLiteral("error #wa1212"), out);
    return out;
}

std::vector<QLineF> ellipse_hatch_lines(int brushstyle, double pitch, double x1, double y1, double x2, double y2) {
    std::vector<QLineF> out;
    if (!hatched(brushstyle, pitch, x1, y1, x2, y2)) return out;
    // The clip holds references to the parameters, which is enough because it is used only within
    // this call.
    Clip clip = [&](const HLine& l) { return clip_line_to_ellipse(l, x1, y1, x2, y2); };
    for (int f : families(brushstyle))
        hatch_family(f, pitch, (x1 + x2) / 2, (y1 + y2) / 2, clip, QStringLiteral("error #ce1212"),
                     QStringLiteral("error #cw1212"), QStringLiteral("error #sa1212"), out);
    return out;
}

// Lays the pattern of up to three dash and gap pairs along the line, stretched so that it ends in
// a full first dash. A first dash that is not positive, or a line without length, gives no
// segments at all.
std::vector<QLineF> line_dashes(const tline& l, double h, double pixelMm) {
    std::vector<QLineF> out;
    if (!(l.jissen[1] > 0)) return out;
    const double dx = l.endxmm - l.startxmm, dy = l.endymm - l.startymm;
    const double L = std::hypot(dx, dy);
    if (!(L > 0)) return out;
    const QPointF s(l.startxmm, l.startymm), u(dx / L, dy / L);
    double P = 0;
    bool negative = false;
    for (int j = 1; j <= 3; ++j) {
        P += l.jissen[j] + l.kuuhaku[j];
        negative = negative || l.jissen[j] < 0 || l.kuuhaku[j] < 0;
    }
    const bool gaps = l.kuuhaku[1] != 0 || l.kuuhaku[2] != 0 || l.kuuhaku[3] != 0;
    // A pattern with a negative piece, finer than a device pixel, or of more periods than the
    // bound is drawn as the solid line it would look like anyway.
    const double n = L / P;
    if (negative || !gaps || !(P >= pixelMm) || !(n > 1.5) || n > kMaxDashPeriods) {
        out.emplace_back(s, QPointF(l.endxmm, l.endymm));
        return out;
    }
    // G is the number of full periods before the closing dash; n above 1.5 rounds to at least 2,
    // so G is at least 1.
    const int64_t G = plat::delphi::round(n) - 1;
    // For a line of 100 with dash 6 and gap 4, P = 10, G = 9 and sc = 100 / 96. Ten dashes of 6.25
    // and nine gaps of about 4.17 then fill the line exactly.
    const double sc = L / (G * P + l.jissen[1]);
    double cursor = 0;
    for (int64_t i = 1; i <= G + 1; ++i) {
        for (int j = 1; j <= 3; ++j) {
            const double d = l.jissen[j] * sc;
            if (d != 0) {
                double a = cursor, b = cursor + d;
                // Trimming by h spares the two ends of the line: starts are moved from the second
                // period on, and ends up to the last period but one. A trim longer than the dash
                // leaves a point instead of a reversed piece.
                if (i >= 2) a += h;
                if (i != G + 1) b -= h;
                if (b < a) b = a;
                out.emplace_back(s + a * u, s + b * u);
            }
            // The last period consists of its first dash only, which ends at the end of the line.
            if (i == G + 1) break;
            // The position moves on even when the dash is 0 and was not drawn, so its gap still
            // counts.
            cursor += (l.jissen[j] + l.kuuhaku[j]) * sc;
        }
    }
    return out;
}

// Gives the tip and the two outer points of an arrow head at either end. For (0,0)-(10,0) with
// yakakudo 60 and yalength 2, the head at the end has its tip at (10,0) and wings at about
// (8.27,1) and (8.27,-1). A line without length returns false and sets nothing.
bool arrow_wings(const tline& l, bool atEnd, QPointF& tip, QPointF& wing1, QPointF& wing2) {
    const double dx = l.endxmm - l.startxmm, dy = l.endymm - l.startymm;
    if (dx == 0 && dy == 0) return false;
    double r;
    if (dx > 0)
        r = std::atan(-dy / dx);
    else if (dx < 0)
        r = std::atan(-dy / dx) + kPi;
    else
        r = dy < 0 ? kPi / 2 : 3 * kPi / 2;
    // The field yakakudo is the full opening in degrees, so dividing by 360 gives half of it in
    // radians for each side.
    const double a = l.yakakudo * kPi / 360;
    if (atEnd) {
        // The direction runs from start to end; at the end it is reversed, so that the wings point
        // back along the line.
        r += kPi;
        tip = QPointF(l.endxmm, l.endymm);
    } else {
        tip = QPointF(l.startxmm, l.startymm);
    }
    wing1 = QPointF(tip.x() + l.yalength * std::cos(r + a), tip.y() - l.yalength * std::sin(r + a));
    wing2 = QPointF(tip.x() + l.yalength * std::cos(r - a), tip.y() - l.yalength * std::sin(r - a));
    return true;
}

// Copies the whole struct and puts the target's own suisentyou back, so a new field of tline is
// carried without a change here.
void copy_line(const tline& s, tline& t) {
    const double keep = t.suisentyou;
    t = s;
    t.suisentyou = keep;
}

// The key is layer in 2 places and number in 5, padded with blanks: layer 3 and number 12 give " 3
// 12". Padding does not shorten, so a layer must fit in two characters for decode_selectionkey to
// split the key correctly.
QString selection_key(int layer, int number) {
    return QString::number(layer).rightJustified(2) + QString::number(number).rightJustified(5);
}

// Everything after the second character is read as the number. A part that is not a number makes
// the result false, but both outputs are still written, with 0 for the part that failed.
bool decode_selectionkey(const QString& key, int& layer, int& number) {
    bool ok1 = false, ok2 = false;
    layer = key.left(2).trimmed().toInt(&ok1);
    number = key.mid(2).trimmed().toInt(&ok2);
    return ok1 && ok2;
}

}  // namespace pe
