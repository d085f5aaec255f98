// Input the window system hands over late, after the program was busy.
#pragma once

class QWidget;

namespace plat {

// Drops the presses and keys the program is given until `window` (or another window of the
// program) is activated again, when it is not active now: input made while a notice blocked the
// window (the window manager may hold a press to focus the window first and pass it on later)
// comes before the window is activated, and would otherwise act once the notice has gone. Call
// while the notice is still up. Nothing when `window` is active.
void drop_input_until_activated(QWidget* window);

}  // namespace plat
