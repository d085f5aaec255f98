#include "common/exif.h"
#include "testjpeg.h"
#include "testsupport.h"

#include <gtest/gtest.h>

using namespace t4;
using testsupport::TempDir;
using testsupport::writeBytes;

namespace {

// A JPEG holding only an EXIF block whose EXIF IFD has one entry: `tag`, a SHORT.
QByteArray jpegWithExifEntry(int tag) {
    QByteArray tiff("MM\0\x2a\0\0\0\x08", 8);
    testjpeg::be16(tiff, 1);
    testjpeg::entry(tiff, 0x8769, 4, 1, 8 + 18);  // the EXIF IFD right after this one
    testjpeg::be32(tiff, 0);
    testjpeg::be16(tiff, 1);
    testjpeg::entry(tiff, tag, 3, 1, 0x00070000);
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
