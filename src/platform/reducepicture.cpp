/*
 * Scales a picture to a given size so that thin lines in a two-colour drawing stay visible, where
 * plain averaging would fade them towards the paper. reducePicture first asks isTwoColourPicture,
 * which gathers the colours through collectColours and gives up at a third one. With two distinct
 * colours the darker is the ink, and each result pixel is mixed between paper and ink by the count
 * of ink pixels in its part of the source. Other pictures, those of one colour or of a format not
 * handled here included, go to Qt's smooth scaling.
 */
#include "platform/reducepicture.h"

#include <algorithm>
#include <array>
#include <vector>

namespace plat {

namespace {

// The distinct colours of a picture, up to the third.
struct Colours {
    std::array<QRgb, 2> seen{};
    int count = 0;
    // False once a third colour turns up.
    bool add(QRgb c) {
        for (int i = 0; i < count; ++i)
            if (seen[size_t(i)] == c) return true;
        if (count == 2) return false;
        seen[size_t(count++)] = c;
        return true;
    }
};

// Indexes past the end of the colour table still get a colour: 0 is white, the others black.
QRgb tableColour(const QImage& image, int index) {
    if (index < image.colorCount()) return image.color(index);
    return index == 0 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
}

// False means more than two colours or a format not handled here; callers cannot tell which. For
// the 1-bit formats both table entries count, even if no pixel uses one of them.
bool collectColours(const QImage& image, Colours& colours) {
    const int w = image.width(), h = image.height();
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        return colours.add(tableColour(image, 0)) && colours.add(tableColour(image, 1));
    case QImage::Format_Indexed8: {
        std::array<bool, 256> met{};
        for (int y = 0; y < h; ++y) {
            const uchar* line = image.constScanLine(y);
            for (int x = 0; x < w; ++x) {
                if (met[line[x]]) continue;
                met[line[x]] = true;
                if (!colours.add(tableColour(image, line[x]))) return false;
            }
        }
        return true;
    }
    case QImage::Format_Grayscale8:
        for (int y = 0; y < h; ++y) {
            const uchar* line = image.constScanLine(y);
            for (int x = 0; x < w; ++x)
                if (!colours.add(qRgb(line[x], line[x], line[x]))) return false;
        }
        return true;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32: {
        // The top byte of an RGB32 pixel is not guaranteed to be 0xff, so it is forced; otherwise
        // equal colours could compare as different. inkOfRow must do the same to match the ink.
        const QRgb opaque = image.format() == QImage::Format_RGB32 ? 0xff000000u : 0u;
        for (int y = 0; y < h; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            QRgb last = line[0] | opaque;
            if (!colours.add(last)) return false;
            for (int x = 1; x < w; ++x) {
                const QRgb c = line[x] | opaque;
                // Only a change of colour along the row reaches add, so long runs cost one
                // comparison a pixel.
                if (c != last && !colours.add(last = c)) return false;
            }
        }
        return true;
    }
    default:
        return false;
    }
}

// Marks the ink pixels of row y (1 ink, 0 paper).
void inkOfRow(const QImage& image, int y, QRgb ink, std::vector<uchar>& out) {
    const int w = image.width();
    const uchar* line = image.constScanLine(y);
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB: {
        // Relies on ink and paper being different, which reducePicture ensures before it comes
        // here.
        const int inkBit = tableColour(image, 1) == ink ? 1 : 0;
        const bool msb = image.format() == QImage::Format_Mono;
        for (int x = 0; x < w; ++x) {
            const int bit = (line[x >> 3] >> (msb ? 7 - (x & 7) : (x & 7))) & 1;
            out[size_t(x)] = bit == inkBit;
        }
        break;
    }
    case QImage::Format_Indexed8: {
        std::array<uchar, 256> isInk{};
        for (int i = 0; i < 256; ++i) isInk[size_t(i)] = tableColour(image, i) == ink;
        for (int x = 0; x < w; ++x) out[size_t(x)] = isInk[line[x]];
        break;
    }
    case QImage::Format_Grayscale8:
        for (int x = 0; x < w; ++x) out[size_t(x)] = line[x] == qRed(ink);
        break;
    default: {
        const QRgb opaque = image.format() == QImage::Format_RGB32 ? 0xff000000u : 0u;
        const auto* px = reinterpret_cast<const QRgb*>(line);
        for (int x = 0; x < w; ++x) out[size_t(x)] = (px[x] | opaque) == ink;
        break;
    }
    }
}

// The first source index of each result pixel's part, and the end: edges[i] = i × from / to.
std::vector<int> partEdges(int from, int to) {
    std::vector<int> e(size_t(to) + 1);
    // Multiplied in 64 bits, as i × from can pass the int range. From 10 to 4 the edges are 0, 2,
    // 5, 7, 10: parts differ in width but leave no gap.
    for (int i = 0; i <= to; ++i) e[size_t(i)] = int(qint64(i) * from / to);
    return e;
}

// Share 0 gives exactly the paper and 256 exactly the ink; 128 between paper 255 and ink 0 gives
// 128.
int mixChannel(int paper, int ink, int share256) { return paper + (((ink - paper) * share256 + 128) >> 8); }

}  // namespace

// A picture of one colour also returns true, with ink and paper equal. Brightness is compared
// without alpha, and on a tie the colour met first stays the ink.
bool isTwoColourPicture(const QImage& image, QRgb* ink, QRgb* paper) {
    if (image.isNull()) return false;
    Colours colours;
    if (!collectColours(image, colours) || colours.count == 0) return false;
    QRgb dark = colours.seen[0], light = colours.count > 1 ? colours.seen[1] : dark;
    if (qGray(light) < qGray(dark)) std::swap(dark, light);
    if (ink) *ink = dark;
    if (paper) *paper = light;
    return true;
}

QImage reducePicture(const QImage& image, QSize size) {
    if (image.isNull() || size.isEmpty()) return QImage();
    if (size == image.size()) return image;
    QRgb ink = 0, paper = 0;
    if (!isTwoColourPicture(image, &ink, &paper) || ink == paper)
        return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    const int W = image.width(), w = size.width(), h = size.height();
    const std::vector<int> ex = partEdges(W, w), ey = partEdges(image.height(), h);
    const bool alpha = qAlpha(ink) < 255 || qAlpha(paper) < 255;
    QImage out(size, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (out.isNull()) return out;
    std::vector<uchar> row(size_t(W), 0);
    std::vector<qint64> column(size_t(W), 0), before(size_t(W) + 1, 0);
    for (int oy = 0; oy < h; ++oy) {
        // When enlarging, neighbouring edges can coincide (2 to 4 gives 0, 0, 1, 1, 2), so a part
        // is at least one row high.
        const int y0 = ey[size_t(oy)], y1 = std::max(ey[size_t(oy) + 1], y0 + 1);
        std::fill(column.begin(), column.end(), 0);
        for (int y = y0; y < y1; ++y) {
            inkOfRow(image, y, ink, row);
            for (int x = 0; x < W; ++x) column[size_t(x)] += row[size_t(x)];
        }
        // Running sums: before[x] is the ink in this band left of column x, so a part's count is
        // one subtraction, whatever its width.
        for (int x = 0; x < W; ++x) before[size_t(x) + 1] = before[size_t(x)] + column[size_t(x)];
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(oy));
        for (int ox = 0; ox < w; ++ox) {
            const int x0 = ex[size_t(ox)], x1 = std::max(ex[size_t(ox) + 1], x0 + 1);
            const qint64 n = before[size_t(x1)] - before[size_t(x0)];
            // A line across the part covers about as many pixels as the part's longer side, one
            // that cuts a corner fewer: half of that already shows as the ink.
            const int full = std::max(1, (std::max(x1 - x0, y1 - y0) + 1) / 2);
            // For a 4×4 part full is 2: one ink pixel gives share 128, two or more the full 256.
            const int share = int(std::min<qint64>(256, n * 256 / full));
            dst[ox] = qRgba(mixChannel(qRed(paper), qRed(ink), share), mixChannel(qGreen(paper), qGreen(ink), share),
                            mixChannel(qBlue(paper), qBlue(ink), share), mixChannel(qAlpha(paper), qAlpha(ink), share));
        }
    }
    return out;
}

}  // namespace plat
