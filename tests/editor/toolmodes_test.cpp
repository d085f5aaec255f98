/*
 * Pins how integer tool modes are classified: which mode follows when Shift is released, what a
 * right press does, which modes are keepable, which area a mode chooses and how a panel starts.
 * The expectations are literal mode numbers, so renumbering a mode means changing these tables
 * together with the code.
 */
#include "editor/toolmodes.h"

#include <gtest/gtest.h>

using namespace ed;

TEST(ToolModes, ShiftReleaseGoesToTheContinuousVariantOnly) {
    const std::pair<int, int> table[] = {{1, 2}, {3, 4}, {9, 11}, {12, 14}, {32, 34}, {39, 40}, {42, 43},
                                         {10, 10}, {13, 13}, {33, 33}, {0, 0}, {27, 27}};
    for (auto [from, to] : table) {
        EXPECT_EQ(shift_released(from), to) << from;
        // Asked with the mode arrived at: after 1 goes to 2 a guide text must exist, while 10,
        // which stays 10, must give an empty one.
        EXPECT_EQ(shift_guide(to).isEmpty(), from == to) << from;
    }
}

TEST(ToolModes, RightPressByMode) {
    for (int m : {2, 4, 9, 10, 11, 40, 43}) EXPECT_EQ(right_press(m), RightPress::endTool) << m;
    for (int m : {12, 13, 14}) EXPECT_EQ(right_press(m), RightPress::endRubber) << m;
    for (int m : {27, 28, 29, 30}) EXPECT_EQ(right_press(m), RightPress::finishChoice) << m;
    for (int m : {32, 33, 34}) EXPECT_EQ(right_press(m), RightPress::placement) << m;
    for (int m : {1, 3, 36, 38, 39, 41, 42, 44, 45, 46}) EXPECT_EQ(right_press(m), RightPress::actsAsLeft) << m;
}

TEST(ToolModes, KeepableModesAndTheModeSet) {
    for (int m = 0; m <= 50; ++m) {
        const bool keep = m == 0 || (m >= 9 && m <= 14) || (m >= 32 && m <= 34);
        EXPECT_EQ(is_mode_keepable(m), keep) << m;
        // Counting to 50 goes past the last mode, 46, so 47 to 50 must be refused just like the
        // gaps 31 and 35.
        EXPECT_EQ(is_tool_mode(m), m <= 46 && m != 31 && m != 35) << m;
    }
}

TEST(ToolModes, RegionsGoBackToTheirChoosingMode) {
    for (int m : {27, 28, 29, 30}) EXPECT_EQ(mode_after_region(region_of_mode(m)), m);
    // Without a match both directions answer 0: mode 1 chooses no area, and area::rectangle
    // belongs to no choosing mode.
    EXPECT_EQ(region_of_mode(1), 0);
    EXPECT_EQ(mode_after_region(area::rectangle), 0);
}

TEST(ToolModes, PanelsAndTheProcessChartLayer) {
    for (Panel p : {Panel::line, Panel::oresen, Panel::rectangle, Panel::toubunsen, Panel::offset, Panel::moji})
        EXPECT_TRUE(panel_start(p).refusedOnKouteiLayer);
    for (Panel p : {Panel::tagyoumoji, Panel::ellipse, Panel::hyou, Panel::gazou, Panel::syamoji})
        EXPECT_FALSE(panel_start(p).refusedOnKouteiLayer);
    EXPECT_EQ(panel_start(Panel::line).bmainmode, 9);
    EXPECT_EQ(panel_start(Panel::gazou).areatoolkind, area::gazou);
    EXPECT_TRUE(panel_start(Panel::bulkMove).clearsSelection);
    EXPECT_TRUE(panel_start(Panel::bulkCopy).guide.contains(QLatin1Char('#')));
}

TEST(ToolModes, DiagonalLockCoversMovesNotResizes) {
    for (int m : {5, 7, 12, 13, 14, 15, 16, 17, 19, 21, 23, 25, 32, 33, 34}) EXPECT_TRUE(follows_diagonal_lock(m)) << m;
    for (int m : {6, 8, 18, 20, 22, 24, 26}) EXPECT_FALSE(follows_diagonal_lock(m)) << m;
}
