// The authoring build: table edits, page-file renumbering and the authoring screen.
#include "composition.h"
#include "guide/guideauthoring.h"
#include "guide/guideform.h"
#include "guide/guidemake.h"
#include "recordinghost.h"

#include "common/paths.h"
#include "platform/cp932.h"
#include "platform/errorchain.h"
#include "settingsfixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QMouseEvent>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace guide;

namespace {

// Tests the authoring functions at two levels: deleting and copying on local tables, and the
// authoring screen through the shared guide_state(). The fixture points that state at program and
// data folders under a temporary path and at a recording host, so that saved files and notices can
// be checked. Tests of the screen fill the table, set zcno and call zshow_course_guide before they
// ask for the forms. Teardown resets the shared state for the next test.
class GuideAuthoringTest : public SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        reset_guide_state();
        apply_authoring_build();
        GuideState& s = guide_state();
        s.exefolder = tmp_.path() + "/prog";
        s.datafolder = tmp_.path() + "/data";
        s.versionLabel = QStringLiteral("9.99");
        QDir().mkpath(s.exefolder + "/" + kPointerFolder);
        // An empty file is enough here: the screen test looks for its name, as entry 1 of the
        // pointer list and in the registered step.
        testsupport::writeBytes(s.exefolder + "/" + kPointerFolder + "/arrow.png", QByteArray());
        s.table().clear();
        guide_state().host = &host;
    }
    void TearDown() override {
        reset_guide_state();
        guide_state().authoring = false;
        // host is a member of this fixture, so the global pointer to it must be dropped before the
        // fixture is destroyed.
        guide_state().host = nullptr;
        SettingsFixture::TearDown();
    }
    // Each guide's text is its own original number, so after a delete or a copy the text tells
    // which guide has ended up at a position. Entry 0 is left unset.
    GuideTable numbered(int course, int n) {
        GuideTable t;
        t.ensure(course, n);
        for (int g = 1; g <= n; ++g) t.setField(course, g, Text, QString::number(g));
        return t;
    }
    RecordingGuideHost host;
    // An alias into host, so clearing it clears the host's own record. It must stay declared after
    // host, because members are initialised in that order.
    QStringList& notices = host.boxes.infos;
};

}  // namespace

TEST_F(GuideAuthoringTest, BuiltWithTheAuthoringSwitch) {
    EXPECT_TRUE(zguide_authoring);
    EXPECT_TRUE(guide_state().authoring);
}

TEST_F(GuideAuthoringTest, DeletingGuideFiveRenumbersLaterGuidesAndPageFiles) {
    GuideTable t = numbered(8, 8);
    const QString pages = tmp_.path() + "/pages";
    QDir().mkpath(pages);
    // Nine page files for eight guides: the renumbering has to reach past the last guide, so that
    // file 9 becomes file 8.
    for (int g = 1; g <= 9; ++g)
        testsupport::writeBytes(pages + QStringLiteral("/_guide%1.txt").arg(g, 3, 10, QChar('0')), QByteArray::number(g));
    ASSERT_TRUE(delete_guide(t, 8, 5, pages));
    EXPECT_EQ(t.highest(8), 7);
    // Positions 1 to 4 keep their text, position 5 now holds "6", and so on up to position 7 with
    // "8".
    for (int g = 1; g <= 7; ++g) EXPECT_EQ(t.field(8, g, Text), QString::number(g < 5 ? g : g + 1));
    for (int g = 1; g <= 8; ++g)
        EXPECT_EQ(testsupport::readBytes(pages + QStringLiteral("/_guide%1.txt").arg(g, 3, 10, QChar('0'))),
                  QByteArray::number(g < 5 ? g : g + 1))
            << g;
    EXPECT_FALSE(QFileInfo::exists(pages + "/_guide009.txt"));
    // The first six courses keep their numbering.
    GuideTable qa = numbered(3, 4);
    QString msg;
    EXPECT_FALSE(delete_guide(qa, 3, 2, pages, &msg));
    EXPECT_EQ(msg, "zcnoが６以下の場合は順番が狂うので受け付けません。");
    EXPECT_FALSE(insert_guide(qa, 1, 2, &msg));
    // Still four guides, so neither refused call changed the length of the course.
    EXPECT_EQ(qa.highest(3), 4);
}

TEST_F(GuideAuthoringTest, CopyingACourseOntoItselfKeepsItsGuides) {
    GuideTable t = numbered(9, 4);
    // Entry 0 is filled to show that a copy carries over only the guides from 1 on: even a course
    // copied onto itself loses it.
    t.setField(9, 0, Text, QStringLiteral("zero"));
    ASSERT_TRUE(copy_course(t, 9, 9, false));
    EXPECT_EQ(t.highest(9), 4);
    EXPECT_TRUE(t.field(9, 0, Text).isEmpty());
    for (int g = 1; g <= 4; ++g) EXPECT_EQ(t.field(9, g, Text), QString::number(g));
    // Moving empties the source; a target of 400 is refused.
    ASSERT_TRUE(copy_course(t, 9, 12, true));
    EXPECT_EQ(t.highest(12), 4);
    EXPECT_EQ(t.highest(9), 0);
    QString msg;
    EXPECT_FALSE(copy_course(t, 12, 400, false, &msg));
    EXPECT_EQ(msg, "error #3223");
    // Nor past the 300 courses the file can hold.
    EXPECT_FALSE(copy_course(t, 12, 301, false, &msg));
    EXPECT_TRUE(copy_course(t, 12, 300, false, &msg));
    // Course 20 has no guides yet, so the copy has to make room for entry 3 there by itself.
    EXPECT_TRUE(copy_guide(t, 12, 2, 20, 3));
    EXPECT_EQ(t.field(20, 3, Text), "2");
    EXPECT_FALSE(copy_guide(t, 12, 2, 20, 201, &msg));
    EXPECT_EQ(msg, "error #3923-3");
}

// One session on course 8: guide 1 is registered and checked in table and file, then guide 2 is
// loaded, and a guide is inserted and deleted. Each part builds on the state the one before it
// left, so the order matters.
TEST_F(GuideAuthoringTest, AuthoringScreenRegistersTheStepAndRewritesTheFile) {
    GuideState& s = guide_state();
    s.table() = numbered(8, 2);
    s.table().linkwords = QStringList{QString(), QStringLiteral("【】")};
    // Must be set before the screen opens: this is the 8 that zcnoEdit shows and under which the
    // step is registered.
    s.zcno = 8;
    zshow_course_guide(0, 1);
    TzguideForm* f = current_guideform();
    ASSERT_TRUE(f && f->isVisible());
    EXPECT_FALSE(f->RichEdit1->isReadOnly());
    // The clause the input method converts shows black on cyan.
    const QTextCharFormat target = testsupport::conversionTargetFormat(f->RichEdit1);
    EXPECT_EQ(target.background().color(), QColor(0, 255, 255));
    EXPECT_EQ(target.foreground().color(), QColor(Qt::black));
    EXPECT_TRUE(f->linkButton->isVisible());
    TzguidemakeForm* m = guidemakeform();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->windowTitle(), "オペレーションガイド作成");
    EXPECT_EQ(m->zcnoEdit->text(), "8");
    EXPECT_EQ(m->ComboBox[0]->itemText(1), "arrow.png");

    f->RichEdit1->setPlainText(QStringLiteral("新しい説明"));
    m->buttonCB->setCurrentIndex(1);
    // A click into the empty second caption offers "戻る".
    m->buttonEdit2->clear();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(m->buttonEdit2->mapToGlobal(QPoint(3, 3))),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers the press before it returns, so the caption can be checked on the next
    // line.
    QApplication::sendEvent(m->buttonEdit2, &press);
    EXPECT_EQ(m->buttonEdit2->text(), QStringLiteral("戻る"));
    m->ComboBox[0]->setCurrentIndex(1);
    m->tourokuButton->click();
    // Both captions share one field, joined by "&": entry 1 of the combo box, then the text of the
    // second edit.
    EXPECT_EQ(s.table().field(8, 1, Buttons), "終了&戻る");
    // Combo boxes count from 0 and pointers from 1, so the file picked in ComboBox[0] lands in
    // pointer 1.
    EXPECT_EQ(s.table().field(8, 1, pointerField(1, 0)), "arrow.png");
    EXPECT_EQ(s.table().field(8, 1, pointerField(1, 3)), "17");
    // The text is stored as RTF with CP932 bytes escaped one by one. The second byte, 56, is
    // escaped too, although alone it would be the letter V.
    EXPECT_TRUE(s.table().field(8, 1, Text).contains(QStringLiteral("\\'90\\'56")));  // 新 in CP932

    const QString path = s.exefolder + "/_zguidestring.txt";
    // Read into a separate table, so that the checks see what reached the disk and not what is in
    // memory.
    GuideTable back;
    ASSERT_TRUE(readGuideFile(path, &back).ok);
    EXPECT_EQ(back.field(8, 1, Buttons), "終了&戻る");
    EXPECT_EQ(plat::readCp932Lines(path).value(0), "Ver.9.99");
    EXPECT_FALSE(QDir(s.datafolder + "/zguidestringbackup").entryList(QDir::Files).isEmpty());

    // A guide whose button is "戻る" loads as "閉じる".
    s.table().setField(8, 2, Buttons, QStringLiteral("戻る"));
    guidemakeform()->nextButton->click();
    // The step to guide 2 is deferred work that the test runs by hand. The forms are then asked
    // for again, since f and m were taken before the jump.
    run_deferred(Deferred::Jump);
    ASSERT_TRUE(guidemakeform());
    EXPECT_EQ(current_guideform()->guideno(), 2);
    EXPECT_EQ(guidemakeform()->buttonCB->currentText(), "閉じる");
    // Each stored caption picks its own entry.
    for (const char* caption : {"次へ", "終了", "中断", "閉じる"}) {
        // With a second caption behind the "&", the combo box has to match the first part alone:
        // "次へ&buttonedit2" must select "次へ".
        s.table().setField(8, 2, Buttons, QString::fromUtf8(caption) + QStringLiteral("&buttonedit2"));
        guidemakeform()->loadFromGuide();
        EXPECT_EQ(guidemakeform()->buttonCB->currentText(), QString::fromUtf8(caption));
    }
    s.table().setField(8, 2, Buttons, QStringLiteral("戻る"));
    guidemakeform()->loadFromGuide();

    // Insert here, then delete again.
    guidemakeform()->guideinsertButton->click();
    run_deferred(Deferred::Insert);
    EXPECT_EQ(s.table().highest(8), 3);
    // The new last guide has the caption the screen showed, "閉じる", and not the "戻る" last put in
    // the table.
    EXPECT_EQ(s.table().field(8, 3, Buttons), "閉じる");
    s.zguideno = 2;
    run_deferred(Deferred::Delete);
    EXPECT_EQ(s.table().highest(8), 2);
}

// A guide file that cannot be read is named and never written over: the authored guides it holds
// are not replaced by the empty table the program then has.
TEST_F(GuideAuthoringTest, AnUnreadableGuideFileIsNotWrittenOver) {
    GuideState& s = guide_state();
    const QString path = s.exefolder + "/_zguidestring.txt";
    // The first line is the one a saved file starts with, so a good version line alone does not
    // make a file readable.
    const QByteArray damaged = "Ver.9.99\r\n\r\nzwei\r\n";
    ASSERT_TRUE(testsupport::writeBytes(path, damaged));
    s.readTableLater(path);
    EXPECT_EQ(s.table().courseCount(), 0);
    EXPECT_TRUE(s.unreadable);
    ASSERT_FALSE(notices.isEmpty());
    EXPECT_TRUE(notices.last().contains(QStringLiteral("読めません"))) << notices.last().toStdString();
    // Emptied so that the single notice counted below can only come from the refused save.
    notices.clear();
    // Gives the table some content, so the refusal cannot be put down to an empty table.
    s.table().ensure(1, 1);
    EXPECT_FALSE(zsave_guidestring());
    EXPECT_EQ(testsupport::readBytes(path), damaged);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains(QStringLiteral("上書きしません"))) << notices[0].toStdString();
    // A file that is not there yet is written.
    ASSERT_TRUE(QFile::remove(path));
    // With the file gone, asking for the same path again must leave unreadable unset, and the save
    // refused above now goes through.
    s.readTableLater(path);
    s.table().ensure(1, 1);
    EXPECT_FALSE(s.unreadable);
    EXPECT_TRUE(zsave_guidestring());
    EXPECT_TRUE(QFileInfo::exists(path));
}

// The pointer windows and the authoring screen put their numbers in front of a failure: here the
// trace log cannot be written (its name is a folder).
TEST_F(GuideAuthoringTest, PointerWindowAndRegisterFailuresCarryTheirNumbers) {
    GuideState& s = guide_state();
    s.table() = numbered(8, 2);
    s.zcno = 8;
    zshow_course_guide(0, 1);
    TzguidemakeForm* m = guidemakeform();
    ASSERT_TRUE(m && current_guideform());
    const QString savedLog = t4::logfilename;
    // A folder cannot be opened as a log file, so logging fails while this is set. The name is
    // global and is put back before the checks.
    t4::logfilename = tmp_.path();
    // Returns the message of the plat::Error that f throws, or a fixed text if nothing is thrown,
    // so that a missing failure shows in the test output.
    auto chainOf = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const plat::Error& e) {
            return e.message();
        }
        return QStringLiteral("no failure");
    };
    const QString pointer = chainOf([&] { TzguidebuttonForm w(1, s.exefolder + "/" + kPointerFolder + "/arrow.png", nullptr); });
    // Called directly and not through click(), so the exception reaches chainOf without passing
    // through Qt's signal delivery.
    const QString registered = chainOf([&] { m->tourokuButtonClick(); });
    t4::logfilename = savedLog;
    // The outermost number comes first, and each is closed by a carriage return. Both chains
    // contain #10190; in the second, other numbers may stand before it.
    EXPECT_TRUE(pointer.startsWith(QStringLiteral("Error #10648\rError #10190\r"))) << pointer.toStdString();
    EXPECT_TRUE(registered.startsWith(QStringLiteral("Error #10685\r"))) << registered.toStdString();
    EXPECT_TRUE(registered.contains(QStringLiteral("Error #10190\r"))) << registered.toStdString();
}
