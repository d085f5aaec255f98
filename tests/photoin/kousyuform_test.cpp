/*
 * Drives the classification screen and the dialogs it opens, the floor dialog and the usage
 * conditions, as a user would, and reads the result from the ledger state, the saved settings and
 * the recorded boxes. A test builds a ScreenFixture, changes currentsettings and copies a template
 * tree if it needs one, and builds the form after that. It then sets the slot's texts and sdatano,
 * calls FormShow or show, fills the fields and presses OK. FormShow suffices for field contents;
 * tests about focus, visibility or position show the window. Modal dialogs are answered through
 * the exec hooks and the scripted answers of the host.
 */
#include "common/oneatatime.h"
#include "photoin/qaform.h"
#include "common/mainsettings.h"
#include "ledger/work.h"
#include "common/paths.h"
#include "common/settings.h"
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "photoin/kousyuform.h"
#include "photoin/missingphoto.h"
#include "platformui/screenfit.h"
#include "photoinhostfixture.h"
#include "scripteddialogs.h"
#include "testsupport.h"

#include <QApplication>
#include <QButtonGroup>
#include <QListWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QGroupBox>
#include <QImage>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace t4;

namespace {

// One work with three tree nodes and three photo records, of which record 1 alone has a file, plus
// a host whose dialogs record their texts. The order of the members matters: st refers into work,
// pin takes the addresses of work and svc, and infos and boxes refer into pin.
struct ScreenFixture {
    // Settings of its own: the recent phrases and counters start empty in every test.
    testsupport::TempDir data;
    // Read while the members are built, so before the constructor body replaces the variable.
    QByteArray oldXdg = qgetenv("XDG_DATA_HOME");
    Work work;
    LedgerState& st = work.st();
    testsupport::BoxCalls svcBoxes;  // the services' boxes
    LedgerServices svc;
    TestPhotoinHost pin{&work, &svc};
    QStringList& infos = pin.dialogs.infos;
    QStringList& boxes = pin.dialogs.plains;  // the window's and the services' plain boxes
    // Kept apart from boxes, so that a test can tell whether a message went to the window's
    // dialogs or to programBoxes.
    QStringList programPlains;
    testsupport::CallbackDialogs programBoxes;
    ScreenFixture() {
        // The variable has to change before setup_program_paths, which sets the folders from it.
        // The settings are global, so they are also reset here to keep one test from seeing the
        // values of another.
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        setup_program_paths();
        currentsettings = mainsettings{};
        // Without the tree no template file is needed; tests of the tree turn it on before they
        // build the form.
        currentsettings.kousyutreehyouji = false;
        svc.dialogs = &svcBoxes;
        // The services' messages join the window's in the same lists, so an empty list means that
        // neither side spoke.
        svcBoxes.onInformation = [this](const QString& s) { infos << s; };
        svcBoxes.onPlain = [this](const QString& s) { boxes << s; };
        programBoxes.onPlain = [this](const QString& s) { programPlains << s; };
        TreeNode* root = st.tree.addChild(nullptr, "工事");
        st.tree.addChild(root, "着手前及び完成写真");
        st.tree.addChild(root, "施工状況写真");
        for (int i = 1; i <= 3; ++i) st.photos.create_initialize_sdata(i);
        st.photos.sdatasuu = 3;
        st.photos.sdata(1)->filename = "/p/1.jpg";
        st.photos.sdata(1)->flagteisyutu = true;
        st.photos.sdata(1)->othersmemolist = {"代表写真/非代表写真：非代表", "施工者：A"};
    }
    // The body runs before the members are destroyed, so the paths are turned back while the
    // temporary folder still exists.
    ~ScreenFixture() {
        qputenv("XDG_DATA_HOME", oldXdg);
        setup_program_paths();
    }
};

// Copies a shipped template tree (.tree and .tree2) into the data folder.
bool putShippedTree(const char* treeName) {
    // datafolder is the one set by the fixture, so a ScreenFixture has to exist before this is
    // called, and the form has to come after it.
    const QString folder = datafolder + "/テンプレートツリー";
    QDir().mkpath(folder);
    const QString src = testsupport::sourceDir() + "/data/tessel4/テンプレートツリー/";
    for (const char* ext : {".tree", ".tree2"}) {
        const QString name = QString(treeName) + ext;
        // QFile::copy does not overwrite, so a file left from an earlier call would make it fail.
        QFile::remove(folder + "/" + name);
        if (!QFile::copy(src + name, folder + "/" + name)) return false;
    }
    return true;
}

}  // namespace

TEST(ClassificationScreen, FilesThePhotoAndWritesMemoAndRecentPhrases) {
    ScreenFixture fx;
    TkousyuForm form(fx.pin.host);
    // These are the placeholder texts of an unclassified photo. FormShow has to turn them into
    // empty fields, or they would be filed as if they had been typed.
    form.daibunruii = "(未入力)";
    form.kubunn = "(未入力)";
    form.currentkousyu = "(工種・種別・細別未指定)";
    form.sdatano = 1;
    form.FormShow();
    EXPECT_TRUE(form.edit[1]->text().isEmpty());
    form.edit[1]->setText("工事");
    form.edit[2]->setText("施工状況写真");
    // The blanks around the word are trimmed: the node and the recorded phrase below are both
    // plain 舗装工.
    form.edit[3]->setText(" 舗装工 ");
    form.edit[6]->setText("北側");
    form.kousyuOKButtonClick();
    EXPECT_EQ(form.result(), QDialog::Accepted) << fx.boxes.join("|").toStdString() << fx.infos.join("|").toStdString();
    const tsdata& d = *fx.st.photos.sdata(1);
    // The tree had nodes 0 to 2, so the new 工種 below 施工状況写真 becomes node 3.
    EXPECT_EQ(d.kousyuno, 3);
    EXPECT_EQ(fx.st.tree.nodeAt(3)->text, QString("舗装工"));
    EXPECT_EQ(fx.st.tree.nodeAt(3)->data->alist, QStringList{"/p/1.jpg"});
    EXPECT_EQ(d.kubun, QString("施工状況写真"));
    // The text of field 6 goes into a memo line of its own, here placed between the two lines that
    // were there.
    EXPECT_EQ(d.othersmemolist, (QStringList{"代表写真/非代表写真：非代表", "工種区分予備：北側", "施工者：A"}));
    EXPECT_EQ(read_setting("環境", "工種記録3", ""), QString("舗装工■"));
    EXPECT_TRUE(read_setting("環境", "工種記録2", "").isEmpty());  // a listed 写真区分 is not recorded
    EXPECT_EQ(read_setting("ツリー", "自動作成回数", ""), QString("1"));
    // The screens follow in this order, and the work is marked changed last.
    EXPECT_EQ(fx.pin.sent, (QStringList{"photosChanged", "flageditt"}));
}

TEST(ClassificationScreen, WrongDaibunruiKeepsTheScreenOpenAndChangesNothing) {
    ScreenFixture fx;
    TkousyuForm form(fx.pin.host);
    form.sdatano = 1;
    form.FormShow();
    form.edit[1]->setText("道路工事");
    form.kousyuOKButtonClick();
    // A refusal leaves the result unaccepted, and the checks below make sure that it came before
    // the photo, the tree or the host was touched. A kousyuno of -1 is an unfiled photo.
    EXPECT_NE(form.result(), QDialog::Accepted);
    EXPECT_TRUE(fx.boxes.isEmpty());
    ASSERT_EQ(fx.infos.size(), 1);
    EXPECT_TRUE(fx.infos[0].startsWith("大分類の所には入力されているデータが異常です。"));
    EXPECT_EQ(fx.st.photos.sdata(1)->kousyuno, -1);
    EXPECT_EQ(fx.st.tree.count(), 3);
    EXPECT_TRUE(fx.pin.sent.isEmpty()) << fx.pin.sent.join(' ').toStdString();
}

// The work-type guideline is asked through the window's boxes; its answer decides the filing.
TEST(ClassificationScreen, GuidelineQuestionDecidesTheFiling) {
    // A failing ASSERT leaves the test at once; the guard puts the global setting back on that way
    // out too.
    const auto reset = qScopeGuard([] { currentsettings.kousyumeyasu = 0; });
    for (const int answer : {kAnswerNo, kAnswerYes}) {
        SCOPED_TRACE(answer);
        ScreenFixture fx;
        currentsettings.kousyumeyasu = 1;
        // The answer has to be in place before OK is pressed, because the question is asked and
        // answered within that call.
        fx.pin.dialogs.answers = {answer};
        TkousyuForm form(fx.pin.host);
        form.sdatano = 1;
        form.FormShow();
        // Fields 3 to 5 stay empty. A 品質管理写真 without a 工種 goes against the guideline, and that
        // raises the question.
        form.edit[1]->setText("工事");
        form.edit[2]->setText("品質管理写真");
        form.kousyuOKButtonClick();
        ASSERT_EQ(fx.pin.dialogs.questions.size(), 1);
        EXPECT_EQ(fx.pin.dialogs.questions[0], "目安では大分類が「工事」で写真区分が「品質管理写真」の場合は、工種には\r"
                                               "入力すると規定されています。\r\rこの目安に反しますがこのまま入力していいですか？");
        EXPECT_EQ(fx.pin.dialogs.buttonSets[0], "mbyes,mbno");
        // Comparing with the answer covers both rounds: No leaves the screen open and the photo
        // unfiled, Yes accepts and files it.
        EXPECT_EQ(form.result() == QDialog::Accepted, answer == kAnswerYes);
        EXPECT_EQ(fx.st.photos.sdata(1)->kousyuno >= 0, answer == kAnswerYes);
        EXPECT_TRUE(fx.programPlains.isEmpty());
    }
}

TEST(ClassificationScreen, FieldsFromTheWorkTypeTextAndTheMemo) {
    ScreenFixture fx;
    // Added behind the fixture's two lines, so the value has to be found by its label and not by
    // its place.
    fx.st.photos.sdata(1)->othersmemolist << "工種区分予備：東";
    TkousyuForm form(fx.pin.host);
    form.daibunruii = "工事";
    form.kubunn = "施工状況写真";
    // The three parts A, B and C belong to fields 3 to 5. The fourth, D, must not spill into field
    // 6, which is filled from the memo.
    form.currentkousyu = "A■B■C■D";
    form.sdatano = 1;
    form.FormShow();
    EXPECT_EQ(form.edit[3]->text(), QString("A"));
    EXPECT_EQ(form.edit[5]->text(), QString("C"));
    EXPECT_EQ(form.edit[6]->text(), QString("東"));
    // Called directly in place of a focus change; field 5 is 細別, as the title of the rules shows.
    form.Edit1Enter(5);
    EXPECT_TRUE(form.kiteiLabel->text().contains("【記入必要度】"));
    EXPECT_EQ(form.kiteiGroup->title(), QString("入力規定 《 細別 》"));
}

TEST(ClassificationScreen, BuildingTreeAsksForFloorsAndExpandsThem) {
    ScreenFixture fx;
    currentsettings.kousyutreehyouji = true;
    ASSERT_TRUE(putShippedTree("「工事写真の撮り方」フォルダ構成例"));
    fx.st.worktype = 5;
    fx.st.mototreekind = 2;
    TkousyuForm form(fx.pin.host);
    int asked = 0;
    // The hook stands in for running the dialog: it sets the controls and returns the result, so
    // no modal loop waits for a user.
    form.execFloors = [&](Tkousyu_tatemonokouzouDlg& d) {
        ++asked;
        d.saigekaiCB->setCurrentIndex(4);   // B1F
        d.saijyoukaiCB->setCurrentIndex(6); // 2F
        d.kairb2->setChecked(true);
        return int(QDialog::Accepted);
    };
    form.sdatano = 1;
    form.FormShow();
    EXPECT_EQ(asked, 1);
    // Row 4 gives floor 0, B1F, and row 6 gives floor 2, 2F: the number is the row less 4.
    EXPECT_EQ(fx.st.tatemonosaigekai, 0);
    EXPECT_EQ(fx.st.tatemonosaijyoukai, 2);
    QStringList texts;
    // The iterator also visits items inside collapsed branches, so the whole tree is searched for
    // the floors and for the 各階毎 they replace.
    for (QTreeWidgetItemIterator it(form.kousyuTree); *it; ++it) texts << (*it)->text(0);
    EXPECT_FALSE(texts.join("|").contains("各階毎"));
    EXPECT_TRUE(texts.contains("B1F"));
    EXPECT_TRUE(texts.contains("2F"));
    EXPECT_EQ(form.kousyulevel, 2);
}

TEST(FloorDialog, DefaultsAndComboTouch) {
    Tkousyu_tatemonokouzouDlg d;
    EXPECT_TRUE(d.kairb1->isChecked());
    // The defaults are rows 3 and 9 of the floor list.
    EXPECT_EQ(d.saigekaiCB->currentText(), QString("B2F"));
    EXPECT_EQ(d.saijyoukaiCB->currentText(), QString("5F"));
    d.show();
    d.saijyoukaiCB->setCurrentIndex(2);  // below the lowest floor: passed on as chosen
    // Changing a box is enough to move the answer away from kairb1; no button was clicked.
    EXPECT_TRUE(d.kairb2->isChecked());
}

// A fixed dialog centred on the screen, wherever the classification screen that opens it stands.
TEST(FloorDialog, CentredOnTheScreenNotOverItsOpener) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget opener;
    // The opener fills the upper left part of the screen, so a dialog centred over it would stand
    // far from the centre of the screen.
    opener.setGeometry(area.left() + 8, area.top() + 32, area.width() / 2, area.height() / 2);
    opener.show();
    Tkousyu_tatemonokouzouDlg d(&opener);
    d.show();
    // Lets the pending show and move events run before the geometry is read.
    QApplication::processEvents();
    EXPECT_EQ(d.minimumSize(), d.maximumSize()) << "not a fixed dialog";
    const QRect frame = plat::framed(&d);
    // The two pixels allow for rounding when the centre of an odd size is taken.
    EXPECT_LE((frame.center() - area.center()).manhattanLength(), 2) << frame.x() << "," << frame.y();
}

// Entering either floor box, by the mouse or the keys, switches the answer to "その他".
TEST(FloorDialog, EnteringAFloorBoxChoosesOther) {
    for (const bool lowest : {true, false}) {
        SCOPED_TRACE(lowest);
        Tkousyu_tatemonokouzouDlg d;
        d.show();
        QApplication::setActiveWindow(&d);
        // The focus is parked on OK first, so that the change to the box below is a real entry.
        // The next line makes sure that parking it has not switched the answer already.
        d.OKBtn->setFocus();
        ASSERT_TRUE(d.kairb1->isChecked());
        QComboBox* box = lowest ? d.saigekaiCB : d.saijyoukaiCB;
        box->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_TRUE(d.kairb2->isChecked());
        // Entering a box changes the answer alone: rows 3 and 9, B2F and 5F, remain.
        EXPECT_EQ(box->currentIndex(), lowest ? 3 : 9);  // the floors stay as shown
    }
}

// Shown again after use, the screen starts in 大分類 with its rules, whichever field was left.
TEST(ClassificationScreen, EachShowingFocusesDaibunruiWithItsRules) {
    ScreenFixture fx;
    currentsettings.kiteihyouji2 = true;
    TkousyuForm form(fx.pin.host);
    form.sdatano = 1;
    form.show();
    // Focus events need an active window, so it is activated here and again after the second
    // showing.
    QApplication::setActiveWindow(&form);
    QApplication::processEvents();
    form.edit[2]->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(form.kiteiGroup->title(), QString("入力規定 《 写真区分 》"));
    // The focus leaves field 2 for a button before hiding, so that neither the button nor 写真区分 may
    // carry over to the next showing.
    form.kousyuOKButton->setFocus();
    form.hide();
    form.show();
    QApplication::setActiveWindow(&form);
    QApplication::processEvents();
    // focusWidget is the focus the window itself remembers, so the check holds even if the window
    // system gives the focus to another window.
    EXPECT_EQ(form.focusWidget(), form.edit[1]);
    EXPECT_EQ(form.current_i, 1);
    EXPECT_EQ(form.kiteiGroup->title(), QString("入力規定 《 大分類 》"));
    EXPECT_TRUE(form.kiteiLabel->text().contains("工事写真は常に「工事」と記入する。"));
    form.hide();
}

// A phrase picked in the list with the keys goes into the field, as a click does.
TEST(ClassificationScreen, PhraseChosenWithTheKeysFillsTheField) {
    ScreenFixture fx;
    TkousyuForm form(fx.pin.host);
    form.sdatano = 1;
    form.show();
    QApplication::setActiveWindow(&form);
    // Opens the phrase list for 大分類. Its row 0 is a heading in ＜＞ and not a phrase.
    form.Edit1Enter(1);
    ASSERT_TRUE(form.gokuListBox->isVisible());
    ASSERT_TRUE(form.gokuListBox->item(0)->text().contains("＜"));
    form.gokuListBox->setFocus();
    QApplication::processEvents();
    form.gokuListBox->setCurrentRow(0);  // the header: nothing
    EXPECT_TRUE(form.edit[1]->text().isEmpty());
    // From row 0 the key moves to row 1, whose phrase is 工事. The move alone has to fill the field
    // and close the list, without Enter or a click.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(form.gokuListBox, &down);
    EXPECT_EQ(form.edit[1]->text(), QString("工事"));
    EXPECT_FALSE(form.gokuListBox->isVisible());
    form.hide();
}

TEST(UsageConditionsDialog, HeightCheckedOnlyWhileTheTreeIsShown) {
    ScreenFixture fx;
    currentsettings.kousyutreehyouji = true;
    {
        Tkousyu_kankyoudlg d(fx.pin.host);
        // One below the lower limit: the box appears and the dialog stays open, so that the same
        // dialog can be corrected and accepted with 300.
        d.kousyutreegbheightEdit->setText("299");
        d.OKBtnClick();
        EXPECT_EQ(fx.boxes.last(), kTreeHeightMessage);
        EXPECT_NE(d.result(), QDialog::Accepted);
        d.kousyutreegbheightEdit->setText("300");
        d.OKBtnClick();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(read_setting("環境", "kousyutreegbheight", ""), QString("300"));
    }
    {
        Tkousyu_kankyoudlg d(fx.pin.host);
        // Button 1 turns the tree off. The height is then not checked, and "abc" leaves the 300
        // stored by the block above in place, so the blocks depend on their order.
        d.treerg->button(1)->click();
        d.meyasuRG->button(2)->click();
        d.kousyutreegbheightEdit->setText("abc");
        d.OKBtnClick();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(read_setting("環境", "工種ツリー表示", ""), QString("否"));
        EXPECT_EQ(currentsettings.kousyutreegbheight, 300);
    }
    {
        Tkousyu_kankyoudlg d(fx.pin.host);
        d.meyasuRG->button(1)->click();
        d.reject();
        // The guideline choice is kept although the dialog is rejected. The block above chose
        // button 2, so a 1 can come from nowhere but this dialog.
        EXPECT_EQ(read_setting("環境", "工種入力目安", ""), QString("1"));
    }
    {
        Tkousyu_kankyoudlg d(fx.pin.host);
        d.helpPanel->click();
        EXPECT_EQ(fx.pin.services.help, QList<int>{510});
    }
}

// Opened the way the photo screen opens it: showing fills the tree, the phrase lists and the
// slot's current values.
TEST(ClassificationScreen, ShowingFillsTreePhrasesAndCurrentValues) {
    ScreenFixture fx;
    currentsettings.kousyutreehyouji = true;
    ASSERT_TRUE(putShippedTree("１９年度版新土木工事積算体系"));
    fx.st.worktype = 1;
    fx.st.photos.sdata(1)->othersmemolist << "工種区分予備：西";
    TkousyuForm form(fx.pin.host);
    // No template is selected beforehand, so the one found below must have been chosen by showing
    // the form with work type 1.
    form.treeselectCB->setCurrentIndex(-1);
    form.daibunruii = "工事";
    form.kubunn = "施工状況写真";
    form.currentkousyu = "舗装工■舗装準備工";
    form.sdatano = 1;
    form.show();
    EXPECT_EQ(form.edit[1]->text(), QString("工事"));
    EXPECT_EQ(form.edit[2]->text(), QString("施工状況写真"));
    EXPECT_EQ(form.edit[3]->text(), QString("舗装工"));
    EXPECT_EQ(form.edit[4]->text(), QString("舗装準備工"));
    EXPECT_EQ(form.edit[6]->text(), QString("西"));
    // Index n of kousyugokulist belongs to field n, and ■ closes each phrase.
    EXPECT_TRUE(form.kousyugokulist[1].contains("工事■"));
    EXPECT_TRUE(form.kousyugokulist[2].contains("施工状況写真■"));
    EXPECT_EQ(form.treeselectCB->currentText(), QString("１９年度版新土木工事積算体系.tree"));
    EXPECT_GT(form.kousyuTree->topLevelItemCount(), 0);
    form.hide();
}

// The template tree shows each level's folder: 工種, 種別, 細別 their own, the levels above 工種
// and below 細別 theirs.
TEST(ClassificationScreen, TemplateTreeShowsTheLevelsPictures) {
    ScreenFixture fx;
    currentsettings.kousyutreehyouji = true;
    const QString savedExe = exefolder;
    // exefolder is global, so it is put back even when an ASSERT ends the test. It points at the
    // source data before the form is built, so that the tree finds the pictures that the test
    // compares with.
    const auto restore = qScopeGuard([&] { exefolder = savedExe; });
    ASSERT_TRUE(putShippedTree("１９年度版新土木工事積算体系"));
    exefolder = testsupport::sourceDir() + "/data/tessel4";
    fx.st.worktype = 1;
    TkousyuForm form(fx.pin.host);
    form.sdatano = 1;
    form.FormShow();
    ASSERT_GT(form.kousyuTree->topLevelItemCount(), 0);
    auto picture = [](int n) {
        // The number is padded to two digits, so 2 reads 02.png. Both sides are converted to one
        // format, because images are compared here pixel by pixel.
        return QImage(testsupport::sourceDir() + QString("/data/tessel4/treeicons/%1.png").arg(n, 2, 10, QChar('0')))
            .convertToFormat(QImage::Format_ARGB32);
    };
    const int want[] = {2, 4, 6, 8, 14, 15, 16, 10};  // level - kousyulevel from -4 to 3
    int checked = 0;
    for (QTreeWidgetItemIterator it(form.kousyuTree); *it; ++it) {
        // The item keeps its level under UserRole. At the level of 工種 the offset is 0, which
        // selects want[4], picture 14; one level higher selects want[3], picture 8.
        const int offset = (*it)->data(0, Qt::UserRole).toInt() - form.kousyulevel;
        if (offset < -4 || offset > 3) continue;
        const QImage shown = (*it)->icon(0).pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(shown, picture(want[offset + 4])) << (*it)->text(0).toStdString();
        ++checked;
    }
    // Without this the test would also pass if the loop had compared nothing.
    EXPECT_GT(checked, 10);
}

// A newly pasted photo has no memo lines; the screen shows "(その他未入力)", so filing it is no error.
TEST(ClassificationScreen, FirstClassificationOfANewPhotoShowsNoError) {
    ScreenFixture fx;
    fx.st.photos.sdata(1)->othersmemolist.clear();
    TkousyuForm form(fx.pin.host);
    form.sdatano = 1;
    form.FormShow();
    form.edit[1]->setText("工事");
    form.edit[2]->setText("施工状況写真");
    form.kousyuOKButtonClick();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(fx.boxes.isEmpty()) << fx.boxes.join("|").toStdString();
    // The placeholder belongs to the screen: with field 6 empty it must not be written into the
    // record.
    EXPECT_TRUE(fx.st.photos.sdata(1)->othersmemolist.isEmpty());
    // The same form is accepted a second time, now with a text, and the memo gets its first line.
    form.edit[6]->setText("北");
    form.kousyuOKButtonClick();
    EXPECT_EQ(fx.st.photos.sdata(1)->othersmemolist, QStringList{"工種区分予備：北"});
}

// Typing makes the screen taller; it stays inside the screen with its buttons reachable.
TEST(ClassificationScreen, StaysInsideTheScreenWhenItGrows) {
    ScreenFixture fx;
    currentsettings.kiteihyouji2 = true;
    TkousyuForm form(fx.pin.host);
    form.sdatano = 1;
    form.show();
    const QRect area = form.screen()->availableGeometry();
    // The top edge stands 100 pixels above the lower end of the screen, so the rules opened by
    // field 5 leave no room below and the window has to move up.
    form.move(area.left() + 10, area.bottom() - 100);
    form.Edit1Enter(5);
    EXPECT_TRUE(area.contains(form.frameGeometry()));
    EXPECT_TRUE(area.contains(form.kousyuOKButton->mapToGlobal(QPoint(0, 0))));
    form.hide();
}

// A click on a work type of the template tree fills an empty 大分類 and 写真区分 from the levels
// above it, so the photo can be filed at once; values already typed stay.
TEST(ClassificationScreen, TreeClickFillsEmptyDaibunruiAndKubunFromThePath) {
    ScreenFixture fx;
    currentsettings.kousyutreehyouji = true;
    ASSERT_TRUE(putShippedTree("１９年度版新土木工事積算体系"));
    fx.st.worktype = 1;
    struct Case {
        QString daibunrui, kubun;        // the slot's texts
        QString wantDaibunrui, wantKubun;
    };
    const Case cases[] = {
        {"(未入力)", "(未入力)", "工事", "施工状況写真"},
        {"工事", "(未入力)", "工事", "施工状況写真"},
        {"工事", "品質管理写真", "工事", "品質管理写真"},
        {"測量", "(未入力)", "測量", ""},  // another 大分類: the path's 写真区分 is not its
    };
    // The cases share one fixture, so from the second on photo 1 is already filed and is filed
    // anew; the form is built afresh for each.
    for (const Case& c : cases) {
        TkousyuForm form(fx.pin.host);
        form.treeselectCB->setCurrentIndex(-1);
        form.daibunruii = c.daibunrui;
        form.kubunn = c.kubun;
        form.sdatano = 1;
        form.show();
        QTreeWidgetItem* item = nullptr;
        for (QTreeWidgetItemIterator it(form.kousyuTree); *it && !item; ++it) {
            QTreeWidgetItem* i = *it;
            // The same work type may occur in several branches, so the item is accepted by its
            // third ancestor. The tests for null come first because an item near the top has fewer
            // ancestors.
            if (i->text(0) == "土砂掘削" && i->parent() && i->parent()->parent() && i->parent()->parent()->parent() &&
                i->parent()->parent()->parent()->text(0) == "施工状況写真")
                item = i;
        }
        ASSERT_NE(item, nullptr);
        form.treeItemClicked(item);
        EXPECT_EQ(form.edit[1]->text(), c.wantDaibunrui) << c.daibunrui.toStdString();
        EXPECT_EQ(form.edit[2]->text(), c.wantKubun) << c.kubun.toStdString();
        // The item is the 細別, so its grandparent fills field 3 as 工種.
        EXPECT_EQ(form.edit[3]->text(), QString("道路土工"));
        EXPECT_EQ(form.edit[5]->text(), QString("土砂掘削"));
        // The 測量 case ends with the field texts; the others are filed at once with what the click
        // filled in.
        if (c.wantDaibunrui == "工事") {
            fx.boxes.clear();
            form.kousyuOKButtonClick();
            EXPECT_EQ(form.result(), QDialog::Accepted) << fx.boxes.join("|").toStdString();
            // The node is looked up by the photo's present number, since filing may have added
            // nodes. It has to be the deepest level, 土砂掘削.
            const TreeNode* node = fx.st.tree.nodeAt(fx.st.photos.sdata(1)->kousyuno);
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->text, QString("土砂掘削"));
            EXPECT_EQ(fx.st.photos.sdata(1)->kubun, c.wantKubun);
        }
        form.hide();
    }
}

// The usage conditions and the Q&A window asked for while one of their kind is open tell their
// box first and are shown all the same.
TEST(ClassificationScreen, SecondUsageOrQaWindowIsToldAndShown) {
    ScreenFixture fx;
    TkousyuForm form(fx.pin.host);
    int usage = 0, qa = 0;
    // The hooks count the showings and reject, so neither window really opens.
    form.execKankyou = [&](Tkousyu_kankyoudlg&) { return ++usage, int(QDialog::Rejected); };
    form.execQa = [&](Tq_aForm&) { return ++qa, int(QDialog::Rejected); };
    struct Case {
        const char* name;
        DialogKind& kind;
        QPushButton* button;
        QString box;
        int* shown;
    };
    const Case cases[] = {{"usage conditions", dialog_kind<Tkousyu_kankyoudlg>(), form.kankyouButton, "error #4444", &usage},
                          {"Q&A", dialog_kind<Tq_aForm>(), form.qaButton, "error #6654", &qa}};
    for (const Case& c : cases) {
        fx.boxes.clear();
        {
            // Holds the kind as an open window would. It is released at the end of this block, so
            // the second click below has to add a showing but no box.
            const OneAtATime held(c.kind);
            c.button->click();
        }
        EXPECT_EQ(fx.boxes, QStringList{c.box}) << c.name;
        EXPECT_EQ(*c.shown, 1) << c.name;
        c.button->click();
        EXPECT_EQ(fx.boxes.size(), 1) << c.name;
        EXPECT_EQ(*c.shown, 2) << c.name;
    }
}

// Record 1 as the only photo, a submission photo, gets guide 24 once; a photo that is not a
// submission photo gets guide 170. With the guide up, the tree and the rules open beside it and
// the screen stands at the screen's top left.
TEST(ClassificationScreen, PhotoGuidesOpenTheTreeAndTheRulesAtTheTopLeft) {
    struct Case {
        const char* what;
        int sdatano;
        bool teisyutu;
        bool secondPhoto;
        QList<int> guides;
    };
    const Case cases[] = {
        {"first submission photo alone", 1, true, false, {24}},
        {"submission photo with another photo", 1, true, true, {}},
        {"photo that is not a submission photo", 2, false, true, {170}},
        {"slot without a photo", 3, false, true, {}},
    };
    for (const Case& c : cases) {
        ScreenFixture fx;
        // The rules are off here and the tree is off in the fixture, so either being visible can
        // be caused by the guide alone.
        currentsettings.kiteihyouji2 = false;
        // The flag goes to record 1 whichever record is shown; the cases with record 2 or 3 use
        // those records as they were created.
        fx.st.photos.sdata(1)->flagteisyutu = c.teisyutu;
        if (c.secondPhoto) fx.st.photos.sdata(2)->filename = "/p/2.jpg";
        fx.pin.services.guideVisible = !c.guides.isEmpty();
        TkousyuForm form(fx.pin.host);
        form.sdatano = c.sdatano;
        form.show();
        EXPECT_EQ(fx.pin.services.guidesOnce, c.guides) << c.what;
        EXPECT_EQ(form.flagguideshowing, !c.guides.isEmpty()) << c.what;
        EXPECT_EQ(form.kiteiGroup->isVisible(), !c.guides.isEmpty()) << c.what;
        EXPECT_EQ(form.treeGroup->isVisible(), !c.guides.isEmpty()) << c.what;
        if (!c.guides.isEmpty()) {
            // Its frame at the corner: the client area lies below an assumed title bar.
            const QRect area = plat::work_area(&form);
            EXPECT_EQ(form.x(), area.left()) << c.what;
            EXPECT_LE(form.y(), area.top() + 40) << c.what;
        }
        form.hide();
    }
}

// While a template tree loads, the tree is hidden and the hourglass shows; both end with it.
TEST(ClassificationScreen, TreeHiddenUnderTheHourglassWhileItLoads) {
    ScreenFixture fx;
    currentsettings.kousyutreehyouji = true;
    ASSERT_TRUE(putShippedTree("１９年度版新土木工事積算体系"));
    fx.st.worktype = 1;
    TkousyuForm form(fx.pin.host);
    form.sdatano = 1;
    form.show();
    // Connected after the first showing, so what is noted comes from the load started below.
    bool hiddenWhileLoading = false;
    bool hourglass = false;
    // The load runs within one call, so its inner state is observed from a signal the model sends
    // for each insertion; afterwards tree and cursor are back to normal.
    QObject::connect(form.kousyuTree->model(), &QAbstractItemModel::rowsInserted, &form, [&] {
        hiddenWhileLoading = !form.kousyuTree->isVisible();
        hourglass = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    });
    // Cleared first, so that choosing the template is a real change.
    form.treeselectCB->setCurrentIndex(-1);
    form.treeselectCB->setCurrentIndex(form.treeselectCB->findText("１９年度版新土木工事積算体系.tree"));
    form.treeselectCBChange();
    EXPECT_TRUE(hiddenWhileLoading);
    EXPECT_TRUE(hourglass);
    EXPECT_TRUE(form.kousyuTree->isVisible());
    // A null cursor means that each hourglass set during the load was also taken off again.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    form.hide();
}
