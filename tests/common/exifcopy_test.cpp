#include "common/exif.h"
#include "testjpeg.h"
#include "testsupport.h"

#include <gtest/gtest.h>

using namespace t4;
using testsupport::TempDir;
using testsupport::writeBytes;

namespace {

// A JPEG holding only an EXIF block whose EXIF IFD has one entry: `tag`, a SHORT unless told.
QByteArray jpegWithExifEntry(int tag, int format = 3, int count = 1, quint32 value = 0x00070000) {
    QByteArray tiff("MM\0\x2a\0\0\0\x08", 8);
    testjpeg::be16(tiff, 1);
    testjpeg::entry(tiff, 0x8769, 4, 1, 8 + 18);  // the EXIF IFD right after this one
    testjpeg::be32(tiff, 0);
    testjpeg::be16(tiff, 1);
    testjpeg::entry(tiff, tag, format, count, value);
    testjpeg::be32(tiff, 0);
    QByteArray jpeg("\xff\xd8\xff\xe1", 4);
    testjpeg::be16(jpeg, 2 + 6 + int(tiff.size()));
    jpeg += QByteArray("Exif\0\0", 6) + tiff + QByteArray("\xff\xd9", 2);
    return jpeg;
}

}  // namespace

// The new pixel size is written into the copy's EXIF block beside whatever the block held,
// an entry of tag 0 included.
TEST(ExifCopy, ResizedBlockTakesTheNewPixelSize) {
    for (const int tag : {0x0000, 0x9000, 0xa002}) {
        TempDir dir;
        const QByteArray jpeg = jpegWithExifEntry(tag);
        ASSERT_EQ(jpeg.size(), 58);
        const QString src = dir.path() + QStringLiteral("/src.jpg");
        writeBytes(src, jpeg);
        const QByteArray app1 = exif_app1_resized(src, QSize(640, 480));
        ASSERT_FALSE(app1.isEmpty()) << tag;
        const QString dst = dir.path() + QStringLiteral("/dst.jpg");
        writeBytes(dst, jpeg_with_app1(QByteArray("\xff\xd8\xff\xd9", 4), app1));
        EXPECT_EQ(exif_pixel_dimensions(dst), QSize(640, 480)) << tag;
    }
}

// A pixel-size entry of a form that cannot hold the size (text, a byte) is replaced.
TEST(ExifCopy, PixelSizeEntryOfAnotherFormIsReplaced) {
    struct Case { int format, count; quint32 value; };
    for (const Case c : {Case{2, 4, 0x41424300}, Case{1, 1, 0x05000000}, Case{3, 1, 0x00070000}}) {
        TempDir dir;
        const QString src = dir.path() + QStringLiteral("/src.jpg");
        writeBytes(src, jpegWithExifEntry(0xa002, c.format, c.count, c.value));
        // 70000 does not fit a SHORT either.
        const QByteArray app1 = exif_app1_resized(src, QSize(70000, 480));
        ASSERT_FALSE(app1.isEmpty()) << c.format;
        const QString dst = dir.path() + QStringLiteral("/dst.jpg");
        writeBytes(dst, jpeg_with_app1(QByteArray("\xff\xd8\xff\xd9", 4), app1));
        EXPECT_EQ(exif_pixel_dimensions(dst), QSize(70000, 480)) << c.format;
    }
}
