// The table pages of FACILITY, PLAN, OTHRS, MEET and REPORT built on the shipped templates.
#include "inforecorder.h"
#include "pageengine/engine.h"
#include "testsupport.h"
#include "views/tableview.h"
#include "views/templatepage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace viewer;

namespace {
// Read when called: the test main sets the source folder after static initialisation.
QString shippedTemplates() { return template_folder(testsupport::sourceDir() + QStringLiteral("/data/tessel4viewer")); }

// Active one-line texts of a layer beyond the prototypes (on page 1 the first 13 of layer 7
// and the first 2 of layer 8 are the template's own).
std::vector<const pe::tmoji*> copies(pe::PageStore& st, int page, int layer) {
    std::vector<const pe::tmoji*> out;
    const pe::Page* p = st.page(page);
    if (!p || !p->moji) return out;
    const int skip = page == 1 ? (layer == 7 ? 13 : 2) : 1;
    for (int n = skip + 1; n <= p->moji->ll(layer).count(); ++n)
        if (const pe::tmoji* m = p->moji->ll(layer).at(n); m->active) out.push_back(m);
    return out;
}

const pe::tmoji* textOf(pe::PageStore& st, int page, const QString& text) {
    for (int layer : {7, 8})
        for (const pe::tmoji* m : copies(st, page, layer))
            if (m->text == text) return m;
    return nullptr;
}

int countText(pe::PageStore& st, int page, const QString& text) {
    int n = 0;
    for (int layer : {7, 8})
        for (const pe::tmoji* m : copies(st, page, layer)) n += m->text == text;
    return n;
}

// Lowest point of any active line or text of a page.
double lowest(pe::PageStore& st, int page) {
    double y = 0;
    const pe::Page* p = st.page(page);
    for (int n = 1; n <= p->line->ll(7).count(); ++n)
        if (const pe::tline* l = p->line->ll(7).at(n); l->active && l->color != kNearWhite)
            y = std::max({y, l->startymm, l->endymm});
    for (int layer : {7, 8})
        for (const pe::tmoji* m : copies(st, page, layer)) y = std::max(y, m->topmm + m->fontsizemm);
    return y;
}

txmlplandata planRecord(int originals, const QString& serial = QStringLiteral("1")) {
    txmlplandata r;
    r.serialno = serial;
    r.sekoukeikakusyomeisyou = QStringLiteral("施工計画書");
    for (int i = 0; i < originals; ++i)
        r.planorignal.push_back({QStringLiteral("PLA01_%1.DOC").arg(i), QStringLiteral("計画.doc"), QStringLiteral("Word"),
                                 QStringLiteral("本文")});
    return r;
}
}  // namespace

TEST(TableView, FirstBlockRowsSitWhereThePageFrameSays) {
    pe::Engine e;
    txmlplanfunc d;
    d.data = {planRecord(1)};
    prepare_plan(e, shippedTemplates(), d, QStringLiteral("○○工事"));
    pe::PageStore& st = e.store;
    ASSERT_EQ(st.pagecount, 1);
    const pe::tmoji* heading = textOf(st, 1, QStringLiteral("【施工計画書情報】"));
    ASSERT_NE(heading, nullptr);
    EXPECT_NEAR(heading->topmm, 33.2, 1e-9);
    const pe::tmoji* serial = textOf(st, 1, QStringLiteral("シリアル番号"));
    ASSERT_NE(serial, nullptr);
    EXPECT_NEAR(serial->topmm, 37.7, 1e-9);
    // The first copied line is the block's top rule.
    const pe::tline* top = line_at(st, 1, 7, 13);
    ASSERT_NE(top, nullptr);
    EXPECT_NEAR(top->startymm, 37.3, 1e-9);
    EXPECT_NEAR(top->endymm, 37.3, 1e-9);
    // A block takes 5n + 10 rows: the bottom rule of one original lies 15 rows below the start.
    EXPECT_NEAR(lowest(st, 1), 28.3 + 15 * 4.5, 1e-9);
    // Finishing: title, work name, counter; the prototypes put away.
    EXPECT_EQ(moji_at(st, 1, 7, 1)->text, QStringLiteral("PLAN.XML関係データ"));
    EXPECT_EQ(moji_at(st, 1, 8, 1)->text, QStringLiteral("○○工事"));
    EXPECT_EQ(moji_at(st, 1, 9, 1)->text, QStringLiteral("(1/1)"));
    for (int n = 2; n <= 13; ++n) EXPECT_FALSE(moji_at(st, 1, 7, n)->active) << n;
    for (int n = 1; n <= 12; ++n) EXPECT_EQ(line_at(st, 1, 7, n)->active, n == 6) << n;
    EXPECT_EQ(line_at(st, 1, 7, 6)->color, kNearWhite);
}

TEST(TableView, WrappedValuesTakeTwoRows) {
    struct Case {
        int length, width;
        int first, second;
    };
    for (const Case& c : {Case{68, 68, 68, 0}, Case{69, 68, 68, 1}, Case{200, 68, 100, 100}, Case{70, 70, 70, 0},
                          Case{71, 70, 70, 1}}) {
        pe::Engine e;
        const QString text(c.length, QChar(0x6587));
        if (c.width == 68) {
            txmlplanfunc d;
            d.data = {planRecord(0)};
            d.data[0].ukeoisyasetumeibun = text;
            prepare_plan(e, shippedTemplates(), d, QString());
        } else {
            txmlreportfunc d;
            d.data = {txmlreportdata{}};
            d.data[0].jyutyuusyasetumeibun = text;
            prepare_report(e, shippedTemplates(), d, QString());
        }
        std::vector<int> lengths;
        for (const pe::tmoji* m : copies(e.store, 1, 8))
            if (m->text.startsWith(QChar(0x6587))) lengths.push_back(int(m->text.size()));
        std::vector<int> expected{c.first};
        if (c.second) expected.push_back(c.second);
        EXPECT_EQ(lengths, expected) << c.length << "/" << c.width;
    }
}

TEST(TableView, PageBreakEstimateIsStrictAndNeverLetsABlockRunPastTheLimit) {
    pe::Engine e;
    e.store.currentpage = e.store.pagecount = 0;
    tablebuilder b(e, shippedTemplates(), table_view_spec(tablekind::fclt));
    ASSERT_TRUE(b.make_newpage());
    // FACILITY estimates 4n + 10 rows; a record without originals takes 10.
    b.currentymm = kTableLimitMm - 10 * kTableRowMm;
    EXPECT_FALSE(b.is_pagechange_necessary(0, fclt_block_rows(0)));
    b.currentymm += 0.01;
    EXPECT_TRUE(b.is_pagechange_necessary(0, fclt_block_rows(0)));
    // Two originals: estimated at 18 rows but taking 20, so 19 rows left are not enough.
    b.currentymm = kTableLimitMm - 19 * kTableRowMm;
    EXPECT_TRUE(b.is_pagechange_necessary(2, fclt_block_rows(2)));

    // Built records: no block of any page reaches below the limit.
    txmlfcltfunc d;
    for (int i = 0; i < 7; ++i) {
        txmlfcltdata r;
        r.serialno = QString::number(i + 1);
        r.fcltorignal.resize(size_t(i % 3));
        d.data.push_back(r);
    }
    pe::Engine built;
    prepare_fclt(built, shippedTemplates(), d, QString());
    ASSERT_GE(built.store.pagecount, 2);
    for (int p = 1; p <= built.store.pagecount; ++p) EXPECT_LE(lowest(built.store, p), kTableLimitMm + 1e-9) << p;
    for (int p = 2; p <= built.store.pagecount; ++p) {
        EXPECT_TRUE(line_at(built.store, p, 7, 1)->active);
        EXPECT_EQ(line_at(built.store, p, 7, 1)->color, kNearWhite);
    }
}

TEST(TableView, ABlockTallerThanAPageGoesOnOverleafWithoutAnEmptyPage) {
    pe::Engine e;
    txmlplanfunc d;
    d.data = {planRecord(12)};  // 70 rows
    prepare_plan(e, shippedTemplates(), d, QString());
    pe::PageStore& st = e.store;
    ASSERT_EQ(st.pagecount, 2);
    EXPECT_NE(textOf(st, 1, QStringLiteral("【施工計画書情報】")), nullptr);
    for (int p = 1; p <= 2; ++p) EXPECT_LE(lowest(st, p), kTableLimitMm + 1e-9) << p;
    EXPECT_EQ(countText(st, 1, QStringLiteral("施工計画書オリジナルファイル名")) +
                  countText(st, 2, QStringLiteral("施工計画書オリジナルファイル名")),
              12);
    EXPECT_NE(textOf(st, 2, QStringLiteral("予備")), nullptr);
}

TEST(TableView, MeetSerialTextsDatesAndTheBlockOfTwoOriginals) {
    txmlmeetfunc d;
    txmlmeetdata r;
    r.serialno = QStringLiteral("4");
    r.kaiutiawaseboserialbangou = QStringLiteral("5");
    r.hakkouhizuke = QStringLiteral("2019-03-26");
    r.meetorignal.resize(2);
    d.data = {r, r};
    pe::Engine e;
    prepare_meet(e, shippedTemplates(), d, QString());
    pe::PageStore& st = e.store;
    EXPECT_NE(textOf(st, 1, QStringLiteral("4 (上位打合せ簿シリアル番号：なし) (下位打合せ簿シリアル番号=5)")), nullptr);
    EXPECT_EQ(countText(st, 1, QStringLiteral(" - ")), 4);
    EXPECT_NE(textOf(st, 1, QStringLiteral("2019-03-26")), nullptr);
    EXPECT_NE(textOf(st, 1, QStringLiteral("受理日付")), nullptr);
    // 2 originals take 25 rows: two blocks need 50 of the 59 rows, a third moves on.
    EXPECT_EQ(st.pagecount, 1);
    d.data.push_back(r);
    prepare_meet(e, shippedTemplates(), d, QString());
    EXPECT_EQ(st.pagecount, 2);
    EXPECT_EQ(countText(st, 2, QStringLiteral("【打合せ簿情報】")), 1);
    EXPECT_NEAR(lowest(st, 1), 28.3 + 50 * 4.5, 1e-9);
}

TEST(TableView, OthrsSubfolderBlocksFollowChangesFromTheRecordBefore) {
    txmlothrsfunc d;
    for (const char* sub : {"A", "B", "A"}) {
        txmlothrsdata r;
        r.subfoldermei = QLatin1String(sub);
        r.siryoumei = QStringLiteral("資料") + QLatin1String(sub);
        d.data.push_back(r);
    }
    pe::Engine e;
    prepare_othrs(e, shippedTemplates(), d, QString());
    EXPECT_EQ(countText(e.store, 1, QStringLiteral("【サブフォルダ情報】")), 3);
    EXPECT_EQ(countText(e.store, 1, QStringLiteral("【Aに属するその他資料情報】")), 2);
    EXPECT_EQ(countText(e.store, 1, QStringLiteral("【Bに属するその他資料情報】")), 1);

    // The browse form: a page for every record but the first.
    txmlothrsfunc two;
    two.data = {d.data[0], d.data[1]};
    pe::Engine b;
    b.store.currentpage = b.store.pagecount = 0;
    set_data_for_othrs(b, shippedTemplates(), two, QString(), true);
    ASSERT_EQ(b.store.pagecount, 3);
    EXPECT_EQ(countText(b.store, 1, QStringLiteral("【サブフォルダ情報】")), 1);
    EXPECT_EQ(countText(b.store, 1, QStringLiteral("資料A")), 1);
    EXPECT_EQ(countText(b.store, 2, QStringLiteral("【サブフォルダ情報】")), 1);
    EXPECT_EQ(countText(b.store, 2, QStringLiteral("資料B")), 0);
    EXPECT_EQ(countText(b.store, 3, QStringLiteral("資料B")), 1);
    EXPECT_EQ(moji_at(b.store, 3, 9, 1)->text, QStringLiteral("(3/3)"));
}

// A subfolder block breaks the page on the estimate of its record's own document block: with
// room for that estimate but not for the document's rows, the subfolder block ends page 1 and
// its document opens page 2.
TEST(TableView, OthrsSubfolderBlockBreaksOnItsRecordsOwnEstimate) {
    txmlothrsfunc d;
    txmlothrsdata a;
    a.subfoldermei = QStringLiteral("A");
    a.siryoumei = QStringLiteral("資料A");
    a.othrsorignal.resize(7);  // 4 + 44 rows: page 1 ends at 244.3 mm
    txmlothrsdata b;
    b.subfoldermei = QStringLiteral("B");
    b.siryoumei = QStringLiteral("資料B");  // 7 rows estimated, 9 taken
    d.data = {a, b};
    pe::Engine e;
    prepare_othrs(e, shippedTemplates(), d, QString());
    ASSERT_EQ(e.store.pagecount, 2);
    EXPECT_EQ(countText(e.store, 1, QStringLiteral("【サブフォルダ情報】")), 2);
    EXPECT_EQ(countText(e.store, 1, QStringLiteral("資料B")), 0);
    EXPECT_EQ(countText(e.store, 2, QStringLiteral("【Bに属するその他資料情報】")), 1);
    EXPECT_EQ(countText(e.store, 2, QStringLiteral("資料B")), 1);
    for (int p = 1; p <= 2; ++p) EXPECT_LE(lowest(e.store, p), kTableLimitMm + 1e-9) << p;
}

TEST(TableView, EmptyViewsAndBrowseBuilds) {
    InfoRecorder info;
    pe::Engine e;
    prepare_report(e, shippedTemplates(), txmlreportfunc{}, QStringLiteral("○○業務"));
    ASSERT_EQ(e.store.pagecount, 1);
    EXPECT_EQ(moji_at(e.store, 1, 9, 1)->text, QStringLiteral("(1/1)"));
    EXPECT_TRUE(copies(e.store, 1, 7).empty());
    EXPECT_TRUE(copies(e.store, 1, 8).empty());

    pe::Engine b;
    b.store.currentpage = b.store.pagecount = 0;
    set_data_for_meet(b, shippedTemplates(), txmlmeetfunc{}, QString(), true);
    EXPECT_EQ(b.store.pagecount, 0);
    EXPECT_TRUE(info.shown.isEmpty());

    // Browsing PLAN: every record on its own page, the first from the first-page template.
    txmlplanfunc d;
    d.data = {planRecord(0, "1"), planRecord(0, "2")};
    set_data_for_plan(b, shippedTemplates(), d, QString(), true);
    ASSERT_EQ(b.store.pagecount, 2);
    EXPECT_EQ(countText(b.store, 2, QStringLiteral("2")), 1);
    // Page 2 comes from the next-page template: its first copy follows the title at once.
    EXPECT_FALSE(moji_at(b.store, 1, 7, 2)->active);
    EXPECT_EQ(moji_at(b.store, 2, 7, 2)->text, QStringLiteral("【施工計画書情報】"));
}

// The second-column separator starts at the first original-file row, or for REPORT at the
// first notes row.
TEST(TableView, SecondColumnSeparatorStartsAtItsGroup) {
    const auto separatorTop = [](pe::PageStore& st) {
        const pe::Page* p = st.page(1);
        std::vector<double> tops;
        for (int n = 13; n <= p->line->ll(7).count(); ++n) {
            const pe::tline* l = p->line->ll(7).at(n);
            const pe::tline* proto = line_at(st, 1, 7, 9);
            if (l->active && l->startxmm == proto->startxmm && l->endxmm == proto->endxmm) tops.push_back(l->startymm);
        }
        return tops;
    };
    pe::Engine e;
    txmlplanfunc plan;
    plan.data = {planRecord(1)};
    prepare_plan(e, shippedTemplates(), plan, QString());
    ASSERT_EQ(separatorTop(e.store).size(), 1u);
    EXPECT_NEAR(separatorTop(e.store)[0], 28.3 + 4 * 4.5, 1e-9);  // heading, rows 1 and 2, then the entry

    txmlreportfunc report;
    report.data = {txmlreportdata{}};
    report.data[0].reportorignal.resize(1);
    prepare_report(e, shippedTemplates(), report, QString());
    ASSERT_EQ(separatorTop(e.store).size(), 1u);
    EXPECT_NEAR(separatorTop(e.store)[0], 28.3 + 12 * 4.5, 1e-9);  // heading, 7 rows, 3 entry rows, notes
}
