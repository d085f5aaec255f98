// The help window of all four programs: shipped HTML topic pages by context number, shown in one
// window per program, placed in screen pixels and logged in 1024-unit help coordinates. The window
// has a contents button, back and forward, and a search box over all pages of the program.
#pragma once

#include <QList>
#include <QRect>
#include <QString>

class QTextBrowser;

namespace t4 {

// <programFolder>/help/<context>.html; empty when the program ships no such page.
QString help_topic_page(const QString& programFolder, int context);
// Page shown for a topic without a file: its number and the name of the screen it explains.
QString help_missing_topic_html(int context, const QString& screenName);
// One page that holds every searched word.
struct HelpHit {
    QString page;     // full path
    QString title;    // the page's <title>
    QString snippet;  // plain text around the first word
};
// The pages of helpFolder (*.html, contents excluded) holding all blank-separated words of
// `words`, case-insensitive and full/half-width alike, in context-number order.
QList<HelpHit> help_search(const QString& helpFolder, const QString& words);
// The result page of a search, linking every hit.
QString help_search_html(const QString& helpFolder, const QString& words);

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
// Closes the help window when it is open; the program's main window calls it when it closes,
// so that the help window does not keep the program running.
void close_help_window();

}  // namespace t4
