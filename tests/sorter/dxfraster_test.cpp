#include "platform/cp932.h"
#include "../sorterdata/recordingui.h"
#include "dxfraster/dxfraster.h"
#include "sorter/thumbimage.h"

#include <gtest/gtest.h>
#include <tiffio.h>

using namespace sorter;
using namespace dxf;

namespace {

// Group code / value pairs of a small R12 drawing: a 100 × 60 frame as a closed polyline, a line
// across it, a circle, an arc, a Japanese text, and a block whose line must not be drawn.
QByteArray sampleDxf() {
    QStringList p = {
        "0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1009", "0", "ENDSEC",
        "0", "SECTION", "2", "BLOCKS",
        "0", "BLOCK", "8", "0", "2", "B1", "70", "0", "10", "0", "20", "0", "30", "0", "3", "B1",
        "0", "LINE", "8", "0", "10", "500", "20", "500", "30", "0", "11", "900", "21", "900", "31", "0",
        "0", "ENDBLK", "8", "0",
        "0", "ENDSEC",
        "0", "SECTION", "2", "ENTITIES",
        "0", "POLYLINE", "8", "0", "66", "1", "10", "0", "20", "0", "30", "0", "70", "1",
        "0", "VERTEX", "8", "0", "10", "0", "20", "0", "30", "0",
        "0", "VERTEX", "8", "0", "10", "100", "20", "0", "30", "0",
        "0", "VERTEX", "8", "0", "10", "100", "20", "60", "30", "0",
        "0", "VERTEX", "8", "0", "10", "0", "20", "60", "30", "0",
        "0", "SEQEND", "8", "0",
        "0", "LINE", "8", "0", "10", "0", "20", "30", "30", "0", "11", "100", "21", "30", "31", "0",
        "0", "CIRCLE", "8", "0", "10", "70", "20", "30", "30", "0", "40", "10",
        "0", "ARC", "8", "0", "10", "25", "20", "30", "30", "0", "40", "10", "50", "0", "51", "180",
        "0", "TEXT", "8", "0", "10", "5", "20", "50", "30", "0", "40", "5", "1", "図面名",
        "0", "ENDSEC", "0", "EOF"};
    return plat::toCp932(p.join("\r\n") + "\r\n");
}

bool dark(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 128; }

}  // namespace

TEST(DxfDrawing, ReadsEntitiesOutsideBlocksAndDecodesShiftJisText) {
    DxfDrawing d;
    ASSERT_TRUE(read_dxf_data(sampleDxf(), &d));
    ASSERT_EQ(d.polylines.size(), 2u);  // the frame and the line; the block's line is left out
    EXPECT_EQ(d.polylines[0].size(), 5);  // closed: back to its first point
    EXPECT_EQ(d.polylines[0].front(), d.polylines[0].back());
    ASSERT_EQ(d.arcs.size(), 2u);
    EXPECT_EQ(d.arcs[0].endDeg - d.arcs[0].startDeg, 360);
    EXPECT_EQ(d.arcs[1].endDeg, 180);
    ASSERT_EQ(d.texts.size(), 1u);
    EXPECT_EQ(d.texts[0].text, "図面名");
    EXPECT_EQ(d.bounds().left(), 0);
    EXPECT_EQ(d.bounds().top(), 0);
    EXPECT_EQ(d.bounds().right(), 100);
    EXPECT_EQ(d.bounds().bottom(), 60);
}

// Characters outside the code page come as \U+XXXX escapes (upper-case U only).
TEST(DxfDrawing, TextEscapesOfCharactersOutsideTheCodePage) {
    const struct {
        const char* raw;
        const char* text;
    } cases[] = {
        {"No\\U+2460-\\U+2461", "No①-②"},
        {"\\U+00e9t\\U+00E9", "été"},
        {"\\u+2460 \\U+24 \\U2460", "\\u+2460 \\U+24 \\U2460"},  // not escapes: left as they are
        {"平面図", "平面図"},
    };
    for (const auto& c : cases) {
        const QStringList p = {"0", "SECTION", "2", "ENTITIES", "0", "TEXT", "8", "0", "10", "5", "20", "50",
                               "30", "0", "40", "5", "1", QString::fromUtf8(c.raw), "0", "ENDSEC", "0", "EOF"};
        DxfDrawing d;
        ASSERT_TRUE(read_dxf_data(plat::toCp932(p.join("\r\n") + "\r\n"), &d)) << c.raw;
        ASSERT_EQ(d.texts.size(), 1u) << c.raw;
        EXPECT_EQ(d.texts[0].text, QString::fromUtf8(c.text)) << c.raw;
    }
}

TEST(DxfDrawing, NotADrawing) {
    DxfDrawing d;
    EXPECT_FALSE(read_dxf_data("just some text", &d));
    EXPECT_TRUE(d.empty());
    EXPECT_TRUE(rasterise_dxf(d, 40000).isNull());
}

TEST(DxfDrawing, RasterisedBlackOnWhiteWithYUp) {
    DxfDrawing d;
    ASSERT_TRUE(read_dxf_data(sampleDxf(), &d));
    const QImage img = rasterise_dxf(d, 40000);
    // About 40000 pixels with the drawing's aspect (margins included).
    EXPECT_NEAR(double(img.width()) * img.height(), 40000, 1500);
    EXPECT_NEAR(double(img.width()) / img.height(), 106.0 / 66.0, 0.05);
    const double s = img.width() / 106.0;
    auto at = [&](double x, double y) { return QPoint(int((x + 3) * s), int((63 - y) * s)); };
    // The middle line at y 30, away from the circle and the arc.
    const QPoint onLine = at(50, 30);
    EXPECT_TRUE(dark(img, onLine.x(), onLine.y()) || dark(img, onLine.x(), onLine.y() + 1) ||
                dark(img, onLine.x(), onLine.y() - 1));
    // Inside the circle, and the lower half below the arc (which runs over the top only).
    EXPECT_FALSE(dark(img, at(70, 35).x(), at(70, 35).y()));
    EXPECT_FALSE(dark(img, at(25, 22).x(), at(25, 22).y()));
    // The arc's top at (25, 40) is drawn; its mirror at (25, 20) is not.
    auto darkNear = [&](QPoint p) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (dark(img, p.x() + dx, p.y() + dy)) return true;
        return false;
    };
    EXPECT_TRUE(darkNear(at(25, 40)));
    EXPECT_FALSE(darkNear(at(25, 20)));
    // Corners of the margin stay white.
    EXPECT_FALSE(dark(img, 0, 0));
    EXPECT_FALSE(dark(img, img.width() - 1, img.height() - 1));
}

TEST(DxfDrawing, ThumbnailCachedAsGroup4Tiff) {
    testsupport::TempDir tmp;
    sortertest::setupEnv(tmp.path());
    sortertest::RecordingUi ui;
    const QString dxf = tmp.file("図面 1.dxf");
    ASSERT_TRUE(testsupport::writeBytes(dxf, sampleDxf()));
    const QString f = get_reducedpixel_filename(dxf, 150.0 * 150, 1024);
    EXPECT_TRUE(f.endsWith(".dxf.tif")) << f.toStdString();
    EXPECT_TRUE(ui.infos.isEmpty());
    TIFF* t = TIFFOpen(QFile::encodeName(f).constData(), "r");
    ASSERT_NE(t, nullptr);
    uint16_t compression = 0, bits = 0;
    TIFFGetField(t, TIFFTAG_COMPRESSION, &compression);
    TIFFGetField(t, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFClose(t);
    EXPECT_EQ(compression, COMPRESSION_CCITTFAX4);
    EXPECT_EQ(bits, 1);
    const QImage cell = thumbnail_for_cell(dxf, 150, 1024);
    ASSERT_FALSE(cell.isNull());
    int black = 0;
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x) black += dark(cell, x, y);
    EXPECT_GT(black, 100);
    EXPECT_LT(black, cell.width() * cell.height() / 4);
    // The enlarged view draws the drawing itself.
    EXPECT_FALSE(load_photo(dxf, QSize(400, 300)).isNull());
}

TEST(DxfDrawing, UnreadableDrawingReportedAndNotCached) {
    testsupport::TempDir tmp;
    sortertest::setupEnv(tmp.path());
    sortertest::RecordingUi ui;
    const QString dxf = tmp.file("bad.dxf");
    ASSERT_TRUE(testsupport::writeBytes(dxf, "no drawing here"));
    EXPECT_TRUE(get_reducedpixel_filename(dxf, 100, 1024).isEmpty());
    ASSERT_EQ(ui.infos.size(), 1);
    EXPECT_TRUE(ui.infos[0].startsWith("error #4993-3"));
    EXPECT_TRUE(QDir(env().sortworkingfolder + "/画素数低減ファイル").entryList(QDir::Files).isEmpty());
}

// A light polyline segment with bulge 1 is a half circle, turning counter-clockwise.
TEST(DxfDrawing, BulgedPolylineSegmentIsAnArc) {
    const QStringList p = {"0", "SECTION", "2", "ENTITIES", "0", "LWPOLYLINE", "8", "0", "90", "2", "70", "0",
                           "10", "0", "20", "0", "42", "1", "10", "10", "20", "0", "0", "ENDSEC", "0", "EOF"};
    DxfDrawing d;
    ASSERT_TRUE(read_dxf_data(p.join("\n").toLatin1() + "\n", &d));
    ASSERT_EQ(d.polylines.size(), 1u);
    const QPolygonF& arc = d.polylines[0];
    ASSERT_GT(arc.size(), 4);
    EXPECT_EQ(arc.front(), QPointF(0, 0));
    EXPECT_EQ(arc.back(), QPointF(10, 0));
    for (const QPointF& q : arc) EXPECT_NEAR(std::hypot(q.x() - 5, q.y()), 5, 1e-9);
    EXPECT_NEAR(arc[arc.size() / 2].y(), -5, 0.2);
}

namespace {

QByteArray entities(const QStringList& body) {
    QStringList p = {"0", "SECTION", "2", "ENTITIES"};
    p += body;
    p += QStringList{"0", "ENDSEC", "0", "EOF"};
    return p.join("\n").toLatin1() + "\n";
}

QStringList arc(const QString& start, const QString& end) {
    return {"0", "ARC", "8", "0", "10", "50", "20", "50", "30", "0", "40", "40", "50", start, "51", end};
}

}  // namespace

// Damaged angles are reduced by arithmetic (an arc stepped through 1e12 degrees would not end
// within the test's time limit), and where the angles are still exact numbers the picture is the
// one of the reduced angles.
TEST(DxfDrawing, HugeArcAnglesAreDrawnAsTheirReducedArc) {
    struct Case {
        const char* start;
        const char* end;
        const char* sameAsStart;  // the arc it must draw like; empty: only not empty
        const char* sameAsEnd;
    };
    const Case cases[] = {
        {"1000000000000", "1000000000090", "280", "10"},  // 1e12 = 360 * 2777777777 + 280
        {"-1000000000000", "-999999999910", "-280", "-190"},
        {"1e300", "1e300", "", ""},
        {"0", "1e300", "", ""},
        {"-1e300", "1e308", "", ""},
    };
    for (const Case& c : cases) {
        DxfDrawing d;
        ASSERT_TRUE(read_dxf_data(entities(arc(c.start, c.end)), &d)) << c.start;
        const QImage img = rasterise_dxf(d, 40000);
        ASSERT_FALSE(img.isNull()) << c.start;
        if (*c.sameAsStart) {
            DxfDrawing plain;
            ASSERT_TRUE(read_dxf_data(entities(arc(c.sameAsStart, c.sameAsEnd)), &plain));
            EXPECT_EQ(img, rasterise_dxf(plain, 40000)) << c.start;
        }
    }
}

// The DXF reader sizes its lists from these counts: a count no drawing needs is refused before
// anything is allocated, naming the line and the value.
TEST(DxfDrawing, ImpossibleEntityCountsAreRefusedBeforeReading) {
    struct Case {
        QStringList entity;
        const char* line;
        const char* value;
    };
    const Case cases[] = {
        {{"0", "SPLINE", "8", "0", "70", "8", "71", "3", "72", "1000000000", "73", "4", "74", "0"}, "14 行目", "1000000000"},
        {{"0", "SPLINE", "8", "0", "70", "8", "71", "3", "72", "8", "73", "-5", "74", "0"}, "16 行目", "-5"},
        {{"0", "SPLINE", "8", "0", "70", "8", "71", "3", "72", "8", "73", "4", "74", "2147483647"}, "18 行目", "2147483647"},
        {{"0", "LWPOLYLINE", "8", "0", "90", "999999999999", "70", "0"}, "10 行目", "999999999999"},
    };
    for (const Case& c : cases) {
        DxfDrawing d;
        QString why;
        EXPECT_FALSE(read_dxf_data(entities(c.entity), &d, &why)) << c.value;
        EXPECT_TRUE(why.contains(QString::fromUtf8(c.line))) << why.toStdString();
        EXPECT_TRUE(why.contains(QString::fromLatin1(c.value))) << why.toStdString();
    }
    // A spline of ordinary size still reads.
    DxfDrawing d;
    QString why;
    EXPECT_TRUE(read_dxf_data(entities({"0", "SPLINE", "8", "0", "70", "8", "71", "3", "72", "8", "73", "4", "74", "0"}), &d, &why))
        << why.toStdString();
}
