// The main window's buttons: their colours from the entered data, and what they open.
#include "mainwindow/mainform.h"

#include "album/photovalidation.h"
#include "album/syasintyouform.h"
#include "album/treeform.h"
#include "common/mainsettings.h"
#include "common/oneatatime.h"
#include "common/paths.h"
#include "commonui/makatibutton.h"
#include "entry/deliveryrecords.h"
#include "inputassist/corinscodes.h"
#include "entryscreens/fileselectform.h"
#include "entryscreens/indexdatasource.h"
#include "guide/guideservice.h"
#include "inputassist/validation.h"
#include "mainwindow/kankyoudlg.h"
#include "mainwindow/mainhooks.h"
#include "mainwindow/startup.h"
#include "mainwindow/supportnarabikaedlg.h"
#include "mainwindow/wiring.h"
#include "platform/errorchain.h"

#include <QFileInfo>
#include <QTimer>
#include <map>

namespace t4 {

// The colour is the verdict: button face when nothing is entered, kLime when the data passes,
// kFuchsia when it fails or when extra is false. With nothing entered, extra has no effect. Other
// code reads the colour back, so it is more than decoration.
void TmainForm::colourDataButton(TMakatiButton* b, int screen, int drawkind, bool extra) {
    DeliveryDataSource src = records_data_source(work.records());
    // Replaces the photo question of the general data source with one on the open work: a photo
    // counts when it is marked flagXML and has a file name that is not blank. Records are numbered
    // from 1, and a null record is skipped.
    src.any_photo_for_xml = [this] {
        const PhotoArray& photos = work.st().photos;
        for (int i = 1; i <= photos.sdatasuu; ++i) {
            const tsdata* r = photos.sdata(i);
            if (r && r->flagXML && !services.blank(r->filename)) return true;
        }
        return false;
    };
    const bool entered = is_anything_entered(engine.guideline_family(), src, screen, drawkind, nullptr, false);
    if (!entered) {
        b->setColor(buttonFaceColor());
        return;
    }
    bool passed;
    // The photo check colours the button quietly: no report window.
    if (screen == 4) passed = is_validdata(engine.guideline_family(), work.st().photos, work.st().tree, services, false, nullptr, false);
    else passed = check_form_input(engine, src, screen, drawkind, QString(), nullptr, false);
    b->setColor(passed && extra ? kLime : kFuchsia);
}

// With n = 0 the panel is idle: buttons are enabled and coloured by their data. With n from 1 to
// 10 that button alone is enabled and shown in kAqua. Any other n leaves the ten buttons disabled.
void TmainForm::setcbtn(int n) {
    plat::guarded(10871, [&] {
        ensure_panels();
        for (int i = 1; i <= 10; ++i) {
            cbtntable[i]->setColor(buttonFaceColor());
            cbtntable[i]->setEnabled(n == 0);
        }
        if (n > 0 && n <= 10) {
            cbtntable[n]->setEnabled(true);
            cbtntable[n]->setColor(kAqua);
        }
        if (n == 0) {
            QString corinsMessage;
            // The result is passed on as extra, so cbtn1 turns kFuchsia when this check fails even
            // if its form is in order. The message text is not shown.
            const bool corins = check_corins_data(corinsMessage);
            colourDataButton(cbtn1, 7, 0, corins);
            colourDataButton(cbtn3, 8, 0);
            colourDataButton(cbtn4, 9, 0);
            colourDataButton(cbtn7, 10, 0);
            colourDataButton(cbtnf, 12, 0);
            // cbtn2 and cbtn5 share screen 3 and differ only in the drawing kind, 2 and 3; gbtn3
            // on the design panel uses kind 1.
            colourDataButton(cbtn2, 3, 2);
            colourDataButton(cbtn5, 3, 3);
            colourDataButton(cbtn6, 4, 0);
            // Must follow the loop, which has just enabled the ten buttons for n = 0.
            cbtnf->setEnabled(work.st().worktype == 3);
        }
    });
}

void TmainForm::recolourDataButtons() {
    // While a sub screen is open the panel shows a single active button; recolouring with 0 would
    // enable the others in the middle of it.
    if (subformflag) return;
    // isHidden() tells whether the panel itself was hidden, so the panel still counts while the
    // main window is out of view. If neither panel is in use, nothing happens.
    if (cPanel && !cPanel->isHidden()) setcbtn(0);
    else if (gPanel && !gPanel->isHidden()) setgbtn(0);
}

// Follows the same rule for n as setcbtn, with eight buttons.
void TmainForm::setgbtn(int n) {
    ensure_panels();
    for (int i = 1; i <= 8; ++i) {
        gbtntable[i]->setColor(buttonFaceColor());
        gbtntable[i]->setEnabled(n == 0);
    }
    if (n > 0 && n <= 8) {
        gbtntable[n]->setEnabled(true);
        gbtntable[n]->setColor(kAqua);
    }
    // These two stay disabled for any n, so the lines have to come after the loop and after the
    // single button is enabled.
    gbtn5->setEnabled(false);
    gbtn6->setEnabled(false);
    if (n == 0) {
        colourDataButton(gbtn1, 1, 0);
        colourDataButton(gbtn2, 2, 0);
        colourDataButton(gbtn3, 3, 1);
        colourDataButton(gbtn4, 4, 0);
    }
}

// Starts by enabling the existing buttons, so a lock left by an earlier call goes away. Table
// entries can be null. Buttons 1 and 8 lock the rest while current; an n outside 1 to 9 highlights
// none.
void TmainForm::setphotobtn(int n) {
    ensure_panels();
    for (TMakatiButton* b : photobtntable) {
        if (!b) continue;
        b->setColor(buttonFaceColor());
        b->setEnabled(true);
    }
    if (n >= 1 && n <= 9 && photobtntable[n]) {
        photobtntable[n]->setColor(kPhotoCurrent);
        if (n == 1 || n == 8)
            for (TMakatiButton* b : photobtntable)
                if (b && b != photobtntable[n]) b->setEnabled(false);
    }
}

// ---------------------------------------------------------------- buttons

void TmainForm::restartbtnCClick() {
    guide::zclose_guide_on_enter(23);
    // What was typed on the shown photo page goes into the records before the save question.
    save_currentpage(9);
    if (work.isModified()) {
        const int r = dialogs.question(kCloseSaveQuestion, QStringLiteral("mbyes,mbno,mbabort"));
        // Any answer but yes or no stops the restart, with the work still marked as changed.
        if (r != kResultYes && r != kResultNo) return;
        if (r == kResultYes) mototyousavebtnCClick();
    }
    // At this point the changes were either saved or given up with "no", so the mark is cleared
    // before the restart.
    work.clearModified();
    // Photo mode is ended and the work panel shown before start_syori, so the restart does not
    // begin from the photo screen.
    if (work.st().photomodeflag) {
        hide_syasi_kakei_files();
        work.st().photomodeflag = false;
        showWorkPanel();
    }
    start_syori();
}

// Prepares the state the photo screen relies on before it is laid out: a tree that is not empty, a
// valid screen style and page 1.
void TmainForm::cbtn6Click_entity() {
    plat::guarded(10843, [&] {
        spanel_show();
        if (work.st().tree.preorder().empty()) work.st().tree.tuika_initialtree(services);
        // A style below 1 counts as not chosen and becomes 2.
        if (work.st().gamenstyleno < 1) work.st().gamenstyleno = 2;
        const auto& folders = work.st().sourcecurrentfilename;
        // Button numbers are one above style numbers, so style 2 highlights photo button 3. This
        // waits until both of the first two folder names are set.
        if (!folders[0].isEmpty() && !folders[1].isEmpty()) setphotobtn(work.st().gamenstyleno + 1);
        work.st().photos.currentsyasinpage = 1;
        // The screens follow the work once laid out.
        change_gamenstyle(work.st().gamenstyleno, Qt::LeftButton, true);
    });
}

// Leaves photo mode. Each check that fails returns early with photomodeflag still set, so the user
// stays on the photo screen to correct the data; the mode changes only after the last check.
void TmainForm::photobtn12Click() {
    plat::guarded(10885, [&] {
        guide::zclose_guide_on_enter(1002);
        if (work.st().gamenstyleno == 1) {
            dialogs.information(kTreeEditRefusal);
            return;
        }
        // The phrase panel goes first: a phrase typed last is kept as a recent one before the
        // page is stored.
        if (syasintyouForm) syasintyouForm->gokupanel_visible_false(true);
        if (!check_all_folder_names(work.st(), services)) return;
        // The page's last typing reaches the records (and marks the work changed when it does).
        save_currentpage(8);
        // Goes last among the checks, as it shows the error report and judges the records just
        // stored.
        if (!photo_is_validdata()) return;
        hide_syasi_kakei_files();
        work.st().photomodeflag = false;
        showWorkPanel();
        // Guide 19 moves on to guide 20 only if it is the one on show; any other guide is left
        // alone.
        if (guide::zis_guideform_visible() && guide::guide_state().zguideno == 19)
            guide::zshow_guide(20);
        if (syasintyouForm) syasintyouForm->disableModoru();
    });
}

void TmainForm::reset_photo_block_later(int block) {
    if (TsyasintyouForm* f = syasintyouForm)
        QTimer::singleShot(300, f, [f, block] {
            if (block >= 1 && block <= TsyasintyouForm::kSlots) f->initialize_one_syasin_block(block);
        });
}

bool TmainForm::photo_is_validdata() {
    // Saves first so that the check sees what was just typed; the fields are then recoloured
    // before the report opens.
    save_currentpage(8);
    // Without the report window (a window not wired) the report goes to the plain box.
    BoxReport plain([this](const QString& t) { dialogs.plain(t); });
    // The plain report is a local object, so this pointer is valid only during this call.
    InputErrorReport* report = inputErrors ? inputErrors.get() : &plain;
    if (syasintyouForm) syasintyouForm->colourFields();
    // The user may leave photo mode with the errors ignored ("無視する").
    return is_validdata(engine.guideline_family(), work.st().photos, work.st().tree, services, false, report, true);
}

// Takes a snapshot of the current folders and kinds for one launch. The callbacks capture this
// form, so the context must not be kept beyond it.
LaunchContext TmainForm::launchContext() {
    LaunchContext c(dialogs);
    c.exefolder = exefolder;
    c.deliveryfolder = work.st().deliveryfolder;
    c.worktype = work.st().worktype;
    c.kijyunkind = work.st().kijyunkind;
    c.hideMain = [this] {
        savedLeft_ = x();
        showMinimized();
    };
    c.restoreMain = [this] { showNormal(); };
    c.runChild = runChild;
    return c;
}

// The design flag selects the error number, the guide to close and the photo button of the
// matching panel.
void TmainForm::viewerButtonClick(bool design) {
    plat::guarded(design ? 10914 : 10913, [&] {
        guide::zclose_guide_on_enter(design ? 19 : 18);
        if (work.st().deliveryfolder.isEmpty() || !QFileInfo(work.st().deliveryfolder).isDir()) {
            dialogs.information(QStringLiteral("電子成果未作成のためこの操作は無効です。"));
            return;
        }
        if (!call_viewer(launchContext())) return;
        // Uses the button colour as stored state: kLime means that photo data is entered and
        // passed its check in colourDataButton. Changing the colours there would change when this
        // question appears.
        if (narabikae_question_due((design ? gbtn4 : cbtn6)->Color() == kLime))
            show_narabikae_question(this, dialogs, [this](QDialog* d) { return runDialog(d); });
    });
}

void TmainForm::checkButtonClick(bool design) {
    plat::guarded(design ? 10891 : 10892, [&] {
        guide::zclose_guide_on_enter(design ? 16 : 17);
        if (work.st().deliveryfolder.isEmpty() || !QFileInfo(work.st().deliveryfolder).isDir()) {
            dialogs.information(QStringLiteral("電子成果未作成のためこの操作は無効です。"));
            return;
        }
        // call_checksystem returns after the tool has ended, so this guide appears once the user
        // is back in the main window.
        if (call_checksystem(launchContext())) guide::zshow_guide_once(design ? 127 : 122);
    });
}

void TmainForm::indexButtonClick(bool design) {
    plat::guarded(design ? 10865 : 10845, [&] {
        // Set before the window moves, so that recolourDataButtons leaves the panel alone while
        // the index screen is open.
        subformflag = true;
        guide::zclose_guide_on_enter(design ? 10 : 2);
        // Remembered before the window is moved away; only the horizontal position is put back
        // below.
        const int left = x();
        move_out_of_sight();
        // Serves as a scope guard: its deleter calls back_in_sight and deletes nothing. It also
        // runs if open_index_screen throws, so the window does not stay out of sight.
        const std::unique_ptr<TmainForm, void (*)(TmainForm*)> backInSight(this, [](TmainForm* f) { f->back_in_sight(); });
        open_index_screen(*this, design);
        // The work is marked changed on every return from the screen, whatever was done there.
        work.markModified(design ? 3 : 2);
        subformflag = false;
        move(left, y());
        design ? gpanel_show() : cpanel_show();
    });
}

void TmainForm::documentButtonClick(int button, bool design) {
    // Maps a button and its panel to the guide that closes on the click; the same button number
    // has a different guide on each panel.
    static const std::map<std::pair<int, bool>, int> entry = {{{2, false}, 3}, {{3, false}, 7}, {{4, false}, 6},
                                                              {{5, false}, 4}, {{7, false}, 8}, {{10, false}, 20},
                                                              {{2, true}, 9},  {{3, true}, 5}};
    if (button == 10 && !design) {
        // FACILITY: the button of work type 3 only.
        plat::guarded(10916, [&] {
            guide::zclose_guide_on_enter(20);
            if (work.st().worktype == 3) openDocuments(button, design);
        });
        return;
    }
    // at() throws for a pair that is not in the table, so a new document button needs an entry
    // here as well as in openDocuments.
    guide::zclose_guide_on_enter(entry.at({button, design}));
    openDocuments(button, design);
}

void TmainForm::openDocuments(int button, bool design) {
    subformflag = true;
    move_out_of_sight();
    const std::unique_ptr<TmainForm, void (*)(TmainForm*)> backInSight(this, [](TmainForm* f) { f->back_in_sight(); });
    // Leaves just the clicked button enabled and highlighted while its selection screen is open.
    design ? setgbtn(button) : setcbtn(button);
    // The document buttons of the two delivery panels open the selection screen of their kind.
    static const std::map<std::pair<int, bool>, int> kinds = {
        {{2, true}, kReportKind}, {{3, true}, kDrawingKind}, {{2, false}, kDrawingsKind}, {{3, false}, kMeetKind},
        {{4, false}, kPlanKind},  {{5, false}, kDrawingfKind}, {{7, false}, kOthrsKind}, {{10, false}, kFacilityKind}};
    // A pair without a kind opens nothing, yet the flag and the panel are still put back below.
    if (const auto it = kinds.find({button, design}); it != kinds.end()) open_file_selection(*this, it->second);
    subformflag = false;
    design ? gpanel_show() : cpanel_show();
}

void TmainForm::kankyoubtnClick() {
    const OneAtATime one(dialog_kind<Tkankyousetteidlg>());
    if (one.another()) dialogs.plain(QStringLiteral("error #4933"));
    Tkankyousetteidlg dlg(dialogs, pickerStart, this);
    dlg.exec();
    // The clock keeps its own copy of the cycle, so a change from 10 to 30 reaches it here. After
    // Cancel this copies the value that currentsettings already had.
    clock.backupcycle = currentsettings.backupcycle;
}

}  // namespace t4
