// The grid over the page image: for every line index k from the base point, a dashed line in the
// grid colour and the number |k| at both ends (blue for negative k, red otherwise).
#pragma once

#include "editor/editorsettings.h"

#include <QFont>

class QPainter;

namespace pe {
class PageStore;
class PageView;
}  // namespace pe

namespace ed {

// Dash of the grid lines in pixels.
inline constexpr int kGridStroke = 10;
inline constexpr int kGridGap = 5;

// The face of the grid's numbers: the mincho face at 7 points.
QFont grid_label_font();

// Draws the grid of g on view 0 (v.width × v.height pixels), whether or not it is shown (the
// caller asks g.gridshow), and gives the number of lines drawn. A pitch that is not positive, or
// finer than a pixel, draws nothing; only the lines in sight are visited.
int drawgrid(QPainter& p, const EditorSettings& g, const pe::PageStore& st, const pe::PageView& v);

}  // namespace ed
