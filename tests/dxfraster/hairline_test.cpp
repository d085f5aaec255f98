// The hairline drawer puts its pixels exactly where QPainter's aliased cosmetic pen puts them.
#include "dxfraster/hairline.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using dxf::HairlineDrawer;

namespace {

using Outline = std::vector<QPointF>;

QImage white(QImage::Format format, int w, int h) {
    QImage img(w, h, format);
    if (format == QImage::Format_Mono) {
        img.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
        img.fill(0);
    } else {
        img.fill(Qt::white);
    }
    return img;
}

// The pixels QPainter leaves dark are those set on a one-bit image.
bool samePixels(const QImage& want, const QImage& got) {
    if (got.format() != QImage::Format_Mono) return want == got;
    for (int y = 0; y < want.height(); ++y) {
        const uchar* grey = want.constScanLine(y);
        const uchar* bits = got.constScanLine(y);
        for (int x = 0; x < want.width(); ++x)
            if ((grey[x] < 128) != bool(bits[x / 8] & (0x80 >> (x % 8)))) return false;
    }
    return true;
}

// Outlines whose pixels differ between QPainter's drawing and the drawer's, each drawn alone on
// a white image (so that no other outline hides a difference); the first of them in *firstBad.
int differences(const std::vector<Outline>& outlines, QImage::Format format, int w, int h, int* firstBad) {
    int bad = 0;
    // QPainter cannot draw on a one-bit image: its grey drawing stands for it.
    const QImage blankWant = white(format == QImage::Format_Mono ? QImage::Format_Grayscale8 : format, w, h);
    const QImage blank = white(format, w, h);
    for (size_t i = 0; i < outlines.size(); ++i) {
        const Outline& o = outlines[i];
        QImage want = blankWant, got = blank;
        {
            QPainter p(&want);
            p.setPen(QPen(Qt::black, 0));
            p.drawPolyline(o.data(), int(o.size()));
        }
        HairlineDrawer drawer(got);
        drawer.polyline(o.data(), int(o.size()));
        if (!samePixels(want, got) && bad++ == 0) *firstBad = int(i);
    }
    return bad;
}

Outline circle(double cx, double cy, double r, int steps, double start = 0, double sweep = 360) {
    Outline o;
    for (int i = 0; i <= steps; ++i) {
        const double t = (start + sweep * i / steps) * M_PI / 180;
        o.emplace_back(cx + r * std::cos(t), cy + r * std::sin(t));
    }
    return o;
}

std::vector<Outline> randomLines(quint32 seed, int n, double lo, double hi) {
    QRandomGenerator rnd(seed);
    std::vector<Outline> v;
    const auto c = [&] { return lo + rnd.generateDouble() * (hi - lo); };
    for (int i = 0; i < n; ++i) v.push_back({QPointF(c(), c()), QPointF(c(), c())});
    return v;
}

// Paths of many steps shorter than a pixel, turning often.
std::vector<Outline> wiggles(quint32 seed) {
    QRandomGenerator rnd(seed);
    std::vector<Outline> v;
    for (int i = 0; i < 40; ++i) {
        Outline o{QPointF(rnd.bounded(200.0), rnd.bounded(200.0))};
        for (int k = 0; k < 60; ++k)
            o.push_back(o.back() + QPointF(rnd.bounded(3.0) - 1.5, rnd.bounded(3.0) - 1.5) * (k % 3 ? 0.4 : 2));
        if (i % 2) o.push_back(o.front());  // closed
        v.push_back(o);
    }
    return v;
}

std::vector<Outline> circles(quint32 seed) {
    QRandomGenerator rnd(seed);
    std::vector<Outline> v;
    for (int i = 0; i < 120; ++i) {
        const double r = i % 3 ? rnd.bounded(60.0) : rnd.bounded(2.0);
        const int steps = int(std::clamp(r * 4, 8.0, 360.0));
        if (i % 2) v.push_back(circle(rnd.bounded(200.0), rnd.bounded(200.0), r, steps));
        else v.push_back(circle(rnd.bounded(200.0), rnd.bounded(200.0), r, steps, rnd.bounded(360.0), 1 + rnd.bounded(358.0)));
    }
    return v;
}

// Axis-parallel lines, lines through pixel centres and edges, turning back on themselves.
std::vector<Outline> exact() {
    std::vector<Outline> v;
    for (double f : {0.0, 0.25, 0.5, 0.75, 1.0 / 64, 63.0 / 64}) {
        v.push_back({QPointF(10 + f, 20), QPointF(150 + f, 20)});
        v.push_back({QPointF(30, 10 + f), QPointF(30, 180 + f)});
        v.push_back({QPointF(20 + f, 40 + f), QPointF(120 + f, 140 + f)});
        v.push_back({QPointF(120 + f, 40), QPointF(20, 140 + f)});
        v.push_back({QPointF(50, 60 + f), QPointF(90 + f, 60), QPointF(50 + f, 60.5)});
        v.push_back({QPointF(60 + f, 70), QPointF(60, 110 + f), QPointF(60.4, 75)});
        v.push_back({QPointF(5 + f, 5), QPointF(5.4 + f, 5.2)});  // shorter than a pixel
        v.push_back({QPointF(7 + f, 9), QPointF(7 + f, 9)});      // a point
    }
    v.push_back({QPointF(10, 10), QPointF(100, 10), QPointF(100, 100), QPointF(10, 100), QPointF(10, 10)});
    // Damaged points: not a number, infinite, far out.
    for (double bad : {double(NAN), double(INFINITY), -double(INFINITY), 1e300}) {
        v.push_back({QPointF(bad, 10), QPointF(100, 50), QPointF(20, 20)});
        v.push_back({QPointF(10, 10), QPointF(bad, 50), QPointF(100, 100), QPointF(150, 30)});
        v.push_back({QPointF(10, 10), QPointF(60, bad), QPointF(100, 100)});
        v.push_back({QPointF(10, 10), QPointF(100, 50), QPointF(20, bad)});
    }
    v.push_back({QPointF(110, 110), QPointF(110, 111), QPointF(111, 111), QPointF(110, 110)});
    return v;
}

// Polylines of sharp turns at three scales (under a pixel, a few pixels, tens of pixels),
// some on the half-pixel grid, some closed, some reaching past the image: every rule at the
// joints (a doubled pixel, a gap, a turn back, a row's jump) comes up.
std::vector<Outline> zigzags(quint32 seed, int count) {
    QRandomGenerator rnd(seed);
    std::vector<Outline> v;
    for (int i = 0; i < count; ++i) {
        const double scale = i % 3 == 0 ? 0.3 : i % 3 == 1 ? 3 : 40;
        Outline o{QPointF(rnd.bounded(140.0) - 10, rnd.bounded(110.0) - 10)};
        const int n = 1 + int(rnd.bounded(12));
        for (int k = 0; k < n; ++k)
            o.push_back(o.back() + QPointF(rnd.bounded(2 * scale) - scale, rnd.bounded(2 * scale) - scale));
        if (i % 4 == 1) o.push_back(o.front());
        if (i % 4 == 2)
            for (QPointF& p : o) p = QPointF(std::round(p.x() * 2) / 2, std::round(p.y() * 4) / 4);
        v.push_back(o);
    }
    return v;
}

}  // namespace

TEST(Hairline, SamePixelsAsQPainter) {
    const struct {
        const char* what;
        std::vector<Outline> outlines;
        int w, h;
    } cases[] = {
        {"lines inside", randomLines(1, 300, 0, 199), 200, 200},
        {"lines over the edges", randomLines(2, 300, -80, 280), 200, 200},
        {"lines far outside", randomLines(3, 100, -1e5, 1e5), 200, 200},
        {"short lines", randomLines(4, 400, 50, 56), 120, 120},
        {"wiggles", wiggles(5), 200, 200},
        {"circles and arcs", circles(6), 200, 200},
        {"circles over the edges", circles(7), 120, 90},
        {"exact positions", exact(), 200, 200},
        {"one pixel image", randomLines(8, 20, -2, 3), 1, 1},
        {"sharp turns", zigzags(9, 6000), 120, 90},
    };
    for (QImage::Format format : {QImage::Format_Grayscale8, QImage::Format_RGB32, QImage::Format_Mono}) {
        for (const auto& c : cases) {
            int first = -1;
            EXPECT_EQ(differences(c.outlines, format, c.w, c.h, &first), 0)
                << c.what << " (format " << int(format) << "), outline " << first << " the first";
        }
    }
}

TEST(Hairline, OtherFormatsAreLeftAlone) {
    QImage img = white(QImage::Format_RGB888, 10, 10);
    const QImage before = img;
    HairlineDrawer drawer(img);
    const QPointF line[] = {QPointF(0, 0), QPointF(9, 9)};
    drawer.polyline(line, 2);
    EXPECT_EQ(img, before);
}
