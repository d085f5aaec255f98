/*
 * Wraps a set of delivery records in three callbacks through which the input validation asks for
 * index strings, documents and drawings. Each callback captures a pointer and reads the records
 * when it is called, so answers follow later edits, and the records must outlive the returned
 * source.
 */
#include "entryscreens/indexdatasource.h"

#include "entry/indexmodel.h"

namespace t4 {

DeliveryDataSource records_data_source(tdeliveryrecords& records) {
    DeliveryDataSource src;
    tdeliveryrecords* r = &records;
    src.index_edits = [r](int screen) -> QString {
        if (screen == indexc_spec::screen) return indexc_spec::edits(*r);
        if (screen == indexd_spec::screen) return indexd_spec::edits(*r);
        return {};
    };
    src.documents = [r](int screen) {
        QList<DocumentEntry> out;
        // Null entries are skipped, so the result can be shorter than the record list.
        auto add = [&out](const auto& list, auto name) {
            for (const auto& d : list)
                if (d) out.append(DocumentEntry{name(*d), d->edits, d->order});
        };
        switch (screen) {
        case 2: add(r->report_list, [](const treportdata& d) { return d.reportname; }); break;
        case 8: add(r->meet_list, [](const tmeetdata& d) { return d.meetname; }); break;
        case 9: add(r->plan_list, [](const tplandata& d) { return d.planname; }); break;
        case 10: add(r->othrs_list, [](const tothrsdata& d) { return d.othrsname; }); break;
        case 12: add(r->fclt_list, [](const tfcltdata& d) { return d.fcltname; }); break;
        default: break;
        }
        return out;
    };
    src.drawings = [r](int kind) -> std::optional<QList<DrawingEntry>> {
        // Kinds count from 1 and the array from 0, so kind 3 reads drawing_lists[2]. A kind
        // outside 1 to 3 gives nullopt, which callers can tell from the empty list of a valid kind
        // without entries.
        if (kind < 1 || kind > 3) return std::nullopt;
        QList<DrawingEntry> out;
        for (const auto& d : r->drawing_lists[kind - 1].entries)
            if (d) out.append(DrawingEntry{d->filename, d->edits});
        return out;
    };
    return src;
}

}  // namespace t4
