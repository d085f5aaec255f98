/*
 * Pins the arithmetic of the thumbnail pane in plain numbers, without a widget: the grid fitted to
 * an area, the order after a range move and the square cut out for a zoom.
 */
#include "photoin/thumbgrid.h"

#include <gtest/gtest.h>

using namespace t4;

TEST(ThumbGrid, SevenPhotosInANarrowPane) {
    const ThumbGrid g = fit_thumb_grid(120, 400, 7);
    EXPECT_EQ(g.cols, 2);
    EXPECT_EQ(g.rows, 5);  // raised from 4
    EXPECT_EQ(g.boxW, 52);
    EXPECT_EQ(g.boxH, 39);
    // Two boxes of 52 and three gaps of 5 take 119 of the 120 pixels.
    EXPECT_DOUBLE_EQ(g.gapX, 5);
    EXPECT_NEAR(g.gapY, 13.85, 0.01);
}

TEST(ThumbGrid, OnePhotoAndEmptyNode) {
    // An empty node gets the same grid as a single photo.
    for (int n : {1, 0}) {
        const ThumbGrid g = fit_thumb_grid(100, 419, n);
        EXPECT_EQ(g.cols, 1);
        EXPECT_EQ(g.rows, 4);
        EXPECT_EQ(g.boxW, 90);
        EXPECT_EQ(g.boxH, 68);
    }
}

TEST(ThumbGrid, BoxNeverBelowThreePixels) {
    const ThumbGrid g = fit_thumb_grid(12, 40, 50);
    EXPECT_GE(g.boxW, 3);
    EXPECT_GE(g.boxH, 3);
}

TEST(ThumbGrid, MovingARange) {
    using V = std::vector<int>;
    EXPECT_EQ(idousyori_order(6, 2, 3, 6), (V{1, 4, 5, 2, 3, 6}));
    // A range given backwards counts the same, 5 to 4 as 4 to 5.
    EXPECT_EQ(idousyori_order(6, 5, 4, 2), (V{1, 4, 5, 2, 3, 6}));
    EXPECT_EQ(idousyori_order(6, 2, 3, 7), (V{1, 4, 5, 6, 2, 3}));  // N + 1: to the end
    EXPECT_EQ(idousyori_order(6, 4, 6, 1), (V{4, 5, 6, 1, 2, 3}));
}

TEST(PartialZoom, CutOutOfA4000By3000Photo) {
    QRect r = partial_zoom_rect(400, 150, 400, 300, 4000, 3000);  // right edge
    EXPECT_EQ(r.width(), 1200);
    EXPECT_EQ(r.height(), 1200);
    EXPECT_EQ(r.left(), 2800);
    r = partial_zoom_rect(0, 0, 400, 300, 4000, 3000);
    EXPECT_EQ(r.topLeft(), QPoint(0, 0));
    r = partial_zoom_rect(200, 150, 400, 300, 4000, 3000);
    // The cut runs from 1400 to 2599, and QRect halves the sum 3999 down to 1999.
    EXPECT_EQ(r.center().x(), 1999);
    // A panorama: the square is clipped to the image height.
    r = partial_zoom_rect(10, 10, 400, 100, 4000, 1000);
    EXPECT_GE(r.top(), 0);
    EXPECT_LE(r.bottom(), 999);
}
