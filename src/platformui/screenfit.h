// Keeping windows inside the screen's work area.
#pragma once

#include <QRect>

class QWidget;

namespace plat {

// The frame moved (and, when larger than the area, shrunk) so that it lies inside area.
QRect fitted_into(const QRect& frame, const QRect& area);

// Moves a top-level window so that its frame lies inside the available area of its screen;
// a window larger than the area is shrunk to it (down to its minimum size).
void keep_inside_screen(QWidget* window);

}  // namespace plat
