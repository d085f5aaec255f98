/*
 * Gives a photo intake host two ways into the album: album_cell_image, which makes the cell image
 * of a file, and photoPage, which returns the photo input screen. Ledger, services and dialogs are
 * fetched inside the first one, so a change in the host takes effect at the next image.
 */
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

void link_photoin_to_album(PhotoinHost& h, std::function<TsyasintyouForm*()> album) {
    const PhotoinHost* host = &h;
    // The function keeps the address of h, so a copied host would go on reading the original.
    h.album_cell_image = [host](const QString& file) {
        LedgerState* st = host->ledger();
        const LedgerServices* svc = host->svc;
        CellImageContext ctx;
        ctx.exefolder = st && !st->exefolder.isEmpty() ? st->exefolder : exefolder;
        ctx.cachefolder = st ? plat::workReducedCopyFolder(st->workfolder) : QString();
        ctx.minpixelcount = currentsettings.saisyougasosuu;
        // Without ledger or services the stored name itself is the path and only has to exist.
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
    h.photoPage = [album]() -> PhotoPage* { return album(); };
}

}  // namespace t4
