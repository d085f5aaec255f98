/*
 * Drives the construction and design dialogs for creating a delivery and checks what they show,
 * refuses, store and hand on as options. A test prepares the ledger, entry states or folders,
 * opens a dialog on the shared ctx, works its widgets and then clicks OK or calls
 * check_and_store() directly. Messages arrive by two routes: some go through the scripted dialogs
 * into boxes and questions, others open as real modal windows that a ModalAnswerer must be waiting
 * to close. Showing a dialog also starts a deferred step, so tests that depend on it wait until
 * flagshowing is cleared. Choices accepted by OK are written to the settings, where a later dialog
 * of the same test finds them.
 */
#include "common/fileutil.h"
#include "deliveryui/creationdialogs.h"
#include "deliveryuifixture.h"

#include <QKeyEvent>
#include <QTest>

using namespace t4;
using namespace deliveryuitest;

namespace {

// Opens the dialogs with show() and not exec(), so the test keeps control, can click OK several
// times on one dialog and reads result() afterwards.
class CreationDialog : public CreationFixture {
protected:
    std::unique_ptr<TxmlsakuseicDlg> construction() {
        auto d = std::make_unique<TxmlsakuseicDlg>(ctx);
        d->show();
        return d;
    }
    std::unique_ptr<TxmlsakuseidDlg> design() {
        auto d = std::make_unique<TxmlsakuseidDlg>(ctx);
        d->show();
        return d;
    }
    // Writes straight into the field, past the folder picker, so a test can set targets that do
    // not exist or are not allowed.
    static void setTarget(TxmlsakuseiDlgBase& d, const QString& path) { d.hozonbasyoEdit->setText(path); }
};

TEST_F(CreationDialog, ShowFillsTargetMediumAndRadiosFromTheButtons) {
    states[3] = tentrystate::incomplete;  // MEET
    states[7] = tentrystate::nodata;      // OTHRS
    auto d = construction();
    EXPECT_EQ(d->windowTitle(), "工事完成図書の電子成果作成");
    // The field may hold a shortened form of the path, so it is expanded before it is compared
    // with the real folder.
    EXPECT_EQ(expand_userfolderpath(d->hozonbasyoEdit->text()), ledger.seikafolder + "/国道工事/Disk1");
    EXPECT_TRUE(d->baitairb1->isChecked());
    EXPECT_EQ(d->baitaiComboBox1->currentText(), "700MB");
    EXPECT_TRUE(d->baitaiEdit1->isHidden());
    EXPECT_TRUE(d->rb11->isChecked());
    EXPECT_TRUE(d->rb21->isChecked());
    // Both states set above move the choice to the second button: MEET as incomplete to rb32,
    // OTHRS as nodata to rb72. Photos have no entry in states, count as complete and stay on Rb61.
    EXPECT_TRUE(d->rb32->isChecked());
    EXPECT_TRUE(d->Rb61->isChecked());
    EXPECT_TRUE(d->rb72->isChecked());
    EXPECT_FALSE(d->rb73->isChecked());
    EXPECT_TRUE(d->GroupBox9->isHidden());
    EXPECT_TRUE(d->viewerCheckBox->isChecked());
    EXPECT_TRUE(d->autorunCheckBox->isChecked());
    EXPECT_FALSE(d->stylesheetCheckBox->isChecked());
    EXPECT_TRUE(d->copygasosuurb2->isChecked());
    // The number is padded with blanks on the left, and the comparison includes them.
    EXPECT_EQ(d->copygasosuuEdit->text(), "  100");
    // The guide is called from the deferred show step, so its number can be checked only after
    // flagshowing has gone false.
    QTRY_VERIFY(!d->flagshowing);
    EXPECT_EQ(guides, QList<int>{120});
}

TEST_F(CreationDialog, TelecomAndDesignCaptions) {
    ledger.kijyunkind = 1;
    ledger.worktype = 3;
    auto c = construction();
    EXPECT_EQ(c->GroupBox2->title(), "工事管理ファイル(INDEX_EC.XML)");
    EXPECT_FALSE(c->GroupBox9->isHidden());
    auto d = design();
    EXPECT_EQ(d->windowTitle(), "土木設計業務等の電子成果作成");
    EXPECT_EQ(d->GroupBox2->title(), "業務管理ファイル(INDEX_ED.XML)");
    // The caption depends on the ledger at the time of opening, so a new dialog is made for the
    // changed value; worktype is still 3.
    ledger.kijyunkind = 3;
    EXPECT_EQ(design()->windowTitle(), "設計業務等の電子成果作成");
}

TEST_F(CreationDialog, TargetMustEndInDisk1ExactlyAndNothingIsStoredOtherwise) {
    // The comparison is exact in case and length: "DISK1" fails on case, "Disk2" on the digit, and
    // "Disk1x" shows that a matching beginning is not enough.
    for (const char* last : {"disk1", "DISK1", "Disk2", "Disk1x"}) {
        boxes.clear();
        auto d = construction();
        setTarget(*d, tmp.path() + "/out/" + last);
        // Selecting DVD gives the dialog a changed choice that it could store. The setting still
        // reading back as its default "none" then proves that the target is checked before
        // anything is written.
        d->baitairb2->click();
        EXPECT_FALSE(d->check_and_store()) << last;
        ASSERT_EQ(boxes.size(), 1) << last;
        EXPECT_TRUE(boxes[0].startsWith("入力ミス\r作成場所の最後は半角の\\Disk1でなけばなりません。"));
        EXPECT_EQ(read_setting("xml", "媒体種類", "none"), "none") << last;
    }
}

TEST_F(CreationDialog, TypedCapacities) {
    const char* const cdNumber = "入力ミス CD-Rの容量の所に半角の整数を入力して下さい。";
    const char* const dvdNumber = "入力ミス DVD-Rの容量の所に半角の実数を入力して下さい。";
    const char* const cdRange = "入力ミス CD-Rの容量は1～1000(MB)の範囲で入力して下さい。";
    const char* const dvdRange = "入力ミス DVD-Rの容量は0.1～200(GB)の範囲で入力して下さい。";
    struct Case {
        bool dvd;
        const char* text;
        const char* refusal;  // nullptr: accepted
    };
    // Both ranges include their ends: 1 and 1000 pass for CD-R while 1001 fails, and 0.1 and 200
    // pass for DVD-R while 0.09 and 200.1 fail. A CD-R capacity must be a whole number, so 700.5
    // gets the number message and not the range message. 0.000000001 is a valid number and fails
    // on the range alone.
    for (const Case& c : {Case{false, "700.5", cdNumber}, Case{false, "abc", cdNumber}, Case{false, "680", nullptr},
                          Case{false, "1", nullptr}, Case{false, "1000", nullptr}, Case{false, "1001", cdRange},
                          Case{false, "100000", cdRange}, Case{true, "8.5", nullptr}, Case{true, "x", dvdNumber},
                          Case{true, "0.000000001", dvdRange}, Case{true, "0.09", dvdRange}, Case{true, "0.1", nullptr},
                          Case{true, "200", nullptr}, Case{true, "200.1", dvdRange}}) {
        boxes.clear();
        auto d = construction();
        if (c.dvd) {
            d->baitairb2->click();
            // The typed field counts only while the last item, the one for another capacity, is
            // selected in the combo box of the chosen medium.
            d->baitaiComboBox2->setCurrentIndex(kDvdOtherItem);
            d->baitaiEdit2->setText(c.text);
        } else {
            d->baitaiComboBox1->setCurrentIndex(kCdOtherItem);
            d->baitaiEdit1->setText(c.text);
        }
        EXPECT_EQ(d->check_and_store(), c.refusal == nullptr) << c.text;
        if (c.refusal) {
            ASSERT_EQ(boxes.size(), 1) << c.text;
            EXPECT_EQ(boxes[0], c.refusal) << c.text;
        } else if (QByteArray(c.text) == "680" || QByteArray(c.text) == "8.5") {
            const tcreation_options o = d->options();
            EXPECT_EQ(o.medium, c.dvd ? tmedium::dvd : tmedium::cd);
            // The capacity comes out in MB with 1 GB taken as 1000 MB: a typed 8.5 for DVD-R gives
            // 8500, while 680 for CD-R stays 680.
            EXPECT_DOUBLE_EQ(media_capacity(o.medium, o.mediumItem, o.typedCapacity), c.dvd ? 8500 : 680);
        }
    }
}

TEST_F(CreationDialog, IncompleteKindAsksAndNoKeepsTheDialogOpen) {
    states[4] = tentrystate::incomplete;  // PLAN
    auto d = construction();
    // An incomplete kind starts on "do not create", so the test has to choose creation itself to
    // provoke the question.
    d->rb41->setChecked(true);
    answers = {false};
    d->OKBtn->click();
    EXPECT_TRUE(d->isVisible());
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0],
              "PLAN.XML関係データが未だ正しく入力されていないのに\rPLAN.XMLを作成しようとしています。\r"
              "この状態で電子成果を作成しようとするとエラーが発生することがあります。\rこの操作を継続実施しますか？");
    answers = {true};
    d->OKBtn->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    // An accepted OK has already made the folder that will hold Disk1.
    EXPECT_TRUE(QFileInfo(hozonbasyo()).isDir());
    // The document and drawing kinds chosen reach the driver; FACILITY is not offered here.
    const tcreation_options o = d->options();
    EXPECT_TRUE(o.meet && o.plan && o.othrs);
    EXPECT_TRUE(o.drawings && o.drawingf);
    EXPECT_FALSE(o.facility);
    // PLAN was incomplete but confirmed with yes, so it is in the options as chosen and does not
    // turn up among the unbuilt kinds.
    EXPECT_TRUE(o.unbuiltKinds.isEmpty());
}

TEST_F(CreationDialog, IndexFileCannotBeLeftOut) {
    auto d = construction();
    // setChecked() sends neither a key nor a mouse event, so the forbidden choice stands until OK
    // checks it. This covers the second line of defence; the keyboard part below covers the first.
    d->rb12->setChecked(true);
    d->OKBtn->click();
    EXPECT_NE(d->result(), QDialog::Accepted);
    EXPECT_EQ(boxes, QStringList{"工事管理ファイル(INDEX_C.XML)については必ず\"只今から作成する\"が選択されていなけばいけません。"});
    // With the keyboard the choice is refused at once.
    boxes.clear();
    d->rb11->setFocus();
    QTest::keyClick(d->rb11, Qt::Key_Down);
    EXPECT_TRUE(d->rb11->isChecked());
    EXPECT_EQ(boxes, QStringList{"ここは選択できません。"});
}

TEST_F(CreationDialog, CopyPixelCount) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The field counts in units of 10,000 pixels: 100 means 1,000,000 pixels, the smallest number
    // accepted, and 99 falls just below it. Fractions such as 250.5 are allowed.
    for (const Case& c : {Case{"99", "入力エラー。写真をコピーして取り込む場合の画素数は100万画素以上でなければいけません。"},
                          Case{"abc", "入力エラー。写真をコピーして取り込む場合の画素数は半角実数でなければいけません。"},
                          Case{"100", nullptr}, Case{"250.5", nullptr}}) {
        auto d = construction();
        d->copygasosuurb2->setChecked(true);
        d->copygasosuuEdit->setText(c.text);
        // This message opens a real modal window, which would block the click on OK, so the
        // answerer has to exist before the click. In the accepted cases it has nothing to close.
        ModalAnswerer answerer({[](QWidget* w) { ModalAnswerer::click(w, "閉じる"); }});
        d->OKBtn->click();
        if (c.message) {
            EXPECT_NE(d->result(), QDialog::Accepted) << c.text;
            ASSERT_EQ(answerer.seen.size(), 1u) << c.text;
            EXPECT_EQ(answerer.seen[0], c.message);
        } else {
            EXPECT_EQ(d->result(), QDialog::Accepted) << c.text;
            EXPECT_EQ(d->copygasosuuindex, "2");
            EXPECT_DOUBLE_EQ(d->copygasosuu, QString(c.text).toDouble());
            // The setting keeps the text as typed, while copygasosuu holds the number read from
            // it.
            EXPECT_EQ(read_setting("環境", "コピー画素数", ""), c.text);
        }
    }
}

TEST_F(CreationDialog, NonEmptyTargetIsEmptiedOnlyAfterYes) {
    // One folder and one file, because the question lists them differently: folders carry the
    // suffix （フォルダ）. They lie beside the future Disk1, since it is the parent of the target that
    // is examined.
    QDir().mkpath(hozonbasyo() + "/古い");
    deliverytest::makeBlob(hozonbasyo() + "/メモ.txt", 10);
    auto d = construction();
    answers = {false};
    d->OKBtn->click();
    EXPECT_NE(d->result(), QDialog::Accepted);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].startsWith("下記のフォルダの中には既にファイルやフォルダが存在します。\r"));
    // The question names the folder and lists what it found there; a no says why nothing was done.
    EXPECT_TRUE(questions[0].contains("\r   " + shorten_userfolderpath(hozonbasyo()) + "\r\rフォルダの中にあるもの："));
    EXPECT_TRUE(questions[0].contains("\r   メモ.txt"));
    EXPECT_TRUE(questions[0].contains("\r   古い（フォルダ）"));
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_TRUE(boxes.last().contains("電子成果は作成しませんでした")) << boxes.last().toStdString();
    EXPECT_TRUE(boxes.last().endsWith(shorten_userfolderpath(hozonbasyo())));
    EXPECT_TRUE(QFileInfo::exists(hozonbasyo() + "/メモ.txt"));
    // The same dialog is used again: after a no it stays usable, and a second OK asks afresh.
    answers = {true};
    d->OKBtn->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    // The folder is completely empty after a yes, so OK does not create Disk1 itself.
    EXPECT_TRUE(is_emptyfolder(hozonbasyo()));
}

// The old Disk1 stays until the new delivery replaces it at the end of the creation.
TEST_F(CreationDialog, OldDisk1IsKeptWithoutAskingOnlyByTheConstructionDialog) {
    auto oldDelivery = [this] {
        QDir().mkpath(hozonbasyo() + "/Disk1/PHOTO");
        deliverytest::makeBlob(hozonbasyo() + "/Disk1/INDEX_C.XML", 10);
    };
    // Disk1 is the only thing in the folder here. Any other entry would bring up the question in
    // the construction dialog too, as the previous test shows.
    oldDelivery();
    auto c = construction();
    c->OKBtn->click();
    EXPECT_EQ(c->result(), QDialog::Accepted);
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(hozonbasyo() + "/Disk1/INDEX_C.XML"));

    // The design dialog asks about the very same folder and marks Disk1 in the list as a delivery
    // to be swapped later. A no ends the attempt with the old files untouched.
    auto d = design();
    answers = {false};
    d->OKBtn->click();
    EXPECT_NE(d->result(), QDialog::Accepted);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains("\r   Disk1（前回作成した電子成果。新しい電子成果ができてから入れ替えます）"));
    EXPECT_TRUE(QFileInfo::exists(hozonbasyo() + "/Disk1/INDEX_C.XML"));
}

TEST_F(CreationDialog, ProtectedFoldersAreNeverEmptied) {
    deliverytest::makeBlob(work + "/keep.txt", 4);
    // Since the parent of Disk1 is what would be emptied, the three targets stand for the work
    // folder itself, a folder above it and the user's home folder.
    for (const QString& target : {work + "/Disk1", tmp.path() + "/現場/Disk1", QDir::homePath() + "/Disk1"}) {
        boxes.clear();
        questions.clear();
        // A yes is queued on purpose: if the dialog did ask, the folder would be cleared and the
        // checks on the files below would fail. The empty questions list shows that the refusal
        // comes before any question.
        answers = {true};
        auto d = construction();
        setTarget(*d, target);
        d->OKBtn->click();
        EXPECT_NE(d->result(), QDialog::Accepted) << target.toStdString();
        ASSERT_EQ(boxes.size(), 1) << target.toStdString();
        EXPECT_TRUE(questions.isEmpty());
    }
    EXPECT_TRUE(QFileInfo::exists(work + "/keep.txt"));
    EXPECT_TRUE(QFileInfo::exists(ledger.mototyoufilename));
}

TEST_F(CreationDialog, ReopeningShowsTheStoredChoices) {
    {
        auto d = construction();
        d->baitairb2->click();
        d->baitaiComboBox2->setCurrentIndex(kDvdOtherItem);
        d->baitaiEdit2->setText("8.5");
        d->viewerCheckBox->click();  // unticks autorun as well
        EXPECT_FALSE(d->autorunCheckBox->isChecked());
        d->stylesheetCheckBox->click();
        d->copygasosuurb1->setChecked(true);
        d->OKBtn->click();
        ASSERT_EQ(d->result(), QDialog::Accepted);
        EXPECT_TRUE(d->stylesheetflag);
        EXPECT_TRUE(d->options().stylesheet);
    }
    // The first dialog was destroyed at the end of the block above, so whatever this one shows can
    // come only from the stored settings.
    auto d = construction();
    EXPECT_TRUE(d->baitairb2->isChecked());
    EXPECT_TRUE(d->baitaiPanel1->isHidden());
    EXPECT_EQ(d->baitaiComboBox2->currentIndex(), kDvdOtherItem);
    EXPECT_EQ(d->baitaiEdit2->text(), "8.5");
    EXPECT_FALSE(d->viewerCheckBox->isChecked());
    EXPECT_FALSE(d->autorunCheckBox->isChecked());
    EXPECT_TRUE(d->stylesheetCheckBox->isChecked());
    EXPECT_TRUE(d->copygasosuurb1->isChecked());
    // Clicking CD-R with nothing stored for it selects 650MB.
    d->baitairb1->click();
    // This differs from a first opening with no settings at all, where CD-R is preselected with
    // 700MB.
    EXPECT_EQ(d->baitaiComboBox1->currentText(), "650MB");
    EXPECT_FALSE(d->baitaiPanel1->isHidden());
}

TEST_F(CreationDialog, ChoicesThatContradictEachOtherAreUndoneWithAMessage) {
    states[6] = tentrystate::nodata;  // no photo data
    // The boxes are the program's: each one closed gives the guide its pointers back.
    int guideTimers = 0;
    ctx.boxes.startGuideButtonsTimer = [&] { ++guideTimers; };
    auto d = construction();
    // Waits for the deferred show step, so that the clicks below are handled as the user's and not
    // as part of filling the dialog.
    QTRY_VERIFY(!d->flagshowing);
    // One step for each expected window, used in order. The texts collected in seen are compared
    // in the same order below.
    ModalAnswerer answerer({[](QWidget* w) { ModalAnswerer::click(w, "閉じる"); },
                            [](QWidget* w) { ModalAnswerer::click(w, "閉じる"); },
                            [](QWidget* w) { ModalAnswerer::click(w, "閉じる"); }});
    EXPECT_TRUE(d->rb62->isChecked());
    // Without photo data rb62 is selected, so ticking the stylesheet box contradicts it and is
    // taken back.
    d->stylesheetCheckBox->click();
    EXPECT_FALSE(d->stylesheetCheckBox->isChecked());
    QTest::mouseClick(d->Rb61, Qt::LeftButton);
    EXPECT_TRUE(d->rb62->isChecked());
    // Both boxes are cleared first, so that the click on the next one ticks autorun while the
    // viewer is off, which is the contradiction wanted here.
    d->viewerCheckBox->setChecked(false);
    d->autorunCheckBox->setChecked(false);
    d->autorunCheckBox->click();
    EXPECT_FALSE(d->autorunCheckBox->isChecked());
    ASSERT_EQ(answerer.seen.size(), 3u);
    EXPECT_EQ(answerer.seen[0], kStylesheetWithoutPhotoMessage);
    EXPECT_EQ(answerer.seen[1], kNoPhotoDataMessage);
    EXPECT_EQ(answerer.seen[2], kAutorunWithoutViewerMessage);
    EXPECT_EQ(guideTimers, 3);
}

TEST_F(CreationDialog, TargetChangesOnlyThroughThePicker) {
    const QString chosen = tmp.path() + "/納品先/Disk1";
    auto d = construction();
    const QString before = d->hozonbasyoEdit->text();
    // Construction: the picker starts at the folder the field names, or the nearest folder of it
    // that is there (国道工事/Disk1 is not yet: the work's 電子成果 folder), and its folder is taken
    // on OK only.
    QStringList starts;
    ctx.pick_folder = [&](QWidget*, const QString& start, QString* out) {
        starts << start;
        *out = chosen;
        // A path is delivered together with the cancel, so an unchanged field proves that the
        // result is looked at before the path.
        return false;  // cancelled: the construction dialog keeps its target
    };
    d->sansyouButton->click();
    EXPECT_EQ(d->hozonbasyoEdit->text(), before);
    QDir().mkpath(hozonbasyo() + "/Disk1");
    d->sansyouButton->click();
    EXPECT_EQ(starts, (QStringList{ledger.seikafolder, hozonbasyo() + "/Disk1"}));
    // Only the parent is created, not the Disk1 in it, so the next start has to fall back by one
    // level.
    QDir().mkpath(tmp.path() + "/納品先");
    ctx.pick_folder = [&](QWidget*, const QString& start, QString* out) {
        starts << start;
        *out = chosen;
        return true;
    };
    d->sansyouButton->click();
    EXPECT_EQ(d->hozonbasyoEdit->text(), shorten_userfolderpath(chosen));
    EXPECT_EQ(d->hozonbasyoEdit->toolTip(), d->hozonbasyoEdit->text());
    d->sansyouButton->click();
    // Entry 3 is the fourth call. Entries 0 and 1 come from the cancelled calls and entry 2 from
    // the call that took the new folder, which still started at the old target.
    EXPECT_EQ(starts.value(3), tmp.path() + "/納品先");
    // A field naming nothing there but the root starts at the 電子成果 folder.
    setTarget(*d, "/どこにもない/Disk1");
    d->sansyouButton->click();
    EXPECT_EQ(starts.value(4), ledger.seikafolder);
    setTarget(*d, shorten_userfolderpath(chosen));

    // A folder without Disk1 at its end is shown as chosen, nothing asked: OK refuses it.
    const QString parent = tmp.path() + "/納品先";
    ctx.pick_folder = [&](QWidget*, const QString&, QString* out) {
        *out = parent;
        return true;
    };
    questions.clear();
    d->sansyouButton->click();
    EXPECT_TRUE(questions.isEmpty()) << questions.join('|').toStdString();
    EXPECT_EQ(d->hozonbasyoEdit->text(), shorten_userfolderpath(parent));
    boxes.clear();
    // Switching to DVD again precedes the check; the single box that follows is the complaint
    // about the folder name.
    d->baitairb2->click();
    EXPECT_FALSE(d->check_and_store());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("入力ミス\r作成場所の最後は半角の\\Disk1でなけばなりません。"));

    // The design dialog starts in the delivery folder and takes the folder whatever the result.
    ctx.pick_folder = [&](QWidget*, const QString& start, QString* out) {
        // The field names a Disk1 that exists by now, yet the start is the 電子成果 folder: this
        // dialog does not start from its field.
        EXPECT_EQ(start, ledger.seikafolder);
        *out = chosen;
        return false;
    };
    auto g = design();
    g->sansyouButton->click();
    EXPECT_EQ(g->hozonbasyoEdit->text(), shorten_userfolderpath(chosen));

    ModalAnswerer answerer({[](QWidget* w) { ModalAnswerer::click(w, "閉じる"); }});
    // A real mouse click on the field is needed here, because the message answers the click and
    // not a change of text.
    QTest::mouseClick(g->hozonbasyoEdit, Qt::LeftButton);
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0], "ここは変更できません。");
}

}  // namespace

// A failure inside the dialogs' handlers reaches the top-level handler behind the handler
// numbers of the construction or the design dialog: OK with its check, the refused key on
// "作成しない" of the index file and the deferred show step.
TEST_F(CreationDialog, FailuresCarryTheHandlerNumbersOfEachDialog) {
    // Accepts any arguments, so the same failing function can replace the plain-box callback and
    // also be called without arguments.
    auto fail = [](auto&&...) { plat::fail(QStringLiteral("箱")); };
    // In chain the outermost handler comes first and the text of the failure last. For OK that is
    // the click handler, then the check it calls, then 箱. The design dialog's numbers are those of
    // the construction dialog plus 11, for example 11428 and 11439.
    struct Case {
        const char* what;
        bool design;
        std::function<void(TxmlsakuseiDlgBase&)> act;
        QString chain;
    } cases[] = {
        {"C OK", false, [&](TxmlsakuseiDlgBase& d) { setTarget(d, tmp.path() + "/out/Disk2"); d.OKBtn->click(); },
         "Error #11428\rError #11429\r箱"},
        {"D OK", true, [&](TxmlsakuseiDlgBase& d) { setTarget(d, tmp.path() + "/out/Disk2"); d.OKBtn->click(); },
         "Error #11439\rError #11440\r箱"},
        {"C key", false, [](TxmlsakuseiDlgBase& d) { QTest::keyClick(d.rb11, Qt::Key_Down); }, "Error #11434\r箱"},
        {"D key", true, [](TxmlsakuseiDlgBase& d) { QTest::keyClick(d.rb11, Qt::Key_Down); }, "Error #11445\r箱"},
        {"C timer", false, [](TxmlsakuseiDlgBase& d) { d.showTimer->start(); }, "Error #11435\r箱"},
        {"D timer", true, [](TxmlsakuseiDlgBase& d) { d.showTimer->start(); }, "Error #11446\r箱"},
    };
    for (const Case& k : cases) {
        std::unique_ptr<TxmlsakuseiDlgBase> d;
        if (k.design) d = design();
        else d = construction();
        // The first show step must finish with the harmless callbacks still in place; otherwise
        // its own failure would be mistaken for the one caused by act.
        QTRY_VERIFY(!d->flagshowing);
        failures.clear();
        // With Disk2 as target or a refused key, the dialog tries to show a plain box, and that
        // box now fails. This is how the failure gets inside the handler under test.
        dialogs.onPlain = fail;
        programServices.guideShown = [&](int n, bool once) {
            // Only calls with once false fail. That is the kind the show step makes, so restarting
            // showTimer leads here.
            if (!once) fail();
            guides << n;
        };
        k.act(*d);
        // The timer cases fail only when the event loop runs, so the test polls for up to two
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!failures.isEmpty(), 2000);
        EXPECT_EQ(failures.value(0), k.chain) << k.what << ": " << failures.value(0).toStdString();
        // The capturing callbacks are put back before the next round, which opens a new dialog and
        // needs its show step to succeed.
        dialogs.onPlain = [this](const QString& t) { boxes << t; };
        programServices.guideShown = [this](int n, bool) { guides << n; };
    }
}

namespace {

// A work under the Documents folder: the target field and the refusal show the folder as it is
// on disk, not the short form with "ドキュメント" in place of the profile folder.
TEST_F(CreationDialog, TargetUnderDocumentsIsShownAsItsRealPath) {
    // documentsfolder is a global shared with other tests, so it is saved here and put back on the
    // last line. The checks between use EXPECT, which does not leave the test early and skip that
    // line.
    const QString oldDocuments = t4::documentsfolder;
    // The work folder lies below tmp, so this makes it a folder inside Documents.
    t4::documentsfolder = tmp.path();
    auto d = construction();
    const QString shown = d->hozonbasyoEdit->text();
    EXPECT_FALSE(shown.contains("ドキュメント")) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(ledger.seikafolder + "/")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("/Disk1"));
    // A stored short form still reads back as the real folder.
    EXPECT_EQ(t4::real_display_path(t4::shorten_userfolderpath(ledger.seikafolder)), ledger.seikafolder);
    t4::documentsfolder = oldDocuments;
}

}  // namespace
