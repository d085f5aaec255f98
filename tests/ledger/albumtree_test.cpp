/*
 * Small folder trees are built in memory and checked through their preorder numbering, captions,
 * lookups and edits. A node's absolute index ties the tree to the photo records, which hold it as
 * kousyuno, so an edit that moves nodes has to be followed by a renumbering of the records. The
 * recorder supplies the services handed to the tree and gathers the boxes it would show, which
 * lets refusals be checked by their text.
 */
#include "ledger/albumtree.h"
#include "ledger/photorecord.h"
#include "ledgertestsupport.h"
#include "platform/errorchain.h"

#include <gtest/gtest.h>

using namespace t4;

namespace {

// 工事 / 施工状況写真 / A / B / C / D, with 安全管理写真 beside 施工状況写真.
struct Tree {
    AlbumTree t;
    ledgertest::Recorder rec;
    // Members are initialised in the order they are declared, so rec has to stand before svc,
    // which is built from it.
    LedgerServices svc = rec.services();
    TreeNode *koji, *kubun, *a, *b, *c, *d, *anzen;
    // Preorder places used by the tests below: koji 0, kubun 1, a 2, b 3, c 4, d 5, anzen 6.
    // Adding a folder here shifts these numbers.
    Tree() {
        koji = t.addChild(nullptr, QStringLiteral("工事"));
        kubun = t.addChild(koji, QStringLiteral("施工状況写真"));
        a = t.addChild(kubun, "A");
        b = t.addChild(a, "B");
        c = t.addChild(b, "C");
        d = t.addChild(c, "D");
        anzen = t.addChild(koji, QStringLiteral("安全管理写真"));
    }
};

}  // namespace

TEST(AlbumTree, PreorderIndexAndTreeText) {
    Tree x;
    EXPECT_EQ(x.t.count(), 7);
    EXPECT_EQ(x.t.absoluteIndex(x.d), 5);
    EXPECT_EQ(x.t.nodeAt(6), x.anzen);
    // With 7 nodes the last index is 6, so 7 is the first one past the end; both it and -1 give
    // null.
    EXPECT_EQ(x.t.nodeAt(7), nullptr);
    EXPECT_EQ(x.t.nodeAt(-1), nullptr);
    const QStringList text = x.t.treeText();
    // One leading tab stands for one level, and a root has none.
    EXPECT_EQ(text, (QStringList{QStringLiteral("工事"), QStringLiteral("\t施工状況写真"), "\t\tA", "\t\t\tB", "\t\t\t\tC",
                                 "\t\t\t\t\tD", QStringLiteral("\t安全管理写真")}));
    AlbumTree back;
    back.loadTreeText(text);
    EXPECT_EQ(back.treeText(), text);
    // The line before this node has five tabs and its own has one, so loading must climb back
    // several levels to find the parent.
    EXPECT_EQ(back.nodeAt(6)->level(), 1);
}

TEST(AlbumTree, CaptionsCountOwnAndSubtreePhotos) {
    AlbumTree t;
    ledgertest::Recorder rec;
    TreeNode* p = t.addChild(nullptr, QStringLiteral("施工状況写真"));
    TreeNode* c1 = t.addChild(p, QStringLiteral("子1"));
    TreeNode* c2 = t.addChild(p, QStringLiteral("子2"));
    p->data->alist = {"1", "2", "3"};
    c1->data->alist = {"4", "5"};
    t.treeUpdatedisplay(rec.services());
    // The suffix is the subtree total, then the node's own count: 3 own photos and 2 in 子1 give
    // (5-3). A leaf shows the same number twice, and a folder with no photos gets no suffix.
    EXPECT_EQ(p->caption, QStringLiteral("施工状況写真(5-3)"));
    EXPECT_EQ(c1->caption, QStringLiteral("子1(2-2)"));
    EXPECT_EQ(c2->caption, QStringLiteral("子2"));
    EXPECT_TRUE(p->data->flaghasdata);
    EXPECT_FALSE(c2->data->flaghasdata);
    // Redrawing again does not pile up counts.
    p->text = p->caption;
    // The text itself now ends in (5-3), so this redraw has to drop the old suffix before adding
    // the new one.
    t.treeUpdatedisplay(rec.services());
    EXPECT_EQ(p->caption, QStringLiteral("施工状況写真(5-3)"));
    EXPECT_EQ(p->data->countt, 5);
    // Nothing in the test sets the selection, so the tree has chosen its root by itself.
    EXPECT_EQ(t.selected, p);
}

TEST(AlbumTree, PendingExpansionIsAppliedOnce) {
    Tree x;
    // One character stands for one node in preorder, and 1 means open: koji open, kubun closed, a
    // open. The string ends before b, which counts as closed.
    x.t.pendingexpandflags = "1x1";
    // The pending string already decides the answer here, before a redraw has carried it over to
    // the nodes.
    EXPECT_TRUE(x.t.effectiveExpanded(0));
    EXPECT_FALSE(x.t.effectiveExpanded(1));
    x.t.treeUpdatedisplay(x.svc);
    EXPECT_TRUE(x.koji->expanded);
    EXPECT_FALSE(x.kubun->expanded);
    EXPECT_TRUE(x.a->expanded);
    EXPECT_FALSE(x.b->expanded);  // past the end of the string
    // Emptying the string keeps a later redraw from applying the old state over what has been
    // opened or closed since.
    EXPECT_TRUE(x.t.pendingexpandflags.isEmpty());
    EXPECT_EQ(x.koji->imageIndex, 12);  // style Ａ
    x.t.yousiki = QStringLiteral("様式Ｂ");
    x.t.treeUpdatedisplay(x.svc);
    // Icons are chosen during the redraw, so changing yousiki needs another call before it shows.
    // The letter in the style name is full width.
    EXPECT_EQ(x.koji->imageIndex, 3);
    EXPECT_EQ(x.kubun->imageIndex, 4);
}

TEST(AlbumTree, NodeLookups) {
    Tree x;
    QString k, s, b;
    x.t.get_kousyu_syubetu_saibetu(x.t.absoluteIndex(x.d), k, s, b, x.svc);
    EXPECT_EQ(k, "A");
    EXPECT_EQ(s, "B");
    // The third value takes all that lies below B, joined with ■, so no level is lost however deep
    // the node is.
    EXPECT_EQ(b, QStringLiteral("C■D"));
    x.t.get_kousyu_syubetu_saibetu(x.t.absoluteIndex(x.b), k, s, b, x.svc);
    EXPECT_EQ(k, "A");
    EXPECT_EQ(s, "B");
    // The strings are reused between calls: b held C■D from the previous lookup and must be
    // cleared when the node has no third level.
    EXPECT_TRUE(b.isEmpty());
    x.t.get_kousyu_syubetu_saibetu(-1, k, s, b, x.svc);
    // An index of -1 also clears what the previous call left, here the A in k.
    EXPECT_TRUE(k.isEmpty());

    const auto kd = x.t.getkousyu_sub(x.t.absoluteIndex(x.c), x.svc);
    EXPECT_EQ(kd.daibunrui, QStringLiteral("工事"));
    EXPECT_EQ(kd.syasinkubun, QStringLiteral("施工状況写真"));
    // This lookup joins everything below the photo category into one value, unlike the three
    // separate values above.
    EXPECT_EQ(kd.kousyu, QStringLiteral("A■B■C"));
    // Node 1 is the category itself with nothing below it, so a placeholder text is returned
    // instead of an empty string.
    EXPECT_EQ(x.t.getkousyu_sub(1, x.svc).kousyu, QStringLiteral("(工種・種別・細別未指定)"));
    x.t.setNodeText(x.anzen, QStringLiteral("区分なし"));
    EXPECT_EQ(x.t.getkousyu_sub(6, x.svc).syasinkubun, QStringLiteral("(未入力)"));
    x.t.getkousyu_sub(99, x.svc);
    // Index 99 lies outside the 7 nodes and is reported. As this is the sole box, the lookup with
    // -1 above stayed silent.
    EXPECT_EQ(x.rec.boxes, QStringList{"error #0002"});
    EXPECT_EQ(x.t.make_kousyupath_of_node(x.b, x.svc), QStringLiteral("工事■施工状況写真■A■B"));
}

TEST(AlbumTree, InitialAndDemoTrees) {
    AlbumTree t;
    ledgertest::Recorder rec;
    t.tuika_initialtree(rec.services());
    ASSERT_EQ(t.count(), 9);
    EXPECT_EQ(t.nodeAt(0)->text, QStringLiteral("工事"));
    EXPECT_EQ(t.nodeAt(8)->text, QStringLiteral("その他"));
    EXPECT_EQ(t.selected, t.nodeAt(0));

    AlbumTree demo;
    demo.addChild(nullptr, QStringLiteral("測量"));
    ASSERT_TRUE(demo.tuika_demotree(rec.services()));
    ASSERT_EQ(demo.roots().size(), 2u);
    const TreeNode* root = demo.roots()[1].get();
    EXPECT_EQ(root->text, QStringLiteral("調査"));
    // The terms are the existing 測量 root, the new root, its one category, then 2, 4 and 8 folders
    // on the next three levels: 17 in all.
    EXPECT_EQ(demo.count(), 1 + 1 + 1 + 2 + 4 + 8);
    EXPECT_EQ(demo.make_kousyupath_of_node(demo.nodeAt(demo.count() - 1), rec.services()),
              QStringLiteral("調査■デモ区分■デモ工種2■デモ種別22■デモ細別222"));
    EXPECT_EQ(demo.nodeAt(5)->text, QStringLiteral("デモ細別111"));

    AlbumTree empty;
    EXPECT_FALSE(empty.tuika_demotree(rec.services()));
    EXPECT_FALSE(demo.tuika_demotree(rec.services()));
    // The tree without a root is refused with 3333, and the one that already received the demo
    // folders with 3334.
    EXPECT_EQ(rec.infos, (QStringList{QStringLiteral("error #3333 操作ミスです。"), QStringLiteral("error #3334 操作ミスです。")}));
}

TEST(AlbumTree, FindOrAddWorkTypePath) {
    AlbumTree t;
    ledgertest::Recorder rec;
    t.tuika_initialtree(rec.services());
    // Starting at -1 shows that the call really writes the count, also when it adds nothing.
    int added = -1;
    // The empty parts at the end add no folders: the path stops at 道路土工, the one name the initial
    // tree lacks.
    const QStringList path = {QStringLiteral("工事"), QStringLiteral("施工状況写真"), QStringLiteral("道路土工"), "", ""};
    const int i = t.find_or_add_kousyupath(path, added, rec.services());
    EXPECT_EQ(added, 1);
    EXPECT_EQ(t.nodeAt(i)->text, QStringLiteral("道路土工"));
    EXPECT_EQ(t.nodeAt(i)->parent()->text, QStringLiteral("施工状況写真"));
    EXPECT_EQ(t.find_or_add_kousyupath(path, added, rec.services()), i);
    EXPECT_EQ(added, 0);
    // A caption with its count matches the plain value.
    t.setNodeText(t.nodeAt(i), QStringLiteral("道路土工(4-4)"));
    EXPECT_EQ(t.find_or_add_kousyupath(path, added, rec.services()), i);
    // Nothing matches at the top: a new root with its chain.
    const int j = t.find_or_add_kousyupath({QStringLiteral("測量"), QStringLiteral("区分"), "X"}, added, rec.services());
    // All three names are new, and the returned index is that of the deepest one, X.
    EXPECT_EQ(added, 3);
    EXPECT_EQ(t.roots().size(), 2u);
    EXPECT_EQ(t.make_kousyupath_of_node(t.nodeAt(j), rec.services()), QStringLiteral("測量■区分■X"));
}

TEST(AlbumTree, CutPasteCarriesPhotosAndRenumberFollows) {
    Tree x;
    x.a->data->alist = {"p1"};
    x.c->data->alist = {"p2"};
    // Marking has to come before the tree changes, while indexes and kousyuno still agree; the
    // renumbering later needs the old numbers to find where a folder went.
    x.t.markIdnos();
    PhotoArray photos;
    photos.append_page();
    photos.sdata(1)->kousyuno = x.t.absoluteIndex(x.a);  // 2
    photos.sdata(2)->kousyuno = x.t.absoluteIndex(x.c);  // 4
    photos.sdata(3)->kousyuno = 99;

    // Cut A's subtree and paste it under 安全管理写真.
    x.t.selected = x.a;
    ASSERT_TRUE(x.t.copy_tree_to_copybuffer(x.svc));
    ASSERT_EQ(x.t.treecopybuffer.size(), 4u);
    // Mode 2 is a cut, which keeps the photos with the folders; mode 1 further down is a copy.
    x.t.treecopymode = 2;
    ASSERT_TRUE(x.t.paste_tree_copybuffer(x.anzen, 2, x.svc));
    // The original goes after the paste. The last argument allows removal although A and C still
    // list photos. From here on the moved folders are reached through nodeAt, not through x.a.
    x.t.delete_tree_node(x.a, true, true, x.svc);
    EXPECT_EQ(x.t.treeText(), (QStringList{QStringLiteral("工事"), QStringLiteral("\t施工状況写真"), QStringLiteral("\t安全管理写真"),
                                           "\t\tA", "\t\t\tB", "\t\t\t\tC", "\t\t\t\t\tD"}));
    EXPECT_EQ(x.t.nodeAt(3)->data->alist, QStringList{"p1"});
    x.t.renumber_sdata_kousyuno(photos, x.svc);
    // A moved from 2 to 3 and C from 4 to 5, because 安全管理写真 now stands before them at 2.
    EXPECT_EQ(photos.sdata(1)->kousyuno, 3);
    EXPECT_EQ(photos.sdata(2)->kousyuno, 5);
    EXPECT_EQ(photos.sdata(2)->kubun, QStringLiteral("安全管理写真"));
    // No folder ever had number 99, so the record is detached instead of keeping a number that
    // could later fit some folder.
    EXPECT_EQ(photos.sdata(3)->kousyuno, -1);

    // A copy pastes without photos and with new numbers.
    x.t.selected = x.t.nodeAt(3);
    x.t.copy_tree_to_copybuffer(x.svc);
    x.t.treecopymode = 1;
    ASSERT_TRUE(x.t.paste_tree_copybuffer(x.t.nodeAt(1), 2, x.svc));
    const TreeNode* pasted = x.t.nodeAt(2);
    EXPECT_EQ(pasted->text, "A");
    // Were the list copied too, p1 would be in two folders while its record can name just one. The
    // idno of -1 marks a folder that no record refers to yet.
    EXPECT_TRUE(pasted->data->alist.isEmpty());
    EXPECT_EQ(pasted->data->idno, -1);
}

TEST(AlbumTree, DeleteRefusesFoldersHoldingPhotos) {
    Tree x;
    x.c->data->alist = {"p"};
    // A holds no photo itself; the one in C, two levels down, is enough to refuse the whole
    // subtree.
    EXPECT_FALSE(x.t.delete_tree_node(x.a, false, false, x.svc));
    EXPECT_EQ(x.rec.infos.size(), 1);
    EXPECT_EQ(x.t.count(), 7);
    EXPECT_TRUE(x.t.delete_tree_node(x.anzen, false, false, x.svc));
    EXPECT_TRUE(x.t.delete_tree_node(x.a, false, true, x.svc));
    // 7 nodes less 安全管理写真 and the four from A to D leave 2.
    EXPECT_EQ(x.t.count(), 2);
}

TEST(AlbumTree, FolderNameChecks) {
    AlbumTree t;
    ledgertest::Recorder rec;
    LedgerServices svc = rec.services();
    svc.findForbiddenChars = [](const QString& s) { return s.contains('*') ? QStringLiteral("*") : QString(); };
    QString msg;
    // True means the name is refused, with the reason in msg; an acceptable name gives false.
    EXPECT_TRUE(t.check_folder_name("", svc, &msg));
    EXPECT_EQ(msg, QStringLiteral("フォルダーには必ず名前をつけて下さい。"));
    EXPECT_TRUE(t.check_folder_name("a*b", svc, &msg));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("フォルダ名 ： a*b\r")));
    EXPECT_TRUE(msg.endsWith(QStringLiteral("\r      *")));
    // This name has no forbidden character and is refused for what it is.
    EXPECT_TRUE(t.check_folder_name(QStringLiteral("ツリーデーター"), svc, &msg));
    EXPECT_FALSE(t.check_folder_name(QStringLiteral("道路土工"), svc, &msg));
}
