// The viewer's self-closing notice: one line on aqua that closes itself after a time while the
// caller waits.
#pragma once

#include <QString>

namespace viewer {

// Shows text for ms milliseconds and returns when the notice has closed. A notice asked for
// while another is shown first shows "error #3492".
void show_timed_notice(const QString& text, int ms);
// True while a notice is on screen.
bool timed_notice_shown();
// The page buttons' notice ("前ページなし", "次頁なし") for a second; "error #8843" first when
// a notice is still up.
void show_page_notice(const QString& text);

}  // namespace viewer
