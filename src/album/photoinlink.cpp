#include "album/photoinlink.h"

#include "album/albumcell.h"
#include "album/syasintyouform.h"
#include "common/mainsettings.h"
#include "common/paths.h"
#include "common/userdialogs.h"
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "ledger/photofiles.h"
#include "photoin/photoinhost.h"
#include "platform/reducedcopy.h"

#include <QFileInfo>

namespace t4 {

namespace {

QRect globalRect(const QWidget* w) {
    if (!w || !w->isVisible()) return {};
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

bool validSlot(int s) { return s >= 1 && s <= TsyasintyouForm::kSlots; }

}  // namespace

void link_photoin_to_album(PhotoinHost& h, std::function<TsyasintyouForm*()> album) {
    const PhotoinHost* host = &h;
    h.album_cell_image = [host](const QString& file) {
        LedgerState* st = host->ledger();
        const LedgerServices* svc = host->svc;
        CellImageContext ctx;
        ctx.exefolder = st && !st->exefolder.isEmpty() ? st->exefolder : exefolder;
        ctx.cachefolder = st ? plat::workReducedCopyFolder(st->workfolder) : QString();
        ctx.minpixelcount = currentsettings.saisyougasosuu;
        ctx.resolve = [st, svc](const QString& stored, QString& resolved) {
            if (!st || !svc) {
                resolved = stored;
                return QFileInfo::exists(stored);
            }
            return get_gazoufilename(stored, resolved, *st, *svc) && !resolved.isEmpty();
        };
        ctx.dialogs = host->dialogs();
        return album_cell_image(file, ctx);
    };
    h.save_currentpage = [album](int tag) {
        if (TsyasintyouForm* a = album()) a->save_currentpage(tag);
    };
    h.gokupanel_visible_false = [album] {
        if (TsyasintyouForm* a = album()) a->gokupanel_visible_false(false);
    };
    h.wheelPages = [album](int delta) {
        if (TsyasintyouForm* a = album(); a && delta != 0) a->wheelPage(delta < 0);
    };
    h.slotPictureRect = [album](int s) {
        TsyasintyouForm* a = album();
        return a && validSlot(s) ? globalRect(a->slot[s].vimagekit) : QRect();
    };
    h.slotDrawingRect = [album](int s) {
        TsyasintyouForm* a = album();
        return a && validSlot(s) ? globalRect(a->slot[s].sankouzuvimagekit) : QRect();
    };
    h.slotDrawingTab = [album](int s) {
        TsyasintyouForm* a = album();
        return a && validSlot(s) ? a->slot[s].currentTab : 0;
    };
    h.frameSlot = [album](int s) {
        if (TsyasintyouForm* a = album()) a->showwaku(s == 1, s == 2, s == 3);
    };
    h.upperPictureSize = [album] {
        TsyasintyouForm* a = album();
        return a && a->slot[1].vimagekit ? a->slot[1].vimagekit->size() : QSize();
    };
    h.disableModoruButton = [album] {
        if (TsyasintyouForm* a = album()) a->disableModoru();
    };
}

}  // namespace t4
