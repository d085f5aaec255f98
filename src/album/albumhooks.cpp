/*
 * Fills the shared hook table through which the photo input code reaches the album and tree
 * windows. The hooks keep references to both windows, so these must outlive any hook call. The
 * ledger and services are fetched through functions at call time, and either may be absent.
 */
#include "photoin/albumhooks.h"

#include "album/albumcell.h"
#include "album/syasintyouform.h"
#include "album/treeform.h"
#include "common/mainsettings.h"
#include "common/paths.h"
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "ledger/photofiles.h"
#include "photoin/photoinhooks.h"
#include "platform/reducedcopy.h"

namespace t4 {

namespace {

// Gives the widget's rectangle in screen coordinates, or an empty one if it is null or hidden,
// also through a hidden parent.
QRect globalRect(const QWidget* w) {
    if (!w || !w->isVisible()) return {};
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// Slots count from 1; tested before the slot array is indexed.
bool validSlot(int s) { return s >= 1 && s <= TsyasintyouForm::kSlots; }

}  // namespace

void install_album_photoin_hooks(TsyasintyouForm& album, TtreeForm& tree, std::function<LedgerState*()> ledger,
                                 std::function<const LedgerServices*()> services) {
    PhotoinHooks& h = photoin_hooks();
    h.ledger = ledger;
    h.services = services;
    h.album_cell_image = [ledger, services](const QString& file) {
        LedgerState* st = ledger ? ledger() : nullptr;
        const LedgerServices* svc = services ? services() : nullptr;
        CellImageContext ctx;
        // Falls back to the program-wide folder when there is no ledger or its folder is empty.
        ctx.exefolder = st && !st->exefolder.isEmpty() ? st->exefolder : exefolder;
        ctx.cachefolder = st ? plat::workReducedCopyFolder(st->workfolder) : QString();
        ctx.minpixelcount = currentsettings.saisyougasosuu;
        ctx.resolve = [st, svc](const QString& stored, QString& resolved) {
            // Without a ledger or services the stored name is itself taken as the path, and must
            // exist.
            if (!st || !svc) {
                resolved = stored;
                return QFileInfo::exists(stored);
            }
            return get_gazoufilename(stored, resolved, *st, *svc) && !resolved.isEmpty();
        };
        ctx.info = [svc](const QString& text) {
            if (svc) svc->info(text);
        };
        return album_cell_image(file, ctx);
    };
    h.save_currentpage = [&album](int tag) { album.save_currentpage(tag); };
    h.updatedisplay = [&album](const QString&) { album.updatedisplay(0); };
    h.gokupanel_visible_false = [&album] { album.gokupanel_visible_false(false); };
    h.wheelPages = [&album](int delta) {
        // A delta of -120 passes true, 120 passes false, and 0 turns no page.
        if (delta != 0) album.wheelPage(delta < 0);
    };
    h.slotPictureRect = [&album](int s) { return validSlot(s) ? globalRect(album.slot[s].vimagekit) : QRect(); };
    h.slotDrawingRect = [&album](int s) {
        return validSlot(s) ? globalRect(album.slot[s].sankouzuvimagekit) : QRect();
    };
    h.slotDrawingTab = [&album](int s) { return validSlot(s) ? album.slot[s].currentTab : 0; };
    // Slot 2 gives false, true, false; a number outside 1 to 3 gives false for all three.
    h.frameSlot = [&album](int s) { album.showwaku(s == 1, s == 2, s == 3); };
    h.upperPictureSize = [&album] {
        return album.slot[1].vimagekit ? album.slot[1].vimagekit->size() : QSize();
    };
    h.disableModoruButton = [&album] { album.disableModoru(); };
    h.treeUpdatedisplay = [&tree] { tree.treeUpdatedisplay(); };
    h.selectTreeNode = [&tree, ledger](int index) {
        LedgerState* st = ledger ? ledger() : nullptr;
        if (st) tree.selectNode(st->tree.nodeAt(index));
    };
    h.treeWindowWidth = [&tree] { return tree.width(); };
}

}  // namespace t4
