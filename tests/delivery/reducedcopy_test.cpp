#include "common/exif.h"
#include "delivery/deliveryservices.h"
#include "testjpeg.h"
#include "testsupport.h"

#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace t4;

// A reduced copy in the delivery keeps the photograph's EXIF block with its new pixel size;
// the photograph itself is left as it was.
TEST(ReducedCopy, KeepsExifWithTheNewSize) {
    QTemporaryDir tmp;
    const QString src = tmp.filePath("写真.jpg");
    const QString dst = tmp.filePath("縮小.jpg");
    ASSERT_TRUE(testjpeg::write(src, 800, 600, "2026:12:01 09:30:00", true));
    const QByteArray before = testsupport::readBytes(src);
    const tdeliveryservices s = default_delivery_services();
    ASSERT_TRUE(s.reduce_to_pixel_count(src, dst, 12));  // 120,000 pixels: 400 x 300
    const QSize size = QImageReader(dst).size();
    EXPECT_LT(size.width(), 800);
    EXPECT_EQ(read_exifinfo(dst).datetimeoriginal, QString("2026:12:01 09:30:00"));
    EXPECT_EQ(exif_pixel_dimensions(dst), size);
    EXPECT_FALSE(QImageReader(dst).read().isNull());
    EXPECT_EQ(testsupport::readBytes(src), before);
}

TEST(ReducedCopy, PhotoWithoutExifGetsNone) {
    QTemporaryDir tmp;
    const QString src = tmp.filePath("a.jpg");
    const QString dst = tmp.filePath("b.jpg");
    ASSERT_TRUE(testjpeg::write(src, 800, 600));
    ASSERT_TRUE(default_delivery_services().reduce_to_pixel_count(src, dst, 12));
    EXPECT_FALSE(read_exifinfo(dst).hasexif);
    EXPECT_LT(QImageReader(dst).size().width(), 800);
}
