/*
 * Checks the t4 message windows in two layers: plain functions that split text, wrap lines and
 * compute box places, then live windows under a Qt application. Information and question boxes
 * block their caller until closed, so a ModalAnswerer holding one handler per expected box, in
 * order of appearance, has to exist before the call that opens them; its seen list then holds
 * their texts. A MessageBoxHost replaces printing and the guide window with callbacks the tests
 * can count. The global pointers and settings in t4 are shared by the tests, so fixtures and tests
 * put them back.
 */
#include "commonui/messages.h"

#include "common/paths.h"
#include "commonui/printlines.h"
#include "commonui/standarddialogs.h"
#include "common/settings.h"
#include "modalanswerer.h"
#include "platform/errorchain.h"
#include "platform/inifile.h"
#include "platformui/screenfit.h"
#include "testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QPointer>
#include <QPrinter>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <QFontMetrics>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using testsupport::ModalAnswerer;

// Border 4, caption 23 and 96 dpi. The expected sizes below follow from these: outer width is
// client width plus 2 * 4, outer height is client height plus 23 + 8, and a 9 point text line
// takes 9 * 96 / 72 = 12 pixels.
const t4::MessageWindowMetrics kMetrics{4, 23, 96};

// Runs a nested event loop instead of sleeping, because the timer that closes a notice fires only
// while events are processed.
void waitMs(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The name is captured by value since the handler runs later, when the box is up. Tests pass
// object names such as closeButton as well as captions such as はい.
ModalAnswerer::Handler clickOn(const QString& name) {
    return [name](QWidget* w) { ModalAnswerer::click(w, name); };
}

// Closes a notice left on screen after each test.
class MessagesTest : public ::testing::Test {
protected:
    // A notice does not block and closes by its own timer, so it can outlive the test that opened
    // it and would then count as a replaced notice in the next one.
    void TearDown() override { t4::close_uwagakidlg(); }
};

// ---- rules

TEST(MessageRules, ButtonListSplitsAtMostSixTimes) {
    struct Case {
        QString list;
        QStringList items;
    };
    // Six splits give at most seven items, and the seventh keeps the remaining commas: a to h ends
    // in "g,h". An empty item is dropped at the end but kept at the front, so ",mbok" still yields
    // two items and mbok stays in second place.
    const std::vector<Case> cases = {
        {"mbyes,mbno", {"mbyes", "mbno"}},
        {"mbok", {"mbok"}},
        {"", {}},
        {"mbok,", {"mbok"}},
        {",mbok", {"", "mbok"}},
        {"a,b,c,d,e,f,g,h", {"a", "b", "c", "d", "e", "f", "g,h"}},
        {"a,b,c,d,e,f,", {"a", "b", "c", "d", "e", "f"}},
    };
    for (const Case& c : cases) EXPECT_EQ(t4::split_button_list(c.list), c.items) << c.list.toStdString();
}

TEST(MessageRules, TokensAndTheirResults) {
    struct Case {
        QString token;
        QString caption;
        int result;
    };
    // The results are the values show_message2form returns for the pressed button, so callers
    // depend on these numbers and not only on the captions.
    const std::vector<Case> cases = {{"mbok", "OK", 1},           {"mbyes", "はい", 6},
                                     {"mbno", "いいえ", 7},        {"mbcancel", "キャンセル", 2},
                                     {"mbabort", "中止", 3}};
    for (const Case& c : cases) {
        const auto t = t4::find_message_button_token(c.token);
        ASSERT_TRUE(t) << c.token.toStdString();
        EXPECT_EQ(t->caption, c.caption);
        EXPECT_EQ(t->result, c.result);
    }
    // Tokens match exactly: upper case or a leading blank is not forgiven. A list written as
    // "mbyes, mbno" would therefore hold one unknown token.
    EXPECT_FALSE(t4::find_message_button_token("MBOK"));
    EXPECT_FALSE(t4::find_message_button_token(" mbok"));
    EXPECT_FALSE(t4::find_message_button_token(""));
}

TEST(MessageRules, LinesSplitAtCarriageReturnsOnly) {
    // A line feed stays inside its item, and a carriage return at the very end adds an empty last
    // line. The count from this split is therefore not the number of lines on screen when a text
    // holds line feeds.
    EXPECT_EQ(t4::split_message_lines("a\rb\nc\r"), (QStringList{"a", "b\nc", ""}));
    EXPECT_EQ(t4::split_message_lines("").size(), 1);
    // For the label a CR LF pair becomes one line break, not two, and a lone CR becomes one as
    // well.
    EXPECT_EQ(t4::message_label_text("a\r\nb\rc"), QString("a\nb\nc"));
}

// A line too wide breaks after the last folder separator that fits, else where the width runs
// out (never inside a character of two code units); one that fits stays as it is.
TEST(MessageRules, WideLinesBreakAfterAFolder) {
    const auto width = [](const QString& s) { return int(s.size()) * 10; };
    // This character takes two code units. With room for three, "ab" plus its first half would
    // fit, so the break has to fall back to after "ab".
    const QString clef = QString::fromUcs4(U"\U0001D11E");
    const struct {
        QString line;
        int most;
        QStringList lines;
    } cases[] = {
        {"/home/a/b.moto", 140, {"/home/a/b.moto"}},
        {"/home/user/works/site.motoは既に", 120, {"/home/user/", "works/", "site.motoは既に"}},
        {"C:\\工事\\写真\\P1.JPG", 90, {"C:\\工事\\写真\\", "P1.JPG"}},
        {"あいうえおかきくけこ", 40, {"あいうえ", "おかきく", "けこ"}},
        {"ab" + clef + "cd", 30, {"ab", clef + "c", "d"}},
        {"/x", 5, {"/", "x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const QStringList got = t4::wrap_message_line(c.line, c.most, width);
        EXPECT_EQ(got, c.lines);
        // Wrapping only cuts: no character is dropped or added, the separator staying at the end
        // of its line. The case "/x" with a limit of 5 also shows that a line takes at least one
        // character even when that is too wide, without which the loop could not advance.
        EXPECT_EQ(got.join(QString()), c.line);
    }
}

TEST(MessageRules, InformationBoxSize) {
    // One line: close button centred, print button hidden.
    auto l = t4::layout_messageform(100, 1, kMetrics);
    // Text width 100 plus 40 gives the client width 140, and two borders of 4 make 148.
    EXPECT_EQ(l.width, 148);
    EXPECT_EQ(l.height, 12 + 23 + 8 + 41 + 30);
    EXPECT_EQ(l.clientWidth, 140);
    EXPECT_EQ(l.clientHeight, 83);
    EXPECT_FALSE(l.printVisible);
    // The close button is 65 wide: (140 - 65) / 2 = 37.5, cut to 37.
    EXPECT_EQ(l.closeLeft, 37);
    // Three lines: print button 5 from the right, close button in the rest.
    l = t4::layout_messageform(100, 3, kMetrics);
    EXPECT_TRUE(l.printVisible);
    EXPECT_EQ(l.height, 36 + 23 + 8 + 41 + 30);
    EXPECT_EQ(l.printLeft, 140 - 43 - 5);
    // The print button (43) and its margin (5) are taken off first: (140 - 43 - 65 - 5) / 2 =
    // 13.5, cut to 13.
    EXPECT_EQ(l.closeLeft, 13);
    // Empty text: at least 50 wide.
    l = t4::layout_messageform(0, 1, kMetrics);
    EXPECT_EQ(l.width, 50 + 8 + 40);
    // Height uses the screen's dpi: 2 lines of 9 points at 120 dpi = 30 pixels.
    EXPECT_EQ(t4::layout_messageform(0, 2, {4, 23, 120}).height, 30 + 23 + 8 + 41 + 30);
    // A font with taller lines gets the room its text takes.
    EXPECT_EQ(t4::layout_messageform(0, 40, kMetrics, 520).height, 520 + 23 + 8 + 41 + 30);
    // The measured text height counts only when it exceeds the height by line count: 40 lines * 12
    // = 480 wins over 400 but loses to 520 above.
    EXPECT_EQ(t4::layout_messageform(0, 40, kMetrics, 400).height, 480 + 23 + 8 + 41 + 30);
    EXPECT_EQ(t4::layout_message2form(0, 40, 1, kMetrics, 520).height, 520 + 23 + 8 + 41 + 30);
}

TEST(MessageRules, PrintButtonThresholdIsAnOption) {
    struct Case {
        int lines, minLines;
        bool print;
    };
    for (const Case c : {Case{2, 3, false}, Case{3, 3, true}, Case{9, 10, false}, Case{10, 10, true}}) {
        // The 0 is the measured text height, which leaves the height to the line count. The last
        // argument is the first line count that shows the print button, so the limit itself is
        // included: 3 of 3 shows it, 9 of 10 does not.
        const auto l = t4::layout_messageform(100, c.lines, kMetrics, 0, c.minLines);
        EXPECT_EQ(l.printVisible, c.print) << c.lines << " lines, from " << c.minLines;
        EXPECT_EQ(l.closeLeft, c.print ? 13 : 37);
    }
}

TEST(MessageRules, QuestionBoxButtonPlaces) {
    // Two buttons on a narrow text: width from the buttons.
    auto l = t4::layout_message2form(10, 1, 2, kMetrics);
    // Two buttons of 70, 43 of free room, two borders of 4, and 48 for the print button with its
    // margin: 239 in all. The client width is then 231 and the print button starts at 183.
    EXPECT_EQ(l.width, 140 + 43 + 4 + 4 + 48);
    EXPECT_EQ(l.printLeft, l.clientWidth - 48);
    ASSERT_EQ(l.buttonLefts.size(), 2u);
    EXPECT_EQ(l.buttonLefts[0], 14);  // gap 43 / 3
    EXPECT_EQ(l.buttonLefts[1], 99);  // 14.33 + 84.33
    // One button: gap 20.5 rounds to the even 20.
    l = t4::layout_message2form(0, 1, 1, kMetrics);
    EXPECT_EQ(l.buttonLefts, std::vector<int>{20});
    // A wide text widens the box and spreads the buttons.
    l = t4::layout_message2form(400, 2, 2, kMetrics);
    // The client width is 440; less 48 for the print side and 140 for the buttons, 252 remains for
    // three gaps of 84. The second button starts at 84 + 70 + 84 = 238.
    EXPECT_EQ(l.width, 400 + 48);
    EXPECT_EQ(l.buttonLefts, (std::vector<int>{84, 238}));  // gap 84
}

TEST(MessageRules, VerticalPlaceWithAndWithoutGuideWindow) {
    // Without a guide the box is centred: (768 - 114) / 2 = 327.
    EXPECT_EQ(t4::place_message_box(768, 114, std::nullopt).top, 327);
    EXPECT_FALSE(t4::place_message_box(768, 114, std::nullopt).guideTop);
    auto p = t4::place_message_box(768, 114, 200);
    // The guide is put at the bottom, 768 - 200 = 568, and the box right above it, 568 - 114 =
    // 454.
    EXPECT_EQ(p.guideTop, 568);
    EXPECT_EQ(p.top, 454);
    // Small screen: box at 10, guide right under it.
    p = t4::place_message_box(300, 200, 150);
    // Above the guide the box would start at 300 - 150 - 200 = -50, so the top is held at 10. The
    // guide then follows at 10 + 200 = 210 and reaches past the screen's end, since the box has
    // precedence.
    EXPECT_EQ(p.top, 10);
    EXPECT_EQ(p.guideTop, 210);
}

// ---- information box

TEST_F(MessagesTest, OneLineBoxShowsOnlyTheCentredCloseButton) {
    // A failed ASSERT inside the handler leaves only the handler, not the test. This flag proves
    // that the handler was called and ran to its end.
    bool checked = false;
    ModalAnswerer answer({[&](QWidget* w) {
        auto* form = qobject_cast<t4::TmessageForm*>(w);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(t4::messageform, form);
        EXPECT_EQ(form->windowTitle(), QString("情報"));
        EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_FALSE(form->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(form->printButton->isVisible());
        EXPECT_TRUE(form->closeButton->isVisible());
        EXPECT_EQ(form->closeButton->text(), QString("閉じる"));
        EXPECT_EQ(form->width(), form->layout().clientWidth);
        EXPECT_EQ(form->closeButton->x(), (form->width() - 65) / 2);
        // QRect::bottom() is y + height - 1, so the panel touches the lower edge when it equals
        // height() - 1. The same offset by one appears in the checks of right() below.
        EXPECT_EQ(form->lowerPanel->geometry().bottom(), form->height() - 1);
        checked = true;
        ModalAnswerer::click(w, "closeButton");
    }});
    t4::show_messageform("保存しました。");
    EXPECT_TRUE(checked);
    EXPECT_EQ(answer.seen, std::vector<QString>{"保存しました。"});
    // The pointer is set only while the box is up. It has to be cleared on closing, since an open
    // box makes further requests return at once.
    EXPECT_EQ(t4::messageform, nullptr);
}

TEST_F(MessagesTest, ThreeLineBoxShowsThePrintButtonAndPrintsTheLines) {
    QStringList printed;
    int printedStart = -1;
    t4::MessageBoxHost host;
    // With this callback set, the print button hands over the lines and the start position instead
    // of reaching a printer.
    host.printLines = [&](const QStringList& lines, int starty) {
        printed = lines;
        printedStart = starty;
    };
    int labelLines = 0;
    ModalAnswerer answer({[&](QWidget* w) {
        auto* form = qobject_cast<t4::TmessageForm*>(w);
        EXPECT_TRUE(form->printButton->isVisible());
        EXPECT_EQ(form->printButton->geometry().right(), form->width() - 5 - 1);
        EXPECT_EQ(form->closeButton->x(), (form->width() - 43 - 65 - 5) / 2);
        labelLines = form->Label1->text().count('\n') + 1;
        // Printing does not close the box, so the close button has to be pressed as well before
        // show_messageform returns.
        ModalAnswerer::click(w, "printButton");
        ModalAnswerer::click(w, "closeButton");
    }});
    t4::show_messageform("一行目\r二行目\r三行目", host);
    EXPECT_EQ(labelLines, 3);
    EXPECT_EQ(printed, (QStringList{"一行目", "二行目", "三行目"}));
    EXPECT_EQ(printedStart, 20);
}

TEST_F(MessagesTest, ProgramMayAskForMoreLinesBeforeThePrintButton) {
    t4::MessageBoxHost host;
    host.printButtonMinLines = 10;
    t4::StandardDialogs dialogs(host, t4::kMainTitle);
    std::vector<bool> printShown;
    // One handler serves both boxes but is listed twice, because each box shown uses up one entry.
    auto look = [&](QWidget* w) {
        printShown.push_back(qobject_cast<t4::TmessageForm*>(w)->printButton->isVisible());
        ModalAnswerer::click(w, "closeButton");
    };
    ModalAnswerer answer({look, look});
    // Nine lines stay below the limit of ten and ten reach it. The first box goes through
    // StandardDialogs and the second straight through show_messageform, so both ways have to
    // respect the host's limit.
    dialogs.information(QStringList(9, "行").join('\r'));
    t4::show_messageform(QStringList(10, "行").join('\r'), host);
    EXPECT_EQ(printShown, (std::vector<bool>{false, true}));
}

TEST_F(MessagesTest, PrintButtonGoesThroughTheHostsPrinterChoiceByDefault) {
    testsupport::TempDir dir;
    const QString pdf = dir.file("box.pdf");
    int dialogs = 0;
    t4::MessageBoxHost host;
    // No printLines callback is set here, so the built-in printing runs and asks this callback for
    // the printer. Sending the output to a PDF in the temporary folder keeps the test off real
    // printers, and returning true lets the printing go on.
    host.choosePrinter = [&](QPrinter& p, QWidget*) {
        ++dialogs;
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
        return true;
    };
    ModalAnswerer answer({[](QWidget* w) {
        ModalAnswerer::click(w, "printButton");
        ModalAnswerer::click(w, "closeButton");
    }});
    t4::show_messageform("一\r二\r三", host);
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_GT(QFileInfo(pdf).size(), 0);
}

TEST_F(MessagesTest, BoxIsWideEnoughForItsLongestLine) {
    const QString longLine = "下記のファイルは存在しません。ファイル名を確かめてください。";
    ModalAnswerer answer({[&](QWidget* w) {
        auto* form = qobject_cast<t4::TmessageForm*>(w);
        EXPECT_GE(form->width(), form->Label1->x() + form->Label1->width());
        EXPECT_LE(form->Label1->geometry().bottom(), form->lowerPanel->y());
        EXPECT_EQ(form->Label1->text(), "短い\n" + longLine);
        ModalAnswerer::click(w, "closeButton");
    }});
    t4::show_messageform("短い\r" + longLine);
    EXPECT_EQ(answer.seen.size(), 1u);
}

// Lines broken by LF as well as by CR all get their room: the last one (a path the user needs)
// is neither cut by the buttons' panel nor by the right edge.
TEST_F(MessagesTest, LinesBrokenByLineFeedsGetTheirRoom) {
    const QString path = "   /home/利用者/.local/share/hollowmint/取込み/写真データ入力.xlsx";
    // The first text holds only line feeds and the second mixes both kinds of break. A size worked
    // out from carriage returns alone would count one and two lines where the label shows three.
    for (const QString& text : {"表計算ソフトでブックを開けませんでした。\n下記のファイルを表計算ソフトで開いて編集してください。\n" + path,
                                "一行目\r二行目\n" + path}) {
        bool checked = false;
        ModalAnswerer answer({[&](QWidget* w) {
            auto* form = qobject_cast<t4::TmessageForm*>(w);
            EXPECT_LE(form->Label1->geometry().bottom(), form->lowerPanel->y()) << text.toStdString();
            EXPECT_GE(form->width(), form->Label1->x() + form->Label1->width()) << text.toStdString();
            // Compares with the width the font needs for the path, so a label that is narrower
            // than its text fails even if the label itself lies within the box.
            EXPECT_GE(form->Label1->width(), QFontMetrics(form->Label1->font()).horizontalAdvance(path));
            checked = true;
            ModalAnswerer::click(w, "closeButton");
        }});
        t4::show_messageform(text);
        EXPECT_TRUE(checked);
    }
}

TEST_F(MessagesTest, LongListOfLinesStaysAboveTheButtons) {
    QStringList lines;
    // Forty lines make any difference between the assumed and the real line height add up, which a
    // short text would hide.
    for (int i = 1; i <= 40; ++i) lines << QString("不足している写真 %1").arg(i);
    bool checked = false;
    ModalAnswerer answer({[&](QWidget* w) {
        auto* form = qobject_cast<t4::TmessageForm*>(w);
        EXPECT_LE(form->Label1->geometry().bottom(), form->lowerPanel->y());
        checked = true;
        ModalAnswerer::click(w, "closeButton");
    }});
    t4::show_messageform(lines.join('\r'));
    EXPECT_TRUE(checked);
}

TEST_F(MessagesTest, TextIsShownAsPlainText) {
    ModalAnswerer answer({clickOn("closeButton")});
    t4::show_messageform("<b>＜＜見出し＞＞</b>");
    ASSERT_EQ(answer.seen.size(), 1u);
    // The tags come back as typed. Were the label to read rich text, markup in a message or a file
    // name would vanish from the display.
    EXPECT_EQ(answer.seen[0], "<b>＜＜見出し＞＞</b>");
}

TEST_F(MessagesTest, SecondInformationBoxWhileOneIsOpenIsNotShown) {
    ModalAnswerer answer({[&](QWidget* w) {
        // This call sits inside the first box's handler. If it opened a second modal box here, the
        // click on the first one below would not be reached until that box had closed.
        t4::show_messageform("二つ目");  // returns at once
        ModalAnswerer::click(w, "closeButton");
    }});
    t4::show_messageform("一つ目");
    EXPECT_EQ(answer.seen, std::vector<QString>{"一つ目"});
    EXPECT_EQ(answer.unexpected, 0);
}

TEST_F(MessagesTest, EscapeClosesTheInformationBoxLikeCloseButton) {
    int guideTimer = 0;
    t4::MessageBoxHost host;
    host.startGuideButtonsTimer = [&] { ++guideTimer; };
    // QDialog calls reject() for the Escape key, so this takes the same path as a key press. The
    // guide timer has to start exactly once, as it does when a button closes the box.
    ModalAnswerer answer({[](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); }});
    t4::show_messageform("x", host);
    EXPECT_EQ(answer.unexpected, 0);
    EXPECT_EQ(guideTimer, 1);
}

// ---- question box

TEST_F(MessagesTest, QuestionReturnsTheResultOfThePressedButton) {
    struct Case {
        QString buttons;
        QString press;
        int result;
    };
    const std::vector<Case> cases = {{"mbyes,mbno", "はい", 6},        {"mbyes,mbno", "いいえ", 7},
                                     {"mbok", "OK", 1},                {"mbyes,mbno,mbcancel", "キャンセル", 2},
                                     {"mbabort,mbok", "中止", 3}};
    for (const Case& c : cases) {
        // A new answerer for each case keeps its single handler matched to the single box of that
        // case.
        ModalAnswerer answer({clickOn(c.press)});
        EXPECT_EQ(t4::show_message2form("上書きしますか？", 2, c.buttons, 0), c.result)
            << c.buttons.toStdString() << " " << c.press.toStdString();
        // A pointer left set would make the next case count as a nested question.
        EXPECT_EQ(t4::message2form, nullptr);
    }
}

TEST_F(MessagesTest, QuestionBoxLaysOutItsButtons) {
    ModalAnswerer answer({[&](QWidget* w) {
        auto* form = qobject_cast<t4::Tmessage2Form*>(w);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(t4::message2form, form);
        EXPECT_FALSE(form->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_FALSE(form->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_EQ(form->buttonsuu, 2);
        EXPECT_TRUE(form->printButton->isVisible());
        EXPECT_EQ(form->printButton->geometry().right(), form->width() - 5 - 1);
        EXPECT_EQ(form->buttons[0]->text(), "はい");
        EXPECT_EQ(form->buttons[1]->text(), "いいえ");
        EXPECT_EQ(form->buttons[0]->x(), form->layout().buttonLefts[0]);
        EXPECT_EQ(form->buttons[1]->x(), form->layout().buttonLefts[1]);
        EXPECT_EQ(form->buttons[0]->size(), QSize(70, 25));
        // Escape does not answer the question.
        form->reject();
        EXPECT_TRUE(form->isVisible());
        form->close();
        EXPECT_TRUE(form->isVisible());
        ModalAnswerer::click(w, "いいえ");
    }});
    EXPECT_EQ(t4::show_message2form("削除しますか？", 2, "mbyes,mbno", 0), 7);
}

TEST_F(MessagesTest, EightTokensMakeSevenButtonsAndTheLastIsReportedAsNoToken) {
    // The list splits into seven items, the seventh being "mbyes,mbno". That matches no token, so
    // its button gets neither caption nor result and the whole list is reported.
    const QString list = "mbok,mbyes,mbno,mbcancel,mbabort,mbok,mbyes,mbno";
    int buttonsMade = 0;
    QString seventhCaption = "?";
    // The report comes up before the question, so its handler has to stand first in the list.
    ModalAnswerer answer({clickOn("closeButton"), [&](QWidget* w) {
                              auto* form = qobject_cast<t4::Tmessage2Form*>(w);
                              buttonsMade = form->buttonsuu;
                              seventhCaption = form->buttons[6]->text();
                              form->buttons[6]->click();  // no result: stays open
                              EXPECT_TRUE(form->isVisible());
                              // The second button carries mbyes, which gives the 6 expected below.
                              form->buttons[1]->click();
                          }});
    EXPECT_EQ(t4::show_message2form("質問", 2, list, 0), 6);
    EXPECT_EQ(buttonsMade, 7);
    EXPECT_EQ(seventhCaption, "");
    ASSERT_EQ(answer.seen.size(), 2u);
    EXPECT_EQ(answer.seen[0], "error #4321-5 amessage=" + list);
    EXPECT_EQ(answer.seen[1], "質問");
}

TEST_F(MessagesTest, QuestionWithoutAnyClosingButtonCanStillBeClosed) {
    {
        // The token mbyse is unknown, so an error box comes first. The question then has no button
        // with a result, and closing the window is let through with the answer 0; otherwise the
        // caller would wait for ever.
        ModalAnswerer answer({clickOn("closeButton"), [](QWidget* w) { w->close(); }});
        EXPECT_EQ(t4::show_message2form("質問", 2, "mbyse", 0), 0);
        EXPECT_EQ(answer.unexpected, 0);
    }
    ModalAnswerer answer({[](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); }});
    EXPECT_EQ(t4::show_message2form("質問", 2, "", 0), 0);
    EXPECT_EQ(answer.unexpected, 0);
}

TEST_F(MessagesTest, QuestionWhileInformationBoxIsOpenReturnsZero) {
    int result = -1;
    ModalAnswerer answer({[&](QWidget* w) {
        // The nested question is refused without a box of its own and gives 0, a value none of the
        // button tokens has. Callers can tell it from a real answer.
        result = t4::show_message2form("質問", 2, "mbyes,mbno", 0);
        ModalAnswerer::click(w, "closeButton");
    }});
    t4::show_messageform("情報です");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(answer.seen, std::vector<QString>{"情報です"});
}

TEST_F(MessagesTest, NestedRequestsWhileQuestionIsOpenAreReported) {
    int inner = -1;
    ModalAnswerer answer({[&](QWidget* w) {
                              // Deferred, so the nested boxes run outside this handler.
                              QTimer::singleShot(0, [&, w] {
                                  // The reference to inner stays valid because the outer
                                  // show_message2form call below has not returned yet; w is copied
                                  // because the handler's parameter is gone by the time the timer
                                  // fires.
                                  inner = t4::show_message2form("二つ目", 2, "mbok", 0);
                                  t4::show_messageform("お知らせ");
                                  ModalAnswerer::click(w, "はい");
                              });
                          },
                          clickOn("closeButton"), clickOn("closeButton"), clickOn("closeButton"),
                          clickOn("closeButton")});
    EXPECT_EQ(t4::show_message2form("一つ目", 2, "mbyes,mbno", 0), 6);
    EXPECT_EQ(inner, 0);
    // An information box asked for while a question is open is preceded by error #8432. The
    // refused question's own report, #4321, is such a box and gets one, and so does お知らせ: four
    // boxes in all after the question, hence four closing handlers.
    EXPECT_EQ(answer.seen, (std::vector<QString>{"一つ目", "error #8432", "error #4321", "error #8432",
                                                  "お知らせ"}));
}

// ---- guide window

// The box stands where it would right above a guide at the bottom of the screen; a guide in its
// way moves down there, one clear of it stays where it is.
TEST_F(MessagesTest, BoxStandsRightAboveTheGuideWindowAtTheBottomOfTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    struct Case {
        const char* what;
        QPoint at;  // the guide's place, relative to the bottom left of the screen
        bool moves;
    } const cases[] = {
        {"under the box", {screen.width() / 2 - 150, -300}, true},
        {"at the top left, clear of it", {50, -screen.height() + 20}, false},
        // Its frame ends at the bottom of the screen (y 0: moved there once shown): the box's frame
        // ends right above it.
        {"at the bottom, right under the box", {screen.width() / 2 - 150, 0}, false},
    };
    for (const Case& c : cases) {
        QWidget guide(nullptr, Qt::Tool);
        guide.resize(300, 150);
        // QRect::bottom() names the last row on the screen, so + 1 gives the edge below it. An
        // offset of -300 puts the 150 high guide well above that edge, where the box needs the
        // room.
        guide.move(screen.left() + c.at.x(), screen.bottom() + 1 + c.at.y());
        guide.show();
        // The frame's height is known only once the window is shown, so the guide is shown first
        // and then shifted until its frame ends on the last row.
        if (c.at.y() == 0) guide.move(guide.pos() - QPoint(0, plat::framed(&guide).bottom() - screen.bottom()));
        const QPoint place = guide.pos();
        int guideButtons = 0;
        t4::MessageBoxHost host;
        host.guideWindow = [&] { return &guide; };
        host.showGuideButtons = [&] { ++guideButtons; };
        QRect box;
        QPoint during;
        ModalAnswerer answer({[&](QWidget* w) {
            box = plat::framed(w);
            during = guide.pos();
            // The box stays up for a while so that the event loop can run the call of
            // showGuideButtons before closing. With w as context the timer is dropped if the box
            // goes first.
            QTimer::singleShot(400, w, [w] { ModalAnswerer::click(w, "closeButton"); });
        }});
        t4::show_messageform("ガイド", host);
        const int guideFrameHeight = plat::framed(&guide).height();
        // Frames are compared, not client areas. Otherwise the title bars would overlap although
        // the numbers fit.
        EXPECT_EQ(box.top(), screen.bottom() + 1 - guideFrameHeight - box.height()) << c.what;
        EXPECT_EQ(guideButtons, 1) << c.what << ": the box lets the guide show its pointer buttons once shown";
        if (c.moves) {
            // The guide may stand elsewhere again after the box has closed. Shifting its present
            // frame by during - guide.pos() gives the frame it had while the box was up.
            EXPECT_EQ(plat::framed(&guide).translated(during - guide.pos()).bottom(), screen.bottom()) << c.what;
            EXPECT_EQ(during.x(), place.x()) << c.what;
        } else {
            EXPECT_EQ(during, place) << c.what;
        }
        EXPECT_FALSE(plat::framed(&guide).translated(during - guide.pos()).intersects(box)) << c.what;
    }
}

// A guide nearly as tall as the screen: the box goes to top 10; the guide, which cannot stand
// under it on the screen, moves where it stays clear of the box on the screen if there is such a
// place (beside it), else right under it.
TEST_F(MessagesTest, OnASmallScreenTheBoxGoesToTopTenAndTheGuideUnderIt) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The narrow guide leaves room beside the box, while the wide one leaves only 20 pixels and so
    // has nowhere on the screen to go.
    for (const int width : {300, screen.width() - 20}) {
        QWidget guide(nullptr, Qt::Tool);
        guide.resize(width, screen.height() - 40);
        guide.move(screen.center().x() - width / 2, screen.top());  // where the box comes
        guide.show();
        t4::MessageBoxHost host;
        host.guideWindow = [&] { return &guide; };
        QRect box, during;
        ModalAnswerer answer({[&](QWidget* w) {
            box = plat::framed(w);
            during = plat::framed(&guide);
            ModalAnswerer::click(w, "OK");
        }});
        EXPECT_EQ(t4::show_message2form("確認", 2, "mbok", 0, host), 1);
        EXPECT_EQ(box.top(), screen.y() + 10) << width;
        EXPECT_FALSE(during.intersects(box)) << width;
        // A guide that found a place on the screen only has to stay clear of the box, which is
        // checked above. One that reaches past the screen has to start directly under the box.
        if (!screen.contains(during)) {
            EXPECT_EQ(during.top(), box.bottom() + 1) << width;
        }
    }
}

TEST_F(MessagesTest, HiddenGuideWindowIsLeftAloneAndTheBoxIsCentred) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QWidget guide(nullptr, Qt::Tool);
    // A hidden guide takes no room, so it must neither be moved nor push the box up from the
    // centre.
    guide.setGeometry(50, 20, 300, 150);  // never shown
    t4::MessageBoxHost host;
    host.guideWindow = [&] { return &guide; };
    int boxTop = 0, boxHeight = 0;
    ModalAnswerer answer({[&](QWidget* w) {
        boxTop = plat::framed(w).top();
        boxHeight = plat::framed(w).height();
        ModalAnswerer::click(w, "closeButton");
    }});
    t4::show_messageform("x", host);
    EXPECT_EQ(guide.pos().y(), 20);
    EXPECT_EQ(boxTop, screen.y() + (screen.height() - boxHeight) / 2);
}

TEST_F(MessagesTest, AnswerButtonsStartTheGuideTimerAndPrintingDoesNot) {
    int guideTimer = 0;
    int printed = 0;
    t4::MessageBoxHost host;
    host.startGuideButtonsTimer = [&] { ++guideTimer; };
    host.printLines = [&](const QStringList&, int) { ++printed; };
    ModalAnswerer answer({[&](QWidget* w) {
        ModalAnswerer::click(w, "printButton");
        // Checked between the two clicks: printing leaves the box open and the timer untouched,
        // and only the answer starts it.
        EXPECT_EQ(guideTimer, 0);
        EXPECT_TRUE(w->isVisible());
        ModalAnswerer::click(w, "はい");
    }});
    EXPECT_EQ(t4::show_message2form("q", 2, "mbyes", 0, host), 6);
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(guideTimer, 1);
}

// ---- self-closing notice

TEST_F(MessagesTest, PhotoNoticeShowsRedTextAndClosesItselfAfterASecond) {
    // The notice is not modal, so the call returns at once and no answerer is needed.
    t4::notify_syasin_miharitsuke();
    ASSERT_NE(t4::uwagakidlg, nullptr);
    EXPECT_TRUE(t4::uwagakidlg->isVisible());
    EXPECT_EQ(t4::uwagakidlg->Label1->text(), "  写真未貼付け");
    EXPECT_EQ(t4::uwagakidlg->Label1->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(t4::uwagakidlg->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_TRUE(t4::uwagakidlg->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(t4::uwagakidlg->windowFlags() & Qt::WindowStaysOnTopHint);
    waitMs(500);
    EXPECT_NE(t4::uwagakidlg, nullptr);
    // 1300 ms have passed by now and only 500 at the check before. Both leave room around the one
    // second, so a slow machine does not upset the result.
    waitMs(800);
    EXPECT_EQ(t4::uwagakidlg, nullptr);
}

TEST_F(MessagesTest, NextNoticeReplacesTheOneOnScreen) {
    t4::notify_syasin_miharitsuke();
    // A QPointer turns null when its object is deleted, which proves that the old notice is gone
    // and not merely hidden when the next one appears.
    QPointer<t4::TuwagakiDlg> first = t4::uwagakidlg;
    waitMs(600);
    t4::notify_sankouzu_miharitsuke();
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(t4::uwagakidlg, nullptr);
    EXPECT_EQ(t4::uwagakidlg->Label1->text(), "  参考図未貼付け");
    // By now 1200 ms have passed since the first notice but only 600 since the second. A timer
    // carried over from the first would already have closed this one.
    waitMs(600);  // the timer starts again for the new notice
    EXPECT_NE(t4::uwagakidlg, nullptr);
}

TEST_F(MessagesTest, DevelopmentCopyReportsAReplacedNotice) {
    const QString savedFolder = t4::exefolder;
    // This folder makes the program report replaced notices. The first notice replaces nothing and
    // stays silent; each later one brings up a box, which is why two handlers are listed.
    t4::exefolder = QStringLiteral("/home/dev/_tessel4");
    ModalAnswerer answer({clickOn("closeButton"), clickOn("closeButton")});
    t4::notify_syasin_miharitsuke();
    EXPECT_TRUE(answer.seen.empty());
    t4::notify_syasin_miharitsuke();
    t4::notify_sankouzu_miharitsuke();
    // The checks before this line are EXPECTs, which do not leave the test, so the global folder
    // is put back even when one of them fails.
    t4::exefolder = savedFolder;
    EXPECT_EQ(answer.seen, (std::vector<QString>{"error #2467-1", "error #2467-2"}));
}

// A notice lets clicks through to what lies below it and steps aside for a box shown while it
// is up, so it never sits on the box's buttons.
TEST_F(MessagesTest, ANoticeTakesNoClicksAndStepsAsideForABox) {
    t4::TuwagakiDlg* n = t4::show_uwagakidlg(QStringLiteral("１頁挿入中"), Qt::black, QColor(), 3000);
    ASSERT_EQ(n, t4::uwagakidlg);
    // The window flag lets clicks pass to windows below, while the attribute does so for widgets
    // within the program.
    EXPECT_TRUE(n->windowFlags() & Qt::WindowTransparentForInput);
    EXPECT_TRUE(n->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Starts as true so that the test fails if the handler is never called.
    bool shownWithBox = true;
    ModalAnswerer answer({[&](QWidget* box) {
        shownWithBox = t4::uwagakidlg && t4::uwagakidlg->isVisible();
        ModalAnswerer::click(box, QStringLiteral("closeButton"));
    }});
    t4::show_messageform(QStringLiteral("現在表示されているページを削除しますが、本当にいいですか？"));
    EXPECT_EQ(answer.seen.size(), 1u);
    EXPECT_FALSE(shownWithBox);
    // Another window that is no box leaves a notice alone.
    t4::TuwagakiDlg* m = t4::show_uwagakidlg(QStringLiteral("１頁挿入中"), Qt::black, QColor(), 3000);
    QWidget plain;
    plain.show();
    EXPECT_TRUE(m->isVisible());
}

TEST_F(MessagesTest, OverwriteNoticeKeepsItsDesignedText) {
    t4::TuwagakiDlg dlg;
    EXPECT_EQ(dlg.Label1->text(), "上書き保存完了");
    EXPECT_EQ(dlg.size(), QSize(145, 48));
    // The longer text must widen the window beyond its designed 145.
    dlg.setText("成果元帳のバックアップを作成しました");
    EXPECT_GE(dlg.width(), dlg.Label1->x() + dlg.Label1->width());
}

// ---- progress window

TEST_F(MessagesTest, ProgressWindowIsKnownWhileItLives) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    {
        // The inner block ends the form's life before the last check: its constructor sets
        // printtyuuform and its destructor has to clear it, or the pointer would lead to a dead
        // object.
        t4::TprinttyuuForm form;
        EXPECT_EQ(t4::printtyuuform, &form);
        EXPECT_EQ(form.windowTitle(), QString(17, QChar(0x3000)) + "印刷中です");
        EXPECT_EQ(form.Label1->text(), "しばらくお待ち下さい");
        form.show();
        // The bar is 409 wide and is centred in the form, which is itself 434 wide and centred on
        // the screen.
        EXPECT_EQ(form.ProgressBar1->x(), (form.width() - 409) / 2);
        EXPECT_EQ(form.pos().x(), screen.x() + (screen.width() - 434) / 2);
        form.setProgress(40);
        EXPECT_EQ(form.ProgressBar1->value(), 40);
        EXPECT_EQ(form.ProgressBar1->maximum(), 100);
    }
    EXPECT_EQ(t4::printtyuuform, nullptr);
}

// Opened by a window behind (the candidate screen of the drawing's attachments while the data screen
// is in front, the photo list under the main window), it stands over the window in front: a
// transient of it, and of a kind whose transience X11 window managers are told (a dialog).
TEST_F(MessagesTest, ProgressWindowStandsOverTheWindowInFront) {
    QWidget behind;
    behind.resize(600, 400);
    behind.show();
    QDialog front(&behind);
    front.resize(500, 300);
    front.show();
    front.activateWindow();
    // Activation takes effect only when events are processed. Without this, front might not be the
    // active window yet when the form is shown, and the check of the transient parent would mean
    // nothing.
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &front);
    t4::TprinttyuuForm form;
    form.show();
    QApplication::processEvents();
    // The native window exists only after the form has been shown, so the handle is checked before
    // it is used.
    ASSERT_NE(form.windowHandle(), nullptr);
    EXPECT_EQ(form.windowHandle()->transientParent(), front.windowHandle());
    EXPECT_EQ(form.windowType(), Qt::Dialog) << "a plain window's transience never reaches the window manager";
}

// A guide shown while photos load keeps off the working screen's buttons, not the bar's.
TEST_F(MessagesTest, ProgressWindowIsNeverTheScreenInFront) {
    // A switch for the whole program, turned off again at the end so that later tests place their
    // windows freely.
    plat::keep_windows_inside_screen(true);
    QWidget main;
    main.resize(600, 400);
    auto* button = new QPushButton(QStringLiteral("同上"), &main);
    button->setGeometry(400, 20, 60, 24);
    main.show();
    QApplication::processEvents();
    {
        t4::TprinttyuuForm form(&main);
        form.show();
        QApplication::processEvents();
        QWidget helper(&main, Qt::Tool);
        // The property marks the window as a helper. It is shown without activation and
        // deliberately laid over the button, so that the move has something to correct.
        helper.setProperty(plat::kHelperWindow, true);
        helper.setAttribute(Qt::WA_ShowWithoutActivating);
        helper.setGeometry(QRect(button->mapToGlobal(QPoint(0, 0)), QSize(200, 150)));
        helper.show();
        QApplication::processEvents();
        // The progress window is above main, yet main has to be found as the window in front.
        // Otherwise the helper would keep off the progress window's area and go on covering the
        // button.
        EXPECT_EQ(plat::front_window(&helper), &main);
        plat::move_off_front_buttons(&helper);
        EXPECT_FALSE(helper.frameGeometry().intersects(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())));
    }
    plat::keep_windows_inside_screen(false);
}

// ---- guide notice

class GuideNoticeTest : public MessagesTest {
protected:
    // Each test gets its own settings file in a temporary folder. Without it, a ticked box would
    // reach the real settings and keep the notice away in later runs.
    void SetUp() override {
        saved_ = t4::settingsfilename;
        t4::settingsfilename = dir_.file("tessel4.ini");
    }
    void TearDown() override {
        t4::settingsfilename = saved_;
        // This override hides the one of the base class, so the base has to be called for an open
        // notice to be closed.
        MessagesTest::TearDown();
    }
    testsupport::TempDir dir_;
    QString saved_;
};

TEST_F(GuideNoticeTest, TickedBoxStopsTheNoticeFromComingAgain) {
    ModalAnswerer answer({[](QWidget* w) {
        auto* dlg = qobject_cast<t4::TmymessageDlg*>(w);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->windowTitle(), "オペレーションガイド");
        EXPECT_EQ(dlg->size(), QSize(432, 159));
        EXPECT_EQ(dlg->OKBtn->geometry(), QRect(175, 6, 75, 25));
        dlg->CheckBox1->setChecked(true);
        dlg->OKBtn->click();
    }});
    EXPECT_TRUE(t4::show_guide_notice("写真貼付け", "写真をドラッグしてください。"));
    EXPECT_EQ(answer.seen, std::vector<QString>{"写真をドラッグしてください。"});
    // The last argument is only the value read when the key is absent, so getting 否 proves that
    // the tick was written.
    EXPECT_EQ(t4::read_setting("ガイド", "写真貼付け", "要"), "否");
    // The return value tells whether the notice was shown. No handler is left by now, and the
    // unchanged count below confirms that no second box came.
    EXPECT_FALSE(t4::show_guide_notice("写真貼付け", "写真をドラッグしてください。"));
    EXPECT_EQ(answer.seen.size(), 1u);
}

TEST_F(GuideNoticeTest, UntickedBoxWritesNothing) {
    ModalAnswerer answer({clickOn("OKBtn")});
    EXPECT_TRUE(t4::show_guide_notice("キー", "説明"));
    // Not even an empty settings file may appear, so closing without a tick leaves no trace and
    // the notice will come again.
    EXPECT_FALSE(QFile::exists(t4::settingsfilename));
}

TEST_F(GuideNoticeTest, LongTextWidensTheNotice) {
    t4::TmymessageDlg dlg;
    dlg.setText(QString(60, QChar(0x3042)) + "\r二行目");
    EXPECT_GT(dlg.width(), 432);
    EXPECT_GE(dlg.width(), dlg.Label1->x() + dlg.Label1->width());
    EXPECT_LE(dlg.Label1->geometry().bottom(), dlg.Panel1->y());
    dlg.setText("短い");
    dlg.setDialogWidth(600);
    EXPECT_EQ(dlg.width(), 600);
    EXPECT_EQ(dlg.Panel1->width(), 600);
    // The button moves by half of the added width to stay centred: (600 - 432) / 2 = 84.
    EXPECT_EQ(dlg.OKBtn->x(), 175 + 84);
}

}  // namespace

// A line holding a long path (half-width letters, digits and marks) is not cut at the box's edge.
namespace {

// The box of a text with a line wider than the screen: it stays inside the screen's work area,
// keeps its font, and shows the text whole with a line break after a folder, the file name whole
// on a line of its own path.
void expectPathShownWhole(QWidget* w, const QString& text, const QString& fileName) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    auto* label = w->findChild<QLabel*>("Label1");
    ASSERT_NE(label, nullptr);
    // The box has to break the line, not shrink the font, to get the text onto the screen.
    EXPECT_EQ(label->font().family(), w->font().family());
    EXPECT_EQ(label->font().pointSizeF(), w->font().pointSizeF());
    EXPECT_LE(w->frameGeometry().width(), area.width());
    EXPECT_TRUE(area.contains(w->frameGeometry())) << w->frameGeometry().x() << "," << w->frameGeometry().y();
    // The label need not be a direct child of the box, so its right edge is mapped to the box's
    // own coordinates before the two are compared.
    EXPECT_LE(label->mapTo(w, QPoint(label->width(), 0)).x(), w->width());
    const QStringList lines = label->text().split('\n');
    // Breaks only add line feeds. Once they are removed from both sides the texts must match
    // character by character, so no part of the path has been cut or shortened.
    EXPECT_EQ(lines.join(QString()), t4::message_label_text(text).remove('\n'));
    const QFontMetrics fm(label->font());
    for (const QString& line : lines) EXPECT_LE(fm.horizontalAdvance(line), label->width()) << line.toStdString();
    // A line that begins with the file name means that the break came right after the last folder.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(fileName); }))
        << label->text().toStdString();
}

}  // namespace

// The overwrite question of a save under a long path, wider than the screen: the box stays on the
// screen and the file name shows whole. So does an information box naming such a file.
TEST_F(MessagesTest, APathWiderThanTheScreenBreaksAfterAFolderAndShowsItsFileName) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The folder grows until it is twice as wide as the work area, so the path is too long on a
    // screen of any size and has to break.
    QString folder = "/home/genba-user/ドキュメント";
    while (QFontMetrics(QFont("IPAGothic")).horizontalAdvance(folder) < area.width() * 2) folder += "/市道123号線道路改良工事";
    const QString fileName = "令和6年度市道123号線道路改良工事_写真.moto";
    const QString question = folder + "/" + fileName + "は既に存在します。\r上書き保存していいですか？";
    const QString information = "様式ファイルを保存できませんでした。\n" + folder + "/" + fileName + "\n書き込めません。";
    int checked = 0;
    ModalAnswerer answer({[&](QWidget* w) {
                              // The words after the file name are expected on the same line,
                              // because the break belongs before the name and not behind it.
                              expectPathShownWhole(w, question, fileName + "は既に存在します。");
                              ++checked;
                              // Button names count from 0, so button1 is the second one, mbno, and
                              // the result below is 7.
                              ModalAnswerer::click(w, "button1");
                          },
                          [&](QWidget* w) {
                              expectPathShownWhole(w, information, fileName);
                              ++checked;
                              ModalAnswerer::click(w, "closeButton");
                          }});
    EXPECT_EQ(t4::show_message2form(question, 0, "mbyes,mbno", 0), 7);
    t4::show_messageform(information);
    EXPECT_EQ(checked, 2);
}

// A line holding a long path (half-width letters, digits and marks) is not cut at the box's edge:
// each line the box shows, the path's broken after a folder when the screen is too narrow for it,
// is as wide as the label and the box allow, and the text is shown whole.
TEST_F(MessagesTest, PathLineIsNotCut) {
    // The three blanks in front belong to the text. The comparison of the joined lines fails if
    // they are trimmed.
    const QString path = "   /home/genba-user/Documents/市道123号線道路改良工事_令和6年度/テッセル電子納品4データ/取り込みファイルズ/写真データ入力.xlsx";
    const QString text = "表計算ソフトでブックを開けませんでした。\r下記のファイルを表計算ソフトで開いて編集してください。\r" + path;
    ModalAnswerer answer({[&](QWidget* w) {
        auto* form = qobject_cast<t4::TmessageForm*>(w);
        const QStringList lines = form->Label1->text().split('\n');
        EXPECT_EQ(lines.join(QString()), t4::message_label_text(text).remove('\n'));
        for (const QString& line : lines) {
            // Measured with the label's own font metrics, so the check holds for whatever font is
            // really in use.
            const int needed = form->Label1->fontMetrics().horizontalAdvance(line);
            EXPECT_GE(form->Label1->width(), needed) << line.toStdString();
            EXPECT_GE(form->width(), form->Label1->x() + needed) << form->width();
        }
        ModalAnswerer::click(w, "closeButton");
    }});
    t4::show_messageform(text);
    EXPECT_EQ(answer.seen.size(), 1u);
}
