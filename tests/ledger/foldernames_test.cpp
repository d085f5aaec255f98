#include "ledger/albumtree.h"
#include "ledgertestsupport.h"

#include <gtest/gtest.h>

using namespace t4;

TEST(AlbumTreeFolderNames, FirstRefusedNameIsSelectedAndShown) {
    AlbumTree t;
    ledgertest::Recorder rec;
    LedgerServices svc = rec.services();
    svc.findForbiddenChars = [](const QString& s) { return s.contains('*') ? QStringLiteral("*") : QString(); };
    TreeNode* koji = t.addChild(nullptr, QStringLiteral("工事"));
    TreeNode* kubun = t.addChild(koji, QStringLiteral("施工状況写真"));
    t.addChild(kubun, QStringLiteral("道路土工"));
    EXPECT_TRUE(check_all_folder_names(t, svc));
    EXPECT_TRUE(rec.infos.isEmpty());

    TreeNode* bad1 = t.addChild(kubun, QStringLiteral("掘削*1"));
    t.addChild(koji, QStringLiteral("杭*2"));
    t.selected = koji;
    EXPECT_FALSE(check_all_folder_names(t, svc));
    EXPECT_EQ(t.selected, bad1);
    ASSERT_EQ(rec.infos.size(), 1);
    EXPECT_TRUE(rec.infos[0].startsWith(QStringLiteral("フォルダ名 ： 掘削*1\r")));
}
