/*
 * Checks the millimetre geometry used for drawing and picking: dash splitting, arrow heads, line
 * crossings, perpendicular feet, box handles and hatch lines, along with line copying and
 * selection keys. Larger tests run a table of inputs through one free function and compare the
 * returned count, code or point. No Engine is built, so the tests share no page state. Page y
 * grows downwards, which decides the expected signs and angles. Where a message is expected, a
 * MessageCatcher is declared before the call that causes it.
 */
#include "pagefixture.h"

#include "pageengine/elements.h"
#include "pageengine/geometry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace pe;
using pefixture::MessageCatcher;

namespace {
// Sets just the first dash and gap, leaving the later pattern entries and the start point at the
// defaults of tline. The tests count on that start being the origin, so a segment's x is also its
// distance along the line.
tline dashed(double length, double dash, double gap) {
    tline l;
    l.endxmm = length;
    l.jissen[1] = dash;
    l.kuuhaku[1] = gap;
    l.width = 0.3;
    l.active = true;
    return l;
}
}  // namespace

TEST(LineDashes, HundredMillimetresOfFourAndOneGiveTwentyDashesEndingAtTheEnd) {
    const std::vector<QLineF> d = line_dashes(dashed(100, 4, 1), 0);
    ASSERT_EQ(d.size(), 20u);
    // Twenty dashes of 4 with nineteen gaps of 1 span 19 × 5 + 4 = 99 mm, so the pattern is
    // stretched by 100 / 99 to make the last dash end on 100. A dash becomes about 4.0404 mm and
    // the second one starts near 5.0505.
    const double s = 100.0 / (19 * 5 + 4);
    EXPECT_NEAR(d.front().x1(), 0, 1e-9);
    EXPECT_NEAR(d.front().length(), 4 * s, 1e-9);
    EXPECT_NEAR(d[1].x1(), 5 * s, 1e-9);
    EXPECT_NEAR(d.back().x2(), 100, 1e-9);
    EXPECT_NEAR(d.back().length(), 4 * s, 1e-9);
}

TEST(LineDashes, HalfWidthPullsInnerEndsButKeepsBothLineEnds) {
    // The second argument is taken off both sides of a gap: the first dash ends at 4.0404 - 0.25 =
    // 3.7904 and the second starts at 5.0505 + 0.25 = 5.3005. The two ends of the whole line stay
    // where they are.
    const std::vector<QLineF> d = line_dashes(dashed(100, 4, 1), 0.25);
    ASSERT_EQ(d.size(), 20u);
    EXPECT_NEAR(d.front().x1(), 0, 1e-9);
    EXPECT_NEAR(d.back().x2(), 100, 1e-9);
    const double s = 100.0 / 99;
    EXPECT_NEAR(d.front().x2(), 4 * s - 0.25, 1e-9);
    EXPECT_NEAR(d[1].x1(), 5 * s + 0.25, 1e-9);
}

TEST(LineDashes, ShortSolidAndDegenerateLines) {
    // One segment stands for the solid line and zero for nothing to draw. A missing gap falls back
    // to solid, but a first dash of zero or less gives no line at all.
    struct Case { double length, dash, gap; size_t segments; };
    const Case cases[] = {
        {6, 4, 1, 1},    // n = 1.2: solid
        {7.5, 4, 1, 1},  // n = 1.5: still solid
        {50, 4, 0, 1},   // no gap: solid
        {0, 4, 1, 0},    // no length
        {50, 0, 1, 0},   // no first dash
        {50, -2, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(line_dashes(dashed(c.length, c.dash, c.gap), 0).size(), c.segments) << c.length << " " << c.dash;
    // The single segment is the line itself, not a 4 mm dash or a stretched one, so its end is
    // compared exactly.
    EXPECT_EQ(line_dashes(dashed(6, 4, 1), 0).front().x2(), 6);
}

TEST(LineDashes, ThreeDashPatternKeepsEveryDashOfInnerPeriodsAndOnlyTheFirstOfTheLast) {
    tline l = dashed(60, 6, 1);
    l.jissen[2] = 1;
    l.kuuhaku[2] = 1;  // period 9: n = 6.67, G = 6
    const std::vector<QLineF> d = line_dashes(l, 0);
    // Six whole periods give two dashes apiece and the closing dash makes 13. They measure 6 × 9 +
    // 6 = 60 mm, so this length needs no stretching.
    EXPECT_EQ(d.size(), 6u * 2 + 1);
    EXPECT_NEAR(d.back().x2(), 60, 1e-9);
}

// Hostile patterns, typed or read from a file: the work stays bounded and a pattern that
// cannot be drawn as dashes is the solid line.
TEST(LineDashes, HostilePatternsGiveTheSolidLineOrABoundedCount) {
    // A count of 1 means solid. With a pixel of 0.25 mm, the period 0.2 + 0.1 = 0.3 is not below a
    // pixel and 50 / 0.3 = 166.67 gives 167 dashes, whereas a period of 0.002 is too fine. 40000 /
    // 2 = 20000 periods are still split.
    struct Case { double length, dash, gap, pixel; size_t segments; };
    const Case cases[] = {
        {50, 1, -0.999, 0, 1},          // period 0.001 by a negative gap
        {50, 1, -0.99999, 0, 1},
        {50, 1, -0.9999999999, 0, 1},
        {50, 1, -1, 0, 1},              // period 0
        {50, 1, -2, 0, 1},              // period below 0
        {50, 0.001, 0.001, 0.25, 1},    // finer than a pixel of 0.25 mm
        {50, 0.2, 0.1, 0.25, 167},      // a pixel or more: dashed
        {1e7, 1, 1, 0, 1},              // 5,000,000 periods: solid
        {1e9, 4, 1, 0, 1},
        {1e300, 4, 1, 0, 1},
        {40000, 1, 1, 0, 20000},        // at the bound: still dashed
    };
    for (const Case& c : cases)
        EXPECT_EQ(line_dashes(dashed(c.length, c.dash, c.gap), 0, c.pixel).size(), c.segments)
            << c.length << " " << c.dash << " " << c.gap;
    // A negative second dash is no pattern either.
    tline l = dashed(50, 4, 1);
    // Without this entry the line would split into ten dashes, so the solid result is due to the
    // second dash alone.
    l.jissen[2] = -3;
    EXPECT_EQ(line_dashes(l, 0).size(), 1u);
}

TEST(ArrowHeads, UpwardVerticalLineHasWingsBelowTheEndAndAboveTheStart) {
    tline l;
    // Going from y = 100 to y = 60 is upwards on the page. The wings fold back from the tip
    // towards the other end, hence larger y at the end point and smaller y at the start point.
    l.startxmm = 50; l.startymm = 100; l.endxmm = 50; l.endymm = 60;
    l.yalength = 5; l.yakakudo = 30;
    QPointF tip, w1, w2;
    ASSERT_TRUE(arrow_wings(l, true, tip, w1, w2));
    EXPECT_EQ(tip, QPointF(50, 60));
    EXPECT_GT(w1.y(), 60);
    EXPECT_GT(w2.y(), 60);
    EXPECT_NEAR(w1.x() + w2.x(), 100, 1e-9);  // symmetric about the line
    // yakakudo is the full opening between the wings, so one wing leans 15 degrees from the line:
    // 60 + 5 × cos 15° is about 64.83.
    EXPECT_NEAR(w1.y(), 60 + 5 * std::cos(15 * M_PI / 180), 1e-9);
    ASSERT_TRUE(arrow_wings(l, false, tip, w1, w2));
    EXPECT_EQ(tip, QPointF(50, 100));
    EXPECT_LT(w1.y(), 100);
    EXPECT_LT(w2.y(), 100);
    // Both ends now lie at (50, 100). Such a line has no direction, and the function returns
    // false.
    l.endymm = 100;
    EXPECT_FALSE(arrow_wings(l, true, tip, w1, w2));
}

TEST(Kouten, ResultCodesAndCrossingPoints) {
    // s holds two segments as x1, y1, x2, y2 each. Result 0 means that the crossing lies on both,
    // 1 that at least one must be extended to reach it, and -1 that there is none. For example, x
    // = 4 meets y = x at (4, 4), on the first segment but past the second, which stops at y = 1,
    // so the result is 1.
    struct Case { double s[8]; int result; double xc, yc; };
    const Case cases[] = {
        {{0, 0, 10, 10, 0, 10, 10, 0}, 0, 5, 5},     // oblique cross
        {{0, 0, 2, 2, 10, 0, 8, 2}, 1, 5, 5},         // only when extended
        {{5, 0, 5, 10, 0, 3, 10, 3}, 0, 5, 3},        // vertical × horizontal
        {{0, 3, 10, 3, 5, 0, 5, 10}, 0, 5, 3},        // horizontal × vertical
        {{0, 0, 10, 10, 4, 0, 4, 1}, 1, 4, 4},        // oblique × vertical
        {{5, 0, 5, 10, 7, 0, 7, 10}, -1, 0, 0},       // parallel verticals
        {{0, 0, 10, 10, 0, 1, 10, 11}, -1, 0, 0},     // parallel obliques
        {{0, 0, 0, 0, 0, 1, 10, 11}, -1, 0, 0},       // no length
    };
    for (const Case& c : cases) {
        double xc = 0, yc = 0;
        const int r = kouten(c.s[0], c.s[1], c.s[2], c.s[3], c.s[4], c.s[5], c.s[6], c.s[7], xc, yc);
        EXPECT_EQ(r, c.result) << c.s[0] << "," << c.s[4];
        // With -1 there is no crossing point, so the zeros in those rows are fillers and are not
        // compared.
        if (r >= 0) {
            EXPECT_NEAR(xc, c.xc, 1e-9);
            EXPECT_NEAR(yc, c.yc, 1e-9);
        }
    }
    MessageCatcher mc;
    double xc, yc;
    // The last argument asks for the message; the table's zero-length row leaves it out and gets
    // the code alone.
    kouten(0, 0, 0, 0, 1, 1, 2, 2, xc, yc, true);
    EXPECT_EQ(mc.messages, QStringList{QStringLiteral("kouten error 線分の長さが０")});
}

TEST(Toolbox, DirectionAnglesFeetAndDistances) {
    // These angles grow clockwise on the page, so straight down is 90. Straight up comes back as
    // -90 while up and to the right gives 315, so a caller comparing angles has to allow for both
    // forms.
    EXPECT_EQ(houkoukaku2(0, 0, 0, 5), 90);
    EXPECT_EQ(houkoukaku2(0, 0, 0, -5), -90);
    EXPECT_NEAR(houkoukaku2(0, 0, 1, -1), 315, 1e-9);
    EXPECT_NEAR(houkoukaku2(0, 0, -1, 1), 135, 1e-9);

    double xc = 1, yc = 1, l = 1;
    suisen(0, 0, 10, 10, 5, 5, xc, yc, l);
    EXPECT_NEAR(l, 0, 1e-9);
    EXPECT_NEAR(xc, 5, 1e-9);
    suisen(0, 0, 10, 0, 3, 4, xc, yc, l);
    EXPECT_EQ(QPointF(xc, yc), QPointF(3, 0));
    // The distance carries a sign for the side of the line: the point (3, 4) is 4 mm below it and
    // gives -4.
    EXPECT_EQ(l, -4);  // below a rightward line
    MessageCatcher mc;
    xc = 42;
    // A base line without length has no foot. The call shows one message and leaves the caller's
    // xc as it was.
    suisen(1, 1, 1, 1, 0, 0, xc, yc, l);
    EXPECT_EQ(xc, 42);
    EXPECT_EQ(mc.messages.size(), 1);
}

TEST(Toolbox, DistanceToSegmentUsesTheNearerEndBeyondTheSegment) {
    double fx, fy, d;
    int end = 9;
    // The foot would fall at x = 15, beyond the segment, so the distance is taken to (10, 0): the
    // root of 5² + 3² is about 5.83. end starts at 9 to show that the call really sets it, to 1
    // here and to 0 when the foot is within the segment.
    ASSERT_TRUE(get_distance_to_segment(15, 3, 0, 0, 10, 0, fx, fy, end, d));
    EXPECT_EQ(end, 1);
    EXPECT_NEAR(std::fabs(d), 5.830951894845301, 1e-12);
    ASSERT_TRUE(get_distance_to_segment(4, -2, 0, 0, 10, 0, fx, fy, end, d));
    EXPECT_EQ(end, 0);
    EXPECT_NEAR(std::fabs(d), 2, 1e-12);
    // The ends are about 0.0007 mm apart, which already counts as having no length.
    EXPECT_FALSE(get_distance_to_segment(4, 4, 3, 3, 3.0005, 3.0005, fx, fy, end, d));
}

TEST(Toolbox, RotationAndAngle) {
    double x = 0, y = 0;
    // The centre comes first, then the point: (20, 10) turned about (10, 10) by 90 degrees lands
    // on (10, 0).
    rotate_point(10, 10, 20, 10, 90, x, y);
    EXPECT_NEAR(x, 10, 1e-9);
    EXPECT_NEAR(y, 0, 1e-9);  // counter-clockwise on the page: up
    double a = 0;
    // get_kakudo counts counter-clockwise, opposite to houkoukaku2: straight down is 270 here and
    // 90 there. The two must not be mixed.
    ASSERT_TRUE(get_kakudo(0, 0, 0, 5, a));
    EXPECT_NEAR(a, 270, 1e-9);
    ASSERT_TRUE(get_kakudo(0, 0, -1, -1, a));
    EXPECT_NEAR(a, 135, 1e-9);
    MessageCatcher mc;
    x = 3;
    rotate_point(1, 1, 1, 1, 45, x, y);
    EXPECT_EQ(x, 3);
    EXPECT_FALSE(get_kakudo(2, 2, 2, 2, a));
    EXPECT_EQ(mc.messages, (QStringList{QStringLiteral("error #12356"), QStringLiteral("error #1956")}));
}

TEST(BoxRoutines, HandleCodesWithinTwoPixels) {
    // Two pixels at 4 pixels per mm are 0.5 mm, so a point 0.25 off a corner in both directions
    // hits and one 0.75 off misses.
    const double tol = 2 / 4.0;  // 4 px per mm
    struct Case { double x, y; bool found; int code; };
    // Corners are numbered from the top left counter-clockwise on the page: 0 top left, 1 bottom
    // left, 2 bottom right, 3 top right. The side middles follow the same way round from 10 on the
    // left to 13 at the top.
    const Case cases[] = {
        {10 - 0.25, 10 - 0.25, true, 0}, {10, 30, true, 1}, {50, 30.25, true, 2}, {50.25, 10, true, 3},
        {10, 20, true, 10}, {30, 30, true, 11}, {50, 20, true, 12}, {30, 10, true, 13},
        {10 - 0.75, 10 - 0.75, false, 0}, {30, 20, false, 0},
    };
    for (const Case& c : cases) {
        int code = -1;
        EXPECT_EQ(check_near_boxedge(10, 10, 50, 30, c.x, c.y, tol, code), c.found) << c.x << "," << c.y;
        if (c.found) {
            EXPECT_EQ(code, c.code) << c.x << "," << c.y;
        }
    }
}

TEST(BoxRoutines, RegionMeetsBoxOnlyWhenTheyOverlap) {
    struct Case { double r[4]; bool meets; };
    // In the second to fourth rows no corner of the box lies in the region, so testing corners
    // would not be enough. A shared edge has no area and does not count as meeting.
    const Case cases[] = {
        {{0, 0, 15, 15}, true},     // holds a corner
        {{20, 20, 30, 25}, true},   // inside the box
        {{25, 0, 30, 50}, true},    // passes through from top to bottom
        {{0, 20, 60, 25}, true},    // passes through from left to right
        {{50, 10, 60, 30}, false},  // touches the right edge only
        {{60, 0, 70, 5}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(check_box_in_region(10, 10, 50, 30, c.r[0], c.r[1], c.r[2], c.r[3]), c.meets) << c.r[0];
}

TEST(Hatch, EllipseAndRectangleLineCounts) {
    struct Case { bool ellipse; int style; double pitch, marumi, x1, y1, x2, y2; size_t lines; };
    // Style 7 gives verticals, 6 horizontals and 4 both. Lines start at the centre and step
    // outwards by the pitch on both sides, so a box smaller than the pitch still gets its centre
    // line.
    const Case cases[] = {
        {true, 7, 5, 0, 0, 0, 20, 20, 3},     // circle: centre and ±5; ±10 are tangent
        {true, 6, 5, 0, 0, 0, 20, 20, 3},
        {true, 4, 5, 0, 0, 0, 20, 20, 6},
        {false, 7, 50, 0, 0, 0, 20, 10, 1},   // pitch larger than the box: centre line only
        {false, 4, 50, 0, 0, 0, 20, 10, 2},
        {false, 5, 50, 0, 0, 0, 20, 10, 2},
        {false, 4, 5, 0, 0, 0, 20, 10, 4},    // verticals 5,10,15; horizontal 5 (0 and 10 lie on the frame)
        {false, 6, 5, 0, 0, 0, 20, 10, 1},
        {false, 7, 0, 0, 0, 0, 20, 10, 0},    // pitch 0: nothing, no endless loop
        {true, 7, -1, 0, 0, 0, 20, 20, 0},
        {true, 7, 5, 0, 0, 0, 0, 20, 0},      // empty box
        {false, 1, 5, 0, 0, 0, 20, 10, 0},    // clear
    };
    for (const Case& c : cases) {
        const auto lines = c.ellipse ? ellipse_hatch_lines(c.style, c.pitch, c.x1, c.y1, c.x2, c.y2)
                                     : rectangle_hatch_lines(c.style, c.pitch, c.marumi, c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(lines.size(), c.lines) << (c.ellipse ? "ellipse " : "rectangle ") << c.style << " " << c.pitch;
    }
}

TEST(Hatch, EllipseHatchEndsOnTheCurve) {
    const auto lines = ellipse_hatch_lines(7, 5, 0, 0, 20, 20);
    ASSERT_EQ(lines.size(), 3u);
    // The centre line comes first, then the line one pitch to the right, then its mirror on the
    // left.
    EXPECT_NEAR(lines[0].length(), 20, 1e-9);
    EXPECT_NEAR(lines[1].x1(), 15, 1e-9);
    EXPECT_NEAR(lines[2].x1(), 5, 1e-9);  // mirror
    // A chord 5 mm from the centre of a circle of radius 10 has half the length √(100 - 25).
    EXPECT_NEAR(lines[1].length(), 2 * std::sqrt(75.0), 1e-9);
}

TEST(Hatch, RoundedCornersCutTheHatchOnTheArc) {
    // Box 40 × 10 with radius 20: the corners are half-ellipses of radius 5 vertically.
    const auto lines = rectangle_hatch_lines(6, 2, 20, 0, 0, 40, 10);
    ASSERT_FALSE(lines.empty());
    // The horizontal through the centre reaches the far ends; the others stop inside them.
    EXPECT_NEAR(lines[0].x1(), 0, 1e-9);
    EXPECT_NEAR(lines[0].x2(), 40, 1e-9);
    for (size_t i = 1; i < lines.size(); ++i) {
        EXPECT_GT(std::min(lines[i].x1(), lines[i].x2()), 0.0);
        EXPECT_LT(std::max(lines[i].x1(), lines[i].x2()), 40.0);
        const double dy = lines[i].y1() - 5;
        const double expectedLeft = 20 - 20 * std::sqrt(1 - dy * dy / 25);
        EXPECT_NEAR(std::min(lines[i].x1(), lines[i].x2()), expectedLeft, 1e-6);
    }
    // Square corners reach the frame.
    for (const QLineF& l : rectangle_hatch_lines(6, 2, 0, 0, 0, 40, 10)) EXPECT_NEAR(std::min(l.x1(), l.x2()), 0, 1e-9);
}

TEST(Hatch, StyleAboveSevenShowsItsMessage) {
    MessageCatcher mc;
    EXPECT_TRUE(rectangle_hatch_lines(8, 5, 0, 0, 0, 20, 10).empty());
    EXPECT_EQ(mc.messages, QStringList{QStringLiteral("error #4212")});
}

TEST(Hatch, TinyPitchStopsAfterTheStepLimit) {
    MessageCatcher mc;
    const auto lines = rectangle_hatch_lines(7, 1e-6, 0, 0, 0, 100, 100);
    EXPECT_EQ(mc.messages, QStringList{QStringLiteral("error #we1212")});
    // Reaching the frame would take 50 million steps on either side. The loop gives up after
    // 10000, and the lines made so far are still returned: the centre one and 10000 pairs.
    EXPECT_EQ(lines.size(), 1u + 2u * 10000u);
}

TEST(Hatch, TangentDiagonalMissesTheEllipse) {
    QPointF a, b;
    // y = k - x tangent to the unit circle centred at (1,1): k = 2 + sqrt(2)
    EXPECT_FALSE(cross_line_ellipse(2 + std::sqrt(2.0) + 1e-9, -1, 0, 0, 2, 2, a, b));
    // y = 2 - x passes through the centre (1, 1), so it must cut the curve twice.
    EXPECT_TRUE(cross_line_ellipse(2, -1, 0, 0, 2, 2, a, b));
    EXPECT_FALSE(cross_line_ellipse(2, 1000, 0, 0, 2, 2, a, b));  // vertical at the right edge
    EXPECT_FALSE(cross_line_ellipse(1, 0, 0, 0, 2, 0, a, b));      // flat box
}

TEST(Elements, CopyLineKeepsTheTargetsSuisentyouAndKeysAreSevenCharacters) {
    tline src = dashed(10, 2, 1);
    src.suisentyou = 1;
    tline dst;
    dst.suisentyou = 9;
    copy_line(src, dst);
    // suisentyou belongs to the target and survives the copy, while the other fields, such as the
    // end point, are taken over.
    EXPECT_EQ(dst.suisentyou, 9);
    EXPECT_EQ(dst.endxmm, 10);
    // The layer is padded to two characters and the number to five, which lets the decoder split
    // at a fixed place: "10 2999" is layer 10, number 2999.
    EXPECT_EQ(selection_key(3, 12), QStringLiteral(" 3   12"));
    int layer = 0, number = 0;
    ASSERT_TRUE(decode_selectionkey(QStringLiteral("10 2999"), layer, number));
    EXPECT_EQ(layer, 10);
    EXPECT_EQ(number, 2999);
}
