/*
 * Carries out copy, cut, paste, single-step moves and drops of album folders, and checks folder
 * names at the top two levels. Folders travel through the tree's copy buffer: a subtree is copied
 * there and pasted at a target, and a move then deletes the original. treecopymode holds the
 * pending action (1 copy, 2 cut, 0 none) and currentlevel the level it was taken from, so copy or
 * cut has to come before paste.
 */
#include "album/treeops.h"

#include "ledger/classification.h"
#include "ledger/albumtree.h"
#include "ledger/ledgerservices.h"

namespace t4 {

bool TreeCommands::copyIntoBuffer() {
    if (!tree_.selected) return false;
    // Set before the copy is tried, so it changes even when the copy is refused. paste() compares
    // with it: a folder taken at level 2 needs a level 2 folder selected.
    currentlevel = tree_.selected->level();
    QString why;
    if (!tree_.copy_tree_to_copybuffer(svc_, &why)) {
        if (!why.isEmpty()) svc_.info(why);
        return false;
    }
    return true;
}

bool TreeCommands::copy() {
    tree_logg(tree_, QStringLiteral("treedcopycutbtnClick start"), false, svc_);
    if (!copyIntoBuffer()) return false;
    tree_.treecopymode = 1;
    tree_logg(tree_, QStringLiteral("treecopybtnClick finished"), false, svc_);
    return true;
}

bool TreeCommands::cut() {
    tree_logg(tree_, QStringLiteral("treecutbtnClick start"), false, svc_);
    if (!copyIntoBuffer()) return false;
    tree_.treecopymode = 2;
    // The folder stays in the tree until paste() has placed its copy.
    treecutnode = tree_.selected;
    tree_logg(tree_, QStringLiteral("treecutbtnClick finished"), false, svc_);
    return true;
}

bool TreeCommands::paste() {
    if (!tree_.selected && !tree_.isEmpty()) return false;
    // A wrong level returns before treecopymode is reset, so another folder can be selected and
    // the paste tried again.
    if (tree_.selected && tree_.selected->level() != currentlevel) {
        svc_.info(QStringLiteral("同じレベルにしか貼り付けできません。"));
        return false;
    }
    bool done = false;
    if (tree_.treecopymode == 1) {
        done = tree_.paste_tree_copybuffer(tree_.selected, 0, svc_);
    } else if (tree_.treecopymode == 2) {
        TreeNode* cutnode = treecutnode;
        done = tree_.paste_tree_copybuffer(tree_.selected, 0, svc_);
        // Deleting after a successful paste means a refused one loses nothing. The index test
        // skips a folder that left the tree between cut and paste.
        if (done && cutnode && tree_.absoluteIndex(cutnode) >= 0) tree_.delete_tree_node(cutnode, true, true, svc_);
        treecutnode = nullptr;
    }
    // Reset even when the paste failed: one copy or cut serves one attempt.
    tree_.treecopymode = 0;
    tree_.treeUpdatedisplay(svc_);
    return done;
}

// Callers check the selection first. The move reuses the copy buffer and ends with mode 0, so a
// copy or cut still pending is dropped. moveUp and moveDown pass mode 1 to land before the target,
// 0 after it, and 2 to go under a childless folder.
bool TreeCommands::moveSelected(TreeNode* target, int mode) {
    TreeNode* node = tree_.selected;
    if (!tree_.copy_tree_to_copybuffer(svc_)) return false;
    tree_.treecopymode = 2;
    treecutnode = node;
    const bool done = tree_.paste_tree_copybuffer(target, mode, svc_);
    if (done) tree_.delete_tree_node(node, true, true, svc_);
    treecutnode = nullptr;
    tree_.treecopymode = 0;
    tree_.treeUpdatedisplay(svc_);
    return done;
}


bool TreeCommands::moveUp() {
    TreeNode* node = tree_.selected;
    if (!node) return false;
    tree_logg(tree_, QStringLiteral("uptreebtnClickkk start"), false, svc_);
    const auto& sibs = node->parent() ? node->parent()->children() : tree_.roots();
    size_t pos = 0;
    while (pos < sibs.size() && sibs[pos].get() != node) ++pos;
    bool done = false;
    if (pos > 0) {
        done = moveSelected(sibs[pos - 1].get(), 1);
    } else if (node->level() == 0) {
        svc_.info(QStringLiteral("これより上には移動できません。"));
    } else {
        // A first child moves to the end of the nearest earlier folder at its parent's level. With
        // A(a1), B(b1, b2) and b1 selected, the scan back from B passes a1, finds A, and b1 lands
        // after a1.
        const int parentLevel = node->parent()->level();
        const auto& o = tree_.preorder();
        TreeNode* target = nullptr;
        for (int i = tree_.absoluteIndex(node->parent()) - 1; i >= 0; --i)
            if (o[i]->level() == parentLevel) {
                target = o[i];
                break;
            }
        if (!target) svc_.info(QStringLiteral("これより上には移動できません。"));
        else if (target->hasChildren()) done = moveSelected(target->children().back().get(), 0);
        else done = moveSelected(target, 2);
    }
    tree_logg(tree_, QStringLiteral("uptreebtnClickkk finished"), false, svc_);
    return done;
}

bool TreeCommands::moveDown() {
    TreeNode* node = tree_.selected;
    if (!node) return false;
    tree_logg(tree_, QStringLiteral("downtreebtnClickkk start"), false, svc_);
    const auto& sibs = node->parent() ? node->parent()->children() : tree_.roots();
    size_t pos = 0;
    while (pos < sibs.size() && sibs[pos].get() != node) ++pos;
    bool done = false;
    // In A, B, C, moving A puts it before C, giving B, A, C. With just A, B there is no second
    // next sibling, so A goes after B.
    if (pos + 2 < sibs.size()) {
        done = moveSelected(sibs[pos + 2].get(), 1);
    } else if (pos + 1 < sibs.size()) {
        done = moveSelected(sibs[pos + 1].get(), 0);
    } else {
        const auto& o = tree_.preorder();
        TreeNode* target = nullptr;
        // The folder's own descendants are deeper and are passed over. For a top-level folder the
        // level sought is -1, which matches nothing, so the message appears.
        for (int i = tree_.absoluteIndex(node) + 1; i < static_cast<int>(o.size()); ++i)
            if (o[i]->level() == node->level() - 1) {
                target = o[i];
                break;
            }
        if (!target) svc_.info(QStringLiteral("これより下には移動できません。"));
        else if (target->hasChildren()) done = moveSelected(target->children().front().get(), 1);
        else done = moveSelected(target, 2);
    }
    tree_logg(tree_, QStringLiteral("downtreebtnClickkk finished"), false, svc_);
    return done;
}

bool TreeCommands::drop(TreeNode* target, bool fromTemplate, bool ctrlCopy) {
    // An empty tree has nothing to select or aim at, so this case comes before those checks. The
    // earlier treecopymode is put back afterwards.
    if (fromTemplate && tree_.isEmpty()) {
        const int keep = tree_.treecopymode;
        tree_.treecopymode = 1;
        const bool done = tree_.paste_tree_copybuffer(nullptr, 0, svc_);
        tree_.treecopymode = keep;
        return done;
    }
    if (!tree_.selected) return false;
    if (!fromTemplate && (!target || target->level() != tree_.selected->level())) {
        const QString msg = QStringLiteral("同じレベルのドロップしない操作は無効です。");
        svc_.info(msg);
        svc_.trace(msg);
        return false;
    }
    if (!ctrlCopy) {
        if (!target || target == tree_.selected) return false;
        return moveSelected(target, 0);
    }
    // Pastes what the buffer already holds; nothing is copied into it here.
    const int keep = tree_.treecopymode;
    tree_.treecopymode = 1;
    bool done;
    if (target) {
        tree_.selected = target;
        done = tree_.paste_tree_copybuffer(target, 2, svc_);
    } else {
        // A null target gets here from the template tree alone, and the empty tree was handled
        // above, so a first folder exists.
        tree_.selected = tree_.nodeAt(0);
        done = tree_.paste_tree_copybuffer(tree_.selected, 0, svc_);
    }
    tree_.treecopymode = keep;
    return done;
}

bool rename_accepts(const TreeNode* node, const QString& name, bool sinhousiki, const LedgerServices& svc) {
    if (name.isEmpty()) {
        svc.info(QStringLiteral("変更後の所になにも入力されていません。"));
        return false;
    }
    // Without sinhousiki, or without a node, a name just has to be non-empty. Otherwise level 0 is
    // checked, level 1 under 工事 alone, and deeper levels are free.
    if (!sinhousiki || !node) return true;
    if (node->level() == 0)
        return check_daibunrui(svc.boxes(), QStringLiteral("ツリーの第１階層は大分類ですので下記の語句以外認められません。"), name);
    if (node->level() == 1 && svc.strip(node->parent()->text) == QStringLiteral("工事"))
        return check_syasinkubun(svc.boxes(), QStringLiteral("大分類が工事ですので、第２階層の写真区分では下記の語句以外認められません。"), name);
    return true;
}

// Returns the pre-order index of the first refused name, or -1 when none is refused. Stopping
// there leaves later names unchecked until the next call.
int first_bad_level_name(const AlbumTree& tree, const LedgerServices& svc) {
    const auto& o = tree.preorder();
    for (int i = 0; i < static_cast<int>(o.size()); ++i) {
        const TreeNode* n = o[i];
        const QString name = svc.strip(n->text);
        if (n->level() == 0) {
            const QString msg = QStringLiteral("ツリーの第１階層に ") + name +
                                QStringLiteral(" の語句が存在しますので、それを修正してください。\r第１階層は大分類ですので下記の語句以外認められません。");
            if (!check_daibunrui(svc.boxes(), msg, name)) return i;
        } else if (n->level() == 1) {
            if (!check_syasinkubun_for_kouji(svc.boxes(), svc.strip(n->parent()->text), name, true, true)) return i;
        }
    }
    return -1;
}

}  // namespace t4
