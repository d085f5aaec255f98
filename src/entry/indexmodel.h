// What the construction (INDEX_C) and design-work (INDEX_D) index screens hold between their
// widgets and the delivery records: the texts of the edit fields, the work-type and address
// entries, the routes with their points and markers, the current entry of every group, the dates
// and the memo. The screens copy their widgets into the model before an operation and back
// afterwards; the group operations, the unpack and save of the `edits` string, the sample data and
// the restore live here. The routes are the screen's own copy: the records get them, with the
// `edits` string, only from save_data(), so a screen closed without saving leaves them as stored.
#pragma once

#include "entry/deliveryrecords.h"
#include "entry/editscodec.h"
#include "entry/storeddate.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <functional>
#include <vector>

namespace t4 {

enum class tentrygroup { kousyu = 0, jyuusyo = 1, route = 2, point = 3, marker = 4 };
constexpr int kEntryGroupCount = 5;

// Field layout of the construction index screen (screen 7).
struct indexc_spec {
    using Route = tsuikeirosendata_c;
    using Screen = tindexc_screen;
    static constexpr int screen = 7;
    static constexpr int editcount = 37;
    static constexpr int fromfield = 38, tofield = 39;
    static constexpr int kousyu = 7, jyuusyo = 9;
    static constexpr int route = 33, routevalues = 4;
    static constexpr int point = 12, marker = 16;
    static constexpr bool memo = false;
    static std::vector<std::unique_ptr<Route>>& routes(tdeliveryrecords& r) { return r.indexc_suikeirosen; }
    static QString& edits(tdeliveryrecords& r);
    static std::vector<tsokutendata_c>& points(Route& r) { return r.sokutendata_c; }
    static std::vector<tkyorihyoudata_c>& markers(Route& r) { return r.kyorihyoudata_c; }
    static QString& routevalue(Route& r, int k);
    static QString pack(const Screen& s, const std::vector<std::unique_ptr<Route>>& routes) {
        return pack_indexc_edits(s, routes);
    }
    static tedits_unpack_result unpack(const QString& e, Screen& s, std::vector<std::unique_ptr<Route>>& routes) {
        return unpack_indexc_edits(e, s, routes);
    }
};

// Field layout of the design-work index screen (screen 1).
struct indexd_spec {
    using Route = tsuikeirosendata_d;
    using Screen = tindexd_screen;
    static constexpr int screen = 1;
    static constexpr int editcount = 33;
    static constexpr int fromfield = 34, tofield = 35;
    static constexpr int kousyu = 0, jyuusyo = 5;
    static constexpr int route = 8, routevalues = 5;
    static constexpr int point = 13, marker = 17;
    static constexpr bool memo = true;
    static std::vector<std::unique_ptr<Route>>& routes(tdeliveryrecords& r) { return r.indexd_suikeirosen; }
    static QString& edits(tdeliveryrecords& r);
    static std::vector<tsokutendata_d>& points(Route& r) { return r.sokutendata_d; }
    static std::vector<tkyorihyoudata_d>& markers(Route& r) { return r.kyorihyoudata_d; }
    static QString& routevalue(Route& r, int k);
    static QString pack(const Screen& s, const std::vector<std::unique_ptr<Route>>& routes) {
        return pack_indexd_edits(s, routes);
    }
    static tedits_unpack_result unpack(const QString& e, Screen& s, std::vector<std::unique_ptr<Route>>& routes) {
        return unpack_indexd_edits(e, s, routes);
    }
};

template <class S>
class tindexform_model {
public:
    using Route = typename S::Route;

    // Starts with a copy of the records' routes.
    explicit tindexform_model(tdeliveryrecords& records);

    // Texts of the edit fields; edit[n] is field n.
    std::array<QString, S::editcount + 1> edit;
    std::vector<tkousyudata_c> kousyu;   // INDEX_C only
    std::vector<tjyuusyodata_c> jyuusyo;
    QDate fromdate, todate;
    QStringList memo;                    // INDEX_D only
    // Message per date field (0 from, 1 to) when its stored text could not be read.
    std::array<QString, 2> dateproblem;
    // Route count, then each route's point and marker count, saved by the sample data.
    QString suikeirosendata_suusave;

    // Checks fields first..last of the screen; false keeps the entry (the check shows its box).
    std::function<bool(int first, int last)> check_range;
    // The project was modified (flageditt).
    std::function<void()> modified;
    // Why the last add or insert was refused (capacity), empty otherwise.
    QString refused;

    // The routes the screen shows and changes; the records' own change at save_data().
    std::vector<std::unique_ptr<Route>>& routes() const { return routes_; }
    QString& stored_edits() const { return S::edits(rec_); }

    int count(tentrygroup g) const;
    int index(tentrygroup g) const { return index_[int(g)]; }
    // Makes entry i current without touching the fields.
    void set_index(tentrygroup g, int i) { index_[int(g)] = i; }
    // First field of the group and the number of its fields.
    static int first_field(tentrygroup g);
    static int field_span(tentrygroup g);

    // Fields of the shown entry into the entry, and back.
    void store(tentrygroup g);
    void show(tentrygroup g);
    // The group's check (a route checks its own, its point's and its marker's fields in turn).
    bool check(tentrygroup g);
    // Leaving the shown entry: check, then store (a route also stores its point and marker).
    bool leave(tentrygroup g);
    // Showing entry i; a route shows its first point and first marker.
    void select(tentrygroup g, int i);
    // Leave, then select; false when the check kept the entry.
    bool change_entry(tentrygroup g, int i);
    bool add(tentrygroup g);
    bool insert(tentrygroup g);
    void remove(tentrygroup g);

    // Stores every shown entry, rebuilds the stored `edits` and gives the records the routes;
    // raises plat::Error (and keeps the stored string and routes) when a value cannot be stored.
    void save_data();
    // Unpacks the stored `edits`; with flagg the fields get the values, otherwise only the entries
    // and route records do. Returns the lower-case state to show ("error #..."), empty when none.
    QString edits_kaitou(bool flagg);
    // First entries current, a missing first route created, then edits_kaitou(true).
    QString updatedisplay();
    // Empty fields, today's dates, one entry in every group.
    void start_empty(const QDate& today);
    // Takes the records' routes again, then updatedisplay() for stored data, start_empty()
    // otherwise. An unreadable stored date is replaced by `today`.
    QString open(const QDate& today);
    void clear_fields(int first, int last);

    // Saves, remembers the route counts, resets the groups to one empty entry and fills the row.
    void put_sample(const QStringList& row, const QDate& from, const QDate& to, const QStringList& samplememo);
    // Back to the data saved by put_sample: the routes with their counts, then updatedisplay().
    QString restore();
    tdeliveryrecords& records() { return rec_; }

private:
    bool insert_at(tentrygroup g, int pos);
    // True, with the reason in `refused`, when the group holds all it may.
    bool refuse_when_full(tentrygroup g);
    void new_route_at(int pos);
    void reset_routes_to_one();
    QString normalised_dates(const QString& edits);
    typename S::Screen to_screen() const;

    void take_stored_routes();

    tdeliveryrecords& rec_;
    mutable std::vector<std::unique_ptr<Route>> routes_;
    std::array<int, kEntryGroupCount> index_{};
    QDate today_;  // given to open(); until then an unreadable date gets the system date
};

using tindexc_model = tindexform_model<indexc_spec>;
using tindexd_model = tindexform_model<indexd_spec>;

extern template class tindexform_model<indexc_spec>;
extern template class tindexform_model<indexd_spec>;

// Message of a refused add or insert.
QString group_full_message(int max);

}  // namespace t4
