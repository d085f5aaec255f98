/*
 * Paints an animated seasonal splash picture. A template page is read into a view, a run of its
 * polygons and arcs is taken as source, and on every tick fresh copies are turned, scaled and
 * shifted into slots behind the sources, then painted. start has to run first, because it sizes
 * the copy slots and sets the pixel measures that the paint methods share. paintAll gives the full
 * picture, and paintStep then refreshes a strip at the left from the same copy slots. Slot numbers
 * count from 1 and the vectors from 0, hence the many "- 1" terms.
 */
#include "tpage/splashscene.h"

#include "tpage/objectdraw.h"
#include "tpage/polygon.h"

#include "platform/delphi.h"
#include "platform/errorchain.h"

#include <QPainter>

#include <cmath>
#include <utility>

namespace tp {
namespace {

// Red sits in the lowest byte, so 0x00AAFF becomes red 255, green 170, blue 0.
QColor wincolor(int c) { return QColor(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff); }
int roundi(double v) { return int(plat::delphi::round(v)); }

void moveBy(double& x, double& y, double dx, double dy) {
    x += dx;
    y += dy;
}

}  // namespace

// Months 3 to 11 are tested in ranges; whatever is left, including 12, 1, 2 and numbers outside
// 1..12, becomes winter.
SeasonStyle seasonOf(int month) {
    SeasonStyle s;
    if (month >= 3 && month <= 5) {
        // The values are positional and must follow the field order of SeasonStyle. The last four
        // are the source slots: 17 to 20 gives four polygons, 32 to 32 a single arc.
        s = {Season::Spring, QStringLiteral("k-k-k-sprash_haru.tpage"), 0xAAFFAA, 20, 0x008800, 0x00AA00, 0xAAFFAA, 17, 20, 32, 32};
    } else if (month >= 6 && month <= 8) {
        s = {Season::Summer, QStringLiteral("k-k-k-sprash_natu.tpage"), 0xFFFFA1, 40, 0xFFFF88, 0xFFFF88, 0xFFFFDD, 17, 20, 32, 32};
    } else if (month >= 9 && month <= 11) {
        s = {Season::Autumn, QStringLiteral("k-k-k-sprash_aki.tpage"), 0x00AAFF, 30, 0x00AAFF, 0x00AAFF, 0xAADDFF, 17, 18, 32, 43};
    } else {
        // A first arc slot of 0 makes sourceArcs() return 0, which switches off the arc loops for
        // winter.
        s = {Season::Winter, QStringLiteral("k-k-k-sprash_fuyu.tpage"), 0xFFFFFF, 50, 0x010000, 0x010000, 0xAAAAAA, 17, 23, 0, 0};
    }
    return s;
}

QString splashPageFolder(const QString& programFolder) {
    return programFolder + QStringLiteral("/オペレーションガイド関係/デモ工事/テンプレートページ");
}

// The base and the random part are percentages: spring's 20 with a random 30 gives 0.5.
double splashScale(const SeasonStyle& style, int random) { return (style.scaleBase + random) / 100.0; }

// Going up from 20, the value reaches 20.5, is set back to 19.5 and the direction flips; going
// down from 0 it passes -0.5 and becomes 0.5. A start within 0..20 therefore stays there.
void swingStep(double& degrees, bool& increasing) {
    if (increasing) {
        degrees += 0.5;
        if (degrees > 20) {
            increasing = false;
            degrees -= 1;
        }
    } else {
        degrees -= 0.5;
        if (degrees < 0) {
            increasing = true;
            degrees += 1;
        }
    }
}

void SplashScene::start(const QString& pagePath, const SeasonStyle& season, double figureScale, double startDegrees, QSize client) {
    style = season;
    scale = figureScale;
    degrees = startDegrees;
    view = View{};
    view.number = 1;
    try {
        readDrawingPageFile(view, pagePath, true);
        // The later indexing into the source slots relies on this check, since it uses the slot
        // numbers without testing them again.
        if (int(view.polygons.size()) < style.lastSourcePolygon || int(view.arcs.size()) < style.lastSourceArc)
            plat::fail(QStringLiteral("テンプレートページ %1 に動く図形がありません").arg(pagePath));
    } catch (...) {
        view = View{};
        view.number = 1;
        throw;
    }
    // Empty copies in their slots after the sources.
    view.polygons.resize(size_t(style.lastSourcePolygon + style.sourcePolygons()));
    // In autumn the sources end at slot 43 and twelve copies follow, giving 55 slots. Without the
    // test, winter's zeros would resize the list to 0 and drop the page's arcs.
    if (style.sourceArcs() > 0) view.arcs.resize(size_t(style.lastSourceArc + style.sourceArcs()));
    buffer.clearLists();
    for (int n = style.firstSourcePolygon; n <= style.lastSourcePolygon; ++n) *buffer.copyList(kCopyPolygons) << QString::number(n);
    // The n > 0 test keeps winter, where both limits are 0, from listing a slot 0. The lists stay
    // filled after start, so cloneSources can use them again for every frame.
    for (int n = style.firstSourceArc; n > 0 && n <= style.lastSourceArc; ++n) *buffer.copyList(kCopyArcs) << QString::number(n);
    buffer.copyPageObjects(view);
    // The centred clones replace their sources, which stay hidden.
    for (int k = 0; k < style.sourcePolygons(); ++k) {
        view.polygons[size_t(style.firstSourcePolygon - 1 + k)] = buffer.polygons[size_t(k)];
        view.polygons[size_t(style.firstSourcePolygon - 1 + k)].active = false;
    }
    for (int k = 0; k < style.sourceArcs(); ++k) {
        view.arcs[size_t(style.firstSourceArc - 1 + k)] = buffer.arcs[size_t(k)];
        view.arcs[size_t(style.firstSourceArc - 1 + k)].active = false;
    }
    // Fills the copy slots once, so that a paintAll before the first tick already has figures to
    // show.
    animate();
    view.editmarksHidden = true;
    // The shipped seasonal pages hold only characters of their faces.
    view.ownFacesOnly = true;
    view.fit(client.width(), client.height());
    for (Rectangle& r : view.rectangles) r.active = false;
    W = client.width();
    H = client.height();
    // A client of 1000 by 700 pixels gives a bevel of 7 and a band from row 560 to row 693.
    b = roundi(W * 0.007);
    bandFirst = roundi(H * 8 / 10.0);
    bandLast = H - b;
    Moji name;
    name.topmm = 0.93 * view.pageheightmm;
    name.leftmm = 0.75 * view.pagewidthmm;
    name.widthmm = 0.22 * view.pagewidthmm;
    name.fontname = QStringLiteral("ＭＳ 明朝");
    name.fontsizemm = 11;
    name.mode = 3;
    name.color = 0xFFFFFF;
    name.styleno = 2;
    name.text = QStringLiteral("ホロウミント");
    name.active = true;
    // paintAll takes the name from mojis.back(), so nothing may be appended to mojis after it.
    view.mojis.push_back(name);
}

// The sources in the view are inactive, so the clones are switched on here, in the buffer alone.
void SplashScene::cloneSources() {
    buffer.copyPageObjects(view);
    for (Polygon& g : buffer.polygons) g.active = true;
    for (Arc& a : buffer.arcs) a.active = true;
}

// Every frame starts from the unturned sources and applies the whole angle, so rounding errors do
// not pile up from tick to tick.
void SplashScene::animate() {
    plat::guarded(style.season == Season::Autumn ? 11180 : style.season == Season::Winter ? 11181 : 11179, [&] {
        cloneSources();
        const double w = buffer.width, h = buffer.height;
        const double a = degrees * M_PI / 180;
        buffer.rotateScale(a, scale);
        const double u = std::cos(-a) * w - std::sin(-a) * h;
        const double v = std::sin(-a) * w + std::cos(-a) * h;
        // Target for the middle of the figure's box. With w 100, h 80, scale 0.5, angle 0 and a
        // page height of 200, it is (25, 180): half the scaled size in from the lower left corner.
        const double dx = scale * u / 2, dy = view.pageheightmm - scale * v / 2;
        for (int k = 0; k < style.sourcePolygons() && k < int(buffer.polygons.size()); ++k) {
            Polygon g = buffer.polygons[size_t(k)];
            for (Vertex& vx : g.p) {
                moveBy(vx.xx, vx.yy, dx, dy);
                moveBy(vx.xc, vx.yc, dx, dy);
                moveBy(vx.xm, vx.ym, dx, dy);
            }
            view.polygons[size_t(firstCopyPolygon() - 1 + k)] = g;
        }
        for (int k = 0; k < style.sourceArcs() && k < int(buffer.arcs.size()); ++k) {
            Arc c = buffer.arcs[size_t(k)];
            // The points move together, which keeps the angles that drawArc derives from them; the
            // radius needs no change for a shift.
            moveBy(c.xc, c.yc, dx, dy);
            moveBy(c.xs, c.ys, dx, dy);
            moveBy(c.xe, c.ye, dx, dy);
            moveBy(c.xm, c.ym, dx, dy);
            view.arcs[size_t(firstCopyArc() - 1 + k)] = c;
        }
    });
}

void SplashScene::paintBand(QPainter& p, int x1, int x2) {
    // One row of pixels from x1 to x2 per line of the band, filled rather than stroked.
    if (x2 < x1) std::swap(x1, x2);
    for (int j = bandFirst; j <= bandLast; ++j) {
        // The share runs from 0 in the top row, which is white, to 1 in the bottom row, which has
        // the season's gradient colour. A band of one row takes 1 and avoids a division by zero.
        const double t = bandLast > bandFirst ? double(j - bandFirst) / (bandLast - bandFirst) : 1;
        p.fillRect(QRect(x1, j, x2 - x1 + 1, 1), wincolor(blendColor(style.gradient, 0xFFFFFF, t)));
    }
}

void SplashScene::paintAll(QPainter& p) {
    p.save();
    drawPageBase(p, view, true);
    paintBand(p, b, W - b);
    p.setPen(QPen(wincolor(style.bevelDarkPen), 1));
    p.setBrush(wincolor(style.bevelDarkBrush));
    p.drawPolygon(QPolygon({{W, 0}, {W, H}, {0, H}, {b, H - b}, {W - b, H - b}, {W - b, b}}));
    p.setPen(QPen(wincolor(style.bevelLight), 1));
    p.setBrush(wincolor(style.bevelLight));
    // Shares its slanted corner edges with the dark polygon and is painted second, so the light
    // colour wins along the seam.
    p.drawPolygon(QPolygon({{0, 0}, {W, 0}, {W - b, b}, {b, b}, {b, H - b}, {0, H}}));
    p.setBrush(Qt::NoBrush);
    drawMoji(p, view, view.mojis.back(), 0xFFFFFF, -1);
    // The objects stay inside the bevel, so a figure swinging past the page's edge leaves no
    // trail on the frame.
    p.setClipRect(b, b, W - 2 * b, H - 2 * b);
    redrawView(p, view, true);
    p.restore();
}

void SplashScene::paintStep(QPainter& p) {
    p.save();
    p.setClipRect(b, b, W - 2 * b, H - 2 * b);
    // Refilling the strip first covers the figures' previous position there. At W 1000 and b 7 it
    // spans pixels 8 to 200.
    paintBand(p, b + 1, W / 5);
    for (int k = 0; k < style.sourcePolygons(); ++k) drawPolygon(p, view, view.polygons[size_t(firstCopyPolygon() - 1 + k)], false);
    for (int k = 0; k < style.sourceArcs(); ++k) {
        const Arc& a = view.arcs[size_t(firstCopyArc() - 1 + k)];
        drawArc(p, view, a, false, a.color, 0xFFFFFF, false);
    }
    p.restore();
}

// The angle must change before animate, which reads it, and the copies must be in place before
// paintStep draws them.
void SplashScene::tick(QPainter& p) {
    swingStep(degrees, increasing);
    animate();
    paintStep(p);
}

}  // namespace tp
