/*
 * Checks what the copy buffer takes from a page and how it changes it. The tests fill a list of
 * slot numbers for a kind of object, call copyPageObjects, and compare the clones, whose
 * coordinates are relative to the centre of their common box, with values worked out by hand. One
 * test calls the copy routines directly to show which fields stay the target's, then goes through
 * the buffer to show the same there.
 */
#include "tpage/copybuffer.h"

#include "platform/errorchain.h"

#include <gtest/gtest.h>

namespace {

// jissen[1] and the width get values other than 0 so that a later scaling shows in both.
tp::Line lineFrom(double x1, double y1, double x2, double y2) {
    tp::Line l;
    l.line.startxmm = x1;
    l.line.startymm = y1;
    l.line.endxmm = x2;
    l.line.endymm = y2;
    l.line.jissen[1] = 2;
    l.line.width = 0.5;
    l.line.active = true;
    return l;
}

TEST(CopyBuffer, ClonesAboutTheGroupCentre) {
    tp::View view;
    view.lines = {lineFrom(0, 0, 1, 1), lineFrom(10, 10, 20, 30)};
    tp::CopyBuffer buffer;
    *buffer.copyList(tp::kCopyLines) = QStringList{"2"};
    // Slot numbers count from 1, so "2" takes the line from (10, 10) to (20, 30). Its box has the
    // centre (15, 20), and the start becomes (10 - 15, 10 - 20) = (-5, -10).
    buffer.copyPageObjects(view);
    ASSERT_EQ(buffer.lines.size(), 1u);
    const pe::tline& l = buffer.lines[0].line;
    EXPECT_EQ(QPointF(l.startxmm, l.startymm), QPointF(-5, -10));
    EXPECT_EQ(QPointF(l.endxmm, l.endymm), QPointF(5, 10));
    EXPECT_EQ(buffer.centre, QPointF(15, 20));
    EXPECT_EQ(view.lines[1].line.startxmm, 10);  // the page keeps its own

    // A quarter turn takes (x, y) to (-y, x) with y pointing down. The start (-5, -10) becomes
    // (10, -5), then doubled (20, -10). The line width and the dash value scale with it: 0.5 to 1
    // and 2 to 4.
    buffer.rotateScale(M_PI / 2, 2);
    const pe::tline& t = buffer.lines[0].line;
    EXPECT_NEAR(t.startxmm, 20, 1e-9);
    EXPECT_NEAR(t.startymm, -10, 1e-9);
    EXPECT_DOUBLE_EQ(t.width, 1);
    EXPECT_DOUBLE_EQ(t.jissen[1], 4);
}

// A one-line text's copy leaves the target its own Direct values; an image's copy takes the
// fields a copy carries and leaves the target the rest.
TEST(CopyRoutines, DirectValuesAndTheImageFieldsAFileKeepsAreTheTargets) {
    tp::Moji m;
    m.leftmm = 1;
    m.text = QStringLiteral("文字");
    m.dxx[2] = 4;
    // The source holds 9 in all four, a value the target does not have, so any one copied by
    // mistake would show.
    m.leftmmDirect = m.topmmDirect = m.widthmmDirect = m.fontsizemmDirect = 9;
    tp::Moji t;
    t.leftmmDirect = 1;
    t.topmmDirect = 2;
    t.widthmmDirect = 3;
    t.fontsizemmDirect = 4;
    tp::copyMoji(m, t);
    EXPECT_EQ(t.text, QStringLiteral("文字"));
    EXPECT_EQ(t.leftmm, 1);
    EXPECT_EQ(t.dxx[2], 4);
    EXPECT_EQ(std::vector<double>({t.leftmmDirect, t.topmmDirect, t.widthmmDirect, t.fontsizemmDirect}),
              std::vector<double>({1, 2, 3, 4}));

    tp::Gazou g;
    g.leftmm = 5;
    g.heightmm = 6;
    g.filename = QStringLiteral("a.jpg");
    g.flagwaku = g.flagstretch = g.active = true;
    g.rbottom = 7;
    g.dyy[2] = 8;
    g.blockno_correct = 3;
    g.kousyuno = 12;
    g.flagmotosyasin = g.flagdone = true;
    g.haritukejun = 4;
    g.gazouno_in_the_block = 5;
    tp::Gazou h;
    tp::copyGazou(g, h);
    EXPECT_EQ(h.leftmm, 5);
    EXPECT_EQ(h.heightmm, 6);
    EXPECT_EQ(h.filename, QStringLiteral("a.jpg"));
    EXPECT_TRUE(h.flagwaku && h.flagstretch && h.active);
    EXPECT_EQ(h.rbottom, 7);
    EXPECT_EQ(h.dyy[2], 8);
    EXPECT_EQ(h.blockno_correct, 3);
    // The source had 12; -1 is what a new Gazou holds, so this and the checks below show fields
    // the copy leaves alone.
    EXPECT_EQ(h.kousyuno, -1);
    EXPECT_FALSE(h.flagmotosyasin || h.flagdone);
    EXPECT_EQ(h.haritukejun, 0);
    EXPECT_EQ(h.gazouno_in_the_block, 0);

    // The copy buffer clones through them.
    tp::View view;
    view.mojis = {m};
    view.gazous = {g};
    tp::CopyBuffer buffer;
    *buffer.copyList(tp::kCopyMojis) = QStringList{"1"};
    *buffer.copyList(tp::kCopyGazous) = QStringList{"1"};
    buffer.copyPageObjects(view);
    ASSERT_EQ(buffer.mojis.size(), 1u);
    // m still has 9 here, yet the clone has 0: the buffer copies into a new object, not over an
    // old one.
    EXPECT_EQ(buffer.mojis[0].leftmmDirect, 0);
    ASSERT_EQ(buffer.gazous.size(), 1u);
    EXPECT_EQ(buffer.gazous[0].kousyuno, -1);
    EXPECT_EQ(buffer.gazous[0].filename, QStringLiteral("a.jpg"));
}

TEST(CopyBuffer, EmptyListsAndBadSlots) {
    tp::View view;
    tp::CopyBuffer buffer;
    buffer.copyPageObjects(view);
    EXPECT_EQ(buffer.centre, QPointF(0, 0));
    // With nothing listed the width comes out as -1999998, not 0, so a caller must not take it for
    // a size.
    EXPECT_EQ(buffer.width, -2 * 999999.0);
    *buffer.copyList(tp::kCopyLines) = QStringList{"x"};
    // A slot that is no number throws, and so does the number 3 below on a page that has no lines.
    EXPECT_THROW(buffer.copyPageObjects(view), plat::Error);
    *buffer.copyList(tp::kCopyLines) = QStringList{"3"};
    EXPECT_THROW(buffer.copyPageObjects(view), plat::Error);
}

TEST(CopyBuffer, ArcsWidenTheBoxByTheirCurve) {
    tp::View view;
    tp::Arc arc;
    arc.xc = 50;
    arc.yc = 50;
    arc.rmm = 10;
    arc.xs = 40;  // first point at 180 degrees
    arc.ys = 50;
    arc.xe = 60;  // second point at 0 degrees; the arc passes 90 (below the centre on the page)
    arc.ye = 50;
    view.arcs = {arc};
    tp::CopyBuffer buffer;
    *buffer.copyList(tp::kCopyArcs) = QStringList{"1"};
    buffer.copyPageObjects(view);
    // The end points alone would give a box of height 0 at y = 50. The curve reaches y = 60, so
    // the box is 40 to 60 by 50 to 60: centre (50, 55), size 20 × 10, and the arc's own centre
    // lands at (0, -5).
    EXPECT_EQ(buffer.centre, QPointF(50, 55));
    EXPECT_EQ(buffer.width, 20);
    EXPECT_EQ(buffer.height, 10);
    EXPECT_EQ(buffer.arcs[0].xc, 0);
    EXPECT_EQ(buffer.arcs[0].yc, -5);
}

}  // namespace
