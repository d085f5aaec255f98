/*
 * Runs the viewer's main window from start-up to clean-up. The constructor sets up the folders,
 * log, page window and timers; the first show event brings in the menus and browse form after the
 * splash, and a timer then draws a blank page and opens the delivery. A delivery that was read
 * leads to the browse form, or to a hook in its place, and from there the view menu and the page
 * window take turns. The page engine and the open delivery are shared by reference with the forms
 * and dialogs, so built pages are cleared before the menu comes back. Closing and destruction both
 * end in one clean-up that runs once.
 */
#include "viewer/mainform.h"
#include "common/userdialogs.h"


#include "commonui/helpwindow.h"
#include "commonui/messages.h"
#include "pageengine/gazou.h"
#include "pageengine/pagetext.h"
#include "platform/linereader.h"
#include "platform/errorchain.h"
#include "platform/pathutil.h"
#include "platform/fonts.h"
#include "platformui/glyphcheck.h"
#include "platformui/screenfit.h"
#include "pageengine/textdraw.h"
#include "viewer/browseform.h"
#include "viewer/detailwiring.h"
#include "viewer/driveselect.h"
#include "viewer/guidebar.h"
#include "viewer/pageeditorinput.h"
#include "viewer/pagewindow.h"
#include "viewer/pictures.h"
#include "viewer/shellrules.h"
#include "viewer/supportdlg.h"
#include "viewer/syasininsertdlg.h"
#include "viewer/viewersettings.h"
#include "viewer/xmlmenudlg.h"
#include "viewer/yousikidlg.h"
#include "views/kindpages.h"
#include "views/templatepage.h"
#include "views/viewercommon.h"
#include "views/detailpages.h"
#include "views/xmlframe.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QPointer>
#include <QPushButton>
#include <QMenuBar>
#include <QScreen>
#include <QStackedWidget>
#include <QWheelEvent>

namespace viewer {
namespace {

// Failures end the step and are shown by the top-level handler; the program goes on.
template <class F>
void caught(F&& body) {
    try {
        body();
    } catch (const std::exception& e) {
        plat::reportTopLevel(e);
    }
}

// formClose compares this with the last part of the store's path before it empties the store. A
// store folder under another name is left on the disk.
const QString kTempStoreName = QStringLiteral("テッセル電子納品4ビューワ仮保存場所");

}  // namespace

// The order matters: the data folders come before the log file's name, that name before the first
// log line, and default_loaderhooks before its medium hook is replaced. A refused start sets
// flag_closing but still makes the forms and timers, because showEvent, formClose and the
// destructor run for such a window too.
TmainForm::TmainForm(const QString& programfolder, const QString& argument, shellhooks h, QWidget* parent)
    : QMainWindow(parent), d(programfolder), hooks(std::move(h)) {
    setObjectName(QStringLiteral("mainForm"));
    // FormCreate
    get_data_folders();

    const QRect area = plat::work_area();
    const QSize size = mainwindow_size(area.width(), area.height());
    // The size is the window's with its frame: the frame stands at the work area's top left.
    plat::place_inside_screen(this, size.shrunkBy(plat::frame_margins(this)));

    // The program runs from any drive (the copy on a delivery medium runs from it), but not from
    // a drive's root.
    if (const QString rootMessage = root_install_message(d.programfolder); !rootMessage.isEmpty()) {
        t4::program_dialogs().information(rootMessage);
        flag_closing = true;
    }
    folders().logfilename = plat::joinPath(folders().userdatafolder, QStringLiteral("_log.txt"));
    clear_log();

    decodedargument = decode_command_line(argument);
    append_log(QStringLiteral("paramstr(1)))))=") + decodedargument);
    append_log(QStringLiteral("programfolder=") + d.programfolder);
    // A path that is missing or names a folder does not count as a start file. decodedargument
    // keeps it for the log, but the open step then begins with an empty start path.
    flag_startedwithfile = !decodedargument.isEmpty() && QFileInfo(decodedargument).isFile();

    settings_file_path();
    show_mainform_caption();

    stack = new QStackedWidget(this);
    setCentralWidget(stack);
    byougaForm = new TbyougaForm(engine, stack);
    // Out of the stack until the splash has gone (place_pages): its layout would only hold up
    // the splash, the window showing after it.
    byougaForm->hide();
    PageEditorInput* input = attach_page_editor(byougaForm->page, engine);
    input->editor.host.showPhotoDetail = [this](const QString& file) {
        if (hooks.show_photo_detail) hooks.show_photo_detail(file);
    };
    guidebarForm = new TguidebarForm(this);
    guidebarForm->setAnchor(byougaForm);
    // The page window and its input handler each hold a plain pointer to the guide bar; the
    // destructor clears both.
    byougaForm->guidebarForm = guidebarForm;
    input->guidebar = guidebarForm;
    // The photo data is restored and the built pages are dropped before the menu opens, so the
    // next choice builds its pages from the restored data.
    byougaForm->onreturn = [this] {
        d.xmlphotofunc.restore_sdata();
        engine.store.clearbyougayouso();
        select_xmlmenu();
    };
    detailpages = install_detail_pages(*this);

    showTimer = new QTimer(this);
    showTimer->setSingleShot(true);
    showTimer->setInterval(300);
    connect(showTimer, &QTimer::timeout, this, &TmainForm::showTimerTimer);
    // Starting a running QTimer begins its interval again, so several photo changes less than 300
    // ms apart open the menu once, 300 ms after the last of them.
    showmenutimer = new QTimer(this);
    showmenutimer->setSingleShot(true);
    showmenutimer->setInterval(300);
    connect(showmenutimer, &QTimer::timeout, this, [this] {
        byougaForm->modoruPanel->hide();
        engine.store.clearbyougayouso(4);
        select_xmlmenu();
    });
    // Pages built before a blank photo was inserted no longer match the photo list: back to the
    // view menu, from the page window or the browse form alike.
    connect(&d, &OpenDelivery::photosChanged, this, [this] { showmenutimer->start(); });

    loader = default_loaderhooks(folders().userdatafolder);
    // The view templates the user registers are kept with the user's data, not the program.
    d.usertemplatefolder = plat::joinPath(folders().userdatafolder, QStringLiteral("テンプレート"));
    // This must follow the assignment of the default hooks, which replaces the whole structure and
    // would drop a hook set earlier.
    loader.ask_for_medium = [this](bool first, int n, QString& path) { return ask_for_medium(first, n, path); };

    // A start that has been refused writes no settings and leaves flag_firstrun false, so the
    // installer's leftovers are not touched when the window closes.
    if (flag_closing) return;
    caught([&] {
        write_setting(QStringLiteral("環境"), QStringLiteral("pathh"), d.programfolder);
        write_setting(QStringLiteral("環境"), QStringLiteral("versionno"), kVersionLabel);
        // A missing entry reads as empty and so counts as a first run, as does an entry left by a
        // different version label. The new label is written before the flag is set: if writing
        // throws, this run is not treated as the first and the next start tries again.
        if (read_setting(QStringLiteral("環境"), QStringLiteral("初期化"), QString()) != kVersionLabel) {
            write_setting(QStringLiteral("環境"), QStringLiteral("初期化"), kVersionLabel);
            flag_firstrun = true;
        }
        startup().currentfilename =
            read_setting(QStringLiteral("環境設定"), QStringLiteral("currentfilename"), QString());
        show_mainform_caption();
    });
    // If the start-up settings throw, the element defaults are not read either. The assignments
    // below still run, with whatever startup() then holds.
    try {
        read_startup_settings();
        read_element_defaults();
    } catch (const plat::Error& e) {
        plat::reportTopLevel(e);
    }
    engine.settings.buildmode = 0;
    // These values are copied once. A later change to startup() reaches the guide bar, engine and
    // page window only if it is copied again.
    guidebarForm->flag_guidebar = startup().flag_guidebar;
    guidebarForm->guidebarcolor = startup().guidebarcolor;
    guidebarForm->guidebarfontcolor = startup().guidebarfontcolor;
    engine.settings.hiddenlayercolor = startup().hiddenlayercolor;
    engine.view.maxzoompercent = startup().maxzoompercent;
    engine.view.dblclickzoompercent = startup().dblclickzoompercent;
    byougaForm->zoomscrollpercent = startup().zoomscrollpercent;
    byougaForm->print.images = viewer_picture;
}

// formClose is called here for a window destroyed without a close event; after a normal close it
// returns at once. The child widgets are deleted after this body, so the pointers to the guide bar
// are cleared first. The cast allows for a page whose input handler is of another type.
TmainForm::~TmainForm() {
    formClose();
    byougaForm->guidebarForm = nullptr;
    if (auto* input = dynamic_cast<PageEditorInput*>(byougaForm->page->inputHandler)) input->guidebar = nullptr;
}

// Called from the first show and again from show_byouga, so it has to bear repetition. The page
// window is added at the end and the browse form inserted at index 0, which gives the same order
// whichever comes first.
void TmainForm::place_pages() {
    if (stack->indexOf(byougaForm) < 0) stack->addWidget(byougaForm);
}

TbyougaForm2* TmainForm::byougaForm2() {
    if (byougaForm2_) return byougaForm2_;
    byougaForm2_ = new TbyougaForm2(engine, d, stack);
    // The first page of the stack, as the browse form has always been.
    stack->insertWidget(0, byougaForm2_);
    byougaForm2_->select_xmlmenu = [this] { select_xmlmenu(); };
    // Read through the window at each call, not copied, since select_xmlmenu0 sets browsemode
    // after the form may have been made.
    byougaForm2_->browsemode = [this] { return browsemode; };
    byougaForm2_->show_photo_detail = [this](const QString& path) {
        // The detail pages fill the hook when nothing else has.
        if (hooks.show_photo_detail) hooks.show_photo_detail(path);
    };
    // A build_kind_pages hook replaces the built-in builder entirely; its false result is passed
    // on and does not fall back to build_browse_pages.
    byougaForm2_->build_kind_pages = [this](const QString& kind, pe::Engine& e) {
        return hooks.build_kind_pages ? hooks.build_kind_pages(kind, e) : build_browse_pages(d, e, kind);
    };
    return byougaForm2_;
}

TXMLDriveselectDlg* TmainForm::XMLDriveselectDlg() {
    if (!XMLDriveselectDlg_) {
        XMLDriveselectDlg_ = new TXMLDriveselectDlg(d, this);
        // The stack is hidden while the dialog is up. ask_for_medium shows it again after exec
        // returns, so other code that runs this dialog has to do the same.
        XMLDriveselectDlg_->onshow = [this] { stack->hide(); };
    }
    return XMLDriveselectDlg_;
}

Txmlmemuselectdlg* TmainForm::xmlmemuselectdlg() {
    if (!xmlmemuselectdlg_) xmlmemuselectdlg_ = new Txmlmemuselectdlg(d, engine.settings.printformatname, this);
    return xmlmemuselectdlg_;
}

// Called once, from the first show event. A second call would add every menu to the bar again and
// leave the member pointers on the newer set.
void TmainForm::buildMenus() {
    QMenuBar* bar = menuBar();
    filemainmenu = bar->addMenu(QStringLiteral("　ファイル　　　"));
    filemainmenu->addAction(QStringLiteral("開く"));
    filemainmenu->addAction(QStringLiteral("印刷"));
    filemainmenu->addAction(QStringLiteral("終了(&X)"));
    filemainmenu->setEnabled(false);
    yousikisetteimainmenu = bar->addAction(QStringLiteral("　様式設定　　　"));
    gridsnapmainmenu = bar->addAction(QStringLiteral("グリッド・ｽﾅｯﾌﾟ　　　"));
    kankyousetteimainmenu = bar->addAction(QStringLiteral("　環境設定　　　"));
    restartmainmenu = bar->addAction(QStringLiteral("再スタート　　　"));
    hojyomainmenu = bar->addMenu(QStringLiteral("補助　　　"));
    QAction* mail = hojyomainmenu->addAction(QStringLiteral("ホロウミントへ質問・要望などを伝えるメールを送る"));
    connect(mail, &QAction::triggered, this, [this] { show_mail_supportdlg(this, d.programfolder); });
    syasininsertmenu = hojyomainmenu->addAction(QStringLiteral("空白写真挿入"));
    connect(syasininsertmenu, &QAction::triggered, this, &TmainForm::syasininsertClick);
    connect(yousikisetteimainmenu, &QAction::triggered, this, &TmainForm::yousikisetteiClick);
    helpmainmenu = bar->addMenu(QStringLiteral("　ヘルプ　"));
    QAction* helpfile = helpmainmenu->addAction(QStringLiteral("ヘルプファイルを開く"));
    connect(helpfile, &QAction::triggered, this, [this] {
        t4::show_help_window(QStringLiteral("テッセル電子納品4ビューワ ヘルプ"), d.programfolder, kHelpContents,
                             QStringLiteral("テッセル電子納品4ビューワ"));
    });
    QAction* support = helpmainmenu->addAction(QStringLiteral("ユーザーサポート"));
    connect(support, &QAction::triggered, this, [this] { show_supportdlg(this, d.programfolder); });
    QAction* version = helpmainmenu->addAction(QStringLiteral("バージョン情報"));
    connect(version, &QAction::triggered, this, [] { t4::program_dialogs().information(version_box_text()); });
    N3 = bar->addAction(QStringLiteral("　　　終了　　"));
    // Leaving by the menu goes through closeEvent, so it gets the same clean-up as the window's
    // own close button.
    connect(N3, &QAction::triggered, this, &QWidget::close);
    // The delivery viewer never shows the editor's menus.
    for (QAction* a : {yousikisetteimainmenu, gridsnapmainmenu, kankyousetteimainmenu, restartmainmenu})
        a->setVisible(false);
}

void TmainForm::show_mainform_caption() { setWindowTitle(mainform_caption(startup().currentfilename)); }

// Show events come again whenever the window is hidden and shown, so the start-up steps are held
// to the first one by shownOnce_.
void TmainForm::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (shownOnce_) return;
    shownOnce_ = true;
    append_log(QStringLiteral("formshowwwww"));
    if (flag_closing) {
        // The close is put off until control is back in the event loop, so that the window is not
        // closed in the middle of its own show event.
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    const QScreen* s = screen();
    // The message does not stop the start. A width of 800 or 999 brings it up, 1000 does not.
    if (s && s->geometry().width() < 1000)
        t4::program_dialogs().information(QStringLiteral("本ソフトは画面解像度が800X600のディスプレーには対応していません。"));
    show_splash_once(hooks.show_splash);
    // The menu bar, the page window and the browse form come in now that the splash has gone:
    // the window shows after it. The browse form is in the state its first show reaches once its
    // timer has run.
    buildMenus();
    place_pages();
    if (!byougaForm2_) {
        TbyougaForm2* browse = byougaForm2();
        stack->setCurrentWidget(browse);
        browse->showTimerTimer();
    }
    // Opening the delivery waits for this timer, which lets the show event finish and the window
    // paint before any dialog blocks.
    showTimer->start();
}

// Puts up one page, from the blank template when it is there, and then starts opening the
// delivery. A missing template or a failure in building the page does not hold up the opening.
void TmainForm::showTimerTimer() {
    showTimer->stop();
    caught([&] {
        engine.store.clearbyougayouso();
        engine.store.currentpage = 1;
        engine.store.pagecount = 1;
        engine.store.prepare_1_page(1);
        const QString path =
            plat::joinPath(template_folder(d.programfolder), QStringLiteral("A4横-hakusi.dvrt"));
        if (QFileInfo::exists(path)) {
            const QString templatestring = plat::readCp932FirstLine(path);
            // Only the text before the marker is the page. For "abc$#&$def" the marker is at 3 and
            // "abc" is built; without a marker the position is -1, the error is shown and the
            // prepared page stays empty.
            const qsizetype at = templatestring.indexOf(QStringLiteral("$#&$"));
            if (at < 0)
                t4::program_dialogs().information(QStringLiteral("error #9977"));
            else
                pe::make_byougagamen_from_string(engine, false, templatestring.left(at), path);
        }
    });
    show_byouga();
    show_xmlopenform();
}

// The index flag is handed over on every show because the delivery may have changed since the last
// one. The page window must be in the stack before it can be made current, and the stack may still
// be hidden by the medium dialog.
void TmainForm::show_byouga() {
    byougaForm->print.indexd = d.flag_indexd;
    place_pages();
    stack->show();
    stack->setCurrentWidget(byougaForm);
    byougaForm->showPage();
}

// Serves both the loader's hook and the retry in show_xmlopenform. On a cancel, path is left as
// the caller had it.
bool TmainForm::ask_for_medium(bool first, int n, QString& path) {
    TXMLDriveselectDlg* dlg = XMLDriveselectDlg();
    dlg->diskno = n;
    dlg->flagfirstt = first;
    dlg->startedwithfile = flag_startedwithfile ? decodedargument : QString();
    // The dialog is kept between calls, so the previous medium's choice has to be emptied before
    // it runs again.
    dlg->selectedfilename.clear();
    const int result = dlg->exec();
    stack->show();
    if (result != QDialog::Accepted) return false;
    path = dlg->selectedfilename;
    return true;
}

// Tries deliveries until one opens or the user gives up. A refused one is closed and the first
// medium is asked for again, its answer becoming the next start path; a cancel or an empty path
// ends the loop. Without a delivery the window closes.
void TmainForm::show_xmlopenform() {
    bool ok = false, refused = false;
    QString start = flag_startedwithfile ? decodedargument : QString();
    for (;;) {
        caught([&] { ok = d.open(start, loader, &refused); });
        if (ok || !refused) break;
        // The delivery chosen could not be read (the message said why): the media choice again.
        append_log(QStringLiteral("read_all_xmldata refused ") + d.selectedindexfilename);
        d.close();
        start.clear();
        if (!ask_for_medium(true, 1, start) || start.isEmpty()) break;
    }
    append_log(QStringLiteral("read_all_xmldata=") + (ok ? QStringLiteral("true") : QStringLiteral("false")));
    if (ok) {
        // What was read, for checking a delivery from the log.
        append_log(QStringLiteral("read_delivery index=%1 media=%2/%3 photos=%4 kijun=%5")
                       .arg(QFileInfo(d.selectedindexfilename).fileName())
                       .arg(d.deliveryfolderlist.size())
                       .arg(d.mediacount)
                       .arg(d.xmlphotofunc.xmlsdatasuu())
                       .arg(d.xmlphotofunc.tekiyoukijun));
    }
    if (ok && hooks.delivery_read)
        hooks.delivery_read();
    else if (ok)
        select_xmlmenu0();
    else
        close();
}

// The result depends on the pictures alone: with three non-blank pictures of which two read, the
// log says pictures=2/3 and the result is false, while a shown page without pictures passes at
// 0/0. Missing glyphs are only logged. When the page is not shown, the window's own texts are
// still checked.
bool TmainForm::show_drawing_page(int photono, int fukano, const QString& png) {
    bool shown = false;
    caught([&] { shown = show_sankouzu_1mai_syousai(d, engine, photono, fukano); });
    int pictures = 0, read = 0;
    if (shown) {
        show_byouga();
        const pe::Page* page = engine.store.page(engine.store.currentpage);
        for (int k = 1; page && page->gazou && k <= page->gazou->nnsuu(); ++k) {
            const pe::tgazou* g = page->gazou->nn(k);
            if (!g || pe::is_blank_picture(g->filename)) continue;
            ++pictures;
            // Each picture is fetched through the page window's own image source, so the check
            // takes the same route as its printing.
            if (!byougaForm->print.images({g->filename, QSize(400, 300)}).isNull()) ++read;
        }
        byougaForm->page->paintPageNow();
        if (!png.isEmpty()) byougaForm->page->grab().save(png);
    }
    append_log(QStringLiteral("drawing_page photo=%1 drawing=%2 shown=%3 pictures=%4/%5")
                   .arg(photono)
                   .arg(fukano)
                   .arg(shown ? 1 : 0)
                   .arg(read)
                   .arg(pictures));
    // The texts of the window and of the page that would be drawn as boxes (no font for them).
    int texts = 0;
    QStringList boxes = plat::textsWithoutGlyphs(this, &texts);
    // Blank texts are not counted. A text with missing characters is listed with a tab and those
    // characters after it, and the log joins the entries with bars.
    const auto check = [&](const QString& text, const QString& fontname) {
        if (text.trimmed().isEmpty()) return;
        ++texts;
        const QString missing = plat::charactersWithoutGlyph(text, pe::make_element_font(fontname, 10, 0, false));
        if (!missing.isEmpty()) boxes << text + QLatin1Char('\t') + missing;
    };
    if (const pe::Page* page = shown ? engine.store.page(engine.store.currentpage) : nullptr) {
        for (int layer = 1; layer <= pe::kLayerCount; ++layer) {
            for (int k = 1; page->moji && k <= page->moji->ll(layer).count(); ++k)
                if (const pe::tmoji* m = page->moji->element(layer, k)) check(m->text, m->fontname);
            // A table's cells as stored, separators and all.
            for (int k = 1; page->hyou && k <= page->hyou->ll(layer).count(); ++k)
                if (const pe::thyou* t = page->hyou->element(layer, k)) check(t->mojigun, t->fontname);
        }
    }
    append_log(QStringLiteral("glyphs texts=%1 boxes=%2 %3").arg(texts).arg(boxes.size()).arg(boxes.join(QLatin1Char('|'))));
    // A picture of the page that does not read fails the check.
    return shown && read == pictures;
}

void TmainForm::select_xmlmenu0() {
    browsemode = 2;
    stack->show();
    TbyougaForm2* browse = byougaForm2();
    stack->setCurrentWidget(browse);
    // On a tree with nothing selected the index is negative and no click is replayed. Otherwise
    // the remembered node text is emptied before TVMouseDown handles the selected node again.
    if (browse->selected_node() >= 0) {
        browse->currentnodetext.clear();
        browse->TVMouseDown();
    }
    browse->showTimer->start();
}

// Runs the view menu until a page is shown or the user leaves it. Going back leads to the browse
// form, and any other way out of the dialog closes the whole window. A select_xmlmenu hook takes
// over completely, its result unused.
void TmainForm::select_xmlmenu() {
    if (hooks.select_xmlmenu) {
        caught([&] { hooks.select_xmlmenu(); });
        return;
    }
    Txmlmemuselectdlg* menu = xmlmemuselectdlg();
    // exec() runs an event loop of its own, so showmenutimer or another signal can call this
    // method while the menu is open; that call must not start the dialog a second time.
    if (menu->isVisible()) return;
    for (;;) {
        const int result = menu->exec();
        if (result == QDialog::Accepted) {
            // The starting value also covers a failure: if the item throws, run is still again,
            // and the menu returns after the error has been shown.
            menurun run = menurun::again;
            caught([&] { run = run_xml_menu_item(d, engine, this); });
            if (run == menurun::again) continue;
            show_byouga();
            // The page stays up for about 300 ms; then the timer clears it and opens the menu
            // again.
            if (run == menurun::shownThenMenu) showmenutimer->start();
        } else if (result == Txmlmemuselectdlg::kBack) {
            select_xmlmenu0();
        } else {
            close();
        }
        return;
    }
}

// d is told only when the dialog reports an insert; otherwise the pages on show are left alone.
void TmainForm::syasininsertClick() {
    if (run_syasininsert_dialog(d.xmlphotofunc, this)) d.photosEdited();
}

void TmainForm::yousikisetteiClick() {
    if (!run_yousikisettei_dialog(engine.store, false, this, d.programfolder)) return;
    engine.zoomcancelButtonClick_entity();
    show_byouga();
}

// The page window is visible only while it is the stack's current page, so with the browse form in
// front the wheel is taken here and does nothing.
void TmainForm::wheelEvent(QWheelEvent* e) {
    e->accept();
    if (byougaForm->isVisible()) QApplication::sendEvent(byougaForm, e);
}

void TmainForm::closeEvent(QCloseEvent* e) {
    formClose();
    t4::close_help_window();
    QMainWindow::closeEvent(e);
}

// Runs from closeEvent and from the destructor, and closedOnce_ lets only the first through. The
// store is emptied before d.close(), while d still names it.
void TmainForm::formClose() {
    if (closedOnce_) return;
    closedOnce_ = true;
    append_log(QStringLiteral("formclose"));
    d.xmlphotofunc.restore_sdata();
    engine.store.clearbyougayouso(2);
    // A refused start opened no delivery and made no store, so the rest does not apply.
    if (flag_closing) return;
    // The temporary store is ours only when it carries its own name under the data folder.
    const QFileInfo store(d.tempstorefolder);
    // Every test must hold, since what follows deletes files. With the data folder at D:/u, a
    // store directly in D:/u under the expected name passes, and one in D:/u/x does not. A
    // symbolic link is turned down because its contents lie elsewhere. cleanPath evens out doubled
    // separators and ".." before the comparison.
    if (!d.tempstorefolder.isEmpty() && store.exists() && !store.isSymLink() &&
        store.fileName() == kTempStoreName &&
        QDir::cleanPath(store.absolutePath()) == QDir::cleanPath(folders().userdatafolder)) {
        if (!delete_folder_contents(d.tempstorefolder, {folders().userdatafolder}))
            t4::program_dialogs().information(QStringLiteral("error #542532"));
    }
    // Copied before the close, so the installer clean-up below does not depend on what d.close()
    // leaves in d.
    const QString programfolder = d.programfolder;
    d.close();
    engine.store.clearbyougayouso(3);
    // The first run after an installation clears what the installer left.
    if (flag_firstrun)
        delete_installfiles_in_tempp(installer_leftover_folder(programfolder), QStorageInfo(programfolder).rootPath());
}

}  // namespace viewer
