/*
 * Checks the rules for filing photos in the work tree, the phrase and memo texts, the guidance
 * texts, the floor expansion and the list of missing photos, all without opening a window. The
 * filing tests start from a fresh Filing, where a filed photo is linked twice: its kousyuno holds
 * the node's place in preorder, counted from 0, and the node's alist holds the photo's file name.
 * classify_photo has to keep both sides in step when nodes are added, so those tests read both
 * after the call. The other tests mostly hand plain values to free functions and compare what
 * comes back.
 */
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "photoin/kousyulogic.h"
#include "photoin/missingphoto.h"
#include "scripteddialogs.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace t4;

namespace {

// 工事 (0) with 着手前及び完成写真 (1) and 施工状況写真 (2); photo 1 unfiled, photos 2 and 3
// filed under 施工状況写真.
struct Filing {
    LedgerState st;
    testsupport::BoxCalls svcBoxes;  // the services' boxes
    LedgerServices svc;
    QStringList boxes;
    Filing() {
        svc.dialogs = &svcBoxes;
        // The lambda keeps the address of this Filing, so the object must stay where it was built;
        // a copy would still write into the first one's boxes.
        svcBoxes.onPlain = [this](const QString& s) { boxes << s; };
        TreeNode* root = st.tree.addChild(nullptr, "工事");
        st.tree.addChild(root, "着手前及び完成写真");
        TreeNode* sekou = st.tree.addChild(root, "施工状況写真");
        for (int i = 1; i <= 3; ++i) {
            st.photos.create_initialize_sdata(i);
            st.photos.sdata(i)->filename = QString("/p/%1.jpg").arg(i);
        }
        st.photos.sdatasuu = 3;
        // Both sides of the link are written by hand. In preorder 工事 is 0, 着手前及び完成写真 is 1 and
        // 施工状況写真 is 2, hence kousyuno 2.
        for (int i : {2, 3}) {
            st.photos.sdata(i)->kousyuno = 2;
            sekou->data->alist << QString("/p/%1.jpg").arg(i);
        }
    }
    // The position of a text in this list is the node number that nodeAt and kousyuno use.
    QStringList texts() {
        QStringList t;
        for (TreeNode* n : st.tree.preorder()) t << n->text;
        return t;
    }
};

}  // namespace

TEST(Classification, NewNodeShiftsTheIndexesAfterIt) {
    Filing f;
    // "A" becomes a child of node 1 and takes place 2, which pushes 施工状況写真 from 2 to 3. Photos 2
    // and 3 have to follow to 3, or they would point at "A".
    const int e = classify_photo(f.st, 1, kousyu_path("工事", "着手前及び完成写真", "A", "", ""), f.svc);
    EXPECT_EQ(e, 2);
    EXPECT_EQ(f.st.photos.sdata(1)->kousyuno, 2);
    EXPECT_EQ(f.st.photos.sdata(2)->kousyuno, 3);
    EXPECT_EQ(f.st.photos.sdata(3)->kousyuno, 3);
    EXPECT_EQ(f.st.tree.nodeAt(2)->data->alist, QStringList{"/p/1.jpg"});
    EXPECT_EQ(f.st.tree.nodeAt(3)->data->alist, (QStringList{"/p/2.jpg", "/p/3.jpg"}));
    EXPECT_EQ(f.st.photos.sdata(1)->daibunrui, QString("工事"));
    EXPECT_EQ(f.st.photos.sdata(1)->kubun, QString("着手前及び完成写真"));
}

TEST(Classification, ChainAtTheEndShiftsNothing) {
    Filing f;
    // A and B are appended below the last node as 3 and 4. The result is the deepest node of the
    // path, 4, and not the first one created.
    const int e = classify_photo(f.st, 1, kousyu_path("工事", "施工状況写真", "A", "B", ""), f.svc);
    EXPECT_EQ(e, 4);
    EXPECT_EQ(f.texts(), (QStringList{"工事", "着手前及び完成写真", "施工状況写真", "A", "B"}));
    EXPECT_EQ(f.st.photos.sdata(2)->kousyuno, 2);
}

TEST(Classification, MovingAFiledPhotoLeavesItsOldNode) {
    Filing f;
    classify_photo(f.st, 3, kousyu_path("工事", "着手前及び完成写真", "", "", ""), f.svc);
    EXPECT_EQ(f.st.photos.sdata(3)->kousyuno, 1);
    // The file name has to leave the alist of node 2 as well as enter that of node 1; otherwise
    // the photo would be listed twice.
    EXPECT_EQ(f.st.tree.nodeAt(2)->data->alist, QStringList{"/p/2.jpg"});
    EXPECT_EQ(f.st.tree.nodeAt(1)->data->alist, QStringList{"/p/3.jpg"});
    EXPECT_TRUE(f.boxes.isEmpty());
}

TEST(Classification, MissingLevelsAreNamedNashi) {
    using P = std::array<QString, 5>;
    // Gaps are named down to the deepest level given: "C" in the last place forces names for both
    // levels above it, while in the next case "B" leaves the place below it empty.
    EXPECT_EQ(kousyu_path("工事", "施工状況写真", "", "", "C"), (P{"工事", "施工状況写真", "工種なし", "種別なし", "C"}));
    EXPECT_EQ(kousyu_path("工事", "施工状況写真", "", "B", ""), (P{"工事", "施工状況写真", "工種なし", "B", ""}));
    // The second level gets a name even when nothing stands below it.
    EXPECT_EQ(kousyu_path("測量", "", "", "", ""), (P{"測量", "写真区分なし", "", "", ""}));
    Filing f;
    const int e = classify_photo(f.st, 1, kousyu_path("工事", "施工状況写真", "", "", "C"), f.svc);
    EXPECT_EQ(f.texts().mid(3), (QStringList{"工種なし", "種別なし", "C"}));
    EXPECT_EQ(e, 5);
    classify_photo(f.st, 1, kousyu_path("測量", "", "", "", ""), f.svc);
    // The record gets "(未入力)", not the node's name 写真区分なし. Nodes 3 to 5 of the first filing stay
    // in the tree although the photo has left them, so the new pair starts at 6.
    EXPECT_EQ(f.st.photos.sdata(1)->kubun, QString("(未入力)"));
    EXPECT_EQ(f.texts().mid(6), (QStringList{"測量", "写真区分なし"}));
}

TEST(Classification, WorkTypeTextAndMemoLine) {
    using K = std::array<QString, 3>;
    // Three levels are taken and a fourth part is dropped.
    EXPECT_EQ(split_currentkousyu("A■B■C■D"), (K{"A", "B", "C"}));
    EXPECT_EQ(split_currentkousyu("A"), (K{"A", "", ""}));
    EXPECT_EQ(split_currentkousyu("(工種・種別・細別未指定)"), (K{"", "", ""}));
    const QStringList memo{"代表写真/非代表写真：代表", "工種区分予備：old", "施工者：X"};
    EXPECT_EQ(yobi_from_memo(memo), QString("old"));
    // A new value replaces its line in place, so the order of the memo is kept; an empty value
    // removes the line.
    EXPECT_EQ(memo_with_yobi(memo, "new"), (QStringList{"代表写真/非代表写真：代表", "工種区分予備：new", "施工者：X"}));
    EXPECT_EQ(memo_with_yobi(memo, ""), (QStringList{"代表写真/非代表写真：代表", "施工者：X"}));
    // The placeholder line gives way to the first real line and comes back when the last one is
    // removed.
    EXPECT_EQ(memo_with_yobi({"(その他未入力)"}, "v"), QStringList{"工種区分予備：v"});
    EXPECT_EQ(memo_with_yobi({"工種区分予備：x"}, ""), QStringList{"(その他未入力)"});
}

TEST(Classification, RecentPhrasesKeepTheNewestFiftyTwo) {
    QString list = "＜最近入力された語句＞■";
    // recent_after_entry returns the entries without their heading, so the heading is put back
    // before each further round.
    for (int i = 1; i <= 60; ++i) list = "＜最近入力された語句＞■" + recent_after_entry(list, QString("K%1").arg(i));
    const QStringList entries = phrase_entries(list).mid(1);
    ASSERT_EQ(entries.size(), 52);
    EXPECT_EQ(entries.first(), QString("K60"));
    // Of 60 entries the newest 52 remain, K60 down to K9, since 60 - 51 = 9.
    EXPECT_EQ(entries.last(), QString("K9"));
    // A repeated entry moves to the front once.
    const QStringList again = phrase_entries(recent_after_entry("＜最近入力された語句＞■a■b■c■", "b"));
    EXPECT_EQ(again, (QStringList{"b", "a", "c"}));
    // Registered phrases of the list are not recent ones.
    EXPECT_EQ(phrase_entries(recent_after_entry("＜登録されている語句＞■r■＜最近入力された語句＞■a■", "z")),
              (QStringList{"z", "a"}));
}

TEST(Classification, RulePanelEndsWithTheNecessityParagraphs) {
    // Ten units per character make the widths predictable; at a limit of 10000 the expected lines
    // stay whole and can be compared as they are.
    auto w = [](const QString& s) { return int(s.size()) * 10; };
    const QStringList lines = kitei_lines(5, 0, 10000, w);
    EXPECT_EQ(lines.first(), QString("【記入内容】"));
    EXPECT_EQ(lines.mid(lines.size() - 6, 2),
              (QStringList{"○《条件付き必須記入。（データが分かる場合は必ず記入する）》。",
                           "この規定があるので、上記目安でＸの場合でも記入することが許される。"}));
    EXPECT_TRUE(lines.contains("127"));
    EXPECT_TRUE(kitei_lines(1, 0, 10000, w).contains("8"));
    // Wrapping: no line is wider than L by more than one character.
    for (const QString& l : kitei_lines(3, 2, 200, w)) EXPECT_LE(w(l), 210);
}

TEST(Classification, GuidanceForThePhoto) {
    EXPECT_EQ(kitei_guidance(3, "測量", "", true), QString("今は大分類が「工事」ではないので自由記入"));
    EXPECT_EQ(kitei_guidance(4, "工事", "安全管理写真", true),
              QString(" 今は写真区分が「安全管理写真」であるので目安はＸ《記入は不要し、空欄とする》"));
    EXPECT_EQ(kitei_guidance(3, "工事", "安全管理写真", true),
              QString(" 今は写真区分が「安全管理写真」であるので目安は△《記入可能な場合は記入》"));
    EXPECT_EQ(kitei_guidance(3, "工事", "自由", false), QString("この写真は「提出頻度写真」でないので記入不要"));
    QString err;
    // A 写真区分 without a guideline leaves the text empty and reports its error through the optional
    // last argument.
    EXPECT_TRUE(kitei_guidance(4, "工事", "自由", true, &err).isEmpty());
    EXPECT_EQ(err, QString("error#7744-21"));
    EXPECT_TRUE(kitei_guidance(1, "工事", "", true).isEmpty());
}

TEST(Classification, FloorsOfABuildingTree) {
    AlbumTree tree;
    TreeNode* top = tree.addChild(nullptr, "躯体");
    TreeNode* each = tree.addChild(top, "各階毎");
    tree.addChild(each, "X");
    tree.addChild(each, "Y");
    tree.addChild(top, "屋上");
    // The floor number is the row less 4: row 4 is B1F and gives 0, row 7 is 3F and gives 3.
    const auto [lo, hi] = floors_from_dialog(false, 4, 7);  // B1F .. 3F
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 3);
    // The progress runs over the five nodes there were at the start, to 100.
    QList<int> told;
    expand_floor_nodes(tree, lo, hi, [&told](int percent) { told << percent; });
    ASSERT_FALSE(told.isEmpty());
    EXPECT_EQ(told.first(), 20);
    EXPECT_EQ(told.last(), 100);
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    QStringList t;
    for (TreeNode* n : tree.preorder()) t << QString(n->level(), '-') + n->text;
    // Each of the four floors gets its own copy of X and Y, 各階毎 itself is gone, and 屋上 still
    // follows the floors.
    EXPECT_EQ(t, (QStringList{"躯体", "-B1F", "--X", "--Y", "-1F", "--X", "--Y", "-2F", "--X", "--Y", "-3F", "--X",
                              "--Y", "-屋上"}));
    // With true the rows 3 and 9 are ignored and the range is 1F alone.
    EXPECT_EQ(floors_from_dialog(true, 3, 9), std::make_pair(1, 1));
    EXPECT_EQ(floor_items().size(), 35);
    EXPECT_EQ(floor_items().at(3), QString("B2F"));
    EXPECT_EQ(floor_items().at(9), QString("5F"));
}

TEST(MissingPhotos, SubstitutionFromOneCorrectedFolder) {
    EXPECT_EQ(derive_substitution("/mnt/X/2019/site", "/home/u/Y/2019/site"),
              std::make_pair(QString("/mnt/X/"), QString("/home/u/Y/")));
    // The paths share no folder at their end, so the pair is the two whole paths, without a
    // closing slash.
    EXPECT_EQ(derive_substitution("/a/old", "/a/new"), std::make_pair(QString("/a/old"), QString("/a/new")));
}

TEST(MissingPhotos, RowsOfTheList) {
    QStringList list{"-10000#/p/a.jpg", "3#/q/r/b.jpg"};
    // Together with the two entries above this makes 1202, of which 1000 become rows.
    for (int i = 0; i < 1200; ++i) list << QString("5#/x/%1.jpg").arg(i);
    const auto rows = missing_rows(list);
    ASSERT_EQ(rows.size(), 1000u);
    EXPECT_EQ(rows[0].page, QString("Album"));
    EXPECT_EQ(rows[1].page, QString("3"));
    EXPECT_EQ(rows[1].name, QString("b.jpg"));
    EXPECT_EQ(rows[1].folder, QString("/q/r"));
}

TEST(UsageConditions, TreeHeightRange) {
    struct Case { const char* text; bool ok; };
    // Both limits, 300 and 604, are themselves allowed.
    for (const Case& c : {Case{"299", false}, Case{"300", true}, Case{"604", true}, Case{"605", false}, Case{"abc", false},
                          Case{"", false}}) {
        int h = -1;
        EXPECT_EQ(valid_tree_height(c.text, h), c.ok) << c.text;
    }
}
