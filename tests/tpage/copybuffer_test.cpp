#include "tpage/copybuffer.h"

#include "platform/errorchain.h"

#include <gtest/gtest.h>

namespace {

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
    buffer.copyPageObjects(view);
    ASSERT_EQ(buffer.lines.size(), 1u);
    const pe::tline& l = buffer.lines[0].line;
    EXPECT_EQ(QPointF(l.startxmm, l.startymm), QPointF(-5, -10));
    EXPECT_EQ(QPointF(l.endxmm, l.endymm), QPointF(5, 10));
    EXPECT_EQ(buffer.centre, QPointF(15, 20));
    EXPECT_EQ(view.lines[1].line.startxmm, 10);  // the page keeps its own

    buffer.rotateScale(M_PI / 2, 2);
    const pe::tline& t = buffer.lines[0].line;
    EXPECT_NEAR(t.startxmm, 20, 1e-9);
    EXPECT_NEAR(t.startymm, -10, 1e-9);
    EXPECT_DOUBLE_EQ(t.width, 1);
    EXPECT_DOUBLE_EQ(t.jissen[1], 4);
}

TEST(CopyBuffer, EmptyListsAndBadSlots) {
    tp::View view;
    tp::CopyBuffer buffer;
    buffer.copyPageObjects(view);
    EXPECT_EQ(buffer.centre, QPointF(0, 0));
    EXPECT_EQ(buffer.width, -2 * 999999.0);
    *buffer.copyList(tp::kCopyLines) = QStringList{"x"};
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
    EXPECT_EQ(buffer.centre, QPointF(50, 55));
    EXPECT_EQ(buffer.width, 20);
    EXPECT_EQ(buffer.height, 10);
    EXPECT_EQ(buffer.arcs[0].xc, 0);
    EXPECT_EQ(buffer.arcs[0].yc, -5);
}

}  // namespace
