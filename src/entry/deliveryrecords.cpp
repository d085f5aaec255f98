/*
 * Clears the delivery records, gives numbered access to the drawing lists and rebuilds file
 * entries when the files of a document or drawing list change. The drawing accessors take no list
 * argument: they work on the list picked by drawing_list_mode, so the mode has to be set before
 * the call. A drawing list keeps its count apart from its slots, and the two may differ. A re-sync
 * matches old and new entries by file name and builds the new set aside before it replaces the old
 * one.
 */
#include "entry/deliveryrecords.h"

#include "platform/errorchain.h"

namespace t4 {

namespace {

// Re-sync of one document's sub-records. `carry` copies the kind's per-file values.
template <class Sub, class Carry>
void resync_sub(std::vector<Sub>& subs, const QStringList& files, Carry carry) {
    // Checked before anything is built, so a refused list leaves the old sub-records as they were.
    if (files.size() > kMaxDocumentFiles)
        plat::fail(QStringLiteral("1つの書類に登録できるファイルは%1個までです。").arg(kMaxDocumentFiles));
    // The result follows the order of files. With old entries a, b and new files b, c it holds b
    // with its old values and c empty, while a is dropped. The old vector must stay whole until
    // the end because each new file is searched in it.
    std::vector<Sub> kari;
    kari.reserve(files.size());
    for (const QString& f : files) {
        Sub s;
        s.filename = f;
        // The first old entry of the same name wins. A name listed twice in files gets the same
        // values in both entries.
        for (const Sub& old : subs) {
            if (old.filename == f) {
                carry(s, old);
                break;
            }
        }
        kari.push_back(std::move(s));
    }
    subs = std::move(kari);
}

template <class List>
auto& document_at(List& list, int n) {
    // An empty slot is refused like a number out of range, so the reference returned always points
    // to an existing document.
    if (n < 1 || n > int(list.size()) || !list[n - 1])
        plat::fail(QStringLiteral("書類番号 %1 はありません。").arg(n));
    return *list[n - 1];
}

}  // namespace

void tdeliveryrecords::free_indexcdata() {
    plat::guarded(11588, [&] { indexc_data.reset(); });
}

void tdeliveryrecords::free_suikeirosendata_c() {
    plat::guarded(11590, [&] { indexc_suikeirosen.clear(); });
}

void tdeliveryrecords::free_indexddata() {
    plat::guarded(11629, [&] { indexd_data.reset(); });
}

void tdeliveryrecords::free_suikeirosendata_d() {
    plat::guarded(11630, [&] { indexd_suikeirosen.clear(); });
}

void tdeliveryrecords::free_all_meetdata() {
    plat::guarded(11662, [&] { meet_list.clear(); });
}

void tdeliveryrecords::free_all_plandata() {
    plat::guarded(11735, [&] { plan_list.clear(); });
}

void tdeliveryrecords::free_all_othrsdata() {
    plat::guarded(11695, [&] { othrs_list.clear(); });
}

void tdeliveryrecords::free_all_reportdata() {
    plat::guarded(11766, [&] { report_list.clear(); });
}

void tdeliveryrecords::free_all_fcltdata() {
    plat::guarded(11542, [&] { fclt_list.clear(); });
}

void tdeliveryrecords::free_all_drawingdata() {
    plat::guarded(11499, [&] {
        // The two calls in the loop work on the current list only, so the mode is moved through
        // all three lists and put back afterwards.
        const int saved = drawing_list_mode;
        for (int mode = 0; mode < 3; ++mode) {
            drawing_list_mode = mode;
            free_drawinglist();
            // free_drawinglist leaves the count alone; without this line the emptied list would
            // still report its old number of drawings.
            set_drawingdatasuu(0);
        }
        drawing_list_mode = saved;
    });
}

// Covers the records and the drawing lists only. drawing_commoninfo, drawing_tuikakousyu,
// drawing_subfolder, specfilelist and othrs_subfoldernames keep their values.
void tdeliveryrecords::xml_all_data_allclear() {
    free_indexddata();
    free_suikeirosendata_d();
    free_all_reportdata();
    free_all_drawingdata();
    free_indexcdata();
    free_suikeirosendata_c();
    free_all_meetdata();
    free_all_plandata();
    free_all_othrsdata();
    free_all_fcltdata();
}

// Gives nullptr for a mode outside 0 to 2, which the accessors turn into doing nothing or
// returning an empty result. The const_cast lets the const getters and the changing routines share
// this one lookup.
tdrawinglist* tdeliveryrecords::current_drawinglist() const {
    if (drawing_list_mode < 0 || drawing_list_mode > 2) return nullptr;
    return const_cast<tdrawinglist*>(&drawing_lists[drawing_list_mode]);
}

// The range is checked against the slots, not the count, because the count can be the larger of
// the two. An empty slot also gives nullptr, so callers have to test the result even for n within
// the count.
tdrawingdata* tdeliveryrecords::get_drawingdata(int n) const {
    const tdrawinglist* list = current_drawinglist();
    if (!list || n < 1 || n > int(list->entries.size())) return nullptr;
    return list->entries[n - 1].get();
}

int tdeliveryrecords::get_drawingdatasuu() const {
    const tdrawinglist* list = current_drawinglist();
    return list ? list->count : 0;
}

// Changes the number only; no slot is created or freed.
void tdeliveryrecords::set_drawingdatasuu(int value) {
    if (tdrawinglist* list = current_drawinglist()) list->count = value;
}

void tdeliveryrecords::set_drawingdata(int n, const QString& filename, const QString& edits) {
    plat::guarded(11504, [&] {
        tdrawinglist* list = current_drawinglist();
        if (!list) return;
        if (n < 1 || n > kMaxDrawings)
            plat::fail(QStringLiteral("1つの図面リストに登録できる図面は%1個までです。").arg(kMaxDrawings));
        // The count and the slots only grow here. Setting n = 5 in an empty list gives count 5 and
        // five slots, of which 1 to 4 are empty.
        if (n > list->count) list->count = n;
        if (int(list->entries.size()) < n) list->entries.resize(n);
        // An existing entry is reused, so its keidoido, zahyou and sinkilayer stay while filename
        // and edits are replaced.
        if (!list->entries[n - 1]) list->entries[n - 1] = std::make_unique<tdrawingdata>();
        list->entries[n - 1]->filename = filename;
        list->entries[n - 1]->edits = edits;
    });
}

// Empties the slot but keeps it in place, so the drawings after it keep their numbers and the
// count does not change.
void tdeliveryrecords::free_drawingdata(int n) {
    plat::guarded(11503, [&] {
        tdrawinglist* list = current_drawinglist();
        if (!list || n < 1 || n > int(list->entries.size())) return;
        list->entries[n - 1].reset();
    });
}

void tdeliveryrecords::free_drawinglist() {
    plat::guarded(11500, [&] {
        // The count may exceed the slots; free_drawingdata ignores such numbers.
        for (int n = 1; n <= get_drawingdatasuu(); ++n) free_drawingdata(n);
        if (tdrawinglist* list = current_drawinglist()) {
            // Slots past the count cannot be reached any more either.
            list->entries.clear();
        }
    });
}

// document_at runs before the re-sync, so a wrong document number is refused with nothing changed.
// The lambda lists what follows a file of the same name; a field it does not name starts empty.
void tdeliveryrecords::resync_meetsubdata(int n, const QStringList& files) {
    plat::guarded(11661, [&] {
        resync_sub(document_at(meet_list, n).meetsubdata, files, [](auto& s, const auto& o) {
            s.nihongomei = o.nihongomei;
            s.softmei = o.softmei;
            s.naiyou = o.naiyou;
            s.cells = o.cells;
        });
    });
}

void tdeliveryrecords::resync_plansubdata(int n, const QStringList& files) {
    plat::guarded(11734, [&] {
        resync_sub(document_at(plan_list, n).plansubdata, files, [](auto& s, const auto& o) {
            s.nihongomei = o.nihongomei;
            s.softmei = o.softmei;
            s.naiyou = o.naiyou;
        });
    });
}

// This kind also carries filenameXML, a field that the other sub-records do not have.
void tdeliveryrecords::resync_othrssubdata(int n, const QStringList& files) {
    plat::guarded(11694, [&] {
        resync_sub(document_at(othrs_list, n).othrssubdata, files, [](auto& s, const auto& o) {
            s.filenameXML = o.filenameXML;
            s.nihongomei = o.nihongomei;
            s.softmei = o.softmei;
            s.naiyou = o.naiyou;
            s.cells = o.cells;
        });
    });
}

// treportsubdata has no naiyou, so there is none to carry here.
void tdeliveryrecords::resync_reportsubdata(int n, const QStringList& files) {
    plat::guarded(11765, [&] {
        resync_sub(document_at(report_list, n).reportsubdata, files, [](auto& s, const auto& o) {
            s.nihongomei = o.nihongomei;
            s.softmei = o.softmei;
            s.cells = o.cells;
        });
    });
}

void tdeliveryrecords::resync_fcltsubdata(int n, const QStringList& files) {
    plat::guarded(11541, [&] {
        resync_sub(document_at(fclt_list, n).fcltsubdata, files, [](auto& s, const auto& o) {
            s.nihongomei = o.nihongomei;
            s.softmei = o.softmei;
            s.naiyou = o.naiyou;
            s.cells = o.cells;
        });
    });
}

void tdeliveryrecords::resync_drawingdata(const QStringList& files) {
    plat::guarded(11509, [&] {
        if (!current_drawinglist()) return;
        // Has to come before free_drawinglist: set_drawingdata would refuse the surplus drawing
        // too, but only after the old list was gone.
        if (files.size() > kMaxDrawings)
            plat::fail(QStringLiteral("1つの図面リストに登録できる図面は%1個までです。").arg(kMaxDrawings));
        struct kari {
            QString filename, edits;
        };
        // Names and edits are copied out first because free_drawinglist destroys the entries they
        // come from.
        std::vector<kari> karidrawingdata;
        const int c = get_drawingdatasuu();
        for (const QString& f : files) {
            kari k{f, {}};
            for (int i = 1; i <= c; ++i) {
                const tdrawingdata* d = get_drawingdata(i);
                // Slots below the count may be empty, hence the null test. The first drawing with
                // the name supplies the edits.
                if (d && d->filename == f) {
                    k.edits = d->edits;
                    break;
                }
            }
            karidrawingdata.push_back(std::move(k));
        }
        free_drawinglist();
        // set_drawingdata never lowers the count, so it must start from 0. Going from a, b, c to
        // c, a then ends with count 2, where a count left at 3 would point past the last drawing.
        set_drawingdatasuu(0);
        for (int i = 0; i < int(karidrawingdata.size()); ++i)
            set_drawingdata(i + 1, karidrawingdata[i].filename, karidrawingdata[i].edits);
    });
}

}  // namespace t4
