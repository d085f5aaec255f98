#include "entry/importapply.h"

namespace t4 {

void apply_corins_import(tindexc_model& m, const tcorins_import& data) {
    // The shown route keeps what was typed; the import only touches its name field.
    m.store(tentrygroup::route);
    m.store(tentrygroup::point);
    m.store(tentrygroup::marker);
    for (int n : {1, 4, 5, 6, 7, 8, 25, 26, 27, 28, 29, 30, 33}) m.edit[n].clear();
    m.kousyu = data.kousyu.empty() ? std::vector<tkousyudata_c>(1) : data.kousyu;
    m.jyuusyo = data.jyuusyo.empty() ? std::vector<tjyuusyodata_c>(1) : data.jyuusyo;
    m.set_index(tentrygroup::kousyu, int(m.kousyu.size()) - 1);
    m.set_index(tentrygroup::jyuusyo, int(m.jyuusyo.size()) - 1);
    m.show(tentrygroup::kousyu);
    m.show(tentrygroup::jyuusyo);
    for (const auto& [n, v] : data.edits) m.edit[n] = v;
    if (data.fromdate) m.fromdate = *data.fromdate;
    if (data.todate) m.todate = *data.todate;
}

void apply_tecris_import(tindexd_model& m, const ttecris_import& data,
                         const std::optional<std::pair<QString, QString>>& contractor,
                         const std::function<void(const QString&)>& notice) {
    // Keep what is shown, then drop every address and route after the first.
    m.store(tentrygroup::jyuusyo);
    m.store(tentrygroup::route);
    m.store(tentrygroup::point);
    m.store(tentrygroup::marker);
    for (tentrygroup g : {tentrygroup::jyuusyo, tentrygroup::route}) {
        while (m.count(g) > 1) {
            m.set_index(g, m.count(g) - 1);
            m.remove(g);
        }
        m.select(g, 0);
    }
    for (const auto& [n, v] : data.edits)
        if (n != 8 && n != 9) m.edit[n] = v;
    if (auto it = data.edits.find(8); it != data.edits.end()) m.edit[8] = it->second;
    if (auto it = data.edits.find(9); it != data.edits.end()) m.edit[9] = it->second;
    if (data.fromdate) m.fromdate = *data.fromdate;
    if (data.todate) m.todate = *data.todate;
    if (data.route2) {
        // The route add without its checks: route 1 is stored, route 2 becomes current.
        auto check = std::move(m.check_range);
        m.check_range = nullptr;
        m.add(tentrygroup::route);
        m.check_range = std::move(check);
        m.edit[8] = data.route2code;
        m.edit[9] = data.route2name;
    } else if (data.route2name_without_code) {
        if (notice) notice(QStringLiteral("error #5433-2"));
        m.edit[9] = data.route2name;
    }
    if (data.memo) m.memo = QStringList{*data.memo};
    if (contractor) {
        m.edit[28] = contractor->first;
        m.edit[29] = contractor->second;
    }
}

}  // namespace t4
