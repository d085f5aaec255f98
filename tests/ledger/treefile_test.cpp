#include "ledger/albumtree.h"
#include "ledger/treefile.h"
#include "ledgertestsupport.h"
#include "platform/cp932.h"
#include "testsupport.h"

#include <gtest/gtest.h>

using namespace t4;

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
    EXPECT_EQ(plat::readCp932Lines(file),
              (QStringList{"3#2", "1", QStringLiteral("/写真/1.jpg"), "0", "2", "/p/2.jpg", "/p/3.jpg", "100"}));
    EXPECT_EQ(plat::readCp932Lines(file + "2"), (QStringList{"a", "\tb", "c"}));

    AlbumTree back;
    ASSERT_TRUE(read_tree_file(back, file, true, rec.services()));
    EXPECT_TRUE(rec.boxes.isEmpty());
    EXPECT_TRUE(back.nodeAt(0)->expanded);
    EXPECT_EQ(back.nodeAt(2)->data->alist.size(), 2);
    const QString again = tmp.file("again.tree");
    write_tree_file(back, again, true, rec.services());
    EXPECT_EQ(testsupport::readBytes(again), testsupport::readBytes(file));
    EXPECT_EQ(testsupport::readBytes(again + "2"), testsupport::readBytes(file + "2"));

    // A template holds no photos.
    write_tree_file(t, file, false, rec.services());
    EXPECT_EQ(plat::readCp932Lines(file), (QStringList{"3#2", "0", "0", "0", "100"}));
}

TEST(TreeFile, ReadErrors) {
    testsupport::TempDir tmp;
    ledgertest::Recorder rec;
    const QString file = tmp.file("x.tree");
    plat::writeCp932Lines(file + "2", {"a", "\tb"});
    plat::writeCp932Lines(file, {"no header"});
    AlbumTree t;
    EXPECT_FALSE(read_tree_file(t, file, true, rec.services()));
    EXPECT_EQ(rec.boxes, QStringList{"error#1111"});
    EXPECT_TRUE(t.isEmpty());

    rec.boxes.clear();
    plat::writeCp932Lines(file, {"5#2", "0", "1", "p", "11"});
    ASSERT_TRUE(read_tree_file(t, file, true, rec.services()));
    EXPECT_EQ(rec.boxes, QStringList{"error #432"});
    EXPECT_EQ(t.nodeAt(1)->data->alist, QStringList{"p"});

    // Template tree reader: the texts lose their counts, a file without lists is accepted.
    plat::writeCp932Lines(file + "2", {QStringLiteral("工事(3)"), QStringLiteral("\t区分(2)")});
    plat::writeCp932Lines(file, {"2#3", "10"});
    AlbumTree m;
    ASSERT_TRUE(read_mototree_file(m, file, true, rec.services()));
    EXPECT_EQ(m.nodeAt(0)->text, QStringLiteral("工事"));
    EXPECT_EQ(m.nodeAt(1)->text, QStringLiteral("\t区分").mid(1));
    EXPECT_TRUE(m.nodeAt(0)->expanded);
    plat::writeCp932Lines(file, {"nothing"});
    EXPECT_FALSE(read_mototree_file(m, file, true, rec.services()));
    EXPECT_TRUE(rec.boxes.contains("error #3222"));
}

TEST(TreeFile, BuildingTemplateCutsBelowLevelFive) {
    testsupport::TempDir tmp;
    ledgertest::Recorder rec;
    rec.answer = true;
    const QString file = tmp.file(QStringLiteral("建築ツリー.tree"));
    plat::writeCp932Lines(file + "2", {"0", "\t1", "\t\t2", "\t\t\t3", "\t\t\t\t4", "\t\t\t\t\t5", "\t\t\t\t\t\t6", "\tx"});
    plat::writeCp932Lines(file, {"8#2", "0", "0", "0", "0", "0", "0", "0", "0", "11111111"});
    AlbumTree t;
    ASSERT_TRUE(read_tree_file(t, file, true, rec.services()));
    EXPECT_EQ(rec.questions.size(), 1);
    EXPECT_EQ(t.count(), 6);
    EXPECT_EQ(rec.boxes.size(), 1);  // level 5 had a child
    EXPECT_EQ(t.nodeAt(5)->text, "x");
}

TEST(TreeFile, BuiltinTemplatesAreKnown) {
    EXPECT_TRUE(isBuiltinTemplateTree(QStringLiteral("工事工種体系ツリー.tree")));
    EXPECT_FALSE(isBuiltinTemplateTree(QStringLiteral("自分のツリー.tree")));
}
