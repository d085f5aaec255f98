#include "mainwindow/guidewiring.h"

#include "album/syasintyouform.h"
#include "album/treeform.h"
#include "common/mainsettings.h"
#include "common/paths.h"
#include "commonui/messages.h"
#include "entryscreens/fileselectform.h"
#include "guide/guideform.h"
#include "guide/guideservice.h"
#include "ledger/ledgerbackup.h"
#include "ledger/ledgerstate.h"
#include "mainwindow/mainform.h"
#include "mainwindow/mainhooks.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>

namespace t4 {

void wire_guides(TmainForm& w) {
    guide::GuideHooks& g = guide::guide_hooks();
    g.mainWindow = [&w]() -> QWidget* { return &w; };
    g.fileSelectionVisible = [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<TfileselectForm*>(top) && top->isVisible()) return true;
        return false;
    };
    g.addDemoTree = [&w] {
        if (w.treeForm) w.treeForm->tuika_demotree();
    };
    g.hidePhrasePanel = [&w] {
        if (w.syasintyouForm && w.syasintyouForm->gokuPanel) w.syasintyouForm->gokuPanel->hide();
    };
    g.openUrl = [](const QString& url) {
        const QUrl u(url);
        if (u.scheme() == QLatin1String("http") || u.scheme() == QLatin1String("https")) QDesktopServices::openUrl(u);
        else guide::glog(QStringLiteral("zexecute_link: not opened ") + url);
    };
    g.info = [](const QString& t) { ui_info(t); };
    g.backupGuideFile = [&w] { backup_zguidestring(exefolder, datafolder, w.services); };

    MainSubsystems& m = main_subsystems();
    m.zshow_guide = guide::zshow_guide;
    m.zshow_guide_once = guide::zshow_guide_once;
    m.zclose_guide_on_enter = guide::zclose_guide_on_enter;
    m.zis_guideform_visible = guide::zis_guideform_visible;
    m.zguideno = [] { return guide::guide_state().zguideno; };
    m.zread_guidestring = [] {
        guide::GuideState& s = guide::guide_state();
        s.exefolder = exefolder;
        s.datafolder = datafolder;
        s.userdatafolder = userdatafolder;
        s.versionLabel = kVersionLabel;
        s.developerFolder = is_developer_folder();
        guide::set_noshow_flags(currentsettings.zguide_noshow_flags.mid(0, 200));
        guide::zread_guidestring();
    };
    m.zfree_guidedata = guide::zfree_guidedata;

    // Message boxes stand above the guide window and give its pointers back when they close.
    MessageHooks mh = message_hooks();
    mh.guideWindow = []() -> QWidget* {
        QWidget* f = guide::current_guideform();
        return f && f->isVisible() ? f : nullptr;
    };
    mh.showGuideButtons = [] {
        if (guide::TzguideForm* f = guide::current_guideform(); f && f->isVisible()) f->show_guidebuttons();
    };
    mh.startGuideButtonsTimer = [] { guide::start_deferred(guide::Deferred::ShowButtons); };
    set_message_hooks(mh);
}

}  // namespace t4
