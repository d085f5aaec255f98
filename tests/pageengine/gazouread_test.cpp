// Pictures read for a page: a one-bit drawing shown smaller keeps every line, and a drawing past
// Qt's allocation limit is read at the size it is shown.
#include "pageengine/engine.h"
#include "pageengine/gazou.h"
#include "pagefixture.h"
#include "lineart.h"
#include "testjpeg.h"
#include "testsupport.h"

#include <QImageReader>
#include <gtest/gtest.h>

using namespace pe;

namespace {

// Where draw_gazou puts a picture of the given size in the viewer (fitted, centred in its box).
QRect placedInBox(const Engine& e, const tgazou& g, QSize picture) {
    const QRect box = QRect(e.view.mmToPixel(g.leftmm, g.topmm), e.view.mmToPixel(g.leftmm + g.widthmm, g.topmm + g.heightmm))
                          .normalized();
    const QSize s = picture.scaled(box.size(), Qt::KeepAspectRatio);
    return QRect(QPoint(box.x() + (box.width() - s.width()) / 2, box.y() + (box.height() - s.height()) / 2), s);
}

}  // namespace

// A 2400 × 1700 one-bit drawing on an A4 page shown at several window sizes: each line keeps
// dark pixels along its whole length and the paper stays white.
TEST(GazouRead, OneBitDrawingOnThePageKeepsEveryLine) {
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("drawing.tif"));
    const QSize drawing(2400, 1700);
    ASSERT_TRUE(lineart::writeTiff(path, lineart::page(drawing.width(), drawing.height())));
    Engine e;
    e.store.prepare_1_page(1);
    tgazou* g = e.store.current()->gazou->append();
    g->leftmm = 10, g->topmm = 20, g->widthmm = 190, g->heightmm = 140, g->active = true;
    g->filename = path;
    for (const int width : {1200, 800, 500, 300}) {
        SCOPED_TRACE(width);
        pefixture::layout(e, width, width * 297 / 210);
        const QImage img = render_page_image(e, standard_render_hooks());
        const QRect placed = placedInBox(e, *g, drawing);
        ASSERT_LT(placed.width(), drawing.width() / 2);
        EXPECT_EQ(lineart::lineGap(img, drawing, placed), QString());
        EXPECT_EQ(lineart::darkPaper(img, drawing, placed), QString());
    }
}

// A 9000 × 8000 drawing needs more than Qt's 128 MB to decode: it is read fitted into its box.
TEST(GazouRead, DrawingPastQtsLimitIsReadFittedIntoItsBox) {
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("large.tif"));
    const QSize drawing(9000, 8000);
    ASSERT_TRUE(lineart::writeTiff(path, lineart::page(drawing.width(), drawing.height())));
    ASSERT_TRUE(QImageReader(path).read().isNull());  // Qt alone refuses it
    PictureRequest r;
    r.filename = path;
    r.pixels = QSize(400, 300);
    const QImage img = read_picture(r);
    ASSERT_FALSE(img.isNull());
    EXPECT_LE(std::abs(img.width() - 338), 1);
    EXPECT_LE(std::abs(img.height() - 300), 1);
    const QRectF all(QPointF(0, 0), QSizeF(img.size()));
    EXPECT_EQ(lineart::lineGap(img, drawing, all), QString());
    EXPECT_EQ(lineart::darkPaper(img, drawing, all), QString());

    // One that a whole decode may not take stays unread.
    const QString huge = dir.file(QStringLiteral("huge.bmp"));
    ASSERT_TRUE(testjpeg::writeBmpHeader(huge, 12000, 12000));
    r.filename = huge;
    EXPECT_TRUE(read_picture(r).isNull());
}

// A photo smaller than its box is read as it is; a larger one fitted, never past the box.
TEST(GazouRead, PhotosAreFittedNeverEnlarged) {
    testsupport::TempDir dir;
    const QString small = dir.file(QStringLiteral("small.jpg")), big = dir.file(QStringLiteral("big.jpg"));
    ASSERT_TRUE(testjpeg::write(small, 160, 120));
    ASSERT_TRUE(testjpeg::write(big, 1600, 1200));
    const struct {
        QString file;
        QSize box, read;
    } cases[] = {
        {small, QSize(400, 300), QSize(160, 120)},
        {big, QSize(400, 300), QSize(400, 300)},
        {big, QSize(800, 200), QSize(267, 200)},
        {big, QSize(300, 900), QSize(300, 225)},
    };
    for (const auto& c : cases) {
        PictureRequest r;
        r.filename = c.file;
        r.pixels = c.box;
        const QImage img = read_picture(r);
        EXPECT_LE(std::abs(img.width() - c.read.width()), 1) << c.box.width() << "x" << c.box.height();
        EXPECT_LE(std::abs(img.height() - c.read.height()), 1) << c.box.width() << "x" << c.box.height();
    }
}
