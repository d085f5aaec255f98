/*
 * Checks how the folder names of an album tree are judged, using a fake search that forbids '*'.
 * One overload takes the bare tree and judges its names; the other takes the ledger state, whose
 * screen style decides whether they are judged at all. A refusal returns false, moves the tree's
 * selection to the refused node and leaves one message in the recorder, so the tests read those
 * three places after a call.
 */
#include "ledger/albumtree.h"
#include "ledger/ledgerstate.h"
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

    // Two names are refused here so that stopping at the first can be seen: 掘削*1 precedes 杭*2 in
    // tree order, and one message is expected, not two.
    TreeNode* bad1 = t.addChild(kubun, QStringLiteral("掘削*1"));
    t.addChild(koji, QStringLiteral("杭*2"));
    t.selected = koji;
    EXPECT_FALSE(check_all_folder_names(t, svc));
    EXPECT_EQ(t.selected, bad1);
    ASSERT_EQ(rec.infos.size(), 1);
    EXPECT_TRUE(rec.infos[0].startsWith(QStringLiteral("フォルダ名 ： 掘削*1\r")));
}

// The operations that leave or use the tree judge its names only while it is edited (style 1):
// a refused name from a ledger or a template tree stops nothing in the other styles.
TEST(AlbumTreeFolderNames, OperationsJudgeTheNamesOnlyInTreeEditing) {
    LedgerState st;
    ledgertest::Recorder rec;
    LedgerServices svc = rec.services();
    svc.findForbiddenChars = [](const QString& s) { return s.contains('*') ? QStringLiteral("*") : QString(); };
    TreeNode* bad = st.tree.addChild(st.tree.addChild(nullptr, QStringLiteral("工事")), QStringLiteral("杭*2"));
    for (int style : {2, 6, 8}) {
        st.gamenstyleno = style;
        EXPECT_TRUE(check_all_folder_names(st, svc)) << style;
    }
    EXPECT_TRUE(rec.infos.isEmpty());
    st.gamenstyleno = 1;
    EXPECT_FALSE(check_all_folder_names(st, svc));
    EXPECT_EQ(st.tree.selected, bad);
    EXPECT_EQ(rec.infos.size(), 1);
}
