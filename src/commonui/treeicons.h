// The folder pictures of the ledger's tree views, shipped as treeicons/00.png .. 16.png beside
// the program (drawn by tools/treeicons): 0 and 1 a selected node closed and open, 2 .. 11 the
// levels' closed and open folders, 12 .. 16 the style Ａ folders of the five levels.
#pragma once

#include <QIcon>

namespace t4 {

inline constexpr int kTreeIconCount = 17;

// The icon of a node showing picture `image`, and picture `selected` while it is selected. A
// picture outside 0 .. 16 or missing from the program folder shows none.
QIcon tree_node_icon(int image, int selected);

}  // namespace t4
