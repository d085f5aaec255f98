#include "common/exif.h"
#include "delivery/deliveryservices.h"
#include "platform/errorchain.h"
#include "testjpeg.h"
#include "testsupport.h"

#include <QFile>
#include <QImageReader>
#include <cstdlib>
#include <libexif/exif-data.h>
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

// A photograph taken on its side is turned upright in the copy; its rotation tag must not turn
// it a second time.
TEST(ReducedCopy, TurnedPhotoIsNotTurnedTwice) {
    QTemporaryDir tmp;
    const QString src = tmp.filePath("縦.jpg");
    const QString dst = tmp.filePath("縮小.jpg");
    ExifData* ed = exif_data_new();
    exif_data_set_byte_order(ed, EXIF_BYTE_ORDER_MOTOROLA);
    ExifEntry* e = exif_entry_new();
    exif_content_add_entry(ed->ifd[EXIF_IFD_0], e);
    exif_entry_initialize(e, EXIF_TAG_ORIENTATION);
    exif_set_short(e->data, EXIF_BYTE_ORDER_MOTOROLA, 6);  // stored landscape, shown portrait
    exif_entry_unref(e);
    unsigned char* data = nullptr;
    unsigned int len = 0;
    exif_data_save_data(ed, &data, &len);
    exif_data_unref(ed);
    QByteArray app1("\xff\xe1", 2);
    app1.append(char((len + 2) >> 8 & 0xff));
    app1.append(char((len + 2) & 0xff));
    app1.append(reinterpret_cast<const char*>(data), int(len));
    std::free(data);
    QImage img(800, 600, QImage::Format_RGB32);
    img.fill(Qt::gray);
    QFile f(src);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(jpeg_with_app1(testjpeg::encode(img), app1));
    f.close();
    ASSERT_EQ(QImageReader(src).transformation(), QImageIOHandler::TransformationRotate90);

    ASSERT_TRUE(default_delivery_services().reduce_to_pixel_count(src, dst, 12));
    QImageReader out(dst);
    EXPECT_EQ(out.transformation(), QImageIOHandler::TransformationNone);
    out.setAutoTransform(true);
    const QImage shown = out.read();
    EXPECT_LT(shown.width(), shown.height());
}

// A photo whose decoding needs more memory than can be had stops the delivery naming it ("#4506"),
// instead of a bare failure.
TEST(ReducedCopy, PhotoTooLargeForMemoryIsNamedWith4506) {
    QTemporaryDir tmp;
    const QString src = tmp.filePath("huge.bmp");
    ASSERT_TRUE(testjpeg::writeBmpHeader(src, 12000, 12000));
    try {
        default_delivery_services().reduce_to_pixel_count(src, tmp.filePath("b.jpg"), 12);
        ADD_FAILURE() << "not refused";
    } catch (const std::exception& e) {
        const QString text = plat::failureText(e);
        EXPECT_TRUE(text.startsWith("#4506")) << text.toStdString();
        EXPECT_TRUE(text.contains("huge.bmp"));
    }
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath("b.jpg")));
}
