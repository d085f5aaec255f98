// Help topics: shipped HTML pages by context number, shown beside the window they explain.
#pragma once

#include <QRect>
#include <QString>

namespace t4 {

// Where the help window stands: 520 × 600 at the right edge, vertically centred.
QRect help_window_rect(int screenwidth, int screenheight);
// The same rectangle in units of 1024 × 1024 for the whole screen (halves to even).
QRect help_window_units(const QRect& pixels, int screenwidth, int screenheight);

// The page of a topic: <exefolder>/help/<context>.html; empty when the program ships none.
QString help_topic_page(const QString& exefolder, int context);
// HTML shown for a topic without a page: its number and the screen's name.
QString help_missing_topic_html(int context, const QString& screenname);
// The screen a context number belongs to, for the page-less topics.
QString help_screen_name(int context);

// The text of the version entry of the help menu.
QString version_message(const QString& versionlabel);

// Hook of the help window: shows the topic. Unset means the help window.
void open_help(int context);

}  // namespace t4
