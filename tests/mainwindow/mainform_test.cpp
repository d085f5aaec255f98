// The main window as a user meets it: first start, a new work, save, reopen, close.
#include "commonui/helpwindow.h"
#include "common/mainsettings.h"
#include "commonui/makatibutton.h"
#include "mainwindow/hozonbasyodlg.h"
#include "mainwindow/kankyoudlg.h"
#include "mainwindow/mainform.h"
#include "mainwindow/options.h"
#include "mainwindow/openkizondlg.h"
#include "mainwindow/startdlg.h"
#include "mainwindow/startup.h"
#include "mainwindow/supportnarabikaedlg.h"
#include "ledger/photochecks.h"
#include "ledger/photorecord.h"
#include "mainwindowfixture.h"
#include "modalanswerer.h"
#include "photoin/photoinhost.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QPlainTextEdit>
#include <QTextBrowser>

using namespace t4;

namespace {

// Drives a real main window while a script answers its modal dialogs. A test seeds the temporary
// program folder and settings, builds a window with FormCreate, queues one step for each dialog it
// expects and then calls the window's own start, click or close methods. Message boxes take their
// answer from answers_ or leave their text in infos_, plain_ and questions_, and dialogs_ stands
// in for the file choosers. A ModalScript must be started, and answers_ filled, before the call
// that opens the dialog, because that call returns only after the dialogs are done.
class MainFormTest : public MainWindowFixture {
protected:
    void SetUp() override {
        // The base set-up has to run first, since the lines below already write under prog_.
        MainWindowFixture::SetUp();
        testsupport::writeBytes(prog_ + QStringLiteral("/語句マスターoriginal.txt"),
                                testsupport::readBytes(testsupport::sourceDir() + QStringLiteral("/data/tessel4/語句マスターoriginal.txt")));
        QDir().mkpath(prog_ + QStringLiteral("/テンプレートツリー"));
        // The content is a marker: FirstStartBuildsTheDataFolderOnce overwrites the copy with
        // other text to see whether a later start copies the file again.
        testsupport::writeBytes(prog_ + QStringLiteral("/テンプレートツリー/a.tree"), "tree");
        // The start-up splash's pages: without them the start names the missing page in a box.
        const QString pages = QStringLiteral("/オペレーションガイド関係/デモ工事/テンプレートページ");
        QDir().mkpath(prog_ + pages);
        // entryList gives bare file names, so the folder is put in front again on both sides of
        // the copy.
        for (const QString& f : QDir(testsupport::sourceDir() + QStringLiteral("/data/tessel4") + pages).entryList(QDir::Files))
            QFile::copy(testsupport::sourceDir() + QStringLiteral("/data/tessel4") + pages + QLatin1Char('/') + f, prog_ + pages + QLatin1Char('/') + f);
    }
    QString ini() const { return tmp_.path() + QStringLiteral("/share/hollowmint/tessel4.ini"); }
};

// Start dialog: new ledger with the guideline already chosen, then the place dialog.
void newWorkScript(ModalScript& s, const QString& place, int guideline = -2) {
    // The number is captured by value because the step runs only when the dialog opens, after this
    // function has returned.
    s.then<TstartDlg>([guideline](TstartDlg* d) {
         d->RadioButton3MouseDown();
         // The default of -2 leaves the choice the dialog makes from the settings; -1 and above is
         // passed on. So newWorkScript(s, where, 1) selects guideline 1, and a call without the
         // number presses Next on what is preset.
         if (guideline >= -1) d->selectGuideline(guideline);
         d->nextButton->click();
     })
        .then<ThozonbasyoDlg>([place](ThozonbasyoDlg* d) {
            d->hozonbasyoEdit->setText(place);
            d->OKBtn->click();
        });
}

}  // namespace

// Two windows start in turn over the same temporary folders. The first finds no settings and must
// fill the data folder; the second finds what the first wrote and must leave it alone.
TEST_F(MainFormTest, FirstStartBuildsTheDataFolderOnce) {
    Window w(*this);
    ASSERT_TRUE(w.FormCreate());
    EXPECT_TRUE(w.firststartflag);
    EXPECT_TRUE(QFile::exists(ini()));
    EXPECT_EQ(read_setting(QStringLiteral("環境"), QStringLiteral("versionno"), QString()), kVersionLabel);
    EXPECT_EQ(read_setting(QStringLiteral("環境"), QStringLiteral("初期化"), QString()), kVersionLabel);
    EXPECT_EQ(read_setting(QStringLiteral("環境"), QStringLiteral("pathh"), QString()), prog_);
    EXPECT_TRUE(QFile::exists(datafolder + QStringLiteral("/語句マスター.txt")));
    EXPECT_TRUE(QFile::exists(datafolder + QStringLiteral("/テンプレートツリー/a.tree")));

    // The changed text tells the two outcomes apart: a start that copied the tree again would
    // bring back "tree".
    testsupport::writeBytes(datafolder + QStringLiteral("/テンプレートツリー/a.tree"), "edited");
    Window second(*this);
    ASSERT_TRUE(second.FormCreate());
    EXPECT_FALSE(second.firststartflag);
    EXPECT_EQ(testsupport::readBytes(datafolder + QStringLiteral("/テンプレートツリー/a.tree")), QByteArray("edited"));
}

// A photo-check save cut short leaves its temporary file; the next start removes it.
TEST_F(MainFormTest, StartRemovesWhatCutShortPhotoCheckSavesLeft) {
    const QString store = tmp_.path() + QStringLiteral("/share/hollowmint/tesseldensinouhin4/photochecks");
    ASSERT_TRUE(QDir().mkpath(store));
    // The name is built from shardName, so the leftover looks like the temporary file beside the
    // real shard of /写真 and does not depend on how shard names are formed.
    const QString cut = store + QLatin1Char('/') + PhotoChecks::shardName(QStringLiteral("/写真")) + QStringLiteral(".tessel-tmp-Ab3dE9");
    ASSERT_TRUE(testsupport::writeBytes(cut, "tessel photo checks 3\t/写真\n"));
    Window w(*this);
    ASSERT_TRUE(w.FormCreate());
    // Confirms that the folder seeded above is the one the program uses, so that a file still
    // there afterwards means it was not removed, not that the test looked in the wrong place.
    ASSERT_EQ(photo_checks_store(), store);
    EXPECT_FALSE(QFileInfo::exists(cut));
}

// The first window lives in its own block and is gone before the second is built, so the second
// can know the work only from the settings and the files on disk.
TEST_F(MainFormTest, NewConstructionWorkSavedAndReopened) {
    const QString where = place(QStringLiteral("工事A"));
    {
        Window w(*this);
        ASSERT_TRUE(w.FormCreate());
        w.show();
        ModalScript s;
        newWorkScript(s, where, 1);
        // start_syori stays inside its dialogs until they are closed, so the script has to be
        // running before the call.
        s.start();
        ASSERT_TRUE(w.start_syori());
        EXPECT_TRUE(s.done());
        EXPECT_EQ(w.work.st().worktype, 1);
        EXPECT_TRUE(w.cPanel->isVisible());
        EXPECT_FALSE(w.gPanel->isVisible());
        EXPECT_TRUE(w.cbtn1->CaptionLines().contains(QStringLiteral("INDEX_C.XML")));
        // This button shows for work type 3, as TelecomConstructionShowsFacility checks, and stays
        // hidden for type 1.
        EXPECT_FALSE(w.cbtnf->isVisible());
        EXPECT_EQ(read_setting(QStringLiteral("ガイド"), QStringLiteral("hozonbasyoroot1"), QString()), where);
        // A new work has no ledger file yet, and the title says so until the first save.
        EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral("未指定")));

        // The title is the mark by which the reopened ledger is recognised further down.
        ASSERT_TRUE(w.work.st().photos.sdata(1)->setField(PhotoField::title, QStringLiteral("橋台掘削状況")));
        const QString mototyou = where + QStringLiteral("/テッセル電子納品4データ/成果元帳");
        // Stands in for the save dialog: it checks the folder offered and returns a name without
        // extension. The expectations after the click show that .moto is added to it, giving
        // 工事A.moto.
        dialogs_.saveAs = [&](const QString& folder) {
            EXPECT_EQ(folder, mototyou);
            return folder + QStringLiteral("/工事A");
        };
        w.mototyousavebtnCClick();
        EXPECT_EQ(w.work.st().mototyoufilename, mototyou + QStringLiteral("/工事A.moto"));
        EXPECT_TRUE(QFile::exists(mototyou + QStringLiteral("/工事A.moto")));
        EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral("工事A.moto")));
        EXPECT_EQ(w.hozonbasyolist.value(0), where);
        // The ledger has just been saved, so No is a fitting answer should closing ask about
        // saving.
        answers_ = {kResultNo};
        EXPECT_TRUE(w.close());
    }
    // Read from the data folder after the window is gone, which proves that the list of places
    // reached the disk.
    EXPECT_EQ(read_hozonbasyolist(datafolder), QStringList{where});

    Window w(*this);
    ASSERT_TRUE(w.FormCreate());
    w.show();
    ModalScript s;
    s.then<TstartDlg>([](TstartDlg* d) {
        // The ledger saved above makes the dialog offer the last file as its first choice, so Next
        // alone reopens it.
        EXPECT_TRUE(d->radiobutton1->isChecked());
        EXPECT_TRUE(d->currentmototyoufilenameLabel->isVisibleTo(d));
        d->nextButton->click();
    });
    s.start();
    ASSERT_TRUE(w.start_syori());
    EXPECT_EQ(w.work.st().worktype, 1);
    EXPECT_EQ(QFileInfo(w.work.st().mototyoufilename).fileName(), QStringLiteral("工事A.moto"));
    ASSERT_NE(w.work.st().photos.sdata(1), nullptr);
    EXPECT_EQ(w.work.st().photos.sdata(1)->title, QStringLiteral("橋台掘削状況"));
    EXPECT_TRUE(w.cPanel->isVisible());
    answers_ = {kResultNo};
    w.close();
}

TEST_F(MainFormTest, DesignGuidelineGivesTheDesignPanel) {
    // The setting chooses the guideline before the dialog opens. The script only presses Next, so
    // 0 has to travel from the settings through the checked kijyunRB0 to work type 0.
    write_setting(QStringLiteral("xml"), QStringLiteral("業務or工事"), QStringLiteral("0"));
    Window w(*this);
    ASSERT_TRUE(w.FormCreate());
    w.show();
    ModalScript s;
    s.then<TstartDlg>([](TstartDlg* d) {
         // No ledger was saved before in this folder, so there is no last file to offer.
         EXPECT_FALSE(d->radiobutton1->isEnabled());
         EXPECT_TRUE(d->kijyunRB0->isChecked());
         d->nextButton->click();
     })
        .then<ThozonbasyoDlg>([this](ThozonbasyoDlg* d) {
            // The title depends on the guideline chosen in the dialog before; for this one it
            // speaks of 業務.
            EXPECT_EQ(d->windowTitle(), QStringLiteral("業務名とデータ保存場所の指定"));
            d->hozonbasyoEdit->setText(place(QStringLiteral("業務B")));
            d->OKBtn->click();
        });
    s.start();
    ASSERT_TRUE(w.start_syori());
    EXPECT_EQ(w.work.st().worktype, 0);
    EXPECT_TRUE(w.gPanel->isVisible());
    EXPECT_FALSE(w.gbtn5->isEnabled());
    answers_ = {kResultNo};
    w.close();
}

TEST_F(MainFormTest, TelecomConstructionShowsFacility) {
    // Guideline 3 has neither of the two radio buttons, so both stay unchecked, and Next must
    // still carry the 3 into the work.
    write_setting(QStringLiteral("xml"), QStringLiteral("業務or工事"), QStringLiteral("3"));
    Window w(*this);
    ASSERT_TRUE(w.FormCreate());
    w.show();
    ModalScript s;
    s.then<TstartDlg>([](TstartDlg* d) {
         EXPECT_FALSE(d->kijyunRB0->isChecked());
         EXPECT_FALSE(d->kijyunRB1->isChecked());
         d->nextButton->click();
     })
        .then<ThozonbasyoDlg>([this](ThozonbasyoDlg* d) {
            d->hozonbasyoEdit->setText(place(QStringLiteral("電通C")));
            d->OKBtn->click();
        });
    s.start();
    ASSERT_TRUE(w.start_syori());
    EXPECT_EQ(w.work.st().worktype, 3);
    // The work keeps its own type 3 but counts as kind 1. That is why it gets the construction
    // buttons while its index file is INDEX_EC.XML and not INDEX_C.XML.
    EXPECT_EQ(w.work.kijyunkind(), 1);
    EXPECT_TRUE(w.cbtnf->isVisible());
    EXPECT_TRUE(w.cbtn1->CaptionLines().contains(QStringLiteral("INDEX_EC.XML")));
    answers_ = {kResultNo};
    w.close();
}

TEST_F(MainFormTest, RefusedPlacesKeepTheDialogOpen) {
    const QString withLedger = place(QStringLiteral("済み"));
    testsupport::writeBytes(withLedger, "");
    QDir().mkpath(withLedger + QStringLiteral("/テッセル電子納品4データ/成果元帳"));
    testsupport::writeBytes(withLedger + QStringLiteral("/テッセル電子納品4データ/成果元帳/old.moto"), "x");
    // A plain file cannot hold folders, so a place below it is certain to fail when the program
    // tries to create it.
    testsupport::writeBytes(tmp_.file("plainfile"), "x");

    Window w(*this);
    ASSERT_TRUE(w.FormCreate());
    w.show();
    struct Case { QString place; QString start; };
    // Each place is paired with the beginning of its message. The texts differ, so a place refused
    // for the wrong reason fails the test too.
    const QList<Case> cases = {
        {QStringLiteral("/"), QStringLiteral("下記の保存場所はありえない保存場所かルートディレクトリーです。")},
        {prog_ + QStringLiteral("/データ"), QStringLiteral("本ソフトは") + prog_},
        {withLedger, QStringLiteral("今データ保存場所として指定した下記のフォルダ")},
        {tmp_.file("plainfile") + QStringLiteral("/工事"), QStringLiteral("下記のフォルダを作成できませんでした。")},
    };
    ModalScript s;
    s.then<TstartDlg>([](TstartDlg* d) { d->nextButton->click(); });
    for (const Case& c : cases) {
        // One step is queued for each place. A refusal leaves the dialog open, so the following
        // step meets a place dialog again without passing through the start dialog.
        s.then<ThozonbasyoDlg>([this, c](ThozonbasyoDlg* d) {
            // Emptied first, so that the count of one below covers this place alone.
            infos_.clear();
            d->hozonbasyoEdit->setText(c.place);
            d->OKBtn->click();
            // click() runs the button's handler before it returns, so the refusal has already
            // happened here.
            EXPECT_TRUE(d->isVisible()) << c.place.toStdString();
            // A failed ASSERT leaves this step at once, which keeps the next line from reading an
            // entry that is not there.
            ASSERT_EQ(infos_.size(), 1) << c.place.toStdString();
            EXPECT_TRUE(infos_[0].startsWith(c.start)) << infos_[0].toStdString();
        });
    }
    s.then<ThozonbasyoDlg>([](ThozonbasyoDlg* d) { d->CancelBtn->click(); });
    // Cancelling the place dialog brings a fresh start dialog; 終了 there ends the program.
    s.then<TstartDlg>([](TstartDlg* d) { d->cancelButton->click(); });
    s.start();
    EXPECT_FALSE(w.start_syori());
    EXPECT_TRUE(s.done());
    EXPECT_TRUE(w.programended);
    EXPECT_TRUE(questions_.isEmpty());  // no save question when the start dialog ends the program
    EXPECT_FALSE(w.isVisible());
}

// Three start dialogs in a row: the first tries a ledger that cannot be read, the second a backup
// without a file, the third ends the program. The counter proves that each refusal led back to a
// new dialog.
TEST_F(MainFormTest, RefusedOpenReturnsToTheStartDialog) {
    const QString broken = place(QStringLiteral("壊れ")) + QStringLiteral("/テッセル電子納品4データ/成果元帳/x.moto");
    QDir().mkpath(QFileInfo(broken).path());
    testsupport::writeBytes(broken, "not a ledger\r\n");
    // This setting is what the start dialog offers as the last file, so pressing Next tries to
    // open the broken ledger.
    write_setting(QStringLiteral("ファイル"), QStringLiteral("前回"), broken);
    Window w(*this);
    ASSERT_TRUE(w.FormCreate());
    w.show();
    int starts = 0;
    ModalScript s;
    s.then<TstartDlg>([&](TstartDlg* d) {
         ++starts;
         d->nextButton->click();
     })
        .then<TstartDlg>([&](TstartDlg* d) {
            ++starts;
            // A backup choice without a file also comes back here.
            d->RadioButton4->setChecked(true);
            // setChecked sends no clicked signal, so the step that asks for a backup file on a
            // real click is left out and Next finds nothing chosen.
            d->nextButton->click();
        })
        .then<TstartDlg>([&](TstartDlg* d) {
            ++starts;
            d->cancelButton->click();
        });
    s.start();
    EXPECT_FALSE(w.start_syori());
    EXPECT_EQ(starts, 3);
    EXPECT_FALSE(infos_.isEmpty());
}

// The same window is closed three times: Yes with the save dialog left without a name, then Abort,
// then No. Only the last may close it, since after the first two the ledger is neither saved nor
// given up.
TEST_F(MainFormTest, CloseKeepsTheProgramWhenTheSaveDidNotHappen) {
    Window w(*this);
    ASSERT_TRUE(w.FormCreate());
    w.show();
    ModalScript s;
    newWorkScript(s, place(QStringLiteral("工事C")));
    s.start();
    ASSERT_TRUE(w.start_syori());
    // The save dialog comes back without a name, as when the user cancels it.
    dialogs_.saveAs = [](const QString&) { return QString(); };
    answers_ = {kResultYes};
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    answers_ = {kResultAbort};
    EXPECT_FALSE(w.close());
    // One question for each of the two closes so far: a refused close must not silence the next
    // question.
    EXPECT_EQ(questions_.size(), 2);
    answers_ = {kResultNo};
    EXPECT_TRUE(w.close());
}

TEST_F(MainFormTest, ViewerButtonBeforeAnyDelivery) {
    Window w(*this);
    ASSERT_TRUE(w.FormCreate());
    int started = 0;
    // Takes the place of starting a program, so nothing is launched. The comma first counts the
    // call and then returns true, which reports a successful start.
    w.runChild = [&](const QString&, const QStringList&) { return ++started, true; };
    w.viewerButtonClick(false);
    // No delivery folder has been set in this work, so the click ends with this message and must
    // not reach runChild.
    EXPECT_EQ(infos_, QStringList{QStringLiteral("電子成果未作成のためこの操作は無効です。")});
    EXPECT_EQ(started, 0);
}

TEST_F(MainFormTest, ViewerButtonAsksAboutThePhotoOrderUntilTicked) {
    Window w(*this);
    ASSERT_TRUE(w.FormCreate());
    w.show();
    ModalScript start;
    newWorkScript(start, place(QStringLiteral("工事V")));
    start.start();
    ASSERT_TRUE(w.start_syori());
    QDir().mkpath(viewer_folder(prog_));
    // Set directly, without creating a delivery; the folder name is what lets the button past the
    // message of the test before.
    w.work.st().deliveryfolder = place(QStringLiteral("工事V/電子成果"));
    QStringList started;
    // The << binds before the comma: the program name is added to the list, then true is returned.
    w.runChild = [&](const QString& program, const QStringList&) { return started << program, true; };

    // PHOTO.XML not complete: the viewer only.
    w.cbtn9->click();
    // No script is running here, so a question opened at this point would have nobody to answer
    // it.
    EXPECT_EQ(started, QStringList{viewer_program(prog_)});

    // Complete: the question follows the viewer; closed without the tick it stays due.
    w.cbtn6->setColor(kLime);
    struct Case {
        bool tick;
        QString stored;
    } cases[] = {{false, QStringLiteral("要")}, {true, QStringLiteral("否")}};
    // The order matters. The pass without the tick comes first and leaves 要, so the second click
    // has to ask again; the tick then stores 否, after which the question could not appear.
    for (const Case& c : cases) {
        ModalScript s;
        s.then<TsupportnarabikaeDlg>([&c](TsupportnarabikaeDlg* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("今閲覧した電子成果の中の写真の表示順序は希望している通りでしたか？"));
            EXPECT_TRUE(d->Memo1->toPlainText().contains(QStringLiteral("テッセル電子納品４ビューワ")));
            d->CheckBox1->setChecked(c.tick);
            d->OKBtn->click();
        });
        s.start();
        w.cbtn9->click();
        EXPECT_TRUE(s.done()) << c.tick;
        // The fallback is 要, so a setting never written and one written as 要 count the same: both
        // mean that the question is due.
        EXPECT_EQ(read_setting(QStringLiteral("環境"), QStringLiteral("並び替え解説"), QStringLiteral("要")), c.stored);
    }
    // One start before the button turned lime and two in the loop: the question never takes the
    // place of the viewer.
    EXPECT_EQ(started.size(), 3);

    // 否: no question any more.
    int asked = 0;
    // Counts whatever dialog the window would open and turns it down at once, so an unwanted
    // question shows as a number and does not block the test.
    w.execDialog = [&](QDialog*) { return ++asked, int(QDialog::Rejected); };
    w.cbtn9->click();
    EXPECT_EQ(started.size(), 4);
    EXPECT_EQ(asked, 0);
    answers_ = {kResultNo};
    w.close();
}

// Leaving photo mode runs a check of the photos first. The same button is pressed twice: once with
// a record that fails, which must keep the mode, and once with nothing to check, which must end
// it.
TEST_F(MainFormTest, PhotoModeAndBack) {
    Window w(*this);
    ASSERT_TRUE(w.FormCreate());
    w.show();
    // Shows the panel directly, since no start dialog runs here to choose one.
    w.cpanel_show();
    w.cbtn6->click();
    EXPECT_TRUE(w.sPanel->isVisible());
    EXPECT_TRUE(w.work.st().photomodeflag);
    // A delivery photo with a classification outside the list fails the check: the report is
    // shown and the photo panel stays.
    tsdata* r = w.work.st().photos.sdata(1);
    ASSERT_TRUE(r);
    // Both values are needed for the failure: the flag puts the photo into the delivery and so
    // under the check, and the classification is one outside the list.
    r->flagXML = true;
    r->filename = tmp_.file("p.jpg");
    r->daibunrui = QStringLiteral("規定外");
    plain_.clear();
    w.photobtn12->click();
    EXPECT_TRUE(w.sPanel->isVisible());
    // Stops here when no report came, because last() must not be called on an empty list.
    ASSERT_FALSE(plain_.isEmpty());
    EXPECT_TRUE(plain_.last().contains(QStringLiteral("写真-大分類"))) << plain_.last().toStdString();
    // Not for the delivery: nothing to check, back to the main panel.
    r->flagXML = false;
    w.photobtn12->click();
    EXPECT_TRUE(w.cPanel->isVisible());
    EXPECT_FALSE(w.work.st().photomodeflag);
}

// Entering photo mode marks the button of the screen style only when both panes of the photo
// list have their folder.
TEST_F(MainFormTest, PhotoModeMarksTheStyleButtonWhenBothListsHaveAFolder) {
    const struct Case {
        bool photos, drawings, marked;
    } cases[] = {{false, false, false}, {true, false, false}, {false, true, false}, {true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.photos << c.drawings);
        // A new window for each case, so that a mark set by one case cannot carry over into the
        // next.
        Window w(*this);
        ASSERT_TRUE(w.FormCreate());
        w.show();
        w.cpanel_show();
        // The first entry belongs to the photo pane and the second to the drawing pane; an empty
        // entry means that the pane has no folder.
        w.work.st().sourcecurrentfilename = {c.photos ? tmp_.path() : QString(), c.drawings ? tmp_.path() : QString()};
        w.cbtn6->click();
        ASSERT_TRUE(w.work.st().photomodeflag);
        // Comparing the two truth values tests both directions: a button marked with only one
        // folder fails just as an unmarked one with both does.
        EXPECT_EQ(w.photobtn3->Color() == kPhotoCurrent, c.marked);
        answers_ = {kResultNo};
        w.close();
    }
}

// Each panel shows its arrows from the program's picture: aqua in the middle, clear where the
// picture is white, between the buttons of the steps and over none of them. Without the picture
// the panels show as before.
TEST_F(MainFormTest, PanelsShowTheArrowPictureBetweenTheirSteps) {
    const QString picture = QStringLiteral("/BMPS/yokoyajisusi167-89aqua.bmp");
    QDir().mkpath(prog_ + QStringLiteral("/BMPS"));
    ASSERT_TRUE(QFile::copy(testsupport::sourceDir() + QStringLiteral("/data/tessel4") + picture, prog_ + picture));
    Window w(*this);
    ASSERT_TRUE(w.FormCreate());
    w.show();
    // Looks at each arrow in three ways: the colour as drawn on screen, the transparency kept in
    // its picture, and its place among the buttons of the panel.
    auto check = [](QWidget* panel, const std::vector<QLabel*>& arrows) {
        for (QLabel* a : arrows) {
            SCOPED_TRACE(a->objectName().toStdString());
            ASSERT_TRUE(a->isVisible());
            // grab() draws the label as the user sees it, so this catches a picture that is loaded
            // but not painted.
            const QImage shown = a->grab().toImage();
            EXPECT_EQ(QColor(shown.pixel(shown.width() / 2, shown.height() / 2)), kAqua);
            const QImage picture = a->pixmap().toImage();
            ASSERT_FALSE(picture.isNull());
            // The corner of the picture is white and must have become fully clear, while the
            // middle must stay fully opaque.
            EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
            EXPECT_EQ(qAlpha(picture.pixel(picture.width() / 2, picture.height() / 2)), 255);
            // Arrow and buttons are both converted to the panel's coordinates, so that the
            // comparison also holds for a button that sits inside another widget.
            const QRect at(a->mapTo(panel, QPoint(0, 0)), a->size());
            for (auto* b : panel->findChildren<QAbstractButton*>()) {
                // isVisibleTo leaves out buttons that are hidden within the panel; these may lie
                // under an arrow without harm.
                if (!b->isVisibleTo(panel)) continue;
                EXPECT_FALSE(QRect(b->mapTo(panel, QPoint(0, 0)), b->size()).intersects(at)) << b->objectName().toStdString();
            }
        }
    };
    w.cpanel_show();
    check(w.cPanel, {w.Imagec.begin(), w.Imagec.end()});
    // Each arrow leads into the delivery button to its right.
    for (auto [a, b] : {std::pair{w.Imagec[0], w.cbtn8}, {w.Imagec[1], w.cbtn10}, {w.Imagec[2], w.cbtn9}}) {
        // Together the two lines allow a gap of a few pixels: with the button's left edge at 100,
        // the arrow's last column must lie from 91 to 99.
        EXPECT_LT(a->geometry().right(), b->geometry().left());
        EXPECT_GT(a->geometry().right(), b->geometry().left() - 10);
    }
    w.gpanel_show();
    check(w.gPanel, {w.Imageg.begin(), w.Imageg.end()});
    // click() needs the button enabled but not visible, so this works although another panel is in
    // front.
    w.cbtn6->click();
    check(w.sPanel, {w.Images.begin(), w.Images.end()});

    // Removed while the window is open. The panel shown next has an empty arrow, which proves that
    // the picture is read again when a panel is shown, and that its absence brings no message.
    QFile::remove(prog_ + picture);
    plain_.clear();
    infos_.clear();
    w.photobtn12->click();
    EXPECT_TRUE(w.cPanel->isVisible());
    EXPECT_TRUE(w.Imagec[0]->pixmap().isNull());
    EXPECT_TRUE(plain_.isEmpty());
    EXPECT_TRUE(infos_.isEmpty());
    answers_ = {kResultNo};
    w.close();
}

TEST_F(MainFormTest, BackupTimerWritesWhenDueAndNotASecondEarlier) {
    Window w(*this);
    ASSERT_TRUE(w.FormCreate());
    // Stopped so that the ticks are the calls made below and real time adds none.
    w.autobackupTimer->stop();
    ModalScript s;
    newWorkScript(s, place(QStringLiteral("工事D")));
    s.start();
    w.show();
    ASSERT_TRUE(w.start_syori());
    ASSERT_TRUE(w.work.st().photos.sdata(1)->setField(PhotoField::title, QStringLiteral("写真あり")));
    ASSERT_TRUE(w.work.st().photos.sdata(1)->setFilename(tmp_.file("p.jpg")));
    // Five minutes at one tick a second make 300 ticks: after 299 no file may exist, and the 300th
    // brings exactly one.
    currentsettings.backupcycle = 5;
    const QString folder = datafolder + QStringLiteral("/成果元帳バックアップ");
    // Reads the folder anew on each call, so the same expression serves before and after the
    // backup.
    auto backups = [&] { return QDir(folder).entryList(QDir::Files).size(); };
    for (int i = 0; i < 299; ++i) w.autobackupTimerTimer();
    w.work.markModified(1);
    EXPECT_EQ(backups(), 0);
    w.autobackupTimerTimer();
    w.work.markModified(1);
    EXPECT_EQ(backups(), 1);
    // The count starts again from zero after a backup, so the next one is a full cycle away.
    EXPECT_EQ(w.clock.backupcounter, 0);
    answers_ = {kResultNo};
    w.close();
}

// Backup numbers need only be whole numbers: -3 is taken and stored as -3, "5分" is refused and
// leaves the stored value as it was.
TEST_F(MainFormTest, OptionsTakeAnyWholeBackupNumber) {
    Window w(*this);
    ASSERT_TRUE(w.FormCreate());
    // The dialog is never shown; its fields are filled and its check is called directly.
    Tkankyousetteidlg d(dialogs_, w.pickerStart);
    d.hyoujunhozonbasyoEdit->setText(place(QStringLiteral("標準")));
    const QString cycleKey = QStringLiteral("元帳ﾊﾞｯｸｱｯﾌﾟｻｲｸﾙ");
    const QString mostKey = QStringLiteral("元帳ﾊﾞｯｸｱｯﾌﾟ保存最大数");
    // The stored numbers are what the settings hold after the case, so the cases depend on their
    // order. For "7" with "4.5" they stay 5 and -3 from the case before: one bad number keeps the
    // good one from being stored as well.
    struct Case { const char* cycle; const char* most; bool ok; int storedCycle; int storedMost; };
    for (const Case& c : {Case{"-3", "50", true, -3, 50}, Case{"5", "0", true, 5, 0}, Case{"5分", "50", false, 5, 0},
                          Case{"5", "-3", true, 5, -3}, Case{"7", "4.5", false, 5, -3}, Case{"  -3", "40", true, -3, 40}}) {
        plain_.clear();
        d.backupcycleEdit->setText(QString::fromUtf8(c.cycle));
        d.backupfilesuumaxEdit->setText(QString::fromUtf8(c.most));
        EXPECT_EQ(d.check_and_change_data(), c.ok) << c.cycle << " " << c.most;
        EXPECT_EQ(plain_, c.ok ? QStringList() : QStringList{kBackupNumberMessage}) << c.cycle << " " << c.most;
        EXPECT_EQ(read_setting(QStringLiteral("環境"), cycleKey, QString()), QString::number(c.storedCycle)) << c.cycle;
        EXPECT_EQ(read_setting(QStringLiteral("環境"), mostKey, QString()), QString::number(c.storedMost)) << c.most;
        // The values in memory must agree with the settings file, after a refusal too.
        EXPECT_EQ(currentsettings.backupcycle, c.storedCycle) << c.cycle;
        EXPECT_EQ(currentsettings.backupmax, c.storedMost) << c.most;
    }
    // Shown again as stored, right-aligned in four characters.
    d.set_kankyoudlg_parameter();
    // -3 has two characters and gets two blanks in front. The dialog therefore reads back its own
    // padding, which is why "  -3" is among the accepted inputs above.
    EXPECT_EQ(d.backupcycleEdit->text(), QStringLiteral("  -3"));
    EXPECT_EQ(d.backupfilesuumaxEdit->text(), QStringLiteral("  40"));

    // A 0 in this cell is not accepted: the check returns false and puts 1 back.
    d.sg->item(4, 0)->setText(QStringLiteral("0"));
    d.kinsidriveEdit->setText(QStringLiteral("e,g"));
    infos_.clear();
    EXPECT_FALSE(d.check_and_change_data());
    EXPECT_EQ(d.sg->item(4, 0)->text(), QStringLiteral("1"));
    // One digit for each letter from b to z, 25 in all: e is the fourth and g the sixth, hence
    // 000101 and then zeros. The drives are stored although the check as a whole returned false.
    EXPECT_EQ(read_setting(QStringLiteral("デジカメ"), QStringLiteral("禁止ドライブ"), QString()),
              QStringLiteral("000101000000000000000000").leftJustified(25, u'0'));
}

TEST_F(MainFormTest, OpenExistingListsThePlacesLedgers) {
    const QString a = place(QStringLiteral("A"));
    const QString folder = a + QStringLiteral("/テッセル電子納品4データ/成果元帳");
    QDir().mkpath(folder);
    testsupport::writeBytes(folder + QStringLiteral("/1.moto"), "x");
    testsupport::writeBytes(folder + QStringLiteral("/2.moto"), "x");
    // The last file used decides which ledger is selected when the list opens, here the second and
    // not the first.
    write_setting(QStringLiteral("ファイル"), QStringLiteral("前回"), folder + QStringLiteral("/2.moto"));
    const QString empty = place(QStringLiteral("B"));
    TopenkizonmototyouDlg d(dialogs_);
    d.hozonbasyolist = {a, empty};
    d.FormShow();
    ASSERT_EQ(d.mototyouListBox->count(), 2);
    EXPECT_EQ(d.mototyouListBox->currentItem()->text(), QStringLiteral("2.moto"));
    // Deleted after the list was filled, so the dialog still offers a file that has gone and has
    // to notice it when OK is pressed.
    QFile::remove(folder + QStringLiteral("/2.moto"));
    d.OKBtnClick();
    ASSERT_EQ(infos_.size(), 1);
    EXPECT_TRUE(infos_[0].startsWith(QStringLiteral("下記のファイルは存在しません。")));
    // The second place has no ledger folder. Changing the row must report this and also empty the
    // list, so that no ledger of the first place stays on offer.
    d.hozonbasyoListBox->setCurrentRow(1);
    EXPECT_EQ(plain_, QStringList{QStringLiteral("error #8432")});
    EXPECT_EQ(d.mototyouListBox->count(), 0);
}

// The ledger list follows the place chosen with the keys as with the mouse, so 開く opens a
// ledger of the place shown.
TEST_F(MainFormTest, OpenExistingFollowsThePlaceChosenWithTheKeys) {
    const QString a = place(QStringLiteral("A")), c = place(QStringLiteral("C"));
    const QString sub = QStringLiteral("/テッセル電子納品4データ/成果元帳");
    QDir().mkpath(a + sub);
    QDir().mkpath(c + sub);
    testsupport::writeBytes(a + sub + QStringLiteral("/1.moto"), "x");
    testsupport::writeBytes(c + sub + QStringLiteral("/3.moto"), "x");
    TopenkizonmototyouDlg d(dialogs_);
    d.hozonbasyolist = {a, c};
    d.show();
    ASSERT_EQ(d.mototyouListBox->count(), 1);
    EXPECT_EQ(d.mototyouListBox->item(0)->text(), QStringLiteral("1.moto"));
    d.hozonbasyoListBox->setFocus();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the row and the ledger list can be checked
    // straight away.
    QCoreApplication::sendEvent(d.hozonbasyoListBox, &down);
    ASSERT_EQ(d.hozonbasyoListBox->currentRow(), 1);
    ASSERT_EQ(d.mototyouListBox->count(), 1);
    EXPECT_EQ(d.mototyouListBox->item(0)->text(), QStringLiteral("3.moto"));
    // Nothing was selected by hand in the ledger list, so OK takes the ledger that the change of
    // place selected.
    d.OKBtnClick();
    EXPECT_EQ(d.kizonmototyoufilename, c + sub + QStringLiteral("/3.moto"));
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(infos_.isEmpty());
    EXPECT_TRUE(plain_.isEmpty());
}

TEST_F(MainFormTest, PrintButtonOfThePhotoPanelOpensTheThreeWaysToPrint) {
    // The help window reads its pages from the program folder, so the real ones are copied there.
    const QString help = testsupport::sourceDir() + QStringLiteral("/data/tessel4/help");
    QDir().mkpath(prog_ + QStringLiteral("/help"));
    for (const QString& f : QDir(help).entryList(QDir::Files))
        QFile::copy(help + u'/' + f, prog_ + QStringLiteral("/help/") + f);
    Window w(*this);
    ASSERT_TRUE(w.FormCreate());
    w.ensure_panels();  // as start-up builds them once the splash has gone
    w.photobtn10->click();
    // Checked before the first entry is read; it also shows that the button gives a single
    // message.
    ASSERT_EQ(infos_.size(), 1);
    EXPECT_TRUE(infos_[0].contains(QStringLiteral("３つの方法")));
    QTextBrowser* h = help_window();
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(h->source().toLocalFile().endsWith(QStringLiteral("/help/28.html")));
    const QString text = h->toPlainText();
    for (const char* way : {"方法１", "方法２", "方法３", "電子成果 閲覧 検索 印刷", "工事写真 帳作成", "サムネール印刷"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(way))) << way;
    h->close();
}

// While the start dialog and the input screens stand in front, the main window is out of sight
// (not a strip at the screen's edge); the panel brings it back inside the screen.
// The first window is the empty 200 × 100 one: its panels come once the splash has gone (no
// splash page here), hidden until the start dialog chooses one, and then show their memo.
TEST_F(MainFormTest, PanelsAreBuiltAfterTheSplashHiddenUntilChosen) {
    const QString corins = QStringLiteral("/CORINS工種・工法型式.txt");
    ASSERT_TRUE(QFile::copy(testsupport::sourceDir() + QStringLiteral("/data/tessel4") + corins, prog_ + corins));
    Window w(*this);
    ASSERT_TRUE(w.FormCreate());
    w.show();
    // FormCreate and show leave the panels unbuilt; FormShow creates them.
    EXPECT_EQ(w.cPanel, nullptr);
    w.FormShow();
    ASSERT_NE(w.cPanel, nullptr);
    ASSERT_NE(w.gPanel, nullptr);
    ASSERT_NE(w.sPanel, nullptr);
    // isHidden asks about the widget's own state, so it shows that the panels themselves were
    // hidden and not merely covered by a hidden parent.
    for (QWidget* p : {w.cPanel, w.gPanel, w.sPanel}) EXPECT_TRUE(p->isHidden());
    EXPECT_EQ(w.cPanel->parentWidget(), w.centralWidget());
    w.cpanel_show();
    EXPECT_TRUE(w.cPanel->isVisible());
    const auto* memo = w.cPanel->findChild<QPlainTextEdit*>();
    ASSERT_NE(memo, nullptr);
    EXPECT_TRUE(memo->toPlainText().contains(QStringLiteral("しなければならないのはINDEX_C")));
    answers_ = {kResultNo};
    w.close();
}

// The album tree's 様式 as the user left it (ツリー/様式) is the one the window starts with; any
// value but 様式Ａ stands for 様式Ｂ.
TEST_F(MainFormTest, TreeStyleSettingIsTakenWhenTheWindowIsShown) {
    const struct {
        QString stored, taken;
    } cases[] = {{QString(), QStringLiteral("様式Ａ")},
                 {QStringLiteral("様式Ｂ"), QStringLiteral("様式Ｂ")},
                 {QStringLiteral("様式Ａ"), QStringLiteral("様式Ａ")},
                 {QStringLiteral("B"), QStringLiteral("様式Ｂ")}};
    const QString corins = QStringLiteral("/CORINS工種・工法型式.txt");
    ASSERT_TRUE(QFile::copy(testsupport::sourceDir() + QStringLiteral("/data/tessel4") + corins, prog_ + corins));
    for (const auto& c : cases) {
        Window w(*this);
        ASSERT_TRUE(w.FormCreate());
        // Written between FormCreate and FormShow, because the style is taken when the window is
        // shown. The case without a setting has to be the first, since what a later case writes
        // stays in the same settings file.
        if (!c.stored.isEmpty()) write_setting(QStringLiteral("ツリー"), QStringLiteral("様式"), c.stored);
        w.show();
        w.FormShow();
        EXPECT_EQ(w.work.st().tree.yousiki, c.taken) << c.stored.toStdString();
        answers_ = {kResultNo};
        w.close();
    }
}

TEST_F(MainFormTest, MainWindowIsOutOfSightBehindTheStartDialogAndBackWithItsPanel) {
    const QString where = place(QStringLiteral("工事B"));
    Window w(*this);
    ASSERT_TRUE(w.FormCreate());
    w.show();
    bool seenHidden = false;
    ModalScript s;
    s.then<TstartDlg>([&](TstartDlg* d) {
        // Noted while the dialog is open, as the window's state after start_syori would say
        // nothing about it.
        seenHidden = !w.isVisible();
        d->reject();
    });
    s.start();
    EXPECT_FALSE(w.start_syori());
    EXPECT_TRUE(seenHidden);
    // The flag must be on once start_syori is over, or closing the last window would not end the
    // program.
    EXPECT_TRUE(QGuiApplication::quitOnLastWindowClosed());

    Window w2(*this);
    ASSERT_TRUE(w2.FormCreate());
    w2.show();
    ModalScript s2;
    newWorkScript(s2, where, 1);
    s2.start();
    ASSERT_TRUE(w2.start_syori());
    EXPECT_TRUE(w2.isVisible());
    // frameGeometry includes the title bar and borders, so the whole window has to fit, not only
    // its contents.
    EXPECT_TRUE(w2.screen()->availableGeometry().contains(w2.frameGeometry()));
    EXPECT_TRUE(QGuiApplication::quitOnLastWindowClosed());
    answers_ = {kResultNo};
    w2.close();
}

// The guide standing for the work-folder dialog closes with it however it closes.
TEST_F(MainFormTest, WorkFolderDialogClosesItsGuideOnEveryClose) {
    for (const int result : {int(QDialog::Accepted), int(QDialog::Rejected)}) {
        // The state is shared by the whole program, so each pass sets it again as if the guide
        // were open.
        guide::GuideState& g = guide::guide_state();
        g.zcno = 1;
        g.zguideno = 3;
        // The log keeps growing, so the entries already there are counted first and exactly one
        // more is expected.
        const qsizetype before = logText().count(QStringLiteral("zopenillll enterno=27"));
        const FolderPickerStart pickerStart(nullptr, nullptr);
        ThozonbasyoDlg d(1, exefolder, dialogs_, pickerStart);
        d.show();
        // Called through QDialog, where done is public; being virtual, it still reaches the
        // dialog's own handling of the close.
        static_cast<QDialog&>(d).done(result);
        EXPECT_EQ(logText().count(QStringLiteral("zopenillll enterno=27")), before + 1) << result;
        EXPECT_EQ(g.zcno, 0) << result;
    }
}

// The guide standing beside the start dialog closes (entry 33) once, whichever way the dialog
// closes: its own buttons, a ledger chosen through 既存 or a backup, the close box or Esc.
TEST_F(MainFormTest, StartDialogClosesItsGuideOnEveryWayOut) {
    const QString backup = tmp_.file("成果元帳バックアップ/工事.moto");
    testsupport::writeBytes(backup, "x");
    const struct Case {
        const char* way;
        std::function<void(TstartDlg&)> close;
    } cases[] = {
        {"次へ", [](TstartDlg& d) { d.nextButton->click(); }},
        {"終了", [](TstartDlg& d) { d.cancelButton->click(); }},
        {"テッセル写真仕分け", [](TstartDlg& d) { d.siwake_directstartButton->click(); }},
        {"既存: a ledger not listed", [](TstartDlg& d) {
             // 既存 opens a second dialog inside the call below. The answerer must exist before that
             // call, and presses the button it finds by its object name.
             testsupport::ModalAnswerer answer({[](QWidget* w) {
                 if (auto* b = w->findChild<QAbstractButton*>(QStringLiteral("MakatiButton1"))) b->click();
             }});
             d.RadioButton2MouseDown();
         }},
        {"a backup chosen", [this, backup](TstartDlg& d) {
             // The file chooser returns this backup, and choosing it closes the start dialog
             // without a press of Next.
             dialogs_.files = {backup};
             d.RadioButton4Click();
         }},
        {"close box", [](TstartDlg& d) { d.close(); }},
        {"Esc", [](TstartDlg& d) {
             // The key goes to the dialog itself, not to one of its buttons, and so takes the way
             // of a real Esc.
             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(&d, &esc);
         }},
    };
    PhotoinHost photoin;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        guide::GuideState& g = guide::guide_state();
        g.zcno = 1;
        g.zguideno = 2;
        TstartDlg d(dialogs_, photoin);
        d.show();
        // Counted after the dialog is shown, so that only what the closing adds is measured. Two
        // entries would mean that one way out runs the closing twice.
        const qsizetype before = logText().count(QStringLiteral("zopenillll enterno=33"));
        c.close(d);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(logText().count(QStringLiteral("zopenillll enterno=33")), before + 1);
        EXPECT_EQ(g.zcno, 0);
    }
}

// While a screen pauses the one-second tick (the CORINS import of INDEX_C) the tick counts no
// backup seconds; the pause's end leaves the mark of the open INDEX_C screen as it was.
TEST_F(MainFormTest, PausedTickCountsNothingAndItsEndKeepsTheOpenScreensMark) {
    Window w(*this);
    wire_main_program(w);
    ASSERT_TRUE(w.FormCreate());
    w.autobackupTimer->stop();
    ModalScript s;
    newWorkScript(s, place(QStringLiteral("工事P")));
    s.start();
    w.show();
    ASSERT_TRUE(w.start_syori());
    // One normal tick first, so that the count compared below comes from a running clock.
    w.autobackupTimerTimer();
    const int counted = w.clock.backupcounter;
    w.subformflag = true;  // as the INDEX_C button sets it while its screen is open
    w.entryHost.pause(true);
    // Five ticks during the pause must leave the count as it was; the single tick after it adds
    // one, so the missed seconds are not made up.
    for (int i = 0; i < 5; ++i) w.autobackupTimerTimer();
    EXPECT_EQ(w.clock.backupcounter, counted);
    w.entryHost.pause(false);
    EXPECT_TRUE(w.subformflag);
    w.autobackupTimerTimer();
    EXPECT_EQ(w.clock.backupcounter, counted + 1);
    w.subformflag = false;
    answers_ = {kResultNo};
    w.close();
}

// After a command leaves the ledger unnamed (paste-all), the title no longer names the old file,
// so it agrees with the creation command that asks for a save first.
TEST_F(MainFormTest, TitleShowsAnUnnamedLedgerOnceACommandDroppedItsName) {
    Window w(*this);
    ASSERT_TRUE(w.FormCreate());
    const QString file = tmp_.path() + QStringLiteral("/工事C.moto");
    testsupport::writeBytes(file, "x");
    w.work.st().mototyoufilename = file;
    w.show_mainform_caption();
    ASSERT_TRUE(w.windowTitle().endsWith(QStringLiteral("工事C.moto")));
    w.work.st().mototyoufilename.clear();
    // Clearing the name does not touch the title by itself; the notice of a change has to bring it
    // up to date, without a call of show_mainform_caption.
    w.work.markModified(0);
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral("未指定"))) << w.windowTitle().toStdString();
}

// The delivery panel's data buttons follow the work's records: colours that no longer match the
// records are put right when the work tells of a change, but not while a screen of the panel is open.
TEST_F(MainFormTest, DataButtonsFollowTheDeliveryRecords) {
    Window w(*this);
    ASSERT_TRUE(w.FormCreate());
    w.show();
    ModalScript start;
    newWorkScript(start, place(QStringLiteral("工事D")));
    start.start();
    ASSERT_TRUE(w.start_syori());
    ASSERT_FALSE(w.cPanel->isHidden());
    // The colour that fits the records of the new work, kept for comparison. It must differ from
    // fuchsia, which serves below as the wrong colour.
    const QColor face = w.cbtn3->Color();
    ASSERT_NE(face, kFuchsia);

    // As while a screen of the panel is open: the wrong colour has to survive the notice.
    w.subformflag = true;
    w.cbtn3->setColor(kFuchsia);
    w.work.deliveryEdited();
    EXPECT_EQ(w.cbtn3->Color(), kFuchsia);

    w.subformflag = false;
    w.work.deliveryEdited();
    EXPECT_EQ(w.cbtn3->Color(), face);
    w.cbtn3->setColor(kFuchsia);
    // Starting another work is a second way for the records to change and must correct the colour
    // too; the empty ledger leads to the same colour as the new work did.
    w.work.begin(LedgerState());
    EXPECT_EQ(w.cbtn3->Color(), face);
}
