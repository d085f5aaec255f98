// Waiting for the window manager. Tours under a real one (tests/support/underwm.sh) wait for its own
// answers — windows mapped, framed (_NET_FRAME_EXTENTS), placed and stacked
// (_NET_CLIENT_LIST_STACKING) — never for time; offscreen, for the events the program has posted.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

class QTimer;
class QWidget;
class QWindow;

namespace testsupport::wm {

// Whether the program runs on an X screen that a window manager manages.
bool present();

// Runs the event loop until the window manager has answered all the program asked of its windows:
// each shown top-level window mapped, framed when it has a frame, standing where the program asked
// at the size it asked, and nothing changed over one more round trip through the window manager
// (a request sent to it that it answers once it has handled everything sent before). Offscreen,
// until the events and zero timers posted are handled. False, naming nothing, when `guardMs` pass
// first: a fault to report, never a wait to rely on.
bool settle(int guardMs = 30000);

// Runs the event loop until `timer` has fired `n` more times (a program's clock that offers
// guides), then settles; false when the guard passes first.
bool ticks(QTimer* timer, int n, int guardMs = 30000);

// The program's windows shown, bottom to top, as the window manager stacks them; empty without one.
QList<QWindow*> stacking();
// Whether `upper` stands above `lower` in that order; true without a window manager.
bool above(const QWidget* upper, const QWidget* lower);

// Where the window system has the client area of a window (Qt's own idea without a window manager).
QRect serverGeometry(const QWidget* window);

// The left button pressed and released at a point of the screen as a device gives it to the X server
// (XTEST): the window manager and the window on top there take it as they take the user's; then
// settled. Without a window manager, through the top-level window under the point as Qt's test
// click. False when no window takes it.
bool click(const QPoint& global);
bool click(const QWidget* widget);  // at its centre
// The same press and release given to the X server, the program left to handle it whenever it
// next handles its events (a click while it is busy); false without a window manager.
bool sendClick(const QPoint& global);

}  // namespace testsupport::wm
