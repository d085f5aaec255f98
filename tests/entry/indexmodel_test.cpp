/*
 * Exercises the two index entry models against in-memory delivery records. A test opens a model,
 * types into its numbered edit slots, moves through groups with add, insert, remove and
 * change_entry, then calls save_data, which packs the slots into the record's edits string. The
 * result is checked by splitting that string or by opening a second model on the same records.
 * open() comes before any typing, and the string holds typed values only after save_data. The
 * import tests fill an open model from prepared data and also check the list of values such an
 * import would discard.
 */
#include "entry/editscodec.h"
#include "entry/importapply.h"
#include "entry/indexmodel.h"

#include <gtest/gtest.h>

using namespace t4;

namespace {

// A fixed day handed to open(), so the expected default dates do not depend on the clock of the
// machine running the tests.
const QDate kToday(2024, 5, 7);

}  // namespace

TEST(IndexcModel, EmptyEditsOpenWithOneEntryEverywhere) {
    tdeliveryrecords rec;
    tindexc_model m(rec);
    EXPECT_TRUE(m.open(kToday).isEmpty());
    EXPECT_EQ(m.fromdate, kToday);
    EXPECT_EQ(m.todate, kToday);
    for (tentrygroup g : {tentrygroup::kousyu, tentrygroup::jyuusyo, tentrygroup::route, tentrygroup::point,
                          tentrygroup::marker})
        EXPECT_EQ(m.count(g), 1) << int(g);
    // Slots are numbered from 1, so slot n is found at index n - 1 once the saved string is split
    // into fields.
    for (int n = 1; n <= 37; ++n) EXPECT_TRUE(m.edit[n].isEmpty()) << n;
}

TEST(IndexcModel, WorkTypesAreStoredAsListItemsAndReopen) {
    tdeliveryrecords rec;
    tindexc_model m(rec);
    m.open(kToday);
    m.edit[7] = "A";
    m.edit[8] = "a";
    // add() keeps A/a as the first entry and makes a new, empty one current, which is why slot 7
    // reads empty right after it.
    ASSERT_TRUE(m.add(tentrygroup::kousyu));
    EXPECT_TRUE(m.edit[7].isEmpty());
    m.edit[7] = "B";
    m.edit[8] = "b";
    m.save_data();
    const QStringList fields = edits_split_fields(rec.indexc_data->edits);
    // 37 slots plus the start and end dates make 39 fields; the dates take indexes 37 and 38.
    ASSERT_EQ(fields.size(), 39);
    // The mark "!% ends an entry instead of standing between entries, so two work types give two
    // marks, the last one at the very end.
    EXPECT_EQ(fields[6], "A\"!%B\"!%");
    EXPECT_EQ(fields[7], "a\"!%b\"!%");
    EXPECT_EQ(fields[37], "2024/05/07");

    // A second model on the same records sees only what save_data stored. It finds both entries by
    // splitting the field and opens on the first, so slot 7 shows A although B was current when
    // saving.
    tindexc_model again(rec);
    again.open(kToday);
    EXPECT_EQ(again.count(tentrygroup::kousyu), 2);
    EXPECT_EQ(again.edit[7], "A");
    EXPECT_EQ(again.edit[8], "a");
    ASSERT_TRUE(again.change_entry(tentrygroup::kousyu, 1));
    EXPECT_EQ(again.edit[7], "B");
}

TEST(IndexcModel, PointsOfTwoRoutesAreFlattenedAndSplitByCount) {
    tdeliveryrecords rec;
    tindexc_model m(rec);
    m.open(kToday);
    m.edit[33] = "route1";
    m.edit[12] = "p1";
    ASSERT_TRUE(m.add(tentrygroup::point));
    m.edit[12] = "p2";
    // Adding a route puts both points away with route1 and gives the new route a single empty
    // point, so the point count drops from 2 to 1.
    ASSERT_TRUE(m.add(tentrygroup::route));
    EXPECT_EQ(m.count(tentrygroup::point), 1);
    EXPECT_TRUE(m.edit[12].isEmpty());
    m.edit[33] = "route2";
    m.edit[12] = "q1";
    m.save_data();
    // The points of both routes run on in one field without a route boundary. Only the point
    // counts held in the route records tell where route1 ends.
    EXPECT_EQ(edits_split_fields(rec.indexc_data->edits)[11], "p1\"!%p2\"!%q1\"!%");

    // A fresh set of records with the counts 2, 1 (as the ledger keeps them).
    tdeliveryrecords other;
    // With counts 2 and 1, the flattened p1, p2, q1 must split into p1, p2 for the first route and
    // q1 for the second.
    for (int points : {2, 1}) {
        auto r = std::make_unique<tsuikeirosendata_c>();
        r->sokutendata_c.resize(points);
        r->kyorihyoudata_c.resize(1);
        other.indexc_suikeirosen.push_back(std::move(r));
    }
    other.indexc_data = std::make_unique<tindexcdata>(*rec.indexc_data);
    tindexc_model reopened(other);
    reopened.open(kToday);
    // The split is already done in the route records after open(), before any change of the
    // current route.
    EXPECT_EQ(reopened.routes()[0]->sokutendata_c[1].kitenn, "p2");
    EXPECT_EQ(reopened.routes()[1]->sokutendata_c[0].kitenn, "q1");
    EXPECT_EQ(reopened.edit[12], "p1");
    // Changing the route swaps the point slots too: slot 12 goes from p1 to q1 and the point count
    // from 2 to 1.
    ASSERT_TRUE(reopened.change_entry(tentrygroup::route, 1));
    EXPECT_EQ(reopened.edit[33], "route2");
    EXPECT_EQ(reopened.edit[12], "q1");
    EXPECT_EQ(reopened.count(tentrygroup::point), 1);
}

TEST(IndexcModel, InsertAndDeleteAddresses) {
    tdeliveryrecords rec;
    tindexc_model m(rec);
    m.open(kToday);
    for (const char* code : {"A", "B", "C"}) {
        // The first pass fills the entry that open() made; only B and C need a new one. Adding
        // every time would leave four entries instead of three.
        if (m.edit[9] != "") m.add(tentrygroup::jyuusyo);
        m.edit[9] = code;
        m.edit[10] = QString(code).toLower();
    }
    ASSERT_EQ(m.count(tentrygroup::jyuusyo), 3);
    m.change_entry(tentrygroup::jyuusyo, 1);
    // Inserting at index 1 gives A, empty, B, C: the new entry takes the current index and the
    // later ones move up by one.
    ASSERT_TRUE(m.insert(tentrygroup::jyuusyo));
    EXPECT_EQ(m.count(tentrygroup::jyuusyo), 4);
    EXPECT_EQ(m.index(tentrygroup::jyuusyo), 1);
    EXPECT_TRUE(m.edit[9].isEmpty());
    EXPECT_EQ(m.jyuusyo[2].jyuusyocode, "B");
    EXPECT_EQ(m.jyuusyo[3].jyuusyocode, "C");

    // Deleting the last entry makes the one before it current.
    m.change_entry(tentrygroup::jyuusyo, 3);
    // Removing C leaves A, empty, B. Index 3 no longer exists, so index 2 becomes current and the
    // slots are reloaded from B.
    m.remove(tentrygroup::jyuusyo);
    EXPECT_EQ(m.count(tentrygroup::jyuusyo), 3);
    EXPECT_EQ(m.index(tentrygroup::jyuusyo), 2);
    EXPECT_EQ(m.edit[9], "B");
    EXPECT_EQ(m.edit[10], "b");
}

TEST(IndexcModel, DeletingTheOnlyRouteEmptiesItAndLeavesOnePointAndMarker) {
    tdeliveryrecords rec;
    tindexc_model m(rec);
    m.open(kToday);
    m.edit[33] = "r";
    m.edit[12] = "p";
    m.add(tentrygroup::point);
    m.edit[16] = "k";
    // A group does not fall below one entry, so removing its only route clears the route in place,
    // together with the second point and the marker value typed above.
    m.remove(tentrygroup::route);
    ASSERT_EQ(m.count(tentrygroup::route), 1);
    EXPECT_EQ(m.count(tentrygroup::point), 1);
    EXPECT_EQ(m.count(tentrygroup::marker), 1);
    // Slots 12 to 15 belong to the point, 16 to 19 to the marker and 33 to 36 to the route itself.
    for (int n : {12, 13, 14, 15, 16, 17, 18, 19, 33, 34, 35, 36}) EXPECT_TRUE(m.edit[n].isEmpty()) << n;
    // The route record has to be cleared as well as the slots, or the old name would come back
    // when the route is loaded again.
    EXPECT_TRUE(m.routes()[0]->taisyousuikeirosenmei.isEmpty());
}

TEST(IndexcModel, FailedCheckKeepsTheEntry) {
    tdeliveryrecords rec;
    tindexc_model m(rec);
    m.open(kToday);
    // Added before the check is installed, so this one succeeds and leaves the second point, index
    // 1, current.
    m.add(tentrygroup::point);
    QList<std::pair<int, int>> checked;
    // The model calls this with the first and last slot of the entry it is about to leave; false
    // must stop the move before anything is stored or switched.
    m.check_range = [&](int first, int last) {
        checked << std::make_pair(first, last);
        return false;
    };
    m.edit[12] = "bad";
    EXPECT_FALSE(m.change_entry(tentrygroup::point, 0));
    EXPECT_EQ(m.index(tentrygroup::point), 1);
    EXPECT_EQ(m.edit[12], "bad");
    EXPECT_FALSE(m.add(tentrygroup::point));
    EXPECT_EQ(m.count(tentrygroup::point), 2);
    // The first recorded call comes from change_entry on a point, which covers slots 12 to 15.
    EXPECT_EQ(checked.front(), std::make_pair(12, 15));
    // A route checks its own fields first and stops there.
    checked.clear();
    EXPECT_FALSE(m.add(tentrygroup::route));
    // Exactly one call is expected: once 33 to 36 fail, the route's points and markers are not
    // checked.
    EXPECT_EQ(checked, (QList<std::pair<int, int>>{{33, 36}}));
}

TEST(IndexcModel, DatesOldFormReadUnreadableReportedLoadGoesOn) {
    tdeliveryrecords rec;
    {
        tindexc_model m(rec);
        m.open(kToday);
        m.edit[4] = "name";
        m.edit[7] = "W";
        m.save_data();
    }
    QStringList fields = edits_split_fields(rec.indexc_data->edits);
    // The two date fields get an old short form, where 08 must be read as 2008, and a text that is
    // no date at all.
    fields[37] = "08/3/6";
    fields[38] = "令和";
    // The last field needs its closing mark too; join() only puts marks between fields.
    rec.indexc_data->edits = fields.join("#$") + "#$";

    tindexc_model m(rec);
    // An unreadable date is not a failed open: the state stays empty and the message goes to
    // dateproblem, index 0 for the start date and 1 for the end date.
    EXPECT_TRUE(m.open(kToday).isEmpty());
    EXPECT_EQ(m.fromdate, QDate(2008, 3, 6));
    EXPECT_TRUE(m.dateproblem[0].isEmpty());
    EXPECT_TRUE(m.dateproblem[1].contains("工期終了日")) << m.dateproblem[1].toStdString();
    EXPECT_TRUE(m.dateproblem[1].contains("令和"));
    EXPECT_EQ(m.todate, kToday);  // the date open() was given, not the system's
    EXPECT_EQ(m.edit[4], "name");  // the rest of the string was read
    EXPECT_EQ(m.edit[7], "W");
    // Saving writes the fixed form and clears the message.
    m.save_data();
    EXPECT_EQ(edits_split_fields(rec.indexc_data->edits)[37], "2008/03/06");
    EXPECT_TRUE(m.dateproblem[1].isEmpty());
}

TEST(IndexcModel, WrongFieldCountsGiveTheirStates) {
    tdeliveryrecords rec;
    tindexc_model m(rec);
    m.open(kToday);
    m.save_data();
    const QString good = rec.indexc_data->edits;
    // One more closed field makes 40, which gives a different state from too few fields.
    rec.indexc_data->edits = good + "extra#$";
    EXPECT_EQ(m.updatedisplay(), "error #8973");
    // The search starts at size - 3 to skip the closing mark at size - 2. It finds the mark before
    // it, and cutting just behind that one drops the last field, leaving 38.
    rec.indexc_data->edits = good.left(good.lastIndexOf("#$", good.size() - 3) + 2);
    EXPECT_EQ(m.updatedisplay(), "error #3121");
}

TEST(IndexcModel, UnstorableValueKeepsTheStoredString) {
    tdeliveryrecords rec;
    tindexc_model m(rec);
    m.open(kToday);
    m.save_data();
    const QString before = rec.indexc_data->edits;
    // The value contains the field mark, so storing it would turn one field into two and shift
    // those after it.
    m.edit[4] = "a#$b";
    EXPECT_THROW(m.save_data(), std::exception);
    // The exception must come before the record is assigned, so a failed save leaves the earlier
    // string whole.
    EXPECT_EQ(rec.indexc_data->edits, before);
}

TEST(IndexcModel, CapacityRefusesTheHundredAndFirstEntry) {
    tdeliveryrecords rec;
    tindexc_model m(rec);
    m.open(kToday);
    // Counting starts at 1 because open() already made one address; the loop therefore ends with
    // the group exactly full.
    for (int i = 1; i < kMaxGroupEntries; ++i) ASSERT_TRUE(m.add(tentrygroup::jyuusyo));
    EXPECT_FALSE(m.add(tentrygroup::jyuusyo));
    EXPECT_FALSE(m.insert(tentrygroup::jyuusyo));
    // A refused add or insert returns false, leaves a message in refused and does not change the
    // count.
    EXPECT_FALSE(m.refused.isEmpty());
    EXPECT_EQ(m.count(tentrygroup::jyuusyo), kMaxGroupEntries);
}

TEST(IndexcModel, CorinsImportReplacesWorkTypesAndAddresses) {
    tdeliveryrecords rec;
    tindexc_model m(rec);
    m.open(kToday);
    m.edit[1] = "2008";
    m.edit[2] = "keep";
    m.edit[9] = "old";
    m.add(tentrygroup::jyuusyo);
    m.add(tentrygroup::jyuusyo);
    tcorins_import data;
    data.kousyu = {{"K1", "M1"}, {"K2", "M2"}};
    data.jyuusyo = {{"13101", "千代田区"}};
    data.edits = {{4, "件名"}, {25, "東京都"}, {26, "建設局"}};
    // Only the start date is supplied, so the end date must keep the value it got from open().
    data.fromdate = QDate(2008, 4, 1);
    apply_corins_import(m, data);
    // Slot 1 is emptied because the import owns it but brings no value, while slot 2 is outside
    // its reach and keeps what was typed.
    EXPECT_TRUE(m.edit[1].isEmpty());
    EXPECT_EQ(m.edit[2], "keep");
    EXPECT_EQ(m.count(tentrygroup::kousyu), 2);
    // The last imported work type ends up current, so slots 7 and 8 show K2 and M2, not the first
    // pair.
    EXPECT_EQ(m.index(tentrygroup::kousyu), 1);
    EXPECT_EQ(m.edit[7], "K2");
    EXPECT_EQ(m.edit[8], "M2");
    EXPECT_EQ(m.count(tentrygroup::jyuusyo), 1);
    EXPECT_EQ(m.edit[9], "13101");
    EXPECT_EQ(m.edit[4], "件名");
    EXPECT_TRUE(m.edit[27].isEmpty());
    EXPECT_EQ(m.fromdate, QDate(2008, 4, 1));
    EXPECT_EQ(m.todate, kToday);
    m.save_data();
    EXPECT_EQ(edits_split_fields(rec.indexc_data->edits)[6], "K1\"!%K2\"!%");
}

TEST(IndexdModel, MemoAndRoutesRoundTrip) {
    tdeliveryrecords rec;
    tindexd_model m(rec);
    m.open(kToday);
    m.edit[8] = "c1";
    m.edit[9] = "n1";
    m.add(tentrygroup::route);
    m.edit[8] = "c2";
    m.memo = {"一行目", "二行目"};
    m.save_data();
    const QStringList f = edits_split_fields(rec.indexd_data->edits);
    // This model stores 36 fields, with the memo as the last one at index 35.
    ASSERT_EQ(f.size(), 36);
    EXPECT_EQ(f[7], "c1\"!%c2\"!%");
    // Memo lines have their own end mark, %&, which also follows the last line.
    EXPECT_EQ(f[35], "一行目%&二行目%&");
    tindexd_model again(rec);
    again.open(kToday);
    EXPECT_EQ(again.memo, QStringList({"一行目", "二行目"}));
    EXPECT_EQ(again.count(tentrygroup::route), 2);
    EXPECT_EQ(again.edit[9], "n1");
}

TEST(IndexdModel, TecrisImportReducesGroupsAndAddsTheSecondRoute) {
    tdeliveryrecords rec;
    tindexd_model m(rec);
    m.open(kToday);
    m.edit[5] = "addr1";
    m.add(tentrygroup::jyuusyo);
    m.add(tentrygroup::jyuusyo);
    m.edit[8] = "route1";
    m.edit[13] = "pt";
    m.add(tentrygroup::route);
    m.edit[8] = "routeB";
    ASSERT_EQ(m.count(tentrygroup::jyuusyo), 3);
    ASSERT_EQ(m.count(tentrygroup::route), 2);

    ttecris_import data;
    data.edits = {{1, "4.0"}, {8, "19303"}, {9, "○○川"}, {31, "0112030、3114040"}};
    data.route2 = true;
    data.route2code = "86060";
    data.route2name = "△△川";
    data.memo = "概要";
    QStringList notices;
    apply_tecris_import(m, data, std::make_pair(QString("受注者"), QString("123")),
                        [&](const QString& t) { notices << t; });
    // The import cuts the addresses down to the first one and keeps its value, since the data
    // carries nothing for slot 5.
    EXPECT_EQ(m.count(tentrygroup::jyuusyo), 1);
    EXPECT_EQ(m.edit[5], "addr1");
    EXPECT_EQ(m.count(tentrygroup::route), 2);
    EXPECT_EQ(m.index(tentrygroup::route), 1);
    EXPECT_EQ(m.edit[8], "86060");
    EXPECT_EQ(m.edit[9], "△△川");
    // Slots 8 and 9 of the import go to the first route, although the second was current before.
    // Its code is overwritten, but its point pt stays.
    EXPECT_EQ(m.routes()[0]->taisyousuikeirosencode, "19303");
    EXPECT_EQ(m.routes()[0]->sokutendata_d[0].kitenn, "pt");
    // The earlier routeB is replaced by a fresh second route, which starts with one point like any
    // other.
    EXPECT_EQ(m.routes()[1]->sokutendata_dsuu(), 1);
    EXPECT_EQ(m.edit[31], "0112030、3114040");
    EXPECT_EQ(m.memo, QStringList{"概要"});
    EXPECT_EQ(m.edit[28], "受注者");
    EXPECT_EQ(m.edit[29], "123");
    EXPECT_TRUE(notices.isEmpty());

    ttecris_import nameonly;
    nameonly.route2name_without_code = true;
    nameonly.route2name = "x";
    // A second name without a code gives the notice and no second route, so the count returns to 1
    // and the name lands in slot 9 of the remaining route.
    apply_tecris_import(m, nameonly, std::nullopt, [&](const QString& t) { notices << t; });
    EXPECT_EQ(notices, QStringList{"error #5433-2"});
    EXPECT_EQ(m.count(tentrygroup::route), 1);
    EXPECT_EQ(m.edit[9], "x");
    EXPECT_EQ(m.edit[28], "受注者");  // no TECRIS.FD: unchanged
}

namespace {
// Labels a slot by its number, so slot 5 reads 欄5 and the expected lists below show directly which
// slot was named.
QString fieldName(int n) { return QStringLiteral("欄%1").arg(n); }
}  // namespace

// Before the CORINS import replaces the work types and addresses and empties its fields, what
// it would drop is named: entries it does not bring back and fields it leaves empty.
TEST(IndexcModel, CorinsImportNamesWhatItWouldDrop) {
    tdeliveryrecords rec;
    tindexc_model m(rec);
    m.open(kToday);
    m.edit[1] = "2008";
    m.edit[2] = "keep";
    m.edit[5] = "土木";
    m.edit[7] = "K1";
    m.edit[8] = "M1";
    ASSERT_TRUE(m.add(tentrygroup::kousyu));
    m.edit[7] = "手入力工種";
    m.edit[9] = "13101";
    m.edit[10] = "千代田区";
    ASSERT_TRUE(m.add(tentrygroup::jyuusyo));
    m.edit[9] = "13102";
    m.edit[10] = "中央区";
    ASSERT_TRUE(m.add(tentrygroup::jyuusyo));  // an empty third address
    tcorins_import data;
    data.kousyu = {{"K1", "M1"}, {"K2", "M2"}};
    data.jyuusyo = {{"13101", "千代田区"}};
    data.edits = {{4, "件名"}, {25, "東京都"}};
    // K1 and 13101 come back with the import and are not losses. The empty third address and slot
    // 2, which the import leaves alone, are not named either.
    EXPECT_EQ(corins_import_losses(m, data, fieldName),
              (QStringList{"工種・工法型式 2：手入力工種", "住所 2：13102 中央区", "欄1：2008", "欄5：土木"}));
    // Applied, the same import again drops nothing.
    apply_corins_import(m, data);
    EXPECT_TRUE(corins_import_losses(m, data, fieldName).isEmpty());

    const QString q = import_loss_question("CORINS", QStringList(13, "住所"));
    EXPECT_TRUE(q.startsWith("CORINSのデータを取り込むと、入力済みの次のデータが無くなります。")) << q.toStdString();
    // Of 13 losses the question lists 12 and sums up the rest as one more.
    EXPECT_EQ(q.count("住所"), 12);
    EXPECT_TRUE(q.contains("…ほか 1 件"));
    EXPECT_TRUE(q.endsWith("取り込んでよろしいですか？"));
}

// The TECRIS import keeps one address and one route: the others, with their points and markers,
// are named, with the fields the export or TECRIS.FD leaves empty.
TEST(IndexdModel, TecrisImportNamesWhatItWouldDrop) {
    tdeliveryrecords rec;
    tindexd_model m(rec);
    m.open(kToday);
    m.edit[5] = "13101";
    ASSERT_TRUE(m.add(tentrygroup::jyuusyo));
    m.edit[5] = "13102";
    ASSERT_TRUE(m.add(tentrygroup::jyuusyo));  // an empty third address
    m.edit[8] = "route1";
    m.edit[13] = "pt";
    ASSERT_TRUE(m.add(tentrygroup::route));
    m.edit[8] = "c2";
    m.edit[9] = "routeB";
    m.edit[13] = "pt2";
    ASSERT_TRUE(m.add(tentrygroup::route));  // an empty third route
    m.edit[28] = "受注者A";
    m.edit[30] = "主な内容";
    ttecris_import data;
    data.edits = {{1, "4.0"}, {30, ""}};
    const auto contractor = std::make_pair(QString(), QString("123"));
    // The kept first route and the empty third entries are not named. Slot 30 is lost because the
    // export carries an empty text for it, and slot 28 because the contractor's name is empty;
    // export slots come before contractor slots.
    EXPECT_EQ(tecris_import_losses(m, data, contractor, fieldName),
              (QStringList{"住所 2：13102", "水系・路線 2：c2 routeB（測点 1 件、距離標 0 件）", "欄30：主な内容", "欄28：受注者A"}));
    apply_tecris_import(m, data, contractor, {});
    EXPECT_TRUE(tecris_import_losses(m, data, contractor, fieldName).isEmpty());
}
