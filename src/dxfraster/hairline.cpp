#include "dxfraster/hairline.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <type_traits>
#include <utility>

namespace dxf {

namespace {

enum { kCapBegin = 1, kCapEnd = 2 };

inline int fixed26(double v) { return int(v * 64.); }  // truncated, as a cast does

// a / b in 16.16, truncated; in 32 bits where a fits, a 64-bit division being much slower.
inline int fixedDiv(int a, int b) {
    if (a >= -0x7fff && a <= 0x7fff) return a * 65536 / b;
    return int((int64_t(a) * 65536) / b);
}

inline int swapCaps(int caps) { return ((caps & kCapBegin) << 1) | ((caps & kCapEnd) >> 1); }

}  // namespace

HairlineDrawer::HairlineDrawer(QImage& image) {
    switch (image.format()) {
    case QImage::Format_Mono:
        kind_ = kMono;
        break;
    case QImage::Format_Grayscale8:
        kind_ = kGrey;
        break;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        kind_ = kArgb;
        break;
    default:
        return;
    }
    bits_ = image.bits();
    bytesPerLine_ = image.bytesPerLine();
    width_ = image.width();
    height_ = image.height();
    // Segments are cut a pixel outside the image, so that where a segment runs does not depend
    // on how much of it lies outside.
    xmin_ = -1;
    xmax_ = width_ + 1;
    ymin_ = -1;
    ymax_ = height_ + 1;
}

// False when some of the segment is left; the end's pixel is forgotten when the end is cut.
bool HairlineDrawer::clip(double& x1, double& y1, double& x2, double& y2) {
    if (x1 < xmin_) {
        if (x2 <= xmin_) goto out;
        y1 += (y2 - y1) / (x2 - x1) * (xmin_ - x1);
        x1 = xmin_;
    } else if (x1 > xmax_) {
        if (x2 >= xmax_) goto out;
        y1 += (y2 - y1) / (x2 - x1) * (xmax_ - x1);
        x1 = xmax_;
    }
    if (x2 < xmin_) {
        last_.x = INT_MIN;
        y2 += (y2 - y1) / (x2 - x1) * (xmin_ - x2);
        x2 = xmin_;
    } else if (x2 > xmax_) {
        last_.x = INT_MIN;
        y2 += (y2 - y1) / (x2 - x1) * (xmax_ - x2);
        x2 = xmax_;
    }
    if (y1 < ymin_) {
        if (y2 <= ymin_) goto out;
        x1 += (x2 - x1) / (y2 - y1) * (ymin_ - y1);
        y1 = ymin_;
    } else if (y1 > ymax_) {
        if (y2 >= ymax_) goto out;
        x1 += (x2 - x1) / (y2 - y1) * (ymax_ - y1);
        y1 = ymax_;
    }
    if (y2 < ymin_) {
        last_.x = INT_MIN;
        x2 += (x2 - x1) / (y2 - y1) * (ymin_ - y2);
        y2 = ymin_;
    } else if (y2 > ymax_) {
        last_.x = INT_MIN;
        x2 += (x2 - x1) / (y2 - y1) * (ymax_ - y2);
        y2 = ymax_;
    }
    // A point that is not a number (or an infinite one cut to a side) leaves nothing to draw.
    if (std::isnan(x1) || std::isnan(y1) || std::isnan(x2) || std::isnan(y2)) goto out;
    return false;
out:
    last_.x = INT_MIN;
    return true;
}

// The last pixel and direction of the closing segment of a closed outline, so that its first
// segment joins it.
void HairlineDrawer::endOfClosed(double rx1, double ry1, double rx2, double ry2) {
    last_ = Pixel();
    if (clip(rx1, ry1, rx2, ry2)) return;
    int x1 = fixed26(rx1), y1 = fixed26(ry1), x2 = fixed26(rx2), y2 = fixed26(ry2);
    if (std::abs(x2 - x1) < std::abs(y2 - y1)) {
        const bool up = y1 > y2;
        if (up) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const int xinc = fixedDiv(x2 - x1, y2 - y1);
        int64_t x = int64_t(x1) * 1024;
        const int y = (y1 + 32) >> 6, ys = (y2 + 32) >> 6;
        if (y == ys) return;
        x += ((int64_t(y) * 64 + (xinc > 0 ? 32 : 0) - y1) * xinc) >> 6;
        if (up) {
            last_ = {int(x >> 16), y};
            lastDir_ = kUp;
        } else {
            last_ = {int((x + int64_t(ys - y - 1) * xinc) >> 16), ys - 1};
            lastDir_ = kDown;
        }
        lastAxisAligned_ = std::abs(xinc) < (1 << 14);
    } else {
        if (x1 == x2) return;
        const bool left = x1 > x2;
        if (left) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const int yinc = fixedDiv(y2 - y1, x2 - x1);
        int64_t y = int64_t(y1) * 1024;
        const int x = (x1 + 32) >> 6, xs = (x2 + 32) >> 6;
        if (x == xs) return;
        y += ((int64_t(x) * 64 + (yinc > 0 ? 32 : 0) - x1) * yinc) >> 6;
        if (left) {
            last_ = {x, int(y >> 16)};
            lastDir_ = kLeft;
        } else {
            last_ = {xs - 1, int((y + int64_t(xs - x - 1) * yinc) >> 16)};
            lastDir_ = kRight;
        }
        lastAxisAligned_ = std::abs(yinc) < (1 << 14);
    }
}

// One segment, stepped along its longer axis. True when it drew or was meant to (a length of a
// pixel or more, or wholly outside).
bool HairlineDrawer::segment(double rx1, double ry1, double rx2, double ry2, int caps) {
    bool drew = std::abs(rx2 - rx1) + std::abs(ry2 - ry1) >= 1.0;
    if (clip(rx1, ry1, rx2, ry2)) return true;
    int x1 = fixed26(rx1), y1 = fixed26(ry1), x2 = fixed26(rx2), y2 = fixed26(ry2);
    Pixel last = last_;
    // The walk is written once for a mostly vertical segment: a mostly horizontal one walks with
    // the axes exchanged.
    const bool vertical = std::abs(x2 - x1) < std::abs(y2 - y1);
    if (!vertical) {
        if (x1 == x2) return true;
        std::swap(x1, y1);
        std::swap(x2, y2);
    }
    const int fwd = vertical ? kDown : kRight, back = vertical ? kUp : kLeft;
    const int mask = vertical ? kVertical : kHorizontal;
    int dir = fwd;
    const bool swapped = y1 > y2;
    if (swapped) {
        std::swap(y1, y2);
        std::swap(x1, x2);
        caps = swapCaps(caps);
        dir = back;
    }
    const int xinc = fixedDiv(x2 - x1, y2 - y1);
    int64_t x = int64_t(x1) * 1024;
    // Turning back on the previous segment: the joint gets a cap.
    if ((lastDir_ ^ mask) == dir) caps |= swapped ? kCapEnd : kCapBegin;
    if (caps & kCapBegin) {
        y1 -= 32;
        x -= xinc >> 1;
    }
    if (caps & kCapEnd) y2 += 32;
    int y = (y1 + 32) >> 6, ys = (y2 + 32) >> 6;
    // A begin cap that rounds past the previous segment's last pixel starts after it instead.
    if ((caps & kCapBegin) && (vertical ? last_.y : last_.x) == y + 1) ++y;
    if (y != ys) {
        x += ((int64_t(y) * 64 + (xinc > 0 ? 32 : 0) - y1) * xinc) >> 6;
        // Swapped back to the image's axes.
        const auto pixel = [vertical](int64_t a, int b) {
            return vertical ? Pixel{int(a >> 16), b} : Pixel{b, int(a >> 16)};
        };
        Pixel first = pixel(x, y);
        last = pixel(x + int64_t(ys - y - 1) * xinc, ys - 1);
        if (swapped) std::swap(first, last);
        const bool axisAligned = std::abs(xinc) < (1 << 14);
        if (last_.x != INT_MIN) {
            if (first.x == last_.x && first.y == last_.y) {
                // The joint's pixel is the previous segment's.
                if (swapped) {
                    --ys;
                } else {
                    ++y;
                    x += xinc;
                }
            } else if (lastDir_ != dir &&
                       ((axisAligned && lastAxisAligned_ && last_.x != first.x && last_.y != first.y) ||
                        std::abs(last_.x - first.x) > 1 || std::abs(last_.y - first.y) > 1)) {
                // A gap at the joint: one more pixel.
                if (swapped) {
                    ++ys;
                } else {
                    --y;
                    x -= xinc;
                }
            } else if (lastDir_ == dir && std::abs(last_.x - first.x) <= 1 && std::abs(last_.y - first.y) > 1) {
                // Going on the same way but a row away: half a step over.
                x += xinc >> 1;
                const int minor = int((swapped ? x : x + int64_t(ys - y - 1) * xinc) >> 16);
                (vertical ? last.x : last.y) = minor;
            }
        }
        lastDir_ = dir;
        lastAxisAligned_ = axisAligned;
        walk(vertical, x, xinc, y, std::max(ys - y, 1));
        drew = true;
    }
    last_ = last;
    return drew;
}

template <int kind, bool vertical, bool checked>
void HairlineDrawer::walkAs(int64_t minor, int inc, int major, int n) {
    for (; n > 0; --n, ++major, minor += inc) {
        const int x = vertical ? int(minor >> 16) : major;
        const int y = vertical ? major : int(minor >> 16);
        if (checked && (unsigned(x) >= unsigned(width_) || unsigned(y) >= unsigned(height_))) continue;
        uchar* row = bits_ + y * bytesPerLine_;
        if (kind == kMono) row[x >> 3] |= uchar(0x80 >> (x & 7));
        else if (kind == kGrey) row[x] = 0;
        else reinterpret_cast<quint32*>(row)[x] = 0xff000000u;
    }
}

void HairlineDrawer::walk(bool vertical, int64_t minor, int inc, int major, int n) {
    // Unchecked when the walk's ends lie in the image: the minor coordinate only moves one way.
    const int minorEnd = int((minor + int64_t(n - 1) * inc) >> 16), minorStart = int(minor >> 16);
    const int majorLimit = vertical ? height_ : width_, minorLimit = vertical ? width_ : height_;
    const bool inside = major >= 0 && major + n <= majorLimit && minorStart >= 0 && minorStart < minorLimit &&
                        minorEnd >= 0 && minorEnd < minorLimit;
    const auto as = [&](auto kindTag) {
        constexpr int k = decltype(kindTag)::value;
        if (vertical) {
            if (inside) walkAs<k, true, false>(minor, inc, major, n);
            else walkAs<k, true, true>(minor, inc, major, n);
        } else {
            if (inside) walkAs<k, false, false>(minor, inc, major, n);
            else walkAs<k, false, true>(minor, inc, major, n);
        }
    };
    switch (kind_) {
    case kMono:
        as(std::integral_constant<int, kMono>());
        break;
    case kGrey:
        as(std::integral_constant<int, kGrey>());
        break;
    case kArgb:
        as(std::integral_constant<int, kArgb>());
    }
}

void HairlineDrawer::polyline(const QPointF* pts, int count) {
    if (!bits_ || count < 2) return;
    last_ = {INT_MIN, INT_MIN};
    lastDir_ = kNone;
    lastAxisAligned_ = false;
    // Closed when the ends are the same point exactly (QPointF's == allows a difference).
    const bool closed = pts[0].x() == pts[count - 1].x() && pts[0].y() == pts[count - 1].y();
    if (closed) endOfClosed(pts[count - 2].x(), pts[count - 2].y(), pts[count - 1].x(), pts[count - 1].y());
    QPointF p = pts[0];
    int caps = closed ? 0 : kCapBegin;
    for (int i = 1; i < count; ++i) {
        const QPointF& q = pts[i];
        if (!closed && i == count - 1) caps |= kCapEnd;
        const bool moved = segment(p.x(), p.y(), q.x(), q.y(), caps);
        // A segment shorter than a pixel that drew nothing leaves its start for the next one.
        if (moved || i == 1 || i == count - 1) p = q;
        caps = 0;
    }
}

}  // namespace dxf
