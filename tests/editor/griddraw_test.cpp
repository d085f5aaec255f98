// The grid drawn over view 0, checked pixel by pixel against the places it must take.
#include "editor/griddraw.h"

#include "pageengine/pagestore.h"
#include "pageengine/pageview.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace ed;

namespace {

const QColor kGridColour(0, 160, 0);

struct Drawn {
    QImage img;
    int lines = 0;
    pe::PageView v;
    int w3 = 0;
    bool grid(int x, int y) const { return img.valid(x, y) && img.pixelColor(x, y) == kGridColour; }
    bool near(QRect box, const QColor& c) const {
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (img.valid(x, y) && img.pixelColor(x, y) == c) return true;
        return false;
    }
};

// A4 landscape at 2 pixels a millimetre, the page's left top corner at pixel (origin).
Drawn draw(double basex, double basey, double pitch, double originmm = 0) {
    Drawn d;
    pe::PageStore st;
    st.paperwidthmm = 297;
    st.paperheightmm = 210;
    d.v.width = 600;
    d.v.height = 430;
    d.v.bpixelpermm = 2;
    d.v.originxmm = d.v.originymm = originmm;
    d.img = QImage(d.v.width, d.v.height, QImage::Format_RGB32);
    d.img.fill(Qt::white);
    EditorSettings g;
    g.gridshow = true;
    g.gridbasexmm = basex;
    g.gridbaseymm = basey;
    g.gridpitchxmm = g.gridpitchymm = pitch;
    g.gridcolor = kGridColour.red() | kGridColour.green() << 8 | kGridColour.blue() << 16;
    QPainter p(&d.img);
    d.lines = drawgrid(p, g, st, d.v);
    d.w3 = QFontMetrics(grid_label_font(), &d.img).horizontalAdvance(QStringLiteral("3"));
    return d;
}

}  // namespace

TEST(GridDrawing, VerticalLinesAreDashedTenOnFiveBetweenTheLabelRows) {
    const Drawn d = draw(20, 20, 10);
    const int h = d.v.height;
    // k = 2 at x = 40 mm, pixel 80: strokes from row 13 (label row 1 + 7 + 5) to row h - 14.
    const int X = 80;
    for (int y = 13; y < h - 14; ++y) {
        if (y % 20 == 0 || y % 20 == 19) continue;  // where a horizontal line crosses
        const bool stroke = (y - 13) % 15 < 10;
        EXPECT_EQ(d.grid(X, y), stroke) << "row " << y;
    }
    EXPECT_FALSE(d.grid(X, 12));
    EXPECT_FALSE(d.grid(X, h - 14));
    // Width 1 off the tens.
    EXPECT_FALSE(d.grid(X - 1, 13));
    EXPECT_FALSE(d.grid(X + 1, 13));
}

TEST(GridDrawing, EveryTenthLineIsTwoPixelsWide) {
    const Drawn d = draw(20, 20, 10);
    // k = 0 at 20 mm (pixel 40) and k = 10 at 120 mm (pixel 240); k = -1 at 10 mm stays thin.
    for (int X : {40, 240}) {
        EXPECT_TRUE(d.grid(X - 1, 30)) << X;
        EXPECT_TRUE(d.grid(X, 30)) << X;
        EXPECT_FALSE(d.grid(X - 2, 30)) << X;
        EXPECT_FALSE(d.grid(X + 1, 30)) << X;
    }
    EXPECT_TRUE(d.grid(20, 30));
    EXPECT_FALSE(d.grid(19, 30));
    // Rows too: y = 20 + 10 × 10 mm.
    const int x0 = 2 + 2 * d.w3 + 3;
    EXPECT_TRUE(d.grid(x0 + 1, 239));
    EXPECT_TRUE(d.grid(x0 + 1, 240));
    EXPECT_FALSE(d.grid(x0 + 1, 241));
}

TEST(GridDrawing, NumbersAreBlueBeforeTheBasePointAndRedFromIt) {
    const Drawn d = draw(20, 20, 10);
    const QColor blue(Qt::blue), red(Qt::red);
    const int h = d.v.height;
    // Vertical lines: k = -1 at pixel 20 ("1" in blue), k = 3 at pixel 100 ("3" in red), on the
    // top row from pixel row 1 and the bottom row from h - 12, centred on the line.
    for (int row : {1, h - 12}) {
        const QRect at20(20 - d.w3 / 2, row, d.w3, 10), at100(100 - d.w3 / 2, row, d.w3, 10);
        EXPECT_TRUE(d.near(at20, blue)) << row;
        EXPECT_FALSE(d.near(at20, red)) << row;
        EXPECT_TRUE(d.near(at100, red)) << row;
        EXPECT_FALSE(d.near(at100, blue)) << row;
    }
    // Horizontal lines: k = -1 at pixel row 20 in blue, k = 3 at row 100 in red, from 5 pixels
    // above the line, at the left (column 2) and at the right (w - 2 × w3 - 3).
    const int right = d.v.width - 2 * d.w3 - 3;
    for (int col : {2, right}) {
        EXPECT_TRUE(d.near(QRect(col, 15, 2 * d.w3, 11), blue)) << col;
        EXPECT_TRUE(d.near(QRect(col, 95, 2 * d.w3, 11), red)) << col;
    }
}

TEST(GridDrawing, HorizontalStrokesRunBetweenTheNumberColumns) {
    const Drawn d = draw(20, 20, 10);
    const int Y = 100;  // k = 3
    const int from = 2 + 2 * d.w3 + 3, to = d.v.width - 2 * d.w3 - 3 - 5;
    for (int x = from; x < to; ++x) EXPECT_EQ(d.grid(x, Y), (x - from) % 15 < 10) << "column " << x;
    EXPECT_FALSE(d.grid(from - 1, Y));
    EXPECT_FALSE(d.grid(to, Y));
}

TEST(GridDrawing, LinesFollowTheViewsOrigin) {
    // The view begins at 35 mm: the line at 40 mm (k = 2) is at pixel 10.
    const Drawn d = draw(20, 20, 10, 35);
    EXPECT_TRUE(d.grid(10, 20));
    EXPECT_FALSE(d.grid(11, 20));
    EXPECT_TRUE(d.near(QRect(10 - d.w3 / 2, 1, d.w3, 10), QColor(Qt::red)));
}

TEST(GridDrawing, NoPitchNoGrid) {
    const Drawn d = draw(20, 20, 0);
    EXPECT_FALSE(d.near(d.img.rect(), kGridColour));
}

// Pitches typed or stored: a grid finer than a pixel is not drawn, and only lines in sight are
// visited, however fine or far the grid.
TEST(GridDrawing, HostilePitchesDrawABoundedGrid) {
    struct Case { double pitch, origin; int maxLines; bool drawn; };
    const Case cases[] = {
        {0.001, 0, 0, false},  // 2000 lines a page at 2 pixels a millimetre: finer than a pixel
        {1e-9, 0, 0, false},
        {-5, 0, 0, false},
        {0.5, 0, 600 + 430, true},    // one pixel: at most one line a pixel
        {0.5, 150, 600 + 430, true},  // zoomed into the middle of the page
        {1e300, 0, 2, true},          // only the lines through the base point
    };
    for (const Case& c : cases) {
        const Drawn d = draw(20, 20, c.pitch, c.origin);
        EXPECT_LE(d.lines, c.maxLines) << c.pitch;
        EXPECT_EQ(d.near(d.img.rect(), kGridColour), c.drawn) << c.pitch;
    }
}
