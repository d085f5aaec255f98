/*
 * Exercises inserting, deleting, swapping and moving single photos and whole pages, along with the
 * text checks for page numbers typed by the user. A page is three consecutive records counted from
 * 1, so page p starts at record 3 * (p - 1) + 1. Tests fill the album with short names, run an
 * operation and compare the full name list. Where a record is filed, they also compare the node's
 * own list, since the record's node number and that list must agree. The check functions return an
 * empty string for acceptable input and the message otherwise.
 */
#include "album/pageops.h"
#include "albumtestsupport.h"

#include <gtest/gtest.h>

using namespace t4;
using albumtest::names;

namespace {

// The root becomes node 0 and its children nodes 1 and 2; the tests use these numbers when filing
// records.
class PageOpsTest : public ::testing::Test {
protected:
    void SetUp() override {
        svc = rec.services();
        tree.addChild(nullptr, "工事");
        TreeNode* root = tree.nodeAt(0);
        tree.addChild(root, "施工状況写真");  // node 1
        tree.addChild(root, "出来形管理写真");  // node 2
    }
    albumtest::Recorder rec;
    LedgerServices svc;
    PhotoArray photos;
    AlbumTree tree;
};

// Five names on two pages leave record 6 empty, so the first insertion shifts b to e into it and
// the count stays 6. Now e fills the last record, and the second insertion needs a new page,
// giving 9.
TEST_F(PageOpsTest, InsertPhotoAppendsAPageOnlyWhenTheLastRecordHoldsAPhoto) {
    albumtest::fillAlbum(photos, 2, {"a", "b", "c", "d", "e"});
    PageOps ops(photos, tree, svc);
    ASSERT_TRUE(ops.insertPhoto(2));
    EXPECT_EQ(names(photos), QStringList({"a", "", "b", "c", "d", "e"}));

    ASSERT_TRUE(ops.insertPhoto(1));
    EXPECT_EQ(photos.sdatasuu, 9);
    EXPECT_EQ(names(photos), QStringList({"", "a", "", "b", "c", "d", "e", "", ""}));
}

// Record 2 goes first because removing record 1 would renumber it. The two remaining photos fit on
// one page, so page 2 disappears and the current page, which pointed at it, falls back to 1.
TEST_F(PageOpsTest, DeletePhotoRemovesFromNodeAndDropsAnEmptyLastPage) {
    albumtest::fillAlbum(photos, 2, {"a", "b", "c", "d"});
    albumtest::file(photos, tree, 2, 1);
    photos.currentsyasinpage = 2;
    PageOps ops(photos, tree, svc);
    ops.deletePhoto(2);
    ops.deletePhoto(1);
    EXPECT_EQ(names(photos), QStringList({"c", "d", ""}));
    EXPECT_TRUE(tree.nodeAt(1)->data->alist.isEmpty());
    EXPECT_EQ(photos.currentsyasinpage, 1);
    EXPECT_TRUE(rec.boxes.isEmpty());

    // A single page is never removed.
    ops.deletePhoto(1);
    ops.deletePhoto(1);
    EXPECT_EQ(photos.sdatasuu, 3);
}

// A record whose node list lacks its name produces an error box, yet the deletion is still carried
// out.
TEST_F(PageOpsTest, DeletePhotoMissingFromItsNodeIsReportedAndGoesOn) {
    albumtest::fillAlbum(photos, 1, {"a", "b"});
    photos.sdata(1)->kousyuno = 2;  // filed, but not in the node's list
    PageOps ops(photos, tree, svc);
    ops.deletePhoto(1);
    EXPECT_EQ(rec.boxes, QStringList({"error #4933"}));
    EXPECT_EQ(names(photos), QStringList({"b", "", ""}));
}

// Record 3 ends page 1 and record 4 begins page 2. Both are filed under node 1, so its list has to
// change from c, d to d, c along with the album.
TEST_F(PageOpsTest, SwapPhotoCrossesPagesAndReordersTheSharedNodeList) {
    albumtest::fillAlbum(photos, 2, {"a", "b", "c", "d"});
    albumtest::file(photos, tree, 3, 1);
    albumtest::file(photos, tree, 4, 1);
    PageOps ops(photos, tree, svc);
    bool changed = false;
    ASSERT_TRUE(ops.swapPhoto(3, &changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(names(photos), QStringList({"a", "b", "d", "c", "", ""}));
    EXPECT_EQ(tree.nodeAt(1)->data->alist, QStringList({"d", "c"}));

    EXPECT_FALSE(ops.swapPhoto(6));
    EXPECT_EQ(rec.boxes.last(), "これは最後のページの最後の写真ですので、この操作は無効てす。");
}

// The second argument is the position the photo ends up in, and the records between shift by one
// towards the gap. Photo a goes from 1 to 5, then is pushed to 6 when f moves to 2, keeping its
// node number throughout.
TEST_F(PageOpsTest, MovePhotoBothWaysKeepsNodeLists) {
    albumtest::fillAlbum(photos, 2, {"a", "b", "c", "d", "e", "f"});
    albumtest::file(photos, tree, 1, 1);
    PageOps ops(photos, tree, svc);
    ops.movePhoto(1, 5);
    EXPECT_EQ(names(photos), QStringList({"b", "c", "d", "e", "a", "f"}));
    ops.movePhoto(6, 2);
    EXPECT_EQ(names(photos), QStringList({"b", "f", "c", "d", "e", "a"}));
    EXPECT_EQ(photos.sdata(6)->kousyuno, 1);
    EXPECT_EQ(tree.nodeAt(1)->data->alist, QStringList({"a"}));
}

TEST_F(PageOpsTest, PageInsertSwapAndDelete) {
    albumtest::fillAlbum(photos, 2, {"a", "b", "c", "d", "e", "f"});
    PageOps ops(photos, tree, svc);
    ASSERT_TRUE(ops.insertPage(2));
    EXPECT_EQ(names(photos), QStringList({"a", "b", "c", "", "", "", "d", "e", "f"}));

    ASSERT_TRUE(ops.swapPageWithNext(1));
    EXPECT_EQ(names(photos), QStringList({"", "", "", "a", "b", "c", "d", "e", "f"}));
    EXPECT_FALSE(ops.swapPageWithNext(3));
    EXPECT_EQ(rec.infos.last(), "これが最後のページですので、この操作は無効です。");

    // Record 5 is now b, the middle photo of page 2, so deleting that page must also take b out of
    // node 2's list.
    albumtest::file(photos, tree, 5, 2);
    photos.currentsyasinpage = 3;
    ops.deletePage(2);
    EXPECT_EQ(names(photos), QStringList({"", "", "", "d", "e", "f"}));
    EXPECT_TRUE(tree.nodeAt(2)->data->alist.isEmpty());
    EXPECT_EQ(photos.currentsyasinpage, 2);
}

// An album keeps at least one page, whether its pages go as a range, singly or all at once.
// Refilling the album replaces the photos but leaves the tree alone, so each part files its photo
// under a different node.
TEST_F(PageOpsTest, DeletingEveryPageLeavesOneEmptyPage) {
    albumtest::fillAlbum(photos, 2, {"a", "b", "c", "d"});
    albumtest::file(photos, tree, 4, 1);
    PageOps ops(photos, tree, svc);
    ASSERT_TRUE(ops.checkDeletePages("1", "2").isEmpty());
    ops.deletePages(1, 2);
    EXPECT_EQ(names(photos), QStringList({"", "", ""}));
    EXPECT_EQ(photos.currentsyasinpage, 1);
    EXPECT_TRUE(tree.nodeAt(1)->data->alist.isEmpty());

    albumtest::fillAlbum(photos, 1, {"x"});
    ops.deletePage(1);
    EXPECT_EQ(photos.sdatasuu, 3);

    albumtest::fillAlbum(photos, 3, {"x", "y"});
    albumtest::file(photos, tree, 2, 2);
    photos.currentsyasinpage = 3;
    ops.deleteAllPages();
    EXPECT_EQ(names(photos), QStringList({"", "", ""}));
    EXPECT_EQ(photos.currentsyasinpage, 1);
    EXPECT_TRUE(tree.nodeAt(2)->data->alist.isEmpty());
}

// The first value is the page to insert before, the second the number of pages. With two pages, 3
// means append at the end and 4 is refused. Adding two pages then takes the album from 6 records
// to 12.
TEST_F(PageOpsTest, SeveralPagesInsertChecksAndAppendAtTheEnd) {
    albumtest::fillAlbum(photos, 2, {"a", "b", "c", "d"});
    PageOps ops(photos, tree, svc);
    struct Case {
        QString s, c, message;
    };
    const Case cases[] = {
        {"x", "2", "半角整数でない入力値があります。修正してください。"},
        {"1", "0", "0以下の数字は受付けられません。"},
        {"4", "1", "この＜写真データ入力＞サブ画面のページ数は現在2ページですので\r\"4ページの前に・・・\"は受付られません。"},
        {"3", "1", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ops.checkInsertPages(c.s, c.c), c.message) << c.s.toStdString();
    EXPECT_FALSE(ops.checkInsertPages("1", "2147483647").isEmpty());  // no wrap past the album's limit
    ASSERT_TRUE(ops.insertPages(3, 2));
    EXPECT_EQ(photos.sdatasuu, 12);
    EXPECT_EQ(names(photos).mid(0, 4), QStringList({"a", "b", "c", "d"}));
    ASSERT_TRUE(ops.insertPages(1, 1));
    EXPECT_EQ(names(photos).mid(0, 5), QStringList({"", "", "", "a", "b"}));
}

// The second value is a count, not a last page: from page 2, three pages would reach page 4 of 3,
// while two pages end exactly on page 3.
TEST_F(PageOpsTest, SeveralPagesDeleteCheck) {
    albumtest::fillAlbum(photos, 3, {});
    PageOps ops(photos, tree, svc);
    EXPECT_EQ(ops.checkDeletePages("2", "3"),
              "この＜写真データ入力＞サブ画面のページ数は現在3ページ\rしかありませんので、この設定は受付られません。");
    EXPECT_TRUE(ops.checkDeletePages("2", "2").isEmpty());
    EXPECT_FALSE(ops.checkDeletePages("2", "2147483647").isEmpty());  // no wrap past the last page
}

// Some rows break more than one rule, and the expected message fixes which check wins. With 5
// pages, moving 1 to 2 before page 7 also misses the range 4 to 6, but the total page limit is
// reported. Destination 3 is refused because it would leave the pages where they are.
TEST_F(PageOpsTest, MultiPageMoveChecksInOrder) {
    albumtest::fillAlbum(photos, 5, {});
    PageOps ops(photos, tree, svc);
    struct Case {
        QString a, b, d, message;
    };
    const Case cases[] = {
        {"1", "", "4", "入力エラー 半角整数でない所があります　"},
        {"0", "1", "4", "入力エラー 0以下のページは受け付けません"},
        {"3", "2", "5", "入力エラー 移動元最終ベージが最初のページより小"},
        {"2", "3", "1", "このメニューでは後ろへしかページ移動できません。\r前へページ移動したときは、それと同じ結果が得られ\rるように本メニューのページ入力値を変更の上、【OK】\rボタンをクリックして下さい。"},
        {"1", "2", "7", "全ページ数は現在5ですので、移動先ページの所は6を越えて設定してはいけません。"},
        {"1", "2", "3", "移動先ページの所は4～6の範囲内の数字しか入力してはいけません。"},
        {"1", "2", "6", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ops.checkMultiPageMove(c.a, c.b, c.d), c.message) << c.a.toStdString() << c.d.toStdString();
}

TEST_F(PageOpsTest, MultiPageMoveWorkedExample) {
    // Pages 100..150 move before page 201: old 151..200 become 100..149, old 100..150 become 150..200.
    photos.clear();
    for (int p = 1; p <= 210; ++p) {
        photos.append_page();
        for (int s = 1; s <= 3; ++s) photos.sdata(3 * (p - 1) + s)->filename = QString("p%1s%2").arg(p).arg(s);
    }
    PageOps ops(photos, tree, svc);
    ASSERT_TRUE(ops.checkMultiPageMove("100", "150", "201").isEmpty());
    ops.multiPageMove(100, 150, 201);
    // Reads the middle record of a page, so a move that is off by one or two records would show up
    // as a wrong suffix.
    auto page = [&](int p) { return photos.sdata(3 * (p - 1) + 2)->filename; };
    EXPECT_EQ(page(99), "p99s2");
    EXPECT_EQ(page(100), "p151s2");
    EXPECT_EQ(page(149), "p200s2");
    EXPECT_EQ(page(150), "p100s2");
    EXPECT_EQ(page(200), "p150s2");
    EXPECT_EQ(page(201), "p201s2");
    // Record 448 is the first one on page 150, where old page 100 lands after the 50 pages behind
    // the block move ahead of it.
    EXPECT_EQ(photos.sdata(3 * 149 + 1)->filename, "p100s1");
    EXPECT_EQ(photos.sdatasuu, 630);

    // To the end: D = pages + 1.
    albumtest::fillAlbum(photos, 3, {"a", "", "", "b", "", "", "c"});
    ops.multiPageMove(1, 1, 4);
    EXPECT_EQ(names(photos), QStringList({"b", "", "", "c", "", "", "a", "", ""}));
}

// The limit of 10000 photos allows 3333 whole pages, or 9999 records. Entry 4001 meets the fixed
// limit of 4000 first, while 3334 passes that and fails on capacity.
TEST_F(PageOpsTest, PageJumpGrowsWithDatelessRecordsAndRefusesPagesTheArrayCannotHold) {
    albumtest::fillAlbum(photos, 1, {"a"});
    PageOps ops(photos, tree, svc);
    struct Case {
        QString text, message;
    };
    const Case cases[] = {
        {"abc", "入力エラー　半角整数ではありません。"},
        {"0", "0 以下のページは受け付けません"},
        {"4001", "4000 を超えるページは受け付けません"},
        {"3334", "写真は10000枚までしか登録できませんので、3333 を超えるページは受け付けません"},
    };
    for (const Case& c : cases) EXPECT_EQ(ops.checkPageJump(c.text, nullptr), c.message);
    int page = 0;
    ASSERT_TRUE(ops.checkPageJump("5", &page).isEmpty());
    ASSERT_TRUE(ops.jumpToPage(page));
    EXPECT_EQ(photos.sdatasuu, 15);
    EXPECT_EQ(photos.currentsyasinpage, 5);
    EXPECT_EQ(photos.sdata(15)->satueibi, 0);
    EXPECT_EQ(photos.sdata(15)->kousyuno, -1);
    EXPECT_EQ(photos.sdata(15)->sankouzufilenamelist.size(), 1);
    EXPECT_NE(photos.sdata(2)->satueibi, 0);  // existing records keep their date

    // With the album full and its last page current, going to the next page would have to add one,
    // so it is refused with a reason, as is an insertion, and the count stays 9999.
    ASSERT_TRUE(ops.jumpToPage(max_album_pages()));
    EXPECT_EQ(photos.sdatasuu, 9999);
    QString why;
    EXPECT_FALSE(ops.nextPage(&why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(ops.insertPage(1, &why));
    EXPECT_EQ(photos.sdatasuu, 9999);
}

// Records added by paging forward have a zero date, like those added by a jump. Going back works
// once and then fails on page 1 without moving.
TEST_F(PageOpsTest, NextPageOnTheLastPageAddsThreeEmptyRecords) {
    albumtest::fillAlbum(photos, 1, {"a", "b", "c"});
    PageOps ops(photos, tree, svc);
    ASSERT_TRUE(ops.nextPage());
    EXPECT_EQ(photos.sdatasuu, 6);
    EXPECT_EQ(photos.currentsyasinpage, 2);
    EXPECT_EQ(photos.sdata(4)->satueibi, 0);
    EXPECT_TRUE(ops.priorPage());
    EXPECT_FALSE(ops.priorPage());
    EXPECT_EQ(photos.currentsyasinpage, 1);
}

}  // namespace
