// Screen styles: placing the sub-windows and the checks of the 画面構成設定 grid.
#include "mainwindow/gamenstyle.h"
#include "mainwindow/gamenstyledlg.h"
#include "inputassist/rulesfile.h"
#include "scripteddialogs.h"

#include <QTableWidget>

#include <gtest/gtest.h>

using namespace t4;

namespace {

// Widths and counts are indexed by sub-window number, 1 to 6, with slot 0 as unused padding; the
// order string lists the same numbers from left to right. Only sub-windows 1 and 6 get counts
// other than 1, here 3 x 5 and 2 x 4.
tgamenstyle style(const char* order, std::array<int, 7> widths) {
    tgamenstyle s;
    s.order = QString::fromLatin1(order);
    s.width = widths;
    s.nnx = {0, 3, 1, 1, 1, 1, 2};
    s.nny = {0, 5, 1, 1, 1, 1, 4};
    return s;
}

}  // namespace

// A shown window starts where the previous shown one ends, and a window of width 0 takes no room:
// window 3 starts at 0 + 300 = 300, window 5 at 300 + 250 = 550.
TEST(GamenStyle, PlacesShownWindowsLeftToRightAndHidesTheRest) {
    const auto p = place_subwindows(style("123456", {0, 300, 0, 250, 0, 474, 0}), 1.0);
    EXPECT_EQ(p[1].left, 0);
    EXPECT_EQ(p[1].width, 300);
    EXPECT_EQ(p[3].left, 300);
    EXPECT_EQ(p[5].left, 550);
    EXPECT_TRUE(p[5].shown);
    for (int k : {2, 4, 6}) {
        // A hidden window is still given a place, left of the visible area and with no width.
        EXPECT_EQ(p[k].left, -100) << k;
        EXPECT_EQ(p[k].width, 0) << k;
        EXPECT_FALSE(p[k].shown) << k;
    }
}

TEST(GamenStyle, OrderAndScaleDecidePositions) {
    // 5 first, then 3; a negative width hides like 0.
    const auto p = place_subwindows(style("531246", {0, -20, 0, 300, 0, 474, 0}), 1.25);
    EXPECT_EQ(p[5].left, 0);
    EXPECT_EQ(p[5].width, 592);  // 592.5 rounds to even
    // Window 3 follows the rounded width of window 5; its own width is 300 * 1.25 = 375.
    EXPECT_EQ(p[3].left, 592);
    EXPECT_EQ(p[3].width, 375);
    EXPECT_FALSE(p[1].shown);
    EXPECT_EQ(p[1].left, -100);
}

TEST(GamenStyle, ScreenScale) {
    // Here the width decides: 1024 / 0.75 is about 1365, more than 1280, so the scale is 1280 /
    // 1024.
    EXPECT_DOUBLE_EQ(screen_scale(1280, 1024), 1.25);
    EXPECT_DOUBLE_EQ(screen_scale(1920, 768), 1.0);  // the height decides: round(768 / 0.75) = 1024
    EXPECT_DOUBLE_EQ(screen_scale(1024, 768), 1.0);
}

TEST(GamenStyle, GridChecks) {
    struct Case {
        const char* what;
        int row;
        QString width, nx, ny;
        // Compared as a prefix, so the rest of the message is not pinned down.
        QString refusalStart;  // empty: accepted
    };
    const QString notInt = QStringLiteral("入力エラー。横幅の欄で半角整数でない行があります。");
    const QString small = QStringLiteral("横幅の欄には1～9の間の数値を入れてはいけません。");
    // This text and the next share their opening and part at the \r, so each prefix matches only
    // its own refusal.
    const QString listInt = QStringLiteral("＜写真一覧＞サブ画面や＜参考図一覧＞サブ画面\rの行のnxやnyの欄の入力値が半角整数ではありません。");
    const QString listRange = QStringLiteral("＜写真一覧＞サブ画面や＜参考図一覧＞サブ画面の横幅欄に");
    // Zero counts pass in a list row of width 0, while ny 0 with width 300 is refused. The dash
    // passes as a count in the rows that hold no list.
    const QList<Case> cases = {
        {"width 5", 2, "5", "―", "―", small},
        {"width 9 in a list row", 0, "9", "3", "5", small},
        {"width text", 3, "広い", "―", "―", notInt},
        {"width 0 and nx 0 in the photo list row", 0, "0", "0", "0", {}},
        {"negative width", 2, "-5", "―", "―", {}},
        {"nx text", 0, "300", "三", "5", listInt},
        {"nx 21", 0, "300", "21", "5", listRange},
        {"ny 0", 5, "300", "2", "0", listRange},
        {"all fine", 0, "300", "20", "1", {}},
    };
    for (const Case& c : cases) {
        // Each case edits one row of a fresh, acceptable grid, so a refusal can only come from
        // that row.
        auto rows = gamenstyle_rows(style("123456", {0, 300, 0, 250, 0, 474, 0}));
        rows[c.row].width = c.width;
        rows[c.row].nx = c.nx;
        rows[c.row].ny = c.ny;
        const QString r = check_gamenstyle_rows(rows);
        if (c.refusalStart.isEmpty()) EXPECT_TRUE(r.isEmpty()) << c.what << ": " << r.toStdString();
        else EXPECT_TRUE(r.startsWith(c.refusalStart)) << c.what << ": " << r.toStdString();
    }
}

TEST(GamenStyle, RowsComeBackAsTheStyle) {
    tgamenstyle s = style("123456", {0, 300, 0, 250, 0, 474, 0});
    auto rows = gamenstyle_rows(s);
    // Sub-window 2 has a count of 1 in the style, yet its row shows a dash.
    EXPECT_EQ(rows[1].nx, QStringLiteral("―"));
    EXPECT_EQ(rows[5].nx, QStringLiteral("2"));
    // After the swap, row 4 holds sub-window 1, so the edits below must arrive in slot 1 of the
    // style, not slot 4 or 5.
    std::swap(rows[0], rows[4]);  // sub-window 5 first
    rows[4].width = QStringLiteral("260");
    rows[4].nx = QStringLiteral("4");
    ASSERT_TRUE(check_gamenstyle_rows(rows).isEmpty());
    apply_gamenstyle_rows(rows, s);
    EXPECT_EQ(s.order, QStringLiteral("523416"));
    EXPECT_EQ(s.width[1], 260);
    EXPECT_EQ(s.nnx[1], 4);
    // Values follow the sub-window number, not the row: the untouched ny of 5 and the width 474
    // moved along with their rows.
    EXPECT_EQ(s.nny[1], 5);
    EXPECT_EQ(s.width[5], 474);
}

// サブ画面表示順序変更: the run from the first to the last selected name goes before the name
// dropped on; a drop inside the run or just after it moves nothing.
TEST(GamenStyle, DroppedRunGoesBeforeTheRowDroppedOn) {
    struct Case {
        const char* what;
        // Row indexes from 0; a drop of 6 means below the last of six rows, and -1 means no
        // selection.
        int first, last, drop;
        std::vector<int> rows;
    };
    const std::vector<int> same = {0, 1, 2, 3, 4, 5};
    const Case cases[] = {
        {"one row up", 3, 3, 1, {0, 3, 1, 2, 4, 5}},
        {"run to the top", 2, 4, 0, {2, 3, 4, 0, 1, 5}},
        {"run down", 0, 1, 4, {2, 3, 0, 1, 4, 5}},
        {"run below the last row", 1, 2, 6, {0, 3, 4, 5, 1, 2}},
        {"on the last row", 0, 0, 5, {1, 2, 3, 4, 0, 5}},
        {"inside the run", 1, 3, 2, same},
        {"on the run's first row", 1, 3, 1, same},
        {"just after the run", 1, 3, 4, same},
        {"nothing selected", -1, -1, 2, same},
    };
    // The result lists old row numbers in their new order. For the run 0 to 1 dropped on 4, rows 2
    // and 3 move up and the run lands before 4.
    for (const Case& c : cases) EXPECT_EQ(rows_after_run_drop(6, c.first, c.last, c.drop), c.rows) << c.what;
}

// Through the dialog's list: a drop moves the whole run (also a name between two selected ones),
// clears the selection, and the panel's OK takes the new order into the grid; a drop just after
// the run changes nothing.
TEST(GamenStyle, OrderListMovesTheSelectedRunOnADrop) {
    testsupport::ScriptedDialogs boxes;
    TgamenstyleDlg d(2, boxes);
    // Children of a window that is not shown report themselves invisible, so without this the
    // panel check at the end would prove nothing.
    d.show();
    QStringList before;
    for (int r = 0; r < 6; ++r) before << d.sg->item(r, 0)->text();
    d.jyunjyoButtonClick();
    RunDropList* list = d.ListBox1;
    ASSERT_EQ(list->count(), 6);
    const QString third = list->item(2)->text();
    // Rows 1 and 3 are selected and row 2 is not, yet the run covers all three.
    list->item(1)->setSelected(true);
    list->item(3)->setSelected(true);
    // Row 4 comes just after the run, so the order stays; the selection is cleared all the same
    // and has to be made again for the next drop.
    list->dropRunOn(4);
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_EQ(list->item(2)->text(), third);
    list->item(1)->setSelected(true);
    list->item(3)->setSelected(true);
    list->dropRunOn(5);
    EXPECT_TRUE(list->selectedItems().isEmpty());
    d.panelOKBtnClick();
    QStringList after;
    for (int r = 0; r < 6; ++r) after << d.sg->item(r, 0)->text();
    // The run 1 to 3 was dropped on row 5, so old row 4 moves up to second place and row 5 stays
    // last.
    EXPECT_EQ(after, (QStringList{before[0], before[4], before[1], before[2], before[3], before[5]}));
    EXPECT_FALSE(d.jyunjyohenkouPanel->isVisible());
    EXPECT_TRUE(d.sg->isEnabled());
}
