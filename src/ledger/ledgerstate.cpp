/*
 * Copies settings from one open work's state to another, lends linked-file code a view of the
 * state, and picks the ledger's file extension.
 */
#include "ledger/ledgerstate.h"

#include "ledger/ledgerservices.h"

namespace t4 {

// Of the tree only these two settings are copied; its nodes, the photos, delivery data and work
// folders stay as the target has them.
void LedgerState::carryOver(const LedgerState& from) {
    exefolder = from.exefolder;
    datafolder = from.datafolder;
    versionLabel = from.versionLabel;
    syasinjidouflags = from.syasinjidouflags;
    filekanrenflag = from.filekanrenflag;
    deliveryfolder = from.deliveryfolder;
    mototreekind = from.mototreekind;
    currentmototreefile = from.currentmototreefile;
    yomikae_oldlist = from.yomikae_oldlist;
    yomikae_newlist = from.yomikae_newlist;
    gamenstyleno = from.gamenstyleno;
    tree.kousyulevel = from.tree.kousyulevel;
    tree.yousiki = from.tree.yousiki;
}

// The context points at this state's own list and at `svc`, so both must outlive it.
LinkContext LedgerState::linkContext(const LedgerServices& svc) {
    LinkContext c;
    c.torikomifilesfolder = torikomifilesfolder;
    c.filekanrenflag = filekanrenflag;
    c.list = &linkedfilelist;
    c.svc = &svc;
    return c;
}

QString ledgerExtension(int worktype) {
    return worktype == 2 || worktype == 3 ? QStringLiteral(".motoe") : QStringLiteral(".moto");
}

}  // namespace t4
