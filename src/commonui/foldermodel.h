// The folders of the folder pickers' trees, from "/" down. A folder is read when it is first
// opened and read again each time it is opened; nothing else moves the rows, so a folder made or
// removed elsewhere (in /tmp, say) never shifts the rows under the user's pointer.
#pragma once

#include <QAbstractItemModel>
#include <QIcon>
#include <QString>

#include <memory>
#include <vector>

class QTreeView;

namespace t4 {

class FolderTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    // The folder's full path, as QFileSystemModel gives it under the same role.
    static constexpr int FilePathRole = Qt::UserRole + 1;

    explicit FolderTreeModel(QObject* parent = nullptr);
    ~FolderTreeModel() override;

    // The row of an existing folder, the folders on its way read and, when they lack it (made
    // since, or hidden), given it in its place. Invalid when the folder does not exist.
    QModelIndex index(const QString& path);
    QString filePath(const QModelIndex& index) const;

    // Reads an opened folder again: folders made since take their place, folders gone go.
    void refresh(const QModelIndex& folder);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    struct Node;
    Node* nodeOf(const QModelIndex& index) const;
    QModelIndex indexOf(Node* node) const;
    void list(Node* node);
    Node* insertChild(Node* parent, const QString& name);
    void renumber(Node* parent, std::size_t from);

    std::unique_ptr<Node> top_;  // holds the one row "/"
    QIcon folderIcon_;
    QIcon driveIcon_;
};

// Gives the tree a folder model of its own; a folder is read again each time the user opens it,
// or chooses or clicks it while none of its rows is in sight.
FolderTreeModel* show_folders_in(QTreeView* tree);

}  // namespace t4
