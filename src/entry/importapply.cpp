/*
 * Writes imported project data into the models of the two index screens, and works out which typed
 * values such an import would wipe. Each apply function has a loss function that predicts its
 * effect, so a field or group handled differently in one needs the same change in the other. The
 * loss functions compare the model's current values with the import, so they are of use only
 * before the apply. Both kinds first store the shown group entries, because typed text may not
 * have reached the records yet. The resulting list of losses is turned into one confirmation text.
 */
#include "entry/importapply.h"

#include <algorithm>

namespace t4 {

void apply_corins_import(tindexc_model& m, const tcorins_import& data) {
    // The shown route keeps what was typed; the import only touches its name field.
    m.store(tentrygroup::route);
    m.store(tentrygroup::point);
    m.store(tentrygroup::marker);
    // These fields end empty unless a later step refills them, so an old value never survives
    // beside imported ones. Dates differ: without an imported date the old one stays.
    for (int n : {1, 4, 5, 6, 7, 8, 25, 26, 27, 28, 29, 30, 33}) m.edit[n].clear();
    // An empty list becomes one blank entry, which keeps the index set below at 0 instead of -1.
    // With three imported entries the index is 2, the last one.
    m.kousyu = data.kousyu.empty() ? std::vector<tkousyudata_c>(1) : data.kousyu;
    m.jyuusyo = data.jyuusyo.empty() ? std::vector<tjyuusyodata_c>(1) : data.jyuusyo;
    m.set_index(tentrygroup::kousyu, int(m.kousyu.size()) - 1);
    m.set_index(tentrygroup::jyuusyo, int(m.jyuusyo.size()) - 1);
    m.show(tentrygroup::kousyu);
    m.show(tentrygroup::jyuusyo);
    // Runs after the clearing and the show calls, so an imported value wins. The key indexes edit
    // directly and must be a valid field number.
    for (const auto& [n, v] : data.edits) m.edit[n] = v;
    if (data.fromdate) m.fromdate = *data.fromdate;
    if (data.todate) m.todate = *data.todate;
}

// Unlike the other import this clears no fields: a number absent from data.edits keeps its value.
// The contractor comes last and so overrides fields 28 and 29 of the import.
void apply_tecris_import(tindexd_model& m, const ttecris_import& data,
                         const std::optional<std::pair<QString, QString>>& contractor,
                         const std::function<void(const QString&)>& notice) {
    // Keep what is shown, then drop every address and route after the first.
    m.store(tentrygroup::jyuusyo);
    m.store(tentrygroup::route);
    m.store(tentrygroup::point);
    m.store(tentrygroup::marker);
    for (tentrygroup g : {tentrygroup::jyuusyo, tentrygroup::route}) {
        // Removes from the end: with three entries, index 2 goes, then index 1, and the first is
        // left.
        while (m.count(g) > 1) {
            m.set_index(g, m.count(g) - 1);
            m.remove(g);
        }
        m.select(g, 0);
    }
    for (const auto& [n, v] : data.edits)
        if (n != 8 && n != 9) m.edit[n] = v;
    // Must precede the route add below, which stores these two fields into route 1; after it the
    // same fields belong to route 2.
    if (auto it = data.edits.find(8); it != data.edits.end()) m.edit[8] = it->second;
    if (auto it = data.edits.find(9); it != data.edits.end()) m.edit[9] = it->second;
    if (data.fromdate) m.fromdate = *data.fromdate;
    if (data.todate) m.todate = *data.todate;
    if (data.route2) {
        // The route add without its checks: route 1 is stored, route 2 becomes current.
        auto check = std::move(m.check_range);
        // A moved-from std::function is in an unspecified state, so only this assignment makes it
        // surely empty during the add.
        m.check_range = nullptr;
        m.add(tentrygroup::route);
        m.check_range = std::move(check);
        m.edit[8] = data.route2code;
        m.edit[9] = data.route2name;
    } else if (data.route2name_without_code) {
        // The callback is optional; calling an empty std::function would throw.
        if (notice) notice(QStringLiteral("error #5433-2"));
        m.edit[9] = data.route2name;
    }
    if (data.memo) m.memo = QStringList{*data.memo};
    if (contractor) {
        m.edit[28] = contractor->first;
        m.edit[29] = contractor->second;
    }
}

namespace {

// Text of blanks alone counts as empty, so it is never reported as a loss.
bool filled(const QString& v) { return !v.trimmed().isEmpty(); }

// "a b" of the values that are filled.
QString joined(std::initializer_list<QString> values) {
    QStringList v;
    for (const QString& x : values)
        if (filled(x)) v << x.trimmed();
    return v.join(QLatin1Char(' '));
}

// One filled bound out of four is enough for the range to count.
bool range_filled(const tpointrange& p) {
    return filled(p.kitenn) || filled(p.kitenm) || filled(p.syuutenn) || filled(p.syuutenm);
}

// Looks for each old entry anywhere in the new list, so one that merely moved is not lost. Blank
// entries are skipped but keep their number: A, blank, B against A alone reports B as entry 3.
template <class Entry, class Same>
void lost_entries(const std::vector<Entry>& now, const std::vector<Entry>& after, const QString& label,
                  const std::function<QString(const Entry&)>& text, Same same, QStringList& out) {
    for (size_t k = 0; k < now.size(); ++k) {
        const QString t = text(now[k]);
        if (t.isEmpty()) continue;
        const bool carried = std::any_of(after.begin(), after.end(), [&](const Entry& e) { return same(e, now[k]); });
        if (!carried) out << QStringLiteral("%1 %2：%3").arg(label).arg(k + 1).arg(t);
    }
}

// Reports only a filled value that becomes blank; one replaced by different text is not listed.
void lost_field(int n, const QString& now, const QString& after, const std::function<QString(int)>& caption,
                QStringList& out) {
    if (filled(now) && !filled(after)) out << QStringLiteral("%1：%2").arg(caption(n), now.trimmed());
}

}  // namespace

QStringList corins_import_losses(tindexc_model& m, const tcorins_import& data, const std::function<QString(int)>& caption) {
    m.store(tentrygroup::kousyu);
    m.store(tentrygroup::jyuusyo);
    QStringList out;
    lost_entries<tkousyudata_c>(
        m.kousyu, data.kousyu, QStringLiteral("工種・工法型式"),
        [](const tkousyudata_c& e) { return joined({e.kousyu, e.kouhoukatasiki}); },
        [](const tkousyudata_c& a, const tkousyudata_c& b) {
            return a.kousyu.trimmed() == b.kousyu.trimmed() && a.kouhoukatasiki.trimmed() == b.kouhoukatasiki.trimmed();
        },
        out);
    lost_entries<tjyuusyodata_c>(
        m.jyuusyo, data.jyuusyo, QStringLiteral("住所"),
        [](const tjyuusyodata_c& e) { return joined({e.jyuusyocode, e.jyuusyo}); },
        [](const tjyuusyodata_c& a, const tjyuusyodata_c& b) {
            return a.jyuusyocode.trimmed() == b.jyuusyocode.trimmed() && a.jyuusyo.trimmed() == b.jyuusyo.trimmed();
        },
        out);
    // The fields the apply function clears, less 7 and 8, which the work type comparison above
    // covers. A field missing from the import counts as blank.
    for (int n : {1, 4, 5, 6, 25, 26, 27, 28, 29, 30, 33}) {
        const auto it = data.edits.find(n);
        lost_field(n, m.edit[n], it == data.edits.end() ? QString() : it->second, caption, out);
    }
    return out;
}

QStringList tecris_import_losses(tindexd_model& m, const ttecris_import& data,
                                 const std::optional<std::pair<QString, QString>>& contractor,
                                 const std::function<QString(int)>& caption) {
    for (tentrygroup g : {tentrygroup::jyuusyo, tentrygroup::route, tentrygroup::point, tentrygroup::marker}) m.store(g);
    QStringList out;
    // Every address and route after the first goes.
    for (size_t k = 1; k < m.jyuusyo.size(); ++k)
        if (const QString t = joined({m.jyuusyo[k].jyuusyocode, m.jyuusyo[k].jyuusyo}); !t.isEmpty())
            out << QStringLiteral("住所 %1：%2").arg(k + 1).arg(t);
    const auto& routes = m.routes();
    for (size_t k = 1; k < routes.size(); ++k) {
        // A null route is passed over without shifting the numbers of those after it.
        if (!routes[k]) continue;
        const tsuikeirosendata_d& r = *routes[k];
        const int points = int(std::count_if(r.sokutendata_d.begin(), r.sokutendata_d.end(), range_filled));
        const int markers = int(std::count_if(r.kyorihyoudata_d.begin(), r.kyorihyoudata_d.end(), range_filled));
        const QString t = joined({r.taisyousuikeirosencode, r.taisyousuikeirosenmei, r.gendoukyuudoukubun,
                                  r.taisyoukasencode, r.sayuu});
        // A route with no text of its own is still listed if it has a filled point or marker
        // range.
        if (t.isEmpty() && points == 0 && markers == 0) continue;
        out << QStringLiteral("水系・路線 %1：%2（測点 %3 件、距離標 %4 件）").arg(k + 1).arg(t).arg(points).arg(markers);
    }
    // Only imported fields can change here, so one is lost only when the import brings a blank for
    // it.
    for (const auto& [n, v] : data.edits) lost_field(n, m.edit[n], v, caption, out);
    if (contractor) {
        lost_field(28, m.edit[28], contractor->first, caption, out);
        lost_field(29, m.edit[29], contractor->second, caption, out);
    }
    return out;
}

// An empty list still gives a complete question, so whether to ask is up to the caller.
QString import_loss_question(const QString& system, const QStringList& losses) {
    QString q = QStringLiteral("%1のデータを取り込むと、入力済みの次のデータが無くなります。\r\r").arg(system);
    // A long list is cut: the question must fit the screen.
    for (int i = 0; i < losses.size() && i < 12; ++i) q += QStringLiteral("　　") + losses[i] + QLatin1Char('\r');
    // With 15 losses, 12 are listed and this line gives the other 3.
    if (losses.size() > 12) q += QStringLiteral("　　…ほか %1 件\r").arg(losses.size() - 12);
    q += QStringLiteral("\r取り込んでよろしいですか？");
    return q;
}

}  // namespace t4
