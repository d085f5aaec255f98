// The Group 4 TIFF encoder: the same file, byte for byte, as libtiff writes for the same pixels,
// and the pixels read back unchanged.
#include "dxfraster/dxfraster.h"
#include "../support/testsupport.h"

#include <QImage>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <tiffio.h>

using testsupport::TempDir;

namespace {

bool dark(const QImage& gray, int x, int y) { return gray.constScanLine(y)[x] < 128; }

// The file libtiff writes for the image with the tags the raster copies carry.
QByteArray libtiffG4(const QImage& gray, const QString& path) {
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tif) return QByteArray();
    const int w = gray.width(), h = gray.height();
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(w));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(h));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(tif, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(h));
    if (gray.dotsPerMeterX() > 0 && gray.dotsPerMeterY() > 0) {
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(gray.dotsPerMeterX() * 0.0254));
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(gray.dotsPerMeterY() * 0.0254));
    }
    std::vector<unsigned char> row(size_t(w + 7) / 8);
    for (int y = 0; y < h; ++y) {
        std::fill(row.begin(), row.end(), 0);
        for (int x = 0; x < w; ++x)
            if (dark(gray, x, y)) row[size_t(x / 8)] |= 0x80 >> (x % 8);
        TIFFWriteScanline(tif, row.data(), uint32_t(y), 0);
    }
    TIFFClose(tif);
    return testsupport::readBytes(path);
}

// Pixels that differ between the image and the one-bit TIFF at path; -1 when it cannot be read.
long differingPixels(const QImage& gray, const QString& path) {
    TIFF* t = TIFFOpen(QFile::encodeName(path).constData(), "r");
    if (!t) return -1;
    uint32_t w = 0, h = 0;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
    long diff = (int(w) == gray.width() && int(h) == gray.height()) ? 0 : -1;
    QByteArray row(TIFFScanlineSize(t), '\0');
    for (uint32_t y = 0; y < h && diff >= 0; ++y) {
        if (TIFFReadScanline(t, row.data(), y, 0) < 0) diff = -1;
        for (uint32_t x = 0; x < w && diff >= 0; ++x)
            diff += ((uchar(row[x / 8]) >> (7 - x % 8)) & 1) != dark(gray, int(x), int(y));
    }
    TIFFClose(t);
    return diff;
}

QImage blank(int w, int h, uchar value = 255) {
    QImage img(w, h, QImage::Format_Grayscale8);
    img.fill(value);
    return img;
}

// Runs of every code in both colours (lengths 1 to 200, each make-up length with 0, 1 and 63
// more, and past 2623 where make-ups repeat), wrapping over the rows; then the same shifted by a
// third of a row so that vertical, pass and horizontal codes all occur.
QImage everyRun(int w, int h) {
    std::vector<int> lengths;
    for (int n = 1; n <= 200; ++n) lengths.push_back(n);
    for (int k = 1; k <= 41; ++k)
        for (int extra : {0, 1, 63}) lengths.push_back(64 * k + extra);
    for (int n : {2623, 2624, 2625, 5183, 5184, 5247, 7800}) lengths.push_back(n);
    QImage img = blank(w, h);
    const long half = long(w) * h / 2;
    long pos = 0;
    for (size_t i = 0; i < 2 * lengths.size(); ++i)  // each length white, then black
        for (int k = 0; k < lengths[i / 2] && pos < half; ++k, ++pos)
            if (i % 2) img.scanLine(int(pos / w))[pos % w] = 0;
    EXPECT_LT(pos, half) << "the runs do not fit in the first half";
    for (long p = half; p < long(w) * h; ++p) {
        const long q = p - half + w / 3;
        img.scanLine(int(p / w))[p % w] = img.constScanLine(int(q / w))[q % w];
    }
    return img;
}

QImage noise(int w, int h, int percentBlack, quint32 seed) {
    QImage img = blank(w, h);
    QRandomGenerator rnd(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.scanLine(y)[x] = int(rnd.bounded(100)) < percentBlack ? int(rnd.bounded(128)) : 128 + int(rnd.bounded(128));
    return img;
}

// Thin strokes on white, as drawings give: mostly vertical and pass codes.
QImage strokes(int w, int h) {
    QImage img = blank(w, h);
    QRandomGenerator rnd(7);
    for (int i = 0; i < 60; ++i) {
        const double x0 = rnd.bounded(w), y0 = rnd.bounded(h), x1 = rnd.bounded(w), y1 = rnd.bounded(h);
        const int n = int(std::max(std::abs(x1 - x0), std::abs(y1 - y0))) + 1;
        for (int k = 0; k <= n; ++k)
            img.scanLine(int(y0 + (y1 - y0) * k / n))[int(x0 + (x1 - x0) * k / n)] = 0;
    }
    for (int y = h / 3; y < h / 2; ++y) std::fill_n(img.scanLine(y) + w / 4, w / 2, 0);  // a block
    return img;
}

// The image's dark pixels as a one-bit image with the given colours for bits 0 and 1.
QImage oneBit(const QImage& gray, QRgb zero, QRgb one) {
    QImage mono(gray.size(), QImage::Format_Mono);
    mono.setColorTable({zero, one});
    mono.setDotsPerMeterX(gray.dotsPerMeterX());
    mono.setDotsPerMeterY(gray.dotsPerMeterY());
    const bool darkOne = qGray(one) < 128;
    for (int y = 0; y < gray.height(); ++y)
        for (int x = 0; x < gray.width(); ++x) mono.setPixel(x, y, dark(gray, x, y) == darkOne ? 1 : 0);
    return mono;
}

QImage withDpi(QImage img, double dpi) {
    img.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    img.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    return img;
}

}  // namespace

TEST(G4Tiff, SameBytesAsLibtiffAndSamePixels) {
    TempDir tmp;
    const struct {
        const char* what;
        QImage image;
    } cases[] = {
        {"one white pixel", blank(1, 1)},
        {"one black pixel", blank(1, 1, 0)},
        {"narrow noise", noise(13, 40, 50, 1)},
        {"a word wide", noise(64, 20, 30, 2)},
        {"a word and a pixel", noise(65, 20, 70, 3)},
        {"every run length", everyRun(6000, 150)},
        {"all black, wide", blank(5300, 3, 0)},
        {"all white, wide", blank(5300, 3)},
        {"strokes at 400 dpi", withDpi(strokes(1500, 900), 400)},
        {"strokes at 300 dpi", withDpi(strokes(701, 333), 300)},
        {"96 dpi", withDpi(noise(40, 30, 10, 4), 96)},
        {"72 dpi", withDpi(noise(40, 30, 10, 5), 72)},
        {"254 dpi", withDpi(noise(40, 30, 10, 6), 254)},
        {"1200 dpi", withDpi(noise(40, 30, 10, 7), 1200)},
        {"tall", noise(3, 70000, 20, 8)},
        {"wide", strokes(70000, 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString theirs = tmp.file(QStringLiteral("libtiff.tif")), ours = tmp.file(QStringLiteral("ours.tif"));
        const QByteArray want = libtiffG4(c.image, theirs);
        ASSERT_FALSE(want.isEmpty());
        const QByteArray got = dxf::encode_tiff_g4(c.image);
        ASSERT_TRUE(testsupport::writeBytes(ours, got));
        EXPECT_EQ(differingPixels(c.image, ours), 0);
        if (got != want) {
            qsizetype at = 0;
            while (at < std::min(got.size(), want.size()) && got[at] == want[at]) ++at;
            ADD_FAILURE() << "sizes " << got.size() << " / " << want.size() << ", first difference at byte " << at;
        }
        // The same pixels as one-bit images: set bits black (coded as they stand) or white.
        if (c.image.width() * qint64(c.image.height()) <= 1000000) {
            EXPECT_TRUE(dxf::encode_tiff_g4(oneBit(c.image, qRgb(255, 255, 255), qRgb(0, 0, 0))) == want) << "black ones";
            EXPECT_TRUE(dxf::encode_tiff_g4(oneBit(c.image, qRgb(0, 0, 0), qRgb(255, 255, 255))) == want) << "white ones";
        }
    }
}

// Colour pictures (the thumbnails) are taken by their grey value.
TEST(G4Tiff, ColourPictureByItsGrey) {
    QImage img(30, 10, QImage::Format_RGB32);
    img.fill(Qt::white);
    for (int x = 0; x < 10; ++x) img.setPixel(x, 2, qRgb(0, 0, 255));     // dark blue: grey 29
    for (int x = 10; x < 20; ++x) img.setPixel(x, 4, qRgb(255, 255, 0));  // yellow: grey 225
    for (int x = 20; x < 30; ++x) img.setPixel(x, 6, qRgb(120, 120, 120));
    TempDir tmp;
    ASSERT_TRUE(testsupport::writeBytes(tmp.file("c.tif"), dxf::encode_tiff_g4(img)));
    EXPECT_EQ(differingPixels(img.convertToFormat(QImage::Format_Grayscale8), tmp.file("c.tif")), 0);
    EXPECT_EQ(libtiffG4(img.convertToFormat(QImage::Format_Grayscale8), tmp.file("l.tif")),
              testsupport::readBytes(tmp.file("c.tif")));
    EXPECT_TRUE(dxf::encode_tiff_g4(QImage()).isEmpty());
}
