/*
 * Turns the values of a data screen into one `edits` string and back. Field n of the string
 * belongs to box n of the screen and ends with the field separator; repeated values share one
 * field, each ending with the item separator. The pack functions check values through
 * require_storable and raise before any string is returned. The unpack functions go by position
 * alone. The string does not name the route, point or file an item belongs to, so these must exist
 * in the packed number and order before unpacking, whereas addresses, work types and drawing
 * groups are created from the string.
 */
#include "entry/editscodec.h"

#include "platform/cp932.h"
#include "platform/errorchain.h"
#include "platform/keptformats.h"


namespace t4 {

namespace {

// Writes month and day with two digits. edits_read_date also takes them with one.
const QString kDateFormat = QStringLiteral("yyyy/MM/dd");

// Shortens a value for use in a message: beyond 40 characters, the first 40 and an ellipsis
// remain.
QString shown(const QString& value) {
    return value.size() > 40 ? value.left(40) + QStringLiteral("…") : value;
}

// Raises a failure when the value cannot be stored as it stands.
void require_storable(const QString& value) {
    const QString problem = edits_value_problem(value);
    if (!problem.isEmpty()) plat::fail(problem);
}

// Appends a single field and its separator.
void put_field(QString& out, const QString& value) {
    // Checked before it is appended, because a separator inside the value would split it on
    // reading and shift every later field by one.
    require_storable(value);
    out += value;
    out += kEditsFieldSep;
}

// Appends a list field: every value with its item separator, then the field separator.
void put_list(QString& out, const QStringList& values) {
    // A separator ends each item instead of standing between two, so the count survives: no values
    // give an empty field, while one empty value gives a single item separator.
    for (const QString& v : values) {
        require_storable(v);
        out += v;
        out += kEditsItemSep;
    }
    out += kEditsFieldSep;
}

// Items taken one after another from a list field; missing items read as empty.
class item_reader {
public:
    explicit item_reader(const QString& field) : items_(edits_split_items(field)) {}
    QString next() { return pos_ < items_.size() ? items_[pos_++] : QString(); }

private:
    QStringList items_;
    // Kept between calls, so one reader serves all routes in turn and the second route goes on
    // where the first stopped.
    int pos_ = 0;
};

QString date_field(const QDate& date) {
    // An invalid date would be written as empty text, which cannot be read back as a date, so it
    // is refused here.
    if (!date.isValid()) plat::fail(QStringLiteral("日付が入力されていません。"));
    return edits_date_text(date);
}

// Reads a stored date; one that is no date is left invalid and noted for the caller.
QDate read_field_date(int field, const QString& text, std::vector<std::pair<int, QString>>& problems) {
    // Does not raise, unlike edits_text_date, so that one bad date does not keep the remaining
    // fields from being unpacked.
    const tedits_date d = edits_read_date(text);
    if (!d.ok()) problems.emplace_back(field, d.problem);
    return d.date;
}

// Compares the number of fields found with the number expected. Too few gives the `underflow`
// text, even when unended text follows; too many, or the right number with text left after the
// last separator, gives `overflow`. An exact match leaves the warning empty.
tedits_unpack_result finish(int fields, int expected, const QString& rest, const QString& overflow,
                            const QString& underflow) {
    tedits_unpack_result r;
    r.fields = fields;
    if (fields < expected)
        r.warning = underflow;
    else if (fields > expected || !rest.isEmpty())
        r.warning = overflow;
    return r;
}

// Route fields shared by INDEX_C and INDEX_D: points and markers flattened route by route.
template <class Route, class Points>
QStringList route_point_values(const std::vector<std::unique_ptr<Route>>& routes, Points points,
                               QString tpointrange::*member) {
    // Null routes are passed over without a placeholder, and the unpacking skips them in the same
    // way. The number of points per route is not stored either: routes with two points and one
    // point simply give three items.
    QStringList out;
    for (const auto& r : routes)
        if (r)
            for (const auto& p : (*r).*points) out << p.*member;
    return out;
}

// In stored order: the packing and unpacking loops index this with the field number less the first
// field of the block, so INDEX_C's field 14 takes entry 2, syuutenn.
const std::array<QString tpointrange::*, 4> kPointMembers = {
    &tpointrange::kitenn, &tpointrange::kitenm, &tpointrange::syuutenn, &tpointrange::syuutenm};

// The routes' values of one member, route by route.
template <class Route>
QStringList route_values(const std::vector<std::unique_ptr<Route>>& routes, QString Route::*member) {
    QStringList out;
    for (const auto& r : routes)
        if (r) out << (*r).*member;
    return out;
}

// A route field unpacked into the routes in order; `shown` takes the first route's value.
template <class Route>
void unpack_route_values(const QString& field, std::vector<std::unique_ptr<Route>>& routes, QString Route::*member,
                         QString& shown) {
    // The items are handed out to the non-null routes in order. Routes beyond the last item get an
    // empty value, and items beyond the last route are dropped.
    item_reader items(field);
    shown.clear();
    bool first = true;
    for (auto& r : routes) {
        if (!r) continue;
        (*r).*member = items.next();
        if (first) shown = (*r).*member;
        first = false;
    }
}

// A point or marker field unpacked into the routes' lists, route by route; `shown` takes the
// first value.
template <class Route, class Points>
void unpack_route_points(const QString& field, std::vector<std::unique_ptr<Route>>& routes, Points points,
                         QString tpointrange::*member, QString& shown) {
    // The existing points decide how the items are shared out: with two points in the first route
    // and one in the second, items a, b, c go a and b to the first and c to the second. The point
    // lists must therefore be filled before this runs; no point is created here.
    item_reader items(field);
    shown.clear();
    bool first = true;
    for (auto& r : routes) {
        if (!r) continue;
        for (auto& p : (*r).*points) {
            p.*member = items.next();
            if (first) shown = p.*member;
            first = false;
        }
    }
}

// The route fields of each family, in field order.
const std::array<QString tsuikeirosendata_c::*, 4> kRouteMembersC = {
    &tsuikeirosendata_c::taisyousuikeirosenmei, &tsuikeirosendata_c::gendoukyuudoukubun,
    &tsuikeirosendata_c::taisyoukasencode, &tsuikeirosendata_c::sayuu};
// Has one member more than the INDEX_C table, the code in front of the name, so this block covers
// five fields (8 to 12) where INDEX_C uses four (33 to 36).
const std::array<QString tsuikeirosendata_d::*, 5> kRouteMembersD = {
    &tsuikeirosendata_d::taisyousuikeirosencode, &tsuikeirosendata_d::taisyousuikeirosenmei,
    &tsuikeirosendata_d::gendoukyuudoukubun, &tsuikeirosendata_d::taisyoukasencode, &tsuikeirosendata_d::sayuu};

// A group of list fields: the first field creates the entries, the others fill them.
template <class Entry>
void unpack_group_first(const QString& field, std::vector<Entry>& entries, QString Entry::*member) {
    entries.clear();
    // Text without an item separator is taken whole as the value of one entry. An empty field thus
    // still gives one empty entry.
    if (!field.contains(kEditsItemSep)) {
        Entry e;
        e.*member = field;
        entries.push_back(e);
        return;
    }
    for (const QString& item : edits_split_items(field)) {
        Entry e;
        e.*member = item;
        entries.push_back(e);
    }
}

template <class Entry>
void unpack_group_next(const QString& field, std::vector<Entry>& entries, QString Entry::*member) {
    // A plain value goes to the first entry, matching how unpack_group_first treats such a field.
    if (!field.contains(kEditsItemSep)) {
        if (!entries.empty()) entries.front().*member = field;
        return;
    }
    const QStringList items = edits_split_items(field);
    // The first field of the group fixes the number of entries: surplus items are dropped, and
    // entries without an item keep the value they have.
    for (int i = 0; i < items.size() && i < int(entries.size()); ++i) entries[i].*member = items[i];
}

template <class Entry>
QStringList group_values(const std::vector<Entry>& entries, QString Entry::*member) {
    QStringList out;
    for (const Entry& e : entries) out << e.*member;
    return out;
}

template <class Entry>
QString first_value(const std::vector<Entry>& entries, QString Entry::*member) {
    return entries.empty() ? QString() : entries.front().*member;
}

// ---- documents ----

template <class Sub>
struct doc_layout {
    int fieldcount;  // fields before the MEET dates
    // Number of the first field that carries a value. Lower ones are written as bare separators,
    // which keeps the numbering in step with the boxes, and are not read back.
    int firstrule;
    // Field numbers whose values belong to the single files, each with the sub-record member that
    // holds it. These are stored as list fields with one item per sub-record.
    std::vector<std::pair<int, QString Sub::*>> perfile;
    // Adds three date fields after the numbered ones. unpack_document reads them as fields 16 to
    // 18, so a layout that sets this needs a fieldcount of 15.
    bool meetdates = false;
};

template <class Sub>
QString Sub::*perfile_member(const doc_layout<Sub>& layout, int field) {
    for (const auto& [f, m] : layout.perfile)
        if (f == field) return m;
    // A null member pointer tests as false, which is how the callers tell a single field from a
    // per-file one.
    return nullptr;
}

template <class Sub>
QString pack_document(const doc_layout<Sub>& layout, const tdocument_screen& screen,
                      const std::vector<Sub>& subs) {
    QString out;
    for (int n = 1; n <= layout.fieldcount; ++n) {
        if (n < layout.firstrule) {
            out += kEditsFieldSep;
        } else if (auto m = perfile_member(layout, n)) {
            // Taken from the sub-records and not from the screen, so the boxes of the shown file
            // must have been stored there before packing.
            QStringList values;
            for (const Sub& s : subs) values << s.*m;
            put_list(out, values);
        } else {
            put_field(out, screen.edit[n]);
        }
    }
    if (layout.meetdates) {
        put_field(out, date_field(screen.hakkoudate));
        put_field(out, date_field(screen.jyuridate));
        // The third date may be missing, so a flag goes in front of it: "1#" and the date when
        // entered, "0#" alone when not. The other two dates are required, and date_field raises
        // without them.
        put_field(out, screen.kanryou_entered
                           ? QStringLiteral("1#") + date_field(screen.kanryoudate)
                           : QStringLiteral("0#"));
    }
    return out;
}

template <class Sub>
void unpack_document(const doc_layout<Sub>& layout, const QString& edits, tdocument_screen& screen,
                     std::vector<Sub>& subs) {
    // An empty string stands for a document without saved values: the boxes are emptied and MEET's
    // dates start at today, with the third one marked as not entered. The sub-records are not
    // touched.
    if (edits.isEmpty()) {
        screen.edit.fill(QString());
        if (layout.meetdates) {
            screen.hakkoudate = screen.jyuridate = screen.kanryoudate = QDate::currentDate();
            screen.kanryou_entered = false;
        }
        return;
    }
    const QStringList fields = edits_split_fields(edits);
    // Fields count from 1 here, the list from 0. A field missing at the end of a short string
    // reads as empty.
    auto field = [&](int n) { return n <= fields.size() ? fields[n - 1] : QString(); };
    for (int n = layout.firstrule; n <= layout.fieldcount; ++n) {
        const QString value = field(n);
        if (auto m = perfile_member(layout, n)) {
            QString rest = value;
            // Each sub-record takes the text up to the next item separator, and `rest` keeps what
            // follows. With items a and b and three sub-records, the third gets an empty value;
            // text without an ending separator is not taken.
            for (Sub& s : subs) {
                const int q = rest.indexOf(kEditsItemSep);
                if (q < 0) {
                    s.*m = QString();
                } else {
                    s.*m = rest.left(q);
                    rest = rest.mid(q + kEditsItemSep.size());
                }
            }
            // The box shows the first file's value, so the caller should treat the first file as
            // the shown one after unpacking.
            screen.edit[n] = subs.empty() ? QString() : subs.front().*m;
        } else {
            screen.edit[n] = value;
        }
    }
    if (layout.meetdates) {
        // edits_text_date raises on text that is no date. By then the boxes and the sub-records
        // already hold the new values, so a caller that catches the failure is left with a
        // document filled except for its dates.
        screen.hakkoudate = edits_text_date(field(16));
        screen.jyuridate = edits_text_date(field(17));
        const QString k = field(18);
        const int hash = k.indexOf(QLatin1Char('#'));
        // Without a '#' the whole field is read as an entered date. With "0#" the date is not
        // entered and kanryoudate keeps its former value.
        const QString flag = hash < 0 ? QStringLiteral("1") : k.left(hash);
        screen.kanryou_entered = flag != QStringLiteral("0");
        if (screen.kanryou_entered)
            screen.kanryoudate = edits_text_date(hash < 0 ? k : k.mid(hash + 1));
    }
}

// Field 1 stays empty, fields 12 to 14 are per file and the dates follow as 16 to 18. The layout
// is built at the first call and shared from then on.
const doc_layout<tmeetsubdata>& meet_layout() {
    static const doc_layout<tmeetsubdata> l{
        15, 2,
        {{12, &tmeetsubdata::nihongomei}, {13, &tmeetsubdata::softmei}, {14, &tmeetsubdata::naiyou}},
        true};
    return l;
}

// Serves the PLAN and the FCLT documents alike, so a change here alters the stored form of both.
// Fields 1 and 2 stay empty.
const doc_layout<tmeetsubdata>& plan_layout() {
    static const doc_layout<tmeetsubdata> l{
        8, 3,
        {{6, &tmeetsubdata::nihongomei}, {7, &tmeetsubdata::softmei}, {8, &tmeetsubdata::naiyou}}};
    return l;
}

// The per-file fields come first here, and the XML file name is one of them; fields 5 to 7 are
// single.
const doc_layout<tothrssubdata>& othrs_layout() {
    static const doc_layout<tothrssubdata> l{7, 1,
                                             {{1, &tothrssubdata::filenameXML},
                                              {2, &tothrssubdata::nihongomei},
                                              {3, &tothrssubdata::softmei},
                                              {4, &tothrssubdata::naiyou}}};
    return l;
}

// Two per-file fields only, 6 and 7; the sub-records have no naiyou value in the string.
const doc_layout<treportsubdata>& report_layout() {
    static const doc_layout<treportsubdata> l{
        9, 1, {{6, &treportsubdata::nihongomei}, {7, &treportsubdata::softmei}}};
    return l;
}

}  // namespace

// ---- values ----------------------------------------------------------------------------------

QString edits_value_problem(const QString& value) {
    // Reports the first obstacle found, so a value with several problems shows the next one after
    // the first is corrected.
    const plat::Unheld u = plat::firstUnheld(value, {plat::Kept::deliveryEdits});
    switch (u.kind) {
    case plat::Unheld::none: return {};
    case plat::Unheld::sequence:
        // Both texts are filled in by one arg call, so that a "%2" typed in the value itself is
        // not taken for the second place marker.
        return QStringLiteral("入力値「%1」に区切り記号「%2」が含まれています。\r"
                              "この記号の並びは使えませんので、書き換えてください。")
            .arg(shown(value), u.what);
    case plat::Unheld::lineBreak:
        // The breaks are turned into blanks in a copy, so that the quoted value stays on one line
        // of the message.
        return QStringLiteral("入力値「%1」に改行が含まれています。\r改行は使えません。")
            .arg(shown(QString(value).replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '))));
    default: return plat::unheldMessage(QStringLiteral("入力値「%1」").arg(shown(value)), u);
    }
}

bool edits_value_ok(const QString& value) { return edits_value_problem(value).isEmpty(); }

QString edits_date_text(const QDate& date) { return date.toString(kDateFormat); }

tedits_date edits_read_date(const QString& text) {
    tedits_date r;
    // Blanks around the text are ignored, while the message quotes the text as it was stored.
    r.date = QDate::fromString(text.trimmed(), QStringLiteral("yyyy/M/d"));
    if (!r.date.isValid()) r.problem = QStringLiteral("'%1' は正しい日付ではありません。").arg(text);
    return r;
}

// The strict form of edits_read_date, for callers that cannot go on without a date: it raises the
// problem text instead of returning it.
QDate edits_text_date(const QString& text) {
    const tedits_date d = edits_read_date(text);
    if (!d.ok()) plat::fail(d.problem);
    return d.date;
}

// A field counts only when its separator follows. Two ended fields and some loose text give two
// fields, and the loose text goes to `rest`; an empty string gives no fields at all.
QStringList edits_split_fields(const QString& edits, QString* rest) {
    QStringList out;
    int from = 0;
    for (;;) {
        const int p = edits.indexOf(kEditsFieldSep, from);
        if (p < 0) break;
        out << edits.mid(from, p - from);
        from = p + kEditsFieldSep.size();
    }
    if (rest) *rest = edits.mid(from);
    return out;
}

// Follows the rule of edits_split_fields, but text after the last item separator is dropped
// without notice. Callers that accept a value without any separator must test for that first, as
// the group functions do.
QStringList edits_split_items(const QString& field) {
    QStringList out;
    int from = 0;
    for (;;) {
        const int p = field.indexOf(kEditsItemSep, from);
        if (p < 0) break;
        out << field.mid(from, p - from);
        from = p + kEditsItemSep.size();
    }
    return out;
}

// Gives the items of a list field without the field separator. Unlike put_list it does not check
// the values.
QString edits_join_items(const QStringList& values) {
    QString out;
    for (const QString& v : values) out += v + kEditsItemSep;
    return out;
}

// ---- INDEX_C ---------------------------------------------------------------------------------

QString pack_indexc_edits(const tindexc_screen& s,
                          const std::vector<std::unique_ptr<tsuikeirosendata_c>>& routes) {
    QString out;
    // The branches here must cover the same field numbers as those in unpack_indexc_edits, or
    // values end up in the wrong box. Paired fields (7 and 8, 9 and 10) come from the same
    // entries, which keeps their items in step.
    for (int n = 1; n <= 37; ++n) {
        if (n == 7) put_list(out, group_values(s.kousyu, &tkousyudata_c::kousyu));
        else if (n == 8) put_list(out, group_values(s.kousyu, &tkousyudata_c::kouhoukatasiki));
        else if (n == 9) put_list(out, group_values(s.jyuusyo, &tjyuusyodata_c::jyuusyocode));
        else if (n == 10) put_list(out, group_values(s.jyuusyo, &tjyuusyodata_c::jyuusyo));
        else if (n >= 12 && n <= 15)
            put_list(out, route_point_values(routes, &tsuikeirosendata_c::sokutendata_c,
                                             kPointMembers[n - 12]));
        else if (n >= 16 && n <= 19)
            put_list(out, route_point_values(routes, &tsuikeirosendata_c::kyorihyoudata_c,
                                             kPointMembers[n - 16]));
        else if (n >= 33 && n <= 36)
            put_list(out, route_values(routes, kRouteMembersC[n - 33]));
        else
            put_field(out, s.edit[n]);
    }
    // These two make up fields 38 and 39 and bring the string to the 39 fields the unpacking
    // expects.
    put_field(out, date_field(s.fromdate));
    put_field(out, date_field(s.todate));
    return out;
}

tedits_unpack_result unpack_indexc_edits(const QString& edits, tindexc_screen& s,
                                         std::vector<std::unique_ptr<tsuikeirosendata_c>>& routes) {
    QString rest;
    std::vector<std::pair<int, QString>> dateproblems;
    const QStringList fields = edits_split_fields(edits, &rest);
    s.kousyu.clear();
    s.jyuusyo.clear();
    // Fields beyond 39 have no place on the screen and are not unpacked. With a shorter string,
    // the boxes of the missing fields keep what they held.
    const int count = std::min<int>(fields.size(), 39);
    for (int i = 1; i <= count; ++i) {
        const QString& f = fields[i - 1];
        // Work types and addresses: the first field of each pair creates the entries.
        if (i == 7) {
            unpack_group_first(f, s.kousyu, &tkousyudata_c::kousyu);
            s.edit[i] = first_value(s.kousyu, &tkousyudata_c::kousyu);
        } else if (i == 9) {
            unpack_group_first(f, s.jyuusyo, &tjyuusyodata_c::jyuusyocode);
            s.edit[i] = first_value(s.jyuusyo, &tjyuusyodata_c::jyuusyocode);
        } else if (i == 8) {
            unpack_group_next(f, s.kousyu, &tkousyudata_c::kouhoukatasiki);
            s.edit[i] = first_value(s.kousyu, &tkousyudata_c::kouhoukatasiki);
        } else if (i == 10) {
            unpack_group_next(f, s.jyuusyo, &tjyuusyodata_c::jyuusyo);
            s.edit[i] = first_value(s.jyuusyo, &tjyuusyodata_c::jyuusyo);
        } else if (i >= 12 && i <= 15) {
            // The routes passed in must already have their points, since the string gives values
            // for them but not how many each route has.
            unpack_route_points(f, routes, &tsuikeirosendata_c::sokutendata_c, kPointMembers[i - 12], s.edit[i]);
        } else if (i >= 16 && i <= 19) {
            unpack_route_points(f, routes, &tsuikeirosendata_c::kyorihyoudata_c, kPointMembers[i - 16], s.edit[i]);
        } else if (i >= 33 && i <= 36) {
            unpack_route_values(f, routes, kRouteMembersC[i - 33], s.edit[i]);
        } else if (i == 38) {
            s.fromdate = read_field_date(i, f, dateproblems);
        } else if (i == 39) {
            s.todate = read_field_date(i, f, dateproblems);
        } else {
            s.edit[i] = f;
        }
    }
    // The screen needs an entry to show, even when the string was too short to reach the fields
    // that create one.
    if (s.kousyu.empty()) s.kousyu.emplace_back();
    if (s.jyuusyo.empty()) s.jyuusyo.emplace_back();
    // Given the full number of fields and not the capped `count`, as otherwise a string of 40
    // fields would pass for a complete one.
    tedits_unpack_result result = finish(fields.size(), 39, rest, QStringLiteral("error #8973"),
                                         QStringLiteral("error #3121"));
    result.dateproblems = std::move(dateproblems);
    return result;
}

// Fills the routes' values for a caller that has no screen. The result is dropped, so warnings and
// unreadable dates go unnoticed here.
void unpack_indexc_routes(const QString& edits, std::vector<std::unique_ptr<tsuikeirosendata_c>>& routes) {
    tindexc_screen unused;
    unpack_indexc_edits(edits, unused, routes);
}

// ---- INDEX_D ---------------------------------------------------------------------------------

QString pack_indexd_edits(const tindexd_screen& s,
                          const std::vector<std::unique_ptr<tsuikeirosendata_d>>& routes) {
    QString out;
    // Same scheme as INDEX_C with other numbers: one address pair (5 and 6), no work types, and
    // the route values ahead of the points.
    for (int n = 1; n <= 33; ++n) {
        if (n == 5) put_list(out, group_values(s.jyuusyo, &tjyuusyodata_d::jyuusyocode));
        else if (n == 6) put_list(out, group_values(s.jyuusyo, &tjyuusyodata_d::jyuusyo));
        else if (n >= 8 && n <= 12)
            put_list(out, route_values(routes, kRouteMembersD[n - 8]));
        else if (n >= 13 && n <= 16)
            put_list(out, route_point_values(routes, &tsuikeirosendata_d::sokutendata_d,
                                             kPointMembers[n - 13]));
        else if (n >= 17 && n <= 20)
            put_list(out, route_point_values(routes, &tsuikeirosendata_d::kyorihyoudata_d,
                                             kPointMembers[n - 17]));
        else
            put_field(out, s.edit[n]);
    }
    put_field(out, date_field(s.fromdate));
    put_field(out, date_field(s.todate));
    QString memo;
    // Each line is checked by itself before its line separator is added. The joined memo then goes
    // straight to the output as field 36, without passing through put_field.
    for (const QString& line : s.memo) {
        require_storable(line);
        memo += line + kEditsMemoLineSep;
    }
    out += memo + kEditsFieldSep;
    return out;
}

tedits_unpack_result unpack_indexd_edits(const QString& edits, tindexd_screen& s,
                                         std::vector<std::unique_ptr<tsuikeirosendata_d>>& routes) {
    QString rest;
    std::vector<std::pair<int, QString>> dateproblems;
    const QStringList fields = edits_split_fields(edits, &rest);
    s.jyuusyo.clear();
    // Two dates and the memo follow the 33 numbered fields, which makes 36.
    const int count = std::min<int>(fields.size(), 36);
    for (int i = 1; i <= count; ++i) {
        const QString& f = fields[i - 1];
        if (i == 5) {
            unpack_group_first(f, s.jyuusyo, &tjyuusyodata_d::jyuusyocode);
            s.edit[i] = first_value(s.jyuusyo, &tjyuusyodata_d::jyuusyocode);
        } else if (i == 6) {
            unpack_group_next(f, s.jyuusyo, &tjyuusyodata_d::jyuusyo);
            s.edit[i] = first_value(s.jyuusyo, &tjyuusyodata_d::jyuusyo);
        } else if (i >= 8 && i <= 12) {
            unpack_route_values(f, routes, kRouteMembersD[i - 8], s.edit[i]);
        } else if (i >= 13 && i <= 16) {
            unpack_route_points(f, routes, &tsuikeirosendata_d::sokutendata_d, kPointMembers[i - 13], s.edit[i]);
        } else if (i >= 17 && i <= 20) {
            unpack_route_points(f, routes, &tsuikeirosendata_d::kyorihyoudata_d, kPointMembers[i - 17], s.edit[i]);
        } else if (i == 34) {
            s.fromdate = read_field_date(i, f, dateproblems);
        } else if (i == 35) {
            s.todate = read_field_date(i, f, dateproblems);
        } else if (i == 36) {
            // Cleared only when field 36 is present, so a shorter string leaves the memo lines as
            // they were.
            s.memo.clear();
            int from = 0;
            for (;;) {
                const int p = f.indexOf(kEditsMemoLineSep, from);
                if (p < 0) break;
                s.memo << f.mid(from, p - from);
                from = p + kEditsMemoLineSep.size();
            }
            // Text after the last line separator still counts as a line. A memo that ends with the
            // separator gets no extra empty line, because `from` then equals the size.
            if (from < f.size()) s.memo << f.mid(from);
        } else {
            s.edit[i] = f;
        }
    }
    if (s.jyuusyo.empty()) s.jyuusyo.emplace_back();
    tedits_unpack_result result = finish(fields.size(), 36, rest, QStringLiteral("error #8233"),
                                         QStringLiteral("error #3921"));
    result.dateproblems = std::move(dateproblems);
    return result;
}

// As with unpack_indexc_routes, the routes and their points must exist beforehand, and the
// unpacking result is ignored.
void unpack_indexd_routes(const QString& edits, std::vector<std::unique_ptr<tsuikeirosendata_d>>& routes) {
    tindexd_screen unused;
    unpack_indexd_edits(edits, unused, routes);
}

// ---- Drawings --------------------------------------------------------------------------------

QString pack_drawing_edits(const tdrawing_screen& s, const tdrawingdata& d) {
    QString out;
    // Fields 16 to 22 come from the drawing's groups and the others from the screen, so entries
    // still in the boxes must be stored in the groups before this is called.
    for (int n = 1; n <= 26; ++n) {
        switch (n) {
        case 16: put_list(out, group_values(d.keidoido, &tkeidoido::ido)); break;
        case 17: put_list(out, group_values(d.keidoido, &tkeidoido::keido)); break;
        case 18: put_list(out, group_values(d.zahyou, &tzahyou::zahyouno)); break;
        case 19: put_list(out, group_values(d.zahyou, &tzahyou::xzahyou)); break;
        case 20: put_list(out, group_values(d.zahyou, &tzahyou::yzahyou)); break;
        case 21: put_list(out, group_values(d.sinkilayer, &tsinkilayer::ryakugo)); break;
        case 22: put_list(out, group_values(d.sinkilayer, &tsinkilayer::gaiyou)); break;
        default: put_field(out, s.edit[n]);
        }
    }
    // The file list closes the string: the mark, the number of files, then one field per path. Two
    // files give the mark, "2" and two paths, each part ended by the field separator.
    out += kEditsFileListMark + QString::number(s.myrasterlist.size()) + kEditsFieldSep;
    for (const QString& path : s.myrasterlist) put_field(out, path);
    return out;
}

QStringList drawing_edits_files(const QString& edits) {
    const int mark = edits.indexOf(kEditsFileListMark);
    if (mark < 0) return {};
    const QStringList parts = edits_split_fields(edits.mid(mark + kEditsFileListMark.size()));
    if (parts.isEmpty()) return {};
    bool ok = false;
    const int count = parts.front().trimmed().toInt(&ok);
    // A count that is no number, zero or negative means no files.
    if (!ok || count <= 0) return {};
    // Skips the count itself. When fewer paths follow than the count says, those present are
    // returned.
    return parts.mid(1, count);
}

tedits_unpack_result unpack_drawing_edits(const QString& edits, tdrawing_screen& s,
                                          tdrawingdata& d) {
    s.myrasterlist = drawing_edits_files(edits);
    const int mark = edits.indexOf(kEditsFileListMark);
    // Split at the mark, so the file list is not counted among the drawing's fields. A string
    // without the mark consists of fields alone.
    const QString fieldstring = mark < 0 ? edits : edits.left(mark);
    d.keidoido.clear();
    d.zahyou.clear();
    d.sinkilayer.clear();
    tedits_unpack_result r;
    if (fieldstring.isEmpty()) {
        s.edit.fill(QString());
    } else {
        const QStringList fields = edits_split_fields(fieldstring);
        r.fields = fields.size();
        // The rising order matters: 16, 18 and 21 create the entries of their groups, and the
        // fields after them fill those entries.
        for (int i = 1; i <= std::min<int>(fields.size(), 26); ++i) {
            const QString& f = fields[i - 1];
            switch (i) {
            case 16: unpack_group_first(f, d.keidoido, &tkeidoido::ido); break;
            case 17: unpack_group_next(f, d.keidoido, &tkeidoido::keido); break;
            case 18: unpack_group_first(f, d.zahyou, &tzahyou::zahyouno); break;
            case 19: unpack_group_next(f, d.zahyou, &tzahyou::xzahyou); break;
            case 20: unpack_group_next(f, d.zahyou, &tzahyou::yzahyou); break;
            case 21: unpack_group_first(f, d.sinkilayer, &tsinkilayer::ryakugo); break;
            case 22: unpack_group_next(f, d.sinkilayer, &tsinkilayer::gaiyou); break;
            default: s.edit[i] = f;
            }
        }
    }
    // tdrawing_model relies on each group having an entry after unpacking, and the lines below
    // take the front one without a test.
    if (d.keidoido.empty()) d.keidoido.emplace_back();
    if (d.zahyou.empty()) d.zahyou.emplace_back();
    if (d.sinkilayer.empty()) d.sinkilayer.emplace_back();
    // The group boxes show the first entry, which fits tdrawing_model::unpack setting its
    // positions to 0.
    s.edit[16] = d.keidoido.front().ido;
    s.edit[17] = d.keidoido.front().keido;
    s.edit[18] = d.zahyou.front().zahyouno;
    s.edit[19] = d.zahyou.front().xzahyou;
    s.edit[20] = d.zahyou.front().yzahyou;
    s.edit[21] = d.sinkilayer.front().ryakugo;
    s.edit[22] = d.sinkilayer.front().gaiyou;
    return r;
}

// ---- Documents -------------------------------------------------------------------------------

QString pack_meet_edits(const tdocument_screen& s, const tmeetdata& doc) {
    // The wrappers join a document type's layout with its list of sub-records; the sub-records'
    // number decides how many items each per-file field gets.
    return pack_document(meet_layout(), s, doc.meetsubdata);
}
QString pack_plan_edits(const tdocument_screen& s, const tplandata& doc) {
    return pack_document(plan_layout(), s, doc.plansubdata);
}
QString pack_othrs_edits(const tdocument_screen& s, const tothrsdata& doc) {
    return pack_document(othrs_layout(), s, doc.othrssubdata);
}
QString pack_report_edits(const tdocument_screen& s, const treportdata& doc) {
    return pack_document(report_layout(), s, doc.reportsubdata);
}
// Uses PLAN's layout with FCLT's own sub-records, as unpack_fclt_edits does; both must stay on the
// same layout for a saved string to be read back.
QString pack_fclt_edits(const tdocument_screen& s, const tfcltdata& doc) {
    return pack_document(plan_layout(), s, doc.fcltsubdata);
}

// Of the five document types this is the one whose unpacking can raise, because its layout
// includes dates.
void unpack_meet_edits(const QString& e, tdocument_screen& s, tmeetdata& doc) {
    unpack_document(meet_layout(), e, s, doc.meetsubdata);
}
void unpack_plan_edits(const QString& e, tdocument_screen& s, tplandata& doc) {
    unpack_document(plan_layout(), e, s, doc.plansubdata);
}
void unpack_othrs_edits(const QString& e, tdocument_screen& s, tothrsdata& doc) {
    unpack_document(othrs_layout(), e, s, doc.othrssubdata);
}
void unpack_report_edits(const QString& e, tdocument_screen& s, treportdata& doc) {
    unpack_document(report_layout(), e, s, doc.reportsubdata);
}
void unpack_fclt_edits(const QString& e, tdocument_screen& s, tfcltdata& doc) {
    unpack_document(plan_layout(), e, s, doc.fcltsubdata);
}

}  // namespace t4
