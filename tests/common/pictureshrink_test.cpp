/*
 * Tests the reduction of pictures to a pixel budget, first as plain size arithmetic, then through
 * a QImageReader on a PNG held in memory. The budget counts in units of 10,000 pixels in both.
 */
#include "common/pictureshrink.h"
#include "testsupport.h"

#include <QBuffer>
#include <QImageReader>
#include <gtest/gtest.h>

TEST(PictureShrink, SizeKeepsProportionsAndSmallPictures) {
    // For 4000x3000 and 30 the budget is 300,000 pixels: the scale is sqrt(300,000 / 12,000,000) =
    // 0.158, giving 632x474. The one-pixel minimum wins over the budget: 10000x1 with one pixel
    // allowed still gives 100x1.
    const struct { QSize in; double pixels10k; QSize out; } cases[] = {
        {{400, 400}, 4, {200, 200}},      // 160,000 → 40,000
        {{4000, 3000}, 30, {632, 474}},   // proportions kept, rounded
        {{100, 100}, 1, {100, 100}},      // exactly the budget: kept
        {{90, 100}, 1, {90, 100}},        // smaller: kept
        {{10000, 1}, 0.0001, {100, 1}},   // never below one pixel
        {{4000, 3000}, 100, {1154, 866}}, // rounded 1155x866 would pass 1,000,000: cut
        {{0, 0}, 1, {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(t4::shrunk_picture_size(c.in, c.pixels10k), c.out) << c.in.width() << "x" << c.in.height();
}

TEST(PictureShrink, ReadsAtTheShrunkSize) {
    QImage big(400, 300, QImage::Format_RGB32);
    big.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    ASSERT_TRUE(big.save(&buffer, "PNG"));
    // Saving leaves the buffer at its end; reopening starts the reader at byte 0.
    buffer.close();
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    QImageReader reader(&buffer, "png");
    const QImage img = t4::read_shrunk_picture(reader, 3);
    EXPECT_EQ(img.size(), QSize(200, 150));

    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    QImageReader none(&empty, "png");
    EXPECT_TRUE(t4::read_shrunk_picture(none, 3).isNull());
}
