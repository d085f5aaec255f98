// The destination folder tree: one node per real folder below D/仕分け基フォルダ.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace sorter {

struct TMyRec {
    QStringList alist;  // photos of the node's folder, full paths
    QString fullpath;
    int idno = 0;
    int countt = 0;
    bool flaghasdata = false;
};

struct SortNode {
    QString text;
    TMyRec rec;
    SortNode* parent = nullptr;
    std::vector<std::unique_ptr<SortNode>> children;
    bool expanded = false;
    int imageindex = 0;
    int level() const;
};

class SortTree {
public:
    SortNode* root() const { return root_.get(); }
    bool empty() const { return !root_; }
    void clear();
    SortNode* addRoot(const QString& rootfolder);
    SortNode* addChild(SortNode* parent, const QString& text, const QString& fullpath, const QStringList& alist);
    void removeLeaf(SortNode* node);
    // Depth first: each node, then its children in order (the tree's index order).
    std::vector<SortNode*> nodes() const;
    int count() const { return int(nodes().size()); }
    SortNode* findByFullpath(const QString& path) const;
    void expandAll();
    QStringList nodepaths() const;

    // Node texts get "[n]" for n photos, image indexes follow level and expansion; the root is
    // selected when nothing is.
    void updateDisplay();

    SortNode* selected = nullptr;

private:
    std::unique_ptr<SortNode> root_;
};

// The picture of a node: 10 for the root; by level below it, the open folder (one more) while
// the node is expanded and has folders below it.
int node_imageindex(const SortNode& n);

// Where a press at x falls on a row of the tree whose item (picture and text, itemWidth wide)
// starts at itemLeft: on the item, on its expand button (the indentation cell before the item,
// for a node with folders below it), or beside them.
enum class TreeHit { nowhere, onItem, onButton };
TreeHit tree_hit(int x, int itemLeft, int itemWidth, int indentation, bool hasChildren);

// Root's folder, or rootfolder + the names of the ancestors below the root and the node's own.
QString getfullpath(const SortNode* node, const QString& rootfolder);
// Photos directly in the folder counted by the tree (.jpg .bmp .dxf, .tif except .dxf.tif).
QStringList get_syasin_included(const QString& folder);
// Name after the last "/" and the path before it; no "/" gives an empty parent.
void getlastfoldername(const QString& path, QString* name, QString* parent);

// Builds the tree from the folders on disk (without asking for first names).
void build_tree_from_disk(SortTree& tree, const QString& rootfolder);
// How the folders below the root differ from the saved node paths (ignoring case).
struct TreeDifference {
    QStringList strays;   // folders on disk the saved tree lacks (the uppermost of each branch)
    QStringList missing;  // saved folders not on disk
    QString savedRoot;    // the saved tree's root, when it is not this root folder (moved)
    bool differs() const { return !strays.isEmpty() || !missing.isEmpty() || !savedRoot.isEmpty(); }
};
TreeDifference tree_difference(const QString& rootfolder, const QStringList& nodepaths);
// True when the saved node paths do not match the folders below the root (ignoring case).
bool saved_tree_differs(const QString& rootfolder, const QStringList& nodepaths);
void build_tree_from_saved(SortTree& tree, const QString& rootfolder, const QStringList& nodepaths);

}  // namespace sorter
