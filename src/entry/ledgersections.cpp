/*
 * Turns a delivery's records into lines of the ledger and back. The lines are positional: a count
 * comes before what it counts, and writer and reader have to go through the same sections in the
 * same order, one set for odd work types and another for even ones. The writer checks its values
 * and counts so that they can be read back, and the reader stops with the number of the offending
 * line. Routes are written as bare counts, their values being in the packed text. Once the
 * sections are read, the packed texts are unpacked into the values the screens show.
 */
#include "entry/ledgersections.h"

#include "entry/documentlists.h"
#include "entry/editscodec.h"
#include "platform/cp932.h"
#include "platform/errorchain.h"
#include "platform/linereader.h"

#include <algorithm>

namespace t4 {

namespace {

// The writer puts these lines out whole; skip_marker() looks for the text between the asterisks.
// It cuts 12 characters in front and 10 behind, so a new marker must have the same frame.
const QString kIndexcMarker = QStringLiteral("************INDEX_C.XML関係データー**********");
const QString kDrawingsMarker = QStringLiteral("************DRAWINGS.XML関係データー**********");
const QString kDrawingfMarker = QStringLiteral("************DRAWINGF.XML関係データー**********");
const QString kMeetMarker = QStringLiteral("************meet.XML関係データー**********");
const QString kPlanMarker = QStringLiteral("************PLAN.XML関係データー**********");
const QString kOthrsMarker = QStringLiteral("************othrs.XML関係データー**********");
const QString kFcltMarker = QStringLiteral("************FACILITY.XML関係データー**********");
const QString kIndexdMarker = QStringLiteral("************INDEX_D.XML関係データー**********");
const QString kReportMarker = QStringLiteral("************report.XML関係データー**********");
const QString kDrawingMarker = QStringLiteral("************DRAWING.XML関係データー**********");

// ---- writing ----

// Raises a failure when the value would not come back from its line as it went in.
void check_line(const QString& value, const QString& what, const QString& forbidden = {}) {
    // Values are positional lines, so a line break would shift all that follows, and a separator
    // would split one list item into two. The first problem found is the one reported, with the
    // value cut to 40 characters.
    QString problem;
    if (value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n')))
        problem = QStringLiteral("改行が含まれています。");
    else if (!forbidden.isEmpty() && value.contains(forbidden))
        problem = QStringLiteral("区切り記号「%1」が含まれています。").arg(forbidden);
    else if (!plat::hasCp932Form(value))
        problem = QStringLiteral("保存できない文字が含まれています。");
    if (!problem.isEmpty())
        plat::fail(QStringLiteral("成果元帳に保存できません。%1「%2」に%3")
                       .arg(what, value.left(40), problem));
}

// Callers pass the limit the reader applies to the same count; raising one side alone would write
// ledgers that cannot be read back.
void check_capacity(qsizetype count, int max, const QString& what) {
    if (count > max)
        plat::fail(QStringLiteral("成果元帳に保存できません。%1の数 %2 が上限の %3 を超えています。")
                       .arg(what)
                       .arg(count)
                       .arg(max));
}

QString list_line(const QStringList& list, const QString& what) {
    QString line;
    // The separator follows every item, the last too: A and B give A, separator, B, separator. An
    // empty list still takes up a line, which the reader expects.
    for (const QString& e : list) {
        check_line(e, what, kListSep);
        line += e + kListSep;
    }
    return line;
}

// points and markers are pointers to member functions giving the counts, whereas read_routes()
// takes pointers to the lists themselves. Only counts are written, as the values travel in the
// packed text.
template <class Route, class Points, class Markers>
void write_routes(QStringList& out, const std::vector<std::unique_ptr<Route>>& routes, Points points,
                  Markers markers) {
    check_capacity(routes.size(), kMaxRoutes, QStringLiteral("水系・路線情報"));
    out << QString::number(routes.size());
    for (const auto& r : routes) {
        // A null route is written as 0 and 0, so the number of lines still matches the count
        // above.
        const int p = r ? ((*r).*points)() : 0;
        const int m = r ? ((*r).*markers)() : 0;
        check_capacity(std::max(p, m), kMaxRoutePoints, QStringLiteral("測点情報・距離標情報"));
        // Counts of 3 and 12 are each padded to five places, and read_routes() splits them at the
        // blanks. That needs marker counts of at most four digits, since a fifth would close the
        // gap.
        out << QStringLiteral("%1%2").arg(p, 5).arg(m, 5);
    }
}

void write_drawing_list(QStringList& out, const tdeliveryrecords& r, int mode) {
    const tdrawinglist& list = r.drawing_lists[mode];
    check_capacity(list.count, kMaxDrawings, QStringLiteral("図面"));
    out << QString::number(list.count);
    for (int n = 1; n <= list.count; ++n) {
        // n runs from 1 and the slots from 0. An absent entry yields two empty lines, so each
        // drawing keeps its pair of lines.
        const tdrawingdata* d = n <= int(list.entries.size()) ? list.entries[n - 1].get() : nullptr;
        const QString filename = d ? d->filename : QString();
        const QString edits = d ? d->edits : QString();
        check_line(filename, QStringLiteral("図面ファイル名"));
        check_line(edits, QStringLiteral("図面データ"));
        out << filename << edits;
    }
    check_line(r.drawing_commoninfo[mode], QStringLiteral("対象工種"));
    out << r.drawing_commoninfo[mode];
    out << list_line(r.drawing_tuikakousyu[mode], QStringLiteral("追加工種"));
    out << list_line(r.drawing_subfolder[mode], QStringLiteral("追加サブフォルダ"));
}

// One document kind: its documents in the order of their `order` (documents taken out of the
// list, order -1, are left out), each block with its name, [subfolder,] edits and files.
template <class Doc, class Name, class Subs, class Extra>
void write_documents(QStringList& out, const QString& marker,
                     const std::vector<std::unique_ptr<Doc>>& docs, Name name, Subs subs,
                     Extra extra, const QString& what) {
    // Orders 5, -1 and 2 for A, B and C write C, then A; the reader numbers them 1 and 2 again.
    // Equal orders keep the sequence of the list.
    std::vector<const Doc*> kept;
    for (const auto& d : docs)
        if (d && d->order != -1) kept.push_back(d.get());
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Doc* a, const Doc* b) { return a->order < b->order; });
    check_capacity(kept.size(), kMaxDocuments, what);
    out << marker << QString::number(kept.size());
    for (const Doc* d : kept) {
        check_line(d->*name, what + QStringLiteral("名"));
        out << d->*name;
        // Whatever lines `extra` adds here must be taken up by the `extra` given to
        // read_documents() at the same place.
        extra(out, *d);
        check_line(d->edits, what + QStringLiteral("データ"));
        out << d->edits;
        const auto& files = d->*subs;
        check_capacity(files.size(), kMaxDocumentFiles, what + QStringLiteral("のファイル"));
        out << QString::number(files.size());
        for (const auto& f : files) {
            check_line(f.filename, QStringLiteral("ファイル名"));
            check_line(f.cells, QStringLiteral("ファイル情報"));
            out << f.filename << f.cells;
        }
    }
}

const auto no_extra = [](QStringList&, const auto&) {};

// ---- reading ----

// The shared line reader with the block's own messages.
class line_reader {
public:
    explicit line_reader(plat::LineReader& in) : in_(in) {}

    [[noreturn]] void fail_here(const QString& why, int at = -1) const {
        plat::fail(QStringLiteral("成果元帳の %1 行目を読み込めません。\r%2")
                       .arg((at < 0 ? in_.pos() : at) + 1)
                       .arg(why));
    }
    int where() const { return in_.pos(); }
    bool at_end() const { return in_.atEnd(); }
    QString peek() const { return in_.peek().toString(); }
    QString next() {
        if (at_end()) fail_here(QStringLiteral("ファイルが途中で終わっています。"));
        return in_.next();
    }
    // Blanks around the number are accepted and max itself is allowed. The bound is checked before
    // callers loop or resize lists by the result, so a damaged count cannot ask for huge lists.
    int next_count(int max, const QString& what) {
        const int at = where();
        const QString line = next();
        bool ok = false;
        const int n = line.trimmed().toInt(&ok);
        if (!ok || n < 0) fail_here(QStringLiteral("%1の数「%2」が正しくありません。").arg(what, line), at);
        if (n > max)
            fail_here(QStringLiteral("%1の数 %2 が上限の %3 を超えています。").arg(what).arg(n).arg(max),
                      at);
        return n;
    }
    // Skips a marker line, which must hold the section's name.
    void skip_marker(const QString& marker) {
        const int at = where();
        const QString line = next();
        // 22 is the 12 asterisks in front plus the 10 behind, so kIndexcMarker leaves
        // INDEX_C.XML関係データー. The line has to contain this text; its asterisks are not compared.
        const QString core = marker.mid(12, marker.size() - 22);  // between the asterisks
        if (!line.contains(core))
            fail_here(QStringLiteral("「%1」の見出し行がありません。").arg(core), at);
    }

private:
    plat::LineReader& in_;
};

QString resolve(const tledgersection_hooks& hooks, const QString& stored, const QString& kind,
                const QString& context) {
    return hooks.resolve_linkedfile ? hooks.resolve_linkedfile(stored, kind, context, true) : stored;
}

// Appends to `routes`, so the caller empties the list first. The points and markers are sized but
// blank; unpacking the text on the line after the counts fills them.
template <class Route, class Points, class Markers>
void read_routes(line_reader& in, std::vector<std::unique_ptr<Route>>& routes, Points points,
                 Markers markers) {
    const int r = in.next_count(kMaxRoutes, QStringLiteral("水系・路線情報"));
    for (int i = 0; i < r; ++i) {
        const int at = in.where();
        const QString line = in.next();
        const QStringList parts = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool ok1 = false, ok2 = false;
        const int p = parts.size() == 2 ? parts[0].toInt(&ok1) : -1;
        const int m = parts.size() == 2 ? parts[1].toInt(&ok2) : -1;
        if (!ok1 || !ok2 || p < 0 || m < 0)
            in.fail_here(QStringLiteral("測点・距離標の数「%1」が正しくありません。").arg(line), at);
        if (p > kMaxRoutePoints || m > kMaxRoutePoints)
            in.fail_here(QStringLiteral("測点・距離標の数が上限の %1 を超えています。").arg(kMaxRoutePoints), at);
        auto route = std::make_unique<Route>();
        ((*route).*points).resize(p);
        ((*route).*markers).resize(m);
        routes.push_back(std::move(route));
    }
}

QStringList read_list_line(line_reader& in) {
    return edits_split_items(in.next());
}

void read_drawing_list(line_reader& in, tdeliveryrecords& r, int mode, const QString& kind,
                       const tledgersection_hooks& hooks) {
    const int saved = r.drawing_list_mode;
    // The calls below take no mode argument, so the list is chosen through drawing_list_mode and
    // the former choice is put back after the last of them.
    r.drawing_list_mode = mode;
    r.free_drawinglist();
    r.set_drawingdatasuu(0);
    const int count = in.next_count(kMaxDrawings, QStringLiteral("図面"));
    for (int n = 1; n <= count; ++n) {
        const QString filename = resolve(hooks, in.next(), kind, {});
        const QString edits = in.next();
        register_drawing_attachments(edits, kind, hooks);
        r.set_drawingdata(n, filename, edits);
    }
    r.set_drawingdatasuu(count);
    r.drawing_list_mode = saved;
    r.drawing_commoninfo[mode] = in.next();
    r.drawing_tuikakousyu[mode] = read_list_line(in);
    r.drawing_subfolder[mode] = read_list_line(in);
}

template <class Doc, class Name, class Subs, class Extra>
void read_documents(line_reader& in, std::vector<std::unique_ptr<Doc>>& docs, Name name, Subs subs,
                    Extra extra, const QString& kind, const QString& what,
                    const tledgersection_hooks& hooks) {
    const int k = in.next_count(kMaxDocuments, what);
    for (int i = 1; i <= k; ++i) {
        // The document joins the list after its last file has been read, so a failure in between
        // leaves no half-filled document there.
        auto d = std::make_unique<Doc>();
        d.get()->*name = in.next();
        d->order = i;
        extra(in, *d);
        d->edits = in.next();
        const int n = in.next_count(kMaxDocumentFiles, what + QStringLiteral("のファイル"));
        auto& files = d.get()->*subs;
        files.resize(n);
        for (auto& f : files) {
            // The document's name goes to the hook as context, so it must be read before the
            // files.
            f.filename = resolve(hooks, in.next(), kind, d.get()->*name);
            f.cells = in.next();
        }
        docs.push_back(std::move(d));
    }
}

const auto no_extra_read = [](line_reader&, auto&) {};

// The values the screens show from the packed texts: the documents' per-file values and the
// drawings' groups.
void unpack_stored_values(tdeliveryrecords& r) {
    for (int kind : {kMeetKind, kPlanKind, kOthrsKind, kFacilityKind, kReportKind}) {
        const auto list = tdocumentlist::of(r, kind);
        for (int n = 1; n <= list->count(); ++n) list->load_members(n);
    }
    for (tdrawinglist& list : r.drawing_lists) {
        for (auto& d : list.entries) {
            if (!d) continue;
            tdrawing_screen unused;
            unpack_drawing_edits(d->edits, unused, *d);
        }
    }
}

}  // namespace

void register_drawing_attachments(const QString& edits, const QString& kind,
                                  const tledgersection_hooks& hooks) {
    // The hook's answer is dropped: the texts keep the names as stored, and the calls are made for
    // what the hook does with the file.
    if (!hooks.resolve_linkedfile) return;
    for (const QString& f : drawing_edits_files(edits)) hooks.resolve_linkedfile(f, kind, {}, true);
}

// The sequence here and in read_delivery_sections() must stay alike, since the values carry no
// label of their own. Odd work types write the construction sections, even ones the design-work
// sections.
QStringList write_delivery_sections(const tdeliveryrecords& r, int worktype,
                                    const tledgersection_hooks& hooks) {
    QStringList out;
    if (worktype % 2 != 0) {
        out << kIndexcMarker;
        write_routes(out, r.indexc_suikeirosen, &tsuikeirosendata_c::sokutendata_csuu,
                     &tsuikeirosendata_c::kyorihyoudata_csuu);
        // Missing data is reported but still written as an empty line, so the lines after it keep
        // their places.
        if (!r.indexc_data && hooks.notice) hooks.notice(QStringLiteral("error #2323"));
        const QString edits = r.indexc_data ? r.indexc_data->edits : QString();
        check_line(edits, QStringLiteral("工事管理データ"));
        out << edits;

        // Marker and names share one line: with files A and B it is the marker, A and B, each
        // followed by the separator. A name holding the separator would come back as two, so
        // check_line() refuses it.
        QString spec = kDrawingsMarker + kEditsFieldSep;
        for (const QString& f : r.specfilelist) {
            check_line(f, QStringLiteral("特記仕様書ファイル名"), kEditsFieldSep);
            spec += f + kEditsFieldSep;
        }
        out << spec;
        // This list has no marker of its own; the line just written serves as its heading.
        write_drawing_list(out, r, kDrawingsList);
        out << kDrawingfMarker;
        write_drawing_list(out, r, kDrawingfList);

        write_documents(out, kMeetMarker, r.meet_list, &tmeetdata::meetname, &tmeetdata::meetsubdata,
                        no_extra, QStringLiteral("打合せ簿"));
        write_documents(out, kPlanMarker, r.plan_list, &tplandata::planname, &tplandata::plansubdata,
                        no_extra, QStringLiteral("施工計画書"));
        write_documents(
            out, kOthrsMarker, r.othrs_list, &tothrsdata::othrsname, &tothrsdata::othrssubdata,
            [](QStringList& o, const tothrsdata& d) {
                check_line(d.subfoldername, QStringLiteral("サブフォルダ名"));
                o << d.subfoldername;
            },
            QStringLiteral("その他資料"));
        // The count goes out beside the names, and the reader relies on it rather than on the
        // separators for how many there are.
        out << QString::number(r.othrs_subfoldernames.size());
        out << list_line(r.othrs_subfoldernames, QStringLiteral("サブフォルダ日本語名"));
        if (worktype == 3)
            write_documents(out, kFcltMarker, r.fclt_list, &tfcltdata::fcltname,
                            &tfcltdata::fcltsubdata, no_extra, QStringLiteral("設備図書"));
    } else {
        out << kIndexdMarker;
        write_routes(out, r.indexd_suikeirosen, &tsuikeirosendata_d::sokutendata_dsuu,
                     &tsuikeirosendata_d::kyorihyoudata_dsuu);
        const QString edits = r.indexd_data ? r.indexd_data->edits : QString();
        check_line(edits, QStringLiteral("業務管理データ"));
        out << edits;
        write_documents(out, kReportMarker, r.report_list, &treportdata::reportname,
                        &treportdata::reportsubdata, no_extra, QStringLiteral("報告書"));
        out << kDrawingMarker;
        write_drawing_list(out, r, kDrawingList);
    }
    return out;
}

void read_delivery_sections(const QStringList& lines, int& pos, tdeliveryrecords& r, int worktype,
                            const tledgersection_hooks& hooks) {
    plat::LineReader reader(lines);
    reader.setPos(pos);
    // pos is handed back on failure as well, so the caller can see where reading stopped; the
    // error itself travels on.
    try {
        read_delivery_sections(reader, r, worktype, hooks);
    } catch (...) {
        pos = reader.pos();
        throw;
    }
    pos = reader.pos();
}

// Old contents are freed section by section as reading goes on, so after an error the records hold
// new sections up to that point and old ones behind it.
void read_delivery_sections(plat::LineReader& reader, tdeliveryrecords& r, int worktype,
                            const tledgersection_hooks& hooks) {
    line_reader in(reader);
    if (worktype % 2 != 0) {
        in.skip_marker(kIndexcMarker);
        if (!r.indexc_data) r.indexc_data = std::make_unique<tindexcdata>();
        r.free_suikeirosendata_c();
        read_routes(in, r.indexc_suikeirosen, &tsuikeirosendata_c::sokutendata_c,
                    &tsuikeirosendata_c::kyorihyoudata_c);
        r.indexc_data->edits = in.next();
        // The block keeps only the counts; the values are in the packed text.
        unpack_indexc_routes(r.indexc_data->edits, r.indexc_suikeirosen);

        // The line goes on with file names after the heading, so it is read here in full and not
        // through skip_marker(), which would discard them.
        const int specAt = in.where();
        const QString spec = in.next();
        if (!spec.contains(QStringLiteral("DRAWINGS.XML関係デー")))
            in.fail_here(QStringLiteral("「DRAWINGS.XML関係データー」の見出し行がありません。"), specAt);
        r.specfilelist.clear();
        const QStringList pieces = edits_split_fields(spec);
        for (int i = 1; i < pieces.size(); ++i)
            r.specfilelist << resolve(hooks, pieces[i], QStringLiteral("\\DRAWINGS\\SPEC"), {});
        read_drawing_list(in, r, kDrawingsList, QStringLiteral("DRAWINGS.XML"), hooks);
        in.skip_marker(kDrawingfMarker);
        read_drawing_list(in, r, kDrawingfList, QStringLiteral("DRAWINGF.XML"), hooks);

        in.skip_marker(kMeetMarker);
        r.free_all_meetdata();
        read_documents(in, r.meet_list, &tmeetdata::meetname, &tmeetdata::meetsubdata, no_extra_read,
                       QStringLiteral("MEET.XML"), QStringLiteral("打合せ簿"), hooks);
        in.skip_marker(kPlanMarker);
        r.free_all_plandata();
        read_documents(in, r.plan_list, &tplandata::planname, &tplandata::plansubdata, no_extra_read,
                       QStringLiteral("PLAN.XML"), QStringLiteral("施工計画書"), hooks);
        in.skip_marker(kOthrsMarker);
        r.free_all_othrsdata();
        read_documents(
            in, r.othrs_list, &tothrsdata::othrsname, &tothrsdata::othrssubdata,
            [](line_reader& i, tothrsdata& d) { d.subfoldername = i.next(); },
            QStringLiteral("OTHRS.XML"), QStringLiteral("その他資料"), hooks);

        // ORG001 .. ORG999
        const int c = in.next_count(999, QStringLiteral("サブフォルダ"));
        const QString list = in.next();
        r.othrs_subfoldernames.clear();
        // Yields exactly c names whatever the text holds: with c = 3 and A, separator, B the
        // result is A, B and an empty name. Surplus names are ignored.
        int from = 0;
        for (int i = 0; i < c; ++i) {
            const int p = list.indexOf(kListSep, from);
            if (p < 0) {
                r.othrs_subfoldernames << list.mid(from);
                from = list.size();
            } else {
                r.othrs_subfoldernames << list.mid(from, p - from);
                from = p + kListSep.size();
            }
        }

        if (worktype == 3) {
            // Emptied before the test, so a ledger without the section leaves no facility
            // documents from earlier contents.
            r.free_all_fcltdata();
            // A ledger written before this section existed goes on with the next block.
            if (in.peek().contains(QStringLiteral("FACILITY.XML関係データ"))) {
                in.next();
                read_documents(in, r.fclt_list, &tfcltdata::fcltname, &tfcltdata::fcltsubdata,
                               no_extra_read, QStringLiteral("FACILITY.XML"),
                               QStringLiteral("設備図書"), hooks);
            }
        }
    } else {
        in.skip_marker(kIndexdMarker);
        if (!r.indexd_data) r.indexd_data = std::make_unique<tindexddata>();
        r.free_suikeirosendata_d();
        read_routes(in, r.indexd_suikeirosen, &tsuikeirosendata_d::sokutendata_d,
                    &tsuikeirosendata_d::kyorihyoudata_d);
        r.indexd_data->edits = in.next();
        unpack_indexd_routes(r.indexd_data->edits, r.indexd_suikeirosen);
        in.skip_marker(kReportMarker);
        r.free_all_reportdata();
        read_documents(in, r.report_list, &treportdata::reportname, &treportdata::reportsubdata,
                       no_extra_read, QStringLiteral("REPORT.XML"), QStringLiteral("報告書"), hooks);
        in.skip_marker(kDrawingMarker);
        read_drawing_list(in, r, kDrawingList, QStringLiteral("DRAWING.XML"), hooks);
    }
    // Comes last because it walks the lists that the sections above have filled.
    unpack_stored_values(r);
}

}  // namespace t4
