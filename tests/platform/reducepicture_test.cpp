// Pictures made smaller: a line drawing keeps every line, a photograph is averaged; a one-bit
// TIFF read shrunk (Qt's own scaling of such a read samples it) keeps its lines too.
#include "platform/reducedcopy.h"
#include "platform/reducepicture.h"
#include "../support/lineart.h"
#include "../support/testjpeg.h"
#include "../support/testsupport.h"

#include <QImageReader>
#include <gtest/gtest.h>

namespace {

QImage grey(int w, int h, const std::vector<int>& values) {
    QImage img(w, h, QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.scanLine(y)[x] = uchar(values[size_t(y * w + x) % values.size()]);
    return img;
}

}  // namespace

TEST(ReducePicture, LineDrawingKeepsEveryLineAtEveryScale) {
    const QImage page = lineart::page(2400, 1700);
    ASSERT_EQ(page.format(), QImage::Format_Mono);
    for (const double factor : {1.5, 2.0, 3.0, 4.5, 8.0, 13.0, 24.0}) {
        SCOPED_TRACE(factor);
        const QSize size(int(2400 / factor), int(1700 / factor));
        const QImage out = plat::reducePicture(page, size);
        ASSERT_EQ(out.size(), size);
        const QRectF all(QPointF(0, 0), QSizeF(size));
        EXPECT_EQ(lineart::lineGap(out, page.size(), all), QString());
        EXPECT_EQ(lineart::darkPaper(out, page.size(), all), QString());
    }
}

// The same drawing stored as 8-bit grey, as 32-bit RGB and with white as bit 0 is the same
// drawing; red lines on yellow come out red.
TEST(ReducePicture, TwoColourPicturesOfAnyStoredKindKeepTheirInk) {
    const QImage page = lineart::page(1200, 900);
    QImage whiteFirst = page;
    whiteFirst.setColorTable({page.color(1), page.color(0)});
    whiteFirst.invertPixels();
    const QImage kinds[] = {page.convertToFormat(QImage::Format_Grayscale8), page.convertToFormat(QImage::Format_RGB32),
                            page.convertToFormat(QImage::Format_Indexed8), whiteFirst};
    const QSize size(150, 112);
    for (const QImage& img : kinds) {
        SCOPED_TRACE(int(img.format()));
        const QImage out = plat::reducePicture(img, size);
        EXPECT_EQ(lineart::lineGap(out, page.size(), QRectF(0, 0, 150, 112)), QString());
        EXPECT_EQ(lineart::darkPaper(out, page.size(), QRectF(0, 0, 150, 112)), QString());
    }
    QImage red = page.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < red.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(red.scanLine(y));
        for (int x = 0; x < red.width(); ++x) line[x] = qGray(line[x]) < 128 ? qRgb(220, 0, 0) : qRgb(255, 255, 0);
    }
    const QImage out = plat::reducePicture(red, size);
    EXPECT_EQ(out.pixel(75, 0), qRgb(220, 0, 0));   // the top border
    EXPECT_EQ(out.pixel(75, 5), qRgb(255, 255, 0));  // paper
}

TEST(ReducePicture, TwoColoursAreToldFromMore) {
    QRgb ink = 0, paper = 0;
    const QImage page = lineart::page(40, 30);
    EXPECT_TRUE(plat::isTwoColourPicture(page, &ink, &paper));
    EXPECT_EQ(ink, qRgb(0, 0, 0));
    EXPECT_EQ(paper, qRgb(255, 255, 255));
    const struct {
        const char* what;
        QImage image;
        bool two;
    } cases[] = {
        {"grey 0/255", grey(8, 8, {0, 255, 255}), true},
        {"grey of one value", grey(8, 8, {90}), true},
        {"grey 0/128/255", grey(8, 8, {0, 128, 255}), false},
        {"grey ramp", grey(16, 16, {0, 17, 34, 51, 68, 85}), false},
        {"RGB drawing", page.convertToFormat(QImage::Format_RGB32), true},
        {"RGB photo", grey(8, 8, {10, 20, 30}).convertToFormat(QImage::Format_RGB32), false},
        {"null", QImage(), false},
    };
    for (const auto& c : cases) EXPECT_EQ(plat::isTwoColourPicture(c.image), c.two) << c.what;
    EXPECT_TRUE(plat::isTwoColourPicture(grey(4, 4, {200, 30}), &ink, &paper));
    EXPECT_EQ(ink, qRgb(30, 30, 30));
    EXPECT_EQ(paper, qRgb(200, 200, 200));
}

// A photograph is averaged over each pixel's part, as Qt's smooth scaling does.
TEST(ReducePicture, PhotographsAreAveraged) {
    QImage photo(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) photo.setPixel(x, y, qRgb(x % 256, y, (x * y) % 256));
    EXPECT_EQ(plat::reducePicture(photo, QSize(75, 50)),
              photo.scaled(75, 50, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    EXPECT_EQ(plat::reducePicture(photo, photo.size()), photo);
    EXPECT_TRUE(plat::reducePicture(photo, QSize(0, 10)).isNull());
}

// A TIFF reader decodes only whole pictures; the shrunk read of a one-bit drawing keeps its lines.
TEST(ReducePicture, OneBitTiffReadShrunkKeepsItsLines) {
    testsupport::TempDir tmp;
    const QString path = tmp.file("drawing.tif");
    ASSERT_TRUE(lineart::writeTiff(path, lineart::page(2400, 1700)));
    QImageReader reader(path);
    ASSERT_FALSE(reader.supportsOption(QImageIOHandler::ScaledSize));
    const QImage out = plat::readShrunkPicture(reader, 3);
    ASSERT_EQ(out.size(), plat::shrunkPictureSize(QSize(2400, 1700), 3));
    const QRectF all(QPointF(0, 0), QSizeF(out.size()));
    EXPECT_EQ(lineart::lineGap(out, QSize(2400, 1700), all), QString());
    EXPECT_EQ(lineart::darkPaper(out, QSize(2400, 1700), all), QString());
}

// Why a picture did not read, in words a user can act on.
TEST(ReducePicture, UnreadablePictureReasons) {
    testsupport::TempDir tmp;
    const QString huge = tmp.file("huge.bmp"), text = tmp.file("notes.txt"), named = tmp.file("text.jpg"),
                  damaged = tmp.file("damaged.bmp");
    ASSERT_TRUE(testsupport::writeBytes(text, "not a picture"));
    ASSERT_TRUE(testsupport::writeBytes(named, "not a picture"));
    {
        QImage small(64, 64, QImage::Format_RGB32);
        small.fill(Qt::white);
        ASSERT_TRUE(small.save(damaged, "BMP"));
        QFile f(damaged);
        ASSERT_TRUE(f.resize(80));
    }
    // A BMP header claiming 12000 × 12000 pixels: more than a whole decode may take.
    ASSERT_TRUE(testjpeg::writeBmpHeader(huge, 12000, 12000));
    EXPECT_TRUE(plat::unreadablePictureReason(huge).contains(QStringLiteral("メモリが足りません")))
        << plat::unreadablePictureReason(huge).toStdString();
    EXPECT_TRUE(plat::unreadablePictureReason(huge).contains(QStringLiteral("12000×12000")));
    EXPECT_EQ(plat::unreadablePictureReason(text), QStringLiteral("読み込めない画像形式です。"));
    EXPECT_EQ(plat::unreadablePictureReason(damaged), QStringLiteral("画像のデータが壊れているか、読み込めない画像形式です。"));
    EXPECT_EQ(plat::unreadablePictureReason(named), QStringLiteral("画像のデータが壊れているか、読み込めない画像形式です。"));
    EXPECT_EQ(plat::unreadablePictureReason(tmp.file("none.tif")), QStringLiteral("ファイルが見つかりません。"));
    EXPECT_FALSE(plat::unreadablePictureReason(tmp.path()).isEmpty());
}
