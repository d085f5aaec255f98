// A one-bit drawing page of one-pixel lines (the border, both diagonals, a circle) and the check
// that a smaller copy of it, or the page shown somewhere, keeps every line dark along its length
// and its paper light.
#pragma once

#include <QImage>
#include <QImageWriter>
#include <QRectF>
#include <QString>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace lineart {

struct Line {
    QString name;
    std::vector<QPointF> points;  // along the line, in the page's pixels
};

inline int radius(int w, int h) { return std::min(w, h) / 3; }

// The lines of a w × h page, each sampled at 400 points.
inline std::vector<Line> lines(int w, int h) {
    constexpr int n = 400;
    std::vector<Line> out;
    auto segment = [&](const char* name, QPointF a, QPointF b) {
        Line l{QString::fromLatin1(name), {}};
        for (int i = 0; i <= n; ++i) l.points.push_back(a + (b - a) * (double(i) / n));
        out.push_back(l);
    };
    const double r = w - 1, b = h - 1;
    segment("top", {0, 0}, {r, 0});
    segment("bottom", {0, b}, {r, b});
    segment("left", {0, 0}, {0, b});
    segment("right", {r, 0}, {r, b});
    segment("falling diagonal", {0, 0}, {r, b});
    segment("rising diagonal", {r, 0}, {0, b});
    Line circle{QStringLiteral("circle"), {}};
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        circle.points.emplace_back(w / 2 + radius(w, h) * std::cos(a), h / 2 + radius(w, h) * std::sin(a));
    }
    out.push_back(circle);
    return out;
}

// Places of the paper well away from every line.
inline std::vector<QPointF> paper(int w, int h) {
    return {{w * 0.5, h * 0.08}, {w * 0.08, h * 0.5}, {w * 0.5, h * 0.5 - radius(w, h) / 2.0}};
}

// The page: black one-pixel lines on white, one bit a pixel (bit 1 black), drawn a pixel at a
// time so that a page of any size costs its one bit a pixel.
inline QImage page(int w, int h) {
    QImage img(w, h, QImage::Format_Mono);
    img.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    img.fill(0);
    auto dot = [&](int x, int y) {
        if (x >= 0 && y >= 0 && x < w && y < h) img.setPixel(x, y, 1);
    };
    auto line = [&](int x0, int y0, int x1, int y1) {  // Bresenham: eight-connected
        const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        for (int err = dx + dy;;) {
            dot(x0, y0);
            if (x0 == x1 && y0 == y1) break;
            const int e2 = 2 * err;
            if (e2 >= dy) err += dy, x0 += sx;
            if (e2 <= dx) err += dx, y0 += sy;
        }
    };
    line(0, 0, w - 1, 0);
    line(0, h - 1, w - 1, h - 1);
    line(0, 0, 0, h - 1);
    line(w - 1, 0, w - 1, h - 1);
    line(0, 0, w - 1, h - 1);
    line(w - 1, 0, 0, h - 1);
    const int cx = w / 2, cy = h / 2, r = radius(w, h);
    for (int x = 0, y = r, d = 1 - r; x <= y; ++x) {  // midpoint circle, eight octants
        for (const auto& [a, b] : {std::pair{x, y}, std::pair{y, x}}) {
            dot(cx + a, cy + b), dot(cx - a, cy + b), dot(cx + a, cy - b), dot(cx - a, cy - b);
        }
        if (d < 0) {
            d += 2 * x + 3;
        } else {
            d += 2 * (x - y) + 5;
            --y;
        }
    }
    return img;
}

// Writes the page as an LZW-compressed TIFF (small on disk, whatever its size).
inline bool writeTiff(const QString& path, const QImage& img) {
    QImageWriter w(path, "tiff");
    w.setCompression(1);
    return w.write(img);
}

namespace detail {
// The darkest grey within a pixel of where page point pt lands in `placed` of `shown`.
inline int darkestNear(const QImage& shown, QSize page, const QRectF& placed, QPointF pt) {
    const double x = placed.left() + (pt.x() + 0.5) * placed.width() / page.width();
    const double y = placed.top() + (pt.y() + 0.5) * placed.height() / page.height();
    const QRect inside = placed.toAlignedRect().intersected(shown.rect());
    int darkest = 255;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint at(int(std::floor(x)) + dx, int(std::floor(y)) + dy);
            if (inside.contains(at)) darkest = std::min(darkest, qGray(shown.pixel(at)));
        }
    return darkest;
}
}  // namespace detail

// The first place where a line of the w × h page, shown in `placed` of `shown`, has no pixel
// darker than darkBelow; empty when every line keeps dark pixels along its length.
inline QString lineGap(const QImage& shown, QSize page, const QRectF& placed, int darkBelow = 128) {
    for (const Line& l : lines(page.width(), page.height()))
        for (const QPointF& pt : l.points)
            if (detail::darkestNear(shown, page, placed, pt) >= darkBelow)
                return QStringLiteral("%1 at %2,%3").arg(l.name).arg(pt.x()).arg(pt.y());
    return QString();
}

// The first place of the paper that came out darker than lightFrom; empty when none did.
inline QString darkPaper(const QImage& shown, QSize page, const QRectF& placed, int lightFrom = 200) {
    for (const QPointF& pt : paper(page.width(), page.height()))
        if (detail::darkestNear(shown, page, placed, pt) < lightFrom)
            return QStringLiteral("paper at %1,%2").arg(pt.x()).arg(pt.y());
    return QString();
}

}  // namespace lineart
