/*
 * Builds small album trees and route records in memory and checks what the adapters make of them
 * for delivery. A photo holds only the absolute index of a tree node, and its work-type names are
 * found from that node's place in the tree. Route values come from the edits string packed
 * beforehand, not from the live records. The tests therefore build the tree before taking an
 * index, and pack the edits before changing the records.
 */
#include "delivery/recordadapters.h"
#include "entry/deliveryrecords.h"
#include "entry/editscodec.h"
#include "ledger/albumtree.h"
#include "ledger/ledgerservices.h"
#include "ledger/photorecord.h"

#include <gtest/gtest.h>

using namespace t4;

TEST(RecordAdapters, PhotoRecordTakesItsWorkTypeLevelsFromTheTree) {
    LedgerServices svc;
    AlbumTree tree;
    TreeNode* root = tree.addChild(nullptr, "工事");
    TreeNode* kubun = tree.addChild(root, "施工状況写真");
    TreeNode* kousyu = tree.addChild(kubun, "防護柵工");
    // The deepest node used, so a photo placed here gets its 工種 from the parent and its 種別 from
    // the node itself, while saibetu stays empty.
    TreeNode* syubetu = tree.addChild(kousyu, "路側防護柵工");

    PhotoArray photos;
    ASSERT_TRUE(photos.append_page());
    // sdata counts from 1 and the records from 0, so sdata(1) becomes records[0]. One page holds
    // three photos, which is why three records come out although only two are filled.
    tsdata* d = photos.sdata(1);
    ASSERT_NE(d, nullptr);
    d->flagXML = true;
    d->filename = "a.jpg";
    d->title = "設置状況";
    // Days counted from 1899-12-30: 39448 is 2008-01-01, and 152 days more give 2008-06-01.
    d->satueibi = 39600;  // 2008-06-01
    d->kousyuno = tree.absoluteIndex(syubetu);
    photos.sdata(2)->kousyuno = tree.absoluteIndex(kubun);

    const auto records = photoxml_records_from(photos, tree, svc);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_TRUE(records[0].flagXML);
    EXPECT_EQ(records[0].title, "設置状況");
    EXPECT_EQ(records[0].satueibi, QDate(2008, 6, 1));
    EXPECT_TRUE(records[0].haskousyu);
    EXPECT_EQ(records[0].kousyu, "防護柵工");
    EXPECT_EQ(records[0].syubetu, "路側防護柵工");
    EXPECT_TRUE(records[0].saibetu.isEmpty());
    // A node above the work-type levels has no 工種 level.
    EXPECT_FALSE(records[1].haskousyu);
    EXPECT_TRUE(records[1].kousyu.isEmpty());
}

// The routes go as many as the records count, with their points and markers, their values read
// from the stored string: a value left in memory by a screen that did not save is not delivered.
TEST(RecordAdapters, IndexRoutesAreValuedFromTheStoredString) {
    tdeliveryrecords rec;
    auto route = std::make_unique<tsuikeirosendata_d>();
    route->taisyousuikeirosencode = "0101";
    route->taisyousuikeirosenmei = "多摩川";
    route->sokutendata_d.push_back({"1", "2", "3", "4"});
    route->kyorihyoudata_d.push_back({"5", "6", "7", "8"});
    rec.indexd_suikeirosen.push_back(std::move(route));
    rec.indexd_data = std::make_unique<tindexddata>();
    tindexd_screen ds;
    ds.fromdate = ds.todate = QDate(2024, 5, 1);
    // Packed while the name is still 多摩川 and the fourth value of the point is "4"; the two changes
    // that follow exist only in memory and must not show in the result.
    rec.indexd_data->edits = pack_indexd_edits(ds, rec.indexd_suikeirosen);
    rec.indexd_suikeirosen[0]->taisyousuikeirosenmei = "荒川";
    rec.indexd_suikeirosen[0]->sokutendata_d[0].syuutenm = "9";

    const tindex_input in = indexd_input_from(rec);
    EXPECT_EQ(in.edits, rec.indexd_data->edits);
    ASSERT_EQ(in.routes.size(), 1u);
    EXPECT_EQ(in.routes[0].taisyousuikeirosencode, "0101");
    EXPECT_EQ(in.routes[0].taisyousuikeirosenmei, "多摩川");
    ASSERT_EQ(in.routes[0].sokuten.size(), 1u);
    EXPECT_EQ(in.routes[0].sokuten[0].syuutenm, "4");
    EXPECT_EQ(in.routes[0].kyorihyou[0].kitenn, "5");
    // The records themselves are left as they are.
    EXPECT_EQ(rec.indexd_suikeirosen[0]->taisyousuikeirosenmei, "荒川");
    // This record has neither data nor routes for the other kind, and the result is simply empty
    // edits.
    EXPECT_TRUE(indexc_input_from(rec).edits.isEmpty());

    tdeliveryrecords c;
    c.indexc_suikeirosen.push_back(std::make_unique<tsuikeirosendata_c>());
    c.indexc_suikeirosen[0]->taisyousuikeirosenmei = "国道1号";
    // Two points without values: they must still be counted in the result.
    c.indexc_suikeirosen[0]->sokutendata_c.resize(2);
    c.indexc_data = std::make_unique<tindexcdata>();
    tindexc_screen cs;
    cs.fromdate = cs.todate = QDate(2024, 5, 1);
    c.indexc_data->edits = pack_indexc_edits(cs, c.indexc_suikeirosen);
    c.indexc_suikeirosen[0]->taisyousuikeirosenmei = "国道2号";
    const tindex_input ci = indexc_input_from(c);
    ASSERT_EQ(ci.routes.size(), 1u);
    EXPECT_EQ(ci.routes[0].taisyousuikeirosenmei, "国道1号");
    EXPECT_EQ(ci.routes[0].sokuten.size(), 2u);
}
