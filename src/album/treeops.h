// Editing commands of the album tree window that go beyond the tree routines: cut, copy and
// paste with their level rule, moving a folder up and down, drops, the name checks of the
// rename dialog and of leaving tree edit.
#pragma once

#include "ledger/albumtree.h"  // check_all_folder_names

#include <QString>

namespace t4 {

class AlbumTree;
class TreeNode;
struct LedgerServices;

class TreeCommands {
public:
    TreeCommands(AlbumTree& tree, const LedgerServices& svc) : tree_(tree), svc_(svc) {}

    int currentlevel = 0;
    TreeNode* treecutnode = nullptr;

    // The selected node and its subtree into the copy buffer (copy, or cut that moves on paste).
    bool copy();
    bool cut();
    // Pastes as the last sibling of the selected node. False when nothing happened.
    bool paste();
    // Moves the selected folder with its photos.
    bool moveUp();
    bool moveDown();
    // Drop of a drag on the album tree at target (null: no node under the point).
    // fromTemplate: the drag began in the template tree window; ctrlCopy: paste a copy.
    bool drop(TreeNode* target, bool fromTemplate, bool ctrlCopy);

private:
    // The selected subtree into the buffer; its level becomes currentlevel.
    bool copyIntoBuffer();
    // Copies the selected subtree, pastes it relative to target, then deletes the original.
    bool moveSelected(TreeNode* target, int mode);

    AlbumTree& tree_;
    const LedgerServices& svc_;
};

// Whether the rename dialog accepts the name for node (the name already trimmed). The word
// checks show their own box listing the words allowed; a tree without fixed levels
// (sinhousiki false) takes any name.
bool rename_accepts(const TreeNode* node, const QString& name, bool sinhousiki, const LedgerServices& svc);

// The first node in pre-order whose level-0 or level-1 name breaks the word rules when tree
// edit is left; -1 when every name passes. Shows the failing check's box.
int first_bad_level_name(const AlbumTree& tree, const LedgerServices& svc);

}  // namespace t4
