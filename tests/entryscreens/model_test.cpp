/*
 * Checks the models behind the two index screens, their sample data and the data source of the
 * validation without building a screen. The model tests type into the edit slots, add entries, lay
 * the sample over them with put_sample and expect restore to give back the routes, dates and text.
 * They call open before typing, since it sets the dates and the first entries. The data source
 * tests put strings or a meeting into records and read them back through the functions made from
 * those records.
 */
#include "entry/indexmodel.h"
#include "entryscreens/indexdatasource.h"
#include "entryscreens/sampledata.h"
#include "inputassist/validation.h"

#include <gtest/gtest.h>

using namespace t4;

namespace {

const QDate kToday(2024, 5, 7);

QStringList routeNames(const std::vector<std::unique_ptr<tsuikeirosendata_c>>& routes) {
    QStringList out;
    for (const auto& x : routes) out << x->taisyousuikeirosenmei;
    return out;
}

}  // namespace

TEST(IndexcModel, SampleThenRestoreGivesTheRoutesBack) {
    tdeliveryrecords rec;
    tindexc_model m(rec);
    m.open(kToday);
    m.edit[4] = "my work";
    m.edit[33] = "r1";
    m.add(tentrygroup::point);
    m.add(tentrygroup::point);
    m.add(tentrygroup::route);
    m.edit[33] = "r2";
    m.add(tentrygroup::marker);
    m.add(tentrygroup::route);
    m.edit[33] = "r3";
    m.edit[12] = "r3p";

    m.put_sample(indexc_sample_row(3), indexc_sample_fromdate(), indexc_sample_todate(), {});
    // The saved counts read: 3 routes, then the points and markers of each. A route starts with
    // one of both, so two added points give r1 3 and 1, one added marker gives r2 1 and 2, and r3
    // stays at 1 and 1.
    EXPECT_EQ(m.suikeirosendata_suusave, "3\"!%3\"!%1\"!%1\"!%2\"!%1\"!%1\"!%");
    EXPECT_EQ(m.count(tentrygroup::route), 1);
    // The sample is shown, not stored: the records keep the three routes saved before it.
    EXPECT_EQ(routeNames(rec.indexc_suikeirosen), QStringList({"r1", "r2", "r3"}));
    EXPECT_EQ(m.edit[4], "○○受変電・発電設備工事");
    EXPECT_EQ(m.edit[2], "0833270010004");
    EXPECT_EQ(m.fromdate, QDate(2007, 11, 6));
    EXPECT_EQ(m.todate, QDate(2008, 3, 26));

    EXPECT_TRUE(m.restore().isEmpty());
    EXPECT_EQ(routeNames(m.routes()), QStringList({"r1", "r2", "r3"}));
    EXPECT_EQ(m.routes()[0]->sokutendata_csuu(), 3);
    EXPECT_EQ(m.routes()[1]->kyorihyoudata_csuu(), 2);
    EXPECT_EQ(m.routes()[2]->sokutendata_c[0].kitenn, "r3p");
    EXPECT_EQ(m.edit[4], "my work");
    EXPECT_EQ(m.fromdate, kToday);
}

TEST(IndexcModel, SampleRowsByWorkType) {
    const struct {
        int worktype;
        const char* field5;
        const char* field37;
    } cases[] = {{1, "道路", "12345678K"}, {3, "電気", "0"}, {5, "道路", "0"}, {7, "農業農村整備", "0"},
                 {9, "農業農村整備", "0"}};
    for (const auto& c : cases) {
        const QStringList row = indexc_sample_row(c.worktype);
        // The row counts from 0 while the fields count from 1: row[4] is field 5 and row[36] is
        // field 37.
        ASSERT_EQ(row.size(), 37);
        EXPECT_EQ(row[4], QString::fromUtf8(c.field5)) << c.worktype;
        EXPECT_EQ(row[36], QString::fromUtf8(c.field37)) << c.worktype;
        EXPECT_TRUE(row[30].isEmpty());
        EXPECT_EQ(row[31], "01");
    }
    EXPECT_EQ(indexc_sample_row(5)[10], indexc_sample_row(1)[10]);  // "as row 0"
    EXPECT_EQ(indexd_sample_row(4)[1], "3000041690");
    // The 23 ideographic spaces (U+3000) at the end are part of the text, so trimming the memo
    // would break this check.
    EXPECT_TRUE(indexd_sample_memo(6).endsWith(QString(23, QChar(0x3000))));
    EXPECT_TRUE(indexd_sample_memo(2).startsWith("本業務は△△河川国道事務所"));
}

TEST(IndexdModel, SampleThenRestoreGivesRoutesMemoAndDatesBack) {
    tdeliveryrecords rec;
    tindexd_model m(rec);
    m.open(kToday);
    m.edit[4] = "my design";
    m.edit[8] = "c1";
    m.add(tentrygroup::point);
    m.add(tentrygroup::route);
    m.edit[8] = "c2";
    // Typed while the second route is shown, so the point belongs to c2 and must come back in that
    // route's first point entry.
    m.edit[13] = "c2p";
    m.add(tentrygroup::marker);
    m.memo = {"memo"};

    m.put_sample(indexd_sample_row(2), indexd_sample_fromdate(), indexd_sample_todate(),
                 QStringList{indexd_sample_memo(2)});
    EXPECT_EQ(m.count(tentrygroup::route), 1);
    EXPECT_EQ(rec.indexd_suikeirosensuu(), 2);
    EXPECT_EQ(m.edit[4], "○○電気通信設備設計業務");
    EXPECT_NE(m.memo, QStringList{"memo"});

    EXPECT_TRUE(m.restore().isEmpty());
    ASSERT_EQ(m.count(tentrygroup::route), 2);
    EXPECT_EQ(m.routes()[0]->taisyousuikeirosencode, "c1");
    EXPECT_EQ(m.routes()[0]->sokutendata_dsuu(), 2);
    EXPECT_EQ(m.routes()[1]->taisyousuikeirosencode, "c2");
    EXPECT_EQ(m.routes()[1]->sokutendata_d[0].kitenn, "c2p");
    EXPECT_EQ(m.routes()[1]->kyorihyoudata_dsuu(), 2);
    EXPECT_EQ(m.edit[4], "my design");
    EXPECT_EQ(m.memo, QStringList{"memo"});
    EXPECT_EQ(m.fromdate, kToday);
    EXPECT_EQ(m.todate, kToday);
}

TEST(IndexDataSource, ValidationReadsTheStoredStrings) {
    tdeliveryrecords rec;
    rec.indexc_data = std::make_unique<tindexcdata>(tindexcdata{"C#$"});
    const DeliveryDataSource src = records_data_source(rec);
    // Screen 7 reads the construction string and screen 1 the design one, which was not set and so
    // reads as empty.
    EXPECT_EQ(src.index_edits(7), "C#$");
    EXPECT_EQ(src.index_edits(1), "");
    EXPECT_TRUE(rec.indexd_data);  // created empty, as the validation expects
    EXPECT_FALSE(src.any_photo_for_xml);
}

// The readers follow the records they were made from, not the program's own.
TEST(IndexDataSource, DocumentsAndDrawingsComeFromTheGivenRecords) {
    tdeliveryrecords rec;
    auto meet = std::make_unique<tmeetdata>();
    meet->meetname = "第1回";
    meet->edits = "E#$";
    meet->order = 1;
    // The list takes over the meeting, so meet is null from here on and the checks go through src
    // alone.
    rec.meet_list.push_back(std::move(meet));
    const DeliveryDataSource src = records_data_source(rec);
    const QList<DocumentEntry> docs = src.documents(8);
    ASSERT_EQ(docs.size(), 1);
    EXPECT_EQ(docs[0].name, "第1回");
    EXPECT_EQ(docs[0].edits, "E#$");
    EXPECT_EQ(docs[0].order, 1);
    EXPECT_TRUE(src.documents(9).isEmpty());
    // No drawing was added, yet 1 gives a value and 4 gives none, so a value being present does
    // not mean that there are entries.
    EXPECT_TRUE(src.drawings(1).has_value());
    EXPECT_FALSE(src.drawings(4).has_value());
}
