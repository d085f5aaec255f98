// The input error report window: its help button and the line-up of its two columns.
#include "inputassist/validation.h"
#include "inputassist/valuecheck.h"
#include "inputassistui/hintform.h"
#include "modalanswerer.h"
#include "scripteddialogs.h"

#include <QApplication>
#include <QTimer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

using namespace t4;

namespace {

// Five entries cover three cases: items with a message, a bare line without one, and an item name
// of 25 characters that is too long for the item column.
QStringList sampleReport() {
    return titled_report_lines(QStringLiteral("工事管理ファイル(INDEX_C.XML)関係入力データエラー"),
                               {message_line(QStringLiteral("工事名称"), QStringLiteral("必須記入ですが未入力です。")),
                                message_line(QStringLiteral("CORINS登録番号"), QStringLiteral("半角数字で入力してください。")),
                                message_line(QStringLiteral("ab"), QStringLiteral("文字数が規定値の10を超えています。")),
                                QStringLiteral("＜写真＞関係"),
                                message_line(QStringLiteral("とても長い項目名がここにあり二十文字を超えています"),
                                             QStringLiteral("日付の形式が違います。"))});
}

}  // namespace

// The recording list is created anew for each mode, so comparing it with {94} also proves that one
// click opens help exactly once.
TEST(InputErrorForm, HelpButtonOpensTopic94InBothModes) {
    for (const bool question : {false, true}) {
        QList<int> opened;
        TinputerrorForm form(sampleReport(), question, [&](int topic) { opened << topic; });
        form.show();
        // Pending events must run before positions are compared, because the layout places the
        // buttons only then.
        QApplication::processEvents();
        ASSERT_TRUE(form.helpPanel->isVisible()) << question;
        EXPECT_EQ(form.helpPanel->text(), QStringLiteral("ヘルプ"));
        EXPECT_GT(form.helpPanel->x(), form.printButton->x()) << "help stands right of print";
        form.helpPanel->click();
        EXPECT_EQ(opened, QList<int>{94}) << question;
        EXPECT_TRUE(form.isVisible()) << "help leaves the report open";
    }
}

// The form is built without the opener argument, so a click has nothing to call. It must not end
// the form with a nonzero result either.
TEST(InputErrorForm, HelpButtonWithoutHelpWindowDoesNothing) {
    TinputerrorForm form(sampleReport(), false);
    form.helpPanel->click();
    EXPECT_EQ(form.result(), 0);
}

TEST(InputErrorForm, MessagesStartAtTheSameXWhateverTheItemWidth) {
    TinputerrorForm form(sampleReport(), false);
    form.show();
    QApplication::processEvents();
    QTextDocument* doc = form.Memo1->document();
    // Gives the x of the first character of the first match. A missing text is reported with
    // EXPECT, since ASSERT cannot be used in a lambda that returns a value.
    auto xOf = [&](const QString& text) {
        const QTextCursor c = doc->find(text);
        EXPECT_FALSE(c.isNull()) << text.toStdString();
        QTextCursor start(doc);
        // The cursor that find returns stands at the end of its match, so its own rectangle would
        // give the right edge of the text. A second cursor is put at the start instead.
        start.setPosition(c.selectionStart());
        return form.Memo1->cursorRect(start).x();
    };
    // This heading is not among the lines passed in by sampleReport, yet it marks where the
    // message column begins, so its x is the reference for the other checks.
    const int header = xOf(QStringLiteral("＜＜エラー内容＞＞"));
    for (const char* msg : {"必須記入ですが未入力です。", "半角数字で入力してください。",
                            "文字数が規定値の10を超えています。", "日付の形式が違います。"}) {
        EXPECT_EQ(xOf(QString::fromUtf8(msg)), header) << msg;
    }
    EXPECT_LT(xOf(QStringLiteral("＜写真＞関係")), header) << "a line without a message stays at the margin";
    // Every message stays whole and readable on screen.
    const QString text = form.Memo1->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("工事名称"))) << text.toStdString();
    // The newline in the searched text is the point: the message of an item this long follows on
    // the next line instead of beside it.
    EXPECT_TRUE(text.contains(QStringLiteral("とても長い項目名がここにあり二十文字を超えています\n")))
        << "the long item keeps its own line";
}

// A message longer than the window is wide wraps: its lines stay inside the text area, start
// under its first line's message, and none begins with 。 or 、.
TEST(InputErrorForm, ALongMessageWrapsUnderItsColumn) {
    const QString longMessage =
        QStringLiteral("写真の撮影日が工期の外にあります。工期の始まりより前、または終わりより後の日付は、"
                       "撮影日として使えませんので、カメラの日付の設定を確かめ、正しい撮影日を入力してください。");
    const QStringList report = titled_report_lines(QStringLiteral("写真関係入力データエラー"),
                                                   {message_line(QStringLiteral("工事名称"), QStringLiteral("必須記入ですが未入力です。")),
                                                    message_line(QStringLiteral("撮影年月日"), longMessage)});
    TinputerrorForm form(report, false);
    // The narrow width is what forces the message to wrap. It is set before show so that the first
    // layout already uses it.
    form.resize(420, form.height());
    form.show();
    QApplication::processEvents();
    QTextDocument* doc = form.Memo1->document();
    // Ten characters are enough to find the start of the message, and the start is all that the
    // column check needs.
    const QTextCursor found = doc->find(longMessage.left(10));
    ASSERT_FALSE(found.isNull());
    const QTextBlock block = found.block();
    QTextLayout* layout = block.layout();
    // At least three lines are required, so that two or more continuation lines go through the
    // loop below.
    ASSERT_GT(layout->lineCount(), 2) << "the message does not wrap";
    QTextCursor start(doc);
    start.setPosition(found.selectionStart());
    const int messageX = form.Memo1->cursorRect(start).x();
    const int room = form.Memo1->viewport()->width();
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        QTextCursor at(doc);
        // textStart counts from the start of the block, while a cursor position counts from the
        // start of the document, so the block's position is added.
        at.setPosition(block.position() + line.textStart());
        const QRect r = form.Memo1->cursorRect(at);
        // Both sides are in viewport coordinates: the left edge of the line plus the width of its
        // text must not pass the viewport's right edge.
        EXPECT_LE(r.x() + int(line.naturalTextWidth()), room) << "line " << i;
        if (i > 0) {
            EXPECT_EQ(r.x(), messageX) << "line " << i;
            const QChar first = block.text().at(line.textStart());
            EXPECT_NE(first, u'。') << "line " << i;
            EXPECT_NE(first, u'、') << "line " << i;
        }
    }
}

// A report started while an earlier one is still open says so first, with the box of the check
// that asks (the photo check names its own), and is shown all the same.
TEST(InputErrorForm, ReportOverAnOpenReportIsTold) {
    testsupport::ScriptedDialogs dialogs;
    InputErrorWindow window(nullptr, &dialogs);
    // Each case starts the second report in its own way and names the box expected for it. Plain
    // show has a fixed name, while showTellingOpen takes the name from its caller.
    const struct {
        const char* name;
        std::function<bool()> second;
        QString box;
    } cases[] = {
        {"a screen's check", [&] { return window.show(sampleReport(), true); }, "error #8342-2"},
        {"the photo check", [&] { return window.showTellingOpen("error #8342-1", sampleReport(), true); },
         "error #8342-1"},
    };
    for (const auto& c : cases) {
        dialogs.plains.clear();
        // Starts as true so that the later EXPECT_FALSE can pass only if the second report really
        // ran and returned false.
        bool innerAnswer = true;
        {
            // The second report starts from the first one's event loop, then the first is closed.
            testsupport::ModalAnswerer answerer({[&](QWidget* outer) {
                                                     // The zero timer lets this handler return before the
                                                     // second report blocks, so the answerer is free to
                                                     // serve that window with its next handler. The
                                                     // pointer outer is captured by value because the
                                                     // parameter is gone when the timer fires.
                                                     QTimer::singleShot(0, [&, outer] {
                                                         innerAnswer = c.second();
                                                         testsupport::ModalAnswerer::click(outer, "閉じる");
                                                     });
                                                 },
                                                 [](QWidget* w) { testsupport::ModalAnswerer::click(w, "無視せず今から修正する"); }});
            window.show(sampleReport(), false);
            EXPECT_EQ(answerer.unexpected, 0) << c.name;
        }
        EXPECT_FALSE(innerAnswer) << c.name;
        EXPECT_EQ(dialogs.plains, QStringList{c.box}) << c.name;
    }
    dialogs.plains.clear();
    // With the earlier reports closed, a new one must open without the extra box, and ignoring the
    // errors makes show return true.
    testsupport::ModalAnswerer again({[](QWidget* w) { testsupport::ModalAnswerer::click(w, "無視する"); }});
    EXPECT_TRUE(window.show(sampleReport(), true));
    EXPECT_TRUE(dialogs.plains.isEmpty());
}
