// The album tree window and the template tree window.
#pragma once

#include "commonui/programservices.h"
#include "album/treeops.h"
#include "ledger/albumtree.h"
#include "photoin/photopage.h"

#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>
#include <functional>
#include <memory>

namespace t4 {

struct LedgerState;
class Work;
class UserDialogs;
struct LedgerServices;
class AlbumTree;
class TreeNode;

// What the tree window needs of the main window. The window follows the work's photosChanged
// and begun; a change made here goes to the work, and every other screen showing it follows.
struct TreeHost {
    Work* work = nullptr;  // the open work; required
    const LedgerServices* svc = nullptr;
    std::function<void()> flageditt;
    std::function<void()> savePhotoPage;      // save_currentpage
    // The program's boxes and questions, help and modal runs; required.
    ProgramServices* program = nullptr;
    QString scratchFolder;  // <datafolder>/作業用
    // Width of the template tree window (the leave check runs when it is wider than 200).
    std::function<int()> templateTreeWidth;

    QString templateFolder;  // <datafolder>/テンプレートツリー
    // File dialogs of the template trees (start folder); empty result: cancelled. Null: the
    // standard file dialogs.
    std::function<QString(const QString& folder)> chooseOpenFile;
    std::function<QString(const QString& folder)> chooseSaveFile;
    std::function<void(const QString&, const QString&, const QString&)> writeSetting;
    std::function<void()> pressNormalInput;  // 通常入力 of the main window
    // The photo input screen (its phrase panel, its wheel paging); null: none.
    PhotoPage* page = nullptr;
    // The screen-layout dialog of the tree-edit style, asked by a right press on ツリー編集開始;
    // false when it was not closed with OK. Required.
    std::function<bool()> chooseEditLayout;
    // The number of the operation guide last shown (zguideno); null: 0.
    std::function<int()> guideNumber;
};

// Tree view that drags its selected node.
class AlbumTreeView : public QTreeWidget {
    Q_OBJECT
public:
    using QTreeWidget::QTreeWidget;
    bool fromTemplate = false;
    // When set, the wheel turns the album's pages (down: true for a turn towards the user)
    // instead of scrolling the tree.
    std::function<void(bool down)> wheelPages;
signals:
    void nodeDropped(QTreeWidgetItem* target, bool fromTemplate);

protected:
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
};

class TtreeForm : public QWidget {
    Q_OBJECT
public:
    explicit TtreeForm(TreeHost host, QWidget* parent = nullptr);
    ~TtreeForm() override;
    const TreeHost& host() const { return host_; }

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
    QPushButton* treeopenbtn;
    QPushButton* treesavebtn;
    QPushButton* yousikiButton;
    QPushButton* helpbtn;
    QWidget* kousyulevelPanel;
    QSpinBox* kousyuspinedit;
    QMenu* treePopupMenu;
    QTimer treepopupTimer;
    QTimer kousyuspineditChangetimer;
    QPoint treepopup;               // point of the last right click (view coordinates)
    int treeeditphotocount = 0;     // photos filed in the tree when tree edit began
    TreeCommands commands;

    bool editMode() const;
    // Redraw: counts, captions and the view.
    void treeUpdatedisplay();
    // The icons alone, after a folder was opened, closed or chosen in the view.
    void showNodePictures();
    TreeNode* selectedNode() const;
    void selectNode(TreeNode* node);
    TreeNode* nodeOfItem(QTreeWidgetItem* item) const;
    QTreeWidgetItem* itemOfNode(const TreeNode* node) const;

    // Tree edit. ツリー編集開始 pressed with `button`: tells editModeEntered once tree edit is on.
    void treehensyuubtnMouseDown(Qt::MouseButton button);
    // False when tree edit was on already or the right button's layout dialog was cancelled.
    bool enterEditMode(Qt::MouseButton button = Qt::LeftButton);
    // False when tree edit stays on; *folderNameRefused is set when a folder's name was refused.
    bool leaveEditMode(bool* folderNameRefused = nullptr);
    void addSameLevel();
    void addLowerLevel();
    void renameSelected();
    void deleteSelected();
    // A drop pastes a copy when Ctrl was held at the press that began the drag (or the drag
    // came from the template tree), else moves the selected folder.
    void dropOnTree(QTreeWidgetItem* target, bool fromTemplate);

    // Template trees: replace the album tree by one, or save the album tree as one.
    bool treeopenbtnClick();
    bool treesavebtnClick();
    void yousikiButtonClick();
    void kousyuspineditChange(int value);
    // すべて削除 of the popup menu (two questions).
    void allDeletePopup();
    // Right press on the view: the menu follows 300 ms later in tree edit.
    void rightPress(QPoint pos);
    void tuika_initialtree();
    void tuika_demotree();
    void change_to_editmode();
    void change_to_non_editmode();

signals:
    // Tree edit began from ツリー編集開始; the program's layout follows.
    void editModeEntered();
    // The editing buttons were shown (tree edit) or hidden (normal input).
    void editButtonsShown(bool on);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void setEditButtons(bool on);
    void syncSelection();
    LedgerState& st() const;
    // The other screens showing the photos follow a change made here.
    void tellOthers();
    QString nameDialog(int lower);
    QString kariTree() const;
    TreeHost host_;
    std::vector<QTreeWidgetItem*> items_;  // by pre-order index
    bool flagssctrl_ = false;              // Ctrl held at the last press on the tree
};

// The template tree window: shows a template tree and copies folders into the copy buffer.
class TmototreeForm : public QWidget {
    Q_OBJECT
public:
    TmototreeForm(AlbumTree& albumTree, const LedgerServices& svc, QWidget* parent = nullptr);
    AlbumTreeView* motoTV;
    AlbumTree& tree() { return *tree_; }
    // ask: a 建築 tree asks before its levels below 5 are cut (cut without asking otherwise).
    bool open(const QString& file, bool ask = false);
    void refresh();
    // Copies the selected template subtree into the album tree's copy buffer.
    bool copySelected();
    std::function<void(int level)> setCurrentLevel;

    QPushButton* mototreeopenbtn;
    QPushButton* mototreecopybtn;  // shown in tree edit only
    QPushButton* helpPanel;
    // Tree edit on or off: the copy button follows.
    void setEditMode(bool on);
    QMenu* treePopupMenu2;
    QTimer treepopupTimer2;
    QString templateFolder;
    int mototreekind = 0;
    std::function<QString(const QString& folder)> chooseOpenFile;
    std::function<void(const QString&, const QString&, const QString&)> writeSetting;
    std::function<int()> gamenstyle;  // the menu opens in normal input (2) only; null: 2
    std::function<void(int topic)> openHelp;
    // open_mototree: a template tree chosen in the dialog; its name is remembered.
    bool open_mototree();
    void rightPress(QPoint pos);
    TreeNode* nodeOfItem(QTreeWidgetItem* item) const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QTreeWidgetItem* itemOfIndex(int i) const;
    std::unique_ptr<AlbumTree> tree_;
    AlbumTree& album_;
    const LedgerServices& svc_;
    std::vector<QTreeWidgetItem*> items_;
};

}  // namespace t4
