// The main window's one-second tick: automatic backup, guide prompts and blinking buttons.
#include "mainwindow/mainform.h"

#include "common/mainsettings.h"
#include "common/textutil.h"
#include "commonui/makatibutton.h"
#include "entryscreens/indexcform.h"
#include "entryscreens/indexdform.h"
#include "guide/guideservice.h"
#include "ledger/ledgerbackup.h"
#include "mainwindow/guidewiring.h"
#include "platform/errorchain.h"

#include <QApplication>

namespace t4 {

// The constructor installs this as clock.backup. A plat::Error ends here as a message box, so it
// does not reach whoever ran the backup.
void TmainForm::auto_backup() {
    try {
        auto_backup_ledger(work.st(), currentsettings.backupmax, services);
    } catch (const plat::Error& e) {
        dialogs.information(e.message());
    }
}

void TmainForm::zguidedisplay_entity() {
    // The settings copy and the guide service's copy of the flags are set together, so the two
    // agree.
    currentsettings.zguide_noshow_flags = write_all_notices_on();
    guide::set_noshow_flags(currentsettings.zguide_noshow_flags);
}

void TmainForm::zguidedisplay_non_entity() {
    currentsettings.zguide_noshow_flags = write_all_blinks_off();
    guide::set_noshow_flags(currentsettings.zguide_noshow_flags);
    photobtn_tenmetutimerc->stop();
    photobtn_tenmetutimerg->stop();
}

// The button's own colour is the blink's only state: whatever is not fuchsia turns fuchsia, and
// fuchsia turns to the face colour. A lime button thus goes lime, fuchsia, face, and does not come
// back to lime by itself.
void TmainForm::blinkTick(TMakatiButton* b) {
    b->setColor(b->Color() == kFuchsia ? buttonFaceColor() : kFuchsia);
}

void TmainForm::autobackupTimerTimer() {
    // closeEvent raises closingflag before it clears the work's data, so a late tick touches none
    // of it. While paused, the backup clock's tick is dropped too.
    if (closingflag || timer_work_paused) return;
    plat::guarded(10924, [this] { tick(); });
}

void TmainForm::tick() {
    // Stands before every return below, so the backup clock also advances in photo mode and under
    // a modal box.
    clock.tick();
    const bool closing = guide::deferred_running(guide::Deferred::Close);
    if (work.kijyunkind() != 4 && !closing) {
        if (auto* c = Txml_indexcForm::current(); c && c->isVisible() && c->flagzg110done) guide::zshow_guide_once(118);
        if (auto* d = Txml_indexdForm::current(); d && d->isVisible() && d->flagzg130done) guide::zshow_guide_once(138);
    }
    if (!work.st().tree.flagsinhousiki || subformflag || closing || guide::deferred_running(guide::Deferred::Close2)) return;
    if (file_selection_visible()) return;
    if (work.st().photomodeflag) {
        photoModePrompts();
        return;
    }
    // The panel's guides wait while a box stands over the panel (the welcome window after
    // 再スタート): they speak of buttons the box keeps from the user, and beside the box at
    // 1024×768 there is no room for them off its text.
    if (QApplication::activeModalWidget()) return;
    // Both are read before zshow_guide_once can change the guide state, so a guide first shown in
    // this tick starts its blink at a later one.
    const bool guideUp8 = guide::zis_guideform_visible() && guide::guide_state().zguideno == 8;
    const bool guideUp9 = guide::zis_guideform_visible() && guide::guide_state().zguideno == 9;
    if (cPanel && cPanel->isVisible()) {
        if (cbtn6->Color() != kLime) {
            guide::zshow_guide_once(8);
            if (guideUp8 && notice_due(QStringLiteral("環境"), QStringLiteral("PHOTObtn点滅c"))) {
                notice_done(QStringLiteral("環境"), QStringLiteral("PHOTObtn点滅c"));
                photobtn_tenmetutimerc->start();
            }
        } else {
            const bool index = cbtn1->Color() == kLime;
            // With cbtn1 lime, kijyunkind 1 gives guide 63 and any other kind 62; with cbtn1 not
            // lime, 61 and 60.
            guide::zshow_guide_once(index ? (work.kijyunkind() == 1 ? 63 : 62) : (work.kijyunkind() == 1 ? 61 : 60));
        }
    } else if (gPanel && gPanel->isVisible()) {
        if (gbtn4->Color() != kLime) {
            guide::zshow_guide_once(9);
            if (guideUp9 && notice_due(QStringLiteral("環境"), QStringLiteral("PHOTObtn点滅g"))) {
                notice_done(QStringLiteral("環境"), QStringLiteral("PHOTObtn点滅g"));
                photobtn_tenmetutimerg->start();
            }
        } else {
            const bool index = gbtn1->Color() == kLime;
            // The same choice as for cPanel, ten higher: gbtn1 not lime with kijyunkind 1 gives
            // 71.
            guide::zshow_guide_once(index ? (work.kijyunkind() == 1 ? 73 : 72) : (work.kijyunkind() == 1 ? 71 : 70));
        }
    }
}

}  // namespace t4
