// The drop at the end of a drag from the photo list or the reference-drawing list.
#include "common/mainsettings.h"
#include "commonui/messages.h"
#include "common/textutil.h"
#include "ledger/shootingdate.h"
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "ledger/linkedfiles.h"
#include "photoin/damagedphotos.h"
#include "photoin/movingform.h"
#include "photoin/pasting.h"
#include "photoin/photoinhost.h"
#include "photoin/photolist.h"
#include "platform/delphi.h"
#include "platform/errorchain.h"

namespace t4 {

// Pastes the dragged file into the slot under (cx, cy): a photo when movingkind is 1, a drawing
// when it is 2. Returns the slot whose drawing was refused, otherwise 0; a refused photo is told
// here and also gives 0.
int drop_moving_file_on_block(const PhotoinHost& host, int cx, int cy) {
    int refused = 0;
    plat::guarded(10971, [&] {
        DragState& ds = drag_state();
        if (ds.flagzoomview) return;
        LedgerState& st = host.st();
        const LedgerServices& svc = host.services();
        const int page = st.photos.currentsyasinpage;
        if (ds.movingkind == 1) {
            std::array<QRect, 4> rects{};
            // Index 0 stays an empty rectangle, so the indices are the slot numbers 1 to 3.
            for (int s = 1; s <= 3; ++s) rects[s] = host.slotPictureRect(s);
            const int s = hit_slot(rects, cx, cy);
            if (!s) return;
            // Three records to a page: slot 2 of page 4 is record 3 × 3 + 2 = 11.
            const int n = 3 * (page - 1) + s;
            host.savePage(10971);
            DamagedPhotoAnswer damaged;
            // A file that is not a pastable photo is not checked; its answer stays takeAll without
            // checks, so the calls in env.import below do nothing, and paste_photo_into_record
            // decides on it.
            if (is_pastable_photo(ds.movingfilename) && !svc.blank(ds.movingfilename)) {
                damaged = ask_about_damaged_photos(host, {ds.movingfilename}, DamagedAct::paste);
                if (damaged.choice == DamagedChoice::cancel) return;
            }
            PhotoPasteEnv env;
            env.flags = autoinputflags_from(currentsettings.syasindatajidou);
            env.import = [&](const QString& f) {
                // The imported copy inherits the verdict on the original, and is saved at once so
                // that it need not be decoded again.
                damaged.copied(f, filetorikomi(f, st.torikomifilesfolder, svc));
                damaged.save_copies();
            };
            env.satueibi = [](const QString& f) { return plat::delphi::toDateTime(get_satueibi(f)); };
            env.selectNode = [&st](int node) { st.tree.selected = st.tree.nodeAt(node); };
            const PasteOutcome out = paste_photo_into_record(st, n, ds.movingfilename, env, svc);
            if (out == PasteOutcome::refused) {
                host.info(kRefusedPhotoKind);
                return;
            }
            host.flageditt();
            host.photosChanged(nullptr, QStringLiteral("            syasintyouform.updatedisplay#7"));
            host.disableModoru();
            host.guideClose(43);
            auto has = [&](int k) {
                const tsdata* r = st.photos.sdata(k);
                return r && !svc.blank(r->filename);
            };
            // Records 1 to 3 are the first page; the guide comes when only its first slot is
            // filled.
            if (has(1) && !has(2) && !has(3)) host.guideOnce(16);
        } else if (ds.movingkind == 2) {
            for (int s = 1; s <= 3; ++s) {
                const QRect r = host.slotDrawingRect(s);
                // Points on the edges miss. QRect::right() is the last pixel inside, hence the +
                // 1: a slot at 10, 100 wide, takes cx from 11 to 109.
                if (r.isEmpty() || !(r.left() < cx && cx < r.right() + 1 && r.top() < cy && cy < r.bottom() + 1))
                    continue;
                const int n = 3 * (page - 1) + s;
                const int tab = host.slotDrawingTab(s);
                host.savePage(10972);
                const auto res = paste_drawing_into_record(
                    st, n, tab, ds.movingfilename, currentsettings.filekanrenflag,
                    [&](const QString& f) { return filetorikomi(f, st.torikomifilesfolder, svc); }, svc);
                // The drawing picture goes under its title field shortly, refused or not.
                host.start_itisyuusei();
                if (!res.done) {
                    notify_syasin_miharitsuke();
                    // Leaves the lambda at the first refusal; the slot number reaches the caller
                    // through refused.
                    refused = s;
                    return;
                }
                host.flageditt();
                host.photosChanged(nullptr, QStringLiteral("            syasintyouform.updatedisplay#8"));
            }
        } else {
            host.box(QStringLiteral("error #8342-3"));
        }
    });
    return refused;
}

int drop_moving_file_on_block(const PhotoinHost& host) {
    if (drag_state().flagzoomview) return 0;
    int cx = drag_state().dropx, cy = drag_state().dropy;
    if (movingForm) {
        // The drop counts at the centre of the moving window, read before close_movingform() is
        // called: a window at x 200, 80 wide, drops at 240.
        cx = movingForm->x() + movingForm->width() / 2;
        cy = movingForm->y() + movingForm->height() / 2;
    }
    close_movingform();
    return drop_moving_file_on_block(host, cx, cy);
}

}  // namespace t4
