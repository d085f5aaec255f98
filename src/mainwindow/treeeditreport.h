// The photo counts per album-tree node before and after a tree edit, shown in a development copy
// when the edit ends.
#pragma once

#include <QString>
#include <QStringList>

namespace t4 {

class AlbumTree;

struct TreeEditSnapshot {
    QStringList lines;  // "<node path joined by ■>  <count>" for each node holding photos
    int total = 0;      // photos filed in the whole tree
};

TreeEditSnapshot tree_photo_snapshot(const AlbumTree& tree);

// The report: the lines before and after under their headings, and "error #4444 ..." when the
// number of filed photos changed. Lines are joined by CR.
QString tree_edit_report(const TreeEditSnapshot& before, const TreeEditSnapshot& after);

}  // namespace t4
