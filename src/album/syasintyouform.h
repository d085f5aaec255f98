// The photo input screen: one album page of three photo slots with their management data,
// paging, the page operations of the pop-up menu, drops of photos and tree folders on a slot.
#pragma once

#include "album/albumcell.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

namespace t4 {

struct LedgerState;
struct LedgerServices;
class EngineScreen;
class PageOps;
class TreeNode;

// What the screen needs of the main window.
struct AlbumHost {
    LedgerState* st = nullptr;
    const LedgerServices* svc = nullptr;
    std::function<void()> flageditt;             // mark the ledger modified
    std::function<void()> treeUpdatedisplay;     // redraw the album tree window
    std::function<TreeNode*()> selectedTreeNode; // the album tree's selected node (tree drops)
    CellImageContext cell;
    std::function<void(const QString&)> plainBox;          // "error #" states and refusals
    std::function<void(const QString&)> info;              // information box
    std::function<bool(const QString&)> askYesNo;          // question box
    std::function<bool(QDialog*)> execDialog;              // runs a modal dialog; null: exec()
    std::function<QString(const QString&, const QString&)> readSetting;
    std::function<void(const QString&, const QString&, const QString&)> writeSetting;
};

// A picture view: shows an image stretched to its size; drags and drops photos.
class SlotPicture : public QLabel {
    Q_OBJECT
public:
    SlotPicture(int slot, QWidget* parent) : QLabel(parent), slot(slot) { setAcceptDrops(true); }
    int slot;
    QString file;  // the file shown
signals:
    void pressed(int slot, Qt::MouseButton button, Qt::KeyboardModifiers mods, QPoint pos);
    void dropped(int slot, const QString& kind);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    QPoint pressPos_;
    bool pressed_ = false;
};

class TsyasintyouForm : public QWidget {
    Q_OBJECT
public:
    explicit TsyasintyouForm(AlbumHost host, QWidget* parent = nullptr);
    ~TsyasintyouForm() override;

    static constexpr int kSlots = 3;
    struct Slot {
        QWidget* blockPanel = nullptr;
        QWidget* wakuPanel = nullptr;
        SlotPicture* vimagekit = nullptr;
        QLabel* filenamelabel = nullptr;
        QPushButton* mbDaihyou = nullptr;
        QPushButton* mbTeisyutu = nullptr;
        std::array<QLineEdit*, 10> edit{};  // fields 1..8 (index k)
        QPushButton* doujyoubutton = nullptr;
        QDateEdit* datepicker = nullptr;
        QPlainTextEdit* othersmemo = nullptr;
        QString memoHint;
        QLineEdit* kousyuEdit = nullptr;
        QTabBar* tabcontrol = nullptr;
        QLabel* sankouzufilenamelabel = nullptr;
        SlotPicture* sankouzuvimagekit = nullptr;
        QCheckBox* XMLCheckBox = nullptr;
        int currentTab = 0;
    };
    std::array<Slot, kSlots + 1> slot;  // 1..3

    QPushButton* priorpagebtn;
    QPushButton* nextpagebtn;
    QLineEdit* pageEdit;
    QLineEdit* zenpageEdit;
    QPushButton* showerrorbtn;
    QMenu* PopupMenu1;
    int currentsdatano = 0;
    bool flagupdatedisplaying = false;
    bool photoMovePending = false;
    QSize photoBox{226, 170};
    QSize drawingBox{143, 108};

    void updatedisplay(int enterno);
    void initialize_one_syasin_block(int s);
    void save_currentpage(int tag);
    void showwaku(bool f1, bool f2, bool f3);
    void ikdisploadfromfile(int s, const QString& stored);
    void sankouzuikdisploadfromfile(int s, const QString& stored);

    void nextpagebtnClick();
    void priorpagebtnClick();
    void pageEditClick();
    void showerrorbtnClick();
    // Pop-up menu entries (act on currentsdatano).
    void itimaisounyuupopupmuenuClick();
    void idou1popupmenuClick();
    void idou2popupmenuClick();
    void itimaideletepopupmenuClick();
    void itipagesounyuupopupmuenuClick();
    void pageidoupopupmenuClick();
    void itipagedeletepopupmenuClick();
    void fukusuupagesounyuupopupmuenuClick();
    void fukusuupageidoupopupmenuClick();
    void fukusuupagedeletepopupmenuClick();
    void allpagedeletepopupmenuClick();
    // Press on a slot picture.
    void VImageKit1MouseDown(int s, Qt::MouseButton b, Qt::KeyboardModifiers mods, QPoint pos);
    // Drops on a slot picture: another slot's photo, or the album tree's selected folder.
    void dropSlotOnSlot(int from, int to);
    void dropTreeNodeOnSlot(int s);
    // Representative and submission toggles.
    void change_daihyoumb(int s);
    void change_teisyutumb(int s);
    // Single click on a memo: the photo data input window.
    void othersMemoClick(int s);
    // Click on field 6: the construction management value dialog.
    void kanritiClick(int s);
    // The date picker of slot s copies from the previous photo.
    void datePickerDoubleClick(int s);
    // Mouse wheel paging (300 ms freeze).
    void wheelPage(bool down);

    int recordOf(int s) const;
    bool hasPhoto(int n) const;

protected:
    void wheelEvent(QWheelEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildSlot(int s, QWidget* parent, int top);
    void tabChanging(int s, int oldTab);
    void tabChange(int s, int t);
    bool runDialog(QDialog* d);
    void box(const QString& t) const;
    void inform(const QString& t) const;
    void modified();
    void refresh(bool tree);
    bool validPage();
    PageOps ops();

    AlbumHost host_;
    QTimer mousewheelfreezeTimer_;
    int moveSource_ = 0;
    std::unique_ptr<EngineScreen> engine_;
};

}  // namespace t4
