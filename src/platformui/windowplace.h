// Placing a window over another or over the screen, its frame inside the screen's work area.
#pragma once

#include <QRect>

class QScrollArea;
class QWidget;

namespace plat {

// The client rectangle of a window whose frame (frame_margins) is centred over `over` (the work
// area when empty or mostly off the screen) and moved, or shrunk, into the work area of the
// window's screen.
QRect client_centred(const QWidget* window, const QRect& over = QRect());

// Places the window there. Sets the client geometry, so the place does not depend on whether the
// window system has framed the window yet.
void centre_inside_screen(QWidget* window, const QRect& over = QRect());

// Centres a window as centre_inside_screen does; a helper window up (kHelperWindow, a guide that
// speaks of it) that the window would cover stands beside it instead: the two side by side, the
// window on the left, centred as a pair and inside the work area, the helper's top level with the
// window's (it goes back when the window, shown modal, closes). Where the pair is wider than the
// work area the window alone is centred and the helper left to step off its controls.
void centre_beside_helper(QWidget* window, const QRect& over = QRect());

// Centres a window with a helper window (a guide that speaks of it) standing directly below it:
// the two centred vertically as a pair in the work area, the window centred across over `over`
// as centre_inside_screen does, the helper's left edge at the window's (inside the work area; it
// goes back when the window, shown modal, closes). False, both left where they are, when the
// helper is not shown or the pair is taller than the work area.
bool centre_above_helper(QWidget* window, QWidget* helper, const QRect& over = QRect());

// Centres a window over its opener, inside the screen's work area: its parent's window when shown,
// else the program's window in front (window_in_front), else the screen. While windows are kept
// inside the screen (keep_windows_inside_screen), every dialog that its code has not placed is
// placed so as it is first shown.
void centre_over_opener(QWidget* window);
// Set on a dialog that stands where that rule put it: a helper that speaks of it may move it.
inline constexpr char kPlacedOverOpener[] = "placedOverOpener";

// Where a shown helper window over a dialog placed over its opener (kPlacedOverOpener) finds no
// clear place, the dialog and the helper stand side by side as centre_beside_helper places them:
// the dialog moved, the helper beside it (it goes back when the dialog, shown modal, closes).
// False, both left where they are, when the dialog was placed by its code or the pair is wider
// than the work area.
bool stand_beside_placed_dialog(QWidget* helper, QWidget* dialog);
// Where side by side is wider than the work area, the dialog stands above and the helper below it,
// centred under it, the two centred as a pair from top to bottom; the helper gives up height down
// to `leastHeight` (of its client area) to fit. False, both left where they are, as above or when
// the pair is taller than the work area even so.
bool stand_below_placed_dialog(QWidget* helper, QWidget* dialog, int leastHeight);

// Centres a window over the program's window in front (the modal window, else the active
// window, else its parent's window, when shown), else over the screen.
void centre_over_front(QWidget* window);

// From now on the scroll area scrolls to the control of its contents that takes the focus: the
// largest of its containers that fits the viewport whole, else the control itself.
void follow_focus(QScrollArea* scroll);

}  // namespace plat
