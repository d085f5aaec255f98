// Help topics of the sorter: shipped HTML pages by context number, and where the help window
// stands in the 1024-unit screen coordinates help placement is given in.
#pragma once

#include <QRect>
#include <QString>

namespace sorter {

// Help of the base-folder dialog "全写真保存基フォルダ指定".
inline constexpr int kHelpBaseFolderDialog = 1;

// <programFolder>/help/<context>.html; empty when the program ships no such page.
QString help_topic_page(const QString& programFolder, int context);
// Page shown for a topic without a file: its number and the name of the screen it explains.
QString help_missing_topic_html(int context, const QString& screenName);
// Screen pixels in 1024 units of the screen's width and height, rounded halves to even.
QRect help_window_units(const QRect& pixels, int screenWidth, int screenHeight);
// Where the help of a dialog stands: 520 × 600 at the right edge of the screen, vertically centred.
QRect help_window_rect(int screenWidth, int screenHeight);

}  // namespace sorter
