/*
 * Plain arithmetic for laying out thumbnails, reordering them and cutting out a zoom area, with no
 * state kept between calls. The grid computed by fit_thumb_grid is the input of thumb_cell_origin,
 * so both must add the same 24 pixels to the picture height of a cell. The other two functions
 * stand alone.
 */
#include "photoin/thumbgrid.h"

#include "platform/delphi.h"

#include <algorithm>
#include <cmath>

namespace t4 {

ThumbGrid fit_thumb_grid(int W, int H, int n) {
    n = std::max(1, n);
    ThumbGrid g;
    double best = -99999;
    int bestc = 1, bestr = n;
    bool endedColumnLimited = false;
    // A picture is limited by its column width or, at 4:3, by its row height, and the smaller one
    // counts. The first column count that brings no gain ends the search. With W 405, H 300, n 4,
    // the widths are 59.7, 158, then 128.3, so 2 columns win.
    for (int c = 1; c <= n + 1; ++c) {
        const int r = (n + c - 1) / c;
        const double colw = double(W - 5) / c - 5;
        const double cellh = double(H - 5) / r - 24 - 5;
        const double hw = cellh * 4 / 3;
        const bool columnLimited = colw <= hw;
        const double cand = columnLimited ? colw : hw;
        if (cand > best) {
            best = cand;
            bestc = c;
            bestr = r;
            endedColumnLimited = columnLimited;  // used when the search runs out
        } else {
            endedColumnLimited = columnLimited;
            break;
        }
    }
    using plat::delphi::round;
    g.cols = bestc;
    g.rows = bestr;
    g.best = best;
    g.boxW = std::max<int>(3, int(round(best)));
    g.boxH = std::max<int>(3, int(round(best * 0.75)));
    if (endedColumnLimited) {
        const int more = int(std::floor((H - 5) / (best * 0.75 + 24 + 5)));
        g.rows = std::max(g.rows, more);
    }
    g.gapX = (W - g.cols * best) / (g.cols + 1);
    g.gapY = (H - g.rows * (best * 0.75 + 24)) / (g.rows + 1);
    return g;
}

QPoint thumb_cell_origin(const ThumbGrid& g, int row, int column, int panelHeight) {
    using plat::delphi::round;
    // Fractions are kept until the final rounding, so errors do not add up across the cells.
    const double left = g.gapX + (g.best + g.gapX) * (column - 1);
    const double top = g.gapX + (g.best * 0.75 + 24 + g.gapY) * (row - 1) + panelHeight;
    return {int(round(left)), int(round(top))};
}

// N 6, range 2 to 3, t 5 gives 1 4 2 3 5 6. A target inside the range would list positions twice.
std::vector<int> idousyori_order(int N, int fromno, int tono, int t) {
    const int a = std::min(fromno, tono), b = std::max(fromno, tono);
    std::vector<int> order;
    auto add = [&](int from, int to) {
        for (int i = from; i <= to; ++i) order.push_back(i);
    };
    if (t < a) {
        add(1, t - 1);
        add(a, b);
        add(t, a - 1);
        add(b + 1, N);
    } else {
        add(1, a - 1);
        add(b + 1, t - 1);
        add(a, b);
        add(t, N);
    }
    return order;
}

QRect partial_zoom_rect(int ix, int iy, int vw, int vh, int W, int H) {
    using plat::delphi::round;
    const int s = int(round(W * 0.3));
    int x0 = vw > 0 ? int(round(double(ix) / vw * W - s / 2.0)) : 0;
    x0 = std::max(0, x0);
    // The side is 30% of W, so shifting left at the right edge always leaves room: W 1000 and a
    // point at the far right give 700 to 1000.
    int x1 = x0 + s;
    if (x1 > W) {
        x1 = W;
        x0 = W - s;
    }
    int y0 = vh > 0 ? int(round(double(iy) / vh * H - s / 2.0)) : 0;
    y0 = std::max(0, y0);
    int y1 = y0 + s;
    if (y1 > H) {
        y1 = H;
        y0 = std::max(0, H - s);
    }
    // QRect's corner points are inclusive, hence the minus 1.
    return QRect(QPoint(std::max(0, x0), y0), QPoint(x1 - 1, y1 - 1));
}

}  // namespace t4
