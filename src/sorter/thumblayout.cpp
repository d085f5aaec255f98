#include "sorter/thumblayout.h"

#include "platform/delphi.h"
#include "platform/errorchain.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace sorter {

using plat::delphi::round;
using plat::delphi::trunc;

PaneLayout make_pane_layout(int pane, int columns, double W, double H, double header, double dpiY) {
    PaneLayout L;
    L.columns = std::max(1, columns);
    const double d = 10.0 / 72.0 * dpiY;
    const double labels = pane == 1 ? 2 * d : d;
    L.labelHeight = d;
    const double c = L.columns;
    const double g = W / c / 1.07;
    const double p = g * 0.75 * 1.07 + labels;
    const double r = H / p;
    double colGap, rowGap;
    if (trunc(r) == round(r)) {
        L.rows = int(trunc(r));
        L.cellWidth = g;
        L.cellHeight = 0.75 * g;
        colGap = 0.07 * g;
        rowGap = L.rows > 0 ? (H - L.rows * (L.cellHeight + labels)) / L.rows : 0;
    } else {
        L.rows = int(round(r));
        L.cellHeight = (H - L.rows * labels) / L.rows / 1.07;
        rowGap = 0.07 * L.cellHeight;
        L.cellWidth = L.cellHeight / 0.75;
        colGap = (W - c * L.cellWidth) / c;
    }
    if (L.rows < 1) {
        // A pane too low for one row still shows one, squeezed to the height there is.
        L.rows = 1;
        L.cellHeight = std::max(8.0, H - labels);
        L.cellWidth = std::min(g, L.cellHeight / 0.75);
        colGap = (W - c * L.cellWidth) / c;
        rowGap = 0;
    }
    const int cw = int(round(L.cellWidth));
    const int ch = int(round(L.cellHeight));
    for (int j = 1; j <= L.rows; ++j)
        for (int i = 1; i <= L.columns; ++i) {
            const int left = int(round((colGap + L.cellWidth) * (i - 1) + colGap / 2));
            const double topD = pane == 1 ? header + rowGap / 2 + d + (L.cellHeight + rowGap + 2 * d) * (j - 1)
                                          : header + rowGap / 2 + d + (rowGap + d + L.cellHeight) * (j - 1);
            const int top = int(round(topD));
            ThumbCell t;
            t.cell = QRect(left, top, cw, ch);
            t.nameLabel = QRect(left, int(round(top - d - 2)), cw, int(round(d)));
            t.folderLabel = QRect(left, top + ch, cw, int(round(d)));
            L.cells.push_back(t);
        }
    return L;
}

void draw_cell_frame(QPainter& p, const QRect& cell, const QColor& colour) {
    p.setPen(colour);
    if (p.device()->devicePixelRatio() != 1 || !p.transform().isIdentity() || cell.width() < 2 ||
        cell.height() < 2) {
        p.drawRect(cell.adjusted(0, 0, -1, -1));
        return;
    }
    p.fillRect(QRect(cell.left(), cell.top(), cell.width(), 1), colour);
    p.fillRect(QRect(cell.left(), cell.bottom(), cell.width(), 1), colour);
    p.fillRect(QRect(cell.left(), cell.top() + 1, 1, cell.height() - 2), colour);
    p.fillRect(QRect(cell.right(), cell.top() + 1, 1, cell.height() - 2), colour);
}

int page_count(int count, int perPage) {
    if (perPage < 1) return 1;
    return count <= 0 ? 1 : (count - 1) / perPage + 1;
}

void page_range(int page, int perPage, int count, int* first, int* last) {
    *first = perPage * (page - 1);
    *last = std::min(count, perPage * page);
    if (*first > *last) *first = *last;
}

void PageProgress::open() {
    if (open_) return;
    open_ = true;
    atOpening_ = remaining_;
}

void PageProgress::cellDone() {
    if (remaining_ > 0) --remaining_;
}

int PageProgress::percent() const {
    if (!open_ || atOpening_ <= 0) return 0;
    return int(plat::delphi::round(double(atOpening_ - remaining_) / atOpening_ * 100));
}

QString page_progress_caption() { return QString(17, QChar(0x3000)) + QStringLiteral("読み込み中"); }

int reduced_size_units(int sizeArg, double screenWidth, double pixelCount) {
    if (sizeArg != 0) return sizeArg;
    const double k = screenWidth / 1024.0;
    return int(std::max(round(4 * k * k), round(pixelCount * 1.2 / 10000)));
}

namespace {

// The colour of a picture whose pixels are all one opaque colour; nothing for any other.
std::optional<QRgb> plainColour(const QImage& picture) {
    if (picture.isNull()) return std::nullopt;
    const int w = picture.width();
    if (picture.format() == QImage::Format_Grayscale8) {
        const uchar v = picture.constScanLine(0)[0];
        for (int y = 0; y < picture.height(); ++y) {
            const uchar* row = picture.constScanLine(y);
            if (std::any_of(row, row + w, [v](uchar p) { return p != v; })) return std::nullopt;
        }
        return qRgb(v, v, v);
    }
    if (picture.format() == QImage::Format_RGB32) {
        const QRgb v = reinterpret_cast<const QRgb*>(picture.constScanLine(0))[0] | 0xFF000000u;
        for (int y = 0; y < picture.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            if (std::any_of(row, row + w, [v](QRgb p) { return (p | 0xFF000000u) != v; })) return std::nullopt;
        }
        return v;
    }
    return std::nullopt;
}

}  // namespace

bool picture_is_white(const QImage& picture) {
    const std::optional<QRgb> plain = plainColour(picture);
    return plain && *plain == qRgb(255, 255, 255);
}

QImage cell_picture(const QImage& picture, const QSize& cell, qreal devicePixelRatio) {
    // Opaque, so drawing it into a window copies its pixels without blending.
    QImage out(cell * devicePixelRatio, QImage::Format_RGB32);
    out.setDevicePixelRatio(devicePixelRatio);
    out.fill(Qt::white);
    // A picture of one colour scales to that colour over the whole cell when the cell is a whole
    // number of device pixels, and to the white ground anyway when it is white (the shipped
    // blank picture), so it is filled instead of scaled.
    if (const std::optional<QRgb> plain = plainColour(picture)) {
        if (*plain == qRgb(255, 255, 255)) return out;
        if (QSizeF(cell) * devicePixelRatio == QSizeF(out.size())) {
            out.fill(*plain);
            return out;
        }
    }
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // In bands of a few rows: the raster engine hands a taller scaled drawing out to threads of
    // its own, which cost more to start than this small picture takes.
    constexpr int kBand = 32;
    for (int y = 0; y < out.height(); y += kBand) {
        p.setClipRect(QRectF(0, y / devicePixelRatio, cell.width(), kBand / devicePixelRatio));
        p.drawImage(QRect(QPoint(0, 0), cell), picture);
    }
    return out;
}

}  // namespace sorter
