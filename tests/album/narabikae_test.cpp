/*
 * Checks sorting an album into tree order and starting the per-leaf reorder, both driven through
 * the two mouse-down functions and a host struct of callbacks. The fixture wires those callbacks
 * to append words to one shared step list, so a test can compare the order of backup, save, page
 * change and final message. Dialogs and yes/no questions are answered from queues that a test
 * fills before the call. Boxes raised through the ledger services land in the recorder, apart from
 * the step list.
 */
#include "album/narabikae.h"
#include "albumtestsupport.h"
#include "fakeservices.h"
#include "scripteddialogs.h"
#include "ledger/ledgerstate.h"
#include "ledger/work.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace t4;

namespace {

// Initial tree; records P1..P4 filed 施工状況写真 (2), 着手前 (1), 施工状況写真 (2), nothing.
class NarabikaeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The services hold a pointer and lambdas into rec, so rec has to stay in place and
        // outlive svc.
        svc = rec.services();
        st.tree.tuika_initialtree(svc);
        albumtest::fillAlbum(st.photos, 2, {"/p/P1.JPG", "/p/P2.JPG", "/p/P3.JPG", "/p/P4.JPG"});
        albumtest::file(st.photos, st.tree, 1, 2);
        albumtest::file(st.photos, st.tree, 2, 1);
        albumtest::file(st.photos, st.tree, 3, 2);
        // Starts away from page 1 so that the sort's return to the first page shows.
        st.photos.currentsyasinpage = 2;
        h.work = &work;
        // The screens follow the sorted album from its first page.
        QObject::connect(&work, &Work::photosChanged,
                         [this] { steps << QStringLiteral("photos page %1").arg(st.photos.currentsyasinpage); });
        h.svc = &svc;
        h.program = &services;
        // Stands in for the user each time the dialog opens. An empty answer queue means OK. The
        // radio choice is set here because OK is refused without it.
        services.answerDialog = [this](QDialog& d) {
            ++dialogs;
            auto* dlg = qobject_cast<TnarabikaeDlg*>(&d);
            dlg->helpPanel->click();
            if (!dialogAnswers.isEmpty() && !dialogAnswers.takeFirst()) return int(QDialog::Rejected);
            dlg->RadioGroup2[1]->setChecked(true);
            dlg->OKButtonClick();
            return dlg->result();
        };
        boxes.onQuestion = [this](const QString&, const QString& buttons) {
            EXPECT_EQ(buttons, QStringLiteral("mbyes,mbno,mbcancel"));
            return questionAnswers.isEmpty() ? kAnswerNo : questionAnswers.takeFirst();
        };
        h.saveLedger = [this] { steps << "save"; };
        h.autoBackup = [this] { steps << "backup"; };
        h.setModified = [this] { steps << "modified"; };
        boxes.onInformation = [this](const QString& t) { steps << t; };
        h.pressNormalInput = [this] { steps << "normal"; };
        h.changeGamenstyle = [this](int s) { st.gamenstyleno = s; };
        h.setIdoukaisino = [this](int r) { idoukaisino = r; };
    }
    albumtest::Recorder rec;
    LedgerServices svc;
    Work work;
    // Refers into work, so work must be declared first; boxes likewise comes before services.
    LedgerState& st = work.st();
    testsupport::CallbackDialogs boxes;
    testsupport::FakeServices services{boxes};
    NarabikaeHost h;
    QList<bool> dialogAnswers;
    QList<int> questionAnswers;
    QStringList steps;
    int dialogs = 0;
    int idoukaisino = 0;
};

// Node 1 holds P2 and node 2 holds P1 and P3, which keep their album order; the unfiled P4
// follows, then the empty records. The backup appears once although the dialog opens twice.
TEST_F(NarabikaeTest, SortPutsTheAlbumInTreeOrder) {
    questionAnswers = {2, 6};  // cancel shows the dialog again, then yes saves first
    EXPECT_TRUE(photobtn8MouseDown(h));
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(albumtest::names(st.photos), QStringList({"/p/P2.JPG", "/p/P1.JPG", "/p/P3.JPG", "/p/P4.JPG", "", ""}));
    EXPECT_EQ(st.photos.currentsyasinpage, 1);
    EXPECT_EQ(steps, QStringList({"backup", "save", "photos page 1", "modified", "ツリー順番通りに並べ替えました", "normal"}));
    // The dialog's ヘルプ opens its topic.
    EXPECT_EQ(services.help, QList<int>({103, 103}));
}

TEST_F(NarabikaeTest, SortRefusalsChangeNothing) {
    const QStringList before = albumtest::names(st.photos);
    st.gamenstyleno = 1;
    EXPECT_FALSE(photobtn8MouseDown(h));
    EXPECT_TRUE(rec.infos.last().startsWith("ツリー編集中はこの操作は無効です。"));
    EXPECT_EQ(dialogs, 0);
    st.gamenstyleno = 2;

    dialogAnswers = {false};  // キャンセル: the backup was taken all the same
    EXPECT_FALSE(photobtn8MouseDown(h));
    // The step list was never cleared, so this also shows that the refusal during tree editing
    // left no step behind.
    EXPECT_EQ(steps, QStringList({"backup", "normal"}));

    // Record 4 is the first on page 2, as (4 - 1) / 3 + 1 = 2, which is the page the message
    // names.
    st.photos.sdata(4)->flagXML = true;  // ticked but not filed
    EXPECT_FALSE(photobtn8MouseDown(h));
    EXPECT_TRUE(rec.boxes.last().startsWith("＜写真データ入力＞サブ画面のP2の P4.JPG の写真には"));
    EXPECT_EQ(albumtest::names(st.photos), before);
}

TEST_F(NarabikaeTest, DialogRefusesOkBeforeItsChoicesAreSet) {
    TnarabikaeDlg dlg;
    QString shown;
    dlg.showMessage = [&](const QString& t) { shown = t; };
    dlg.OKButtonClick();
    EXPECT_EQ(shown, "\"工種・種別・細別の欄が未入力の状態の写真の処理方法\"の所が未選択です。");
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    dlg.show();
    // The dialog sets its hidden choice when its show timer fires.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.RadioGroup2[1]->isChecked(); }, 10000));
    EXPECT_FALSE(dlg.showTimer.isActive());
    dlg.OKButtonClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

// Node 2 owns records 1 and 3 with P2 between them, so its photos are not one run. Node 1 owns a
// single photo, which leaves nothing to reorder.
TEST_F(NarabikaeTest, PerLeafReorderNeedsOneRunOfSeveralPhotos) {
    st.tree.selected = st.tree.nodeAt(2);
    EXPECT_FALSE(photobtn9MouseDown(h));
    EXPECT_TRUE(rec.boxes.last().startsWith("現在選択されているツリー末端に関連付けられている写真が＜写真デー"));
    st.tree.selected = st.tree.nodeAt(1);
    EXPECT_FALSE(photobtn9MouseDown(h));
    EXPECT_TRUE(rec.boxes.last().endsWith("０又は１ですので、この操作は無効です。"));
    EXPECT_EQ(st.gamenstyleno, 2);

    // Sorting brings P1 and P3 together at records 2 and 3, so the same leaf is now accepted and
    // the start handed to the host is 2.
    ASSERT_TRUE(photobtn8MouseDown(h));
    st.tree.selected = st.tree.nodeAt(2);
    EXPECT_TRUE(photobtn9MouseDown(h));
    EXPECT_EQ(st.gamenstyleno, 8);
    EXPECT_EQ(idoukaisino, 2);
}

}  // namespace
