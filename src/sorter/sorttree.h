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

// Root's folder, or rootfolder + the names of the ancestors below the root and the node's own.
QString getfullpath(const SortNode* node, const QString& rootfolder);
// Photos directly in the folder counted by the tree (.jpg .bmp .dxf, .tif except .dxf.tif).
QStringList get_syasin_included(const QString& folder);
// Name after the last "/" and the path before it; no "/" gives an empty parent.
void getlastfoldername(const QString& path, QString* name, QString* parent);

// Builds the tree from the folders on disk (without asking for first names).
void build_tree_from_disk(SortTree& tree, const QString& rootfolder);
// True when the saved node paths do not match the folders below the root (ignoring case).
bool saved_tree_differs(const QString& rootfolder, const QStringList& nodepaths);
void build_tree_from_saved(SortTree& tree, const QString& rootfolder, const QStringList& nodepaths);

}  // namespace sorter
