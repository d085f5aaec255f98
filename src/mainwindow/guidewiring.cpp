/*
 * Connects the main window with the guide service. wire_guides registers a host object through
 * which the service reaches the window, and read_main_guides fills the shared guide state before
 * reading the guides. The message box callbacks and the splash go through the same service.
 */
#include "mainwindow/guidewiring.h"

#include "album/syasintyouform.h"
#include "album/treeform.h"
#include "common/mainsettings.h"
#include "common/oneatatime.h"
#include "common/paths.h"
#include "commonui/messages.h"
#include "entryscreens/fileselectform.h"
#include "guide/guideform.h"
#include "guide/guideservice.h"
#include "guide/splash.h"
#include "ledger/ledgerbackup.h"
#include "ledger/ledgerstate.h"
#include "mainwindow/mainform.h"
#include "mainwindow/mainhooks.h"

#include <QApplication>

namespace t4 {

namespace {

// The main window as the guides' host.
class MainGuideHost : public guide::GuideHost {
public:
    // Takes the programServices pointer as it stands now, so a later replacement in the window
    // would not reach the host.
    explicit MainGuideHost(TmainForm& w) : w_(w) { program = w.programServices.get(); }
    ~MainGuideHost() override {
        // Clears the entry only if it still points here, so destroying an old host cannot
        // unregister a newer one.
        if (guide::guide_state().host == this) guide::guide_state().host = nullptr;
    }
    QWidget* mainWindow() override { return &w_; }
    bool fileSelectionVisible() override { return file_selection_visible(); }
    void addDemoTree() override {
        // Does nothing while the tree window does not exist.
        if (w_.treeForm) w_.treeForm->tuika_demotree();
    }
    void hidePhrasePanel() override {
        if (w_.syasintyouForm && w_.syasintyouForm->gokuPanel) w_.syasintyouForm->gokuPanel->hide();
    }
    void backupGuideFile() override { backup_zguidestring(exefolder, datafolder, w_.services); }

private:
    TmainForm& w_;
};

}  // namespace

// Searches the application's top-level windows, so no pointer to the form has to be kept. An
// existing but hidden form does not count.
bool file_selection_visible() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<TfileselectForm*>(top) && top->isVisible()) return true;
    return false;
}

void read_main_guides() {
    guide::GuideState& s = guide::guide_state();
    s.exefolder = exefolder;
    s.datafolder = datafolder;
    s.userdatafolder = userdatafolder;
    s.versionLabel = kVersionLabel;
    s.developerFolder = is_developer_folder();
    // At most the first 200 characters of the stored flags are passed on. The read follows last,
    // when folders and flags are set.
    guide::set_noshow_flags(currentsettings.zguide_noshow_flags.mid(0, 200));
    guide::zread_guidestring();
}

// The message about another splash does not stop this one. The guard object lives until
// show_splash returns.
void show_main_splash(QWidget* parent, UserDialogs& dialogs) {
    const OneAtATime one(dialog_kind<guide::TsprashForm>());
    if (one.another()) dialogs.plain(QStringLiteral("error #8540"));
    guide::show_splash(parent, {exefolder, settingsfilename, [](const QString& s) { append_log(s); }, {}}, dialogs);
}

MessageBoxHost main_message_box_host() {
    // Boxes stand above the guide window and give its pointers back when they close.
    MessageBoxHost h;
    // The guide form is looked up at each call rather than captured, so it may come and go between
    // boxes. A hidden guide counts as none.
    h.guideWindow = []() -> QWidget* {
        QWidget* f = guide::current_guideform();
        return f && f->isVisible() ? f : nullptr;
    };
    h.showGuideButtons = [] {
        if (guide::TzguideForm* f = guide::current_guideform(); f && f->isVisible()) f->show_guidebuttons();
    };
    h.startGuideButtonsTimer = [] { guide::start_deferred(guide::Deferred::ShowButtons); };
    return h;
}

// On a second call the assignment destroys the old host, whose destructor clears the service's
// pointer; the next line then sets the new one.
void wire_guides(TmainForm& w) {
    w.guideHost = std::make_unique<MainGuideHost>(w);
    guide::guide_state().host = w.guideHost.get();
}

}  // namespace t4
