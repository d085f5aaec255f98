// The browse form's thumbnail grid in page millimetres on a virtual page 210 mm wide: photo
// size and gaps, slot positions, the data lines under each photo, the scroll range and the
// paging by photo.
#pragma once

#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

namespace viewer {

struct thumbgrid {
    int rows = 3, cols = 2;  // gyousuu, retusuu
    int lines = 0;           // data lines under each photo
    double paperwidthmm = 210, paperheightmm = 297;
    double ml = 2, mr = 2, mt = 2, mb = 2;
    double gapxpercent = 5, gapypercent = 5;
    double pw = 0, ph = 0;  // photo size

    // Photo size from the page, rows, columns and lines; the spare room goes into one gap.
    // False (with gaps reset) when a photo would be smaller than 1 mm x 0.75 mm.
    bool compute();
    // Top-left of the photo in row r, column c (1-based).
    double slotx(int c) const;
    double sloty(int r) const;
    QRectF slotrect(int r, int c) const { return QRectF(slotx(c), sloty(r), pw, ph); }
    // Width of a data line and the left edge of the lines under the photo in column c.
    double linewidth() const { return pw + pw * gapxpercent / 100 * 0.7; }
    double linex(int c) const { return slotx(c) - pw * gapxpercent / 100 * 0.7 / 2; }
    // Room between a photo and its first data line (the current photo's frame lies in it).
    static constexpr double kCaptionGap = 2.0;
    // Height of the data lines under a photo, the gap above them included.
    double captionroom() const { return lines > 0 ? 6.0 * lines + kCaptionGap : 0.0; }
    // Top of data line i (1-based) under the photo in row r.
    double liney(int r, int i) const { return sloty(r) + ph + 6 * (i - 1) + kCaptionGap; }
    int slotcount() const { return rows * cols; }
};

// The message of a grid too small for its photos.
QString grid_too_small_message();

// Largest scroll position of the bar for count photos: (count - R x C) div C + 1, at least 3.
int scroll_maximum(int count, int rows, int cols);

// Paging by photo over a list of count photos. position is the scroll row, current the 1-based
// current photo (0 none). Each step returns the notice to show when it does nothing.
struct photopaging {
    int count = 0, rows = 3, cols = 2;
    int position = 0, current = 0;

    std::optional<QString> first();
    std::optional<QString> prior();
    std::optional<QString> next();
    std::optional<QString> last();
    // After the scroll position moved: keeps the current photo on the visible rows.
    void keep_visible();
    // Photo number shown in slot k (1-based), counting from the scroll position.
    int photo_in_slot(int k) const { return position * cols + k; }
};

}  // namespace viewer
