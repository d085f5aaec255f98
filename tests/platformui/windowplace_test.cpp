// Placing a window over another: centred over it, its frame inside the work area, and centred on
// the screen when the window it should go over is mostly out of sight.
#include "platformui/screenfit.h"
#include "platformui/windowplace.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

TEST(WindowPlace, CentredOverAWindowWithTheFrameInsideTheWorkArea) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        QSize size;
        QRect over;
        QPoint centre;  // where the frame's centre goes; (-1,-1): no check
    };
    const Case cases[] = {
        {"over a window", {200, 100}, QRect(100, 100, 400, 300), QRect(100, 100, 400, 300).center()},
        {"no window: the screen", {200, 100}, QRect(), area.center()},
        {"a window mostly off the screen: the screen", {200, 100}, QRect(-10000, -10000, 800, 600), area.center()},
        {"over a window at the corner: moved inside", {300, 200}, QRect(area.topLeft(), QSize(100, 50)), {-1, -1}},
        {"larger than the screen: shrunk", area.size() + QSize(200, 200), QRect(), {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget w;
        w.resize(c.size);
        const QMargins m = plat::frame_margins(&w);
        const QRect client = plat::client_centred(&w, c.over);
        const QRect frame = client.marginsAdded(m);
        EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        if (c.centre != QPoint(-1, -1)) {
            EXPECT_LE((frame.center() - c.centre).manhattanLength(), 2);
            EXPECT_EQ(client.size(), c.size);
        }
    }
}

// A window with its guide below: the two centred as a pair from top to bottom, the guide's top
// at the window's frame bottom and its left at the window's left; without a guide, or when the
// pair is taller than the work area, both stay where they are.
TEST(WindowPlace, WindowAndItsGuideBelowAreCentredAsAPair) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget guide(nullptr, Qt::Tool);
    guide.setProperty(plat::kHelperWindow, true);
    guide.resize(220, 90);
    guide.move(area.topLeft());
    guide.show();
    QWidget w;
    w.resize(300, area.height() / 3);
    ASSERT_TRUE(plat::centre_above_helper(&w, &guide));
    const QRect frame = plat::framed(&w);
    const QRect g = plat::framed(&guide);
    EXPECT_EQ(g.top(), frame.bottom() + 1);
    EXPECT_EQ(g.left(), frame.left());
    EXPECT_LE(std::abs((frame.top() - area.top()) - (area.bottom() - g.bottom())), 1)
        << frame.top() << " " << g.bottom();
    EXPECT_LE(std::abs(frame.center().x() - area.center().x()), 1);

    QWidget tall;
    tall.resize(300, area.height() - 60);
    tall.move(area.topLeft() + QPoint(40, 50));
    const QPoint guideAt = guide.pos();
    EXPECT_FALSE(plat::centre_above_helper(&tall, &guide));
    EXPECT_EQ(tall.pos(), area.topLeft() + QPoint(40, 50));
    EXPECT_EQ(guide.pos(), guideAt);

    guide.hide();
    EXPECT_FALSE(plat::centre_above_helper(&w, &guide));
}

// While windows are kept inside the screen, a dialog its code has not placed, its parent out of
// sight, stands over the window in front (Qt would centre it over the hidden parent); one its
// code placed keeps its place.
TEST(WindowPlace, DialogsNotPlacedByTheirCodeStandOverTheirOpener) {
    plat::keep_windows_inside_screen(true);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget parent;
    parent.setGeometry(QRect(area.topLeft() + QPoint(300, 200), QSize(400, 300)));
    parent.show();
    QApplication::processEvents();
    // The parent out of sight: over the window in front.
    QWidget front;
    front.setGeometry(QRect(area.topLeft() + QPoint(20, 40), QSize(300, 260)));
    front.show();
    front.activateWindow();
    QApplication::processEvents();
    parent.hide();
    {
        QDialog d(&parent);
        d.resize(160, 100);
        d.show();
        QApplication::processEvents();
        EXPECT_LE((plat::framed(&d).center() - plat::framed(&front).center()).manhattanLength(), 3)
            << plat::framed(&d).x() << "," << plat::framed(&d).y();
        EXPECT_TRUE(area.contains(plat::framed(&d)));
    }
    {
        QDialog d(&parent);
        d.resize(160, 100);
        d.move(area.topLeft() + QPoint(40, 60));
        d.show();
        QApplication::processEvents();
        EXPECT_EQ(d.pos(), area.topLeft() + QPoint(40, 60));
    }
    plat::keep_windows_inside_screen(false);
}
