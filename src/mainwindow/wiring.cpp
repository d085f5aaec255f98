/*
 * Builds the hosts, callbacks and signal connections through which the main window's screens reach
 * the open work and one another. wire_main_program sets up what needs no screen and leaves
 * make_album_screens and make_list_screens in the window as functions, to be run afterwards. The
 * callbacks hold a reference to the window, so it must outlive them; where one names a screen, it
 * reads the pointer at the call, as the screen may be made later. unwire_main_program takes back
 * the process-wide settings and clears some of the hosts. missing_main_wiring names what is not
 * set.
 */
#include "mainwindow/wiring.h"

#include "album/albumcell.h"
#include "album/narabikae.h"
#include "album/photoinlink.h"
#include "album/photovalidation.h"
#include "album/syasintyouform.h"
#include "album/treeform.h"
#include "common/mainsettings.h"
#include "common/oneatatime.h"
#include "deliveryui/photoexchange.h"
#include "mainwindow/gamenstyle.h"
#include "mainwindow/gamenstyledlg.h"
#include "guide/guideform.h"
#include "guide/guidehost.h"
#include "guide/guideservice.h"
#include "guide/splash.h"
#include "mainwindow/guidewiring.h"
#include "mainwindow/launchers.h"
#include "mainwindow/sansyoudlg.h"
#include "commonui/printlines.h"
#include "commonui/standarddialogs.h"
#include "common/paths.h"
#include "mainwindow/helpdisplay.h"
#include "mainwindow/mainform.h"
#include "mainwindow/mainservices.h"
#include "mainwindow/mainhooks.h"
#include "commonui/messages.h"
#include "common/settings.h"
#include "common/textutil.h"
#include "entry/deliveryrecords.h"
#include "entryscreens/codeexplanation.h"
#include "entryscreens/drawingform.h"
#include "entryscreens/fileselectform.h"
#include "entryscreens/indexdform.h"
#include "inputassistui/hintform.h"
#include "inputassistui/inputmaster2dlg.h"
#include "inputassist/engine.h"
#include "inputassist/validation.h"
#include "ledger/ledgerstate.h"
#include "platform/errorchain.h"
#include "ledger/linkedfiles.h"
#include "ledger/photofiles.h"
#include "pageengine/message.h"
#include "platform/toplevelbox.h"
#include "mainwindow/startup.h"
#include "photoin/kousyuform.h"
#include "photoin/movingform.h"
#include "photoin/photoinhost.h"
#include "photoin/source3form.h"
#include "photoin/sourceform.h"
#include "photoin/thumbform.h"
#include "photoin/torikomidlg.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QMessageBox>
#include <QTimer>
#include <map>

namespace t4 {

namespace {

// The folders and the pixel count are taken as they stand at this call. The resolver goes through
// pointers to the open work's state and the services, so it sees later changes, and both must
// outlive the context.
CellImageContext cell_context(TmainForm& w) {
    CellImageContext c;
    c.exefolder = exefolder;
    c.cachefolder = w.work.st().gasosuteigenfolder;
    c.minpixelcount = currentsettings.saisyougasosuu;
    LedgerState* st = &w.work.st();
    const LedgerServices* svc = &w.services;
    c.resolve = [st, svc](const QString& stored, QString& resolved) {
        // An empty name counts as not found even when the lookup itself reports success.
        return get_gazoufilename(stored, resolved, *st, *svc) && !resolved.isEmpty();
    };
    c.dialogs = &w.dialogs;
    return c;
}

// execDialog, when set, runs the dialog in place of exec(), which lets a caller drive these
// screens without a modal loop.
int run_dialog(TmainForm& w, QDialog* d) { return w.execDialog ? w.execDialog(d) : d->exec(); }

// What the spreadsheet round trip and the album-file export need of the main window.
ExchangeContext exchange_context(TmainForm& w) {
    ExchangeContext c;
    c.base.boxes = main_message_box_host();
    c.base.work = &w.work;
    c.base.ledgerServices = &w.services;
    c.base.program = w.programServices.get();
    c.base.pick_folder = [&w](QWidget* parent, const QString& start, QString* chosen) {
        return pick_folder_from(w.dialogs, parent, w.pickerStart.folder(start), chosen);
    };
    // After a read-back the album on screen is out of date. The page number goes back to 1 before
    // showPhotos, so the view starts at the first page whatever page was open before, and the
    // album is then marked as changed.
    c.afterReadBack = [&w] {
        w.work.st().tree.treeUpdatedisplay(w.services);
        w.work.st().photos.currentsyasinpage = 1;
        w.work.showPhotos();
        w.work.markAlbumModified();
    };
    // Without a tree form there is no tree editing, so the answer is false and not an access
    // through null.
    c.treeEditing = [&w] { return w.treeForm && w.treeForm->editMode(); };
    c.albumProgramOk = [](int program) {
        QString folder;
        return is_album_program_new_enough(program, nullptr, folder);
    };
    // The version check is made again here because it also fills in the folder the program is
    // started from; albumProgramOk throws that folder away. When the check fails, nothing is
    // started and nothing is told.
    c.openInAlbumProgram = [&w](int program, const QString& file) {
        QString folder;
        if (is_album_program_new_enough(program, nullptr, folder)) call_koujisyasintyou(folder, file, w.dialogs, w.runChild);
    };
    c.backToNormalInput = [&w] { w.photobtn3MouseDown(Qt::LeftButton); };
    return c;
}

// The classification screen for slot s of the shown page. The form is kept for the open work.
void open_kousyu_dialog(TmainForm& w, int s) {
    TsyasintyouForm* f = w.syasintyouForm;
    // Slots count from 1 to kSlots. A number outside that range, or a call before the photo form
    // exists, does nothing.
    if (!f || s < 1 || s > TsyasintyouForm::kSlots) return;
    // Made at the first use and kept. The tree choice is cleared only for a new form, so a later
    // opening does not reset it here.
    if (!w.kousyuForm) {
        w.kousyuForm = new TkousyuForm(w.photoinHost, &w);
        w.kousyuForm->treeselectCB->setCurrentIndex(-1);
    }
    TkousyuForm* k = w.kousyuForm;
    // Filled in again at each opening, since the kept form still holds the values of the slot
    // opened before. sdatano and noo tell it which record and which slot it is working for.
    k->currentkousyu = f->slot[s].kousyuEdit->text();
    k->daibunruii = f->slot[s].edit[4]->text();
    k->kubunn = f->slot[s].edit[5]->text();
    k->sdatano = f->recordOf(s);
    k->noo = s;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect r = screen->availableGeometry();
        // In an available area of 1920 x 1040 at the origin, the centre is (959, 519); a dialog of
        // 800 x 600 is then placed at (559, 219).
        k->move(r.center() - QPoint(k->width() / 2, k->height() / 2));
    }
    run_dialog(w, k);
}

// The order matters: the photo form comes first because the tree's host takes its pointer, then
// the tree form, then the template tree form, which copies the tree form's wheel handling and edit
// mode. programServices and inputErrors are handed over as plain pointers, so wire_main_program
// must have run before, or the screens would get null.
void make_album_screens(TmainForm& w) {
    AlbumHost host;
    host.work = &w.work;
    host.svc = &w.services;
    host.flageditt = [&w] { w.work.markAlbumModified(); };
    host.cell = cell_context(w);
    host.program = w.programServices.get();
    host.report = w.inputErrors.get();
    // A setting that is not stored comes back as an empty string.
    host.readSetting = [](const QString& s, const QString& k) { return read_setting(s, k, QString()); };
    host.writeSetting = [](const QString& s, const QString& k, const QString& v) { write_setting(s, k, v); };
    host.openKousyuDialog = [&w](int s) { open_kousyu_dialog(w, s); };
    host.excel = [&w] {
        // The context is built afresh at each press and lives until the exchange returns.
        const ExchangeContext c = exchange_context(w);
        run_excel_exchange(c, w.syasintyouForm);
    };
    host.photoin = &w.photoinHost;
    // Asked at each call, because the pane is made by make_list_screens and need not exist when
    // this host is filled.
    host.thumbPane = [&w] { return w.thumbForm; };
    host.engine = &w.engine;
    // The photo input screen's set-up: its slots, fields and first records.
    w.syasintyouForm = plat::guarded(11246, [&] { return new TsyasintyouForm(host); });

    TreeHost th;
    th.work = &w.work;
    th.svc = &w.services;
    th.flageditt = host.flageditt;
    th.savePhotoPage = [&w] { w.save_currentpage(0); };
    th.program = host.program;
    th.scratchFolder = datafolder + QStringLiteral("/作業用");
    th.templateTreeWidth = [&w] { return w.templateTreeWidth; };
    th.templateFolder = datafolder + QStringLiteral("/テンプレートツリー");
    th.writeSetting = host.writeSetting;
    th.pressNormalInput = [&w] { w.photobtn3MouseDown(Qt::LeftButton); };
    // Handed over as a pointer, not as a function: a photo form made anew later would not reach
    // this host.
    th.page = w.syasintyouForm;
    th.chooseEditLayout = [&w] {
        const OneAtATime one(dialog_kind<TgamenstyleDlg>());
        // The message does not stop the opening; the layout dialog still comes up. True goes back
        // only when the user accepted it, so the tree form can tell a cancelled choice.
        if (one.another()) w.dialogs.plain(QStringLiteral("error #9992"));
        TgamenstyleDlg dlg(1, w.dialogs, &w);
        return w.programServices->execDialog(dlg) == QDialog::Accepted;
    };
    th.guideNumber = [] { return guide::guide_state().zguideno; };
    w.treeForm = new TtreeForm(th);

    w.mototreeForm = new TmototreeForm(w.work.st().tree, w.services);
    // The level chosen in the template tree is stored in the tree form's commands, where its own
    // operations find it.
    w.mototreeForm->setCurrentLevel = [&w](int level) {
        if (w.treeForm) w.treeForm->commands.currentlevel = level;
    };
    // The screen style is asked for at each use, while mototreekind below is taken once, as it
    // stands now.
    w.mototreeForm->gamenstyle = [&w] { return w.work.st().gamenstyleno; };
    w.mototreeForm->openHelp = open_help;
    w.mototreeForm->templateFolder = th.templateFolder;
    w.mototreeForm->mototreekind = w.work.st().mototreekind;
    w.mototreeForm->writeSetting = host.writeSetting;
    w.mototreeForm->motoTV->wheelPages = w.treeForm->TV->wheelPages;
    // The signal tells only of later changes, so the present mode is handed over once before
    // connecting. Without this the two trees could disagree until the next switch.
    w.mototreeForm->setEditMode(w.treeForm->editMode());
    QObject::connect(w.treeForm, &TtreeForm::editButtonsShown, w.mototreeForm, &TmototreeForm::setEditMode);
}

void make_list_screens(TmainForm& w) {
    // Two windows of one class, told apart by the number 1 or 2. Only the second gets its title
    // here.
    w.sourceForm = new TsourceForm(w.photoinHost, 1);
    w.source2Form = new TsourceForm(w.photoinHost, 2);
    w.source2Form->setWindowTitle(QStringLiteral("＜参考図一覧＞サブ画面"));
    w.set_subwindow(kSourceSub, w.sourceForm);
    w.set_subwindow(kSource2Sub, w.source2Form);
    // The thumbnail pane lives as long as the lists.
    w.thumbForm = new TthumbForm(w.photoinHost);
    w.set_subwindow(kThumbSub, w.thumbForm);
}

// The photo intake windows' host, built once: the open work, the album screens while they exist,
// the main window, guides and help; and the main window's answers to their notifications.
void wire_photoin_host(TmainForm& w) {
    PhotoinHost& h = w.photoinHost;
    h.work = &w.work;
    h.svc = &w.services;
    h.program = w.programServices.get();
    h.notify = &w.photoinSignals;
    // The album form is passed as a function because it does not exist yet when the host is wired;
    // make_album_screens creates it.
    link_photoin_to_album(h, [&w] { return w.syasintyouForm; });
    h.pressNormalInput = [&w] { w.photobtn3MouseDown(Qt::LeftButton); };
    h.mainTopLeft = [&w] { return w.pos(); };
    h.zis_guideform_visible = guide::zis_guideform_visible;
    h.zguideno = [] { return guide::guide_state().zguideno; };
    // The photo lists place their notices above a visible guide window.
    h.guideWindow = []() -> QWidget* {
        QWidget* f = guide::current_guideform();
        // A hidden guide counts as none, so that no notice is placed by a window the user cannot
        // see.
        return f && f->isVisible() ? f : nullptr;
    };
    h.printstringlist = [&w](const QStringList& lines, int starty) { printstringlist(lines, starty, &w); };
    h.checksUnkeptTold = &w.photoChecksUnkeptTold;

    PhotoinNotifier* n = &w.photoinSignals;
    // Direct connections run the receiver inside the emit, so the change has been made by the time
    // the sending window goes on.
    const auto direct = Qt::DirectConnection;
    // The windows tell the work of their changes of the photos themselves (PhotoinHost::photosChanged).
    QObject::connect(n, &PhotoinNotifier::flageditt, &w.work, [&w] { w.work.markModified(0); }, direct);
    QObject::connect(n, &PhotoinNotifier::clearFlagedit, &w.work, &Work::clearModified, direct);
    QObject::connect(n, &PhotoinNotifier::setphotobtn, &w, [&w](int k) { w.setphotobtn(k); }, direct);
    QObject::connect(n, &PhotoinNotifier::startDropTimer, &w, [&w] { w.movingMouseUpTimer->start(); }, direct);
}

void wire_index_screens(TmainForm& w) {
    EntryHost& h = w.entryHost;
    h.program = w.programServices.get();
    h.pauseTimer = [&w](bool paused) { w.timer_work_paused = paused; };
    // The target folder is read at the call, so it follows the work that is open then.
    h.filetorikomi = [&w](const QString& file) { filetorikomi(file, w.work.st().torikomifilesfolder, w.services); };

    w.fileSelectHost.drawing_attachments = [&w](QWidget* parent, QStringList& files, const QString& sxf) {
        // files goes in as the present choice and is overwritten below only after acceptance; on
        // cancel the caller gets false.
        Tsource3Form form(w.photoinHost, files, sxf, parent);
        if (run_dialog(w, &form) != QDialog::Accepted) return false;
        files = form.accepted;
        return true;
    };
}

void wire_input_assistance(TmainForm& w) {
    w.engine.dialogs = &w.dialogs;
    w.engine.kijyunkind = [&w] { return w.work.kijyunkind(); };
    w.entryHost.engine = &w.engine;
    // Made before its address is given to the entry host here and, later, to the album host. The
    // window keeps the ownership; replacing this object means giving the new pointer to both
    // hosts, which missing_main_wiring checks.
    w.inputErrors = std::make_unique<InputErrorWindow>(open_help, &w.dialogs);
    w.entryHost.report = w.inputErrors.get();

    // The engine gets a plain pointer to this window below, so the hint window has to live as long
    // as the engine uses it.
    w.hintWindow = std::make_unique<LazyHintWindow>(
        w.engine, open_help, [&w](const QString& system) { open_code_explanation(w.entryHost, system); });
    w.engine.hint = w.hintWindow.get();
}

// Whether the page engine's messages go to the program's boxes by this wiring.
bool& own_page_messages() {
    // One flag shared by wiring and unwiring: it lets unwire_main_program remove a message sink
    // set here and leave one set by others.
    static bool own = false;
    return own;
}

}  // namespace

StandardDialogs& program_boxes() {
    // Built at the first call and the same object from then on. unwire_main_program relies on this
    // when it compares addresses to see whether these boxes are the ones in use.
    static StandardDialogs boxes(main_message_box_host(), kMainTitle);
    return boxes;
}

// The entry screens tell the work of their changes themselves and follow its records.
void open_index_screen(TmainForm& w, bool design) { show_index_screen(w.entryHost, &w, w.work, design); }

void open_file_selection(TmainForm& w, int kind) {
    show_file_selection(w.entryHost, &w, kind, w.fileSelectHost, w.work);
}

// Gives the names of the links that are not set; an empty list means all those checked are there.
// Entries for the album and tree hosts look at the forms themselves, so they are listed as missing
// until make_album_screens has run.
QStringList missing_main_wiring(const TmainForm& w) {
    QStringList missing;
    auto need = [&missing](bool set, const char* name) {
        if (!set) missing << QString::fromLatin1(name);
    };
// #expr turns the tested expression into the reported name: an empty w.programServices is listed
// as "w.programServices".
#define T4_NEED(expr) need(bool(expr), #expr)
    for (const QString& m : missing_photoin_host(w.photoinHost)) missing << QStringLiteral("photoinHost.") + m;
    for (const QString& m : w.photoinSignals.unconnected()) missing << QStringLiteral("photoinSignals.") + m;
    T4_NEED(w.programServices);
    T4_NEED(w.entryHost.program);
    T4_NEED(w.entryHost.pauseTimer); T4_NEED(w.entryHost.filetorikomi); T4_NEED(w.fileSelectHost.drawing_attachments);
    need(w.engine.dialogs, "FieldEngine.dialogs");
    need(bool(w.engine.kijyunkind), "FieldEngine.kijyunkind");
    // Compares the address and not just null: a host that points to a different engine would pass
    // a null test but miss the dialogs and hints set on this one.
    need(w.entryHost.engine == &w.engine, "entryHost.engine");
    need(w.syasintyouForm && w.syasintyouForm->host().engine == &w.engine, "AlbumHost.engine");
    // The screens shown on the work follow it.
    const QStringList deaf = w.work.unconnected();
    need(!deaf.contains(QStringLiteral("modified")), "Work.modified");
    need(!deaf.contains(QStringLiteral("begun")), "Work.begun");
    need(!deaf.contains(QStringLiteral("photosChanged")), "Work.photosChanged");
    need(!deaf.contains(QStringLiteral("deliveryChanged")), "Work.deliveryChanged");
    need(!deaf.contains(QStringLiteral("selectionChanged")), "Work.selectionChanged");
    // Null when there is no window or when it is of another class. In that case the checks built
    // on it are reported too, without an access through null.
    const auto* window = dynamic_cast<const InputErrorWindow*>(w.inputErrors.get());
    need(window, "TmainForm.inputErrors");
    need(window && window->hasHelp(), "InputErrorWindow.openHelp");
    need(w.syasintyouForm && w.syasintyouForm->report() == w.inputErrors.get(), "AlbumHost.report");
    need(w.syasintyouForm && w.syasintyouForm->host().program, "AlbumHost.program");
    need(w.syasintyouForm && w.syasintyouForm->host().excel, "AlbumHost.excel");
    need(w.treeForm && w.treeForm->host().program, "TreeHost.program");
    need(w.treeForm && w.treeForm->host().chooseEditLayout, "TreeHost.chooseEditLayout");
    need(w.treeForm && w.treeForm->host().guideNumber, "TreeHost.guideNumber");
    need(window && w.entryHost.report == w.inputErrors.get(), "entryHost.report");
    // The hint window must exist and be the very one the engine points to.
    const LazyHintWindow* hint = w.hintWindow.get();
    need(hint && w.engine.hint == hint, "FieldEngine.hint");
    need(hint && hint->hasHelp(), "ThintForm.openHelp");
    need(hint && hint->hasExplanations(), "ThintForm.openExplanation");
    T4_NEED(guide::guide_state().host);
    need(guide::guide_state().host && guide::guide_state().host->program, "GuideHost.program");
    // The hosts the window makes afresh at each press, made here the same way; making one
    // changes nothing in the window.
    TmainForm& made = const_cast<TmainForm&>(w);
    auto members = [&missing](const char* host, const QStringList& names) {
        for (const QString& m : names)
            if (const QString name = QString::fromLatin1(host) + u'.' + m; !missing.contains(name)) missing << name;
    };
    members("NarabikaeHost", missing_narabikae_host(made.sortHost(Qt::LeftButton)));
    members("Inputmaster2Host", missing_inputmaster2_host(made.phraseMasterHost()));
    need(made.phraseMasterHost().engine == &w.engine, "Inputmaster2Host.engine");
    // The context is checked for both values of its argument. members() skips a name already
    // listed, so a member missing from both is reported once.
    members("tdeliveryui_context", missing_creation_context(made.creationContext(false)));
    members("tdeliveryui_context", missing_creation_context(made.creationContext(true)));
    T4_NEED(program_dialogs_set());
    T4_NEED(pe::messageSinkSet());
    T4_NEED(plat::topLevelBoxSet());
#undef T4_NEED
    return missing;
}

// w may be null; then only the settings shared by the whole process are undone.
void unwire_main_program(TmainForm* w) {
    close_movingform();
    if (w) {
        // Assigning empty hosts destroys the callbacks that refer to the window, so none of them
        // can be called once it is gone.
        w->entryHost = {};
        w->fileSelectHost = {};
        w->engine.dialogs = nullptr;
        w->engine.kijyunkind = nullptr;
    }
    guide::guide_state().host = nullptr;
    // Removed only when they are this wiring's own boxes; dialogs set by someone else stay in
    // place.
    if (&program_dialogs() == &program_boxes()) set_program_dialogs(nullptr);
    if (own_page_messages()) pe::setMessageSink(nullptr);
    // Cleared so that a second unwiring does not remove a sink that somebody set in the meantime.
    own_page_messages() = false;
}

void wire_main_program(TmainForm& w) {
    // Dialogs already set (a test's) are kept.
    if (!program_dialogs_set()) set_program_dialogs(&program_boxes());
    // The guides' pages report through the page engine.
    if (!pe::messageSinkSet()) {
        pe::setMessageSink([](const QString& text) { show_plain_message(text); });
        own_page_messages() = true;
    }
    // Has to come before the wiring functions below, which store its address in the hosts.
    // Services already present are kept.
    if (!w.programServices) w.programServices = std::make_unique<MainServices>(w);
    // These two are stored, not run: the screens they make need the error window and the photo
    // host that are set up further down.
    w.make_album_screens = make_album_screens;
    w.make_list_screens = make_list_screens;
    w.album_export = [](TmainForm& form) {
        // Built at each press from the form that is passed in, so no context is kept between two
        // exports.
        const ExchangeContext c = exchange_context(form);
        photobtn11MouseDown(c, &form);
    };
    wire_photoin_host(w);
    wire_index_screens(w);
    // Creates the error and hint windows, so make_album_screens must not run before this step.
    wire_input_assistance(w);
    wire_guides(w);
}

}  // namespace t4
