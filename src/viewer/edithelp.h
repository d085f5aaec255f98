// Help of the editor build's small forms: a topic page of the program's help in a window placed
// beside the form.
#pragma once

#include <QRect>
#include <QString>

namespace viewer {

// width × height at the right edge of the primary screen, vertically centred.
QRect help_place_right(int width, int height);
// width × height at x from the left edge of the primary screen, vertically centred.
QRect help_place_at(int x, int width, int height);
// Shows topic of <programfolder>/help in the help window at place.
void open_editor_help(const QString& programfolder, int topic, const QString& screenName, const QRect& place);

}  // namespace viewer
