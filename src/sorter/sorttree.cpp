/*
 * Keeps the folder tree as nodes owned from the top down, with plain pointers leading back up to
 * each parent and one to the selected node. Both builders place the root first and then hang each
 * further path below the node whose full path equals its parent part, so a list must name parents
 * before children. Photo lists come from disk during the build, whether the paths were saved or
 * just scanned. The comparison with the disk works on path lists alone and changes no tree.
 */
#include "sorter/sorttree.h"

#include "sorterdata/sortcommon.h"

#include <QDir>
#include <QFileInfo>

namespace sorter {

int SortNode::level() const {
    int l = 0;
    for (const SortNode* p = parent; p; p = p->parent) ++l;
    return l;
}

void SortTree::clear() {
    // The selection is a plain pointer into the nodes, so it is dropped before they are freed.
    selected = nullptr;
    root_.reset();
}

SortNode* SortTree::addRoot(const QString& rootfolder) {
    clear();
    root_ = std::make_unique<SortNode>();
    root_->text = kRootFolderName;
    root_->rec.fullpath = rootfolder;
    return root_.get();
}

// The parent must not be null. The returned pointer stays valid when siblings are added later,
// because the vector moves the owning pointers and not the nodes.
SortNode* SortTree::addChild(SortNode* parent, const QString& text, const QString& fullpath,
                             const QStringList& alist) {
    auto n = std::make_unique<SortNode>();
    n->text = text;
    n->rec.fullpath = fullpath;
    n->rec.alist = alist;
    n->parent = parent;
    parent->children.push_back(std::move(n));
    return parent->children.back().get();
}

void SortTree::removeLeaf(SortNode* node) {
    // The root has no parent and so is never removed here; a node with children is left alone too.
    if (!node || !node->parent || !node->children.empty()) return;
    if (selected == node) selected = nullptr;
    auto& sib = node->parent->children;
    for (auto it = sib.begin(); it != sib.end(); ++it)
        if (it->get() == node) {
            sib.erase(it);
            // The erase invalidates the iterator, so the loop must end here.
            return;
        }
}

std::vector<SortNode*> SortTree::nodes() const {
    std::vector<SortNode*> out;
    if (!root_) return out;
    std::vector<SortNode*> stack{root_.get()};
    while (!stack.empty()) {
        SortNode* n = stack.back();
        stack.pop_back();
        out.push_back(n);
        // Children are pushed last to first so that the first is popped next: a root with A
        // (holding A1) and B gives root, A, A1, B.
        for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) stack.push_back(it->get());
    }
    return out;
}

SortNode* SortTree::findByFullpath(const QString& path) const {
    for (SortNode* n : nodes())
        if (n->rec.fullpath == path) return n;
    return nullptr;
}

void SortTree::expandAll() {
    for (SortNode* n : nodes()) n->expanded = true;
}

QStringList SortTree::nodepaths() const {
    QStringList out;
    for (SortNode* n : nodes()) out << n->rec.fullpath;
    return out;
}

void SortTree::updateDisplay() {
    guardedText(QStringLiteral("Error on treefunc.treeUpdatedisplay"), [&] {
        append_log(QStringLiteral("treeUpdatedisplay#1"));
        if (root_) {
            append_log(QStringLiteral("treeUpdatedisplay#2"));
            for (SortNode* n : nodes()) {
                n->imageindex = node_imageindex(*n);
                n->text = eliminate_kakko(n->text);
                // A folder without photos gets no "[0]".
                if (!n->rec.alist.isEmpty()) n->text += QStringLiteral("[%1]").arg(n->rec.alist.size());
            }
            if (!selected) selected = root_.get();
        }
        append_log(QStringLiteral("treeUpdatedisplay#4"));
    });
}

int node_imageindex(const SortNode& n) {
    const int l = n.level();
    // Closed nodes at levels 1 to 5 give 4, 6, 8, 10 and 2, then the cycle repeats; an open level
    // 1 node with children gives 5.
    return l == 0 ? 10 : (l % 5) * 2 + 2 + (n.expanded && !n.children.empty() ? 1 : 0);
}

TreeHit tree_hit(int x, int itemLeft, int itemWidth, int indentation, bool hasChildren) {
    // The right edge is excluded: with itemLeft 40, width 100 and indentation 20, x 40 to 139 is
    // the item and 20 to 39 the button.
    if (x >= itemLeft && x < itemLeft + itemWidth) return TreeHit::onItem;
    if (hasChildren && x >= itemLeft - indentation && x < itemLeft) return TreeHit::onButton;
    return TreeHit::nowhere;
}

QString getfullpath(const SortNode* node, const QString& rootfolder) {
    if (!node->parent) return rootfolder;
    QStringList names;
    // The walk stops before the root, whose text is a label and not part of the path.
    for (const SortNode* n = node; n->parent; n = n->parent) names.prepend(eliminate_kakko(n->text));
    return rootfolder + QLatin1Char('/') + names.join(QLatin1Char('/'));
}

QStringList get_syasin_included(const QString& folder) {
    QStringList out;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo& fi : entries) {
        const QString lower = fi.fileName().toLower();
        // The suffix is only what follows the last dot, so "a.dxf.tif" arrives here as "tif" and
        // needs the extra name test.
        const QString ext = fi.suffix().toLower();
        if (ext == QLatin1String("jpg") || ext == QLatin1String("bmp") || ext == QLatin1String("dxf") ||
            (ext == QLatin1String("tif") && !lower.contains(QStringLiteral(".dxf.tif"))))
            out << fi.filePath();
    }
    return out;
}

void getlastfoldername(const QString& path, QString* name, QString* parent) {
    const int p = path.lastIndexOf(QLatin1Char('/'));
    if (p < 0) {
        *name = path;
        parent->clear();
    } else {
        *name = path.mid(p + 1);
        *parent = path.left(p);
    }
}

namespace {
void addPaths(SortTree& tree, const QStringList& paths) {
    // Entry 0 is the root, which the caller has already added.
    for (int i = 1; i < paths.size(); ++i) {
        QString name, parent;
        getlastfoldername(paths[i], &name, &parent);
        // A path whose parent is not in the tree yet is skipped silently, along with everything
        // below it.
        if (SortNode* p = tree.findByFullpath(parent)) tree.addChild(p, name, paths[i], get_syasin_included(paths[i]));
    }
    tree.expandAll();
}
}  // namespace

void build_tree_from_disk(SortTree& tree, const QString& rootfolder) {
    QStringList folders;
    list_subfolders(rootfolder, folders);
    tree.addRoot(rootfolder);
    addPaths(tree, folders);
}

TreeDifference tree_difference(const QString& rootfolder, const QStringList& nodepaths) {
    TreeDifference d;
    if (!nodepaths.isEmpty() && nodepaths[0].compare(rootfolder, Qt::CaseInsensitive) != 0) d.savedRoot = nodepaths[0];
    QStringList folders;
    list_subfolders(rootfolder, folders);
    for (const QString& p : nodepaths) {
        int k = -1;
        for (int i = 0; i < folders.size() && k < 0; ++i)
            if (folders[i].compare(p, Qt::CaseInsensitive) == 0) k = i;
        // A matched folder is taken out, so what remains afterwards is unknown to the saved tree,
        // and a path saved twice counts as missing the second time.
        if (k < 0) d.missing << p;
        else folders.removeAt(k);
    }
    // A stray folder is named, not every folder below it.
    for (const QString& f : folders) {
        bool below = false;
        // The added slash keeps "A/Bc" from counting as below "A/B".
        for (const QString& s : d.strays) below = below || f.startsWith(s + QLatin1Char('/'), Qt::CaseInsensitive);
        if (!below) d.strays << f;
    }
    return d;
}

bool saved_tree_differs(const QString& rootfolder, const QStringList& nodepaths) {
    return tree_difference(rootfolder, nodepaths).differs();
}

void build_tree_from_saved(SortTree& tree, const QString& rootfolder, const QStringList& nodepaths) {
    tree.addRoot(rootfolder);
    addPaths(tree, nodepaths);
}

}  // namespace sorter
