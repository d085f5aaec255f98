/*
 * Exercises the in-memory records of a delivery: the document lists by kind, each document with
 * its per-file entries, and the three drawing lists behind drawing_list_mode. Resyncing is checked
 * to rebuild a file list by name so that values travel with their file, and the limits are checked
 * by expecting plat::Error and then reading the old contents back. The calls number documents and
 * drawings from 1, while the vectors behind them are read from 0. The drawing calls work on the
 * list the mode points to, so the tests set the mode before they write or read a particular list.
 */
#include "entry/deliveryrecords.h"
#include "platform/errorchain.h"

#include <gtest/gtest.h>

using namespace t4;

namespace {

// Each text is derived from the name, so a value found in a slot tells which file it came from.
// The /genba/ prefix is part of filename, and the resync calls must pass it too for a match.
tmeetsubdata meetFile(const QString& name) {
    tmeetsubdata s;
    s.filename = QStringLiteral("/genba/") + name;
    s.nihongomei = name + QStringLiteral("の日本語名");
    s.softmei = name + QStringLiteral("ソフト");
    s.naiyou = name + QStringLiteral("内容");
    s.cells = name + QStringLiteral("セル");
    return s;
}

}  // namespace

TEST(DocumentResync, ValuesFollowTheirFileByName) {
    tdeliveryrecords r;
    auto doc = std::make_unique<tmeetdata>();
    doc->meetsubdata = {meetFile(QStringLiteral("A")), meetFile(QStringLiteral("B")), meetFile(QStringLiteral("C"))};
    r.meet_list.push_back(std::move(doc));

    // The old order is A, B, C. Slot 0 takes over C's entry, slot 1 takes A's, and D matches no
    // earlier name, so slot 2 gets the path and empty texts.
    r.resync_meetsubdata(1, {QStringLiteral("/genba/C"), QStringLiteral("/genba/A"), QStringLiteral("/genba/D")});
    // This refers to the vector inside the document, so the results of the later resyncs show
    // through it; a copy would keep the first result.
    const auto& subs = r.meet_list[0]->meetsubdata;
    ASSERT_EQ(r.meet_list[0]->meetsubdatasuu(), 3);
    EXPECT_EQ(subs[0].nihongomei, QStringLiteral("Cの日本語名"));
    EXPECT_EQ(subs[0].cells, QStringLiteral("Cセル"));
    EXPECT_EQ(subs[1].naiyou, QStringLiteral("A内容"));
    EXPECT_EQ(subs[2].filename, QStringLiteral("/genba/D"));
    EXPECT_EQ(subs[2].softmei, QString());

    // B was removed: adding it again starts empty. The name comparison is exact.
    r.resync_meetsubdata(1, {QStringLiteral("/genba/B"), QStringLiteral("/genba/c")});
    // At this point the old list was C, A, D. B has no entry left to take over, and "/genba/c"
    // differs from "/genba/C" in case, so both slots are empty.
    EXPECT_EQ(subs[0].nihongomei, QString());
    EXPECT_EQ(subs[1].nihongomei, QString());

    r.resync_meetsubdata(1, {});
    EXPECT_EQ(r.meet_list[0]->meetsubdatasuu(), 0);

    // A missing document is reported with the routine's number.
    try {
        r.resync_meetsubdata(2, {});
        FAIL();
    } catch (const plat::Error& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Error #11661")));
    }
}

TEST(DocumentResync, RefusesMoreFilesThanADocumentHolds) {
    tdeliveryrecords r;
    auto doc = std::make_unique<tothrsdata>();
    doc->othrssubdata.resize(2);
    doc->othrssubdata[0].filename = QStringLiteral("/a");
    doc->othrssubdata[0].filenameXML = QStringLiteral("CHK01_01.DOC");
    r.othrs_list.push_back(std::move(doc));
    QStringList many;
    // The loop runs up to and including the limit, which gives one name too many.
    for (int i = 0; i <= kMaxDocumentFiles; ++i) many << QStringLiteral("/f%1").arg(i);
    EXPECT_THROW(r.resync_othrssubdata(1, many), plat::Error);
    ASSERT_EQ(r.othrs_list[0]->othrssubdatasuu(), 2);  // nothing overwritten
    EXPECT_EQ(r.othrs_list[0]->othrssubdata[0].filenameXML, QStringLiteral("CHK01_01.DOC"));
}

TEST(DrawingLists, SetBeyondTheCountLeavesEmptySlots) {
    tdeliveryrecords r;
    r.drawing_list_mode = kDrawingsList;
    for (int n = 1; n <= 3; ++n) r.set_drawingdata(n, QStringLiteral("/z%1").arg(n), QString());
    // Number 4 is skipped. The count becomes the highest number set, 5, and the hole reads as null
    // just as number 6 behind the end does.
    r.set_drawingdata(5, QStringLiteral("/z5"), QStringLiteral("e5"));
    EXPECT_EQ(r.get_drawingdatasuu(), 5);
    EXPECT_EQ(r.get_drawingdata(4), nullptr);
    ASSERT_NE(r.get_drawingdata(5), nullptr);
    EXPECT_EQ(r.get_drawingdata(5)->edits, QStringLiteral("e5"));
    EXPECT_EQ(r.get_drawingdata(6), nullptr);

    EXPECT_THROW(r.set_drawingdata(kMaxDrawings + 1, QStringLiteral("/x"), QString()), plat::Error);
    // The refused number must not have raised the count before the exception.
    EXPECT_EQ(r.get_drawingdatasuu(), 5);

    r.drawing_list_mode = 7;  // no list: nothing happens
    r.set_drawingdata(1, QStringLiteral("/y"), QString());
    EXPECT_EQ(r.get_drawingdata(1), nullptr);
    EXPECT_EQ(r.get_drawingdatasuu(), 0);
    // The write under mode 7 must not have fallen through to the first list.
    EXPECT_EQ(r.drawing_lists[kDrawingList].count, 0);
}

TEST(DrawingLists, ResyncTouchesOnlyTheCurrentList) {
    tdeliveryrecords r;
    for (int mode = 0; mode < 3; ++mode) {
        r.drawing_list_mode = mode;
        // The mode goes into the text, so an assertion can tell from which of the lists an entry
        // was read.
        r.set_drawingdata(1, QStringLiteral("/a"), QStringLiteral("edits a %1").arg(mode));
        r.set_drawingdata(2, QStringLiteral("/b"), QStringLiteral("edits b %1").arg(mode));
    }
    r.drawing_list_mode = kDrawingfList;
    r.resync_drawingdata({QStringLiteral("/b"), QStringLiteral("/new")});
    EXPECT_EQ(r.get_drawingdatasuu(), 2);
    // "/b" was drawing 2 of this list and is now drawing 1, with its text "edits b 2". List 0
    // still has "/a" first, which shows that it was not resynced along.
    EXPECT_EQ(r.get_drawingdata(1)->edits, QStringLiteral("edits b 2"));
    EXPECT_EQ(r.get_drawingdata(2)->edits, QString());
    r.drawing_list_mode = kDrawingList;
    EXPECT_EQ(r.get_drawingdata(1)->edits, QStringLiteral("edits a 0"));
    EXPECT_EQ(r.get_drawingdatasuu(), 2);
}

TEST(DrawingLists, FreeAllKeepsTheMode) {
    tdeliveryrecords r;
    for (int mode = 0; mode < 3; ++mode) {
        r.drawing_list_mode = mode;
        // Setting number 2 alone leaves slot 1 empty, so freeing the list also meets an empty
        // slot.
        r.set_drawingdata(2, QStringLiteral("/a"), QString());
    }
    r.drawing_list_mode = kDrawingsList;
    r.free_all_drawingdata();
    EXPECT_EQ(r.drawing_list_mode, kDrawingsList);
    for (const auto& list : r.drawing_lists) EXPECT_EQ(list.count, 0);
    EXPECT_EQ(r.get_drawingdata(2), nullptr);
}

TEST(DeliveryRecords, ClearAllEmptiesEveryKind) {
    tdeliveryrecords r;
    r.indexc_data = std::make_unique<tindexcdata>();
    r.indexd_data = std::make_unique<tindexddata>();
    r.indexc_suikeirosen.push_back(std::make_unique<tsuikeirosendata_c>());
    r.indexd_suikeirosen.push_back(std::make_unique<tsuikeirosendata_d>());
    r.meet_list.push_back(std::make_unique<tmeetdata>());
    r.plan_list.push_back(std::make_unique<tplandata>());
    r.othrs_list.push_back(std::make_unique<tothrsdata>());
    r.report_list.push_back(std::make_unique<treportdata>());
    r.fclt_list.push_back(std::make_unique<tfcltdata>());
    // The mode is not changed between this call and the count at the end, so both address the same
    // list.
    r.set_drawingdata(1, QStringLiteral("/a"), QString());
    r.xml_all_data_allclear();
    EXPECT_FALSE(r.indexc_data);
    EXPECT_FALSE(r.indexd_data);
    // The counts are added up, so one comparison covers the route lists, the five document kinds
    // and the current drawing list.
    EXPECT_EQ(r.indexc_suikeirosensuu() + r.indexd_suikeirosensuu() + r.meetdatasuu() + r.plandatasuu() +
                  r.othrsdatasuu() + r.reportdatasuu() + r.fcltdatasuu() + r.get_drawingdatasuu(),
              0);
}
