/*
 * Copies the ledger's photo, index and document records into the plain structs that the XML
 * writers take. Photos go through photoxml_record_from() one at a time, index routes through
 * stored_routes(), and documents through document_from(), while drawings are copied entry by
 * entry. Empty slots are dropped from routes, documents and drawings, but a photo slot keeps its
 * place with a blank record. The small templates exist because the source types differ while their
 * member names agree.
 */
#include "delivery/recordadapters.h"

#include "entry/deliveryrecords.h"
#include "entry/editscodec.h"
#include "ledger/albumtree.h"
#include "ledger/ledgerservices.h"
#include "ledger/photorecord.h"
#include "platform/delphi.h"

namespace t4 {

namespace {

// Takes just the fields that the C and D routes are both read for; the caller adds the points, and
// for D the route code too.
template <class Route>
tindex_route route_from(const Route& r) {
    tindex_route out;
    out.taisyousuikeirosenmei = r.taisyousuikeirosenmei;
    out.gendoukyuudoukubun = r.gendoukyuudoukubun;
    out.taisyoukasencode = r.taisyoukasencode;
    out.sayuu = r.sayuu;
    return out;
}

// The four values go in by position, so their order here must match that of tindex_point.
template <class P>
tindex_point point_from(const P& p) {
    return {p.kitenn, p.kitenm, p.syuutenn, p.syuutenm};
}

// The routes as counted in the records, their values taken from the stored string: what an index
// screen left in memory is not delivered.
template <class Route, class Unpack>
std::vector<Route> stored_routes(const std::vector<std::unique_ptr<Route>>& records, const QString& edits,
                                 Unpack unpack) {
    // Deep copies, because unpack() writes into the routes it is given and the ledger's own
    // records must stay as they are.
    std::vector<std::unique_ptr<Route>> copies;
    for (const auto& r : records)
        if (r) copies.push_back(std::make_unique<Route>(*r));
    unpack(edits, copies);
    std::vector<Route> out;
    // Each copy is dereferenced unchecked, so unpack() must leave no null pointer in the list.
    for (const auto& r : copies) out.push_back(*r);
    return out;
}

// The name comes as an argument because each kind keeps it in a member of its own, such as
// meetname or planname.
template <class Doc, class Sub>
tdocument_record document_from(const Doc& d, const QString& name, const std::vector<Sub>& subs) {
    tdocument_record r;
    r.name = name;
    r.edits = d.edits;
    r.order = d.order;
    for (const Sub& s : subs) r.files << s.filename;
    return r;
}

}  // namespace

tphotoxml_record photoxml_record_from(const tsdata& d, const AlbumTree& tree, const LedgerServices& svc) {
    tphotoxml_record r;
    r.flagXML = d.flagXML;
    r.flagdaihyou = d.flagdaihyou;
    r.flagteisyutu = d.flagteisyutu;
    r.filename = d.filename;
    r.nihongofilename = d.nihongofilename;
    r.title = d.title;
    r.satueikasyo = d.satueikasyo;
    // The time of day is dropped here; PHOTO.XML gets the date alone.
    r.satueibi = plat::delphi::fromDateTime(d.satueibi).date();
    r.kanriti = d.kanriti;
    r.daibunrui = d.daibunrui;
    r.kubun = d.kubun;
    tree.get_kousyu_syubetu_saibetu(d.kousyuno, r.kousyu, r.syubetu, r.saibetu, svc);
    // The tree may answer with a placeholder text meaning that nothing was assigned. It counts as
    // no 工種 and is cleared below, so that it cannot be delivered as if it were a real one; the
    // other two levels stay as the tree gave them.
    r.haskousyu = !r.kousyu.isEmpty() && r.kousyu != QStringLiteral("(工種・種別・細別未指定)");
    if (!r.haskousyu) r.kousyu.clear();
    r.sankouzufilenamelist = d.sankouzufilenamelist;
    r.sankouzunihongofilenamelist = d.sankouzunihongofilenamelist;
    r.sankouzutitlelist = d.sankouzutitlelist;
    r.othersmemolist = d.othersmemolist;
    return r;
}

std::vector<tphotoxml_record> photoxml_records_from(const PhotoArray& photos, const AlbumTree& tree,
                                                    const LedgerServices& svc) {
    std::vector<tphotoxml_record> out;
    // A negative count would turn into a huge size_t and make reserve() throw, so it is raised to
    // 0.
    out.reserve(size_t(std::max(0, photos.sdatasuu)));
    for (int i = 1; i <= photos.sdatasuu; ++i) {
        const tsdata* d = photos.sdata(i);
        // Slots are numbered from 1 and the result from 0: slot 3 is always out[2], even when slot
        // 2 is empty. Skipping empty slots would shift the records after them.
        out.push_back(d ? photoxml_record_from(*d, tree, svc) : tphotoxml_record{});
    }
    return out;
}

// The edits string is set before the routes because they are unpacked from it. Without indexc_data
// it stays empty, and the routes still go through the unpacking.
tindex_input indexc_input_from(const tdeliveryrecords& rec) {
    tindex_input in;
    if (rec.indexc_data) in.edits = rec.indexc_data->edits;
    for (const auto& r : stored_routes(rec.indexc_suikeirosen, in.edits, unpack_indexc_routes)) {
        tindex_route out = route_from(r);
        for (const auto& p : r.sokutendata_c) out.sokuten.push_back(point_from(p));
        for (const auto& p : r.kyorihyoudata_c) out.kyorihyou.push_back(point_from(p));
        in.routes.push_back(out);
    }
    return in;
}

tindex_input indexd_input_from(const tdeliveryrecords& rec) {
    tindex_input in;
    if (rec.indexd_data) in.edits = rec.indexd_data->edits;
    for (const auto& r : stored_routes(rec.indexd_suikeirosen, in.edits, unpack_indexd_routes)) {
        tindex_route out = route_from(r);
        // Set for D routes only; a C input leaves this field at its default.
        out.taisyousuikeirosencode = r.taisyousuikeirosencode;
        for (const auto& p : r.sokutendata_d) out.sokuten.push_back(point_from(p));
        for (const auto& p : r.kyorihyoudata_d) out.kyorihyou.push_back(point_from(p));
        in.routes.push_back(out);
    }
    return in;
}

// Subfiles and entries keep the order of the ledger's lists.
tdocuments_input documents_input_from(const tdeliveryrecords& rec) {
    tdocuments_input in;
    for (const auto& d : rec.meet_list)
        if (d) in.meet.push_back(document_from(*d, d->meetname, d->meetsubdata));
    for (const auto& d : rec.plan_list)
        if (d) in.plan.push_back(document_from(*d, d->planname, d->plansubdata));
    for (const auto& d : rec.othrs_list) {
        if (!d) continue;
        in.othrs.push_back(document_from(*d, d->othrsname, d->othrssubdata));
        // back() is the document pushed just above, which is why a null entry has to be skipped
        // before this point.
        in.othrs.back().subfoldername = d->subfoldername;
    }
    for (const auto& d : rec.fclt_list)
        if (d) in.fclt.push_back(document_from(*d, d->fcltname, d->fcltsubdata));
    for (const auto& d : rec.report_list)
        if (d) in.report.push_back(document_from(*d, d->reportname, d->reportsubdata));
    in.othrs_subfoldernames = rec.othrs_subfoldernames;
    for (size_t m = 0; m < rec.drawing_lists.size(); ++m) {
        const tdrawinglist& l = rec.drawing_lists[m];
        // Both limits are needed: with a count of 3 but two entries the loop stops after the
        // second, and entries beyond the count are not delivered. The index m is shared by the
        // lists and the three per-kind settings below.
        for (int n = 1; n <= l.count && n <= int(l.entries.size()); ++n)
            if (const auto& d = l.entries[size_t(n - 1)]) in.drawings.lists[m].push_back({d->filename, d->edits});
        in.drawings.commoninfo[m] = rec.drawing_commoninfo[m];
        in.drawings.tuikakousyu[m] = rec.drawing_tuikakousyu[m];
        in.drawings.subfolder[m] = rec.drawing_subfolder[m];
    }
    in.drawings.specfilelist = rec.specfilelist;
    return in;
}

}  // namespace t4
