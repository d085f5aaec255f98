/*
 * Checks the tree file format by writing small trees, reading them back and comparing lines or
 * bytes. A tree is stored as two files: the named one holds a head line with the node count, then
 * for each node a photo count and its paths, then one line of expanded flags; the one with "2"
 * added to its name holds the node texts, indented by a tab per level. Nodes go in preorder in
 * both, so the two files must list them alike. Messages, questions and notices of the reader land
 * in the Recorder, whose lists keep growing until a test clears them.
 */
#include "ledger/albumtree.h"
#include "ledger/treefile.h"
#include "ledgertestsupport.h"
#include "platform/cp932.h"
#include "platform/errorchain.h"
#include "testsupport.h"

#include <gtest/gtest.h>

using namespace t4;

// The 2 after the hash is not the depth of the tree: DeepTreeFileRoundTrip gets the same 2 back
// for a chain of 2000 levels.
TEST(TreeFile, ThreeNodeLayoutAndByteIdenticalRoundTrip) {
    testsupport::TempDir tmp;
    ledgertest::Recorder rec;
    AlbumTree t;
    TreeNode* a = t.addChild(nullptr, "a");
    TreeNode* b = t.addChild(a, "b");
    TreeNode* c = t.addChild(nullptr, "c");
    a->expanded = true;
    a->data->alist = {QStringLiteral("/写真/1.jpg")};
    c->data->alist = {"/p/2.jpg", "/p/3.jpg"};
    b->data.reset();  // a node without a record writes "0"
    const QString file = tmp.file(QStringLiteral("木.tree"));
    write_tree_file(t, file, true, rec.services());
    // Read as: 3 nodes; a with 1 path; b with none; c with 2 paths; then the flags "100", of which
    // just the first is set because a alone was expanded.
    EXPECT_EQ(plat::readCp932Lines(file),
              (QStringList{"3#2", "1", QStringLiteral("/写真/1.jpg"), "0", "2", "/p/2.jpg", "/p/3.jpg", "100"}));
    EXPECT_EQ(plat::readCp932Lines(file + "2"), (QStringList{"a", "\tb", "c"}));

    AlbumTree back;
    ASSERT_TRUE(read_tree_file(back, file, true, rec.services()));
    EXPECT_TRUE(rec.boxes.isEmpty());
    EXPECT_TRUE(back.nodeAt(0)->expanded);
    // Index 2 is c, since preorder counts a, b, c. Its two photos come back in the right node
    // although b, which had no record, stands between.
    EXPECT_EQ(back.nodeAt(2)->data->alist.size(), 2);
    const QString again = tmp.file("again.tree");
    write_tree_file(back, again, true, rec.services());
    EXPECT_EQ(testsupport::readBytes(again), testsupport::readBytes(file));
    EXPECT_EQ(testsupport::readBytes(again + "2"), testsupport::readBytes(file + "2"));

    // A template holds no photos.
    write_tree_file(t, file, false, rec.services());
    // With the flag false each node still writes its count line, now "0", and the flags line
    // stays, so the layout can be read in the same way.
    EXPECT_EQ(plat::readCp932Lines(file), (QStringList{"3#2", "0", "0", "0", "100"}));
}

TEST(TreeFile, ReadErrors) {
    testsupport::TempDir tmp;
    ledgertest::Recorder rec;
    const QString file = tmp.file("x.tree");
    plat::writeCp932Lines(file + "2", {"a", "\tb"});
    // A head line without a hash stops the read before a node is made: false, one box, an empty
    // tree.
    plat::writeCp932Lines(file, {"no header"});
    AlbumTree t;
    EXPECT_FALSE(read_tree_file(t, file, true, rec.services()));
    EXPECT_EQ(rec.boxes, QStringList{"error#1111"});
    EXPECT_TRUE(t.isEmpty());

    rec.boxes.clear();
    // The head claims 5 nodes but the text file has 2. The read goes on with the two: counts 0 and
    // 1, path p for the second node, flags "11". The mismatch is reported in a box and the result
    // is still true.
    plat::writeCp932Lines(file, {"5#2", "0", "1", "p", "11"});
    ASSERT_TRUE(read_tree_file(t, file, true, rec.services()));
    EXPECT_EQ(rec.boxes, QStringList{"error #432"});
    EXPECT_EQ(t.nodeAt(1)->data->alist, QStringList{"p"});

    // Template tree reader: the texts lose the counts a tree showed after them, a file without
    // lists is accepted. Another group of digits in brackets is part of the name and kept in
    // full-width brackets, and the user is told.
    rec.infos.clear();
    plat::writeCp932Lines(file + "2", {QStringLiteral("工事 ( 3 )"), QStringLiteral("\t区分(2)")});
    // The flags line follows the head directly, with no photo counts between. "10" still reaches
    // the right nodes, so the first one is expanded.
    plat::writeCp932Lines(file, {"2#3", "10"});
    AlbumTree m;
    ASSERT_TRUE(read_mototree_file(m, file, true, rec.services()));
    EXPECT_EQ(m.nodeAt(0)->text, QStringLiteral("工事"));
    EXPECT_EQ(m.nodeAt(1)->text, QStringLiteral("区分（2）"));
    ASSERT_EQ(rec.infos.size(), 1);
    EXPECT_TRUE(rec.infos[0].contains(QStringLiteral("「区分(2)」→「区分（2）」"))) << rec.infos[0].toStdString();
    // The count with blanks inside its brackets was dropped silently; the notice names just the
    // text that was changed to full-width brackets.
    EXPECT_FALSE(rec.infos[0].contains(QStringLiteral("工事 ( 3 )")));
    EXPECT_TRUE(m.nodeAt(0)->expanded);
    plat::writeCp932Lines(file, {"nothing"});
    EXPECT_FALSE(read_mototree_file(m, file, true, rec.services()));
    // The boxes were not cleared since the #432 case, hence contains instead of a comparison of
    // the whole list.
    EXPECT_TRUE(rec.boxes.contains("error #3222"));
}

TEST(TreeFile, BuildingTemplateCutsBelowLevelFive) {
    testsupport::TempDir tmp;
    ledgertest::Recorder rec;
    rec.answer = true;
    // Keep this name: the deep file further down, read under another name, keeps all its levels
    // and raises no box.
    const QString file = tmp.file(QStringLiteral("建築ツリー.tree"));
    plat::writeCp932Lines(file + "2", {"0", "\t1", "\t\t2", "\t\t\t3", "\t\t\t\t4", "\t\t\t\t\t5", "\t\t\t\t\t\t6", "\tx"});
    plat::writeCp932Lines(file, {"8#2", "0", "0", "0", "0", "0", "0", "0", "0", "11111111"});
    AlbumTree t;
    ASSERT_TRUE(read_tree_file(t, file, true, rec.services()));
    EXPECT_EQ(rec.questions.size(), 1);
    // Texts 0 to 4 sit on levels 0 to 4 and stay, 5 and 6 are cut, and x on level 1 stays: 5 + 1 =
    // 6 nodes, which puts x at index 5.
    EXPECT_EQ(t.count(), 6);
    EXPECT_EQ(rec.boxes.size(), 1);  // level 5 had a child
    EXPECT_EQ(t.nodeAt(5)->text, "x");
}

TEST(TreeFile, BuiltinTemplatesAreKnown) {
    EXPECT_TRUE(isBuiltinTemplateTree(QStringLiteral("工事工種体系ツリー.tree")));
    EXPECT_FALSE(isBuiltinTemplateTree(QStringLiteral("自分のツリー.tree")));
}

// A chain of 100000 folders, one photo each: the redraw, the work-type lookup of the deepest
// folder and taking the tree apart are linear in its depth (walking up from every node would take
// minutes, and freeing it recursively would run out of stack).
TEST(TreeFile, DeepTreeIsHandledInLinearTime) {
    ledgertest::Recorder rec;
    constexpr int kDepth = 100000;
    // Started outside the block that owns the tree, so the time taken at the end includes the
    // tree's destruction.
    const testsupport::CpuClock started;
    {
        AlbumTree tree;
        tree.yousiki = QStringLiteral("様式Ｂ");  // icons by level at every depth
        TreeNode* n = nullptr;
        for (int i = 0; i < kDepth; ++i) {
            n = tree.addChild(n, QStringLiteral("n%1").arg(i));
            n->data->alist = {QStringLiteral("/p/%1.jpg").arg(i)};
        }
        tree.treeUpdatedisplay(rec.services());
        const auto& o = tree.preorder();
        ASSERT_EQ(o.size(), size_t(kDepth));
        // countt covers a node and everything below it: the top folder counts all 100000 photos,
        // the deepest just its own.
        EXPECT_EQ(o.front()->data->countt, kDepth);
        EXPECT_EQ(o.back()->data->countt, 1);
        EXPECT_EQ(tree.levels().back(), kDepth - 1);
        // The icon repeats every five levels: 99999 % 5 = 4, and 4 * 2 + 2 = 10.
        EXPECT_EQ(o.back()->imageIndex, ((kDepth - 1) % 5) * 2 + 2);
        // The path is split by level: the top folder gives daibunrui, the second syasinkubun, and
        // the rest down to the folder itself are joined with ■ in kousyu.
        const AlbumTree::Kousyu k = tree.getkousyu_sub(kDepth - 1, rec.services());
        EXPECT_EQ(k.daibunrui, QStringLiteral("n0"));
        EXPECT_EQ(k.syasinkubun, QStringLiteral("n1"));
        EXPECT_TRUE(k.kousyu.startsWith(QStringLiteral("n2■n3■")));
        EXPECT_TRUE(k.kousyu.endsWith(QStringLiteral("■n%1").arg(kDepth - 1)));
    }
    EXPECT_LT(started.elapsed(), 2000);
}

// Levels come back from a deep tree file as they were written.
TEST(TreeFile, DeepTreeFileRoundTrip) {
    testsupport::TempDir tmp;
    ledgertest::Recorder rec;
    constexpr int kDepth = 2000;
    QStringList text;
    QStringList lines{QStringLiteral("%1#2").arg(kDepth + 1)};
    for (int i = 0; i < kDepth; ++i) {
        text << QString(i, QLatin1Char('\t')) + QStringLiteral("n%1").arg(i);
        lines << "1" << QStringLiteral("/p/%1.jpg").arg(i);
    }
    text << QStringLiteral("\t横");  // back up to level 1
    // The last node has no photo, and every one of the 2001 nodes has its flag set.
    lines << "0" << QString(kDepth + 1, QLatin1Char('1'));
    const QString file = tmp.file("深い.tree");
    ASSERT_TRUE(plat::writeCp932Lines(file + "2", text));
    ASSERT_TRUE(plat::writeCp932Lines(file, lines));
    AlbumTree tree;
    ASSERT_TRUE(read_tree_file(tree, file, true, rec.services()));
    EXPECT_TRUE(rec.boxes.isEmpty());
    ASSERT_EQ(tree.count(), kDepth + 1);
    EXPECT_EQ(tree.nodeAt(kDepth - 1)->level(), kDepth - 1);
    EXPECT_EQ(tree.nodeAt(kDepth)->level(), 1);
    EXPECT_EQ(tree.nodeAt(kDepth)->parent(), tree.nodeAt(0));
    // The read itself fills in countt; no treeUpdatedisplay is called here.
    EXPECT_EQ(tree.nodeAt(0)->data->countt, kDepth);
    const QString again = tmp.file("again.tree");
    write_tree_file(tree, again, true, rec.services());
    EXPECT_EQ(testsupport::readBytes(again + "2"), testsupport::readBytes(file + "2"));
    EXPECT_EQ(testsupport::readBytes(again), testsupport::readBytes(file));
}

TEST(TreeFile, PhotoCountBeyondTheFileIsRefusedWithItsValue) {
    testsupport::TempDir tmp;
    ledgertest::Recorder rec;
    const QString file = tmp.file("x.tree");
    plat::writeCp932Lines(file + "2", {"a", "\tb"});
    // 2000000000 still fits a 32-bit int, so converting the text cannot catch it; the count has to
    // be held against the lines that are there. The refusal is a thrown plat::Error, not a false
    // result.
    for (const char* count : {"2000000000", "-3"}) {
        plat::writeCp932Lines(file, {"2#2", count, "p", "0", "11"});
        AlbumTree t;
        try {
            read_tree_file(t, file, true, rec.services());
            ADD_FAILURE() << count;
        } catch (const plat::Error& e) {
            EXPECT_TRUE(e.message().contains(file)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("2行目"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("「%1」").arg(count))) << e.message().toStdString();
        }
    }
}

TEST(TreeFile, HeadLineGivesCountAndLevel) {
    testsupport::TempDir tmp;
    const struct {
        const char* what;
        QStringList lines;
        std::optional<std::pair<int, int>> head;
    } cases[] = {
        {"count and level", {"12#4", "0"}, std::pair{12, 4}},
        {"blanks around", {" 3 # 2 "}, std::pair{3, 2}},
        {"no level", {"7#"}, std::pair{7, 0}},
        {"no hash", {"12 4"}, std::nullopt},
        {"empty file", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        const QString file = tmp.file("t.tree");
        plat::writeCp932Lines(file, c.lines);
        const std::optional<t4::TreeFileHead> head = t4::read_tree_head(file);
        // Must stop the test on a mismatch, because c.head is dereferenced below whenever the file
        // gave a head.
        ASSERT_EQ(head.has_value(), c.head.has_value()) << c.what;
        if (head) {
            EXPECT_EQ(std::pair(head->count, head->level), *c.head) << c.what;
        }
    }
    EXPECT_FALSE(t4::read_tree_head(tmp.file("missing.tree")));
}
