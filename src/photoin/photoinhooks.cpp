/*
 * Gives the photo windows one shared table of callbacks into the main program and wraps the common
 * calls, so that an unset hook is skipped or replaced by a default. The ledger is the exception:
 * pin_ledger returns a reference, so it raises when there is none. The wrappers look up their hook
 * on each call, so a hook set later takes effect at once.
 */
#include "photoin/photoinhooks.h"

#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "platform/errorchain.h"

namespace t4 {

PhotoinHooks& photoin_hooks() {
    static PhotoinHooks hooks;
    return hooks;
}

LedgerState& pin_ledger() {
    LedgerState* st = photoin_hooks().ledger ? photoin_hooks().ledger() : nullptr;
    if (!st) plat::fail(QStringLiteral("成果元帳が開かれていません。"));
    return *st;
}

const LedgerServices& pin_services() {
    // Static, so the reference handed out stays valid after the return.
    static const LedgerServices none;
    const LedgerServices* s = photoin_hooks().services ? photoin_hooks().services() : nullptr;
    return s ? *s : none;
}

QString pin_album_cell_image(const QString& file) {
    return photoin_hooks().album_cell_image ? photoin_hooks().album_cell_image(file) : file;
}

void pin_flageditt() {
    if (photoin_hooks().flageditt) photoin_hooks().flageditt();
}

void pin_save_currentpage(int tag) {
    if (photoin_hooks().save_currentpage) photoin_hooks().save_currentpage(tag);
}

void pin_updatedisplay(const QString& trace) {
    // The trace goes out even when no display hook is set.
    pin_services().trace(trace);
    if (photoin_hooks().updatedisplay) photoin_hooks().updatedisplay(trace);
}

void pin_thumbupdatedisplay(const QString& trace) {
    pin_services().trace(trace);
    if (photoin_hooks().thumbupdatedisplay) photoin_hooks().thumbupdatedisplay(trace);
}

void pin_treeUpdatedisplay() {
    if (photoin_hooks().treeUpdatedisplay) photoin_hooks().treeUpdatedisplay();
}

void pin_guide_once(int n) {
    if (photoin_hooks().zshow_guide_once) photoin_hooks().zshow_guide_once(n);
}

void pin_guide_close(int entryno) {
    if (photoin_hooks().zclose_guide_on_enter) photoin_hooks().zclose_guide_on_enter(entryno);
}

}  // namespace t4
