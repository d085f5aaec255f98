// Grid of a thumbnail pane: rows, cell sizes and places from the pane's size and column count.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <vector>

class QPainter;

namespace sorter {

struct ThumbCell {
    QRect cell;
    QRect nameLabel;    // above the cell
    QRect folderLabel;  // below the cell
};

struct PaneLayout {
    int columns = 3;
    int rows = 1;
    double cellWidth = 0;
    double cellHeight = 0;
    double labelHeight = 0;  // d: 10 points in pixels
    std::vector<ThumbCell> cells;  // row by row, numbered from 1 in the pane
    int perPage() const { return rows * columns; }
};

// pane 1 leaves two label heights per row, pane 2 one. width and height are the pane's client
// area below the header; header is the height of the bars above the grid.
PaneLayout make_pane_layout(int pane, int columns, double width, double height, double header, double dpiY);

// The picture stretched over a cell of that size, as a painter with smooth transforms draws it
// into the cell: the blank picture of every empty cell is drawn once a size.
QImage cell_picture(const QImage& picture, const QSize& cell, qreal devicePixelRatio = 1);
// Whether every pixel of the picture is opaque white (grey or RGB pictures): drawn into a cell it
// leaves the cell's white ground as it is.
bool picture_is_white(const QImage& picture);

// The frame of a cell as a pen of one pixel in that colour draws cell.adjusted(0, 0, -1, -1); at
// one device pixel a pixel it is four bars, which spares the raster engine's stroker. Leaves the
// painter's pen at that colour.
void draw_cell_frame(QPainter& painter, const QRect& cell, const QColor& colour);

// (count - 1) div perPage + 1: an empty list has one page.
int page_count(int count, int perPage);
// 0-based list positions [first, last) shown on the page (clipped to the list).
void page_range(int page, int perPage, int count, int* first, int* last);

// Progress of showing one page: the window opens at the first cell whose reduced copy must be
// made, and its bar counts the cells left at that moment.
class PageProgress {
public:
    explicit PageProgress(int photoCells) : remaining_(photoCells) {}
    bool isOpen() const { return open_; }
    // Opens the window (once).
    void open();
    void cellDone();
    // The window was closed before the page ended.
    void closed() { open_ = false; }
    // (cells at opening - cells left) / cells at opening × 100, rounded; 0 before opening.
    int percent() const;

private:
    int remaining_;
    int atOpening_ = 0;
    bool open_ = false;
};
// Caption of the page-display progress window.
QString page_progress_caption();

// Size in units of 10000 pixels for a reduced copy (at least about 4 × (screen width / 1024)²).
int reduced_size_units(int sizeArg, double screenWidth, double pixelCount);

}  // namespace sorter
