/*
 * Drives the phrase master editor with simulated clicks, menu actions and drops, and checks both
 * the window and the CP932 files behind it. The fixture writes two classifications, six phrase
 * groups and some phrase files, and a test then calls open or the entry point. Name dialogs are
 * modal, so a ModalAnswerer with its replies must exist before the action that raises one. Slot
 * assignments and registered phrases reach the disk at once, while the lists of groups and
 * classifications are written when OK is accepted, so several tests look at the files before and
 * after OK.
 */
#include "commonui/messages.h"
#include "fakeservices.h"
#include "inputassist/engine.h"
#include "inputassistui/inputmaster2dlg.h"
#include "inputassist/rulesfile.h"
#include "modalanswerer.h"
#include "scripteddialogs.h"
#include "platform/cp932.h"
#include "platform/errorchain.h"
#include "testenv.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace t4;
using testsupport::ModalAnswerer;

namespace {

// This placeholder counts as a filled slot: OK accepts 土木 with it in slots 3, 6 and 9, but refuses
// the empty slot 7.
const QString kNone = QStringLiteral("（未指定）");

// Answers a name dialog with text and OK, recording its caption.
ModalAnswerer::Handler typeName(const QString& text, QStringList* captions) {
    // The text is copied into the handler, but captions is kept as a pointer, so the list must
    // outlive the answerer.
    return [text, captions](QWidget* w) {
        captions->append(w->windowTitle());
        w->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(text);
        ModalAnswerer::click(w, QStringLiteral("OKBtn"));
    };
}

class Inputmaster2DlgTest : public iatest::IaFixture {
protected:
    void SetUp() override {
        IaFixture::SetUp();
        // Whatever reaches the top-level sink during a test is collected here, and TearDown fails
        // the test if anything was.
        plat::setTopLevelSink([this](const QString& m) { failures << m; });
        QDir().mkpath(phrase_group_folder());
        write(phrase_folder() + "/kousyulist.txt", {"土木", "建築"});
        // Tests address groups by their row in this list: 0 is the placeholder, 1 to 3 are g1 to
        // g3, and 4 and 5 are the two fixed photo groups. No phrase file is written for g3.
        write(phrase_folder() + "/gokugunlist.txt", {kNone, "g1", "g2", "g3", "写真-大分類", "写真区分"});
        // Slot 7 of 土木 is empty.
        write(phrase_folder() + "/土木.txt", {"g1", "g2", kNone, "写真-大分類", "写真区分", kNone, "", "g1", kNone});
        write(phrase_folder() + "/建築.txt", {"g3", "g3", "g3", "写真-大分類", "写真区分", "g3", "g3", "g3", "g3"});
        write(phrase_group_folder() + "/g1.txt", {"p1", "p2"});
        write(phrase_group_folder() + "/g2.txt", {"q1"});
        write(phrase_group_folder() + "/写真区分.txt", {"着手前"});
        engine.photo_phrase_worktype = "土木";
    }
    // The editor and the notice are destroyed while the sink is still set, so a failure during
    // their destruction is caught too.
    void TearDown() override {
        dlg.reset();
        close_uwagakidlg();
        plat::setTopLevelSink(nullptr);
        EXPECT_TRUE(failures.isEmpty()) << failures.join("\n").toStdString();
        IaFixture::TearDown();
    }

    static void write(const QString& path, const QStringList& lines) { ASSERT_TRUE(plat::writeCp932Lines(path, lines)); }
    static QStringList lines(const QString& path) { return plat::readCp932Lines(path); }
    static QStringList classFile(const QString& c) { return lines(phrase_folder() + "/" + c + ".txt"); }

    // The editor with the fixture's boxes, or with boxes of the test's own.
    void open(UserDialogs* boxes = nullptr) {
        // The editor gets only a pointer to these services, so they are kept in a member that
        // outlives it.
        services = std::make_unique<testsupport::FakeServices>(boxes ? *boxes : dialogs);
        Inputmaster2Host host;
        host.program = services.get();
        host.engine = &engine;
        dlg = std::make_unique<Tinputmaster2Dlg>(nullptr, host);
        dlg->show();
        // Simulated clicks need real geometry, so the test waits until the window is on the
        // screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    }
    // For tests that create the editor themselves or go through the entry point. It uses services
    // that live as long as the fixture.
    Inputmaster2Host host() {
        Inputmaster2Host h;
        h.program = &plainServices;
        h.engine = &engine;
        return h;
    }
    QStringList items() const {
        QStringList out;
        for (int i = 0; i < dlg->ListBox1->count(); ++i) out << dlg->ListBox1->item(i)->text();
        return out;
    }
    QStringList tabs() const {
        QStringList out;
        for (int i = 0; i < dlg->tc->count(); ++i) out << dlg->tc->tabText(i);
        return out;
    }
    QStringList slotTexts() const {
        QStringList out;
        for (auto* e : dlg->slot_edits) out << e->text();
        return out;
    }
    // Row numbers are returned as text so that a failed comparison prints them like the other
    // lists.
    QStringList selectedRows() const {
        QStringList out;
        for (int i = 0; i < dlg->ListBox1->count(); ++i)
            if (dlg->ListBox1->item(i)->isSelected()) out << QString::number(i);
        return out;
    }
    // Sends a real click to the viewport, in whose coordinates visualItemRect answers, so the
    // list's own press handling runs as it does for a user.
    void pressItem(int row, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {}) {
        const QPoint at = dlg->ListBox1->visualItemRect(dlg->ListBox1->item(row)).center();
        QTest::mouseClick(dlg->ListBox1->viewport(), b, m, at);
    }
    // The click itself marks the phrases as changed; replacing the text from code afterwards is
    // not what sets the flag. Tests therefore click before they call setPlainText.
    void clickMemo() { QTest::mouseClick(dlg->Memo1->viewport(), Qt::LeftButton, {}, QPoint(20, 10)); }

    std::unique_ptr<testsupport::FakeServices> services;
    testsupport::FakeServices plainServices{dialogs};
    std::unique_ptr<Tinputmaster2Dlg> dlg;
    QStringList failures;
    QStringList captions;
};

}  // namespace

TEST_F(Inputmaster2DlgTest, ShowingFillsTabsGroupsAndSlotsOfTheCurrentClassification) {
    // Set before opening, because the editor chooses its first tab from this value: 建築 is the
    // second classification, so tab 1 is expected.
    engine.photo_phrase_worktype = "建築";
    open();
    EXPECT_EQ(dlg->windowTitle(), "入力語句マスタ設定　");
    EXPECT_EQ(tabs(), (QStringList{"土木", "建築"}));
    EXPECT_EQ(dlg->tc->currentIndex(), 1);
    EXPECT_EQ(items(), (QStringList{kNone, "g1", "g2", "g3", "写真-大分類", "写真区分"}));
    EXPECT_EQ(selectedRows(), QStringList{"0"});
    EXPECT_EQ(slotTexts(), classFile("建築"));
    EXPECT_EQ(dlg->slot_labels[6]->text(), "参考図ﾌｧｲﾙ日本語名");
    EXPECT_EQ(setting("環境/工種2"), "建築");
    // The guide is started by a timer after the window is shown, so the check has to wait for it.
    // The timer must then be idle, or the guide could come again.
    QTRY_COMPARE(services->guidesOnce, QList<int>{50});
    EXPECT_FALSE(dlg->showTimer->isActive());
    dlg->helpPanel->click();
    EXPECT_EQ(services->help, QList<int>{1001});

    // Another tab: the setting, the current classification and the slots follow.
    QTest::mouseClick(dlg->tc, Qt::LeftButton, {}, dlg->tc->tabRect(0).center());
    EXPECT_EQ(engine.photo_phrase_worktype, "土木");
    EXPECT_EQ(setting("環境/工種2"), "土木");
    EXPECT_EQ(slotTexts()[0], "g1");
    EXPECT_EQ(slotTexts()[6], "");
}

// A name that is not in the list falls back to tab 0, and the engine's current classification is
// corrected to match that tab.
TEST_F(Inputmaster2DlgTest, UnknownCurrentClassificationSelectsTheFirstTab) {
    engine.photo_phrase_worktype = "無い分類";
    open();
    EXPECT_EQ(dlg->tc->currentIndex(), 0);
    EXPECT_EQ(engine.photo_phrase_worktype, "土木");
}

// A missing list is treated more mildly than an unreadable one: the error is reported, the editor
// opens without tabs, and the six groups are still loaded.
TEST_F(Inputmaster2DlgTest, MissingClassificationListIsReported) {
    QFile::remove(phrase_folder() + "/kousyulist.txt");
    open();
    EXPECT_EQ(messages, QStringList{"error #2933"});
    EXPECT_EQ(dlg->tc->count(), 0);
    EXPECT_EQ(items().size(), 6);
}

// Lists that are there but cannot be read (here a folder stands in place of one; the editor's
// own tests try the other ways) open no editor: the box names the file and why, and nothing is
// written, whether the window is asked for through the main window's button or shown at once.
TEST_F(Inputmaster2DlgTest, UnreadableListsOpenNoEditorAndStayAsTheyAre) {
    for (const char* list : {"kousyulist.txt", "gokugunlist.txt"}) {
        SCOPED_TRACE(list);
        const QString path = phrase_folder() + "/" + list;
        const QString other = phrase_folder() + (QString(list).startsWith('k') ? "/gokugunlist.txt" : "/kousyulist.txt");
        const QByteArray otherBefore = testsupport::readBytes(other);
        const QByteArray before = testsupport::readBytes(path);
        // A folder with the list's name makes the path exist while it cannot be read as a file,
        // which sets this case apart from a missing list.
        ASSERT_TRUE(QFile::remove(path) && QDir().mkpath(path));
        forms.clear();
        open_inputmaster2dlg(nullptr, host());
        EXPECT_TRUE(inputmaster2dlg.isNull());
        ASSERT_EQ(forms.size(), 1);
        EXPECT_TRUE(forms[0].contains(QDir::toNativeSeparators(path))) << forms[0].toStdString();
        EXPECT_TRUE(forms[0].contains("ファイルの代わりにフォルダがあります")) << forms[0].toStdString();

        forms.clear();
        // The second way in skips the entry point, so the editor has to detect the unreadable list
        // itself when it is shown.
        dlg = std::make_unique<Tinputmaster2Dlg>(nullptr, host());
        dlg->show();
        ASSERT_EQ(forms.size(), 1);
        // The box has already come when show returns, but the window may close only once the event
        // loop runs, hence the waiting check.
        QTRY_VERIFY(!dlg->isVisible());
        EXPECT_EQ(dlg->result(), QDialog::Rejected);
        EXPECT_EQ(dlg->ListBox1->count(), 0);
        EXPECT_EQ(dlg->tc->count(), 0);
        dlg.reset();
        EXPECT_TRUE(QFileInfo(path).isDir());
        EXPECT_EQ(testsupport::readBytes(other), otherBefore);
        // The list is put back so that the next round has just one unreadable list, and the box it
        // expects names the right file.
        ASSERT_TRUE(QDir(path).removeRecursively());
        ASSERT_TRUE(testsupport::writeBytes(path, before));
    }
}

// A group whose phrase file cannot be read shows no phrases to edit: it is said, and the phrase
// box stays read-only, so registering cannot write over the file.
TEST_F(Inputmaster2DlgTest, UnreadableGroupFileIsToldAndNotEditable) {
    const QString g1 = phrase_group_folder() + "/g1.txt";
    ASSERT_TRUE(QFile::remove(g1) && QDir().mkpath(g1));
    open();
    forms.clear();
    pressItem(1);
    ASSERT_EQ(forms.size(), 1);
    EXPECT_TRUE(forms[0].contains(QDir::toNativeSeparators(g1))) << forms[0].toStdString();
    EXPECT_TRUE(dlg->Memo1->isReadOnly());
    EXPECT_EQ(dlg->Memo1->toPlainText(), "");
    // The lock belongs to the unreadable group alone: choosing g2, whose file is good, makes the
    // phrase box editable again.
    pressItem(2);
    EXPECT_FALSE(dlg->Memo1->isReadOnly());
    EXPECT_EQ(dlg->Memo1->toPlainText(), "q1");
    EXPECT_TRUE(QFileInfo(g1).isDir());
}

TEST_F(Inputmaster2DlgTest, PressingAGroupShowsItsPhrases) {
    open();
    pressItem(1);
    EXPECT_EQ(dlg->Memo1->toPlainText(), "p1\np2");
    EXPECT_EQ(dlg->shown_group_index, 1);
    EXPECT_EQ(dlg->clistbox1_itemindex, 1);
    pressItem(3);  // g3 has no file yet
    EXPECT_EQ(dlg->Memo1->toPlainText(), "");
    // The phrase box was not clicked, so changing groups has nothing to ask about.
    EXPECT_TRUE(questions.isEmpty());
}

TEST_F(Inputmaster2DlgTest, RegisteringWritesTrimmedPhrasesAndShowsTheNotice) {
    open();
    pressItem(2);
    clickMemo();
    EXPECT_TRUE(dlg->flagmemo1_changed);
    // Holds a phrase with spaces around it, an empty line and a leading full-width space. The file
    // must end up with three clean lines: 新語句, 二つ目 and q1.
    dlg->Memo1->setPlainText(" 新語句 \n\n　二つ目\nq1");
    QTest::mouseClick(dlg->tourokuButton, Qt::LeftButton);
    EXPECT_EQ(lines(phrase_group_folder() + "/g2.txt"), (QStringList{"新語句", "二つ目", "q1"}));
    EXPECT_FALSE(dlg->flagmemo1_changed);
    EXPECT_TRUE(rules_changed);
    ASSERT_NE(uwagakidlg, nullptr);
    EXPECT_EQ(uwagakidlg->Label1->text(), "登録しました。");
    // A second registration while the notice is still up.
    QTest::mouseClick(dlg->tourokuButton, Qt::LeftButton);
    // The notice from the first registration is still on screen, so the second one is answered
    // with an error message.
    EXPECT_EQ(messages, QStringList{"error #2969"});
}

TEST_F(Inputmaster2DlgTest, LeavingUnregisteredPhrasesAsksFirst) {
    open();
    pressItem(1);
    clickMemo();  // nothing typed: the question still comes
    dlg->Memo1->setPlainText("p1\np2\np3");
    // Yes means register first. The press on g2 is then dropped, so the user stays on g1 and has
    // to press again.
    answer = true;
    pressItem(2);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].startsWith("\"選択された語句群に登録されている語句\"の所の編集内容はまだ登録され\rていません。"));
    // Registered into g1, which stays selected and shown; the press did not go through.
    EXPECT_EQ(lines(phrase_group_folder() + "/g1.txt"), (QStringList{"p1", "p2", "p3"}));
    EXPECT_EQ(selectedRows(), QStringList{"1"});
    EXPECT_EQ(dlg->shown_group_index, 1);
    // Dragging is switched off while the press is being refused, so that the held button does not
    // start a drag, and it comes back once events are processed.
    EXPECT_FALSE(dlg->ListBox1->dragEnabled());
    QTRY_VERIFY(dlg->ListBox1->dragEnabled());

    // Declining keeps the file and lets the press through.
    clickMemo();
    dlg->Memo1->setPlainText("捨てる");
    answer = false;
    pressItem(2);
    EXPECT_EQ(questions.size(), 2);
    EXPECT_EQ(lines(phrase_group_folder() + "/g1.txt"), (QStringList{"p1", "p2", "p3"}));
    EXPECT_EQ(dlg->Memo1->toPlainText(), "q1");
    EXPECT_FALSE(dlg->flagmemo1_changed);
}

// Row 5 is 写真区分. Its phrases can be read, but clicking them brings a message and leaves the
// changed flag unset, so leaving the group will not ask to register.
TEST_F(Inputmaster2DlgTest, PhrasesOfTheFixedGroupsCannotBeEdited) {
    open();
    pressItem(5);
    EXPECT_EQ(dlg->Memo1->toPlainText(), "着手前");
    clickMemo();
    EXPECT_EQ(forms, QStringList{"写真-大分類と写真区分の語句は変更できません。"});
    EXPECT_FALSE(dlg->flagmemo1_changed);
    EXPECT_TRUE(dlg->Memo1->isReadOnly());
    forms.clear();
    QTest::mouseClick(dlg->gokugunlisthensyuuButton, Qt::LeftButton);
    EXPECT_EQ(forms, QStringList{"写真-大分類と写真区分は編集できません。"});
    EXPECT_FALSE(dlg->PopupMenu2->isVisible());
}

TEST_F(Inputmaster2DlgTest, GroupMenuOpensFromTheButtonAndTheRightButton) {
    open();
    pressItem(1);
    QTest::mouseClick(dlg->gokugunlisthensyuuButton, Qt::LeftButton);
    EXPECT_TRUE(dlg->PopupMenu2->isVisible());
    dlg->PopupMenu2->hide();
    // A plain right press opens the menu and keeps the selection.
    pressItem(3, Qt::RightButton);
    EXPECT_TRUE(dlg->PopupMenu2->isVisible());
    EXPECT_EQ(selectedRows(), QStringList{"1"});
    EXPECT_EQ(dlg->Memo1->toPlainText(), "p1\np2");
    dlg->PopupMenu2->hide();
    QTest::mouseClick(dlg->kousyulisthensyuuButton, Qt::LeftButton);
    EXPECT_TRUE(dlg->PopupMenu1->isVisible());
    dlg->PopupMenu1->hide();
    // The move entry changes nothing itself; it only tells the user to drag the group.
    dlg->movepopup2->trigger();
    EXPECT_EQ(forms, QStringList{"ドラッグ＆ドロップで移動させてください。"});
}

TEST_F(Inputmaster2DlgTest, DroppingAGroupOnASlotRewritesTheClassification) {
    open();
    pressItem(2);
    // Slots are numbered from 1 here, so slot 7 is index 6 in the file and in slot_edits. The file
    // is rewritten by the drop itself, without waiting for OK.
    dlg->_EditDragDrop(7, dlg->ListBox1);
    EXPECT_EQ(classFile("土木")[6], "g2");
    EXPECT_EQ(dlg->slot_edits[6]->text(), "g2");
    EXPECT_TRUE(rules_changed);

    rules_changed = false;
    // Slots 4 and 5, at index 3 and 4, belong to the fixed photo groups. Each refused drop gives
    // its own message, so two are expected.
    for (int fixed : {4, 5}) dlg->_EditDragDrop(fixed, dlg->ListBox1);
    EXPECT_EQ(forms, QStringList(2, "写真-大分類と写真区分の所は変更できません。"));
    EXPECT_EQ(classFile("土木")[3], "写真-大分類");
    EXPECT_EQ(classFile("土木")[4], "写真区分");
    EXPECT_FALSE(rules_changed);

    // Only the group list is a drag source.
    EXPECT_TRUE(dlg->_EditDragOver(dlg->ListBox1));
    EXPECT_FALSE(dlg->_EditDragOver(dlg->Memo1));
    // Calls the drop directly with a wrong source, which shows that the drop checks its source
    // itself and does not depend on the drag-over answer.
    dlg->_EditDragDrop(1, dlg->Memo1);
    EXPECT_EQ(classFile("土木")[0], "g1");
}

// Slots are filled by dragging, so a click only explains that and leaves the classification file
// alone.
TEST_F(Inputmaster2DlgTest, ClickingASlotExplainsTheDrag) {
    open();
    QTest::mouseClick(dlg->slot_edits[0], Qt::LeftButton);
    ASSERT_EQ(forms.size(), 1);
    EXPECT_TRUE(forms[0].startsWith("ここはクリックしてはいけません。\r\r"));
    EXPECT_EQ(classFile("土木")[0], "g1");
}

TEST_F(Inputmaster2DlgTest, OkRefusesAnEmptySlotThenWritesTheListsAndCloses) {
    open();
    ModalAnswerer answers({typeName("新群", &captions)});
    dlg->tuikapopup2->trigger();
    // Slot 7 of 土木 is empty, and the message names that slot by its label. The check comes before
    // any writing: the list on disk still has 6 groups although the new one is already in the
    // window.
    QTest::mouseClick(dlg->OKBtn, Qt::LeftButton);
    EXPECT_EQ(forms, QStringList{"参考図ﾌｧｲﾙ日本語名が使用する語句群が未指定です。"});
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(lines(phrase_folder() + "/gokugunlist.txt").size(), 6);  // not written

    pressItem(1);
    // Filling slot 7 removes the only obstacle, so the same button now writes both lists and
    // accepts.
    dlg->_EditDragDrop(7, dlg->ListBox1);
    QTest::mouseClick(dlg->OKBtn, Qt::LeftButton);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(lines(phrase_folder() + "/gokugunlist.txt").last(), "新群");
    EXPECT_EQ(lines(phrase_folder() + "/kousyulist.txt"), (QStringList{"土木", "建築"}));
    EXPECT_EQ(services->closedGuides.last(), 1005);
    EXPECT_EQ(dlg->slot_edits[0], nullptr);  // freed on hide
}

// Neither the Escape key nor a close request ends the editor, so it cannot be left past the checks
// that OK makes.
TEST_F(Inputmaster2DlgTest, EscapeAndClosingDoNotLeave) {
    open();
    QTest::keyClick(dlg.get(), Qt::Key_Escape);
    dlg->close();
    EXPECT_TRUE(dlg->isVisible());
}

TEST_F(Inputmaster2DlgTest, AddingAndInsertingGroups) {
    open();
    // Handlers are used up in order, one for each name dialog. The answerer is held by pointer so
    // that it can be destroyed before the next one is created.
    auto answers = std::make_unique<ModalAnswerer>(
        std::vector<ModalAnswerer::Handler>{typeName("  追加群 ", &captions), typeName("g3", &captions), typeName("土木", &captions)});
    dlg->tuikapopup2->trigger();
    EXPECT_EQ(items().last(), "追加群");
    EXPECT_EQ(selectedRows(), QStringList{"6"});
    EXPECT_EQ(dlg->shown_group_index, 6);
    // Adding a group changes the list in the window only; no phrase file is made for it yet.
    EXPECT_FALSE(QFile::exists(phrase_group_folder() + "/追加群.txt"));
    EXPECT_TRUE(rules_changed);
    // A group or classification name already in use is refused.
    dlg->tuikapopup2->trigger();
    dlg->tuikapopup2->trigger();
    EXPECT_EQ(items().size(), 7);
    EXPECT_EQ(forms, (QStringList{"g3という名称は既に工種名または語句群名として登録されていますので受け付けません",
                                  "土木という名称は既に工種名または語句群名として登録されていますので受け付けません"}));
    EXPECT_EQ(captions, QStringList(3, "語句群追加"));
    answers.reset();

    ModalAnswerer inserts({typeName("挿入群", &captions)});
    pressItem(2);
    // The new group goes in front of the selected row: with g2 selected at row 2, it takes row 2
    // and g2 moves down to row 3.
    dlg->insertpopup2->trigger();
    EXPECT_EQ(captions.last(), "語句群挿入");
    EXPECT_EQ(items().mid(1, 3), (QStringList{"g1", "挿入群", "g2"}));
    EXPECT_EQ(selectedRows(), QStringList{"2"});
}

TEST_F(Inputmaster2DlgTest, CancelledNameDialogChangesNothing) {
    open();
    ModalAnswerer answers({[](QWidget* w) { ModalAnswerer::click(w, QStringLiteral("CancelBtn")); }});
    dlg->tuikapopup2->trigger();
    EXPECT_EQ(items().size(), 6);
    EXPECT_FALSE(rules_changed);
    // One entry proves that the dialog really came up and was cancelled, and that the action was
    // not refused earlier.
    EXPECT_EQ(answers.seen, std::vector<QString>{"追加する名称"});
}

TEST_F(Inputmaster2DlgTest, RenamingAGroupAcrossClassifications) {
    open();
    pressItem(1);
    // The group is in use by 土木, so after the name is accepted a question follows, and yes lets
    // the change reach that classification as well.
    answer = true;
    ModalAnswerer answers({[this](QWidget* w) {
        captions << w->windowTitle();
        EXPECT_EQ(w->findChild<QLabel*>("zenLabel")->text(), "g1");
        EXPECT_EQ(w->findChild<QLineEdit*>("Edit1")->text(), "g1");
        w->findChild<QLineEdit*>("Edit1")->setText("基礎工");
        ModalAnswerer::click(w, "OKBtn");
    }});
    dlg->renamepopup2->trigger();
    EXPECT_EQ(captions, QStringList{"語句群名称変更"});
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0], "今変更しようとしている語句群名は\r   土木\rの工種の中に存在しますがそれも変更していいですか"
                            "\r\r【はい】がクリックされなかった場合にはこの操作を中断します。");
    EXPECT_EQ(items()[1], "基礎工");
    // g1 fills slots 1 and 8 of 土木, that is index 0 and 7, and both must take the new name. The
    // phrase file moves to the new name with its contents.
    EXPECT_EQ(classFile("土木")[0], "基礎工");
    EXPECT_EQ(classFile("土木")[7], "基礎工");
    EXPECT_EQ(slotTexts()[0], "基礎工");
    EXPECT_EQ(lines(phrase_group_folder() + "/基礎工.txt"), (QStringList{"p1", "p2"}));
    EXPECT_EQ(dlg->Memo1->toPlainText(), "p1\np2");

    // After any change in this run only the restart message comes, without the dialog.
    forms.clear();
    pressItem(2);
    dlg->renamepopup2->trigger();
    ASSERT_EQ(forms.size(), 1);
    EXPECT_TRUE(forms[0].startsWith("他の所が既に変更されています。"));
    // The second rename was refused before its name dialog, so the answerer met no window without
    // a handler.
    EXPECT_EQ(answers.unexpected, 0);
}

TEST_F(Inputmaster2DlgTest, RenameRefusals) {
    open();
    struct Case {
        int row;
        QString to;
        QString message;
        // Tells whether the refusal comes after the name dialog. The placeholder and the fixed
        // groups are refused before it, by the selected row alone.
        bool dialog;
    };
    const Case cases[] = {
        {0, "", "\"（未指定）\"は変更できません。", false},
        {4, "", "写真-大分類と写真区分は編集できません。", false},
        {1, "写真区分", "写真-大分類や写真区分には名称変更できません。", true},
        {1, "g1", "g1という名称は既に工種名または語句群名として登録されていますので受け付けません", true},
        {1, "建築", "建築という名称は既に工種名または語句群名として登録されていますので受け付けません", true},
    };
    for (const Case& c : cases) {
        forms.clear();
        pressItem(c.row);
        // A new answerer for each case keeps its count of seen dialogs separate. A handler that
        // was not used, as in the first two cases, is dropped with it.
        ModalAnswerer answers({typeName(c.to, &captions)});
        dlg->renamepopup2->trigger();
        EXPECT_EQ(forms, QStringList{c.message}) << c.row;
        EXPECT_EQ(answers.seen.size(), c.dialog ? 1u : 0u) << c.row;
        EXPECT_EQ(items()[c.row], (QStringList{kNone, "g1", "g2", "g3", "写真-大分類", "写真区分"})[c.row]);
    }
    EXPECT_FALSE(rules_changed);
    EXPECT_EQ(classFile("土木")[0], "g1");
}

// g3 is used only by 建築, while the tab shown is 土木, so the question proves that the other
// classifications are searched too. Answering no must leave both the list and the files as they
// were.
TEST_F(Inputmaster2DlgTest, DeclinedRenameOfAUsedGroupChangesNothing) {
    open();
    pressItem(3);
    answer = false;
    ModalAnswerer answers({typeName("新g3", &captions)});
    dlg->renamepopup2->trigger();
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(items()[3], "g3");
    EXPECT_EQ(classFile("建築")[0], "g3");
    EXPECT_FALSE(rules_changed);
}

TEST_F(Inputmaster2DlgTest, DeletingAGroupEmptiesItsSlots) {
    open();
    pressItem(1);
    answer = true;
    dlg->deletepopup2->trigger();
    // Two questions come: one for the deletion itself and one because 土木 uses the group. Its slots
    // 1 and 8 then fall back to the placeholder rather than to empty text, so they do not block
    // OK.
    ASSERT_EQ(questions.size(), 2);
    EXPECT_EQ(questions[0], "g1の語句群を削除してもよろしいですが");
    EXPECT_TRUE(questions[1].endsWith("の工種の中に存在しますがそれも削除していいですか\r\r【はい】がクリックされなかった場合にはこの操作を中断します。"));
    EXPECT_EQ(items(), (QStringList{kNone, "g2", "g3", "写真-大分類", "写真区分"}));
    EXPECT_EQ(classFile("土木")[0], kNone);
    EXPECT_EQ(classFile("土木")[7], kNone);
    EXPECT_EQ(slotTexts()[0], kNone);
    EXPECT_EQ(selectedRows(), QStringList{"0"});
    EXPECT_TRUE(QFile::exists(phrase_group_folder() + "/g1.txt"));  // the file stays

    forms.clear();
    pressItem(0);
    dlg->deletepopup2->trigger();
    EXPECT_EQ(forms, QStringList{"\"（未指定）\"は削除できません。"});
    EXPECT_EQ(items().size(), 5);
}

TEST_F(Inputmaster2DlgTest, DecliningEitherDeleteQuestionKeepsTheGroup) {
    testsupport::ScriptedDialogs boxes;
    // The two questions need different answers, so scripted ones are used: yes to the deletion, no
    // to emptying the slots. Nothing may be removed until both are yes.
    boxes.answers = {kAnswerYes, kAnswerNo};
    open(&boxes);
    pressItem(1);
    dlg->deletepopup2->trigger();
    EXPECT_EQ(boxes.questions.size(), 2);
    EXPECT_TRUE(boxes.answers.empty());
    EXPECT_EQ(items()[1], "g1");
    EXPECT_EQ(classFile("土木")[0], "g1");
    EXPECT_FALSE(rules_changed);
}

TEST_F(Inputmaster2DlgTest, MovingARunOfGroupsByDroppingOnTheList) {
    open();
    // Calls the drop handler with a point in the viewport. A negative row stands for a point near
    // the bottom edge, below the last item.
    auto dropOn = [this](int row) {
        const QPoint at = row < 0 ? QPoint(5, dlg->ListBox1->viewport()->height() - 2)
                                  : dlg->ListBox1->visualItemRect(dlg->ListBox1->item(row)).center();
        dlg->ListBox1DragDrop(at);
    };
    auto selectRows = [this](std::initializer_list<int> rows) {
        dlg->ListBox1->clearSelection();
        for (int r : rows) dlg->ListBox1->item(r)->setSelected(true);
    };
    // Onto the run or just after it: nothing moves, the selection goes.
    selectRows({1, 2});
    dropOn(2);
    EXPECT_EQ(items(), (QStringList{kNone, "g1", "g2", "g3", "写真-大分類", "写真区分"}));
    EXPECT_TRUE(selectedRows().isEmpty());
    selectRows({1, 2});
    dropOn(3);
    EXPECT_EQ(items()[1], "g1");
    EXPECT_FALSE(rules_changed);

    // After the run: before the target. The items between the first and last selected go too.
    selectRows({1, 3});
    // Rows 1 to 3 move as one run although row 2 was not selected. Dropped on row 5, they land in
    // front of 写真区分, so 写真-大分類 moves up to row 1.
    dropOn(5);
    EXPECT_EQ(items(), (QStringList{kNone, "写真-大分類", "g1", "g2", "g3", "写真区分"}));
    EXPECT_EQ(selectedRows(), QStringList{"0"});
    EXPECT_TRUE(rules_changed);
    // Before the run, and to the end below the last item.
    selectRows({2});
    // After the first move g1 stands at row 2, and dropping it on row 0 puts it in front of the
    // placeholder, so even that row has no fixed place.
    dropOn(0);
    EXPECT_EQ(items().mid(0, 2), (QStringList{"g1", kNone}));
    selectRows({0});
    dropOn(-1);
    EXPECT_EQ(items().last(), "g1");
}

TEST_F(Inputmaster2DlgTest, ClassificationMenu) {
    open();
    auto answers = std::make_unique<ModalAnswerer>(
        std::vector<ModalAnswerer::Handler>{typeName("電気", &captions), typeName("機械", &captions)});
    dlg->tuikapop->trigger();
    EXPECT_EQ(tabs(), (QStringList{"土木", "建築", "電気"}));
    EXPECT_EQ(dlg->tc->currentIndex(), 2);
    // The file of a new classification is written at once, with the placeholder in seven slots and
    // the fixed photo groups in slots 4 and 5.
    EXPECT_EQ(classFile("電気"), (QStringList{kNone, kNone, kNone, "写真-大分類", "写真区分", kNone, kNone, kNone, kNone}));
    EXPECT_EQ(slotTexts(), classFile("電気"));
    EXPECT_EQ(setting("環境/工種2"), "電気");
    // Inserted before the selected tab.
    dlg->Insertpop->trigger();
    EXPECT_EQ(tabs(), (QStringList{"土木", "建築", "機械", "電気"}));
    EXPECT_EQ(engine.photo_phrase_worktype, "機械");
    EXPECT_EQ(captions, (QStringList{"工種追加", "工種挿入"}));
    // The first answerer is removed before the next is created, so that just one of them serves
    // the rename dialog.
    answers.reset();

    ModalAnswerer renames({[this](QWidget* w) {
        captions << w->windowTitle();
        EXPECT_EQ(w->findChild<QLabel*>("zenLabel")->text(), "機械");
        w->findChild<QLineEdit*>("Edit1")->setText("機械設備");
        ModalAnswerer::click(w, "OKBtn");
    }});
    dlg->renamepop->trigger();
    EXPECT_EQ(captions.last(), "工種名称変更");
    EXPECT_EQ(tabs()[2], "機械設備");
    // Renaming moves the classification's file at once, and the stored setting follows the new
    // name, although the list itself is written only with OK.
    EXPECT_TRUE(QFile::exists(phrase_folder() + "/機械設備.txt"));
    EXPECT_FALSE(QFile::exists(phrase_folder() + "/機械.txt"));
    EXPECT_EQ(setting("環境/工種2"), "機械設備");

    answer = true;
    dlg->Deletepop->trigger();
    EXPECT_EQ(questions.last(), "機械設備を削除しますが本当によろしいですか？");
    EXPECT_EQ(tabs(), (QStringList{"土木", "建築", "電気"}));
    // Deleting the selected classification goes back to the first tab, and the engine follows. Its
    // current classification thus never keeps the deleted name.
    EXPECT_EQ(dlg->tc->currentIndex(), 0);
    EXPECT_EQ(engine.photo_phrase_worktype, "土木");
    EXPECT_TRUE(QFile::exists(phrase_folder() + "/機械設備.txt"));  // the file stays

    // The lists reach the disk with OK.
    pressItem(1);
    // The selected tab is 土木 again, whose slot 7 is still empty, and OK would refuse it without
    // this drop.
    dlg->_EditDragDrop(7, dlg->ListBox1);
    QTest::mouseClick(dlg->OKBtn, Qt::LeftButton);
    EXPECT_EQ(lines(phrase_folder() + "/kousyulist.txt"), (QStringList{"土木", "建築", "電気"}));
}

TEST_F(Inputmaster2DlgTest, ClassificationNamesAreRefusedLikeGroupNames) {
    open();
    // The three names fail for different reasons: g2 is already a group, a slash cannot be used in
    // a name, and a lone full-width space is blank after trimming.
    ModalAnswerer answers({typeName("g2", &captions), typeName("a/b", &captions), typeName("　", &captions)});
    for (int i = 0; i < 3; ++i) dlg->tuikapop->trigger();
    EXPECT_EQ(tabs(), (QStringList{"土木", "建築"}));
    ASSERT_EQ(forms.size(), 3);
    EXPECT_EQ(forms[0], "g2という名称は既に工種名または語句群名として登録されていますので受け付けません");
    EXPECT_TRUE(forms[1].startsWith("名称に使えない文字"));
    EXPECT_EQ(forms[2], "空白の名称は受付ません");
    EXPECT_FALSE(QFile::exists(phrase_folder() + "/g2.txt"));
}

TEST_F(Inputmaster2DlgTest, TheLastClassificationIsKept) {
    // Replaces the fixture's list before the editor opens, so that 土木 is the only classification.
    write(phrase_folder() + "/kousyulist.txt", {"土木"});
    open();
    answer = true;
    dlg->Deletepop->trigger();
    EXPECT_EQ(tabs(), QStringList{"土木"});
    EXPECT_EQ(forms, QStringList{"最後の分類は削除できません。"});
    // The refusal comes before the usual question, so the user is not asked to confirm something
    // that cannot be done.
    EXPECT_TRUE(questions.isEmpty());
}

TEST_F(Inputmaster2DlgTest, EntryPointShowsTheEditorModallyOnce) {
    int opened = 0;
    // The entry point blocks until the editor closes, so all the work on the open editor has to
    // happen inside this handler.
    ModalAnswerer answers({[&](QWidget* w) {
        auto* editor = qobject_cast<Tinputmaster2Dlg*>(w);
        ASSERT_NE(editor, nullptr);
        ++opened;
        // A second call while the editor is open gives an error message and returns without
        // opening another one.
        open_inputmaster2dlg(nullptr, host());  // still open
        EXPECT_EQ(messages, QStringList{"error #5493"});
        editor->ListBox1->setCurrentRow(2);
        // Gives g2 to the empty slot 7, because OK would otherwise refuse and the outer call would
        // not return.
        editor->_EditDragDrop(7, editor->ListBox1);
        QTest::mouseClick(editor->OKBtn, Qt::LeftButton);
    }});
    open_inputmaster2dlg(nullptr, host());
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(answers.unexpected, 0);
    // Once the modal call returns, the global pointer is null again, and a later call can open the
    // editor anew.
    EXPECT_TRUE(inputmaster2dlg.isNull());
    EXPECT_EQ(classFile("土木")[6], "g2");
}
