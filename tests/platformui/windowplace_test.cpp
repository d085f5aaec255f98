// Placing a window over another: centred over it, its frame inside the work area, and centred on
// the screen when the window it should go over is mostly out of sight.
#include "platformui/screenfit.h"
#include "platformui/windowplace.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <optional>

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

// Over a shown parent too, a dialog its code has not placed is centred over the parent's frame, its
// own frame (title bar and all) inside the work area, also where the parent stands at the corner.
TEST(WindowPlace, DialogsOverAShownParentStandOverItWithTheirTitleBarOnTheScreen) {
    plat::keep_windows_inside_screen(true);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        const char* name;
        QRect parent;
        bool centred;
    } cases[] = {
        {"a parent in the middle", QRect(area.topLeft() + QPoint(200, 150), QSize(500, 400)), true},
        {"a small parent at the top left", QRect(area.topLeft() + QPoint(8, 32), QSize(120, 60)), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget parent;
        parent.setGeometry(c.parent);
        parent.show();
        QApplication::processEvents();
        QDialog d(&parent);
        d.resize(300, 200);
        d.show();
        // Under a window manager the place holds once it has framed the dialog.
        QTest::qWait(300);
        const QRect frame = plat::framed(&d);
        EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y();
        if (c.centred) EXPECT_LE((frame.center() - plat::framed(&parent).center()).manhattanLength(), 3);
        EXPECT_TRUE(d.property(plat::kPlacedOverOpener).toBool());
    }
    plat::keep_windows_inside_screen(false);
}

// A helper over a dialog the rule placed stands beside it, the two centred as a pair; a dialog its
// code placed stays, and so does a pair wider than the work area.
TEST(WindowPlace, AHelperStandsBesideADialogTheRulePlaced) {
    plat::keep_windows_inside_screen(true);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget parent;
    parent.setGeometry(area.adjusted(8, 32, -8, -8));
    parent.show();
    QApplication::processEvents();
    QWidget guide(nullptr, Qt::Tool);
    guide.setProperty(plat::kHelperWindow, true);
    guide.resize(220, 200);
    guide.show();
    QApplication::processEvents();

    QDialog d(&parent);
    d.resize(area.width() / 2, 300);
    d.show();
    QApplication::processEvents();
    guide.move(plat::framed(&d).center() - QPoint(110, 100));
    QApplication::processEvents();
    ASSERT_TRUE(plat::framed(&guide).intersects(plat::framed(&d)));
    ASSERT_TRUE(plat::stand_beside_placed_dialog(&guide, &d));
    const QRect frame = plat::framed(&d), g = plat::framed(&guide);
    EXPECT_FALSE(frame.intersects(g));
    EXPECT_EQ(g.left(), frame.right() + 1);
    EXPECT_EQ(g.top(), frame.top());
    EXPECT_TRUE(area.contains(frame));
    EXPECT_TRUE(area.contains(g));
    EXPECT_LE(std::abs((frame.left() + g.right()) / 2 - plat::framed(&parent).center().x()), 2);

    QDialog placed(&parent);
    placed.resize(300, 200);
    // Clear of the parent's title bar, which a dialog keeps off whoever placed it.
    placed.move(area.topLeft() + QPoint(40, 90));
    placed.show();
    QApplication::processEvents();
    EXPECT_FALSE(plat::stand_beside_placed_dialog(&guide, &placed));
    EXPECT_EQ(placed.pos(), area.topLeft() + QPoint(40, 90));

    QDialog wide(&parent);
    wide.resize(area.width() - 100, 200);
    wide.show();
    QApplication::processEvents();
    const QPoint wideAt = wide.pos();
    EXPECT_FALSE(plat::stand_beside_placed_dialog(&guide, &wide));
    EXPECT_EQ(wide.pos(), wideAt);
    plat::keep_windows_inside_screen(false);
}

// A dialog never stands over the title bar of the window it opened from, whoever placed it: moved
// below the bar where it fits there, above it where that is the shorter move, else below it with
// less height; its frame inside the work area.
TEST(WindowPlace, DialogsKeepOffTheTitleBarOfTheirOpener) {
    plat::keep_windows_inside_screen(true);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        QRect opener;           // its client area
        QSize dialog;           // client size
        std::optional<QPoint> at;  // the client's place its code gives it; none: the rule centres it
    };
    const QMargins m(8, 32, 8, 8);
    const Case cases[] = {
        {"placed by its code over the bar of a window filling the screen", area.marginsRemoved(m), {300, 120},
         area.topLeft() + QPoint(area.width() - 320, 12)},
        {"centred over a window, too tall for the room below its bar", area.adjusted(100, 120, -100, -8), {400, area.height() - 90},
         std::nullopt},
        {"larger than a small window in the lower half", QRect(area.center() + QPoint(-100, 80), QSize(200, 60)), {500, 300},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget opener;
        opener.setGeometry(c.opener);
        opener.show();
        QApplication::processEvents();
        QDialog d(&opener);
        d.setMinimumSize(100, 80);
        d.resize(c.dialog);
        if (c.at) d.move(*c.at);
        d.show();
        QTest::qWait(100);
        const QRect frame = plat::framed(&d), o = plat::framed(&opener);
        const QRect bar(o.topLeft(), QSize(o.width(), plat::frame_margins(&opener).top()));
        EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        EXPECT_FALSE(frame.intersects(bar)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    }
    plat::keep_windows_inside_screen(false);
}

// A helper over a dialog the rule placed, the two too wide to stand side by side: the dialog above,
// the helper below it, centred under it, the pair centred from top to bottom, the helper giving up
// height to fit; not at all when even its least height does not fit.
TEST(WindowPlace, AHelperStandsBelowADialogTooWideToStandBeside) {
    plat::keep_windows_inside_screen(true);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget parent;
    parent.setGeometry(area.adjusted(8, 32, -8, -8));
    parent.show();
    QApplication::processEvents();
    QWidget guide(nullptr, Qt::Tool);
    guide.setProperty(plat::kHelperWindow, true);
    guide.resize(300, area.height() / 2);
    guide.show();
    QApplication::processEvents();
    QDialog d(&parent);
    d.resize(area.width() - 100, area.height() / 2);
    d.show();
    QApplication::processEvents();
    ASSERT_FALSE(plat::stand_beside_placed_dialog(&guide, &d));
    EXPECT_FALSE(plat::stand_below_placed_dialog(&guide, &d, area.height()));
    ASSERT_TRUE(plat::stand_below_placed_dialog(&guide, &d, 60));
    const QRect frame = plat::framed(&d), g = plat::framed(&guide);
    EXPECT_FALSE(frame.intersects(g));
    EXPECT_EQ(g.top(), frame.bottom() + 1);
    EXPECT_LE(std::abs(g.center().x() - frame.center().x()), 2);
    EXPECT_TRUE(area.contains(frame));
    EXPECT_TRUE(area.contains(g));
    EXPECT_GE(guide.height(), 60);
    EXPECT_LE(guide.height(), area.height() / 2);
    plat::keep_windows_inside_screen(false);
}
