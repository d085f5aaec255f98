// The main window's start-up steps and the start dialog loop.
#include "mainwindow/mainform.h"

#include "common/fileutil.h"
#include "common/mainsettings.h"
#include "common/oneatatime.h"
#include "common/paths.h"
#include "common/settings.h"
#include "entry/deliveryrecords.h"
#include "inputassist/corinscodes.h"
#include "inputassist/engine.h"
#include "inputassist/gokumaster.h"
#include "inputassist/rulesfile.h"
#include "ledger/classification.h"
#include "ledger/photochecks.h"
#include "mainwindow/guidewiring.h"
#include "mainwindow/hozonbasyodlg.h"
#include "mainwindow/mainformparts.h"
#include "mainwindow/startdlg.h"
#include "mainwindow/startup.h"
#include "mainwindow/youkoso2dlg.h"
#include "photoin/sourceform.h"
#include "platform/errorchain.h"
#include "platform/inifile.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace t4 {

bool TmainForm::FormCreate() {
    return plat::guarded(10823, [&]() -> bool {
        // The system's name goes into the support mail; on Debian there is no Windows version to check.
        osname = current_osname();
        if (exefolder.isEmpty()) exefolder = remove_lastbackslash(QCoreApplication::applicationDirPath());
        if (is_program_in_root(exefolder)) {
            dialogs.plain(program_in_root_message(exefolder));
            startabortflag = true;
            return false;
        }
        setup_program_paths();
        datafolder = userdatafolder;
        // What photo-check saves cut short left; otherwise it stays until the store is looked over.
        tidy_photo_checks_store();

        settingscontext ctx;
        ctx.screenwidth = screenRect().width();
        // The window's 12-pixel design font as the screen's dots per inch scale it (-15 at 120).
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            ctx.mainfontheight = -qRound(12 * screen->logicalDotsPerInchX() / 96.0);
        ctx.report = [this](const QString& m) { dialogs.plain(m); };
        {
            // A first start fills in dozens of keys: the settings file is written once.
            plat::IniWriteBatch batch;
            read_startup_settings(currentsettings, kVersionLabel, ctx);
            QString why;
            if (!batch.commit(&why))
                dialogs.plain(QStringLiteral("設定ファイルに書き込めませんでした。\r") + why);
        }
        firststartflag = currentsettings.firststartflag;
        clock.backupcycle = currentsettings.backupcycle;

        copy_shipped_data(exefolder, datafolder);

        const bool haveMaster = QFileInfo::exists(datafolder + QStringLiteral("/語句マスター.txt")) ||
                                QFileInfo::exists(datafolder + QStringLiteral("/語句マスターoriginal.txt"));
        prepare_and_load_goku_master(dialogs);
        if (!haveMaster) startabortflag = true;
        read_kousyu_settings(currentsettings);
        // The work begins again with the program's folders and settings.
        LedgerState next = freshState();
        next.filekanrenflag = currentsettings.filekanrenflag;
        beginWork(std::move(next));
        return !startabortflag;
    });
}

void TmainForm::FormShow() {
    plat::guarded(10828, [&] {
        if (startabortflag) {
            close();
            return;
        }
        subformflag = false;
        read_formshow_settings(currentsettings);
        // The album tree's 様式 button starts as the user left it.
        work.st().tree.yousiki = currentsettings.treeyousiki == QStringLiteral("様式Ａ") ? QStringLiteral("様式Ａ")
                                                                                       : QStringLiteral("様式Ｂ");
        if (firststartflag) zguidedisplay_entity();
        read_main_guides();
        closingflag = false;
        hide_syasi_kakei_files();
        show_main_splash(this, dialogs);
        ensure_panels();
        // The rule tables serve the input screens only: read once the splash has gone, so its
        // picture comes up sooner and a refusal of the rules file is not hidden behind it.
        read_siyoujyouken(dialogs);
        load_corins_kousyu_table(exefolder);
        fill_corins_code_lists(dialogs);
        clock.backupcounter = BackupClock::kNotStarted;
        ashowTimer->start();
    });
}

void TmainForm::ashowTimerTimer() {
    plat::guarded(10829, [&] {
        ashowTimer->stop();
        read_hozonbasyolist_at_start();
        move_out_of_sight();
        read_kousyu_settings(currentsettings);
        engine.photo_phrase_worktype = currentsettings.kousyu2;
        engine.load_photo_phrase_lists();
        show_mainform_caption();
        // The photo screens have no deferred set-up of their own here: the start runs at once.
        QTimer::singleShot(0, this, [this] { start_syori(); });
    });
}

// ---------------------------------------------------------------- start dialog

void TmainForm::xml_all_data_allclear() {
    plat::guarded(10822, [&] { work.clearRecords(); });
}

bool TmainForm::start_syori() {
    return plat::guarded(11244, [&]() -> bool {
        ensure_panels();
        fresh_ledger();
        // The photo list and the reference-drawing list show nothing of the work before.
        for (TsourceForm* list : {sourceForm, source2Form})
            if (list) list->emptyList();
        show_youkoso_if_due(this, kVersionLabel, dialogs, runWelcome);
        return show_startdlg(1);
    });
}

bool TmainForm::show_startdlg(int enterno) {
    append_log(QStringLiteral("show_startdlgggggg#1 enterno=%1").arg(enterno));
    return plat::guarded(11245, [&] { return startdlgLoop(); });
}

bool TmainForm::startdlgLoop() {
    auto endProgram = [this] {
        noclosepromptflag = true;
        delete startdlg;
        startdlg = nullptr;
        programended = true;
        QGuiApplication::setQuitOnLastWindowClosed(true);
        close();
        // A hidden window closing ends no event loop by itself.
        if (outOfSight_) QCoreApplication::quit();
        return false;
    };
    auto release = [this] {
        delete startdlg;
        startdlg = nullptr;
    };
    for (;;) {
        move_out_of_sight();
        if (!startdlg) {
            startdlg = new TstartDlg(dialogs, photoinHost, this);
            startdlg->versionLabel = kVersionLabel;
            startdlg->datafolder = datafolder;
        }
        startdlg->hozonbasyolist = hozonbasyolist;
        startdlg->kizonmototyoufilename.clear();
        startdlg->backupfilename.clear();
        // The photo-location substitutions and missing photos found for the work before stay
        // with it: the next ledger is read, resolved and saved without them.
        LedgerState& st = work.st();
        st.missingphotolist.clear();
        st.yomikae_oldlist.clear();
        st.yomikae_newlist.clear();
        set_kousyulevel_fixed(work.st().tree, true, [this](const QString& line) { services.trace(line); });
        const int result = startdlg->exec();
        work.clearModified();
        noclosepromptflag = false;
        clock.restart();

        // A ledger that is refused or cannot be read gives the start dialog again, with the
        // reader's message said, so the user chooses another instead of starting the program anew.
        if (result == QDialog::Accepted && startdlg->radiobutton1->isChecked()) {
            if (mototyouopenn(read_setting(QStringLiteral("ファイル"), QStringLiteral("前回"), QString()))) {
                release();
                return true;
            }
            continue;
        }
        if (result == QDialog::Accepted && startdlg->RadioButton2->isChecked()) {
            const QString chosen = startdlg->kizonmototyoufilename;
            const bool opened = !chosen.isEmpty() && QFileInfo(chosen).isFile() ? mototyouopenn(chosen) : mototyouopenmain();
            if (!opened) continue;
            clock.restart();
            release();
            return true;
        }
        if (result == QDialog::Accepted && !startdlg->RadioButton3->isChecked()) {
            const QString backup = startdlg->backupfilename;
            if (startdlg->RadioButton4->isChecked() && !backup.isEmpty() && mototyouopenn(backup)) {
                release();
                return true;
            }
            if (startdlg->RadioButton4->isChecked() && backup.isEmpty())
                dialogs.information(QStringLiteral("開くバックアップファイルが選択されていません。\r【本ソフトが作成してきた自動バックアップファイルを開く】をクリックしてファイルを選択してください。"));
            continue;
        }
        if (result == QDialog::Accepted) {
            write_setting(QStringLiteral("ファイル"), QStringLiteral("前回"), QString());
            NewWorkChoice chosen;
            chosen.kijyunkind = work.st().kijyunkind;
            chosen.worktype = work.st().worktype;
            Guideline g;
            if (guideline_for_value(startdlg->selectedGuideline(), g)) {
                write_setting(QStringLiteral("xml"), QStringLiteral("業務or工事"), QString::number(g.gyoumuorkouji));
                chosen.kijyunkind = g.kijyunkind;
                chosen.worktype = g.worktype;
            }
            if (!kakukouji_hozonbasyositei(chosen.worktype, chosen.folders)) continue;
            beginWork(freshState(), &chosen);
            if (work.st().worktype % 2 != 0) cpanel_show();
            else gpanel_show();
            rebuild_album_screens();
            show_mainform_caption();
            clock.restart();
            release();
            return true;
        }
        if (result == QDialog::Rejected) return endProgram();
        if (result == TstartDlg::kSorterResult) {
            start_sortdesk_direct(launchContext());
            continue;
        }
        release();
        return false;
    }
}

bool TmainForm::kakukouji_hozonbasyositei(int worktype, WorkFolders& chosen) {
    const OneAtATime one(dialog_kind<ThozonbasyoDlg>());
    if (one.another()) dialogs.plain(QStringLiteral("error #222"));
    ThozonbasyoDlg dlg(worktype, exefolder, dialogs, pickerStart, this);
    if (dlg.exec() != QDialog::Accepted) {
        delete startdlg;
        startdlg = nullptr;
        return false;
    }
    chosen = dlg.folders;
    return true;
}

}  // namespace t4
