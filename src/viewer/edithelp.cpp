/*
 * Works out where the help window of a small form stands on the screen and opens it there.
 */
#include "viewer/edithelp.h"

#include "platformui/screenfit.h"
#include "commonui/helpwindow.h"

namespace viewer {

namespace {

QRect screen_rect() { return plat::screen_geometry(); }

}  // namespace

QRect help_place_right(int width, int height) {
    const QRect g = screen_rect();
    // QRect::right() is the last pixel inside, hence the + 1: on a 1920 wide screen starting at 0,
    // a 400 wide window starts at 1520.
    return {g.right() + 1 - width, g.top() + (g.height() - height) / 2, width, height};
}

QRect help_place_at(int x, int width, int height) {
    const QRect g = screen_rect();
    return {g.left() + x, g.top() + (g.height() - height) / 2, width, height};
}

void open_editor_help(const QString& programfolder, int topic, const QString& screenName, const QRect& place) {
    t4::show_help_window(QStringLiteral("工程表 ヘルプ"), programfolder, topic, screenName, place);
}

}  // namespace viewer
