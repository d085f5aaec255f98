#include "dxfraster/g4tiff.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace dxf {

namespace {

struct Code {
    uint16_t bits = 0;
    uint8_t length = 0;
};

constexpr Code code(const char* s) {
    Code c;
    for (; *s; ++s) {
        c.bits = uint16_t(c.bits << 1 | (*s == '1'));
        ++c.length;
    }
    return c;
}

// Terminating codes of runs 0..63.
constexpr const char* kWhiteTerm[64] = {
    "00110101", "000111",   "0111",     "1000",     "1011",     "1100",     "1110",     "1111",
    "10011",    "10100",    "00111",    "01000",    "001000",   "000011",   "110100",   "110101",
    "101010",   "101011",   "0100111",  "0001100",  "0001000",  "0010111",  "0000011",  "0000100",
    "0101000",  "0101011",  "0010011",  "0100100",  "0011000",  "00000010", "00000011", "00011010",
    "00011011", "00010010", "00010011", "00010100", "00010101", "00010110", "00010111", "00101000",
    "00101001", "00101010", "00101011", "00101100", "00101101", "00000100", "00000101", "00001010",
    "00001011", "01010010", "01010011", "01010100", "01010101", "00100100", "00100101", "01011000",
    "01011001", "01011010", "01011011", "01001010", "01001011", "00110010", "00110011", "00110100"};
constexpr const char* kBlackTerm[64] = {
    "0000110111",   "010",          "11",           "10",           "011",          "0011",
    "0010",         "00011",        "000101",       "000100",       "0000100",      "0000101",
    "0000111",      "00000100",     "00000111",     "000011000",    "0000010111",   "0000011000",
    "0000001000",   "00001100111",  "00001101000",  "00001101100",  "00000110111",  "00000101000",
    "00000010111",  "00000011000",  "000011001010", "000011001011", "000011001100", "000011001101",
    "000001101000", "000001101001", "000001101010", "000001101011", "000011010010", "000011010011",
    "000011010100", "000011010101", "000011010110", "000011010111", "000001101100", "000001101101",
    "000011011010", "000011011011", "000001010100", "000001010101", "000001010110", "000001010111",
    "000001100100", "000001100101", "000001010010", "000001010011", "000000100100", "000000110111",
    "000000111000", "000000100111", "000000101000", "000001011000", "000001011001", "000000101011",
    "000000101100", "000001011010", "000001100110", "000001100111"};
// Make-up codes of runs 64, 128, .. 1728.
constexpr const char* kWhiteMakeup[27] = {
    "11011",     "10010",     "010111",    "0110111",   "00110110",  "00110111",  "01100100",
    "01100101",  "01101000",  "01100111",  "011001100", "011001101", "011010010", "011010011",
    "011010100", "011010101", "011010110", "011010111", "011011000", "011011001", "011011010",
    "011011011", "010011000", "010011001", "010011010", "011000",    "010011011"};
constexpr const char* kBlackMakeup[27] = {
    "0000001111",    "000011001000",  "000011001001",  "000001011011",  "000000110011",
    "000000110100",  "000000110101",  "0000001101100", "0000001101101", "0000001001010",
    "0000001001011", "0000001001100", "0000001001101", "0000001110010", "0000001110011",
    "0000001110100", "0000001110101", "0000001110110", "0000001110111", "0000001010010",
    "0000001010011", "0000001010100", "0000001010101", "0000001011010", "0000001011011",
    "0000001100100", "0000001100101"};
// Make-up codes of runs 1792, 1856, .. 2560, the same for both colours.
constexpr const char* kWideMakeup[13] = {
    "00000001000",  "00000001100",  "00000001101",  "000000010010", "000000010011",
    "000000010100", "000000010101", "000000010110", "000000010111", "000000011100",
    "000000011101", "000000011110", "000000011111"};

struct RunTable {
    Code term[64];
    Code makeup[41];  // [k] for a run of 64 * (k + 1)
};

constexpr RunTable runTable(const char* const* term, const char* const* makeup) {
    RunTable t;
    for (int i = 0; i < 64; ++i) t.term[i] = code(term[i]);
    for (int i = 0; i < 27; ++i) t.makeup[i] = code(makeup[i]);
    for (int i = 0; i < 13; ++i) t.makeup[27 + i] = code(kWideMakeup[i]);
    return t;
}

constexpr RunTable kWhite = runTable(kWhiteTerm, kWhiteMakeup);
constexpr RunTable kBlack = runTable(kBlackTerm, kBlackMakeup);

constexpr Code kPass = code("0001");
constexpr Code kHorizontal = code("001");
// Vertical codes for a1 - b1 = -3 .. 3.
constexpr Code kVertical[7] = {code("0000010"), code("000010"), code("010"), code("1"),
                               code("011"),     code("000011"), code("0000011")};
constexpr Code kEol = code("000000000001");

inline uint64_t word_at(const unsigned char* row, int word) {
    uint64_t v;
    std::memcpy(&v, row + size_t(word) * 8, 8);
    return qFromBigEndian(v);
}

// The positions where a row's colour changes (the pixel before the first counting as white),
// in order, then the width three times: change k turns the row black when k is even.
void changes_of(const unsigned char* row, int width, std::vector<int>& out) {
    out.clear();
    const int words = (width + 63) / 64;
    uint64_t before = 0;  // the last pixel of the previous word, in the top bit
    for (int i = 0; i < words; ++i) {
        uint64_t v = word_at(row, i);
        if ((i + 1) * 64 > width) v &= ~uint64_t(0) << ((i + 1) * 64 - width);  // past the width: white
        uint64_t t = v ^ (v >> 1 | before);
        before = v << 63;
        while (t) {
            const int b = __builtin_clzll(t);
            out.push_back(i * 64 + b);
            t &= ~(uint64_t(1) << 63) >> b;
        }
    }
    // A change just past the last pixel (back to white) is not one of the row's.
    while (!out.empty() && out.back() >= width) out.pop_back();
    out.insert(out.end(), 3, width);
}

// The exact fraction of a float resolution, as a TIFF RATIONAL.
void rational(double value, uint32_t* num, uint32_t* den) {
    const double v = double(float(value));
    uint64_t d = 1;
    while (v * double(d) != std::floor(v * double(d)) && v * double(d) * 2 < 4294967295.0 && d < (uint64_t(1) << 31)) d *= 2;
    uint64_t n = uint64_t(std::llround(v * double(d)));
    while (d > 1 && n % 2 == 0) {
        n /= 2;
        d /= 2;
    }
    *num = uint32_t(std::min<uint64_t>(n, 0xFFFFFFFFu));
    *den = uint32_t(d);
}

}  // namespace

G4TiffWriter::G4TiffWriter(int width, int height, double xDpi, double yDpi)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), xDpi_(xDpi), yDpi_(yDpi) {
    const size_t bytes = (size_t(width_) + 63) / 64 * 8 + 8;
    row_.assign(bytes, 0);
    refChanges_.assign(3, width_);  // above the first row: all white
    out_.reserve(8 + size_t(width_) * height_ / 64);
    out_.append("II*\0\0\0\0\0", 8);  // the directory's place is set at the end
}

void G4TiffWriter::putBits(uint32_t bits, int length) {
    bits_ = bits_ << length | bits;
    pending_ += length;
    if (pending_ >= 32) {
        pending_ -= 32;
        const uint32_t word = qToBigEndian(uint32_t(bits_ >> pending_));
        out_.append(reinterpret_cast<const char*>(&word), 4);
    }
}

void G4TiffWriter::putRun(int run, bool black) {
    const RunTable& t = black ? kBlack : kWhite;
    while (run >= 2624) {
        putBits(t.makeup[39].bits, t.makeup[39].length);  // 2560
        run -= 2560;
    }
    if (run >= 64) {
        const Code& c = t.makeup[run / 64 - 1];
        putBits(c.bits, c.length);
        run %= 64;
    }
    putBits(t.term[run].bits, t.term[run].length);
}

void G4TiffWriter::addRow(const unsigned char* packed) {
    if (rows_ >= height_) return;
    const size_t bytes = (size_t(width_) + 7) / 8;
    std::memcpy(row_.data(), packed, bytes);
    changes_of(row_.data(), width_, curChanges_);
    encodeRow();
    std::swap(curChanges_, refChanges_);
    ++rows_;
}

// Two-dimensional coding of the row against the one above: a0 the last coded position and its
// colour, a1/a2 the next changes on this row, b1/b2 those on the row above, taken from the rows'
// lists of changes with indices that only move on.
void G4TiffWriter::encodeRow() {
    const int w = width_;
    const int* cur = curChanges_.data();
    const int* ref = refChanges_.data();
    int a0 = -1;
    bool black = false;
    int i = 0, j = 0;  // first changes past a0 on this row and on the row above
    for (;;) {
        while (cur[i] <= a0) ++i;
        while (ref[j] <= a0) ++j;
        const int a1 = cur[i];
        // b1: the first change above past a0 to the colour opposite a0's (black at even indices).
        const int k = j + ((j % 2 == 0) == black);
        const int b1 = ref[k], b2 = ref[k + 1];
        if (b2 < a1) {
            putBits(kPass.bits, kPass.length);
            a0 = b2;
        } else if (std::abs(a1 - b1) <= 3) {
            const Code& c = kVertical[a1 - b1 + 3];
            putBits(c.bits, c.length);
            a0 = a1;
            black = !black;
        } else {
            const int a2 = cur[i + 1];
            putBits(kHorizontal.bits, kHorizontal.length);
            putRun(a1 - std::max(a0, 0), black);
            putRun(a2 - a1, !black);
            a0 = a2;
        }
        if (a0 >= w) break;
    }
}

QByteArray G4TiffWriter::finish() {
    const std::vector<unsigned char> white(row_.size(), 0);
    while (rows_ < height_) addRow(white.data());
    putBits(kEol.bits, kEol.length);
    putBits(kEol.bits, kEol.length);
    while (pending_ >= 8) {
        pending_ -= 8;
        out_.append(char(bits_ >> pending_));
    }
    if (pending_ > 0) out_.append(char(bits_ << (8 - pending_)));
    pending_ = 0;
    const uint32_t stripBytes = uint32_t(out_.size() - 8);
    if (out_.size() % 2) out_.append('\0');

    const bool withDpi = xDpi_ > 0 && yDpi_ > 0;
    const int entries = withDpi ? 14 : 11;
    const uint32_t ifd = uint32_t(out_.size());
    const uint32_t extra = ifd + 2 + 12 * entries + 4;  // where the resolutions go
    const auto put16 = [this](uint16_t v) {
        v = qToLittleEndian(v);
        out_.append(reinterpret_cast<const char*>(&v), 2);
    };
    const auto put32 = [this](uint32_t v) {
        v = qToLittleEndian(v);
        out_.append(reinterpret_cast<const char*>(&v), 4);
    };
    enum { kShort = 3, kLong = 4, kRational = 5 };
    const auto entry = [&](uint16_t tag, uint16_t type, uint32_t value) {
        put16(tag);
        put16(type);
        put32(1);
        if (type == kShort) {
            put16(uint16_t(value));
            put16(0);
        } else {
            put32(value);
        }
    };
    // Short where the value fits, as libtiff chooses.
    const auto shortOrLong = [](uint32_t v) { return v <= 0xFFFF ? kShort : kLong; };
    const uint32_t ifdLe = qToLittleEndian(ifd);
    std::memcpy(out_.data() + 4, &ifdLe, 4);
    put16(uint16_t(entries));
    entry(256, shortOrLong(uint32_t(width_)), uint32_t(width_));
    entry(257, shortOrLong(uint32_t(height_)), uint32_t(height_));
    entry(258, kShort, 1);     // bits per sample
    entry(259, kShort, 4);     // CCITT Group 4
    entry(262, kShort, 0);     // white is zero
    entry(266, kShort, 1);     // fill order: high bit first
    entry(273, kLong, 8);      // strip offset
    entry(277, kShort, 1);     // samples per pixel
    entry(278, shortOrLong(uint32_t(height_)), uint32_t(height_));  // rows per strip
    entry(279, kLong, stripBytes);
    if (withDpi) {
        entry(282, kRational, extra);
        entry(283, kRational, extra + 8);
    }
    entry(284, kShort, 1);  // planar configuration: contiguous
    if (withDpi) entry(296, kShort, 2);  // resolution in inches
    put32(0);  // no next directory
    if (withDpi) {
        for (double dpi : {xDpi_, yDpi_}) {
            uint32_t num = 0, den = 1;
            rational(dpi, &num, &den);
            put32(num);
            put32(den);
        }
    }
    return std::move(out_);
}

}  // namespace dxf
