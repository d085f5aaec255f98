// The help window of all three programs: shipped HTML topic pages by context number, shown in one
// window per program, placed in screen pixels and logged in 1024-unit help coordinates.
#pragma once

#include <QRect>
#include <QString>

class QTextBrowser;

namespace t4 {

// <programFolder>/help/<context>.html; empty when the program ships no such page.
QString help_topic_page(const QString& programFolder, int context);
// Page shown for a topic without a file: its number and the name of the screen it explains.
QString help_missing_topic_html(int context, const QString& screenName);
// Screen pixels in 1024 units of the screen's width and height, rounded halves to even.
QRect help_window_units(const QRect& pixels, int screenWidth, int screenHeight);
// 520 × 600 at the right edge of the screen, vertically centred.
QRect help_window_rect(int screenWidth, int screenHeight);

// Shows topic context in the program's help window (made on first use) at place, in screen
// pixels; an empty place puts it at help_window_rect of the primary screen.
QTextBrowser* show_help_window(const QString& title, const QString& programFolder, int context,
                               const QString& screenName, const QRect& place = QRect(), bool stayOnTop = false);
// The help window while it is open, else nullptr.
QTextBrowser* help_window();

}  // namespace t4
