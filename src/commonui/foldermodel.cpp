/*
 * Serves a tree view with a lazily read folder hierarchy, built of nodes whose addresses travel in
 * the model indexes. Rows come in by two ways: a view opening a folder for the first time, through
 * fetchMore(), or a path looked up by index(path), which reads each unread folder on its way. Both
 * end in list(), which fills an unread node in one go and compares one already read with the disk.
 * Siblings stay sorted by before() and each node's row matches its place among them, which the
 * index functions rely on.
 */
#include "commonui/foldermodel.h"

#include <QCollator>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QSet>
#include <QItemSelectionModel>
#include <QTreeView>

#include <algorithm>

namespace t4 {

// The children are held by pointer, so a node keeps its address while rows beside it come and go,
// and an index's internalPointer stays good until that node itself is removed. `listed` tells a
// folder not read yet from one read and found empty.
struct FolderTreeModel::Node {
    QString name;
    QString path;
    Node* parent = nullptr;
    std::size_t row = 0;
    bool listed = false;
    std::vector<std::unique_ptr<Node>> children;
};

namespace {

// Folders in the order a file manager shows them: "現場2" before "現場10", case aside.
const QCollator& folderOrder() {
    static const QCollator collator = [] {
        QCollator c;
        c.setNumericMode(true);
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

// Names the collator holds equal, such as "Photo" and "photo", fall back to the plain comparison,
// which puts "Photo" first. Two different names therefore never tie, and sort and lower_bound
// agree on one place for each.
bool before(const QString& a, const QString& b) {
    const int c = folderOrder().compare(a, b);
    return c != 0 ? c < 0 : a < b;
}

// Only "/" ends with a slash here: "/" and "home" give "/home", then "/home" and "a" give
// "/home/a".
QString childPath(const QString& parent, const QString& name) {
    return parent.endsWith(QLatin1Char('/')) ? parent + name : parent + QLatin1Char('/') + name;
}

// The sub-folders the tree shows, hidden ones left out, in folder order.
QStringList subfolders(const QString& path) {
    QStringList names = QDir(path).entryList(QDir::AllDirs | QDir::NoDotAndDotDot);
    std::sort(names.begin(), names.end(), before);
    return names;
}

}  // namespace

// top_ stands above the visible tree and never appears as a row. It counts as listed from the
// start, so it is never read from disk, while "/" below it begins unread.
FolderTreeModel::FolderTreeModel(QObject* parent) : QAbstractItemModel(parent), top_(std::make_unique<Node>()) {
    auto root = std::make_unique<Node>();
    root->name = root->path = QStringLiteral("/");
    root->parent = top_.get();
    top_->children.push_back(std::move(root));
    top_->listed = true;
    const QFileIconProvider icons;
    folderIcon_ = icons.icon(QFileIconProvider::Folder);
    driveIcon_ = icons.icon(QFileIconProvider::Drive);
}

// Defined here because the unique_ptr needs the complete Node to destroy it.
FolderTreeModel::~FolderTreeModel() = default;

// An invalid index means top_, as Qt names the parent of top-level rows; indexOf() turns top_ back
// into an invalid index.
FolderTreeModel::Node* FolderTreeModel::nodeOf(const QModelIndex& index) const {
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : top_.get();
}

QModelIndex FolderTreeModel::indexOf(Node* node) const {
    if (!node || node == top_.get()) return {};
    return createIndex(int(node->row), 0, node);
}

// To be called after every change to the children, with the first place that shifted; rows before
// it are still right.
void FolderTreeModel::renumber(Node* parent, std::size_t from) {
    for (std::size_t i = from; i < parent->children.size(); ++i) parent->children[i]->row = i;
}

// Needs the children sorted by before(), and a name not among them yet, as nothing here looks for
// a duplicate. With "a" and "c" held, "b" goes in at row 1 and "c" is renumbered to 2.
FolderTreeModel::Node* FolderTreeModel::insertChild(Node* parent, const QString& name) {
    auto& kids = parent->children;
    const auto at = std::lower_bound(kids.begin(), kids.end(), name,
                                     [](const std::unique_ptr<Node>& n, const QString& s) { return before(n->name, s); });
    const int row = int(at - kids.begin());
    auto node = std::make_unique<Node>();
    node->name = name;
    node->path = childPath(parent->path, name);
    node->parent = parent;
    Node* made = node.get();
    beginInsertRows(indexOf(parent), row, row);
    kids.insert(kids.begin() + row, std::move(node));
    // Before endInsertRows(), since views ask for indexes as soon as it signals and indexOf()
    // takes the row from the node.
    renumber(parent, std::size_t(row));
    endInsertRows();
    return made;
}

void FolderTreeModel::list(Node* node) {
    const QStringList names = subfolders(node->path);
    if (!node->listed) {
        // Set before any row is announced, so that a view answering the signal does not fetch the
        // same folder again. An empty folder returns early: it has no valid row range to announce.
        node->listed = true;
        if (names.isEmpty()) return;
        beginInsertRows(indexOf(node), 0, int(names.size()) - 1);
        for (const QString& name : names) {
            auto child = std::make_unique<Node>();
            child->name = name;
            child->path = childPath(node->path, name);
            child->parent = node;
            child->row = node->children.size();
            node->children.push_back(std::move(child));
        }
        endInsertRows();
        return;
    }
    // Read again: a folder gone goes (a hidden one reached by its path stays while it exists),
    // one made since takes its place.
    const QSet<QString> now(names.begin(), names.end());
    // From the last row to the first, so that an erased row shifts only rows already looked at.
    // Each removal is announced singly, as the rows gone need not be neighbours.
    for (std::size_t i = node->children.size(); i-- > 0;) {
        const Node* c = node->children[i].get();
        if (now.contains(c->name) || QFileInfo(c->path).isDir()) continue;
        beginRemoveRows(indexOf(node), int(i), int(i));
        node->children.erase(node->children.begin() + std::ptrdiff_t(i));
        renumber(node, i);
        endRemoveRows();
    }
    QSet<QString> known;
    for (const auto& c : node->children) known.insert(c->name);
    for (const QString& name : names)
        if (!known.contains(name)) insertChild(node, name);
}

// Walks down from "/" one name at a time: "/home/a/../b" is cleaned to "/home/b" and goes through
// "home" and "b", while "/" has no parts and gives the root row. It may insert rows, and so
// signal, during what looks like a mere lookup.
QModelIndex FolderTreeModel::index(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isDir()) return {};
    const QString clean = QDir::cleanPath(info.absoluteFilePath());
    Node* node = top_->children.front().get();
    for (const QString& name : clean.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (!node->listed) list(node);
        auto it = std::find_if(node->children.begin(), node->children.end(),
                               [&](const std::unique_ptr<Node>& c) { return c->name == name; });
        node = it != node->children.end() ? it->get() : insertChild(node, name);
    }
    return indexOf(node);
}

QString FolderTreeModel::filePath(const QModelIndex& index) const {
    return index.isValid() ? nodeOf(index)->path : QString();
}

void FolderTreeModel::refresh(const QModelIndex& folder) {
    Node* node = nodeOf(folder);
    // An unread folder is left to fetchMore(), and top_ has no folder on disk to read.
    if (folder.isValid() && node->listed) list(node);
}

QModelIndex FolderTreeModel::index(int row, int column, const QModelIndex& parent) const {
    const Node* p = nodeOf(parent);
    if (column != 0 || row < 0 || std::size_t(row) >= p->children.size()) return {};
    return createIndex(row, 0, p->children[std::size_t(row)].get());
}

QModelIndex FolderTreeModel::parent(const QModelIndex& child) const {
    return child.isValid() ? indexOf(nodeOf(child)->parent) : QModelIndex();
}

int FolderTreeModel::rowCount(const QModelIndex& parent) const {
    return parent.column() > 0 ? 0 : int(nodeOf(parent)->children.size());
}

int FolderTreeModel::columnCount(const QModelIndex&) const { return 1; }

bool FolderTreeModel::hasChildren(const QModelIndex& parent) const {
    const Node* n = nodeOf(parent);
    // An unread folder claims children without touching the disk, so the view offers to open it;
    // that opening is what reads it.
    return !n->listed || !n->children.empty();
}

bool FolderTreeModel::canFetchMore(const QModelIndex& parent) const {
    return parent.isValid() && !nodeOf(parent)->listed;
}

void FolderTreeModel::fetchMore(const QModelIndex& parent) {
    if (canFetchMore(parent)) list(nodeOf(parent));
}

QVariant FolderTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const Node* n = nodeOf(index);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return n->name;
    case Qt::DecorationRole:
        return n->parent == top_.get() ? driveIcon_ : folderIcon_;
    case FilePathRole:
        return n->path;
    default:
        return {};
    }
}

FolderTreeModel* show_folders_in(QTreeView* tree) {
    // The tree owns the model as its parent.
    auto* model = new FolderTreeModel(tree);
    tree->setModel(model);
    // A folder opened again shows what it holds now; a first opening reads it anyway.
    QObject::connect(tree, &QTreeView::expanded, model, [model](const QModelIndex& i) { model->refresh(i); });
    // A folder chosen or clicked is read again too when none of its rows is in sight (closed,
    // or open with nothing in it): one read empty shows the folders made in it since, and no
    // row in sight moves.
    const auto readAgain = [tree, model](const QModelIndex& i) {
        if (i.isValid() && (!tree->isExpanded(i) || model->rowCount(i) == 0)) model->refresh(i);
    };
    // Must follow setModel(), which gives the tree the selection model connected here.
    QObject::connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, model, readAgain);
    // A click on the row that is already current changes nothing in the selection model, so clicks
    // need a connection of their own.
    QObject::connect(tree, &QTreeView::clicked, model, readAgain);
    return model;
}

}  // namespace t4
