// Placing a window over another: centred over it, its frame inside the work area, and centred on
// the screen when the window it should go over is mostly out of sight.
#include "platformui/screenfit.h"
#include "platformui/windowplace.h"

#include <QApplication>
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
