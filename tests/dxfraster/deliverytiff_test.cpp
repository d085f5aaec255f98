// The raster copy a delivery carries for a DXF drawing: a Group 4 TIFF on the delivery sheet
// with ink where the drawing's entities lie.
#include "dxfraster/dxfraster.h"
#include "platform/cp932.h"
#include "../support/testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <cmath>
#include <gtest/gtest.h>
#include <tiffio.h>

using namespace dxf;
using testsupport::TempDir;

namespace {

// A 100 × 60 frame, a line across at y = 30, a half arc of radius 10 round (25, 30) over the
// line, a circle of radius 10 round (70, 30) and a text at (5, 50).
QByteArray fixtureDxf() {
    const QStringList p = {
        "0", "SECTION", "2", "ENTITIES",
        "0", "LWPOLYLINE", "8", "0", "90", "4", "70", "1",
        "10", "0", "20", "0", "10", "100", "20", "0", "10", "100", "20", "60", "10", "0", "20", "60",
        "0", "LINE", "8", "0", "10", "0", "20", "30", "30", "0", "11", "100", "21", "30", "31", "0",
        "0", "ARC", "8", "0", "10", "25", "20", "30", "30", "0", "40", "10", "50", "0", "51", "180",
        "0", "CIRCLE", "8", "0", "10", "70", "20", "30", "30", "0", "40", "10",
        "0", "TEXT", "8", "0", "10", "5", "20", "50", "30", "0", "40", "5", "1", "平面図",
        "0", "ENDSEC", "0", "EOF"};
    return plat::toCp932(p.join("\r\n") + "\r\n");
}

struct Sheet {
    QImage img;
    double scale = 0;
    // Drawing point to pixel: the drawing box is (-3, -3) .. (103, 63) with its 3 % margin.
    QPoint at(double x, double y) const {
        return QPoint(int(std::lround((x + 3) * scale)), int(std::lround((63 - y) * scale)));
    }
    // Ink within two pixels of the point.
    bool inkNear(double x, double y) const {
        const QPoint c = at(x, y);
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const QPoint p = c + QPoint(dx, dy);
                if (img.valid(p) && qGray(img.pixel(p)) < 128) return true;
            }
        return false;
    }
};

}  // namespace

TEST(DeliveryTiff, Group4OnTheA3SheetWithInkOnTheEntities) {
    TempDir tmp;
    const QString dxf = tmp.file("src/plan.DXF");
    QDir().mkpath(tmp.file("src"));
    ASSERT_TRUE(testsupport::writeBytes(dxf, fixtureDxf()));
    QString why;
    const QString tif = delivery_tiff_of_dxf(dxf, tmp.file("scratch"), &why);
    ASSERT_FALSE(tif.isEmpty()) << why.toStdString();
    EXPECT_TRUE(tif.startsWith(tmp.file("scratch") + "/plan_"));
    EXPECT_TRUE(tif.endsWith(".tif"));
    EXPECT_FALSE(QFileInfo::exists(tmp.file("src/plan.tif")));  // nothing beside the drawing

    TIFF* t = TIFFOpen(QFile::encodeName(tif).constData(), "r");
    ASSERT_NE(t, nullptr);
    uint16_t compression = 0, bits = 0, unit = 0;
    uint32_t w = 0, h = 0;
    float xres = 0;
    TIFFGetField(t, TIFFTAG_COMPRESSION, &compression);
    TIFFGetField(t, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetField(t, TIFFTAG_RESOLUTIONUNIT, &unit);
    TIFFGetField(t, TIFFTAG_XRESOLUTION, &xres);
    TIFFClose(t);
    EXPECT_EQ(compression, COMPRESSION_CCITTFAX4);
    EXPECT_EQ(bits, 1);
    EXPECT_EQ(unit, RESUNIT_INCH);
    EXPECT_NEAR(xres, 400, 0.5);
    // A wide drawing fills the width of a landscape A3 sheet at 400 dpi.
    EXPECT_EQ(w, 6614u);
    EXPECT_LE(h, 4677u);

    Sheet s;
    ASSERT_TRUE(s.img.load(tif));
    ASSERT_EQ(s.img.width(), int(w));
    s.scale = 6614.0 / 106;
    const struct { double x, y; bool ink; const char* what; } cases[] = {
        {50, 0, true, "frame bottom"},     {100, 45, true, "frame right"},  {60, 30, true, "line"},
        {25, 40, true, "arc top"},         {15, 30, true, "arc end"},       {70, 40, true, "circle top"},
        {70, 20, true, "circle bottom"},   {25, 20, false, "below the arc"}, {50, 15, false, "empty field"},
        {85, 50, false, "empty corner"},   {70, 30, true, "line in circle"}};
    for (const auto& c : cases) EXPECT_EQ(s.inkNear(c.x, c.y), c.ink) << c.what;
    // The text leaves ink in its box.
    int textInk = 0;
    const QPoint a = s.at(5, 55), b = s.at(20, 50);
    for (int y = a.y(); y <= b.y(); ++y)
        for (int x = a.x(); x <= b.x(); ++x) textInk += qGray(s.img.pixel(x, y)) < 128;
    EXPECT_GT(textInk, 200);

    // A second call uses the copy already made.
    const QDateTime made = QFileInfo(tif).lastModified();
    EXPECT_EQ(delivery_tiff_of_dxf(dxf, tmp.file("scratch")), tif);
    EXPECT_EQ(QFileInfo(tif).lastModified(), made);
}

TEST(DeliveryTiff, SameNameInTwoFoldersGetsTwoCopies) {
    TempDir tmp;
    QDir().mkpath(tmp.file("a"));
    QDir().mkpath(tmp.file("b"));
    ASSERT_TRUE(testsupport::writeBytes(tmp.file("a/z.dxf"), fixtureDxf()));
    ASSERT_TRUE(testsupport::writeBytes(tmp.file("b/z.dxf"), fixtureDxf()));
    const QString one = delivery_tiff_of_dxf(tmp.file("a/z.dxf"), tmp.file("s"));
    const QString two = delivery_tiff_of_dxf(tmp.file("b/z.dxf"), tmp.file("s"));
    ASSERT_FALSE(one.isEmpty());
    EXPECT_NE(one, two);
}

TEST(DeliveryTiff, UnreadableDrawingWritesNothing) {
    TempDir tmp;
    const struct { const char* name; QByteArray bytes; } cases[] = {
        {"text.dxf", "no drawing here"},
        {"empty.dxf", "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n"},
        {"missing.dxf", QByteArray()}};
    for (const auto& c : cases) {
        const QString p = tmp.file(c.name);
        if (!c.bytes.isEmpty()) {
            ASSERT_TRUE(testsupport::writeBytes(p, c.bytes));
        }
        QString why;
        EXPECT_TRUE(delivery_tiff_of_dxf(p, tmp.file("s"), &why).isEmpty()) << c.name;
    }
    EXPECT_TRUE(QDir(tmp.file("s")).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

namespace {

// Every entity kind the renderer draws, at many sizes and angles, from a fixed sequence: steep
// and shallow lines, arcs across 0°, tiny and large circles, closed polylines with bulges,
// rotated texts.
QByteArray mixedDxf() {
    quint32 seed = 48;
    const auto rnd = [&seed](double lo, double hi) {
        seed = seed * 1664525u + 1013904223u;
        return QString::number(lo + (seed >> 8) / double(1 << 24) * (hi - lo), 'f', 3);
    };
    QStringList p = {"0", "SECTION", "2", "ENTITIES",
                     "0", "LINE", "8", "0", "10", "0", "20", "0", "30", "0", "11", "420", "21", "0", "31", "0",
                     "0", "LINE", "8", "0", "10", "0", "20", "297", "30", "0", "11", "0", "21", "0", "31", "0"};
    for (int i = 0; i < 240; ++i) {
        switch (i % 6) {
        case 0:
            p << "0" << "LINE" << "8" << "0" << "10" << rnd(0, 420) << "20" << rnd(0, 297) << "30" << "0"
              << "11" << rnd(0, 420) << "21" << rnd(0, 297) << "31" << "0";
            break;
        case 1:
            p << "0" << "ARC" << "8" << "0" << "10" << rnd(0, 420) << "20" << rnd(0, 297) << "30" << "0" << "40"
              << rnd(0.05, 60) << "50" << rnd(270, 360) << "51" << rnd(0, 200);
            break;
        case 2:
            p << "0" << "CIRCLE" << "8" << "0" << "10" << rnd(0, 420) << "20" << rnd(0, 297) << "30" << "0" << "40"
              << (i % 12 == 2 ? rnd(0.01, 0.5) : rnd(1, 80));
            break;
        case 3:
            p << "0" << "LWPOLYLINE" << "8" << "0" << "90" << "4" << "70" << "1";
            for (int k = 0; k < 4; ++k) p << "10" << rnd(0, 420) << "20" << rnd(0, 297) << "42" << rnd(-1.5, 1.5);
            break;
        case 4:
            p << "0" << "TEXT" << "8" << "0" << "10" << rnd(0, 400) << "20" << rnd(0, 290) << "30" << "0" << "40"
              << rnd(1, 12) << "50" << rnd(0, 360) << "1" << QStringLiteral("平面図 No.%1").arg(i);
            break;
        default:
            p << "0" << "LINE" << "8" << "0" << "10" << rnd(0, 420) << "20" << rnd(0, 297) << "30" << "0"
              << "11" << rnd(0, 420) << "21" << rnd(0, 297) << "31" << "0";
            p << "0" << "LINE" << "8" << "0" << "10" << "100" << "20" << rnd(0, 297) << "30" << "0"
              << "11" << "300" << "21" << rnd(0, 297) << "31" << "0";
        }
    }
    p << "0" << "ENDSEC" << "0" << "EOF";
    return plat::toCp932(p.join("\r\n") + "\r\n");
}

// The rows of a one-bit TIFF, packed as stored.
std::vector<QByteArray> tiffRows(const QString& path, uint32_t* width) {
    std::vector<QByteArray> rows;
    TIFF* t = TIFFOpen(QFile::encodeName(path).constData(), "r");
    if (!t) return rows;
    uint32_t h = 0;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, width);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
    for (uint32_t y = 0; y < h; ++y) {
        QByteArray row(TIFFScanlineSize(t), '\0');
        if (TIFFReadScanline(t, row.data(), y, 0) < 0) break;
        rows.push_back(row);
    }
    TIFFClose(t);
    return rows;
}

}  // namespace

// The delivered sheet keeps its pixels: every pixel of a mixed drawing's G4 sheet as recorded.
// TESSEL_UPDATE_GOLDEN=1 rewrites the record.
TEST(DeliveryTiff, SheetPixelsMatchTheRecord) {
    TempDir tmp;
    const QString dxf = tmp.file("mixed.dxf");
    ASSERT_TRUE(testsupport::writeBytes(dxf, mixedDxf()));
    const QString tif = delivery_tiff_of_dxf(dxf, tmp.file("s"));
    ASSERT_FALSE(tif.isEmpty());
    const QString golden = testsupport::sourceDir() + "/tests/fixtures/dxfraster/mixedsheet.tif";
    if (qEnvironmentVariableIsSet("TESSEL_UPDATE_GOLDEN")) {
        QDir().mkpath(QFileInfo(golden).absolutePath());
        QFile::remove(golden);
        ASSERT_TRUE(QFile::copy(tif, golden));
    }
    uint32_t gotWidth = 0, wantWidth = 0;
    const std::vector<QByteArray> got = tiffRows(tif, &gotWidth), want = tiffRows(golden, &wantWidth);
    ASSERT_FALSE(want.empty()) << "no record at " << golden.toStdString();
    ASSERT_EQ(gotWidth, wantWidth);
    ASSERT_EQ(got.size(), want.size());
    int rowsDiffering = 0;
    long pixelsDiffering = 0, firstRow = -1;
    for (size_t y = 0; y < want.size(); ++y) {
        if (got[y] == want[y]) continue;
        ++rowsDiffering;
        if (firstRow < 0) firstRow = long(y);
        for (qsizetype i = 0; i < want[y].size(); ++i)
            pixelsDiffering += qPopulationCount(quint8(got[y][i] ^ want[y][i]));
    }
    EXPECT_EQ(pixelsDiffering, 0) << rowsDiffering << " rows differ, the first at " << firstRow;
    // The drawing leaves ink: a blank sheet would match a blank record.
    long ink = 0;
    for (const QByteArray& row : want)
        for (char c : row) ink += qPopulationCount(quint8(c));
    EXPECT_GT(ink, 100000);
}

// A picture asked for at any zoom is rasterised no larger than the bound: a 60 × 45 mm drawing
// box at 40000 × 30000 pixels comes back at the bound, with the drawing on it.
TEST(DxfPicture, AHugeSizeIsRasterisedNoLargerThanTheBound) {
    TempDir tmp;
    const QString path = tmp.file(QStringLiteral("plan.dxf"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(fixtureDxf());
    f.close();
    DxfDrawing d;
    ASSERT_TRUE(read_dxf(path, &d));
    const QImage direct = rasterise_dxf(d, 40000.0 * 30000.0);
    ASSERT_FALSE(direct.isNull());
    EXPECT_LE(double(direct.width()) * direct.height(), kMaxRasterPixels * 1.01);
    const QImage img = load_dxf_image(path, QSize(40000, 30000));
    ASSERT_FALSE(img.isNull());
    EXPECT_LE(double(img.width()) * img.height(), kMaxRasterPixels * 1.01);
    EXPECT_GT(img.width(), 1000);
    const QImage small = load_dxf_image(path, QSize(400, 300));
    EXPECT_LE(small.width(), 400);
    EXPECT_LE(small.height(), 300);
}
