// The photo input screen: one album page of three photo slots with their management data,
// paging, the page operations of the pop-up menu, drops of photos and tree folders on a slot.
#pragma once

#include "commonui/filenamelabel.h"
#include "commonui/programservices.h"
#include "album/albumcell.h"
#include "inputassist/engine.h"
#include "photoin/photopage.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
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
class Work;
class EngineScreen;
class InputErrorReport;
class UserDialogs;
class FieldEngine;
class HintHost;
class PageOps;
class TmovingForm2;
class TthumbForm;
struct PhotoinHost;
class TsyasinindouForm;
class TreeNode;

// What the screen needs of the main window. The screen follows the work's photosChanged and
// begun; a change made here goes to the work, and every other screen showing it follows.
struct AlbumHost {
    Work* work = nullptr;  // the open work; required
    const LedgerServices* svc = nullptr;
    std::function<void()> flageditt;             // mark the ledger modified
    CellImageContext cell;
    // The program's boxes and questions ("error #" states and refusals in the plain box), help,
    // guides and modal runs; required.
    ProgramServices* program = nullptr;
    // The input-error report window; null: the report in the plain box, never ignored.
    InputErrorReport* report = nullptr;
    std::function<QString(const QString&, const QString&)> readSetting;
    std::function<void(const QString&, const QString&, const QString&)> writeSetting;

    // Field events: the main window's engine (required); hint null: leave the engine's own.
    FieldEngine* engine = nullptr;
    HintHost* hint = nullptr;
    std::function<void(int slot)> openKousyuDialog;   // classification screen for a slot
    std::function<int()> zoomWidth;                   // 環境/写真拡大表示; null: the start-up value
    // Excel exchange of the photo data (the Excel button); required.
    std::function<void()> excel;
    // The photo intake host for the zoom windows; null: one of the screen's own that only shows
    // boxes through dialogs.
    const PhotoinHost* photoin = nullptr;
    // The thumbnail pane (its frames and title labels follow this screen); null: none.
    std::function<TthumbForm*()> thumbPane;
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

class TsyasintyouForm : public QWidget, public PhotoSheet, public PhotoPage {
    Q_OBJECT
public:
    explicit TsyasintyouForm(AlbumHost host, QWidget* parent = nullptr);
    ~TsyasintyouForm() override;
    // The input-error report window the screen shows its checks in (null: the plain box).
    InputErrorReport* report() const { return host_.report; }
    const AlbumHost& host() const { return host_; }

    static constexpr int kSlots = 3;
    struct Slot {
        QWidget* blockPanel = nullptr;
        QWidget* wakuPanel = nullptr;
        SlotPicture* vimagekit = nullptr;
        FileNameLabel* filenamelabel = nullptr;
        QPushButton* mbDaihyou = nullptr;
        QPushButton* mbTeisyutu = nullptr;
        std::array<QLineEdit*, 10> edit{};  // fields 1..8 (index k)
        QPushButton* doujyoubutton = nullptr;
        QDateEdit* datepicker = nullptr;
        QPlainTextEdit* othersmemo = nullptr;
        QString memoHint;
        QLineEdit* kousyuEdit = nullptr;
        QTabBar* tabcontrol = nullptr;
        FileNameLabel* sankouzufilenamelabel = nullptr;
        SlotPicture* sankouzuvimagekit = nullptr;
        QCheckBox* XMLCheckBox = nullptr;
        int currentTab = 0;
        QLineEdit* hiddenEdit = nullptr;  // field 10
    };
    std::array<Slot, kSlots + 1> slot;  // 1..3

    QPushButton* priorpagebtn;
    QPushButton* nextpagebtn;
    QLineEdit* pageEdit;
    QLineEdit* zenpageEdit;
    QPushButton* showerrorbtn;
    QPushButton* excelButton;
    QPushButton* sampledatainputbtn;
    QPushButton* modoruButton;
    QPushButton* initializebtn;
    QPushButton* helpPanel;
    QLineEdit* dummyEdit;
    QMenu* PopupMenu1;

    // Phrase panel.
    QFrame* gokuPanel;
    QLabel* gokutopPanel;
    QGroupBox* GroupBox1;
    QListWidget* gokuListBox1;
    QGroupBox* GroupBox2;
    QListWidget* gokuListBox2;
    QPushButton* imanofilenameButton;
    QWidget* btnPanel;
    QPushButton* gokutourokuButton;
    QPushButton* gokucloseButton;
    QPushButton* kiteiPanel;
    QPushButton* hojyohelpPanel;
    QLabel* annaiPanel;
    QGroupBox* GroupBox3;
    QLabel* kiteiLabel;
    bool flagimanofilename = false;
    bool flaggokutourokuwaiting = false;
    int previouseditno = 0;
    QString previousgoku;
    int gokupanel_ceditno = 0;
    QString smodoru;
    int currentx_for_zoom = 0;
    int currenty_for_zoom = 0;
    TmovingForm2* movingForm2 = nullptr;
    int currentsdatano = 0;
    bool flagupdatedisplaying = false;
    bool photoMovePending = false;
    // The photo-move steps window while a move waits (環境/syasinidouform).
    TsyasinindouForm* syasinindouForm = nullptr;
    QSize photoBox{226, 170};
    QSize drawingBox{143, 108};

    void updatedisplay(int enterno);
    // Resets slot s to the empty state; a slot whose record holds a photo or entries is drawn
    // from its record instead, so the next save of the page keeps them.
    void initialize_one_syasin_block(int s);
    void showSlot(int s);
    // The empty state: placeholders and blank pictures.
    void clearSlot(int s);
    // Checks and colours every field of the shown page again (before a validation of the photos).
    void colourFields();
    void save_currentpage(int tag) override;
    void showwaku(bool f1, bool f2, bool f3);
    // What the photo intake windows reach of the page.
    QRect slotPictureRect(int s) const override;
    QRect slotDrawingRect(int s) const override;
    int slotDrawingTab(int s) const override;
    void frameSlot(int s) override;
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
    // A click on a picker: 300 ms later a grey (no date) picker turns white, a white one explains
    // that the date can no longer be removed.
    void datePickerClick(int s);
    void nohizukeTimerTimer();
    bool datePickerWhite(int s) const;
    QTimer nohizukeTimer_;
    // A key released in the title field of slot s: the thumbnail of its photo shows the title.
    void Edit2KeyUp(int s);
    // Frames thumbnail thumbshowwaku_index once the pane has redrawn (300 ms after a press).
    QTimer thumbshowwakuTimer;
    int thumbshowwaku_index = 0;
    // Mouse wheel paging (300 ms freeze).
    void wheelPage(bool down) override;
    // 300 ms after a drawing was dropped or the screen was entered (started through the page's
    // start_itisyuusei): each slot's drawing picture 4 pixels below its drawing-title field (field 8).
    QTimer itisyuuseiTimer;
    void itisyuuseiTimerTimer();
    void start_itisyuusei() override { itisyuuseiTimer.start(); }

    int recordOf(int s) const;
    bool hasPhoto(int n) const;

    // Attaches the slot fields to the rule engine as screen 4 (fields (slot - 1) × 10 + k).
    void shyasintyou_preparation_onshow();
    FieldEngine& engine() const;
    // The binding of the slot fields to the engine; null before the screen is first shown.
    EngineScreen* engineScreen() const { return engine_.get(); }
    // The control of field number e (1..30); null for none.
    QLineEdit* fieldEdit(int e) const;
    // Field kind 1..10 and slot of a control; false when it is none of the slot fields.
    bool findField(const QObject* c, int& s, int& k) const;

    // Phrase panel.
    void show_gokulist(int e) override;
    void hide_gokulist() override { gokupanel_visible_false(false); }
    void gokupanel_visible_false(bool force) override;
    void gokucloseButtonClick();
    void gokuListBox1Click(int index);
    void gokutourokuButtonClick();
    void gokuListBox2Click(int index);
    void imanofilenameButtonClick();
    void kiteiPanelClick();

    // Ditto from the previous photo: a double click on field e, the 同上 button of slot s, a
    // double click on the memo of slot s.
    void response_to_Edit_doubleclick(int e);
    void doujyouButton1Click(int s);
    void othersMemoMouseDown_entity(int s, bool doubleClick);
    // Field left: hide the hint, trim the text and keep it as the candidate recent phrase.
    void Edit1Exit(int e);
    void XMLCheckBox1MouseDown(int s);
    // The slot's record has no photo: the toast, then the slot is reset.
    void notify_syasin_miharitsuke(int s) override;
    void notify_sankouzu_miharitsuke(int s) override;
    // The rest of what the sheet offers the rule engine.
    bool photo_blank(int s) const override;
    bool reference_drawing_blank(int s) const override;
    void open_kousyu_dialog(int s) override;
    std::optional<QString> management_value_dialog(const QString& text) override;
    bool delivery_screen_exists() const override;

    // Top panel buttons.
    void sampledatainputbtnClick();
    void modoruButtonClick();
    void initializebtnClick();
    void excelButtonClick();
    void helpPanelClick();
    void disableModoru() override;

    // Zoom views of record n: the whole photo, and the part around a point of the slot picture.
    void kakudaihyouji(int n);
    void kakudaihyouji2(int n, int x, int y);
    void movingform2_close();

protected:
    void wheelEvent(QWheelEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool setUp_ = false;  // the first display has bound the fields
    void buildSlot(int s, QWidget* parent, int top);
    void tabChanging(int s, int oldTab);
    void tabChange(int s, int t);
    bool runDialog(QDialog* d);
    void box(const QString& t) const;
    void inform(const QString& t) const;
    void modified();
    // The other screens showing the photos follow a change made here (this page shows it).
    void tellOthers();
    // Redraws after an album change; a tag > 0 is traced as the caller's (updatedisplay#N,
    // thumbupdatedisplay#N).
    void refresh(bool tree, int updTag = 0, int thumbTag = 0);
    bool validPage();
    bool validdata(bool onlyCurrentPage, bool select);
    PageOps ops();

    void buildTopButtons(QWidget* top);
    void buildGokuPanel();
    void fillMemo(int s, const QStringList& lines);
    // Shows a slot's その他 lines (the placeholder when none) with their hint and scroll bars.
    void showMemo(int s, const QStringList& lines, const QString& hint);
    bool resolvePhoto(int n, QString& file) const;
    const PhotoinHost& zoomHost();
    TthumbForm* thumbPane() const { return host_.thumbPane ? host_.thumbPane() : nullptr; }
    // Position (1-based) of record n's photo among the thumbnails when the pane shows its folder;
    // 0 when it does not, -1 when the folder's thumbnails lack it.
    int thumbOf(int n) const;

    AlbumHost host_;
    std::unique_ptr<PhotoinHost> ownZoomHost_;
    QTimer mousewheelfreezeTimer_;
    QTimer memoClickTimer_;
    int memoClickSlot_ = 0;
    int nohizukeSlot_ = 0;
    int moveSource_ = 0;
    std::unique_ptr<EngineScreen> engine_;
};

}  // namespace t4
