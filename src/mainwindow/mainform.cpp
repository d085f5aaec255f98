// The main window: construction, place on the screen, caption and close.
#include "mainwindow/mainform.h"

#include "album/syasintyouform.h"
#include "common/fileutil.h"
#include "common/mainsettings.h"
#include "common/paths.h"
#include "common/settings.h"
#include "common/textutil.h"
#include "commonui/messages.h"
#include "guide/guideservice.h"
#include "inputassist/autoinput.h"
#include "inputassist/gokumaster.h"
#include "inputassist/rulesfile.h"
#include "inputassist/validation.h"
#include "inputassist/valuecheck.h"
#include "inputassistui/hintform.h"
#include "ledger/entrydelivery.h"
#include "ledger/ledgerfile.h"
#include "mainwindow/helpdisplay.h"
#include "mainwindow/mainformparts.h"
#include "mainwindow/mainhooks.h"
#include "mainwindow/startup.h"
#include "photoin/kousyuform.h"
#include "photoin/movingform.h"
#include "photoin/pasting.h"
#include "platform/cp932.h"
#include "platform/errorchain.h"
#include "platform/linefield.h"
#include "platform/toplevelguard.h"
#include "platformui/screenfit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QThread>
#include <QTimer>

namespace t4 {


QColor buttonFaceColor() { return QApplication::palette().color(QPalette::Button); }

QRect screenRect() { return plat::screen_geometry(); }

TmainForm::TmainForm(UserDialogs& userDialogs, QWidget* parent) : QMainWindow(parent), dialogs(userDialogs) {
    setObjectName(QStringLiteral("mainForm"));
    setWindowTitle(QStringLiteral("テッセル電子納品4"));
    fresh_ledger();
    // Every change a screen tells the work counts toward the backup.
    connect(&work, &Work::modified, this, [this](int entryno) { workModified(entryno); }, Qt::DirectConnection);
    // The delivery panel's data buttons show whether their records are entered and pass.
    connect(&work, &Work::deliveryChanged, this, [this] { recolourDataButtons(); });
    // The panels come into it later (ensure_panels).
    setCentralWidget(new QWidget(this));
    buildMenus();

    ashowTimer = new QTimer(this);
    ashowTimer->setInterval(100);
    ashowTimer->setSingleShot(true);
    connect(ashowTimer, &QTimer::timeout, this, [this] { ashowTimerTimer(); });
    autobackupTimer = new QTimer(this);
    autobackupTimer->setInterval(1000);
    connect(autobackupTimer, &QTimer::timeout, this, [this] { autobackupTimerTimer(); });
    autobackupTimer->start();
    photobtn_tenmetutimerc = new QTimer(this);
    photobtn_tenmetutimerc->setInterval(1000);
    connect(photobtn_tenmetutimerc, &QTimer::timeout, this, [this] { blinkTick(cbtn6); });
    photobtn_tenmetutimerg = new QTimer(this);
    photobtn_tenmetutimerg->setInterval(1000);
    connect(photobtn_tenmetutimerg, &QTimer::timeout, this, [this] { blinkTick(gbtn4); });
    photobtn_tenmetutimer2 = new QTimer(this);
    photobtn_tenmetutimer2->setInterval(1000);
    connect(photobtn_tenmetutimer2, &QTimer::timeout, this, [this] { blinkTick(photobtn1); });
    titleedittenmetuTimer = new QTimer(this);
    titleedittenmetuTimer->setInterval(1000);
    connect(titleedittenmetuTimer, &QTimer::timeout, this, [this] { titleedittenmetuTimerTimer(); });
    movingMouseUpTimer = new QTimer(this);
    movingMouseUpTimer->setInterval(100);
    movingMouseUpTimer->setSingleShot(true);
    connect(movingMouseUpTimer, &QTimer::timeout, this, [this] {
        plat::guarded(10907, [this] {
            if (const int refused = drop_moving_file_on_block(photoinHost)) reset_photo_block_later(refused);
        });
    });

    clock.backup = [this] { auto_backup(); };
    services.dialogs = &dialogs;
    services.log = [](const QString& t) { append_log(t); };
    services.connectNetworkFolder = [](const QString& p) { return connect_network_folder(p); };
    // isBlankPicture stays empty: the default gives is_blank_picture's answer without lowering
    // each character, and a ledger asks it once for every photo.
    services.stripKakkonumber = [this](const QString& t) { return strip_kakkonumber(t, work.st().tree.flagsinhousiki); };
    services.findForbiddenChars = [](const QString& name) {
        QStringList found;
        find_forbidden_chars(name, found);
        return found.join(QStringLiteral("、"));
    };
    // formatFiledateText stays empty: the listing of linked files reads each file's date with
    // format_filedate_text when it is shown, not once per photo while a ledger is read.
    services.showNotice = [this](const QString& t) {
        if (uwagakidlg) dialogs.plain(QStringLiteral("error #5543"));
        show_uwagakidlg(t);
    };
    services.closeNotice = [] { close_uwagakidlg(); };
    services.afterSave = [this](const QString& p) { afterSave(p); };
    services.saveCurrentPage = [this](int tag) { save_currentpage(tag); };
    services.templateTreeWidth = [this] { return templateTreeWidth; };
    services.classificationExpand = [this](QString& flags) { return kousyuForm && kousyuForm->treeExpansion(flags); };
}

TmainForm::~TmainForm() {
    plat::guardedToTopLevel(10832, [this] {
        // The drag window holds this window's photo intake host.
        close_movingform();
        // The album screens are bound to this window's engine: they go before it does.
        if (mdiArea) drop_album_screens();
    });
}

// The title field of the first slot blinks white and light grey while guide 20 stands; at any
// other step it turns white and the blink ends.
void TmainForm::titleedittenmetuTimerTimer() {
    QLineEdit* e = syasintyouForm ? syasintyouForm->slot[1].edit[2] : nullptr;
    const bool guide20 = guide::guide_state().zguideno == 20;
    if (!guide20) titleedittenmetuTimer->stop();
    if (!e) return;
    const bool grey = guide20 && !e->property("blinkGrey").toBool();
    // White is the field's own ground.
    e->setStyleSheet(grey ? QStringLiteral("QLineEdit { background: rgb(238,238,238); }") : QString());
    e->setProperty("blinkGrey", grey);
}

void TmainForm::fresh_ledger() { beginWork(freshState()); }

void TmainForm::beginWork(LedgerState&& next, const NewWorkChoice* chosen) {
    // The album screens hold the work they show: they go before it does.
    if (mdiArea) drop_album_screens();
    treeEditSnapshot_.reset();
    if (chosen) work.begin(std::move(next), *chosen);
    else work.begin(std::move(next));
}

LedgerState TmainForm::freshState() const {
    const LedgerState& open = work.st();
    LedgerState next;
    next.carryOver(open);
    next.worktype = open.worktype;
    next.kijyunkind = open.kijyunkind;
    next.workfolder = open.workfolder;
    next.mototyoufolder = open.mototyoufolder;
    next.torikomifilesfolder = open.torikomifilesfolder;
    next.seikafolder = open.seikafolder;
    next.koujisyasintyoufolder = open.koujisyasintyoufolder;
    next.gasosuteigenfolder = open.gasosuteigenfolder;
    next.exefolder = exefolder;
    next.datafolder = datafolder;
    // The start dialog chooses the template tree anew.
    next.mototreekind = 0;
    next.currentmototreefile.clear();
    next.photos.append_page();
    next.photos.currentsyasinpage = 1;
    return next;
}

void TmainForm::centre_on_screen() {
    const QRect s = screenRect();
    move(s.x() + (s.width() - frameGeometry().width()) / 2, s.y() + (s.height() - frameGeometry().height()) / 2);
}

// A window manager keeps part of a window moved past the screen's edge in sight (and a first
// window of 200×100 there): the window is hidden instead, the program kept running meanwhile.
void TmainForm::move_out_of_sight() {
    if (outOfSight_ || !isVisible()) return;
    outOfSight_ = true;
    QGuiApplication::setQuitOnLastWindowClosed(false);
    hide();
}

void TmainForm::back_in_sight() {
    if (!outOfSight_) return;
    outOfSight_ = false;
    show();
    QGuiApplication::setQuitOnLastWindowClosed(true);
}

void TmainForm::show_mainform_caption() {
    plat::guarded(10827, [&] { setWindowTitle(mainform_caption(work.st().worktype, work.st().mototyoufilename)); });
}

// ---------------------------------------------------------------- save places

void TmainForm::tell_hozonbasyolist_unreadable(const QString& why) {
    if (hozonbasyolisttold) return;
    hozonbasyolisttold = true;
    dialogs.information(QStringLiteral("保存場所の一覧のファイルを読み込めませんでした（%1）。\r%2\r"
                                       "このファイルは書き換えずにそのまま残しますので、今回保存した工事の保存場所は"
                                       "この一覧に加わりません。")
                            .arg(why, hozonbasyolist_path(datafolder)));
}

void TmainForm::read_hozonbasyolist_at_start() {
    QString why;
    hozonbasyolist = read_hozonbasyolist(datafolder, &hozonbasyolistknown, &why);
    if (!hozonbasyolistknown) tell_hozonbasyolist_unreadable(why);
}

void TmainForm::write_hozonbasyolist_at_close() {
    if (!hozonbasyolistknown) {
        // The list was never read (a start that ended early, or an unreadable file): keep the
        // places in the file and put this run's ones in front; a file still unreadable stays.
        bool readable = false;
        QString why;
        const QStringList kept = read_hozonbasyolist(datafolder, &readable, &why);
        hozonbasyolistknown = readable;
        if (!readable) {
            tell_hozonbasyolist_unreadable(why);
            return;
        }
        for (const QString& place : kept)
            if (!hozonbasyolist.contains(place)) hozonbasyolist << place;
    }
    QString why;
    QStringList leftOut;
    const bool written = write_hozonbasyolist(datafolder, hozonbasyolist, &why, &leftOut);
    if (!leftOut.isEmpty()) {
        QStringList shown;
        for (const QString& place : leftOut) {
            const QString c = plat::firstWithoutCp932Form(place);
            shown << QStringLiteral("   ") + plat::valueForMessage(place) +
                         (c.isEmpty() ? QStringLiteral("（改行）") : QStringLiteral("（Shift_JIS にない文字「%1」）").arg(c));
        }
        dialogs.information(
            QStringLiteral("次の保存場所は名前に改行か Shift_JIS（CP932）にない文字が含まれているため、保存場所の一覧に加えませんでした。\r") +
            shown.join(QStringLiteral("\r")));
    }
    if (!written)
        dialogs.information(QStringLiteral("保存場所の一覧のファイルを保存できませんでした。前のファイルはそのまま残っています。\r%1\r%2")
                                .arg(hozonbasyolist_path(datafolder), why));
}

// ---------------------------------------------------------------- close

void TmainForm::closeEvent(QCloseEvent* e) {
    if (startabortflag) {
        e->accept();
        return;
    }
    if (work.st().gamenstyleno == 1 && work.st().photomodeflag) {
        dialogs.information(QStringLiteral("ツリー編集中は本ソフトを終了することができません。\r"
                               "先ず【通常入力】ボタンか、＜ツリー＞サブ画面内の【戻る】ボタンをクリックして通常の表示状態にしてください。"));
        e->ignore();
        return;
    }
    // Asked whether or not anything is marked as changed: an edit that missed the mark is not lost.
    if (!noclosepromptflag) {
        const int r = dialogs.question(kCloseSaveQuestion, QStringLiteral("mbyes,mbno,mbabort"));
        if (r != kResultYes && r != kResultNo) {
            e->ignore();
            return;
        }
        if (r == kResultYes) {
            const bool wasEdited = work.isModified();
            work.setModified(true);
            mototyousavebtnCClick();
            // Closes only when the save went through; a cancelled or failed save keeps the data.
            if (work.isModified()) {
                work.setModified(wasEdited);
                e->ignore();
                return;
            }
        }
    }
    plat::guarded(10831, [&] {
        closingflag = true;
        work.setModified(false);
        autobackupTimer->stop();
        write_mainform_geometry(width(), x(), y());
        // A refused file is told once; no dated copy is kept of what was not written.
        if (rules_changed && write_siyoujyouken(datafolder + QStringLiteral("/使用条件.txt"), dialogs))
            backup_siyoujyouken(dialogs);
        free_autoinput_tables(&dialogs);
        xml_all_data_allclear();
        append_log(QStringLiteral("mainformcloseeee#1"));
        if (firststartflag) {
            append_log(QStringLiteral("mainformcloseeee#2"));
            delete_installfiles_in_tempp(installerleftoverfolder.isEmpty() ? installer_leftover_folder(exefolder)
                                                                          : installerleftoverfolder);
        }
        write_hozonbasyolist_at_close();
        goku_master_save_if_changed();
        guide::zfree_guidedata();
        write_phrase_lists(currentsettings);
    });
    work.close();
    closeCompanionWindows();
    e->accept();
    // The program ends with its window, also when a window it does not know of is still open.
    // A close called outside the event loop (start-up refused) ends no loop.
    if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
}

void TmainForm::closeCompanionWindows() {
    guide::zfree_guidedata();
    close_help_window();
    close_uwagakidlg();
    close_movingform();
    if (hintWindow) hintWindow->close_hint_window();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == this || !w->isVisible()) continue;
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
            if (p == this) {
                w->hide();
                break;
            }
    }
}

}  // namespace t4
