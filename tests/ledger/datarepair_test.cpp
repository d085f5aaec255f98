/*
 * These tests cover the repair that makes the folders' photo lists agree with the photo records,
 * first called directly and then as part of opening a saved ledger. The records lead: a folder's
 * alist is rebuilt from the records whose kousyuno names that folder, in record order. Records
 * that cannot belong to a folder are detached with -1.
 */
#include "ledger/datarepair.h"
#include "ledger/ledgerfile.h"
#include "ledger/ledgerstate.h"
#include "ledger/work.h"
#include "ledgertestsupport.h"
#include "testsupport.h"

#include <QDir>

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
    // Each row gives a record's file, its folder number and the number expected after the repair.
    // The tree has nodes 0 and 1, so 2 is out of range and becomes -1, as does the record with no
    // file name; -1 stays.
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
    // The order is that of records 1 to 3, and a.jpg appears twice because two records use it.
    EXPECT_EQ(k->data->alist, (QStringList{"a.jpg", "b.jpg", "a.jpg"}));
    datasyuufuku_entity(st, rec.services());
    // A second run gives the same list, so the lists are replaced and not added to.
    EXPECT_EQ(k->data->alist, (QStringList{"a.jpg", "b.jpg", "a.jpg"}));

    // A node without its record is reported and left alone.
    k->data.reset();
    datasyuufuku_entity(st, rec.services());
    EXPECT_TRUE(rec.boxes.contains("error #7743"));
}

// Opening a ledger ends with the repair: a folder's stored list that names a deleted photo or
// lists its photos out of album order comes out as the records say.
TEST(DataRepair, OpeningALedgerRebuildsTheFolderLists) {
    testsupport::TempDir tmp;
    ledgertest::Recorder rec;
    const LedgerServices svc = rec.services();
    const QString workfolder = tmp.path() + QStringLiteral("/現場/テッセル電子納品4データ");
    const QString ledger = workfolder + QStringLiteral("/成果元帳/工事R.moto");
    QDir().mkpath(workfolder + QStringLiteral("/成果元帳"));
    const QString a = ledgertest::makePhoto(tmp.path() + "/写真/a.jpg");
    const QString b = ledgertest::makePhoto(tmp.path() + "/写真/b.jpg");
    {
        // The saving ledger lives in its own block and is gone before the file is opened, so the
        // second one gets its data from disk.
        t4::Work saved;
        LedgerState& st = saved.st();
        ledgertest::setFolders(st, tmp.path() + "/exe", workfolder);
        st.worktype = 1;
        TreeNode* top = st.tree.addChild(nullptr, QStringLiteral("工事"));
        TreeNode* kubun = st.tree.addChild(top, QStringLiteral("施工状況写真"));
        st.photos.append_page();
        st.photos.sdata(1)->filename = a;
        st.photos.sdata(1)->kousyuno = 1;
        st.photos.sdata(2)->filename = b;
        st.photos.sdata(2)->kousyuno = 1;
        // The stored list is wrong in two ways: b stands before a, and gone.jpg has no record.
        kubun->data->alist = {b, tmp.path() + "/写真/gone.jpg", a};
        mototyousavee(st, ledger, true, svc);
    }
    t4::Work opened;
    opened.st().exefolder = tmp.path() + "/exe";
    ASSERT_TRUE(opened.open(ledger, svc));
    EXPECT_TRUE(opened.st().tree.nodeAt(0)->data->alist.isEmpty());
    // Record 1 holds a and record 2 holds b, which gives the order; gone.jpg drops out.
    EXPECT_EQ(opened.st().tree.nodeAt(1)->data->alist, (QStringList{a, b}));
}
