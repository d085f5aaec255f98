#include "platformui/screenfit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

using namespace plat;

TEST(ScreenFit, FramesAreMovedAndShrunkIntoTheArea) {
    const QRect area(0, 0, 1024, 738);  // 1024 x 768 less a task bar
    struct Case {
        QRect frame, expected;
    };
    const Case cases[] = {
        {{100, 100, 400, 300}, {100, 100, 400, 300}},  // inside: unchanged
        {{900, 100, 400, 300}, {624, 100, 400, 300}},  // past the right edge
        {{10, 516, 893, 532}, {10, 206, 893, 532}},    // past the bottom: its buttons come back
        {{-50, -20, 200, 100}, {0, 0, 200, 100}},      // left of and above the area
        {{0, 0, 1280, 1024}, {0, 0, 1024, 738}},       // larger than the area
    };
    for (const Case& c : cases) EXPECT_EQ(fitted_into(c.frame, area), c.expected) << c.frame.x() << "," << c.frame.y();
    EXPECT_EQ(fitted_into(QRect(5, 5, 10, 10), QRect()), QRect(5, 5, 10, 10));
}

TEST(ScreenFit, WindowPastTheEdgeComesBack) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget w;
    w.resize(300, 200);
    w.move(area.right() - 50, area.bottom() - 50);
    w.show();
    keep_inside_screen(&w);
    EXPECT_TRUE(area.contains(w.frameGeometry())) << w.frameGeometry().x() << "," << w.frameGeometry().y();
}

TEST(ScreenFit, ClientAreaLeavesRoomForTheFrame) {
    const QRect area(0, 0, 1280, 994);  // 1280 x 1024 less a task bar
    const QMargins frame(8, 32, 8, 8);
    struct Case {
        QSize wanted;
        QRect expected;
    } const cases[] = {
        {{1200, 900}, {8, 32, 1200, 900}},    // fits as wanted
        {{1200, 994}, {8, 32, 1200, 954}},    // a full-height client would run below the screen
        {{1400, 600}, {8, 32, 1264, 600}},    // wider than the screen
    };
    for (const Case& c : cases) {
        const QRect client = client_inside(area, c.wanted, frame);
        EXPECT_EQ(client, c.expected) << c.wanted.width() << "x" << c.wanted.height();
        EXPECT_TRUE(area.contains(client.marginsAdded(frame)));
    }
    // A window not yet framed gets the typical allowance.
    QWidget w;
    EXPECT_EQ(frame_margins(&w), QMargins(8, 32, 8, 8));
}
