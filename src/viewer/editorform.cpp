/*
 * Builds the editor's main window and carries out its commands. The constructor reads the
 * settings, then ties one engine and one document to the page window, its input, the tool panel,
 * the guide bar and the menu; hooks and signals carry changes back to the caption, the settings
 * and the panel. start() follows construction and lets the start dialog provide the drawing. A
 * click ends up in a handler that typically resets the input mode, changes the document or page
 * and shows the result. Restarting and closing share one save question, and closing releases the
 * file locks.
 */
#include "viewer/editorform.h"

#include "common/userdialogs.h"
#include "commonui/messages.h"
#include "commonui/timednotice.h"
#include "editor/elementforms.h"
#include "editor/griddraw.h"
#include "editor/gridsnap.h"
#include "editor/pageeditor.h"
#include "editor/templates.h"
#include "elementdialogs/dialogframe.h"
#include "elementdialogs/settingsdialogs.h"
#include "pageengine/message.h"
#include "platform/errorchain.h"
#include "platform/pathutil.h"
#include "viewer/commanddialogs.h"
#include "viewer/elementdialogbinding.h"
#include "viewer/guidebar.h"
#include "viewer/networkdlg.h"
#include "viewer/notice.h"
#include "viewer/shellrules.h"
#include "viewer/supportdlg.h"
#include "viewer/syasininsertdlg.h"
#include "commonui/helpwindow.h"
#include "common/settings.h"
#include "viewer/pageeditorinput.h"
#include "viewer/pagewindow.h"
#include "viewer/pictures.h"
#include "viewer/toolpanel.h"
#include "viewer/viewersettings.h"
#include "viewer/yousikidlg.h"
#include "views/xmlframe.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>


namespace viewer {

TeditorForm::TeditorForm(const QString& programfolder, QWidget* parent)
    : QWidget(parent), doc(engine), programfolder_(programfolder) {
    setObjectName(QStringLiteral("editorForm"));
    get_data_folders();
    settings_file_path(kEditorSettingsFile);
    // A plat::Error while reading is reported and the window is still built, with whatever
    // startup() holds by then. The two reads share one try, so a failure of the first skips the
    // element defaults as well.
    try {
        read_startup_settings();
        read_element_defaults();
    } catch (const plat::Error& e) {
        plat::reportTopLevel(e);
    }
    engine.settings.buildmode = 1;
    engine.settings.hiddenlayercolor = startup().hiddenlayercolor;
    engine.view.maxzoompercent = startup().maxzoompercent;
    engine.view.dblclickzoompercent = startup().dblclickzoompercent;

    ed::read_gridsnap_settings();

    doc.programfolder = programfolder;
    doc.backupfolder = plat::joinPath(folders().userdatafolder, ed::kBackupFolderName);
    doc.currentfilename = startup().currentfilename;
    // An empty folder means that the folder the file dialogs start in stays as stored;
    // templateuwagakiPanelClick uses this so that a template folder does not become the place for
    // drawings. A failed write is reported and the caption is still brought up to date.
    doc.hooks.documentChanged = [this](const QString& path, const QString& folder) {
        try {
            if (!folder.isEmpty()) write_setting(QStringLiteral("環境設定"), QStringLiteral("currentfile保存場所"), folder);
            write_setting(QStringLiteral("環境設定"), QStringLiteral("currentfilename"), path);
        } catch (const plat::Error& e) {
            plat::reportTopLevel(e);
        }
        show_mainform_caption();
    };
    doc.hooks.log = [](const QString& line) { append_log(line); };
    doc.connect_engine();
    locks = std::make_unique<ed::NetLocks>(
        editor_netlock_hooks(programfolder, this, [this](const QString&) { show_mainform_caption(); }));

    byougaForm = new TbyougaForm(engine, this);
    // Picture names of a drawing are taken in the drawing's folder, never the working folder.
    byougaForm->print.images = drawing_pictures([this] { return drawingFolder(); }, programfolder);
    byougaForm->page->renderHooks = pe::standard_render_hooks(byougaForm->print.images);
    // The folder is handed over as a function because currentfilename changes when a drawing is
    // opened or saved. A path worked out here would stay that of the drawing known at program
    // start.
    engine.hooks.pictureExists = drawing_picture_exists([this] { return drawingFolder(); }, programfolder);
    input = attach_page_editor(byougaForm->page, engine);
    ed::PageEditor& editor = input->editor;
    editor.settings = ed::read_editor_settings(&read_setting);
    // The path is captured by value: programfolder is a reference parameter, and the function is
    // kept beyond the end of the constructor.
    editor.standardValues = [blank = programfolder + QStringLiteral("/blank.jpg")] {
        return ed::standard_element_defaults(blank);
    };
    commands_ = std::make_unique<ViewerCommandDialogs>(this);
    editor.commands = commands_.get();
    // Dialogs installed by the program (or a test) win; otherwise the element dialogs.
    if (!editor.dialogs) {
        elementDialogs_ = std::make_unique<ElementDialogBinding>(dialogHost(), this);
        editor.dialogs = elementDialogs_.get();
    }

    byougaForm->page->paintUnderElements = [this](QPainter& p) { paint_grid(p); };

    guidebarForm = new TguidebarForm(this);
    guidebarForm->flag_guidebar = startup().flag_guidebar;
    guidebarForm->guidebarcolor = startup().guidebarcolor;
    guidebarForm->guidebarfontcolor = startup().guidebarfontcolor;
    guidebarForm->setAnchor(byougaForm);
    // The page window and the input share this one guide bar through plain pointers, which the
    // destructor clears again.
    byougaForm->guidebarForm = guidebarForm;
    input->guidebar = guidebarForm;

    bmenuForm = new TbmenuForm(editor, this);
    bmenuForm->onSyaCaption = [](const QString& caption) {
        try {
            write_setting(QStringLiteral("斜移動"), QStringLiteral("caption"), caption);
        } catch (const plat::Error& e) {
            plat::reportTopLevel(e);
        }
    };
    bmenuForm->focusPage = [this] { byougaForm->page->setFocus(); };
    editor.host.showxy = [this](QPointF p, int marker) { bmenuForm->show_xy(p.x(), p.y(), marker); };
    engine.hooks.layerChanged = [this](int layer) { bmenuForm->showLayer(layer); };
    engine.hooks.imageAreaPending = [&editor] { return editor.bmainmode2 != 0 && editor.areatoolkind == ed::area::gazou; };
    // After each snapshot the page ignores the mouse for a second.
    doc.hooks.snapshotTaken = [&editor] { editor.freezeMouse(); };

    // Runs the handler and then gives the keyboard focus back to the page, so that keys go to the
    // drawing and not to the button just clicked. The menu items made further down do not pass
    // through here; a menu handler that needs the focus on the page, such as gridsnapClick, sets
    // it itself.
    auto panel = [this](QPushButton* b, void (TeditorForm::*f)()) {
        connect(b, &QPushButton::clicked, this, [this, f] {
            (this->*f)();
            byougaForm->page->setFocus();
        });
    };
    panel(bmenuForm->undoPanel, &TeditorForm::undoPanelClick);
    panel(bmenuForm->redoPanel, &TeditorForm::redoPanelClick);
    panel(bmenuForm->openkariButton, &TeditorForm::openkariPanelClick);
    panel(bmenuForm->saveemainPanel, &TeditorForm::saveemainPanelClick);
    panel(bmenuForm->savePanel, &TeditorForm::savePanelClick);
    panel(bmenuForm->uwagakihozonPanel, &TeditorForm::uwagakihozonPanelClick);
    panel(bmenuForm->templatetourokuPanel, &TeditorForm::templatetourokuPanelClick);
    // Second button for the same command. It is taken out of the tool panel below and put into the
    // corner of the menu bar.
    panel(bmenuForm->templatetourokuPanel2, &TeditorForm::templatetourokuPanelClick);
    panel(bmenuForm->templateuwagakiPanel, &TeditorForm::templateuwagakiPanelClick);
    panel(bmenuForm->pageinsertPanel, &TeditorForm::pageinsertPanelClick);
    panel(bmenuForm->pagedeletePanel, &TeditorForm::pagedeletePanelClick);
    panel(bmenuForm->priorpagePanel, &TeditorForm::priorpagePanelClick);
    panel(bmenuForm->nextpagePanel, &TeditorForm::nextpagePanelClick);
    panel(bmenuForm->firstpagePanel, &TeditorForm::firstpagePanelClick);
    panel(bmenuForm->lastpagePanel, &TeditorForm::lastpagePanelClick);
    panel(bmenuForm->pagejumpPanel, &TeditorForm::pagejumpPanelClick);
    panel(bmenuForm->printPanel, &TeditorForm::printPanelClick);
    // The wheel over the tool panel turns pages as over the page.
    connect(bmenuForm, &TbmenuForm::wheelTurned, byougaForm, &TbyougaForm::wheelTurn);
    // The page number and zoom in the tool panel follow this signal, so the page commands need not
    // refresh the panel themselves.
    connect(byougaForm, &TbyougaForm::labelsUpdated, this, [this] {
        bmenuForm->showPage(engine.store.currentpage, engine.store.pagecount);
        bmenuForm->showZoom(engine.view.kakudairituLabel, engine.view.zoomCapped);
    });

    mainMenu = new QMenuBar(this);
    // Keeps the menu bar inside the window on platforms that would otherwise move it to the
    // system's own menu bar; the corner button set below needs it there.
    mainMenu->setNativeMenuBar(false);
    // The file menu is there but never usable: the tool panel holds the file commands.
    filemainmenu = mainMenu->addMenu(QStringLiteral("　ファイル　　　"));
    filemainmenu->setObjectName(QStringLiteral("filemainmenu"));
    for (const QString& t : {QStringLiteral("開く"), QStringLiteral("印刷"), QStringLiteral("終了(&X)")}) filemainmenu->addAction(t);
    filemainmenu->setEnabled(false);
    // Makes an entry that acts directly from the menu bar, without a submenu. The object name
    // identifies the action independently of its caption, which is padded with wide spaces for
    // layout.
    auto item = [this](const char* name, const QString& caption, void (TeditorForm::*f)()) {
        QAction* a = mainMenu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, f);
        return a;
    };
    yousikisetteimainmenu = item("yousikisetteimainmenu", QStringLiteral("　様式設定　　　"), &TeditorForm::yousikisetteiClick);
    gridsnapmainmenu = item("gridsnapmainmenu", QStringLiteral("グリッド・ｽﾅｯﾌﾟ　　　"), &TeditorForm::gridsnapClick);
    kankyousetteimainmenu =
        item("kankyousetteimainmenu", QStringLiteral("　環境設定　　　"), &TeditorForm::kankyousetteiClick);
    restartmainmenu = item("restartmainmenu", QStringLiteral("再スタート　　　"), &TeditorForm::restartClick);
    hojyomainmenu = mainMenu->addMenu(QStringLiteral("補助　　　"));
    hojyomainmenu->setObjectName(QStringLiteral("hojyomainmenu"));
    connect(hojyomainmenu->addAction(QStringLiteral("ホロウミントへ質問・要望などを伝えるメールを送る")), &QAction::triggered,
            this, [this] { show_mail_supportdlg(this, programfolder_); });
    syasininsertmenu = hojyomainmenu->addAction(QStringLiteral("空白写真挿入"));
    connect(syasininsertmenu, &QAction::triggered, this, &TeditorForm::syasininsertClick);
    helpmainmenu = mainMenu->addMenu(QStringLiteral("　ヘルプ　"));
    helpmainmenu->setObjectName(QStringLiteral("helpmainmenu"));
    connect(helpmainmenu->addAction(QStringLiteral("ヘルプファイルを開く")), &QAction::triggered, this, [this] {
        t4::show_help_window(QStringLiteral("テッセル工程表エディタ ヘルプ"), programfolder_, kHelpContents, kEditorTitle);
    });
    connect(helpmainmenu->addAction(QStringLiteral("ユーザーサポート")), &QAction::triggered, this,
            [this] { show_supportdlg(this, programfolder_); });
    connect(helpmainmenu->addAction(QStringLiteral("バージョン情報")), &QAction::triggered, this,
            [] { t4::program_dialogs().information(version_box_text()); });
    closemainmenu = mainMenu->addAction(QStringLiteral("　　　終了　　"));
    closemainmenu->setObjectName(QStringLiteral("N3"));
    connect(closemainmenu, &QAction::triggered, this, &QWidget::close);
    // The template-making panel: at the top, aligned right.
    mainMenu->setCornerWidget(bmenuForm->templatetourokuPanel2, Qt::TopRightCorner);
    // Qt hides a widget when it gets a new parent, so the button has to be shown again after the
    // move into the menu bar.
    bmenuForm->templatetourokuPanel2->show();

    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->setMenuBar(mainMenu);
    l->addWidget(bmenuForm);
    // The stretch of 1 gives the page the extra width when the window grows; the tool panel has no
    // stretch.
    l->addWidget(byougaForm, 1);
    // The tool panel carries the page buttons, page jump included: the page window's column stays hidden.
    byougaForm->jitudouPanel->hide();
    show_mainform_caption();
}

// Child widgets are deleted by the QWidget base destructor, after members such as engine and doc
// are gone. The shared guide bar pointers and the undo hooks are therefore cleared first, so that
// nothing called during the teardown reaches a deleted guide bar or history.
TeditorForm::~TeditorForm() {
    input->guidebar = nullptr;
    byougaForm->guidebarForm = nullptr;
    engine.hooks.add_undolist = nullptr;
    engine.hooks.drop_undolist = nullptr;
}

// Fills the gaps in a copy and leaves fileUi as it was set. The file commands rely on the program
// folder being present: with an empty one they could not refuse a save into it.
EditorFileUi TeditorForm::fileUiNow() {
    EditorFileUi ui = fileUi;
    if (ui.programfolder.isEmpty()) ui.programfolder = programfolder_;
    if (!ui.parent) ui.parent = this;
    return ui;
}

// newform is true when the start dialog asks for the format of a new drawing and false from the
// menu. A false result makes yousikisetteiClick stop without touching the page.
bool TeditorForm::pageFormatNow(bool newform) {
    return pageFormat ? pageFormat(engine.store, newform) : run_yousikisettei_dialog(engine.store, newform, this, programfolder_);
}

void TeditorForm::paint_grid(QPainter& p) const {
    const ed::EditorSettings& g = input->editor.settings;
    if (g.gridshow) ed::drawgrid(p, g, engine.store, engine.view);
}

void TeditorForm::show_mainform_caption() {
    QString caption = kEditorTitle;
    if (!doc.currentfilename.isEmpty()) caption += QStringLiteral("　") + QFileInfo(doc.currentfilename).fileName();
    // locks is still null while its own hooks are being made in the constructor, and those hooks
    // call this method, hence the test. A read-only a.dvr gives the title, then a.dvr, then the
    // mode in brackets.
    if (locks && locks->flag_netreadonly) caption += QStringLiteral("　［") + locks->mode + QStringLiteral("］");
    setWindowTitle(caption);
}

// Common last step after a drawing was chosen, in the start dialog or by opening. It does not
// touch the undo history: openkariPanelClick takes the first snapshot itself afterwards.
void TeditorForm::show_byouga() {
    input->editor.mainmode_mnone();
    // The drawing's first layer for editing.
    engine.changelayer(engine.store.initiallayer);
    byougaForm->showPage();
    // The editor keeps its guide bar up with the page, where the last text placed it.
    guidebarForm->setVisible(guidebarForm->flag_guidebar);
    show_mainform_caption();
}

// False means that the user quit in the start dialog; close() has then already been called.
bool TeditorForm::start() {
    show_splash_once(show_splash);
    return show_startdlg();
}

bool TeditorForm::show_startdlg() {
    // Whatever was drawn before, the start shows every layer.
    bmenuForm->layerdispmodeRGClick(0);
    // Works on a copy, so defaults filled in here do not stick to startUi. Folders, parent and
    // page format are filled in just where unset, while the engine, document, locks, program
    // folder and show_byouga are set each time. The locks are passed as a plain pointer and stay
    // owned by this form.
    EditorStart how = startUi;
    if (how.templatefolder.isEmpty()) how.templatefolder = shippedTemplateFolder();
    if (how.usertemplatefolder.isEmpty()) how.usertemplatefolder = ownTemplateFolder();
    how.engine = &engine;
    how.doc = &doc;
    how.locks = locks.get();
    how.programfolder = programfolder_;
    if (!how.parent) how.parent = this;
    if (!how.pageFormat) how.pageFormat = [this] { return pageFormatNow(true); };
    how.show_byouga = [this] { show_byouga(); };
    if (run_editor_start_dialog(how) == EditorStartResult::quit) {
        // Must be set before close(): closeEvent would otherwise put the save question, which a
        // restart has already asked by the time this dialog opens.
        quitting_ = true;
        close();
        return false;
    }
    show_byouga();
    return true;
}

void TeditorForm::undoPanelClick() { doc.undo_byougagamen(); }

void TeditorForm::redoPanelClick() { doc.redo_byougagamen(); }

void TeditorForm::openkariPanelClick() {
    if (!openkariButtonClick(doc, *locks, fileUiNow())) return;
    // The drawing opened is shown, and its first snapshot taken as the start dialog does.
    show_byouga();
    doc.add_undolist();
    // Taking the snapshot marks the drawing as changed, so the flag is cleared after it. In the
    // other order, a drawing just opened would bring up the save question on closing.
    doc.flag_modified = false;
}

void TeditorForm::saveemainPanelClick() { saveemain(doc, *locks, fileUiNow()); }

void TeditorForm::savePanelClick() { t4::program_dialogs().information(ed::kSavePanelNotice); }

void TeditorForm::uwagakihozonPanelClick() { t4::program_dialogs().information(ed::kUwagakiPanelNotice); }

void TeditorForm::templatetourokuPanelClick() {
    TemplateRegistration how = templateUi;
    // New templates go to the user's own folder by default, not to the shipped one under the
    // program folder.
    if (how.templatefolder.isEmpty()) how.templatefolder = ownTemplateFolder();
    if (how.programfolder.isEmpty()) how.programfolder = programfolder_;
    if (!how.parent) how.parent = this;
    if (!how.page) how.page = byougaForm->page;
    // The viewer:: is needed: inside the class the plain name finds this method, which takes no
    // arguments and hides the free function.
    viewer::templatetourokuPanelClick(doc, how);
}

QString TeditorForm::shippedTemplateFolder() const { return plat::joinPath(programfolder_, ed::kTemplateFolderName); }

QString TeditorForm::ownTemplateFolder() const {
    return plat::joinPath(folders().userdatafolder, ed::kTemplateFolderName);
}

// A shipped template <program>/<templates>/a is written to <user data>/<templates>/a, and the
// drawing then goes by that name. On the next overwrite the path no longer lies in the shipped
// folder, so the document's own overwrite runs instead. Failures thrown on either way end in a
// message.
void TeditorForm::templateuwagakiPanelClick() {
    try {
        // A shipped template is not written over: the user's copy of it is, and stands in for it.
        const QString shipped = shippedTemplateFolder();
        if (ed::is_template_path(doc.currentfilename) && plat::liesInside(doc.currentfilename, shipped)) {
            const QString own = ownTemplateFolder();
            // mkpath also returns true when the folder is already there, so the message appears
            // just when it cannot be made.
            if (!QDir().mkpath(own)) {
                t4::program_dialogs().information(QStringLiteral("テンプレートフォルダ「%1」を作れません。").arg(own));
                return;
            }
            const QString copy = plat::joinPath(own, QFileInfo(doc.currentfilename).fileName());
            ed::write_template_file(copy, doc.current_template_line());
            // Changed after the write on purpose: if the write throws, the drawing still goes by
            // the shipped template's name.
            doc.currentfilename = copy;
            if (doc.hooks.documentChanged) doc.hooks.documentChanged(copy, QString());
            return;
        }
        doc.templateuwagakiPanelClick();
    } catch (const std::exception& e) {
        t4::program_dialogs().information(plat::failureText(e));
    }
}

void TeditorForm::pageinsertPanelClick() {
    input->editor.mainmode_mnone();
    // When the engine inserts nothing, the page display and the undo history stay as they were.
    if (!engine.pageinsert()) return;
    byougaForm->showPage();
    // The history starts again from the page shown.
    doc.clear_undolist();
    doc.add_undolist();
    // The window waits while the notice shows, so a second click cannot insert meanwhile.
    if (timed_notice_shown()) t4::program_dialogs().information(QStringLiteral("error #22212"));
    t4::TtimedNotice::showFor(QStringLiteral("１頁挿入中"), 3000, {});
}

void TeditorForm::pagedeletePanelClick() {
    input->editor.mainmode_mnone();
    // Tested before the question, so the user is not asked about a deletion that cannot happen; a
    // drawing keeps at least one page.
    if (engine.store.pagecount <= 1) {
        pe::showMessage(QStringLiteral("ページ数が１の場合にはこのメニューは無効です。"));
        return;
    }
    const EditorFileUi ui = fileUiNow();
    const QString question = QStringLiteral("現在表示されているページを削除しますが、本当にいいですか？");
    const bool yes = ui.askYesNo ? ui.askYesNo(question)
                                 : t4::ask_question(question, QStringLiteral("mbyes,mbno")) == t4::kAnswerYes;
    if (!yes || !engine.pagedelete()) return;
    byougaForm->showPage();
    // The history starts anew from the page now shown, so undo does not reach back past the
    // deletion.
    doc.clear_undolist();
    doc.add_undolist();
}

// As in the other page buttons, the input mode is reset before the page turns, so that a tool
// begun on one page is not carried on to the next. The wheel goes straight to the page window and
// does not pass through here.
void TeditorForm::priorpagePanelClick() {
    input->editor.mainmode_mnone();
    byougaForm->priorpagePanelClick();
}

void TeditorForm::nextpagePanelClick() {
    input->editor.mainmode_mnone();
    byougaForm->nextpagePanelClick();
}

void TeditorForm::firstpagePanelClick() {
    input->editor.mainmode_mnone();
    byougaForm->firstpagePanelClick();
}

void TeditorForm::lastpagePanelClick() {
    input->editor.mainmode_mnone();
    byougaForm->lastpagePanelClick();
}

void TeditorForm::pagejumpPanelClick() {
    input->editor.mainmode_mnone();
    byougaForm->pagejumpPanelClick();
}

void TeditorForm::printPanelClick() { byougaForm->printPanel2Click(); }

void TeditorForm::syasininsertClick() { run_syasininsert_dialog(nophotos_, this); }

void TeditorForm::yousikisetteiClick() {
    // The dialog comes first: if it is cancelled, the tool in hand and the zoom are kept. After a
    // change the zoom is dropped before the page is shown on its new paper.
    if (!pageFormatNow(false)) return;
    input->editor.mainmode_mnone();
    engine.zoomcancelButtonClick_entity();
    // The new paper is a change of the drawing: undoable, and asked about before closing.
    doc.add_undolist();
    byougaForm->showPage();
}

// Empty as long as the drawing has no file name; /work/a.dvr gives /work.
QString TeditorForm::drawingFolder() const {
    return doc.currentfilename.isEmpty() ? QString() : QFileInfo(doc.currentfilename).absolutePath();
}

edlg::DialogHost TeditorForm::dialogHost() {
    edlg::DialogHost host;
    // Looks up the drawing's folder at each call, so a dialog host made early still follows a
    // drawing opened or saved later. The function captures this and must not be called once the
    // form is gone.
    host.picturePath = [this](const QString& name) {
        const QString folder = drawingFolder();
        return drawing_picture_path(name, folder, picture_roots(folder, programfolder_));
    };
    return host;
}

// The dialog's result decides what follows: 1 takes over the settings and redraws, 4 takes them
// over and then lets the user click the grid origin on the page. Other results change nothing
// here.
void TeditorForm::gridsnapClick() {
    const int r = edlg::open_gridsnap_dialog(engine.store.paperwidthmm, engine.store.paperheightmm, dialogHost(), this);
    if (r != 1 && r != 4) return;
    ed::PageEditor& editor = input->editor;
    // The settings are read afresh as a whole, which would also replace the caption currently in
    // use; it is saved separately through onSyaCaption, so the one in memory is carried across.
    const QString sya = editor.settings.syacaption;
    editor.settings = ed::read_editor_settings(&read_setting);
    editor.settings.syacaption = sya;
    if (r == 1) {
        engine.redraw();
        return;
    }
    // The reset has to come before the new mode is set; the other way round it would drop the
    // origin mode again and the click on the page would not be taken as the origin.
    editor.mainmode_mnone();
    editor.bmainmode = ed::mode::gridOrigin;
    if (editor.host.showguide)
        editor.host.showguide(QStringLiteral("グリッド原点位置をマウス左クリックで指定してください。 ESCキーを押すと中止します。"));
    byougaForm->page->setFocus();
}

void TeditorForm::kankyousetteiClick() {
    startupsettings& st = startup();
    // The dialog edits a copy, so cancelling leaves the settings as they were.
    ed::EditorOptions o;
    o.maxzoompercent = st.maxzoompercent;
    o.dblclickzoompercent = st.dblclickzoompercent;
    o.printfontindex = st.printfontindex;
    o.minpixelcount = st.minpixelcount;
    if (!edlg::open_editor_options(o, this)) return;
    // Both zoom limits are held twice, in the startup settings and in the engine's view, and must
    // change together; otherwise the view would go on zooming by the old values. The print font
    // and the pixel count are updated in the startup settings alone.
    st.maxzoompercent = engine.view.maxzoompercent = o.maxzoompercent;
    st.dblclickzoompercent = engine.view.dblclickzoompercent = o.dblclickzoompercent;
    st.printfontindex = o.printfontindex;
    st.minpixelcount = o.minpixelcount;
    // The options are the program's settings, not the drawing's.
    doc.add_undolist(2, false);
    engine.redraw();
}

void TeditorForm::restartClick() {
    // Answering no to the question goes on to the start dialog without saving. Choosing to save
    // and then cancelling the file dialog stops the restart, and the present drawing stays open.
    if (!ask_save_before_close(doc, *locks, fileUiNow())) return;
    show_startdlg();
}

// An ignored event keeps the window open, so the locks are released after the question and not
// before: the drawing still being edited must keep its lock. When the start dialog was quit, the
// question is skipped but the locks are released all the same.
void TeditorForm::closeEvent(QCloseEvent* e) {
    if (!quitting_ && !ask_save_before_close(doc, *locks, fileUiNow())) {
        e->ignore();
        return;
    }
    locks->release_netfiles();
    e->accept();
}

}  // namespace viewer
