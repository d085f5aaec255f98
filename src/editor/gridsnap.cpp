/*
 * Keeps the one set of grid and snap settings, loads and stores it, and pulls a mouse point onto
 * nearby geometry. The reader and the dialog's OK both write to the object behind gridsnap(),
 * while the searches get their settings as an argument and only read the page store. showsnappoint
 * turns a reach of two pixels into millimetres and runs the searches in a fixed order until one
 * succeeds. Under the diagonal-move constraint they accept only points level with, or straight
 * above or below, the reference point, so a snap cannot make the line slant.
 */
#include "editor/gridsnap.h"

#include "editor/elementdefaults.h"
#include "pageengine/geometry.h"
#include "pageengine/hittest.h"
#include "pageengine/message.h"
#include "pageengine/pagestore.h"
#include "platform/delphi.h"

#include <cmath>

namespace ed {

namespace dl = plat::delphi;

// type counts from 1 and the string from 0: snapOn(4) reads snapflags[3], which is '0' in the
// default 1110111111. A string too short for the type reads as off. type must be at least 1.
bool GridSnapSettings::snapOn(int type) const {
    return snapflags.size() >= type && snapflags[type - 1] == QLatin1Char('1');
}

GridSnapSettings& gridsnap() {
    static GridSnapSettings g;
    return g;
}

namespace {
// The section names belong to the stored format: with another spelling, settings saved earlier
// would read as missing.
const QString kGrid = QStringLiteral("グリッド");
const QString kSnap = QStringLiteral("スナップ");

// A stored value outside lo..hi is taken as missing.
double readReal(const QString& s, const QString& k, double def, double lo, double hi) {
    double v = def;
    // v is reset after a failed conversion too, so nothing the parser left in it gets through. A
    // stored pitch of 0 lies below 0.1 and gives the default 10.
    if (!dl::tryStrToFloat(read_element_setting(s, k, QString()).trimmed(), v) || v < lo || v > hi) v = def;
    return v;
}

QString rangeText(double v) { return general_number(v); }

// The range check of one typed number, the field named in the refusal.
bool withinRange(double v, double lo, double hi, const QString& field) {
    // Both comparisons have to hold, so NaN is refused as well; the limits themselves are allowed.
    if (v >= lo && v <= hi) return true;
    pe::showMessage(QStringLiteral("入力ミス　%1は%2～%3の範囲で入力して下さい").arg(field, rangeText(lo), rangeText(hi)));
    return false;
}

// Lines taking part in the intersection and on-line searches.
bool usableLine(const pe::tline& l, int n, int exclude, bool skipMarkColours) {
    if (!l.active || n == exclude) return false;
    return !(skipMarkColours && (l.color == 0x00EEAB || l.color == 0xFE0000));
}

// The larger distance from the reference point decides, a tie going to horizontal. With the
// reference at (10, 10) and the mouse at (14, 12), 4 >= 2 gives horizontal, and onAxis then asks
// for y = 10.
Movement movement(const SnapQuery& q) {
    if (!q.constrained) return Movement::free;
    return std::fabs(q.rx - q.x) >= std::fabs(q.ry - q.y) ? Movement::horizontal : Movement::vertical;
}

// The diagonal-move constraint; strict asks for "below" instead of "at most" 0.001.
bool onAxis(const SnapQuery& q, double px, double py, bool strict) {
    const Movement m = movement(q);
    if (m == Movement::free) return true;
    const double d = m == Movement::horizontal ? std::fabs(py - q.ry) : std::fabs(px - q.rx);
    return strict ? d < 0.001 : d <= 0.001;
}

// Inactive lines are passed too, so f has to filter them, as the searches do with usableLine. n
// restarts at 1 on each layer. Without a page or its line table f is not called.
template <class F>
void forAllLines(const pe::PageStore& st, F f) {
    const pe::Page* pg = st.current();
    if (!pg || !pg->line) return;
    for (int k = 1; k <= pe::kLayerCount; ++k) {
        const auto& layer = pg->line->ll(k);
        for (int n = 1; n <= layer.count(); ++n) f(*layer.at(n), n);
    }
}
}  // namespace

void read_gridsnap_settings() {
    GridSnapSettings& g = gridsnap();
    g.flaggrid = read_element_setting(kGrid, QStringLiteral("表示"), QStringLiteral("false")) == QLatin1String("true");
    g.gridkijuntenx = readReal(kGrid, QStringLiteral("基準点x"), 0, -kMaxGridPointMm, kMaxGridPointMm);
    g.gridkijunteny = readReal(kGrid, QStringLiteral("基準点y"), 0, -kMaxGridPointMm, kMaxGridPointMm);
    g.gridpitchx = readReal(kGrid, QStringLiteral("ピッチx"), 10, kMinGridPitchMm, kMaxGridPitchMm);
    g.gridpitchy = readReal(kGrid, QStringLiteral("ピッチy"), 10, kMinGridPitchMm, kMaxGridPitchMm);
    // The default is in Delphi's hexadecimal notation while the dialog writes plain decimal; the
    // conversion reads both.
    g.gridcolor = dl::strToIntDef(read_element_setting(kGrid, QStringLiteral("色"), QStringLiteral("$dddddd")).trimmed(), 0xDDDDDD);
    g.snapflags = read_element_setting(kSnap, QStringLiteral("flags"), QStringLiteral("1110111111"));
    g.hanarex = readReal(kSnap, QStringLiteral("一行文字離れx"), 1, -kMaxGridPointMm, kMaxGridPointMm);
    g.hanarey = readReal(kSnap, QStringLiteral("一行文字離れy"), 1, -kMaxGridPointMm, kMaxGridPointMm);
}

bool check_data_and_store(const GridSnapForm& f, double paperw, double paperh) {
    double kx = 0, ky = 0, px = 0, py = 0, hx = 0, hy = 0;
    const bool gridPanel = f.gridOn;
    bool ok = true;
    // Entries of a group that is switched off are not parsed: they may hold anything, and their
    // stored numbers and keys stay as they were.
    if (gridPanel)
        ok = dl::tryStrToFloat(f.kijuntenx.trimmed(), kx) && dl::tryStrToFloat(f.kijunteny.trimmed(), ky) &&
             dl::tryStrToFloat(f.pitchx.trimmed(), px) && dl::tryStrToFloat(f.pitchy.trimmed(), py);
    if (ok && f.cb[4]) ok = dl::tryStrToFloat(f.hanarex.trimmed(), hx) && dl::tryStrToFloat(f.hanarey.trimmed(), hy);
    if (!ok) {
        pe::showMessage(QStringLiteral("入力ミス　半角実数でない所があります"));
        return false;
    }
    // The grid-crossing search divides by the pitches, and the grid is drawn line by line.
    if (gridPanel && (!withinRange(px, kMinGridPitchMm, kMaxGridPitchMm, QStringLiteral("ピッチの横方向(mm)")) ||
                      !withinRange(py, kMinGridPitchMm, kMaxGridPitchMm, QStringLiteral("ピッチの縦方向(mm)"))))
        return false;
    if (f.cb[4] && (!withinRange(hx, -kMaxGridPointMm, kMaxGridPointMm, QStringLiteral("離れの横方向(mm)")) ||
                    !withinRange(hy, -kMaxGridPointMm, kMaxGridPointMm, QStringLiteral("離れの縦方向(mm)"))))
        return false;
    GridSnapSettings& g = gridsnap();
    g.flaggrid = f.gridOn;
    write_element_setting(kGrid, QStringLiteral("表示"), g.flaggrid ? QStringLiteral("true") : QStringLiteral("false"));
    if (gridPanel) {
        // The base point is held to the paper, edges included: on a sheet 210 mm wide an x of 220
        // is refused, although the reader would accept it.
        if (kx < 0 || kx > paperw || ky < 0 || ky > paperh) {
            pe::showMessage(QStringLiteral("用紙の範囲外の点は基準点として指定できません"));
            return false;
        }
        g.gridkijuntenx = kx;
        g.gridkijunteny = ky;
        g.gridpitchx = px;
        g.gridpitchy = py;
        // The texts are written as typed, blanks included; readReal trims them when they are read
        // back.
        write_element_setting(kGrid, QStringLiteral("基準点x"), f.kijuntenx);
        write_element_setting(kGrid, QStringLiteral("基準点y"), f.kijunteny);
        write_element_setting(kGrid, QStringLiteral("ピッチx"), f.pitchx);
        write_element_setting(kGrid, QStringLiteral("ピッチy"), f.pitchy);
    }
    if (f.cb[4]) {
        g.hanarex = hx;
        g.hanarey = hy;
        write_element_setting(kSnap, QStringLiteral("一行文字離れx"), f.hanarex);
        write_element_setting(kSnap, QStringLiteral("一行文字離れy"), f.hanarey);
    }
    // The boxes fill places 1 to 4 and six ones follow. Boxes 1 to 3 set and 4 clear give
    // 1110111111; when that is already the stored string, the key is not written again.
    QString flags;
    for (int i = 1; i <= 4; ++i) flags += f.cb[i] ? QLatin1Char('1') : QLatin1Char('0');
    flags += QStringLiteral("111111");
    if (flags != g.snapflags) {
        g.snapflags = flags;
        write_element_setting(kSnap, QStringLiteral("flags"), flags);
    }
    g.gridcolor = f.color;
    write_element_setting(kGrid, QStringLiteral("色"), QString::number(f.color));
    return true;
}

// Needs no walk over the crossings: the mouse point is expressed in pitches from the base point
// and rounded on each axis. With base 0, pitch 10 and x = 20.3, u is 2.03 and i is 2, so px
// becomes 20. The switch for type 4 is tested here, the other three in showsnappoint.
bool find_gridkouten(const GridSnapSettings& g, const SnapQuery& q, double t, double& px, double& py) {
    if (!g.snapOn(4) || !(g.gridpitchx > 0) || !(g.gridpitchy > 0)) return false;
    const double u = (q.x - g.gridkijuntenx) / g.gridpitchx;
    const double i = static_cast<double>(dl::round(u));
    // The remainder is turned back into millimetres to compare with t: 0.03 of a 10 mm pitch is
    // 0.3 mm. Each axis is tested alone, so the reach is a square around the crossing.
    if (std::fabs((u - i) * g.gridpitchx) > t) return false;
    const double v = (q.y - g.gridkijunteny) / g.gridpitchy;
    const double j = static_cast<double>(dl::round(v));
    if (std::fabs((v - j) * g.gridpitchy) > t) return false;
    const double cx = i * g.gridpitchx + g.gridkijuntenx, cy = j * g.gridpitchy + g.gridkijunteny;
    if (!onAxis(q, cx, cy, false)) return false;
    px = cx;
    py = cy;
    return true;
}

// Measures the distance to each line once, then intersects only pairs whose lines both pass within
// t of the mouse point, which keeps the quadratic part small.
bool find_kouten(const pe::PageStore& st, const SnapQuery& q, double t, double& px, double& py) {
    struct Near {
        const pe::tline* l;
        double d;
    };
    std::vector<Near> lines;
    forAllLines(st, [&](const pe::tline& l, int n) {
        // Lines that are left out or cannot be measured keep this large distance, and the
        // comparison with t below drops them.
        double d = 999999;
        if (usableLine(l, n, q.excludelineno, true)) {
            double fx = 0, fy = 0, dist = 0;
            int which = 0;
            if (pe::get_distance_to_segment(q.x, q.y, l.startxmm, l.startymm, l.endxmm, l.endymm, fx, fy, which, dist))
                d = std::fabs(dist);
        }
        lines.push_back({&l, d});
    });
    double best = 9999;
    bool found = false;
    for (size_t a = 0; a < lines.size(); ++a) {
        if (lines[a].d > t) continue;
        // Starting at a + 1 visits each pair once and never pairs a line with itself. The list
        // runs through the layers, so lines of different layers are paired too.
        for (size_t b = a + 1; b < lines.size(); ++b) {
            if (lines[b].d > t) continue;
            const pe::tline& la = *lines[a].l;
            const pe::tline& lb = *lines[b].l;
            double xc = 0, yc = 0;
            // Only the result 0 counts as a crossing here, whereas the line commands accept any
            // result that is not negative.
            if (pe::kouten(la.startxmm, la.startymm, la.endxmm, la.endymm, lb.startxmm, lb.startymm, lb.endxmm,
                           lb.endymm, xc, yc) != 0)
                continue;
            const double d2 = (xc - q.x) * (xc - q.x) + (yc - q.y) * (yc - q.y);
            // A crossing off the axis must not update best, or it would hide a farther one that
            // meets the constraint.
            if (d2 >= best || !onAxis(q, xc, yc, false)) continue;
            best = d2;
            px = xc;
            py = yc;
            found = true;
        }
    }
    return found;
}

bool find_tanten(const pe::PageStore& st, double bpixelpermm, const SnapQuery& q, double& px, double& py) {
    bool isStart = false;
    const pe::Hit h = pe::find_nearest_line_end(st, bpixelpermm, q.excludelineno, q.x, q.y, isStart);
    if (!h) return false;
    const pe::tline* l = st.current()->line->element(h.layer, h.number);
    const double ex = isStart ? l->startxmm : l->endxmm, ey = isStart ? l->startymm : l->endymm;
    // The constraint is tested after the nearest end is chosen; an end off the axis fails the
    // search, and showsnappoint goes on to points on lines.
    if (!onAxis(q, ex, ey, true)) return false;
    px = ex;
    py = ey;
    return true;
}

// Free movement takes the point found by the distance function. Constrained movement computes
// where the line crosses the axis through the reference point, so its result needs no onAxis test.
bool find_senjyouten(const pe::PageStore& st, const SnapQuery& q, double t, double& px, double& py) {
    double best = 9999;
    bool found = false;
    const Movement m = movement(q);
    forAllLines(st, [&](const pe::tline& l, int n) {
        if (!usableLine(l, n, q.excludelineno, true)) return;
        if (m == Movement::free) {
            double fx = 0, fy = 0, dist = 0;
            int which = 0;
            if (!pe::get_distance_to_segment(q.x, q.y, l.startxmm, l.startymm, l.endxmm, l.endymm, fx, fy, which, dist))
                return;
            if (which != 0) return;
            const double d = std::fabs(dist);
            if (d < t && d < best) {
                best = d;
                px = fx;
                py = fy;
                found = true;
            }
            return;
        }
        // Crossing with the horizontal or vertical through the reference point.
        double xc = 0, yc = 0;
        const double dx = l.endxmm - l.startxmm, dy = l.endymm - l.startymm;
        if (m == Movement::horizontal) {
            // A line parallel to the movement has no single crossing, and its zero extent would be
            // the divisor below.
            if (std::fabs(dy) < 1e-12) return;
            yc = q.ry;
            // For a line from (0, 0) to (10, 20) and ry = 5, xc is 0 + 10 × 5 / 20 = 2.5.
            xc = l.startxmm + dx * (yc - l.startymm) / dy;
        } else {
            if (std::fabs(dx) < 1e-12) return;
            xc = q.rx;
            yc = l.startymm + dy * (xc - l.startxmm) / dx;
        }
        const double d = std::hypot(xc - q.x, yc - q.y);
        if (d >= t || d >= best) return;
        // The formula treats the line as endless. Crossings past its ends are dropped before best
        // is updated, or they could shut out a real one.
        if (xc < std::min(l.startxmm, l.endxmm) || xc > std::max(l.startxmm, l.endxmm) ||
            yc < std::min(l.startymm, l.endymm) || yc > std::max(l.startymm, l.endymm))
            return;
        best = d;
        px = xc;
        py = yc;
        found = true;
    });
    return found;
}

SnapResult showsnappoint(const pe::PageStore& st, const GridSnapSettings& g, double bp, const SnapQuery& q) {
    SnapResult r;
    if (!(bp > 0)) return r;
    // Two pixels in millimetres: 0.5 at 4 pixels per mm, and less as the view is enlarged.
    const double t = 2 / bp;
    double x = 0, y = 0;
    int type = 0;
    // The order matters: a crossing or an end is also a point on a line, so the on-line search
    // comes last or it would hide them. A failed search leaves x and y alone.
    if (find_gridkouten(g, q, t, x, y))
        type = 4;
    else if (g.snapOn(1) && find_kouten(st, q, t, x, y))
        type = 1;
    else if (g.snapOn(2) && find_tanten(st, bp, q, x, y))
        type = 2;
    else if (g.snapOn(3) && find_senjyouten(st, q, t, x, y))
        type = 3;
    if (type == 0) return r;
    r.flagsnapped = true;
    r.snaptypeno = type;
    r.x = x;
    r.y = y;
    return r;
}

}  // namespace ed
