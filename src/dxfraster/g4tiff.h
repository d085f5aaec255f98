// A one-bit TIFF with CCITT Group 4 compression, built row by row from packed rows (eight pixels
// a byte, the first in the high bit, a set bit black), in the layout libtiff gives such a file:
// the header, the one strip, then the directory and its resolutions.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <vector>

namespace dxf {

class G4TiffWriter {
public:
    // dpi 0: no resolution tags.
    G4TiffWriter(int width, int height, double xDpi = 0, double yDpi = 0);
    // The next row, (width + 7) / 8 bytes; bits past the width are ignored.
    void addRow(const unsigned char* packed);
    // The whole file; every row must have been added.
    QByteArray finish();

    int width() const { return width_; }

private:
    void encodeRow();
    void putBits(uint32_t code, int length);
    void putRun(int run, bool black);

    int width_, height_, rows_ = 0;
    double xDpi_, yDpi_;
    // The row being coded, padded past the width for whole-word reads, and the changes of it
    // and of the row above.
    std::vector<unsigned char> row_;
    std::vector<int> curChanges_, refChanges_;
    QByteArray out_;
    uint64_t bits_ = 0;  // pending bits, the oldest highest
    int pending_ = 0;
};

}  // namespace dxf
