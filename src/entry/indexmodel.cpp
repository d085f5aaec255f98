/*
 * Keeps an index screen's field texts in step with lists of entries, of which one per group is
 * current. store() and show() move texts between the fields and the current entry, and leaving,
 * selecting, adding and removing build on them and on index_. open() copies the records' routes
 * and unpacks the stored text; save_data() packs the state again and hands text and routes to the
 * records. The layout classes supply field numbers and accessors, so one template serves both
 * screens. `edit` must hold the widgets' texts before an operation that stores.
 */
#include "entry/indexmodel.h"

#include "platform/errorchain.h"

namespace t4 {

namespace {

// The order is that of the four consecutive fields of a point or marker: field S::point + k holds
// member k. Points and markers both convert to tpointrange, so one table serves them.
const std::array<QString tpointrange::*, 4> kRangeMembers = {&tpointrange::kitenn, &tpointrange::kitenm,
                                                             &tpointrange::syuutenn, &tpointrange::syuutenm};

// Gives a usable entry for any index: an empty list first gets a default entry, and i is pulled
// into range, so index 5 in a list of 2 gives entry 1. The reference lasts until the list next
// grows or shrinks.
template <class T>
T& at_or_first(std::vector<T>& v, int i) {
    if (v.empty()) v.emplace_back();
    return v[std::clamp(i, 0, int(v.size()) - 1)];
}

template <class Route>
std::vector<std::unique_ptr<Route>> copy_routes(const std::vector<std::unique_ptr<Route>>& from) {
    std::vector<std::unique_ptr<Route>> out;
    out.reserve(from.size());
    for (const auto& r : from) out.push_back(r ? std::make_unique<Route>(*r) : nullptr);
    return out;
}

// Same number of routes, each with as many points and markers: the counts the string lacks.
template <class S, class Route>
bool same_counts(const std::vector<std::unique_ptr<Route>>& a, const std::vector<std::unique_ptr<Route>>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // A null route counts as one without points and markers, so it equals an empty Route
        // object here.
        const size_t pa = a[i] ? S::points(*a[i]).size() : 0, pb = b[i] ? S::points(*b[i]).size() : 0;
        const size_t ma = a[i] ? S::markers(*a[i]).size() : 0, mb = b[i] ? S::markers(*b[i]).size() : 0;
        if (pa != pb || ma != mb) return false;
    }
    return true;
}

// How many entries a group may hold.
int group_capacity(tentrygroup g) {
    if (g == tentrygroup::route) return kMaxRoutes;
    if (g == tentrygroup::point || g == tentrygroup::marker) return kMaxRoutePoints;
    return kMaxGroupEntries;
}

}  // namespace

// The data object is made on first access, so even reading the text through stored_edits() leaves
// a record with empty edits behind.
QString& indexc_spec::edits(tdeliveryrecords& r) {
    if (!r.indexc_data) r.indexc_data = std::make_unique<tindexcdata>();
    return r.indexc_data->edits;
}

QString& indexc_spec::routevalue(Route& r, int k) {
    switch (k) {
    case 0: return r.taisyousuikeirosenmei;
    case 1: return r.gendoukyuudoukubun;
    case 2: return r.taisyoukasencode;
    default: return r.sayuu;
    }
}

QString& indexd_spec::edits(tdeliveryrecords& r) {
    if (!r.indexd_data) r.indexd_data = std::make_unique<tindexddata>();
    return r.indexd_data->edits;
}

QString& indexd_spec::routevalue(Route& r, int k) {
    switch (k) {
    case 0: return r.taisyousuikeirosencode;
    case 1: return r.taisyousuikeirosenmei;
    case 2: return r.gendoukyuudoukubun;
    case 3: return r.taisyoukasencode;
    default: return r.sayuu;
    }
}

template <class S>
tindexform_model<S>::tindexform_model(tdeliveryrecords& records) : rec_(records) {
    take_stored_routes();
}

template <class S>
void tindexform_model<S>::take_stored_routes() {
    routes_ = copy_routes(S::routes(rec_));
}

QString group_full_message(int max) {
    return QStringLiteral("これ以上追加できません（最大%1件です）。").arg(max);
}

template <class S>
int tindexform_model<S>::first_field(tentrygroup g) {
    // 0 stands for a group the screen does not have: kousyu in the design-work layout. store() and
    // show() return early on it.
    switch (g) {
    case tentrygroup::kousyu: return S::kousyu;
    case tentrygroup::jyuusyo: return S::jyuusyo;
    case tentrygroup::route: return S::route;
    case tentrygroup::point: return S::point;
    case tentrygroup::marker: return S::marker;
    }
    return 0;
}

template <class S>
int tindexform_model<S>::field_span(tentrygroup g) {
    switch (g) {
    case tentrygroup::kousyu: return S::kousyu > 0 ? 2 : 0;
    case tentrygroup::jyuusyo: return 2;
    case tentrygroup::route: return S::routevalues;
    default: return 4;
    }
}

template <class S>
int tindexform_model<S>::count(tentrygroup g) const {
    auto& rs = routes();
    const int r = index_[int(tentrygroup::route)];
    switch (g) {
    case tentrygroup::kousyu: return int(kousyu.size());
    case tentrygroup::jyuusyo: return int(jyuusyo.size());
    case tentrygroup::route: return int(rs.size());
    case tentrygroup::point: return r < int(rs.size()) && rs[r] ? int(S::points(*rs[r]).size()) : 0;
    case tentrygroup::marker: return r < int(rs.size()) && rs[r] ? int(S::markers(*rs[r]).size()) : 0;
    }
    return 0;
}

template <class S>
void tindexform_model<S>::new_route_at(int pos) {
    // A route starts with one blank point and marker, so the point and marker fields have an entry
    // behind them as soon as it is shown.
    auto r = std::make_unique<Route>();
    S::points(*r).emplace_back();
    S::markers(*r).emplace_back();
    auto& rs = routes();
    rs.insert(rs.begin() + std::clamp(pos, 0, int(rs.size())), std::move(r));
}

template <class S>
void tindexform_model<S>::reset_routes_to_one() {
    routes().clear();
    new_route_at(0);
    index_[int(tentrygroup::route)] = index_[int(tentrygroup::point)] = index_[int(tentrygroup::marker)] = 0;
}

template <class S>
void tindexform_model<S>::store(tentrygroup g) {
    const int f = first_field(g);
    if (f == 0) return;
    const int i = index_[int(g)];
    auto& rs = routes();
    switch (g) {
    case tentrygroup::kousyu: {
        auto& e = at_or_first(kousyu, i);
        e.kousyu = edit[f];
        e.kouhoukatasiki = edit[f + 1];
        break;
    }
    case tentrygroup::jyuusyo: {
        auto& e = at_or_first(jyuusyo, i);
        e.jyuusyocode = edit[f];
        e.jyuusyo = edit[f + 1];
        break;
    }
    case tentrygroup::route:
        // A route that does not exist is not created here, unlike work types and addresses; the
        // field texts then stay in `edit` alone.
        if (i < int(rs.size()) && rs[i])
            for (int k = 0; k < S::routevalues; ++k) S::routevalue(*rs[i], k) = edit[f + k];
        break;
    case tentrygroup::point:
    case tentrygroup::marker: {
        // The fields belong to a point or marker of the current route, so this must run before the
        // route index moves on; otherwise they would land in another route.
        const int r = index_[int(tentrygroup::route)];
        if (r >= int(rs.size()) || !rs[r]) break;
        tpointrange& p = g == tentrygroup::point ? static_cast<tpointrange&>(at_or_first(S::points(*rs[r]), i))
                                                 : static_cast<tpointrange&>(at_or_first(S::markers(*rs[r]), i));
        for (int k = 0; k < 4; ++k) p.*kRangeMembers[k] = edit[f + k];
        break;
    }
    }
}

template <class S>
void tindexform_model<S>::show(tentrygroup g) {
    const int f = first_field(g);
    if (f == 0) return;
    const int i = index_[int(g)];
    auto& rs = routes();
    switch (g) {
    case tentrygroup::kousyu: {
        const auto& e = at_or_first(kousyu, i);
        edit[f] = e.kousyu;
        edit[f + 1] = e.kouhoukatasiki;
        break;
    }
    case tentrygroup::jyuusyo: {
        const auto& e = at_or_first(jyuusyo, i);
        edit[f] = e.jyuusyocode;
        edit[f + 1] = e.jyuusyo;
        break;
    }
    case tentrygroup::route:
        for (int k = 0; k < S::routevalues; ++k)
            edit[f + k] = i < int(rs.size()) && rs[i] ? S::routevalue(*rs[i], k) : QString();
        break;
    case tentrygroup::point:
    case tentrygroup::marker: {
        const int r = index_[int(tentrygroup::route)];
        if (r >= int(rs.size()) || !rs[r]) break;
        const tpointrange& p = g == tentrygroup::point
                                   ? static_cast<tpointrange&>(at_or_first(S::points(*rs[r]), i))
                                   : static_cast<tpointrange&>(at_or_first(S::markers(*rs[r]), i));
        for (int k = 0; k < 4; ++k) edit[f + k] = p.*kRangeMembers[k];
        break;
    }
    }
}

template <class S>
bool tindexform_model<S>::check(tentrygroup g) {
    if (!check_range) return true;
    // The last field is inclusive, hence the - 1. A construction route is checked as fields 33 to
    // 36, then 12 to 15, then 16 to 19, and && stops at the first range that fails.
    auto one = [&](tentrygroup x) { return check_range(first_field(x), first_field(x) + field_span(x) - 1); };
    if (g == tentrygroup::route)
        return one(tentrygroup::route) && one(tentrygroup::point) && one(tentrygroup::marker);
    return one(g);
}

template <class S>
bool tindexform_model<S>::leave(tentrygroup g) {
    if (!check(g)) return false;
    store(g);
    if (g == tentrygroup::route) {
        store(tentrygroup::point);
        store(tentrygroup::marker);
    }
    return true;
}

template <class S>
void tindexform_model<S>::select(tentrygroup g, int i) {
    index_[int(g)] = std::clamp(i, 0, std::max(0, count(g) - 1));
    show(g);
    if (g == tentrygroup::route) {
        // The new route may have fewer points than the last one, so both indexes are reset before
        // its first entries are shown.
        index_[int(tentrygroup::point)] = index_[int(tentrygroup::marker)] = 0;
        show(tentrygroup::point);
        show(tentrygroup::marker);
    }
}

template <class S>
bool tindexform_model<S>::change_entry(tentrygroup g, int i) {
    if (!leave(g)) return false;
    select(g, i);
    return true;
}

template <class S>
void tindexform_model<S>::clear_fields(int first, int last) {
    // The bounds are cut to 1..editcount because edit[0] is no field; a group the screen lacks
    // asks for 0 to -1 and clears nothing.
    for (int n = std::max(1, first); n <= std::min(last, S::editcount); ++n) edit[n].clear();
}

template <class S>
bool tindexform_model<S>::refuse_when_full(tentrygroup g) {
    refused.clear();
    const int max = group_capacity(g);
    if (count(g) < max) return false;
    refused = group_full_message(max);
    return true;
}

template <class S>
bool tindexform_model<S>::add(tentrygroup g) {
    // The capacity is tested first, so a full group is refused without a field check. When leave()
    // is what refuses, `refused` is empty, which tells the two cases apart.
    if (refuse_when_full(g) || !leave(g)) return false;
    return insert_at(g, count(g));
}

template <class S>
bool tindexform_model<S>::insert(tentrygroup g) {
    if (refuse_when_full(g) || !leave(g)) return false;
    // The new entry takes the current place and the shown one moves behind it: with B current in A
    // B C the result is A, new, B, C.
    return insert_at(g, index_[int(g)]);
}

// Expects that the shown entry has been stored, that pos lies within 0..count and, for a point or
// marker, that the current route exists. Makes the new entry current and blanks its fields.
template <class S>
bool tindexform_model<S>::insert_at(tentrygroup g, int pos) {
    auto& rs = routes();
    const int r = index_[int(tentrygroup::route)];
    switch (g) {
    case tentrygroup::kousyu: kousyu.insert(kousyu.begin() + pos, tkousyudata_c{}); break;
    case tentrygroup::jyuusyo: jyuusyo.insert(jyuusyo.begin() + pos, tjyuusyodata_c{}); break;
    case tentrygroup::route: new_route_at(pos); break;
    case tentrygroup::point: {
        auto& v = S::points(*rs[r]);
        v.insert(v.begin() + pos, typename std::decay_t<decltype(v)>::value_type{});
        break;
    }
    case tentrygroup::marker: {
        auto& v = S::markers(*rs[r]);
        v.insert(v.begin() + pos, typename std::decay_t<decltype(v)>::value_type{});
        break;
    }
    }
    index_[int(g)] = pos;
    clear_fields(first_field(g), first_field(g) + field_span(g) - 1);
    if (g == tentrygroup::route) {
        index_[int(tentrygroup::point)] = index_[int(tentrygroup::marker)] = 0;
        clear_fields(S::point, S::point + 3);
        clear_fields(S::marker, S::marker + 3);
    }
    return true;
}

template <class S>
void tindexform_model<S>::remove(tentrygroup g) {
    auto& rs = routes();
    const int n = count(g);
    int& i = index_[int(g)];
    const int r = index_[int(tentrygroup::route)];
    if (n > 1) {
        switch (g) {
        case tentrygroup::kousyu: kousyu.erase(kousyu.begin() + i); break;
        case tentrygroup::jyuusyo: jyuusyo.erase(jyuusyo.begin() + i); break;
        case tentrygroup::route: rs.erase(rs.begin() + i); break;
        case tentrygroup::point: S::points(*rs[r]).erase(S::points(*rs[r]).begin() + i); break;
        case tentrygroup::marker: S::markers(*rs[r]).erase(S::markers(*rs[r]).begin() + i); break;
        }
        // Removing the last of 3 entries (i = 2) makes entry 1 current; otherwise i stays and now
        // means the entry that followed. select() is used without leave(), since the fields still
        // hold the removed entry and storing them would overwrite its neighbour.
        if (i >= n - 1) i = n - 2;
        select(g, i);
        return;
    }
    // The only entry is emptied and stays.
    switch (g) {
    case tentrygroup::kousyu: at_or_first(kousyu, 0) = {}; break;
    case tentrygroup::jyuusyo: at_or_first(jyuusyo, 0) = {}; break;
    case tentrygroup::route:
        reset_routes_to_one();
        clear_fields(S::point, S::point + 3);
        clear_fields(S::marker, S::marker + 3);
        break;
    case tentrygroup::point: S::points(*rs[r]) = {typename std::decay_t<decltype(S::points(*rs[r]))>::value_type{}}; break;
    case tentrygroup::marker: S::markers(*rs[r]) = {typename std::decay_t<decltype(S::markers(*rs[r]))>::value_type{}}; break;
    }
    i = 0;
    clear_fields(first_field(g), first_field(g) + field_span(g) - 1);
}

template <class S>
typename S::Screen tindexform_model<S>::to_screen() const {
    typename S::Screen s;
    for (int n = 1; n <= S::editcount; ++n) s.edit[n] = edit[n];
    if constexpr (S::kousyu > 0) s.kousyu = kousyu;
    s.jyuusyo = jyuusyo;
    s.fromdate = fromdate;
    s.todate = todate;
    if constexpr (S::memo) s.memo = memo;
    return s;
}

template <class S>
void tindexform_model<S>::save_data() {
    // The shown texts may be newer than their entries, so all groups are stored before packing.
    // This does not run check_range; a caller wanting the checks runs them beforehand.
    if constexpr (S::kousyu > 0) store(tentrygroup::kousyu);
    store(tentrygroup::jyuusyo);
    store(tentrygroup::route);
    store(tentrygroup::point);
    store(tentrygroup::marker);
    // Packing comes before the records get new values: when it raises an error, the old text and
    // routes are still in place.
    const QString packed = S::pack(to_screen(), routes());
    // The packed text holds every value stored and the routes their counts: the same text and
    // counts are no change to the work.
    const bool changed = stored_edits() != packed || !same_counts<S>(S::routes(rec_), routes_);
    // `changed` had to be worked out first, as these assignments make both sides equal.
    stored_edits() = packed;
    S::routes(rec_) = copy_routes(routes_);
    dateproblem = {};
    if (changed && modified) modified();
}

template <class S>
QString tindexform_model<S>::normalised_dates(const QString& edits) {
    QString rest;
    QStringList fields = edits_split_fields(edits, &rest);
    const QString captions[2] = {S::memo ? QStringLiteral("履行期間-着手") : QStringLiteral("工期開始日"),
                                 S::memo ? QStringLiteral("履行期間-完了") : QStringLiteral("工期終了日")};
    dateproblem = {};
    for (int k = 0; k < 2; ++k) {
        const int n = k == 0 ? S::fromfield : S::tofield;
        // Fields count from 1, so field 38 is fields[37] and needs at least 38 pieces. A shorter
        // text is left without that date and without a message.
        if (fields.size() < n) continue;
        const QDate d = read_stored_date(fields[n - 1]);
        if (d.isValid()) {
            fields[n - 1] = stored_date_text(d);
        } else {
            // The message quotes the unreadable text, so it is built before the replacement date
            // overwrites it.
            dateproblem[k] = unreadable_date_message(captions[k], fields[n - 1]);
            fields[n - 1] = stored_date_text(today_.isValid() ? today_ : QDate::currentDate());
        }
    }
    QString out;
    for (const QString& f : fields) out += f + kEditsFieldSep;
    return out + rest;
}

template <class S>
QString tindexform_model<S>::edits_kaitou(bool flagg) {
    typename S::Screen s;
    // Works on a normalised copy; the stored text keeps its dates until save_data().
    const auto result = S::unpack(normalised_dates(stored_edits()), s, routes());
    if constexpr (S::kousyu > 0) kousyu = s.kousyu;
    jyuusyo = s.jyuusyo;
    index_[int(tentrygroup::kousyu)] = index_[int(tentrygroup::jyuusyo)] = 0;
    if (flagg) {
        for (int n = 1; n <= S::editcount; ++n) edit[n] = s.edit[n];
        if (s.fromdate.isValid()) fromdate = s.fromdate;
        if (s.todate.isValid()) todate = s.todate;
        if constexpr (S::memo) memo = s.memo;
    }
    return result.warning;
}

template <class S>
QString tindexform_model<S>::updatedisplay() {
    index_ = {};
    auto& rs = routes();
    // The routes are completed before unpacking, because edits_kaitou() hands them to the
    // unpacker. A null first route is swapped for a new one and later null slots are filled, so
    // the unpacker gets routes with at least one point and one marker.
    if (rs.empty() || !rs[0]) {
        if (!rs.empty()) rs.erase(rs.begin());
        new_route_at(0);
    }
    for (auto& r : rs) {
        if (!r) r = std::make_unique<Route>();
        if (S::points(*r).empty()) S::points(*r).emplace_back();
        if (S::markers(*r).empty()) S::markers(*r).emplace_back();
    }
    return edits_kaitou(true);
}

template <class S>
void tindexform_model<S>::start_empty(const QDate& today) {
    clear_fields(1, S::editcount);
    fromdate = todate = today;
    if constexpr (S::kousyu > 0) kousyu.assign(1, {});
    jyuusyo.assign(1, {});
    memo.clear();
    dateproblem = {};
    index_ = {};
    reset_routes_to_one();
}

template <class S>
QString tindexform_model<S>::open(const QDate& today) {
    // Set before updatedisplay(), which uses it in place of unreadable dates.
    today_ = today;
    take_stored_routes();
    if (!stored_edits().isEmpty()) return updatedisplay();
    start_empty(today);
    return {};
}

template <class S>
void tindexform_model<S>::put_sample(const QStringList& row, const QDate& from, const QDate& to,
                                     const QStringList& samplememo) {
    // Saving first gives restore() something to return to; an error raised here leaves before the
    // sample replaces anything.
    save_data();
    auto& rs = routes();
    // Two routes with 3 points and 1 marker, then 2 and 4, give the items 2, 3, 1, 2, 4, each
    // followed by the separator.
    QString save = QString::number(rs.size()) + kEditsItemSep;
    for (const auto& r : rs)
        save += QString::number(r ? S::points(*r).size() : 0) + kEditsItemSep +
                QString::number(r ? S::markers(*r).size() : 0) + kEditsItemSep;
    suikeirosendata_suusave = save;
    if constexpr (S::kousyu > 0) kousyu.assign(1, {});
    jyuusyo.assign(1, {});
    index_ = {};
    reset_routes_to_one();
    for (int n = 1; n <= S::editcount; ++n) edit[n] = row.value(n - 1);
    fromdate = from;
    todate = to;
    if constexpr (S::memo) memo = samplememo;
}

template <class S>
QString tindexform_model<S>::restore() {
    auto& rs = routes();
    rs.clear();
    const QStringList items = edits_split_items(suikeirosendata_suusave);
    const int n = std::clamp(items.value(0).toInt(), 0, kMaxRoutes);
    for (int k = 0; k < n; ++k) {
        auto r = std::make_unique<Route>();
        // Route k has its counts at items 1 + 2k and 2 + 2k: route 1 at items 3 and 4. Missing or
        // unreadable items count as 0 and large ones are cut to the limit; updatedisplay() then
        // gives an empty list one entry.
        S::points(*r).resize(std::clamp(items.value(1 + 2 * k).toInt(), 0, kMaxRoutePoints));
        S::markers(*r).resize(std::clamp(items.value(2 + 2 * k).toInt(), 0, kMaxRoutePoints));
        rs.push_back(std::move(r));
    }
    return updatedisplay();
}

// The member definitions are visible in this unit alone and the header declares both
// instantiations extern, so a further layout needs its own line here and there.
template class tindexform_model<indexc_spec>;
template class tindexform_model<indexd_spec>;

}  // namespace t4
