/*
 * Checks what pasting a photo or drawing does to one album record, and what dropping a dragged
 * file on a page slot leads to. The paste tests build an Album, prepare records and tree nodes by
 * hand, call the paste function with an environment made from a six-character option string, and
 * read the state back. A photo's place in the tree is held twice, as kousyuno on the record and as
 * a path in the node's alist, so the node tests set up both sides. The last test goes through the
 * whole host and the shared drag state instead.
 */
#include "common/textutil.h"
#include "ledger/work.h"
#include "ledger/shootingdate.h"
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "photoin/pasting.h"
#include "photoin/photolist.h"
#include "photoinhostfixture.h"
#include "platform/delphi.h"
#include "testjpeg.h"
#include "testsupport.h"
#include "scripteddialogs.h"

#include <gtest/gtest.h>

using namespace t4;
using testsupport::TempDir;

namespace {

// Members are initialised in the order written, so work must stand before st, which refers into
// it. svc points to svcBoxes and the box callback captures this, so an Album must stay where it
// was built: a copy would still report to the first one.
struct Album {
    Work work;
    LedgerState& st = work.st();
    testsupport::BoxCalls svcBoxes;  // the services' boxes
    LedgerServices svc;
    QStringList boxes;
    Album(int records) {
        svc.dialogs = &svcBoxes;
        svcBoxes.onPlain = [this](const QString& s) { boxes << s; };
        for (int i = 1; i <= records; ++i) st.photos.create_initialize_sdata(i);
        st.photos.sdatasuu = records;
    }
    // n counts from 1 and must be a record the constructor made, as the pointer is used without a
    // check.
    tsdata& r(int n) { return *st.photos.sdata(n); }
};

// Each character of flags switches one option. import and selectNode stay unset here; a test that
// wants to watch those calls assigns them itself.
PhotoPasteEnv envWith(const QString& flags) {
    PhotoPasteEnv env;
    env.flags = autoinputflags_from(flags);
    env.satueibi = [](const QString& f) { return plat::delphi::toDateTime(get_satueibi(f)); };
    return env;
}

}  // namespace

TEST(PastePhoto, JpegGetsItsExifDateAndTheSubmissionFlag) {
    TempDir d;
    const QString f = d.file("IMG_1.JPG");
    ASSERT_TRUE(testjpeg::write(f, 64, 48, "2019:03:05 10:20:30"));
    Album a(3);
    QStringList imported;
    PhotoPasteEnv env = envWith("100010");
    // The record keeps the path it was given even though import is called, so filename below is
    // compared with f and not with a copy's path.
    env.import = [&](const QString& s) { imported << s; };
    EXPECT_EQ(paste_photo_into_record(a.st, 2, f, env, a.svc), PasteOutcome::pasted);
    const tsdata& r = a.r(2);
    EXPECT_EQ(r.filename, f);
    EXPECT_EQ(plat::delphi::fromDateTime(r.satueibi).date(), QDate(2019, 3, 5));
    EXPECT_TRUE(r.flagteisyutu);
    EXPECT_TRUE(r.flagXML);
    EXPECT_FALSE(r.flagdaihyou);
    EXPECT_EQ(r.nihongofilename, QString("IMG_1.JPG"));
    EXPECT_EQ(imported, QStringList{f});
}

TEST(PastePhoto, OtherKindsAreRefusedWithoutChange) {
    Album a(3);
    a.r(1).filename = "/p/keep.jpg";
    // Only the ending jpg passes, in either case: even .jpeg is refused, and the result must leave
    // the earlier photo in place.
    for (const char* name : {"/p/a.jpeg", "/p/a.png", "/p/a.tif"}) {
        EXPECT_EQ(paste_photo_into_record(a.st, 1, name, envWith("111111"), a.svc), PasteOutcome::refused);
        EXPECT_EQ(a.r(1).filename, QString("/p/keep.jpg"));
    }
    EXPECT_TRUE(is_pastable_photo("/p/X.JPG"));
    EXPECT_FALSE(is_pastable_photo("/p/X.jpeg"));
}

TEST(PastePhoto, BlankCellClearsRecordAndNodeEntry) {
    Album a(3);
    TreeNode* n = a.st.tree.addChild(nullptr, "工事");
    a.r(1).filename = "/p/a.jpg";
    // kousyuno is the index of a node in the tree: 0 is the node just added, and -1, expected
    // after the clearing, means none.
    a.r(1).kousyuno = 0;
    n->data->alist << "/p/a.jpg";
    // The file name blank.jpg empties the slot instead of being stored, and the old path must
    // leave the node's list too.
    EXPECT_EQ(paste_photo_into_record(a.st, 1, "/prog/blank.jpg", envWith("000010"), a.svc), PasteOutcome::cleared);
    EXPECT_TRUE(a.r(1).filename.isEmpty());
    EXPECT_EQ(a.r(1).kousyuno, -1);
    EXPECT_TRUE(n->data->alist.isEmpty());
}

TEST(PastePhoto, OnAFiledPhotoTheNodeEntryIsReplacedInPlace) {
    Album a(3);
    TreeNode* n = a.st.tree.addChild(nullptr, "工事");
    n->data->alist << "/p/x.jpg" << "/p/old.jpg" << "/p/y.jpg";
    a.r(3).filename = "/p/old.jpg";
    a.r(3).kousyuno = 0;
    paste_photo_into_record(a.st, 3, "/p/new.jpg", envWith("000010"), a.svc);
    // The new path takes index 1, where old.jpg stood. Removing and appending would put it after
    // y.jpg and break the order.
    EXPECT_EQ(n->data->alist, (QStringList{"/p/x.jpg", "/p/new.jpg", "/p/y.jpg"}));
    EXPECT_EQ(a.r(3).kousyuno, 0);
    EXPECT_TRUE(a.boxes.isEmpty());
}

TEST(PastePhoto, CopiesFromThePreviousPhotoByTheOptions) {
    Album a(6);
    a.st.tree.addChild(nullptr, "工事");
    // Nodes are indexed in tree order: 工事 is 0, this one 1 and the leaf 2, hence the kousyuno of 2
    // below.
    TreeNode* kubun = a.st.tree.addChild(a.st.tree.nodeAt(0), "施工状況写真");
    TreeNode* leaf = a.st.tree.addChild(kubun, "舗装工");
    a.r(1).filename = "/p/1.jpg";
    a.r(1).kousyuno = 2;
    a.r(3).filename = "/p/3.jpg";
    a.r(3).title = "路盤";
    a.r(3).satueikasyo = "No.5";
    a.r(3).kanriti = "100";
    a.r(3).kousyuno = 2;
    leaf->data->alist << "/p/1.jpg" << "/p/3.jpg";
    int selected = -1;
    PhotoPasteEnv env = envWith("111111");
    env.selectNode = [&](int i) { selected = i; };
    // Record 4 opens page 2, so its previous photo, record 3, is on the page before.
    paste_photo_into_record(a.st, 4, "/p/4.jpg", env, a.svc);
    const tsdata& r = a.r(4);
    EXPECT_EQ(r.title, QString("路盤"));
    EXPECT_EQ(r.satueikasyo, QString("No.5"));
    EXPECT_EQ(r.kanriti, QString("100"));
    EXPECT_EQ(r.kousyuno, 2);
    EXPECT_EQ(selected, 2);
    // The test gives record 3 neither text, so both must come from the leaf's ancestors in the
    // tree.
    EXPECT_EQ(r.daibunrui, QString("工事"));
    EXPECT_EQ(r.kubun, QString("施工状況写真"));
    // After every earlier photo of the node: album order.
    EXPECT_EQ(leaf->data->alist, (QStringList{"/p/1.jpg", "/p/3.jpg", "/p/4.jpg"}));
}

// With all six options on, record 1 still has no predecessor to copy from, so it gets no title and
// no node.
TEST(PastePhoto, FirstSlotOfFirstPageCopiesNothing) {
    Album a(3);
    paste_photo_into_record(a.st, 1, "/p/1.jpg", envWith("111111"), a.svc);
    EXPECT_TRUE(a.r(1).title.isEmpty());
    EXPECT_EQ(a.r(1).kousyuno, -1);
}

TEST(PasteDrawing, RefusedOnASlotWithoutPhotoAndStoredByTheLinkSetting) {
    Album a(3);
    LedgerServices svc;
    // Puts a folder before the path, so the stored name shows whether import's result was used:
    // with the link setting false, /d/b.tif is stored with that prefix, while with true the path
    // is stored as given.
    auto import = [](const QString& f) { return QString("/work/取り込みファイルズ") + f; };
    EXPECT_FALSE(paste_drawing_into_record(a.st, 1, 0, "/d/plan.dxf", true, import, svc).done);
    EXPECT_TRUE(a.r(1).sankouzufilenamelist.value(0).isEmpty());
    a.r(1).filename = "/p/1.jpg";
    auto res = paste_drawing_into_record(a.st, 1, 0, "/d/plan.dxf", true, import, svc);
    EXPECT_TRUE(res.done);
    EXPECT_EQ(res.name, QString("plan.dxf"));
    EXPECT_EQ(a.r(1).sankouzufilenamelist[0], QString("/d/plan.dxf"));
    paste_drawing_into_record(a.st, 1, 1, "/d/b.tif", false, import, svc);
    EXPECT_EQ(a.r(1).sankouzufilenamelist[1], QString("/work/取り込みファイルズ/d/b.tif"));
    // An empty path clears the drawing entry.
    paste_drawing_into_record(a.st, 1, 0, QString(), true, import, svc);
    EXPECT_TRUE(a.r(1).sankouzufilenamelist[0].isEmpty());
}

TEST(PasteDrop, SlotHitTestIsStrict) {
    // Element 0 is a filler, which leaves the result 0 free to mean no slot. Slot 1 ends at y 90
    // and slot 2 starts at 100, so y 95 hits neither.
    std::array<QRect, 4> r{QRect(), QRect(10, 10, 100, 80), QRect(10, 100, 100, 80), QRect(10, 190, 100, 80)};
    EXPECT_EQ(hit_slot(r, 50, 50), 1);
    EXPECT_EQ(hit_slot(r, 50, 120), 2);
    EXPECT_EQ(hit_slot(r, 50, 95), 0);  // between two slots
    EXPECT_EQ(hit_slot(r, 10, 50), 0);  // on the edge
}

TEST(PasteDrop, AutoInputFlagsFromTheSetting) {
    // Indexes follow the character positions counted from 1: characters 1 and 5 are set, so f[1]
    // and f[5] are true.
    const AutoInputFlags f = autoinputflags_from("100010");
    EXPECT_TRUE(f[1]);
    EXPECT_FALSE(f[2]);
    EXPECT_TRUE(f[5]);
    EXPECT_FALSE(f[6]);
}

// A photo cut short dropped on a slot is named; いいえ leaves the slot as it was.
TEST(PasteDrop, PhotoCutShortIsPastedOnlyOnTheUsersWord) {
    for (const int answer : {kAnswerNo, kAnswerYes}) {
        TempDir d;
        Album a(3);
        a.st.photos.currentsyasinpage = 1;
        a.st.torikomifilesfolder = d.file("torikomi");
        QDir().mkpath(a.st.torikomifilesfolder);
        TestPhotoinHost pin(&a.work, &a.svc);
        FakePhotoPage page;
        // Slot 2 covers x from 200 and y from 0, 80 by 60, so the drop at (240, 30) lands in its
        // middle; on page 1 that is record 2.
        page.pictureRect = [](int slot) { return QRect(100 * slot, 0, 80, 60); };
        pin.host.photoPage = [&page]() -> PhotoPage* { return &page; };
        const QString file = d.file("cut.jpg");
        ASSERT_TRUE(testjpeg::write(file, 64, 48));
        const QByteArray whole = testsupport::readBytes(file);
        // Taking 30 bytes off the end removes the JPEG end marker while the header stays readable.
        ASSERT_TRUE(testsupport::writeBytes(file, whole.left(whole.size() - 30)));
        DragState& ds = drag_state();
        // The drag state outlives a test, and an ASSERT that fails returns before the reset at the
        // end, so it is cleared here as well.
        ds = DragState{};
        ds.movingkind = 1;
        ds.movingfilename = file;
        pin.dialogs.answers = {answer};
        drop_moving_file_on_block(pin.host, 240, 30);
        ASSERT_EQ(pin.dialogs.questions.size(), 1);
        EXPECT_TRUE(pin.dialogs.questions[0].contains("JPEGファイルが途中で切れています"));
        EXPECT_EQ(pin.dialogs.buttonSets[0], QString("mbyes,mbno"));
        EXPECT_EQ(a.r(2).filename, answer == kAnswerYes ? file : QString()) << answer;
        ds = DragState{};
    }
}
