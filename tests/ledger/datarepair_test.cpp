#include "ledger/datarepair.h"
#include "ledger/ledgerstate.h"
#include "ledgertestsupport.h"

#include <gtest/gtest.h>

using namespace t4;

TEST(DataRepair, NodeListsFollowTheRecords) {
    LedgerState st;
    ledgertest::Recorder rec;
    TreeNode* r = st.tree.addChild(nullptr, QStringLiteral("工事"));
    TreeNode* k = st.tree.addChild(r, QStringLiteral("施工状況写真"));
    r->data->alist = {"deleted.jpg"};
    k->data->alist = {"b.jpg", "a.jpg"};  // out of album order
    st.photos.append_page();
    st.photos.append_page();
    const struct {
        QString file;
        int node;
        int after;
    } rows[] = {{"a.jpg", 1, 1}, {"b.jpg", 1, 1}, {"a.jpg", 1, 1}, {"", 0, -1}, {"c.jpg", 2, -1}, {"d.jpg", -1, -1}};
    for (int i = 0; i < 6; ++i) {
        st.photos.sdata(i + 1)->filename = rows[i].file;
        st.photos.sdata(i + 1)->kousyuno = rows[i].node;
    }
    datasyuufuku_entity(st, rec.services());
    for (int i = 0; i < 6; ++i) EXPECT_EQ(st.photos.sdata(i + 1)->kousyuno, rows[i].after) << i;
    EXPECT_TRUE(r->data->alist.isEmpty());
    EXPECT_EQ(k->data->alist, (QStringList{"a.jpg", "b.jpg", "a.jpg"}));
    datasyuufuku_entity(st, rec.services());
    EXPECT_EQ(k->data->alist, (QStringList{"a.jpg", "b.jpg", "a.jpg"}));

    // A node without its record is reported and left alone.
    k->data.reset();
    datasyuufuku_entity(st, rec.services());
    EXPECT_TRUE(rec.boxes.contains("error #7743"));
}
