/*
 * Checks the commands that reshape lines or make new ones from them: corner forming, stretching to
 * a boundary, parallel lines and equal division. Lines are appended to the current page of an
 * engine's store and then named to a command by layer, line number (from 1, in the order of
 * appending) and clicked point. Results are read back from the store, while refusals show as
 * false, 0 or a message caught by MessageCatcher.
 */
#include "editor/linecommands.h"
#include "pageengine/engine.h"

#include "pageengine/pagefixture.h"

#include <gtest/gtest.h>

using namespace ed;

namespace {

// Callers keep the returned pointer while adding more lines and read the result through it, so it
// has to stay valid across later appends.
pe::tline* addLine(pe::Engine& e, double x1, double y1, double x2, double y2, int layer = 1) {
    pe::tline* l = e.store.current()->line->ll(layer).append();
    l->startxmm = x1;
    l->startymm = y1;
    l->endxmm = x2;
    l->endymm = y2;
    l->jissen = {0, 100, 0, 0};
    l->width = 0.1;
    l->active = true;
    return l;
}

}  // namespace

TEST(LineCommands, CornerFormingExtendsBothLines) {
    pe::Engine e;
    pefixture::MessageCatcher mc;
    pe::tline* a = addLine(e, 10, 50, 40, 50);
    pe::tline* b = addLine(e, 60, 10, 60, 30);
    // The lines would meet at (60, 50), beyond both. Only the end nearer to that point moves: 40
    // becomes 60 on the first line, 30 becomes 50 on the second.
    ASSERT_TRUE(kadokeisei(e.store, {1, 1, {20, 50}}, {1, 2, {60, 20}}));
    EXPECT_DOUBLE_EQ(a->endxmm, 60);
    EXPECT_DOUBLE_EQ(a->startxmm, 10);
    EXPECT_DOUBLE_EQ(b->endymm, 50);
    EXPECT_DOUBLE_EQ(b->startymm, 10);
    EXPECT_TRUE(mc.messages.isEmpty());
}

TEST(LineCommands, CornerFormingCutsAwayTheUnclickedParts) {
    pe::Engine e;
    pe::tline* a = addLine(e, 10, 50, 90, 50);
    pe::tline* b = addLine(e, 50, 10, 50, 90);
    // Here the lines cross at (50, 50) and the click decides which part stays. A click at x = 20
    // keeps 10 to 50, and one at y = 80 keeps 50 to 90, so the second line loses its start.
    ASSERT_TRUE(kadokeisei(e.store, {1, 1, {20, 50}}, {1, 2, {50, 80}}));
    EXPECT_DOUBLE_EQ(a->startxmm, 10);
    EXPECT_DOUBLE_EQ(a->endxmm, 50);
    EXPECT_DOUBLE_EQ(b->startymm, 50);
    EXPECT_DOUBLE_EQ(b->endymm, 90);
}

TEST(LineCommands, ParallelLinesHaveNoCorner) {
    pe::Engine e;
    pefixture::MessageCatcher mc;
    addLine(e, 10, 50, 90, 50);
    addLine(e, 10, 60, 90, 60);
    EXPECT_FALSE(kadokeisei(e.store, {1, 1, {20, 50}}, {1, 2, {20, 60}}));
    EXPECT_EQ(mc.messages, QStringList{QStringLiteral("指定された２直線の交点はありません。")});
}

TEST(LineCommands, StretchToABoundary) {
    pe::Engine e;
    addLine(e, 100, 10, 100, 200);
    pe::tline* t = addLine(e, 10, 50, 60, 50);
    // The first argument is the boundary and the second the line to stretch; the boundary is not
    // changed by its role here, the other line's end goes from 60 to 100.
    ASSERT_TRUE(sinsyuku(e.store, {1, 1, {100, 20}}, {1, 2, {20, 50}}));
    EXPECT_DOUBLE_EQ(t->endxmm, 100);
    EXPECT_DOUBLE_EQ(t->startxmm, 10);
}

TEST(LineCommands, ParallelLineAndItsRefusals) {
    pe::Engine e;  // A4 portrait 210 × 297
    pefixture::MessageCatcher mc;
    ElementDefaults d;
    d.line.color = 0x123456;
    d.line.width = 0.3;
    d.line.jissen = {0, 100, 0, 0};
    addLine(e, 10, 50, 100, 50);
    // The click gives only the side: y = 60 is below the base line at 50, so the new line lies at
    // 50 + 5 = 55, not at the click. The result is the new line's number, and 0 means refused.
    const int n = make_offsetline(e.store, {1, 1, {}}, 5.0, {40, 60}, d);
    ASSERT_EQ(n, 2);
    const pe::tline* p = e.store.current()->line->element(1, 2);
    EXPECT_DOUBLE_EQ(p->startymm, 55);
    EXPECT_DOUBLE_EQ(p->endymm, 55);
    EXPECT_DOUBLE_EQ(p->startxmm, 10);
    EXPECT_EQ(p->color, 0x123456);
    EXPECT_TRUE(p->active);

    // 0.1 mm beyond the paper's right edge.
    addLine(e, 200, 10, 200, 100);
    EXPECT_EQ(make_offsetline(e.store, {1, 3, {}}, 10.1, {205, 50}, d), 0);
    EXPECT_EQ(mc.messages.last(), QStringLiteral("指示されたオフセット線は表示範囲を越える部分があるので作成されません。"));
    // Exactly on the edge is accepted.
    EXPECT_GT(make_offsetline(e.store, {1, 3, {}}, 10.0, {205, 50}, d), 0);

    // A click on the base line itself is refused instead of dividing by zero.
    const int before = e.store.current()->line->ll(1).count();
    EXPECT_EQ(make_offsetline(e.store, {1, 1, {}}, 5.0, {40, 50}, d), 0);
    EXPECT_EQ(e.store.current()->line->ll(1).count(), before);
}

TEST(LineCommands, EqualDivisionOfTwoVerticalLines) {
    pe::Engine e;
    addLine(e, 10, 20, 10, 80);
    addLine(e, 40, 30, 40, 90);
    ElementDefaults d;
    d.line.flagyajirusi = {false, true, true};
    // Three parts between x = 10 and x = 40 are 10 wide, which needs two new lines, at 20 and 30,
    // numbered 3 and 4.
    ASSERT_TRUE(toubunsen(e.store, {1, 1, {}}, {1, 2, {}}, 3, d));
    const auto& layer = e.store.current()->line->ll(1);
    ASSERT_EQ(layer.count(), 4);
    EXPECT_DOUBLE_EQ(layer.at(3)->startxmm, 20);
    EXPECT_DOUBLE_EQ(layer.at(4)->startxmm, 30);
    EXPECT_DOUBLE_EQ(layer.at(3)->startymm, 20);  // spans line 1
    EXPECT_DOUBLE_EQ(layer.at(3)->endymm, 80);
    // The defaults switch this arrow flag on, yet a division line must come out without it.
    EXPECT_FALSE(layer.at(3)->flagyajirusi[2]);
}

TEST(LineCommands, DivisionCountEntry) {
    pefixture::MessageCatcher mc;
    int n = 0;
    EXPECT_TRUE(parse_division_count(QStringLiteral("  2"), n));
    EXPECT_EQ(n, 2);
    EXPECT_FALSE(parse_division_count(QStringLiteral("2.5"), n));
    EXPECT_FALSE(parse_division_count(QStringLiteral("1"), n));
    EXPECT_FALSE(parse_division_count(QStringLiteral("$10"), n));
    // Index 1 is the message for "1", since the refusal of "2.5" already gave one.
    EXPECT_EQ(mc.messages.at(1), QStringLiteral("分割数は２以上にして下さい。"));
}

TEST(LineCommands, DivisionRefusals) {
    auto line = [](double x1, double y1, double x2, double y2) {
        pe::tline l;
        l.startxmm = x1;
        l.startymm = y1;
        l.endxmm = x2;
        l.endymm = y2;
        return l;
    };
    const pe::tline h = line(0, 10, 50, 10.05), v = line(20, 0, 20.05, 50), s = line(0, 0, 10, 10);
    EXPECT_TRUE(is_slanted_for_division(s));
    EXPECT_FALSE(is_slanted_for_division(h));  // 0.05 mm off still horizontal
    // A slanted line is refused whichever direction the other one has.
    EXPECT_TRUE(toubunsen_refusal(h, s, false).startsWith(QStringLiteral("本ソフトでは斜め線")));
    EXPECT_EQ(toubunsen_refusal(v, h, false), QStringLiteral("指定された第１線は垂直線で第２線は水平線ですので等分線は描けません。"));
    EXPECT_EQ(toubunsen_refusal(h, v, false), QStringLiteral("指定された第１線は水平線で第２線は垂直線ですので等分線は描けません。"));
    // The flag says that both picks are the same line; without it two horizontal lines would count
    // as a usable pair.
    EXPECT_EQ(toubunsen_refusal(h, h, true), QStringLiteral("指定された第２線は第１線と同じですので等分線は描けません。"));
    // An empty text means that division may go ahead. The first line leans by 0.05 mm and still
    // passes as vertical.
    EXPECT_TRUE(toubunsen_refusal(v, line(30, 0, 30, 50), false).isEmpty());
}
