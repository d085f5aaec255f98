// One-pixel polylines drawn straight into an image's pixels, where QPainter's aliased cosmetic
// pen (width 0, square caps) puts them: the points taken in 26.6 fixed point, the steps in
// 16.16, a segment's ends joined without a doubled or a missing pixel.
#pragma once

#include <QImage>
#include <QPointF>
#include <climits>
#include <cstdint>

namespace dxf {

class HairlineDrawer {
public:
    // Draws in black on a Format_Grayscale8, Format_RGB32 or Format_ARGB32(_Premultiplied)
    // image, or sets the pixels' bits of a Format_Mono one; nothing on others.
    explicit HairlineDrawer(QImage& image);

    void polyline(const QPointF* points, int count);

private:
    enum Dir { kNone = 0, kDown = 1, kUp = 2, kRight = 4, kLeft = 8, kVertical = 3, kHorizontal = 12 };
    struct Pixel {
        int x = INT_MIN, y = INT_MIN;  // none
    };
    bool clip(double& x1, double& y1, double& x2, double& y2);
    void endOfClosed(double x1, double y1, double x2, double y2);
    bool segment(double x1, double y1, double x2, double y2, int caps);
    // The pixels of a walk: n pixels, the major coordinate from `major` on, the minor one the
    // 16.16 `minor` stepped by `inc`.
    void walk(bool vertical, int64_t minor, int inc, int major, int n);
    template <int kind, bool vertical, bool checked>
    void walkAs(int64_t minor, int inc, int major, int n);

    uchar* bits_ = nullptr;
    qsizetype bytesPerLine_ = 0;
    int width_ = 0, height_ = 0;
    enum Kind { kMono, kGrey, kArgb };
    Kind kind_ = kGrey;
    double xmin_ = 0, xmax_ = 0, ymin_ = 0, ymax_ = 0;
    Pixel last_;
    int lastDir_ = kNone;
    bool lastAxisAligned_ = false;
};

}  // namespace dxf
