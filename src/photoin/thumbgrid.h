// Geometry and reordering of the thumbnail pane, and the cut-out of the partial zoom.
#pragma once

#include <QRect>
#include <vector>

namespace t4 {

struct ThumbGrid {
    int cols = 1;
    int rows = 1;
    double best = 0;  // image box width before rounding
    int boxW = 3;
    int boxH = 3;
    double gapX = 0;
    double gapY = 0;
};
// Fits n photos (at least 1 is assumed) into a pane of width W and height H (below its panel).
ThumbGrid fit_thumb_grid(int W, int H, int n);
// Left and top of the upper label of cell (row, column), both from 1.
QPoint thumb_cell_origin(const ThumbGrid& g, int row, int column, int panelHeight);

// New order of positions 1..N after moving the range between a and b (either order) to
// target t (outside the range; N + 1 moves it to the end).
std::vector<int> idousyori_order(int N, int fromno, int tono, int t);

// Square cut-out of the partial zoom for point (ix, iy) of a slot picture of size (vw, vh) on
// an image of W x H. The square is clipped to the image when it is taller than the image.
QRect partial_zoom_rect(int ix, int iy, int vw, int vh, int W, int H);

}  // namespace t4
