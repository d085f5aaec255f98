// The album tree window and the template tree window.
#pragma once

#include "album/treeops.h"
#include "ledger/albumtree.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QWidget>
#include <functional>
#include <memory>

namespace t4 {

struct LedgerState;
struct LedgerServices;
class AlbumTree;
class TreeNode;

struct TreeHost {
    LedgerState* st = nullptr;
    const LedgerServices* svc = nullptr;
    std::function<void()> flageditt;
    std::function<void()> photoScreenUpdate;  // the photo input screen redraws its page
    std::function<void()> savePhotoPage;      // save_currentpage
    std::function<bool(QDialog*)> execDialog;
    std::function<bool(const QString&)> askYesNo;
    QString scratchFolder;  // <datafolder>/作業用
    // Width of the template tree window (the leave check runs when it is wider than 200).
    std::function<int()> templateTreeWidth;
};

// Tree view that drags its selected node.
class AlbumTreeView : public QTreeWidget {
    Q_OBJECT
public:
    using QTreeWidget::QTreeWidget;
    bool fromTemplate = false;
signals:
    void nodeDropped(QTreeWidgetItem* target, bool fromTemplate, bool ctrl);

protected:
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
};

class TtreeForm : public QWidget {
    Q_OBJECT
public:
    explicit TtreeForm(TreeHost host, QWidget* parent = nullptr);
    ~TtreeForm() override;

    AlbumTreeView* TV;
    QPushButton* treehensyuubtn;
    QPushButton* treemodorubtn;
    QPushButton* treeaddbtn;
    QPushButton* treeaddchildbtn;
    QPushButton* treecutbtn;
    QPushButton* treecopybtn;
    QPushButton* treepastebtn;
    QPushButton* treerenamebtn;
    QPushButton* treedeletebtn;
    QPushButton* uptreebtn;
    QPushButton* downtreebtn;
    TreeCommands commands;

    bool editMode() const;
    // Redraw: counts, captions and the view.
    void treeUpdatedisplay();
    TreeNode* selectedNode() const;
    void selectNode(TreeNode* node);
    TreeNode* nodeOfItem(QTreeWidgetItem* item) const;
    QTreeWidgetItem* itemOfNode(const TreeNode* node) const;

    // Tree edit.
    void enterEditMode();
    // False when tree edit stays on.
    bool leaveEditMode();
    void addSameLevel();
    void addLowerLevel();
    void renameSelected();
    void deleteSelected();
    void dropOnTree(QTreeWidgetItem* target, bool fromTemplate, bool ctrl);

private:
    void setEditButtons(bool on);
    void syncSelection();
    QString nameDialog(int lower);
    QString kariTree() const;
    TreeHost host_;
    std::vector<QTreeWidgetItem*> items_;  // by pre-order index
};

// The template tree window: shows a template tree and copies folders into the copy buffer.
class TmototreeForm : public QWidget {
    Q_OBJECT
public:
    TmototreeForm(AlbumTree& albumTree, const LedgerServices& svc, QWidget* parent = nullptr);
    AlbumTreeView* motoTV;
    AlbumTree& tree() { return *tree_; }
    bool open(const QString& file);
    void refresh();
    // Copies the selected template subtree into the album tree's copy buffer.
    bool copySelected();
    std::function<void(int level)> setCurrentLevel;

private:
    std::unique_ptr<AlbumTree> tree_;
    AlbumTree& album_;
    const LedgerServices& svc_;
    std::vector<QTreeWidgetItem*> items_;
};

}  // namespace t4
