// Shrinking a picture to about N × 10,000 pixels, the one rule of all three programs.
// QtGui only.
#pragma once

#include <QImage>
#include <QSize>

class QImageReader;

namespace t4 {

// The size of a picture shrunk, keeping its proportions, to about pixels10k × 10,000 pixels
// (each side rounded, or cut where rounding would pass the limit; at least 1); the size itself
// when it holds no more pixels than that.
QSize shrunk_picture_size(QSize size, double pixels10k);
// Reads the picture from the reader shrunk to shrunk_picture_size of its size; the result is
// scaled to exactly that size when the reader delivers another one. A null image when the
// picture cannot be read.
QImage read_shrunk_picture(QImageReader& reader, double pixels10k);

}  // namespace t4
