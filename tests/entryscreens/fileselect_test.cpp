/*
 * Drives the file selection screen, the data screens it opens, and the subfolder dialogs, as a
 * user would, and checks the records behind them. Files from a temporary folder are listed in
 * ListBox1, dropped on ListBox2 for the document chosen in ListBox3, and end up in the work's
 * records; data-input mode then opens a screen for the fields of the chosen row. Leaving a row, a
 * tab, the mode or the window stores what was typed, and a value that fails its check keeps the
 * user where he is. The tests call the screens' handlers directly or send Qt events, while
 * scripted dialogs answer and note each box. Rule tables, the error sink and pointers to local
 * helpers outlive a single step, so they are set and taken back in pairs.
 */
#include "common/oneatatime.h"
#include "commonui/foldermodel.h"
#include "commonui/makatibutton.h"
#include "fakeservices.h"
#include "common/mainsettings.h"
#include "entry/documentlists.h"
#include "entry/editscodec.h"
#include "ledger/work.h"
#include "entryscreens/documentform.h"
#include "entryscreens/drawingform.h"
#include "entryscreens/fileselectform.h"
#include "inputassist/autoinput.h"
#include "inputassist/engine.h"
#include "inputassist/validation.h"
#include "ledger/entrydelivery.h"
#include "ledger/ledgerfile.h"
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "platform/errorchain.h"
#include "scripteddialogs.h"
#include "testsupport.h"
#include "today.h"
#include "scripteddialogs.h"
#include "waitfor.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

using namespace t4;

namespace {

using testsupport::waitFor;

// Gives the rows as displayed. For ListBox1 that includes the leading mark, "■" for a linked file
// and a wide blank for the others, so expected values have to carry it.
QStringList texts(const QListWidget* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->item(i)->text();
    return out;
}

void selectOnly(QListWidget* box, const QStringList& names) {
    box->clearSelection();
    for (int i = 0; i < box->count(); ++i)
        if (names.contains(box->item(i)->text().mid(1)) || names.contains(box->item(i)->text()))
            box->item(i)->setSelected(true);
}

// Sets up a work, a field engine and five small files, and notes what the screens ask for: files
// taken in, error reports, boxes and questions. Tests reach the records through rec and steer the
// dialogs through answer, dialogs and ignoreReports.
class FileSelect : public ::testing::Test {
protected:
    void SetUp() override {
        autoinput_tables().clear();
        entry.program = &services;
        entry.engine = &engine;
        entry.filetorikomi = [this](const QString& f) { imported << f; };
        // The test's own answer is looked up at each dialog, so a test may set or replace it at a
        // later point. Without one, a dialog is ended with 0.
        services.answerDialog = [this](QDialog& d) { return answer ? answer(&d) : 0; };
        entry.report = &window;
        currentsettings.filegentei.fill(QStringLiteral("ファイル限定の条件未設定"));
        // One digit for each list. The filter of the kind is on where its digit is 1, as in
        // "001000" for index 2.
        currentsettings.filegenteisentaku = QStringLiteral("000000");
        // The mixed case of "memo.Doc" is on purpose: the filter has to find it by "*.DOC", and
        // the names made from it have to keep ".Doc".
        for (const char* f : {"report.pdf", "memo.Doc", "a.txt", "b.txt", "c.xls"})
            testsupport::writeBytes(tmp.file(QString::fromLatin1(f)), "x");
    }
    // Some tests put in required fields. Left in the shared tables, they would make other
    // fixtures' screens refuse to be left.
    void TearDown() override { autoinput_tables().clear(); }

    // The form in file mode, its folder listed.
    std::unique_ptr<TfileselectForm> open(int kind, const FileSelectHost& host = {}) {
        auto form = std::make_unique<TfileselectForm>(entry, work, kind, nullptr, host);
        QObject::connect(form.get(), &TfileselectForm::modified, [this] { ++modified; });
        form->fileselectform_show();
        form->show();
        form->selectFolder(tmp.path());
        form->dirchangeTimerTimer();
        return form;
    }

    // Adds a document through the panel and links files to it at the end of ListBox2. It relies on
    // the new document being the selected one after OK. With an empty list nothing is selected,
    // and the document stays without files. Files go in by their order in ListBox1, not by the
    // order of the names given.
    void addDocument(TfileselectForm& form, const QString& name, const QStringList& files) {
        form.tuikaButton2Click();
        form.tuikanameEdit->setText(name);
        form.tuikaOkClick();
        selectOnly(form.ListBox1, files);
        form.dropOnListBox2(form.ListBox1, form.ListBox2->count());
    }

    // Returns null when no data screen is open or when it is the drawing screen. Otherwise it
    // waits until the screen is visible and the engine is running again, because field events sent
    // while the engine is suspended would not be treated as entry. The outcome of the wait is not
    // checked here.
    Txml_documentForm* dataScreen(TfileselectForm& form) {
        auto* s = dynamic_cast<Txml_documentForm*>(form.dataScreen());
        if (s) waitFor([&] { return s->isVisible() && !engine.engine_suspended; });
        return s;
    }

    FieldEngine engine;
    Work work;
    // A reference to the work's own records. Tests that replace them assign into rec, so that the
    // work and the screens see the new content.
    tdeliveryrecords& rec = work.records();
    testsupport::TempDir tmp;
    int modified = 0;
    // What the report window answers when a document is left with input errors: true goes on in
    // spite of them, false stays. Window holds a reference, so a test can change it midway.
    bool ignoreReports = true;
    testsupport::ScriptedDialogs dialogs;
    testsupport::FakeServices services{dialogs};
    QStringList& infos = dialogs.infos;
    QStringList& plains = dialogs.plains;
    QStringList& questions = dialogs.questions;
    QStringList imported, reports;
    // Stands in for the window listing input errors. Each showing becomes one string with its
    // lines joined, so a test can look for the document's and the field's name in it.
    struct Window : InputErrorReport {
        QStringList& reports;
        bool& ignore;
        Window(QStringList& r, bool& i) : reports(r), ignore(i) {}
        bool show(const QStringList& lines, bool) override {
            reports << lines.join(u'\n');
            return ignore;
        }
    } window{reports, ignoreReports};
    EntryHost entry;
    std::function<int(QWidget*)> answer;
};

}  // namespace

// The extensions are compared without regard to case: "*.PDF,*.DOC" lists report.pdf and memo.Doc.
// Choosing the first entry of the box again shows all five files and writes the digit back to 0,
// so the setting follows the box.
TEST_F(FileSelect, FilterSettingListsOnlyItsExtensions) {
    currentsettings.filegentei[2] = QStringLiteral("*.PDF,*.DOC");  // MEET's filter
    currentsettings.filegenteisentaku = QStringLiteral("001000");
    auto form = open(kMeetKind);
    EXPECT_EQ(form->fileselectComboBox->currentIndex(), 1);
    EXPECT_EQ(texts(form->ListBox1), (QStringList{"　memo.Doc", "　report.pdf"}));

    form->fileselectComboBox->setCurrentIndex(0);
    form->fileselectComboBoxChange(0);
    EXPECT_EQ(currentsettings.filegenteisentaku, "000000");
    EXPECT_EQ(form->ListBox1->count(), 5);
}

TEST_F(FileSelect, UnsetFilterCannotBeChosen) {
    auto form = open(kPlanKind);
    // The box already stands on the filter when its handler runs. A refusal therefore has to put
    // it back to 0 as well as leave the setting alone.
    form->fileselectComboBox->setCurrentIndex(1);
    form->fileselectComboBoxChange(1);
    ASSERT_EQ(infos.size(), 1);
    EXPECT_TRUE(infos[0].contains("今はその条件が未設定ですので、ここは選択できません。"));
    EXPECT_EQ(form->fileselectComboBox->currentIndex(), 0);
    EXPECT_EQ(currentsettings.filegenteisentaku, "000000");
}

// Follows three things that must agree after each drop: the names shown in ListBox2, the paths in
// the record and the marks in ListBox1.
TEST_F(FileSelect, LinkedFilesAreMarkedCopiedAndInsertedWhereDropped) {
    auto form = open(kMeetKind);
    addDocument(*form, "協議", {"a.txt", "c.xls"});
    EXPECT_EQ(texts(form->ListBox2), (QStringList{"a.txt", "c.xls"}));
    // The files are handed to the import with their full path, in the order they were linked.
    EXPECT_EQ(imported, (QStringList{tmp.file("a.txt"), tmp.file("c.xls")}));
    selectOnly(form->ListBox1, {"b.txt"});
    // The drop position is the row before which the files go: b.txt dropped at 1 lands between
    // a.txt and c.xls.
    form->dropOnListBox2(form->ListBox1, 1);
    EXPECT_EQ(texts(form->ListBox2), (QStringList{"a.txt", "b.txt", "c.xls"}));
    EXPECT_EQ(rec.meet_list[0]->meetsubdatasuu(), 3);
    EXPECT_EQ(rec.meet_list[0]->meetsubdata[1].filename, tmp.file("b.txt"));
    EXPECT_TRUE(texts(form->ListBox1).contains("■b.txt"));
    EXPECT_TRUE(texts(form->ListBox1).contains("　memo.Doc"));
    EXPECT_GT(modified, 0);

    // Reordering inside the list moves the paths with the names.
    form->ListBox2->clearSelection();
    form->ListBox2->item(2)->setSelected(true);
    // The last row dropped at 0 turns a, b, c into c, a, b. The record is checked too, since
    // moving just the names would attach later data to the wrong file.
    form->dropOnListBox2(form->ListBox2, 0);
    EXPECT_EQ(texts(form->ListBox2), (QStringList{"c.xls", "a.txt", "b.txt"}));
    EXPECT_EQ(rec.meet_list[0]->meetsubdata[0].filename, tmp.file("c.xls"));
}

// The selection holds one linked and one new file. The check comes before anything is taken in, so
// b.txt is neither linked nor imported, and the user does not end up with half a drop.
TEST_F(FileSelect, ADropRepeatingALinkedNameCancelsTheWholeDrop) {
    auto form = open(kMeetKind);
    addDocument(*form, "協議", {"a.txt"});
    selectOnly(form->ListBox1, {"a.txt", "b.txt"});
    imported.clear();
    form->dropOnListBox2(form->ListBox1, form->ListBox2->count());
    ASSERT_FALSE(infos.isEmpty());
    EXPECT_EQ(infos.back(), "a.txtは既に選択されています。重複して選択はできません。");
    EXPECT_EQ(texts(form->ListBox2), QStringList{"a.txt"});
    EXPECT_EQ(form->fileselect_filelist, QStringList{tmp.file("a.txt")});
    EXPECT_TRUE(imported.isEmpty());
}

// The files of a drop belong to one document, so there has to be exactly one to take them. Without
// a document the message asks to add one; with two selected it asks to choose a row. In both cases
// the records stay without files.
TEST_F(FileSelect, DropNeedsExactlyOneSelectedDocument) {
    auto form = open(kPlanKind);
    selectOnly(form->ListBox1, {"a.txt"});
    form->dropOnListBox2(form->ListBox1, 0);
    EXPECT_EQ(infos.value(0), "施工計画書リストの【追加】ボタンをクリックして\r書類を登録してからこの操作を行ってください。");
    addDocument(*form, "一", {});
    addDocument(*form, "二", {});
    form->ListBox3->item(0)->setSelected(true);
    form->ListBox3->item(1)->setSelected(true);
    infos.clear();
    selectOnly(form->ListBox1, {"a.txt"});
    form->dropOnListBox2(form->ListBox1, 0);
    EXPECT_EQ(infos.value(0), "施工計画書リストのどこかの１行を選択してからこの操作を行ってください。");
    EXPECT_EQ(form->ListBox2->count(), 0);
    EXPECT_EQ(rec.plan_list[0]->plansubdatasuu() + rec.plan_list[1]->plansubdatasuu(), 0);
}

// Tries names at and just past the limit. The length is counted in half-width units, a wide
// character as two: 128 letters or 64 wide characters are accepted, 129 or 65 refused, although
// the message speaks of 64.
TEST_F(FileSelect, NamesOfNewAndRenamedDocumentsAreChecked) {
    auto form = open(kReportKind);
    form->tuikaButton2Click();
    EXPECT_EQ(form->tuikanameEdit->text(), "○○川流域総合治水計画業務");
    struct Case {
        QString name;
        QString message;  // empty: accepted
    };
    // The cases build on each other: the second stores a name that the third then repeats. Names
    // holding the field separator "#$" are refused, since they would split the stored text in the
    // wrong place.
    const Case cases[] = {
        {"　 ", "名称未入力"},
        {QString(128, u'a'), ""},
        {QString(128, u'a'), "同名のものが既にあります。"},
        {QString(129, u'b'), "文字数が規定の64を超えています。"},
        {QString(64, u'報'), ""},
        {QString(65, u'告'), "文字数が規定の64を超えています。"},
        {"報告#$書", "入力値「報告#$書」に区切り記号「#$」が含まれています。\rこの記号の並びは使えませんので、書き換えてください。"},
    };
    for (const Case& c : cases) {
        infos.clear();
        form->tuikaButton2Click();
        form->tuikanameEdit->setText(c.name);
        // Taken after the panel is open and filled, so the comparison sees what OK alone changes.
        const int before = modified;
        form->tuikaOkClick();
        EXPECT_EQ(infos.value(0), c.message) << c.name.toStdString();
        // After a refusal the panel stays open with the name in it, ready to be corrected.
        EXPECT_EQ(form->tuikaPanel->isVisible(), !c.message.isEmpty());
        // Only an added document is a change of the work.
        EXPECT_EQ(modified > before, c.message.isEmpty()) << c.name.toStdString();
    }
    // Two of the seven cases were accepted; the refused ones left no empty record behind.
    EXPECT_EQ(rec.report_list.size(), 2u);

    infos.clear();
    form->ListBox3->clearSelection();
    form->ListBox3->item(0)->setSelected(true);
    form->renameButton2Click();
    int before = modified;
    // The renamed document itself is not left out of the comparison, so OK without a change is
    // refused like any other repeated name.
    form->renameOkClick();  // its own name
    EXPECT_EQ(infos.value(0), "同名のものが既にあります。");
    EXPECT_EQ(modified, before);
    form->henkougoEdit->setText("新しい報告書");
    form->renameOkClick();
    EXPECT_GT(modified, before);
    EXPECT_EQ(texts(form->ListBox3), (QStringList{"新しい報告書", QString(64, u'報')}));
    EXPECT_EQ(rec.report_list[0]->reportname, "新しい報告書");
}

// Deleting takes a document out of the list but not out of the records. Its place in the record
// list is kept and its order becomes -1, which is why the checks below read rec by the original
// positions.
TEST_F(FileSelect, NumberingGivesListOrderAndMinusOneForRemovedDocuments) {
    auto form = open(kOthrsKind);
    for (const char* n : {"一", "二", "三"}) addDocument(*form, QString::fromUtf8(n), {"a.txt"});
    form->ListBox3->clearSelection();
    form->ListBox3->item(1)->setSelected(true);
    // The answers are used up in turn: the first question gets No and changes nothing, the second
    // gets Yes and removes 二.
    dialogs.answers = {kAnswerNo, kAnswerYes};
    int before = modified;
    form->deleteButton2Click();
    EXPECT_EQ(texts(form->ListBox3), (QStringList{"一", "二", "三"}));
    EXPECT_EQ(modified, before);
    form->deleteButton2Click();
    EXPECT_EQ(questions.value(1), "二　を削除しますが、よろしいですか？");
    EXPECT_EQ(dialogs.buttonSets.value(1), "mbyes,mbno");
    EXPECT_GT(modified, before);
    form->ListBox3->clearSelection();
    form->ListBox3->item(1)->setSelected(true);
    form->dropOnListBox3(form->ListBox3, 0);
    EXPECT_EQ(texts(form->ListBox3), (QStringList{"三", "一"}));
    form->syorui_numbering();
    // The list now reads 三, 一. Orders count from 1, so 一 at index 0 gets 2, 三 at index 2 gets 1,
    // and the deleted 二 at index 1 gets -1.
    EXPECT_EQ(rec.othrs_list[0]->order, 2);
    EXPECT_EQ(rec.othrs_list[1]->order, -1);
    EXPECT_EQ(rec.othrs_list[2]->order, 1);

    // A document added under the deleted one's name is that document again, with its files.
    rec.othrs_list[1]->edits = "x" + kEditsItemSep + "#$" + kEditsItemSep + "#$" + kEditsItemSep + "#$" + kEditsItemSep +
                               "#$" + "old data#$#$#$";
    form->tuikaButton2Click();
    form->tuikanameEdit->setText("二");
    form->tuikaOkClick();
    EXPECT_EQ(texts(form->ListBox3), (QStringList{"三", "一", "二"}));
    // Rows count from 0 and document numbers from 1: the row at 2 is 二, whose record stands at
    // index 1, so its number is 2.
    EXPECT_EQ(form->getsyoruino(2), 2);
    form->ListBox3Click(2);
    EXPECT_EQ(texts(form->ListBox2), QStringList{"a.txt"});
    EXPECT_EQ(edits_split_fields(rec.othrs_list[1]->edits).value(4), "old data");
    // The first field of the stored text holds the XML names of the files. Taking the document
    // back reads them into its files again, so the "x" set above turns up here.
    EXPECT_EQ(rec.othrs_list[1]->othrssubdata[0].filenameXML, "x");
    form->syorui_numbering();
    EXPECT_EQ(rec.othrs_list[1]->order, 3);
    // Adding the name first made a further record at index 3. The row goes to the old record
    // instead, so the new one has no row and is numbered like a deleted one.
    EXPECT_EQ(rec.othrs_list[3]->order, -1);
    form->dropOnListBox3(form->ListBox2, 0);
    EXPECT_EQ(infos.back(), "操作ミスです。");
}

// Goes through what has to be there before data can be typed: a document, a file linked to it and,
// for reports, a PDF in the first row. Each message is checked while the next condition is still
// unmet.
TEST_F(FileSelect, DataModeNeedsFilesAndAReportPdfFirst) {
    auto form = open(kReportKind);
    form->MakatiButton2Click();
    EXPECT_EQ(infos.value(0), "\"報告書リスト\"に未だ書類が登録されていません。\r【追加】ボタンを押して先ず書類を登録してください。");
    addDocument(*form, "報告書", {});
    infos.clear();
    form->MakatiButton2Click();
    EXPECT_EQ(infos.value(0), "報告書には未だ何もファイルが関連付けられていません。");
    selectOnly(form->ListBox1, {"memo.Doc"});
    form->dropOnListBox2(form->ListBox1, 0);
    selectOnly(form->ListBox1, {"report.pdf"});
    form->dropOnListBox2(form->ListBox1, 1);
    infos.clear();
    form->MakatiButton2Click();
    EXPECT_EQ(infos.value(0), "報告書では\"報告書に関連付けるファイル\"の１行目に\r現在 memo.Doc が置いてありますが、ここにはPDFファイルを置いて下さい。");
    EXPECT_FALSE(form->inDataMode());
    form->ListBox2->clearSelection();
    form->ListBox2->item(1)->setSelected(true);
    // Moving the PDF to the top is enough; nothing has to be linked again.
    form->dropOnListBox2(form->ListBox2, 0);
    form->MakatiButton2Click();
    EXPECT_TRUE(form->inDataMode());
    EXPECT_TRUE(form->leftPanel->isHidden());
    // The narrowed window still shows the three mode buttons whole.
    QApplication::processEvents();
    for (QWidget* b : {static_cast<QWidget*>(form->MakatiButton1), static_cast<QWidget*>(form->MakatiButton2),
                       static_cast<QWidget*>(form->MakatiButton4)}) {
        EXPECT_GE(b->width(), b->minimumWidth()) << b->objectName().toStdString();
        EXPECT_TRUE(form->rect().contains(QRect(b->mapTo(form.get(), QPoint(0, 0)), b->size())))
            << b->objectName().toStdString();
    }
    ASSERT_NE(dataScreen(*form), nullptr);
    EXPECT_FALSE(dataScreen(*form)->tcc->isHidden());
    // The document has two files but one tab: the report's PDF has boxes of its own and gets no
    // tab for an original file.
    EXPECT_EQ(dataScreen(*form)->tcc->count(), 1);
}

// Takes one typed title the whole way: from the box into the record, through the saved ledger file
// into fresh records, and back into a reopened screen. Typing on the second document shows whether
// a value is kept under the right one.
TEST_F(FileSelect, MeetTitleTypedOnTheSecondDocumentSurvivesTheLedger) {
    rec.indexc_data = std::make_unique<tindexcdata>();
    auto form = open(kMeetKind);
    addDocument(*form, "第一回協議", {"report.pdf"});
    addDocument(*form, "第二回協議", {"memo.Doc", "c.xls"});
    form->MakatiButton2Click();
    ASSERT_TRUE(form->inDataMode());
    Txml_documentForm* ds = dataScreen(*form);
    ASSERT_NE(ds, nullptr);
    EXPECT_EQ(ds->windowTitle(), "＜打合せ簿ﾃﾞｰﾀ入力＞サブ画面");
    EXPECT_EQ(ds->edits[1]->text(), "1");
    EXPECT_EQ(ds->Edit99->text(), "report.pdf");

    // Emitted by hand, since selecting a row from code is not a user's click. The screen first
    // stores the document being left, then loads the clicked one.
    emit form->ListBox3->itemClicked(form->ListBox3->item(1));
    EXPECT_EQ(form->clistbox3_itemindex, 1);
    EXPECT_EQ(ds->edits[1]->text(), "2");
    EXPECT_EQ(ds->tcc->count(), 2);
    EXPECT_EQ(ds->tcc->tabText(0), "ｵﾘｼﾞﾅﾙﾌｧｲﾙ情報 1 ");
    EXPECT_EQ(ds->tcc->tabText(1), " 2 ");
    EXPECT_EQ(ds->Edit99->text(), "c.xls");
    // The name is made from the document's and the file's number with the original extension:
    // document 2, file 1, c.xls gives M0002_01.xls. The extension's case is kept, hence
    // M0002_02.Doc further down.
    EXPECT_EQ(ds->Edit100->text(), "M0002_01.xls");
    ds->edits[4]->setFocus();
    // insert() goes in at the cursor and counts as the user's editing, which setText() does not.
    ds->edits[4]->insert("工程会議");
    ds->edits[12]->setText("工程表.xls");
    ds->tcc->setCurrentIndex(1);
    EXPECT_EQ(ds->Edit99->text(), "memo.Doc");
    EXPECT_EQ(ds->Edit100->text(), "M0002_02.Doc");
    ds->edits[12]->setText("議事録.doc");

    form->okButtonClick();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(form->dataScreen(), nullptr);

    // Saved with the ledger and read back.
    auto recs = std::make_unique<tdeliveryrecords>(std::move(rec));
    const LedgerServices svc;
    LedgerState st;
    st.worktype = 1;
    st.exefolder = tmp.path();
    st.workfolder = tmp.file("テッセル電子納品4データ");
    st.mototyoufolder = st.workfolder + "/成果元帳";
    QDir().mkpath(st.mototyoufolder);
    st.delivery = std::make_unique<EntryDelivery>(std::move(recs));
    // The extension goes with the work type, so the number has to be the same as in st.worktype.
    const QString file = st.mototyoufolder + "/index" + ledgerExtension(1);
    mototyousavee(st, file, false, svc);
    LedgerState back;
    back.exefolder = st.exefolder;
    // Reading fills an existing delivery; it has to be there before the ledger is opened.
    back.delivery = std::make_unique<EntryDelivery>(std::make_unique<tdeliveryrecords>());
    ASSERT_TRUE(mototyouopenn(back, file, svc));
    tdeliveryrecords& got = static_cast<EntryDelivery&>(*back.delivery).records();
    ASSERT_EQ(got.meet_list.size(), 2u);
    EXPECT_EQ(got.meet_list[1]->meetname, "第二回協議");
    EXPECT_EQ(got.meet_list[1]->order, 2);
    const QStringList fields = edits_split_fields(got.meet_list[1]->edits);
    EXPECT_EQ(fields.value(3), "工程会議");
    // Both tabs share one field: the software names typed on tab 1 and tab 2 come back as its
    // first and second item.
    EXPECT_EQ(edits_split_items(fields.value(11)), (QStringList{"工程表.xls", "議事録.doc"}));
    // The first document was left without a title, and the second one's must not have spilled
    // over.
    EXPECT_EQ(edits_split_fields(got.meet_list[0]->edits).value(3), "");

    // Opened again, the second document shows its title.
    tdeliveryrecords again = std::move(got);
    rec = std::move(again);
    auto reopened = open(kMeetKind);
    reopened->MakatiButton2Click();
    Txml_documentForm* ds2 = dataScreen(*reopened);
    ASSERT_NE(ds2, nullptr);
    emit reopened->ListBox3->itemClicked(reopened->ListBox3->item(1));
    EXPECT_EQ(ds2->edits[4]->text(), "工程会議");
    ds2->tcc->setCurrentIndex(1);
    EXPECT_EQ(ds2->edits[12]->text(), "議事録.doc");
}

// Makes two fields of the plan screen required: 3, which belongs to the document, and 6, which
// belongs to each file. An empty 6 then holds the tab, and an empty 3 holds the document.
TEST_F(FileSelect, LeavingADocumentOrATabThatFailsItsCheckStays) {
    for (int field : {3, 6}) {
        auto r = std::make_unique<tautoinput>();
        r->koumokumei = QStringLiteral("項目%1").arg(field);
        r->kinyuuhituyoudo = QStringLiteral("必須記入");
        r->datahyougen = 3;
        // The table takes over the rule. The 9 is the number this screen has with the engine, and
        // the field number is the index of its box in edits.
        autoinput_tables().set_edit(engine.guideline_family(), 9, field, std::move(r));
    }
    testsupport::ScriptedDialogs engineBoxes;  // the range check's box is the field engine's
    engine.dialogs = &engineBoxes;
    const QStringList& boxes = engineBoxes.infos;
    auto form = open(kPlanKind);
    addDocument(*form, "一", {"a.txt", "c.xls"});
    addDocument(*form, "二", {"b.txt"});
    form->MakatiButton2Click();
    Txml_documentForm* ds = dataScreen(*form);
    ASSERT_NE(ds, nullptr);

    // The move is undone by the screen: it goes back to the first tab and tells which field is
    // missing. One box is expected, so the way back must not be checked a second time.
    ds->tcc->setCurrentIndex(1);  // 項目6 is empty on the first tab
    EXPECT_EQ(ds->tcc->currentIndex(), 0);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("項目6"));
    ds->edits[6]->setText("和名");
    ds->tcc->setCurrentIndex(1);
    EXPECT_EQ(ds->tcc->currentIndex(), 1);
    // Filled so that going back to the first tab passes, and field 3 is the one left to fail.
    ds->edits[6]->setText("和名2");
    ds->tcc->setCurrentIndex(0);
    engine.dialogs = nullptr;

    // From here the report's answer is to stay. With the fixture's default of true, the errors
    // would be told and the document left all the same.
    ignoreReports = false;
    emit form->ListBox3->itemClicked(form->ListBox3->item(1));  // the first one is still empty
    EXPECT_EQ(form->clistbox3_itemindex, 0);
    // The click has already moved the list. Its current row has to be set back, or the list would
    // mark one document while the fields show another.
    EXPECT_EQ(form->ListBox3->currentRow(), 0);
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_TRUE(reports.back().contains("＜一＞関係"));
    EXPECT_TRUE(reports.back().contains("項目3"));

    reports.clear();
    // Going back to file mode is a way of leaving the document too and is checked alike. After
    // field 3 is filled the same button succeeds.
    form->MakatiButton1Click();
    EXPECT_TRUE(form->inDataMode());
    ds->edits[3]->setText("説明");
    form->MakatiButton1Click();
    EXPECT_FALSE(form->inDataMode());
    EXPECT_FALSE(form->leftPanel->isHidden());
}

// Links the PDF and two other files in separate drops, since one drop would take them in the order
// of ListBox1 and put c.xls before the PDF.
TEST_F(FileSelect, ReportWithThePdfAndTwoFilesShowsTwoTabs) {
    work.st().worktype = 2;
    auto form = open(kReportKind);
    addDocument(*form, "報告書", {"report.pdf"});
    selectOnly(form->ListBox1, {"memo.Doc"});
    form->dropOnListBox2(form->ListBox1, 1);
    selectOnly(form->ListBox1, {"c.xls"});
    form->dropOnListBox2(form->ListBox1, 2);
    form->MakatiButton2Click();
    Txml_documentForm* ds = dataScreen(*form);
    ASSERT_NE(ds, nullptr);
    EXPECT_EQ(ds->Edit97->text(), "report.pdf");
    EXPECT_EQ(ds->Edit98->text(), "REPORT01.PDF");
    ASSERT_EQ(ds->tcc->count(), 2);
    EXPECT_EQ(ds->tcc->tabText(0), "報告書ｵﾘｼﾞﾅﾙﾌｧｲﾙ情報 1 ");
    ds->edits[6]->setText("一");
    ds->tcc->setCurrentIndex(1);
    EXPECT_EQ(ds->Edit99->text(), "c.xls");
    // The number in the name counts the files after the PDF: memo.Doc is 01, c.xls is 02.
    EXPECT_EQ(ds->Edit100->text(), "REP01_02.xls");
    ds->edits[6]->setText("二");
    ds->edits[7]->setText("表計算");
    ASSERT_TRUE(ds->save_data());
    const QStringList fields = edits_split_fields(rec.report_list[0]->edits);
    // Three items for the three linked files, though two tabs could be filled: the tabs' values
    // come first and the last item stays blank. An item left empty in the middle keeps its place,
    // so "表計算" stays second.
    EXPECT_EQ(edits_split_items(fields.value(5)), (QStringList{"一", "二", ""}));
    EXPECT_EQ(edits_split_items(fields.value(6)), (QStringList{"", "表計算", ""}));
}

// Saves typed values, lets the sample write over them and takes them back, then saves again. The
// stored text has to be the same to the letter, which also covers the tab that was not in sight
// when the sample was put in.
TEST_F(FileSelect, MeetSampleThenRestoreThroughThePanels) {
    auto form = open(kMeetKind);
    addDocument(*form, "協議", {"report.pdf", "memo.Doc"});
    const testsupport::Today today;
    form->MakatiButton2Click();
    Txml_documentForm* ds = dataScreen(*form);
    ASSERT_NE(ds, nullptr);
    EXPECT_TRUE(today.is(ds->hakkouDateTimePicker->date()));
    EXPECT_TRUE(ds->kanryouhizukerb1->isChecked());
    EXPECT_TRUE(ds->kanryouDateTimePicker->isHidden());
    ds->edits[4]->setText("指示");
    ds->tcc->setCurrentIndex(1);
    ds->edits[13]->setText("ソフト2");
    ds->tcc->setCurrentIndex(0);
    ASSERT_TRUE(ds->save_data());
    const QString saved = rec.meet_list[0]->edits;

    ds->sampledatainputPanel->click();
    EXPECT_TRUE(ds->modoruPanel->isEnabled());
    EXPECT_EQ(ds->edits[4]->text(), "通知");
    EXPECT_EQ(ds->hakkouDateTimePicker->date(), QDate(2007, 6, 9));
    // The sample fills in what a user would type, but the file's new name still follows from the
    // linked file. memo.Doc stands first because the drop goes by the order of ListBox1.
    EXPECT_EQ(ds->Edit100->text(), "M0001_01.Doc");
    ds->modoruPanel->click();
    EXPECT_FALSE(ds->modoruPanel->isEnabled());
    EXPECT_EQ(ds->edits[4]->text(), "指示");
    ds->tcc->setCurrentIndex(1);
    EXPECT_EQ(ds->edits[13]->text(), "ソフト2");
    ASSERT_TRUE(ds->save_data());
    EXPECT_EQ(rec.meet_list[0]->edits, saved);

    ds->kanryouhizukerb2->click();
    EXPECT_FALSE(ds->kanryouDateTimePicker->isHidden());
    // The completion date starts from the date of receipt instead of today's when its picker is
    // brought in.
    EXPECT_EQ(ds->kanryouDateTimePicker->date(), ds->jyuriDateTimePicker->date());
}

// The value copied is the one of the row above as the list stands now, not of the record stored
// before. 乙 was added second and moved to the top, so 甲 takes its text from 乙.
TEST_F(FileSelect, DoubleClickCopiesFromTheRowAboveAfterAMove) {
    auto form = open(kFacilityKind);
    addDocument(*form, "甲", {"a.txt"});
    addDocument(*form, "乙", {"b.txt"});
    // Written straight into the record as stored text: the third field is the explanation and the
    // sixth the file's Japanese name, closed by its item mark.
    rec.fclt_list[1]->edits = "#$#$乙の説明#$#$#$" + QStringLiteral("和名\"!%") + "#$\"!%#$\"!%#$";
    form->ListBox3->clearSelection();
    form->ListBox3->item(1)->setSelected(true);
    form->dropOnListBox3(form->ListBox3, 0);  // 乙 first
    form->MakatiButton2Click();
    Txml_documentForm* ds = dataScreen(*form);
    ASSERT_NE(ds, nullptr);
    // 乙 is now the first row and has none above it, whatever its place in the records.
    ds->response_to_Edit_doubleclick(3);
    EXPECT_EQ(infos.back(), "最初の設備図書ではこの操作は無効です。");
    emit form->ListBox3->itemClicked(form->ListBox3->item(1));
    ASSERT_TRUE(waitFor([this] { return !engine.engine_suspended; }));
    // Qt's own double-click event reaches the copy; nothing waits on the GUI thread.
    QElapsedTimer clock;
    clock.start();
    // Qt sends a press before a double click, so the field gets both here.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(ds->edits[3], &press);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(ds->edits[3], &dbl);
    // The call returns when the copy is done. A pause on the GUI thread would show up as time
    // spent in sendEvent.
    EXPECT_LT(clock.elapsed(), 200);
    EXPECT_EQ(ds->edits[3]->text(), "乙の説明");
    // A field kept for each file is copied as well, by its item and without the mark: "和名".
    ds->response_to_Edit_doubleclick(6);
    EXPECT_EQ(ds->edits[6]->text(), "和名");
}

// A double click on a field is a release's work on a data screen: a failure in it comes out under
// the kind's mouse-up number, in front of the copy's own.
TEST_F(FileSelect, ADoubleClickFailsUnderTheKindsReleaseNumber) {
    struct Case {
        int kind;
        const char* file;
        QString release, copy;
    } const cases[] = {
        {kMeetKind, "memo.Doc", QStringLiteral("Error #11639\r"), QStringLiteral("Error #11631\r")},
        {kPlanKind, "memo.Doc", QStringLiteral("Error #11721\r"), QStringLiteral("Error #11704\r")},
        {kReportKind, "report.pdf", QStringLiteral("Error #11748\r"), QStringLiteral("Error #11736\r")},
        {kFacilityKind, "a.txt", QStringLiteral("Error #11527\r"), QStringLiteral("Error #11510\r")},
    };
    QStringList reported;
    // An error thrown inside an event handler is not caught by the test. It arrives here, at the
    // program's last catch, as finished text.
    plat::setTopLevelSink([&](const QString& m) { reported << m; });
    work.st().worktype = 2;
    for (const Case& c : cases) {
        auto form = open(c.kind);
        // A report must have a PDF first to enter data-input mode, which is why the file is part
        // of the case.
        addDocument(*form, "一", {QString::fromLatin1(c.file)});
        form->MakatiButton2Click();
        Txml_documentForm* ds = dataScreen(*form);
        ASSERT_NE(ds, nullptr) << c.kind;
        // The first document has no row above to copy from: the box that says so fails.
        dialogs.onInformation = [](const QString&) { plat::fail(QStringLiteral("箱")); };
        reported.clear();
        QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(ds->edits[3], &dbl);
        // Taken back inside the loop, so that the next kind's form is built and filled with boxes
        // that work.
        dialogs.onInformation = nullptr;
        ASSERT_FALSE(reported.isEmpty()) << c.kind;
        EXPECT_TRUE(reported.first().startsWith(c.release) && reported.first().contains(c.copy) &&
                    reported.first().endsWith(QStringLiteral("箱")))
            << c.kind << ": " << reported.first().toStdString();
    }
    // The sink refers to the local list and would be called for later failures too, so it is
    // removed before the list goes.
    plat::setTopLevelSink(nullptr);
}

// Goes from the editor of the subfolder names to the choice and then to the data screen. A name's
// place in the list is its number: index 2 is ORG003.
TEST_F(FileSelect, OthrsSubfolderListAndChoice) {
    QStringList& names = rec.othrs_subfoldernames;
    {
        Txml_othrs_sub2Dlg editor(entry, names);
        // Column 1 of the table holds the names. Row 1 is left blank on purpose, to get a gap in
        // the numbers.
        editor.sg->item(0, 1)->setText("段階確認");
        editor.sg->item(2, 1)->setText(" 立会 ");
        editor.OKBtnClick();
        EXPECT_EQ(editor.result(), QDialog::Accepted);
    }
    // OK stores a place for each number from 1 to 999, blank ones included, so that a name's index
    // keeps matching its number. Blanks around a name are dropped.
    EXPECT_EQ(names.size(), 999);
    EXPECT_EQ(names.value(2), "立会");

    Txml_othrs_sub1Dlg choice(entry, names, "立会");
    // Just the two named places are offered, and they keep their numbers: the second row is
    // ORG003, not ORG002. The given name, 立会, is selected from the start.
    ASSERT_EQ(choice.ListBox1->count(), 2);
    EXPECT_EQ(choice.ListBox1->item(0)->text(), "    ORG001　　        段階確認");
    EXPECT_EQ(choice.ListBox1->item(1)->text(), "    ORG003　　        立会");
    EXPECT_TRUE(choice.ListBox1->item(1)->isSelected());

    Txml_othrs_sub1Dlg none(entry, names, "");
    // Filled again without a name to select, so OK finds no row chosen. The dialog says so, at its
    // own place on the screen, and does not end as accepted.
    none.fill(QString(), false);
    none.OKBtnClick();
    EXPECT_EQ(infos.value(0), "どれか行をクリックして下さい。");
    EXPECT_EQ(dialogs.infoPlaces, QList<QPoint>{QPoint(200, 0)});
    EXPECT_NE(none.result(), QDialog::Accepted);

    // Through the data screen: the choice sets both boxes, saving stores the subfolder.
    auto form = open(kOthrsKind);
    addDocument(*form, "資料", {"report.pdf"});
    addDocument(*form, "別資料", {"memo.Doc"});
    form->MakatiButton2Click();
    Txml_documentForm* ds = dataScreen(*form);
    ASSERT_NE(ds, nullptr);
    infos.clear();
    emit form->ListBox3->itemClicked(form->ListBox3->item(1));
    EXPECT_EQ(form->clistbox3_itemindex, 0);  // no subfolder yet: the document stays
    EXPECT_TRUE(infos.value(0).startsWith("\"その他サブフォルダ名\"や\"その他サブフォルダ日本語名\"が未入力です。"));
    answer = [](QWidget* d) {
        auto* dlg = dynamic_cast<Txml_othrs_sub1Dlg*>(d);
        // Other dialogs that come up are ended with 0.
        if (!dlg) return 0;
        dlg->ListBox1->setCurrentRow(1);
        dlg->ListBox1->item(1)->setSelected(true);
        return int(QDialog::Accepted);
    };
    ds->changesubfolderButtonClick();
    EXPECT_EQ(ds->Edit96->text(), "ORG003");
    EXPECT_EQ(ds->Edit97->text(), "立会");
    ASSERT_TRUE(ds->save_data());
    EXPECT_EQ(rec.othrs_list[0]->subfoldername, "ORG003");
    ds->updatedata();
    // The name is looked up again from the stored number, since the document itself keeps ORG003.
    EXPECT_EQ(ds->Edit97->text(), "立会");
}

// The data screen is hidden while the subfolder choice is up, the choice while the list editor
// is up (moved past the screen's edge, a window manager would keep a strip in sight); each comes
// back to its place.
TEST_F(FileSelect, OthrsSubfolderDialogsPutTheWindowBehindThemOutOfSight) {
    rec.othrs_subfoldernames = {"段階確認"};
    auto form = open(kOthrsKind);
    addDocument(*form, "資料", {"report.pdf"});
    form->MakatiButton2Click();
    Txml_documentForm* ds = dataScreen(*form);
    ASSERT_NE(ds, nullptr);
    const QPoint placed = ds->pos();
    bool screenHidden = false, choiceHidden = false;
    QPoint choiceBefore, choiceAfter;
    answer = [&](QWidget* d) {
        if (auto* editor = dynamic_cast<Txml_othrs_sub2Dlg*>(d)) {
            // The editor's parent is the choice that opened it.
            choiceHidden = editor->parentWidget()->isHidden();
            editor->sg->item(1, 1)->setText("立会");
            editor->OKBtnClick();
            return editor->result();
        }
        auto* choice = dynamic_cast<Txml_othrs_sub1Dlg*>(d);
        if (!choice) return 0;
        screenHidden = ds->isHidden();
        choiceBefore = choice->pos();
        choice->gbtn3Click();
        choiceAfter = choice->pos();
        // The name added in the editor is already in the choice's list as its second row, so it
        // can be picked without opening the dialog again.
        choice->ListBox1->setCurrentRow(1);
        choice->ListBox1->item(1)->setSelected(true);
        return int(QDialog::Accepted);
    };
    ds->changesubfolderButtonClick();
    EXPECT_TRUE(screenHidden);
    EXPECT_TRUE(choiceHidden);
    EXPECT_TRUE(ds->isVisible());
    EXPECT_EQ(choiceAfter, choiceBefore);
    EXPECT_EQ(ds->pos(), placed);
    EXPECT_EQ(ds->Edit96->text(), "ORG002");
    EXPECT_EQ(ds->Edit97->text(), "立会");
}

// A second subfolder choice or list editor while one is open is told ("error #6633", "error #8432")
// and made all the same; once they are closed a new one is told nothing.
TEST_F(FileSelect, ASecondSubfolderDialogOfAKindIsToldAndMadeAllTheSame) {
    rec.othrs_subfoldernames = {"段階確認"};
    auto form = open(kOthrsKind);
    addDocument(*form, "資料", {"report.pdf"});
    form->MakatiButton2Click();
    Txml_documentForm* ds = dataScreen(*form);
    ASSERT_NE(ds, nullptr);
    const QPoint placed = ds->pos();
    int choices = 0, editors = 0;
    answer = [&](QWidget* d) {
        if (auto* editor = dynamic_cast<Txml_othrs_sub2Dlg*>(d)) {
            if (++editors == 1) qobject_cast<Txml_othrs_sub1Dlg*>(editor->parentWidget())->gbtn3Click();
            return 0;
        }
        auto* choice = dynamic_cast<Txml_othrs_sub1Dlg*>(d);
        if (!choice) return 0;
        if (++choices == 1) {
            // The second choice opens while the first is still up, giving #6633. The first then
            // opens the list editor, whose answer asks its parent for another one, giving #8432.
            // That makes two of each kind, told once each.
            ds->changesubfolderButtonClick();
            choice->gbtn3Click();
        }
        return 0;
    };
    ds->changesubfolderButtonClick();
    EXPECT_EQ(choices, 2);
    EXPECT_EQ(editors, 2);
    EXPECT_EQ(plains, (QStringList{"error #6633", "error #8432"}));
    // The data screen was put out of sight twice, once inside the other, and still has to return
    // to where it first stood.
    EXPECT_EQ(ds->pos(), placed);

    plains.clear();
    choices = editors = 0;
    answer = [&](QWidget* d) {
        if (dynamic_cast<Txml_othrs_sub2Dlg*>(d)) ++editors;
        // One choice and one editor, one inside the other but of different kinds, are no conflict.
        // It also shows that the marks of the first round were given back.
        if (auto* choice = dynamic_cast<Txml_othrs_sub1Dlg*>(d); choice && ++choices == 1) choice->gbtn3Click();
        return 0;
    };
    ds->changesubfolderButtonClick();
    EXPECT_EQ(choices, 1);
    EXPECT_EQ(editors, 1);
    EXPECT_TRUE(plains.isEmpty()) << plains.join("|").toStdString();
}

// A stored subfolder with no name in the list fails the load with its number in front, once the
// document is shown whole: its fields and files are there, and it cannot be left (nor anything
// stored over another document) until a subfolder is chosen.
TEST_F(FileSelect, OthrsSubfolderWithoutANameFailsTheLoadButLosesNothing) {
    QStringList failures;
    plat::setTopLevelSink([&failures](const QString& m) { failures << m; });
    rec.othrs_subfoldernames = {"段階確認"};
    auto form = open(kOthrsKind);
    addDocument(*form, "一", {"report.pdf"});
    addDocument(*form, "二", {"memo.Doc", "a.txt"});
    // Set after the documents were added, as a ledger from elsewhere might bring them. The first
    // field holds the XML name that is looked for on the screen below.
    rec.othrs_list[0]->edits = "一のXML" + kEditsItemSep + "#$" + kEditsItemSep + "#$" + kEditsItemSep + "#$" +
                               kEditsItemSep + "#$" + "#$#$#$";
    rec.othrs_list[0]->subfoldername = "ORG005";
    const QString firstEdits = rec.othrs_list[0]->edits;
    const QString secondEdits = rec.othrs_list[1]->edits;
    form->MakatiButton2Click();
    Txml_documentForm* ds = dataScreen(*form);
    ASSERT_NE(ds, nullptr);
    // One report for the load; showing the rest of the document must not fail again.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].startsWith("Error #11665\r")) << failures[0].toStdString();
    EXPECT_TRUE(failures[0].contains("「ORG005」の番号5はサブフォルダリスト（1件）にありません。"));
    EXPECT_EQ(ds->edits[1]->text(), "一のXML");
    EXPECT_EQ(ds->Edit96->text(), "ORG005");
    EXPECT_EQ(ds->Edit97->text(), "");
    EXPECT_EQ(texts(form->ListBox2), QStringList{"report.pdf"});

    infos.clear();
    emit form->ListBox3->itemClicked(form->ListBox3->item(1));
    EXPECT_EQ(form->clistbox3_itemindex, 0);
    EXPECT_TRUE(infos.value(0).startsWith("\"その他サブフォルダ名\"や\"その他サブフォルダ日本語名\"が未入力です。"));
    // The click on the second document was refused before anything was stored, so neither record
    // has taken values from the other.
    EXPECT_EQ(rec.othrs_list[1]->edits, secondEdits);
    EXPECT_EQ(edits_split_fields(rec.othrs_list[0]->edits).value(0), edits_split_fields(firstEdits).value(0));
    EXPECT_EQ(texts(form->ListBox2), QStringList{"report.pdf"});
    plat::setTopLevelSink(nullptr);
}

// In data-input mode the arrow keys choose a document or a drawing as a click does.
TEST_F(FileSelect, TheKeyboardChoosesTheShownDocumentOrDrawing) {
    for (const bool drawings : {false, true}) {
        FileSelectHost host;
        // The attachment window is answered as cancelled, so it adds nothing here.
        host.drawing_attachments = [](QWidget*, QStringList&, const QString&) { return false; };
        auto form = open(drawings ? kDrawingfKind : kPlanKind, host);
        if (drawings) {
            selectOnly(form->ListBox1, {"a.txt", "b.txt"});
            form->dropOnListBox2(form->ListBox1, 0);
        } else {
            addDocument(*form, "一", {"a.txt"});
            addDocument(*form, "二", {"b.txt"});
        }
        form->MakatiButton2Click();
        ASSERT_TRUE(form->inDataMode()) << drawings;
        TdropListBox* list = drawings ? form->ListBox2 : form->ListBox3;
        // A reference, not a copy: it is read before the key and again after it.
        const int& shown = drawings ? form->clistbox2_itemindex : form->clistbox3_itemindex;
        EXPECT_EQ(shown, 0) << drawings;
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(list, &down);
        EXPECT_EQ(list->currentRow(), 1) << drawings;
        // The list's current row alone would move by itself. The index has to follow as well, as
        // it tells which row's fields are shown.
        EXPECT_EQ(shown, 1) << drawings;
    }
}

// For drawings each linked file is an entry of its own, so files can be dropped without adding a
// document first. The document box is hidden, and a list for specification files takes its place.
TEST_F(FileSelect, DrawingKindsOpenTheirDataScreenAndNeedTheCommonInformation) {
    FileSelectHost host;
    host.drawing_attachments = [](QWidget*, QStringList& files, const QString&) {
        files = QStringList{"/zu/a.saf"};
        return true;
    };
    auto form = open(kDrawingsKind, host);
    EXPECT_TRUE(form->syoruiGroupBox->isHidden());
    EXPECT_FALSE(form->specGroupBox->isHidden());
    EXPECT_EQ(form->fileGroupBox->title(), "関連付ける図面ファイル");
    selectOnly(form->ListBox1, {"a.txt", "b.txt"});
    form->dropOnListBox2(form->ListBox1, 0);
    // The drawing functions work on the list chosen by this mode, so it is set before the records
    // are read. Drawings count from 1: number 2 is b.txt.
    rec.drawing_list_mode = kDrawingsList;
    EXPECT_EQ(rec.get_drawingdatasuu(), 2);
    EXPECT_EQ(rec.get_drawingdata(2)->filename, tmp.file("b.txt"));
    selectOnly(form->ListBox1, {"c.xls"});
    form->dropOnSpecListBox(form->ListBox1, 0);
    // The same file once more is refused with a message, and the list keeps its single entry.
    form->dropOnSpecListBox(form->ListBox1, 1);
    EXPECT_EQ(rec.specfilelist, QStringList{tmp.file("c.xls")});
    EXPECT_EQ(infos.back(), "c.xlsは既にこのリストに存在します。");
    form->MakatiButton2Click();
    EXPECT_TRUE(form->inDataMode());
    auto* drawing = dynamic_cast<Txml_drawingForm*>(form->dataScreen());
    ASSERT_NE(drawing, nullptr);
    // The drawing screen's SAF and raster window is the one the selection was given.
    drawing->Button1->click();
    ASSERT_EQ(drawing->myrasterListBox->count(), 1);
    EXPECT_EQ(drawing->myrasterListBox->item(0)->text(), "a.saf");
    // The drawing screen is out of sight while the refusal is shown, as for the common
    // information's own screen, and comes back to its place.
    const QPoint placed = drawing->pos();
    bool hiddenMeanwhile = false;
    // Looked at while the box is up, since the screen is back by the time okButtonClick returns.
    // The hook is taken off again right after, as it refers to local values.
    dialogs.onInformation = [&](const QString&) { hiddenMeanwhile = drawing->isHidden(); };
    form->okButtonClick();
    dialogs.onInformation = nullptr;
    EXPECT_EQ(infos.back(), "図面共通情報が未入力です。【共通情報入力ﾓｰﾄﾞ】ボタンをクリックして入力してください。");
    EXPECT_TRUE(hiddenMeanwhile);
    EXPECT_TRUE(drawing->isVisible());
    EXPECT_EQ(drawing->pos(), placed);
    // Refused for the common information alone: files are linked and the data screen was open.
    EXPECT_NE(form->result(), QDialog::Accepted);
}

// The folder holds one file more than a document may have, and the document already has one. The
// limit is checked for the whole lot before linking, so the first thousand are not taken in
// either.
TEST_F(FileSelect, TooManyFilesForOneDocumentAreRefused) {
    testsupport::TempDir many;
    for (int i = 0; i <= kMaxDocumentFiles; ++i) testsupport::writeBytes(many.file(QStringLiteral("f%1.txt").arg(i)), "");
    auto form = open(kMeetKind);
    addDocument(*form, "協議", {"a.txt"});
    form->selectFolder(many.path());
    form->dirchangeTimerTimer();
    ASSERT_EQ(form->ListBox1->count(), kMaxDocumentFiles + 1);
    infos.clear();
    form->allpasteBtnClick();
    EXPECT_EQ(infos.value(0), "関連付けられるファイルは1000個までです。今回のファイルは追加しませんでした。");
    EXPECT_EQ(form->fileselect_filelist, QStringList{tmp.file("a.txt")});
    EXPECT_EQ(rec.meet_list[0]->meetsubdatasuu(), 1);
}

// The typed "#$" is the mark between fields and would shift all the later ones on reading back.
// Saving is refused, the record stays empty and the typed text stays in the box. Changing rows and
// OK are both held until it is corrected.
TEST_F(FileSelect, AValueThatCannotBeStoredKeepsTheDocumentShown) {
    auto form = open(kMeetKind);
    addDocument(*form, "一", {"a.txt"});
    addDocument(*form, "二", {"b.txt"});
    form->MakatiButton2Click();
    Txml_documentForm* ds = dataScreen(*form);
    ASSERT_NE(ds, nullptr);
    ds->edits[4]->setText("通知#$指示");
    infos.clear();
    emit form->ListBox3->itemClicked(form->ListBox3->item(1));
    EXPECT_EQ(form->clistbox3_itemindex, 0);
    ASSERT_FALSE(infos.isEmpty());
    EXPECT_TRUE(infos[0].startsWith("入力データを保存できません。"));
    EXPECT_TRUE(rec.meet_list[0]->edits.isEmpty());
    EXPECT_EQ(ds->edits[4]->text(), "通知#$指示");
    form->okButtonClick();
    EXPECT_NE(form->result(), QDialog::Accepted);
    ds->edits[4]->setText("通知");
    form->okButtonClick();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(edits_split_fields(rec.meet_list[0]->edits).value(3), "通知");
}

// The close box does what 入力完了 does: closes the screen, or says why it stays.
TEST_F(FileSelect, TheCloseBoxClosesLikeInputCompleteOrSaysWhyNot) {
    auto form = open(kMeetKind);
    addDocument(*form, "一", {"a.txt"});
    form->MakatiButton2Click();
    Txml_documentForm* ds = dataScreen(*form);
    ASSERT_NE(ds, nullptr);
    ds->edits[4]->setText("通知#$指示");
    infos.clear();
    form->close();
    EXPECT_TRUE(form->isVisible());
    ASSERT_FALSE(infos.isEmpty());
    EXPECT_TRUE(infos[0].startsWith("入力データを保存できません。"));
    ds->edits[4]->setText("通知");
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(edits_split_fields(rec.meet_list[0]->edits).value(3), "通知");
}

// Records that change under the open screen (another ledger read, a read-back) are shown: an open
// data screen goes without its checks and the list is the work's. The screen's own changes go to
// the work and leave the data screen where it is.
TEST_F(FileSelect, AnOpenSelectionFollowsTheWorksRecords) {
    rec.indexc_data = std::make_unique<tindexcdata>();
    int changed = 0;
    QObject::connect(&work, &Work::deliveryChanged, [&] { ++changed; });
    auto form = open(kMeetKind);
    // Adding a document alone is enough to mark the work as modified and send its signal.
    addDocument(*form, "第一回協議", {"report.pdf"});
    EXPECT_GT(changed, 0);
    EXPECT_TRUE(work.isModified());
    form->MakatiButton2Click();
    Txml_documentForm* ds = dataScreen(*form);
    ASSERT_NE(ds, nullptr);
    ds->edits[4]->setFocus();
    ds->edits[4]->insert("工程会議");
    ASSERT_TRUE(ds->save_data());
    EXPECT_EQ(form->dataScreen(), ds);

    tdeliveryrecords next;
    next.meet_list.push_back(std::make_unique<tmeetdata>());
    next.meet_list[0]->meetname = QStringLiteral("第九回協議");
    next.meet_list[0]->order = 1;
    next.meet_list.push_back(std::make_unique<tmeetdata>());
    next.meet_list[1]->meetname = QStringLiteral("第十回協議");
    next.meet_list[1]->order = 2;
    infos.clear();
    // The records are replaced first and announced after. The assignment tells nobody, and a
    // notice sent before it would have the screen read the old records.
    rec = std::move(next);
    work.deliveryEdited();
    EXPECT_EQ(form->dataScreen(), nullptr);
    EXPECT_FALSE(form->inDataMode());
    EXPECT_FALSE(form->leftPanel->isHidden());
    ASSERT_EQ(form->ListBox3->count(), 2);
    EXPECT_EQ(form->ListBox3->item(0)->text(), "第九回協議");
    EXPECT_EQ(form->ListBox3->item(1)->text(), "第十回協議");
    // The data screen's checks are skipped here, because what it shows belongs to records that no
    // longer exist. A box would mean that they ran, or that old input was being saved over the new
    // records.
    EXPECT_TRUE(infos.isEmpty()) << infos.join(u'|').toStdString();
    // Clearing announces itself, so no deliveryEdited() is needed.
    work.clearRecords();
    EXPECT_EQ(form->ListBox3->count(), 0);
}

// A data screen opened without a selected document says so and takes no fields; the selection
// screen itself always opens it on a selected one.
TEST_F(FileSelect, DataScreenWithoutASelectedDocumentIsTold) {
    {
        tdocumentsource source;
        source.selected_row = [] { return -1; };
        Txml_documentForm screen(entry, work, kPlanKind, source);
        screen.show();
        QApplication::processEvents();
        EXPECT_EQ(plains, QStringList{"error #5444"});
        // The engine still has no form, so no key press is taken as input for a document that is
        // not there.
        EXPECT_EQ(engine.cur_formno, 0);
    }
    plains.clear();
    auto form = open(kPlanKind);
    addDocument(*form, "計画一", {"report.pdf"});
    // The selection is taken away before the mode is changed. The selection screen has to choose a
    // row by itself, or the message checked above would come.
    form->ListBox3->clearSelection();
    form->MakatiButton2Click();
    Txml_documentForm* ds = dataScreen(*form);
    ASSERT_NE(ds, nullptr);
    EXPECT_TRUE(plains.isEmpty()) << plains.join(u'|').toStdString();
    EXPECT_EQ(engine.cur_formno, 9);
    EXPECT_EQ(ds->Edit99->text(), "report.pdf");
}

// The add panel stands centred on the window, or near its top while an operation guide shows.
TEST_F(FileSelect, AddPanelStandsClearOfAShowingGuide) {
    auto form = open(kPlanKind);
    form->tuikaButton2Click();
    EXPECT_EQ(form->tuikaPanel->y(), (form->height() - form->tuikaPanel->height()) / 2);
    // Hidden before the second click, so that the panel is placed anew when it opens.
    form->tuikaPanel->hide();
    services.guideVisible = true;
    form->tuikaButton2Click();
    EXPECT_EQ(form->tuikaPanel->y(), 100);
}

// The selection screen asked for while one is open says so first and opens all the same.
TEST_F(FileSelect, SecondSelectionScreenIsToldAndShown) {
    QStringList shown;
    answer = [&](QWidget* w) {
        shown << QString::fromLatin1(w->metaObject()->className());
        return int(QDialog::Rejected);
    };
    {
        const OneAtATime held(dialog_kind<TfileselectForm>());
        show_file_selection(entry, nullptr, kMeetKind, {}, work);
    }
    EXPECT_EQ(plains, QStringList{"error #3322-1"});
    EXPECT_EQ(shown, QStringList{"t4::TfileselectForm"});
    plains.clear();
    show_file_selection(entry, nullptr, kMeetKind, {}, work);
    EXPECT_TRUE(plains.isEmpty());
    EXPECT_EQ(shown.size(), 2);
}

// A data screen of the kind still open when another selection screen enters data-input mode is
// told by the kind's own number; the new screen opens all the same. Another kind's is no bar.
TEST_F(FileSelect, ADataScreenOfTheKindStillOpenIsToldByTheKindsNumber) {
    // Opens a selection screen on the kind and takes it into data-input mode. The records are
    // shared by the screens of a test, so the second screen finds the document added for the first
    // and must not add it again, as its name would be refused. The caller has to keep the returned
    // form, since its data screen lives as long as it does.
    const auto intoDataMode = [&](int kind) {
        auto form = open(kind);
        if (form->ListBox2->count() == 0 && form->ListBox3->count() == 0) {
            if (is_drawing_kind(kind)) {
                selectOnly(form->ListBox1, {"report.pdf"});
                form->dropOnListBox2(form->ListBox1, 0);
            } else {
                addDocument(*form, QStringLiteral("書類"), {"report.pdf"});
            }
        }
        form->MakatiButton2Click();
        EXPECT_TRUE(form->inDataMode());
        EXPECT_NE(form->dataScreen(), nullptr);
        return form;
    };
    const std::pair<int, const char*> cases[] = {
        {kReportKind, "error #1724"},   {kDrawingKind, "error #1524"}, {kDrawingsKind, "error #1524"},
        {kDrawingfKind, "error #1524"}, {kMeetKind, "error #1294"},    {kPlanKind, "error #1324"},
        {kOthrsKind, "error #1624"},    {kFacilityKind, "error #1324"},
    };
    for (const auto& [kind, told] : cases) {
        SCOPED_TRACE(kind);
        // Kept in a variable so that its data screen stays open while the second is made. Both are
        // gone before the next kind.
        auto first = intoDataMode(kind);
        plains.clear();
        auto second = intoDataMode(kind);
        EXPECT_EQ(plains, QStringList{QString::fromUtf8(told)});
    }
    // The drawing kinds share one screen; the document kinds have one each.
    plains.clear();
    {
        auto drawing = intoDataMode(kDrawingKind);
        auto drawingf = intoDataMode(kDrawingfKind);
        EXPECT_EQ(plains, QStringList{"error #1524"});
    }
    plains.clear();
    {
        // The plan and the facility kind report the same number, 1324, and still do not bar each
        // other. The number is just the text of the message.
        auto plan = intoDataMode(kPlanKind);
        auto facility = intoDataMode(kFacilityKind);
        auto meet = intoDataMode(kMeetKind);
        EXPECT_TRUE(plains.isEmpty()) << plains.join(u'|').toStdString();
    }
    // A screen given back on leaving data-input mode is no bar either.
    auto first = intoDataMode(kMeetKind);
    // The selection screen stays open and leaves data-input mode alone, so it is the data screen
    // that counts and not the window around it.
    first->MakatiButton1Click();
    ASSERT_FALSE(first->inDataMode());
    plains.clear();
    auto second = intoDataMode(kMeetKind);
    EXPECT_TRUE(plains.isEmpty()) << plains.join(u'|').toStdString();
}

// A folder reached in the tree with the arrow keys lists its files as a click does.
TEST_F(FileSelect, FolderChosenWithTheKeysListsItsFiles) {
    const QString other = tmp.file(QStringLiteral("別フォルダ"));
    ASSERT_TRUE(QDir().mkpath(other));
    testsupport::writeBytes(other + QStringLiteral("/図面.pdf"), "x");
    auto form = open(kOthrsKind);
    form->activateWindow();
    form->ShellTreeView1->setFocus(Qt::OtherFocusReason);
    // The window system gives the focus in its own time, so it is waited for before the row is
    // moved.
    ASSERT_TRUE(waitFor([&] { return form->ShellTreeView1->hasFocus(); }));
    // What the arrow keys do: the tree's current row moves.
    form->ShellTreeView1->setCurrentIndex(form->folderModel->index(other));
    ASSERT_TRUE(waitFor([&] { return texts(form->ListBox1).join(u'|').contains(QStringLiteral("図面.pdf")); }, 2000))
        << texts(form->ListBox1).join(u'|').toStdString();
    EXPECT_EQ(form->fileselectfoldername, other);
}


namespace {

// Boxes shown as real modal windows (each closes itself after a moment), as the focus moves
// around them on the user's screen.
struct ModalBoxes : UserDialogs {
    QStringList seen;
    void information(const QString& text) override {
        seen << text;
        QDialog box;
        box.setWindowTitle(text);
        // Started before exec(), which does not return until the box is closed.
        QTimer::singleShot(80, &box, &QDialog::accept);
        box.exec();
    }
    void informationAt(const QString& text, const QPoint&) override { information(text); }
    void plain(const QString& text) override { information(text); }
    int question(const QString& text, const QString&) override {
        information(text);
        // The question is shown and noted like the others and answered with No.
        return kAnswerNo;
    }
    // An empty path is the answer of a file dialog that was cancelled.
    QString openFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&, const QString&) override { return {}; }
};

// A click as the user gives it: the focus first, then the press and the release.
void clickField(QWidget* w) {
    w->setFocus(Qt::MouseFocusReason);
    const QPoint p(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    // The released button is named, but no button is given as still down, as Qt reports it for a
    // real release.
    QMouseEvent release(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// Lets timers and focus changes run for a set time. It serves to show that nothing more happens,
// which waiting for a condition cannot do.
void runEvents(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace

// 図面名 「平面#$2」 is refused as the user clicks 作成者名: the field gets its value back, the
// refusal is told once, no hint speaks of another field than the one entered (never
// "error #8888-4"), and the close box of ＜ファイル選択＞ says at once why the window stays; with the common
// information it closes.
TEST_F(FileSelect, ARefusedFieldLeavesTheDataScreenInAStateItsCloseHandles) {
    struct Hint : HintHost {
        FieldEngine* e = nullptr;
        QList<int> shown;  // the field of each hint shown
        QStringList mismatches;  // what the hint window would tell as error #8888-4
        void show_hint_window(int) override {
            // Works out the field from the entered control and compares it with the engine's own
            // number at each showing. A difference means that the hint would describe a field the
            // user is not in.
            const int found = e->field_number(e->entered_control);
            if (found != e->cur_editno) mismatches << QStringLiteral("editnoo=%1 ceditno=%2").arg(found).arg(e->cur_editno);
            shown << e->cur_editno;
        }
        void close_hint_window() override {}
    } hint;
    hint.e = &engine;
    engine.hint = &hint;
    ModalBoxes boxes;
    // The engine's boxes go to these windows, while the screens' messages still go to the scripted
    // dialogs. A box in boxes.seen is therefore a field's refusal, and one in infos comes from the
    // screen.
    engine.dialogs = &boxes;
    FileSelectHost host;
    host.drawing_attachments = [](QWidget*, QStringList&, const QString&) { return false; };
    auto form = open(kDrawingsKind, host);
    selectOnly(form->ListBox1, {"a.txt"});
    form->dropOnListBox2(form->ListBox1, 0);
    form->MakatiButton2Click();
    auto* drawing = dynamic_cast<Txml_drawingForm*>(form->dataScreen());
    ASSERT_NE(drawing, nullptr);
    ASSERT_TRUE(waitFor([&] { return drawing->isVisible() && !engine.engine_suspended; }));
    drawing->activateWindow();
    // Qt sends focus events just to the active window, and clickField depends on them.
    QApplication::setActiveWindow(drawing);
    clickField(drawing->edits[1]);
    runEvents(700);
    drawing->edits[1]->setText("平面#$2");
    // Entering the second field makes the engine leave the first, and that is when "平面#$2" is
    // checked. The long run after it gives a late hint or a repeated box time to appear.
    clickField(drawing->edits[7]);
    runEvents(1500);
    ASSERT_EQ(boxes.seen.size(), 1);
    EXPECT_TRUE(boxes.seen[0].contains("「#$」")) << boxes.seen[0].toStdString();
    // The field was empty when it was entered, so that is the value it gets back.
    EXPECT_TRUE(drawing->edits[1]->text().isEmpty());
    EXPECT_TRUE(hint.mismatches.isEmpty()) << hint.mismatches.join(" | ").toStdString();
    EXPECT_FALSE(hint.shown.isEmpty());

    infos.clear();
    form->close();
    runEvents(500);
    EXPECT_EQ(infos, QStringList{"図面共通情報が未入力です。【共通情報入力ﾓｰﾄﾞ】ボタンをクリックして入力してください。"});
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(hint.mismatches.isEmpty()) << hint.mismatches.join(" | ").toStdString();
    // Closing leaves the field again, and its restored value must not be refused a second time.
    EXPECT_EQ(boxes.seen.size(), 1);

    // With the missing information in place, the same close box now ends the dialog as accepted.
    rec.drawing_commoninfo[kDrawingsList] = "001";
    form->close();
    runEvents(300);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // Both pointers lead to local objects that are destroyed at the end of this test, before the
    // engine is.
    engine.hint = nullptr;
    engine.dialogs = nullptr;
}
