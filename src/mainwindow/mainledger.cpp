// The main window's ledger commands: save, overwrite, open (with the put-right of interrupted
// creations) and the edit mark.
#include "mainwindow/mainform.h"

#include "album/treeform.h"
#include "common/mainsettings.h"
#include "common/paths.h"
#include "common/settings.h"
#include "commonui/messages.h"
#include "delivery/deliveryswap.h"
#include "deliveryui/creationchoices.h"
#include "guide/guideservice.h"
#include "ledger/ledgercommands.h"
#include "ledger/albumtree.h"
#include "ledger/ledgerfile.h"
#include "mainwindow/startup.h"
#include "photoin/missingphotodlg.h"
#include "platform/errorchain.h"

#include <QApplication>
#include <QFileInfo>

namespace t4 {

// The path goes only to after_ledger_saved; the caption and the remembered last file come from the
// work state, which must already carry the new name when this runs.
void TmainForm::afterSave(const QString& path) {
    const QString box = after_ledger_saved(path, datafolder, hozonbasyolist, work.st().mototyoufilename);
    if (!box.isEmpty()) dialogs.plain(box);
    show_mainform_caption();
    write_setting(QStringLiteral("ファイル"), QStringLiteral("前回"), work.st().mototyoufilename);
    work.saved();
    tellLockNotice();
}

void TmainForm::tellLockNotice() {
    const QString notice = work.takeLockNotice();
    if (!notice.isEmpty()) dialogs.information(notice);
}

// A path to be asked again and a refused overwrite go back to the dialog. A cancel, a finished
// save and a failed one leave the loop and end at showWorkPanel.
void TmainForm::saveAsLoop() {
    const QString folder = work.st().mototyoufolder;
    // A missing folder is only reported; the dialog still opens with it as its starting folder.
    if (!QFileInfo(folder).isDir()) dialogs.plain(QStringLiteral("error#3021  ") + folder + QStringLiteral("は存在しません。"));
    // The work type picks the guide: type 2 gives 51 and type 3 gives 52; of the others an odd
    // type gives 54 and an even one 53, so type 1 opens guide 54.
    const int wt = work.st().worktype;
    // The save dialog opens centred with this guide beside it (t4::place_file_dialog).
    guide::zshow_guide(wt == 2 ? 51 : wt == 3 ? 52 : wt % 2 ? 54 : 53);
    const QString name = work.st().mototyoufilename.isEmpty() ? QString() : QFileInfo(work.st().mototyoufilename).fileName();
    for (;;) {
        const QString chosen = dialogs.saveFile(this, QStringLiteral("成果元帳ファイルの保存"), folder, name, ledger_save_filter(wt));
        append_log(QStringLiteral("mototyousavebtnCClickkkkkkkk#3 ") + chosen);
        if (chosen.isEmpty()) break;
        // From here on v.path, not the text the user chose, is the file that is asked about and
        // written.
        const SaveAsVerdict v = check_saveas_path(chosen, folder, exefolder, wt, is_developer_folder());
        if (v.step == SaveAsStep::askAgain) {
            dialogs.information(v.message);
            continue;
        }
        if (v.step == SaveAsStep::stop) {
            dialogs.information(v.message);
            guide::zclose_guide_on_enter(1003);
            return;
        }
        append_log(QStringLiteral("mototyousavebtnCClickkkkkkkk#4 ") + v.path);
        if (v.askGuide && !dialogs.yesNo(guide_folder_save_question(folder))) return;
        append_log(QStringLiteral("mototyousavebtnCClickkkkkkkk#5"));
        if (QFileInfo::exists(v.path) && !dialogs.yesNo(overwrite_question(v.path))) continue;
        append_log(QStringLiteral("mototyousavebtnCClickkkkkkkk#6"));
        // A failed save is reported and then leaves the loop like a finished one; the user has to
        // start the command again for another try.
        try {
            mototyousavee(work.st(), v.path, false, services);
        } catch (const plat::Error& e) {
            dialogs.information(e.message());
        }
        append_log(QStringLiteral("mototyousavebtnCClickkkkkkkk#7"));
        break;
    }
    guide::zclose_guide_on_enter(1004);
    showWorkPanel();
}

// In photo mode the tree's folder names are checked, as the tree edit judges them.
bool TmainForm::treeNamesSavable() {
    // Outside photo mode the names are not checked. After a failed check the tree form, if there
    // is one, moves to the node the work state marks as selected, and the calling command gives up
    // the save.
    if (!work.st().photomodeflag || check_all_folder_names(work.st(), services)) return true;
    if (treeForm) treeForm->selectNode(work.st().tree.selected);
    return false;
}

// Asks for a file name even when the ledger already has one. Screen style 1 is refused first,
// before the guide is closed or a name is checked.
void TmainForm::mototyousavebtnCClick() {
    plat::guarded(10846, [&] {
        append_log(QStringLiteral("mototyousavebtnCClickkkkkkkk#1"));
        if (work.st().gamenstyleno == 1) {
            dialogs.information(kTreeEditRefusal);
            return;
        }
        guide::zclose_guide_on_enter(21);
        if (!treeNamesSavable()) return;
        append_log(QStringLiteral("mototyousavebtnCClickkkkkkkk#2"));
        saveAsLoop();
    });
}

// Saves under the present name without asking. A ledger that has no name yet, or whose file is
// gone from the disk, goes through the save dialog instead.
void TmainForm::mototyouuwagakiBtnCClick() {
    plat::guarded(10848, [&] {
        if (work.st().gamenstyleno == 1) {
            dialogs.information(kTreeEditRefusal);
            return;
        }
        guide::zclose_guide_on_enter(22);
        if (!treeNamesSavable()) return;
        const QString file = work.st().mototyoufilename;
        if (!file.isEmpty() && QFileInfo(file).isFile()) {
            try {
                // The return after a failure keeps the completion notice below from appearing for
                // a file that was not written.
                mototyousavee(work.st(), file, false, services);
            } catch (const plat::Error& e) {
                dialogs.information(e.message());
                return;
            }
            if (uwagakidlg) dialogs.plain(QStringLiteral("error #2969"));
            show_uwagakidlg(QStringLiteral("上書き保存完了"));
        } else {
            saveAsLoop();
        }
    });
}

// The edit mark is cleared before the dialog opens, so it stays cleared after a cancel: a caller
// must have settled unsaved changes beforehand. Returns true only when a ledger was opened.
bool TmainForm::mototyouopenmain() {
    return plat::guarded(10849, [&]() -> bool {
        work.clearModified();
        const QString folder = QFileInfo(work.st().mototyoufolder).isDir() ? work.st().mototyoufolder : QString();
        for (;;) {
            const QString file = dialogs.openFile(this, QStringLiteral("成果元帳ファイルを開く"), folder, kLedgerOpenFilter);
            if (file.isEmpty()) return false;
            // A wrong extension brings the dialog back; a failed read of an accepted file does
            // not, as its result is returned at once.
            if (!is_ledger_extension(file)) {
                dialogs.information(QStringLiteral("拡張子が.motoでも.motoeでも.motokでもないファイル名は受け付けません。"));
                continue;
            }
            return mototyouopenn(file);
        }
    });
}

// A delivery creation of this ledger that was killed midway is put right when the ledger opens:
// in the folder of its last delivery and in the default targets of both kinds.
void TmainForm::put_right_interrupted_creations() {
    // Up to three folders are searched: the one of the last delivery and the parents of the
    // construction and design targets. They often coincide, and removing duplicates keeps one
    // folder from being put right and reported twice.
    QStringList folders{work.st().deliveryfolder};
    for (const bool design : {false, true})
        folders << QFileInfo(default_target(work.st().seikafolder,
                                            ledger_name_for_target(work.st().mototyoufilename, design)))
                       .absolutePath();
    folders.removeDuplicates();
    QStringList said;
    for (const QString& f : folders) {
        // Without a seika folder the default targets have no real base, so only the last delivery
        // folder is looked at.
        if (f.isEmpty() || (work.st().seikafolder.isEmpty() && f != work.st().deliveryfolder)) continue;
        try {
            // Errors are caught for each folder and reported with the other results, so one
            // unreadable folder stops neither the rest nor the opening of the ledger.
            said << recover_interrupted_creation(f, work.st().workfolder);
        } catch (const std::exception& e) {
            said << plat::failureText(e);
        }
    }
    if (!said.isEmpty()) dialogs.information(said.join(QStringLiteral("\r\r")));
}

bool TmainForm::mototyouopenn(const QString& path) {
    // Two programs saving one ledger lose one side's changes: the user chooses.
    if (!is_backup_path(path) && work.openElsewhere(path)) {
        if (!dialogs.yesNo(ledger_in_use_question(path))) return false;
        work.toldOpenElsewhere(path);
    }
    // The reading must succeed before the screens and the remembered file name are changed; on
    // false the steps after it are skipped.
    if (!readLedger(path)) return false;
    takeOpenedLedger(path);
    // A corrected folder became a substitution: read the ledger again with it.
    if (findMissingPhotos()) return mototyouopenn(path);
    append_log(QStringLiteral("mototyouopennnn endd"));
    return true;
}

// The album screens are dropped before the work they show is replaced, and built again from the
// newly read state.
bool TmainForm::readLedger(const QString& path) {
    drop_album_screens();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = false;
    try {
        ok = work.open(path, services);
    } catch (const plat::Error& e) {
        // Qt stacks override cursors, so each way out needs one restore. Here it comes before the
        // message, which would otherwise stand under a wait cursor.
        QApplication::restoreOverrideCursor();
        dialogs.information(e.message());
        return false;
    }
    QApplication::restoreOverrideCursor();
    rebuild_album_screens();
    return ok;
}

void TmainForm::takeOpenedLedger(const QString& path) {
    if (is_backup_path(path)) dialogs.information(kBackupOpenedMessage);
    showOpenedLedger();
    show_mainform_caption();
    // The work is already on screen at this point, so the report on interrupted creations appears
    // over the ledger it belongs to.
    put_right_interrupted_creations();
    write_setting(QStringLiteral("ファイル"), QStringLiteral("前回"), work.st().mototyoufilename);
    tellLockNotice();
    clock.restart();
    // Showing the opened ledger is no change of it.
    work.clearModified();
}

// True tells the caller to read the ledger again. The missing list is emptied whatever the user
// answered, so the same entries are not asked about twice.
bool TmainForm::findMissingPhotos() {
    if (!work.st().missingphotolist.isEmpty()) {
        const int r = show_syasingazou_findnewdlg(photoinHost, this, work.st());
        work.st().missingphotolist.clear();
        if (r == 1) return true;
        dialogs.information(kMissingPhotosAdvice);
    }
    // Files gone from their place and taken from the copies made when they were linked: the
    // album shows the copies, so the user is told which.
    const bool copiesTaken = work.st().filekanrenflag && !work.st().linkedfilelist.lines.isEmpty();
    // In a developer folder the list of copies is shown even when filekanrenflag is off; an empty
    // list shows nothing in either case.
    if (copiesTaken || (is_developer_folder() && !work.st().linkedfilelist.lines.isEmpty()))
        show_fuzaidlg(photoinHost, this, work.st());
    return false;
}

void TmainForm::workModified(int) {
    // The cycle is copied at each edit, so a changed setting takes effect with the next edit and
    // needs no restart.
    clock.backupcycle = currentsettings.backupcycle;
    // Testing the end of the title keeps the caption from being rebuilt at each further edit once
    // it reads 未指定.
    clock.edited();
    // A command that left the ledger unnamed (paste-all) no longer names the old file above.
    if (work.st().mototyoufilename.isEmpty() && !windowTitle().endsWith(QStringLiteral("未指定"))) show_mainform_caption();
}

}  // namespace t4
