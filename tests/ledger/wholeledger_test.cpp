// Whole ledgers with every kind of delivery record: written, read and written again they are
// byte-identical, and the committed fixtures read and write back unchanged.
#include "entry/deliveryfixture.h"
#include "entry/deliveryrecords.h"
#include "ledger/entrydelivery.h"
#include "ledger/ledgerfile.h"
#include "ledger/ledgerlock.h"
#include "ledger/ledgerstate.h"
#include "ledger/work.h"
#include "ledgertestsupport.h"
#include "platform/cp932.h"
#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

using namespace t4;

namespace {

// Stands for the root folder in the committed fixtures, so that they hold no path of a particular
// machine; withRoot puts the real folder in its place.
const QString kRoot = QStringLiteral("@ROOT@");

// A work under `root` (kRoot in the committed fixtures) whose photos are not on this machine.
void fillWork(LedgerState& st, int worktype, const QString& root) {
    const QString work = root + QStringLiteral("/テッセル電子納品4データ");
    ledgertest::setFolders(st, root + "/exe", work);
    st.worktype = worktype;
    st.deliveryfolder = root + QStringLiteral("/電子成果/納品1");
    st.mototreekind = 0;
    st.syasinjidouflags = "10100000";
    st.gamenstyleno = 2;
    st.tatemonosaigekai = -1000;
    st.tatemonosaijyoukai = -1000;
    auto recs = std::make_unique<tdeliveryrecords>();
    // Odd work types (1 and 3) are construction works and get their records, the even one (2) gets
    // design records. The tests below branch on the same parity.
    if (worktype % 2 == 1) entryfixture::fill_construction_records(*recs, worktype);
    else entryfixture::fill_design_records(*recs);
    st.delivery = std::make_unique<EntryDelivery>(std::move(recs));

    TreeNode* root0 = st.tree.addChild(nullptr, worktype % 2 ? QStringLiteral("工事") : QStringLiteral("設計"));
    TreeNode* kubun = st.tree.addChild(root0, QStringLiteral("施工状況写真"));
    TreeNode* kousyu = st.tree.addChild(kubun, QStringLiteral("道路土工"));
    TreeNode* syubetu = st.tree.addChild(kousyu, QStringLiteral("掘削工"));
    st.tree.addChild(root0, QStringLiteral("その他"));
    root0->expanded = kubun->expanded = true;
    // Preorder numbers so far are root0 0, kubun 1, kousyu 2, syubetu 3; その他 comes last as 4 and
    // shifts none of them.
    st.tree.selected = syubetu;
    // A page has three slots, so two pages give six. Four are filled below, which leaves slots 5
    // and 6 to be saved and read as empty ones.
    st.photos.append_page();
    st.photos.append_page();
    for (int n = 1; n <= 4; ++n) {
        tsdata& d = *st.photos.sdata(n);
        d.filename = root + QStringLiteral("/写真/%1.JPG").arg(n, 3, 10, QChar('0'));
        d.flagXML = true;
        // Set for photo 2 alone, so a flag saved with the wrong photo would show.
        d.flagteisyutu = n == 2;
        d.nihongofilename = QStringLiteral("写真%1").arg(n);
        // № is a vendor extension of Shift_JIS and ～ is mapped differently by its variants, so
        // this title puts the CP932 conversion to the test in both directions.
        d.title = QStringLiteral("掘削状況 №%1 ～").arg(n);
        d.satueikasyo = QStringLiteral("測点No.%1+5.0").arg(n);
        d.satueibi = 44000 + n;
        // The preorder number of syubetu, the node whose list receives the file name below. Both
        // must name the same node, so adding a node before it means changing this number.
        d.kousyuno = 3;
        d.kanriti = QStringLiteral("幅：設計値1,000 実測値1,002、高さ：設計値500 実測値498");
        d.daibunrui = root0->text;
        d.kubun = kubun->text;
        d.setSankouzu(0, root + QStringLiteral("/図面/平面図.jpg"), QStringLiteral("平面図"), QStringLiteral("位置図"));
        d.othersmemolist = {QStringLiteral("請負者説明文：法面の状況"), QStringLiteral("工種区分予備：")};
        syubetu->data->alist.append(d.filename);
    }
}

// Works on the CP932 bytes and not on decoded text, so everything except the root is left exactly
// as stored and the later byte comparison stays strict.
QByteArray withRoot(const QByteArray& bytes, const QString& root) {
    QByteArray out = bytes;
    return out.replace(plat::toCp932(kRoot), plat::toCp932(root));
}

// The work type selects the records and the file extension; the fixture is a file name below
// tests/fixtures/ledger.
struct Kind {
    int worktype;
    const char* fixture;
};

class WholeLedger : public ::testing::TestWithParam<Kind> {};

}  // namespace

TEST_P(WholeLedger, WriteReadWriteIsByteIdentical) {
    testsupport::TempDir tmp;
    ledgertest::Recorder rec;
    const LedgerServices svc = rec.services();
    LedgerState st;
    fillWork(st, GetParam().worktype, tmp.path());
    // fillWork has to run first, since it sets the folders used here. The folder itself is not
    // there yet and is made before the save.
    const QString file = st.mototyoufolder + "/a" + ledgerExtension(GetParam().worktype);
    QDir().mkpath(st.mototyoufolder);
    mototyousavee(st, file, false, svc);
    const QByteArray first = testsupport::readBytes(file);

    LedgerState back;
    back.exefolder = st.exefolder;  // program values the ledger does not set
    back.syasinjidouflags = st.syasinjidouflags;
    // The target for the delivery records of the ledger. It starts empty and shares nothing with
    // st, so whatever is written again below must have come from the file.
    back.delivery = std::make_unique<EntryDelivery>(std::make_unique<tdeliveryrecords>());
    ASSERT_TRUE(mototyouopenn(back, file, svc));
    EXPECT_EQ(back.missingphotolist.size(), 4);  // the photos are not on this machine
    // Another name, and .moto for the .motoe kinds as well: equal bytes then also show that
    // neither the name nor the extension of the file gets into its content.
    const QString again = st.mototyoufolder + "/b.moto";
    mototyousavee(back, again, false, svc);
    EXPECT_EQ(testsupport::readBytes(again), first);
    // An unchecked cast: it relies on back.delivery being the EntryDelivery handed in above.
    const auto& recs = static_cast<EntryDelivery&>(*back.delivery).records();
    if (GetParam().worktype % 2) {
        ASSERT_EQ(recs.meet_list.size(), 3u);
        EXPECT_EQ(recs.meet_list[0]->order, 1);
    } else {
        EXPECT_FALSE(recs.report_list.empty());
    }
}

TEST_P(WholeLedger, CommittedFixtureReadsAndWritesBackUnchanged) {
    const QString fixture = testsupport::sourceDir() + "/tests/fixtures/ledger/" + GetParam().fixture;
    testsupport::TempDir tmp;
    ledgertest::Recorder rec;
    const LedgerServices svc = rec.services();
    // With the variable set, the fixture is first written anew from fillWork, with kRoot as the
    // root, and then goes through the same checks. Such a run compares the new file with itself,
    // so a change of format shows in the fixture's own difference and not as a failed test.
    if (qEnvironmentVariableIsSet("TESSEL_REGENERATE_FIXTURES")) {
        LedgerState st;
        fillWork(st, GetParam().worktype, kRoot);
        mototyousavee(st, fixture, true, svc);
    }
    const QByteArray stored = testsupport::readBytes(fixture);
    ASSERT_FALSE(stored.isEmpty()) << fixture.toStdString();
    const QString root = tmp.path();
    // Placed under the same work folder name that fillWork uses, so the paths inside, once
    // withRoot has filled in the root, belong to the folder the file lies in.
    const QString file = root + QStringLiteral("/テッセル電子納品4データ/成果元帳/") + GetParam().fixture;
    QDir().mkpath(QFileInfo(file).absolutePath());
    const QByteArray expected = withRoot(stored, root);
    ASSERT_TRUE(testsupport::writeBytes(file, expected));

    LedgerState st;
    // These two are not read from the ledger. The flags repeat the value of fillWork, with which
    // the fixture was made.
    st.exefolder = root + "/exe";
    st.syasinjidouflags = "10100000";
    st.delivery = std::make_unique<EntryDelivery>(std::make_unique<tdeliveryrecords>());
    ASSERT_TRUE(mototyouopenn(st, file, svc));
    // The four photos are missing here too, but that alone brings up no box.
    EXPECT_TRUE(rec.boxes.isEmpty()) << rec.boxes.join(" / ").toStdString();
    EXPECT_EQ(st.worktype, GetParam().worktype);
    // Saves over the file just read, which is why the bytes to compare with were kept in expected.
    mototyousavee(st, file, false, svc);
    EXPECT_EQ(testsupport::readBytes(file), expected);
}

// Each kind runs both parameterised tests, six runs in all. Types 2 and 3 share the extension
// .motoe, so the extension alone does not tell them apart.
INSTANTIATE_TEST_SUITE_P(Kinds, WholeLedger,
                         ::testing::Values(Kind{1, "construction.moto"}, Kind{3, "telecom.motoe"},
                                           Kind{2, "design.motoe"}));

// A plain TEST may share the suite name, because the parameterised ones are registered as
// Kinds/WholeLedger.
TEST(WholeLedger, TelecomLedgerWithoutFacilitySectionReads) {
    testsupport::TempDir tmp;
    ledgertest::Recorder rec;
    const LedgerServices svc = rec.services();
    LedgerState st;
    fillWork(st, 3, tmp.path());
    // Leaves the facility section as its heading and a count of "0", so that exactly two lines
    // have to go below.
    static_cast<EntryDelivery&>(*st.delivery).records().free_all_fcltdata();
    QDir().mkpath(st.mototyoufolder);
    const QString file = st.mototyoufolder + "/a.motoe";
    mototyousavee(st, file, false, svc);
    // An older build wrote no FACILITY section: the album marker follows the subfolder list.
    QStringList lines = plat::readCp932Lines(file);
    const int facility = lines.indexOf(QStringLiteral("************FACILITY.XML関係データー**********"));
    ASSERT_GT(facility, 0);
    // After the first removal the count has moved up to the same index, so the second call takes
    // it and not the line after it.
    lines.removeAt(facility);
    lines.removeAt(facility);  // its count "0"
    plat::writeCp932Lines(file, lines);
    LedgerState back;
    back.delivery = std::make_unique<EntryDelivery>(std::make_unique<tdeliveryrecords>());
    ASSERT_TRUE(mototyouopenn(back, file, svc));
    EXPECT_TRUE(static_cast<EntryDelivery&>(*back.delivery).records().fclt_list.empty());
    // Six slots from two pages and five tree nodes: the parts that come after the gap were still
    // read from the right lines.
    EXPECT_EQ(back.photos.sdatasuu, 6);
    EXPECT_EQ(back.tree.count(), 5);
}

TEST(WholeLedger, TheWorksRecordsAreReplacedOnlyAfterASuccessfulRead) {
    testsupport::TempDir tmp;
    ledgertest::Recorder rec;
    const LedgerServices svc = rec.services();
    LedgerState st;
    fillWork(st, 1, tmp.path());
    QDir().mkpath(st.mototyoufolder);
    const QString file = st.mototyoufolder + "/a.moto";
    mototyousavee(st, file, false, svc);

    Work work;
    int begun = 0, changed = 0;
    QObject::connect(&work, &Work::begun, [&] { ++begun; });
    QObject::connect(&work, &Work::deliveryChanged, [&] { ++changed; });
    // Taken before any open, to show at the end that opening a ledger refills this object instead
    // of putting another in its place.
    tdeliveryrecords* const records = &work.records();
    QStringList lines = plat::readCp932Lines(file);
    QStringList broken = lines;
    const int p1 = broken.indexOf(QStringLiteral("*********** PHOTO No1 *******"));
    // Damages a line inside the first photo's record. The heading is looked up by its text, so the
    // offset of 3 holds wherever the album starts.
    broken[p1 + 3] = QStringLiteral("壊れた行");
    plat::writeCp932Lines(file, broken);
    EXPECT_FALSE(work.open(file, svc));
    // A fresh Work has no records, so an empty list shows that the refused ledger left nothing
    // behind, not even records it could have read.
    EXPECT_TRUE(work.records().meet_list.empty());
    EXPECT_EQ(begun, 0);
    plat::writeCp932Lines(file, lines);
    ASSERT_TRUE(work.open(file, svc));
    EXPECT_EQ(work.records().meet_list.size(), 3u);
    EXPECT_EQ(begun, 1);
    // Counted over both attempts, so the refused open announced no change of the delivery records
    // either.
    EXPECT_EQ(changed, 1);
    // The screens keep the records they were handed: the same object, its contents read.
    EXPECT_EQ(&work.records(), records);
    EXPECT_EQ(entry_records(work.st().delivery.get()), records);
}

// A screen that changed the photos is named while the others are told, so it alone skips its
// redraw; the name is gone afterwards.
TEST(WholeLedger, PhotoChangesNameTheScreenThatMadeThem) {
    Work work;
    QObject screen;
    QList<const QObject*> seen;
    QStringList order;
    QObject::connect(&work, &Work::photosChanged, [&] {
        // changedBy has to be asked inside the slot, since it is null again once showPhotos
        // returns.
        seen << work.changedBy();
        order << QStringLiteral("photos");
    });
    QObject::connect(&work, &Work::modified, [&](int entryno) { order << QStringLiteral("modified %1").arg(entryno); });
    work.showPhotos(&screen);
    work.markAlbumModified();
    work.showPhotos();
    // The second entry is null because showPhotos was called without a screen; then no screen is
    // exempt from the redraw.
    EXPECT_EQ(seen, (QList<const QObject*>{&screen, nullptr}));
    // markAlbumModified reports entry number 0. The sequence also shows that the signals arrive
    // during the calls, without an event loop.
    EXPECT_EQ(order, (QStringList{"photos", "modified 0", "photos"}));
    EXPECT_EQ(work.changedBy(), nullptr);
}

namespace {

// Whether another process finds the lock of `ledger` held (flock(1) with its own handle).
bool heldSeenFromAnotherProcess(const QString& ledger) {
    const QString lock = ledger_lock_path(ledger);
    if (lock.isEmpty() || !QFileInfo::exists(lock)) return false;
    // -n returns at once instead of waiting and -E 7 makes a refused lock exit with 7, a code the
    // command "true" does not give. The shared request (-s) is refused just when someone holds the
    // lock exclusively. Any other result, such as flock not being installed, counts as not held,
    // so the tests that expect a held lock need the program.
    const int rc = QProcess::execute(QStringLiteral("flock"), {QStringLiteral("-n"), QStringLiteral("-E"),
                                                               QStringLiteral("7"), QStringLiteral("-s"), lock,
                                                               QStringLiteral("true")});
    return rc == 7;
}

// A saved construction work and a Work that has it open.
struct OpenWork {
    testsupport::TempDir tmp;
    ledgertest::Recorder rec;
    LedgerServices svc = rec.services();
    QString file;
    Work work;
    OpenWork() {
        LedgerState st;
        fillWork(st, 1, tmp.path());
        QDir().mkpath(st.mototyoufolder);
        file = st.mototyoufolder + "/a.moto";
        mototyousavee(st, file, false, svc);
    }
};

}  // namespace

TEST(WorkState, ChangesMarkTheWorkUntilItIsSavedOrAnotherBegins) {
    enum class Step { saved, begun, begunNew, opened };
    for (const Step step : {Step::saved, Step::begun, Step::begunNew, Step::opened}) {
        // A new work for each step, so that no mark or lock of the step before carries over.
        OpenWork w;
        ASSERT_TRUE(w.work.open(w.file, w.svc));
        QList<int> told;
        // Connected after the open, so told holds just the two marks made below.
        QObject::connect(&w.work, &Work::modified, [&](int no) { told << no; });
        EXPECT_FALSE(w.work.isModified());
        w.work.markModified(3);
        w.work.markAlbumModified();
        EXPECT_TRUE(w.work.isModified());
        EXPECT_TRUE(w.work.albumModified());
        EXPECT_EQ(told, (QList<int>{3, 0}));
        switch (step) {
        case Step::saved:
            mototyousavee(w.work.st(), w.file, false, w.svc);
            // mototyousavee is handed the state and not the Work; saved() is how the Work learns
            // that its changes are on disk.
            w.work.saved();
            break;
        case Step::begun: w.work.begin(LedgerState()); break;
        case Step::begunNew: w.work.begin(LedgerState(), NewWorkChoice{1, 2, {}}); break;
        // Opens the ledger this Work already holds: its own lock does not stand in the way.
        case Step::opened: ASSERT_TRUE(w.work.open(w.file, w.svc)); break;
        }
        EXPECT_FALSE(w.work.isModified()) << int(step);
        EXPECT_FALSE(w.work.albumModified()) << int(step);
    }
}

TEST(WorkState, ARefusedOpenKeepsTheChangesMarked) {
    OpenWork w;
    ASSERT_TRUE(w.work.open(w.file, w.svc));
    w.work.deliveryEdited();
    EXPECT_FALSE(w.work.open(w.tmp.path() + QStringLiteral("/none.moto"), w.svc));
    EXPECT_TRUE(w.work.isModified());
    // The work that was open stays in place with its file name, so the user can still save the
    // changes.
    EXPECT_EQ(w.work.st().mototyoufilename, w.file);
}

TEST(WorkState, ANewWorkStartsWithTheChoicesAndAnEmptyIndexOfItsKind) {
    OpenWork w;
    ASSERT_TRUE(w.work.open(w.file, w.svc));
    // Makes sure there is something to lose; otherwise the empty list checked after begin would
    // prove nothing.
    ASSERT_FALSE(w.work.records().meet_list.empty());
    int changed = 0;
    QObject::connect(&w.work, &Work::deliveryChanged, [&] { ++changed; });
    NewWorkChoice design{2, 2, work_folders_for(w.tmp.path() + QStringLiteral("/新"))};
    LedgerState next;
    // Set on purpose: begin with a choice has to clear it, as checked below.
    next.photomodeflag = true;
    w.work.begin(std::move(next), design);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(w.work.kijyunkind(), 2);
    EXPECT_EQ(w.work.st().worktype, 2);
    EXPECT_EQ(w.work.st().seikafolder, design.folders.seikafolder);
    EXPECT_EQ(w.work.st().mototyoufolder, design.folders.mototyoufolder);
    EXPECT_FALSE(w.work.st().photomodeflag);
    EXPECT_TRUE(w.work.st().mototyoufilename.isEmpty());
    EXPECT_TRUE(w.work.records().meet_list.empty());
    // Just the index of the chosen kind exists: for work type 2 that is indexd_data, and
    // indexc_data stays null.
    EXPECT_FALSE(w.work.records().indexc_data);
    ASSERT_TRUE(w.work.records().indexd_data);
    // The new state uses the Work's own records, so both ways of reaching them lead to the same
    // object.
    EXPECT_EQ(entry_records(w.work.st().delivery.get()), &w.work.records());
}

TEST(WorkState, TheLedgerIsLockedWhileTheWorkHasItOpen) {
    OpenWork w;
    ASSERT_TRUE(w.work.open(w.file, w.svc));
    EXPECT_TRUE(w.work.holdsLock(w.file));
    EXPECT_TRUE(heldSeenFromAnotherProcess(w.file));
    // A lock held by this Work itself does not count as open elsewhere, although another process
    // sees it as taken.
    EXPECT_FALSE(w.work.openElsewhere(w.file));
    // Saved under another name, the lock moves with it.
    const QString other = QFileInfo(w.file).path() + QStringLiteral("/b.moto");
    mototyousavee(w.work.st(), other, false, w.svc);
    // The checks come after saved(), the call through which the Work hears of the new name: it
    // then holds the new ledger and has let the old one go.
    w.work.saved();
    EXPECT_TRUE(heldSeenFromAnotherProcess(other));
    EXPECT_FALSE(heldSeenFromAnotherProcess(w.file));
    EXPECT_TRUE(w.work.takeLockNotice().isEmpty());
    // Another work lets it go, and so does the end of the work.
    w.work.begin(LedgerState());
    EXPECT_FALSE(heldSeenFromAnotherProcess(other));
    ASSERT_TRUE(w.work.open(w.file, w.svc));
    EXPECT_TRUE(heldSeenFromAnotherProcess(w.file));
    w.work.close();
    EXPECT_FALSE(heldSeenFromAnotherProcess(w.file));
}

TEST(WorkState, ASaveOntoALedgerOpenElsewhereIsToldOnce) {
    OpenWork w;
    ASSERT_TRUE(w.work.open(w.file, w.svc));
    const QString other = QFileInfo(w.file).path() + QStringLiteral("/b.moto");
    // A lock of flock belongs to the open file and not to the process, so a second LedgerLock in
    // the same test can play the part of another program.
    LedgerLock elsewhere;
    testsupport::writeBytes(other, "x");
    ASSERT_EQ(elsewhere.take(other), LedgerLock::Result::taken);
    EXPECT_TRUE(w.work.openElsewhere(other));
    // The save goes ahead although the ledger is locked; the user is told about it afterwards and
    // is not stopped.
    mototyousavee(w.work.st(), other, false, w.svc);
    w.work.saved();
    EXPECT_EQ(w.work.takeLockNotice(), ledger_in_use_notice(other));
    // Taking the notice also empties it, so a second call gives nothing.
    EXPECT_TRUE(w.work.takeLockNotice().isEmpty());
    // Another save onto the same ledger, still locked by the other holder, brings no new notice.
    mototyousavee(w.work.st(), other, false, w.svc);
    w.work.saved();
    EXPECT_TRUE(w.work.takeLockNotice().isEmpty());
    // The first ledger is no longer held by the work.
    EXPECT_FALSE(ledger_lock_held(w.file));
}
