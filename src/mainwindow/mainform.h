// The main window of tessel4: start-up and close, the three mode panels with their buttons,
// the start dialog loop, the ledger commands and the shared timers.
// Its code by concern: mainform.cpp (construction, place, caption, close), mainstartup.cpp,
// mainpanels.cpp, photomode.cpp, mainbuttons.cpp, mainledger.cpp, mainclock.cpp and
// deliverycommand.cpp; what it hands its screens is filled in wiring.cpp.
#pragma once

#include "common/paths.h"
#include "common/userdialogs.h"
#include "commonui/programservices.h"
#include "guide/guidehost.h"
#include "entryscreens/entryhost.h"
#include "entryscreens/fileselectform.h"
#include "ledger/backupclock.h"
#include "mainwindow/launchers.h"
#include "mainwindow/sansyoudlg.h"
#include "mainwindow/treeeditreport.h"
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "inputassist/engine.h"
#include "ledger/work.h"
#include "photoin/photoinhost.h"

#include <QMainWindow>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>

class QGroupBox;
class QDialog;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPlainTextEdit;
class QScrollArea;
class QTimer;

namespace t4 {

class InputErrorReport;
class LazyHintWindow;
class TMakatiButton;
class TkousyuForm;
class TmototreeForm;
class TsourceForm;
class TthumbForm;
class TstartDlg;
class TsyasintyouForm;
class TtreeForm;
struct tdeliveryui_context;
struct Inputmaster2Host;
struct NarabikaeHost;

class TmainForm : public QMainWindow {
    Q_OBJECT
public:
    // Every box and file choice of the window and its dialogs goes through `dialogs`.
    explicit TmainForm(UserDialogs& dialogs, QWidget* parent = nullptr);
    ~TmainForm() override;

    // Start-up steps; false when the start was refused (startabortflag).
    bool FormCreate();
    // Shown: splash, rules file, then the deferred start step.
    void FormShow();

    UserDialogs& dialogs;
    // Runs the welcome window before the start dialog; unset: exec().
    std::function<int(QDialog*)> runWelcome;

    // --- state of the run
    // The open work; the screens and the delivery creation are handed it at construction.
    Work work;
    // The field engine of this window's input screens; they are handed it through their hosts
    // and bind to it while shown. Made before and gone after every screen of the window.
    FieldEngine engine;
    LedgerServices services;
    // What the photo intake windows get of this window (filled by the program's wiring), and
    // what they tell it.
    PhotoinNotifier photoinSignals;
    PhotoinHost photoinHost;
    BackupClock clock;
    // Where the folder pickers of this run start: every picker the window opens takes it.
    FolderPickerStart pickerStart{[] { return exefolder; }, [this] { return work.st().seikafolder; }};
    // The user was told in this run that the photo checks cannot be kept (the creations say it once).
    bool photoChecksUnkeptTold = false;
    QStringList hozonbasyolist;
    // The save places were read at the deferred start step (or the list file was missing);
    // until then the list file is not rewritten at close.
    bool hozonbasyolistknown = false;
    // The user was told that 保存場所リスト.txt cannot be read (once a run).
    bool hozonbasyolisttold = false;
    // The installer's leftover folder checked at close after a first start; empty: the one of
    // the program's file system.
    QString installerleftoverfolder;
    QString osname;
    bool startabortflag = false;
    bool firststartflag = false;
    bool closingflag = false;
    bool noclosepromptflag = false;
    bool subformflag = false;
    // Set while a screen's long step runs (the CORINS import): the one-second tick does nothing.
    bool timer_work_paused = false;
    bool programended = false;  // the start dialog ended the program
    // Width of the template tree window while it is shown; 0 while hidden.
    int templateTreeWidth = 0;
    TstartDlg* startdlg = nullptr;

    // --- panels and buttons
    QWidget* cPanel = nullptr;
    QWidget* gPanel = nullptr;
    QWidget* sPanel = nullptr;
    std::array<TMakatiButton*, 11> cbtntable{};  // 1..10 (10 = cbtnf)
    std::array<TMakatiButton*, 9> gbtntable{};   // 1..8
    std::array<TMakatiButton*, 11> photobtntable{};
    TMakatiButton *cbtn1, *cbtn2, *cbtn3, *cbtn4, *cbtn5, *cbtn6, *cbtn7, *cbtn8, *cbtn9, *cbtn10, *cbtnf;
    TMakatiButton *gbtn1, *gbtn2, *gbtn3, *gbtn4, *gbtn5, *gbtn6, *gbtn7, *gbtn8, *gbtn9;
    TMakatiButton *photobtn1, *photobtn2, *photobtn3, *photobtn7, *photobtn8, *photobtn9, *photobtn10, *photobtn11,
        *photobtn12;
    QPlainTextEdit* cMemo = nullptr;
    QPlainTextEdit* gMemo = nullptr;
    // The arrows between the steps of each panel, loaded from the program's picture each time the
    // panel is shown.
    std::array<QLabel*, 3> Imagec{};
    std::array<QLabel*, 3> Imageg{};
    std::array<QLabel*, 2> Images{};
    QMenu* guidePopupMenu = nullptr;
    QMenu* hojyoPopupMenu = nullptr;
    QMenu* helpPopupMenu = nullptr;

    QTimer* ashowTimer = nullptr;
    QTimer* autobackupTimer = nullptr;
    QTimer* photobtn_tenmetutimerc = nullptr;
    QTimer* photobtn_tenmetutimerg = nullptr;
    QTimer* photobtn_tenmetutimer2 = nullptr;
    QTimer* titleedittenmetuTimer = nullptr;
    // One tick of the title field's blink (titleedittenmetuTimer).
    void titleedittenmetuTimerTimer();
    QTimer* movingMouseUpTimer = nullptr;

    // --- photo sub-windows (tool windows inside the main window), by sub-window number 1..6
    QMdiArea* mdiArea = nullptr;
    TsourceForm* sourceForm = nullptr;
    TmototreeForm* mototreeForm = nullptr;
    TtreeForm* treeForm = nullptr;
    TthumbForm* thumbForm = nullptr;
    // The classification screen, kept while the work is open (freed with the album screens).
    TkousyuForm* kousyuForm = nullptr;
    TsyasintyouForm* syasintyouForm = nullptr;
    TsourceForm* source2Form = nullptr;
    std::array<QMdiSubWindow*, 7> subwindowtable{};
    // The input-error report window the screens show their checks in (set by the program's wiring).
    std::unique_ptr<InputErrorReport> inputErrors;
    // The program's hint window beside the input fields, the field engine's (set by the wiring).
    std::unique_ptr<LazyHintWindow> hintWindow;
    // Builds the album screens for the open work (set by the program's wiring).
    std::function<void(TmainForm&)> make_album_screens;
    // Builds the photo and reference-drawing lists once (set by the program's wiring).
    std::function<void(TmainForm&)> make_list_screens;
    // The album-file export of the photo panel (set by the program's wiring).
    std::function<void(TmainForm&)> album_export;

    // --- operations
    void show_mainform_caption();
    // 保存場所リスト.txt cannot be read: said once a run, naming the file and the reason.
    void tell_hozonbasyolist_unreadable(const QString& why);
    // The deferred start step's reading of 保存場所リスト.txt.
    void read_hozonbasyolist_at_start();
    // The close's rewrite of 保存場所リスト.txt; a file that cannot be read is kept as it is.
    void write_hozonbasyolist_at_close();
    // Builds the three mode panels and the photo screens' area if not built yet. The first
    // window shows none of them: start-up builds them once the splash has gone.
    void ensure_panels();
    void cpanel_show();
    void gpanel_show();
    void spanel_show();
    void setcbtn(int n);
    void setgbtn(int n);
    void setphotobtn(int n);
    void move_out_of_sight();
    // Shows the window again after move_out_of_sight; the panel routines call it.
    void back_in_sight();
    void centre_on_screen();

    // Start processing and the start dialog loop; true when a ledger is open or a work began.
    bool start_syori();
    bool show_startdlg(int enterno);
    // New work: the work-name and save-place dialog; false when cancelled.
    bool kakukouji_hozonbasyositei(int worktype, WorkFolders& chosen);
    // Ledger commands.
    void mototyousavebtnCClick();
    // 電子成果作成 of the construction (false) or design-work (true) panel.
    void createDelivery(bool design);
    // What the creation takes from the window: the open work with its delivery records.
    tdeliveryui_context creationContext(bool design);
    // 語句ﾏｽﾀｰ of the photo panel, and what its window takes from this one.
    void showPhraseMaster();
    Inputmaster2Host phraseMasterHost();
    void mototyouuwagakiBtnCClick();
    // False, with the refusal shown, when the tree being edited holds a folder name it refuses.
    bool treeNamesSavable();
    bool mototyouopenmain();
    // Reads a ledger with the steps before and after; false when it was refused.
    bool mototyouopenn(const QString& path);
    void put_right_interrupted_creations();
    void xml_all_data_allclear();
    // Writes one automatic backup of the ledger.
    void auto_backup();

    // Buttons.
    void restartbtnCClick();
    void cbtn6Click_entity();
    void photobtn12Click();
    void viewerButtonClick(bool design);
    void checkButtonClick(bool design);
    void indexButtonClick(bool design);
    void documentButtonClick(int button, bool design);
    void kankyoubtnClick();
    void zguidedisplay_entity();
    void zguidedisplay_non_entity();
    void autobackupTimerTimer();

    // Launch context of this window.
    LaunchContext launchContext();

    // --- photo screens
    double screenscale() const;
    // Puts a sub-window (number 1..6) into the main window; null removes it.
    void set_subwindow(int k, QWidget* w);
    // The screen shown in sub-window k and the scroller that holds it; null when there is none.
    QWidget* subwindow_widget(int k) const;
    QScrollArea* subwindow_scroller(int k) const;
    // Album screens of the open work: dropped before the work is replaced, built after.
    void drop_album_screens();
    void rebuild_album_screens();
    // Writes the shown album page back into its records (photo mode only).
    void save_currentpage(int tag);
    void change_gamenstyle(int no, Qt::MouseButton button, bool flagupdatedisplay);
    void hide_syasi_kakei_files();
    void change_to_maxsize();
    void photobtn1Click();
    void photobtn3MouseDown(Qt::MouseButton button);
    void photobtn7MouseDown(Qt::MouseButton button);
    void photobtn8MouseDown(Qt::MouseButton button);
    void photobtn9MouseDown(Qt::MouseButton button);
    // What 並替１ and 並替２ take from this window, pressed with `button`.
    NarabikaeHost sortHost(Qt::MouseButton button);
    // 補助 menu データ修復: rebuilds the node photo lists while the album tree is shown.
    void syuufukusubmenuClick();
    // True: go on editing the tree.
    bool not_tree_hensyuucancel();
    // The photo-mode part of the one-second tick.
    void photoModePrompts();
    // After a refused drop: slot `block` of the shown page is drawn again from its record a
    // moment after the notice.
    void reset_photo_block_later(int block);
    // Photo data check of all pages with its report; true when it passes or the errors are ignored.
    bool photo_is_validdata();
    // The guide service's view of this window (made by the wiring).
    std::unique_ptr<guide::GuideHost> guideHost;
    // Runs a modal dialog; tests may answer it here. Unset: exec().
    std::function<int(QDialog*)> execDialog;
    // The program's boxes, help, guides, modal runs, web pages and folder choice for the hosts of
    // the screens (made by the wiring).
    std::unique_ptr<ProgramServices> programServices;
    // Runs the other programs (viewer, sorter, checking tools, album programs); tests may stand in
    // for them here. Unset: run_child_process.
    ChildRunner runChild;
    // What the index and document entry screens get of this window (filled by the wiring).
    EntryHost entryHost;
    FileSelectHost fileSelectHost;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    bool startdlgLoop();
    // The one-second tick's work (autobackupTimerTimer).
    void tick();
    // The file selection of a document button, with the window out of sight meanwhile.
    void openDocuments(int button, bool design);
    void buildPanels();
    QWidget* buildDeliveryPanel(bool design);
    QWidget* buildPhotoPanel();
    void buildMenus();
    // Loads the arrow picture into the panel's arrows (bottom-left colour transparent).
    void loadArrows(std::span<QLabel* const> arrows);
    void ashowTimerTimer();
    // A fresh work begins: what the program keeps across works carried over.
    void fresh_ledger();
    LedgerState freshState() const;
    // Another work begins with `next` (and what the new-work dialogs chose).
    void beginWork(LedgerState&& next, const NewWorkChoice* chosen = nullptr);
    // Shows the notice of the work's lock, if one is due.
    void tellLockNotice();
    // The work was changed (entry number of the screen): the backup when due, the caption.
    void workModified(int entryno);
    // The shown delivery panel's data buttons coloured again from the work; none while a screen
    // of the panel is open (it colours them when it closes).
    void recolourDataButtons();
    void afterSave(const QString& path);
    void showWorkPanel();
    void showOpenedLedger();
    // Closes what stands beside the window (guides, help, hint and the windows it owns).
    void closeCompanionWindows();
    // The steps of mototyouopenn: the read (false when refused, told), the opened ledger taken as
    // the work shown, and the photos not found looked for (true: read it again).
    bool readLedger(const QString& path);
    void takeOpenedLedger(const QString& path);
    bool findMissingPhotos();
    void colourDataButton(TMakatiButton* b, int screen, int drawkind, bool extra = true);
    void blinkTick(TMakatiButton* b);
    void saveAsLoop();
    void layoutPhotoArea();
    void readTemplateTreeIfEmpty();
    int runDialog(QDialog* d);
    // Development copies: photo counts per node when the tree edit began, reported when it ends.
    void takeTreeEditSnapshot();
    void reportTreeEdit();
    std::optional<TreeEditSnapshot> treeEditSnapshot_;
    int savedLeft_ = 0;
    bool outOfSight_ = false;
    bool geometryKnown_ = false;
    bool sorting_ = false;
};


// The button colours.
inline const QColor kLime = QColor(0, 255, 0);
inline const QColor kFuchsia = QColor(255, 0, 255);
inline const QColor kAqua = QColor(0, 255, 255);
inline const QColor kPhotoCurrent = QColor(221, 255, 255);
QColor buttonFaceColor();

}  // namespace t4
