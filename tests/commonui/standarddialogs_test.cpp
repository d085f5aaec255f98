// The program's boxes behind UserDialogs: the question keeps its token list of buttons and
// answers with the pressed button's result; the information box shows the text; the plain box and
// the plain question carry the title they were made with.
#include "commonui/standarddialogs.h"

#include "modalanswerer.h"
#include "platformui/screenfit.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <gtest/gtest.h>

namespace {

using testsupport::ModalAnswerer;

TEST(StandardDialogs, QuestionAnswersWithThePressedButtonOfItsList) {
    struct Case {
        const char* buttons;
        const char* press;
        int result;
    };
    // The results written as numbers follow the button's position in the list: OK is 1, キャンセル as
    // second is 2, 中止 as third is 3.
    const Case cases[] = {
        {"mbyes,mbno", "はい", t4::kAnswerYes},
        {"mbyes,mbno", "いいえ", t4::kAnswerNo},
        {"mbok,mbcancel", "OK", 1},
        {"mbok,mbcancel", "キャンセル", 2},
        {"mbyes,mbno,mbabort", "中止", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttons);
        t4::StandardDialogs d({}, t4::kMainTitle);
        QStringList captions;
        // The answerer has to exist before the question is asked, because question() returns only
        // once its box is closed. The handler reads the captions while the box is still open.
        ModalAnswerer a({[&](QWidget* w) {
            for (QPushButton* b : w->findChildren<QPushButton*>())
                if (b->isVisibleTo(w) && b->text() != QStringLiteral("印刷")) captions << b->text();
            ModalAnswerer::click(w, QString::fromUtf8(c.press));
        }});
        EXPECT_EQ(d.question(QStringLiteral("続けますか？"), QString::fromLatin1(c.buttons)), c.result);
        EXPECT_EQ(a.seen, std::vector<QString>{QStringLiteral("続けますか？")});
        // One caption per token: "mbyes,mbno,mbabort" splits into three, so three buttons must be
        // visible.
        EXPECT_EQ(captions.size(), QString::fromLatin1(c.buttons).split(u',').size()) << captions.join(u' ').toStdString();
        EXPECT_EQ(a.unexpected, 0);
    }
}

TEST(StandardDialogs, YesNoIsTheYesNoQuestion) {
    t4::StandardDialogs d({}, t4::kMainTitle);
    // The handlers are used in order, one for each box: the first answers 一, the second 二.
    ModalAnswerer a({[](QWidget* w) { ModalAnswerer::click(w, QStringLiteral("はい")); },
                     [](QWidget* w) { ModalAnswerer::click(w, QStringLiteral("いいえ")); }});
    EXPECT_TRUE(d.yesNo(QStringLiteral("一")));
    EXPECT_FALSE(d.yesNo(QStringLiteral("二")));
}

TEST(StandardDialogs, InformationShowsTheText) {
    t4::StandardDialogs d({}, t4::kMainTitle);
    // The handler must close the box, or information() would not return. There is no result to
    // check, only the text that was seen.
    ModalAnswerer a({[](QWidget* w) { ModalAnswerer::click(w, QStringLiteral("closeButton")); }});
    d.information(QStringLiteral("保存しました。"));
    EXPECT_EQ(a.seen, std::vector<QString>{QStringLiteral("保存しました。")});
}

TEST(StandardDialogs, PlainQuestionInTheTitledBoxAnswersWithThePressedButton) {
    struct Case {
        const char* buttons;
        const char* press;
        int result;
        QStringList captions;
    };
    const Case cases[] = {
        {"mbyes,mbno", "はい", t4::kAnswerYes, {"はい", "いいえ"}},
        {"mbyes,mbno", "いいえ", t4::kAnswerNo, {"はい", "いいえ"}},
        {"mbok,mbcancel", "キャンセル", 2, {"OK", "キャンセル"}},
        {"mbyes,mbno,mbabort", "中止", 3, {"はい", "いいえ", "中止"}},
        {"", "OK", 1, {"OK"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttons);
        t4::StandardDialogs d({}, QStringLiteral("題名"));
        QString title, text;
        QStringList captions;
        ModalAnswerer a({[&](QWidget* w) {
            title = w->windowTitle();
            // The plain question is a QMessageBox, so its text and buttons can be read directly.
            // If another kind of box appeared, both would stay empty and the comparisons below
            // would fail.
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                text = box->text();
                for (QAbstractButton* b : box->buttons()) captions << b->text();
            }
            ModalAnswerer::click(w, QString::fromUtf8(c.press));
        }});
        EXPECT_EQ(d.plainQuestion(QStringLiteral("一行目\r二行目"), QString::fromLatin1(c.buttons)), c.result);
        EXPECT_EQ(title, QStringLiteral("題名"));
        // The \r in the question reaches the box as \n, the character at which a message box
        // breaks its lines.
        EXPECT_EQ(text, QStringLiteral("一行目\n二行目"));
        // A message box arranges its buttons by role and platform, not by the list given, so both
        // lists are sorted and only the set of captions is compared.
        QStringList sorted = captions, wanted = c.captions;
        sorted.sort();
        wanted.sort();
        EXPECT_EQ(sorted, wanted);
        EXPECT_EQ(a.unexpected, 0);
    }
}

// The overwrite question of a save under a long path: the path breaks after its folders, never
// inside the file name, and no line is wider than the box's text, which would wrap it anywhere.
TEST(StandardDialogs, PlainQuestionBreaksALongPathAfterAFolder) {
    const QString fileName = QStringLiteral("令和6年度市道123号線道路改良工事_工程表.dvr");
    const QString path = QStringLiteral("/home/genba-user/ドキュメント/市道123号線道路改良工事_令和6年度/"
                                        "テッセル電子納品4データ/工程表データ/") + fileName;
    t4::StandardDialogs d({}, t4::kMainTitle);
    QStringList lines;
    QStringList tooWide;
    ModalAnswerer a({[&](QWidget* w) {
        // Qt gives the text label of a QMessageBox this object name, so the lines read here are
        // the ones on screen.
        if (auto* label = w->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            lines = label->text().split(u'\n');
            // Widths are measured with the label's own font, since the same line can be wider or
            // narrower in another one.
            const QFontMetrics fm(label->font());
            for (const QString& line : lines)
                if (fm.horizontalAdvance(line) > label->contentsRect().width()) tooWide << line;
        }
        ModalAnswerer::click(w, QStringLiteral("いいえ"));
    }});
    EXPECT_EQ(d.plainQuestion(QStringLiteral("このファイルは既に存在します。上書きしていいですか？\r") + path,
                              QStringLiteral("mbyes,mbno")),
              t4::kAnswerNo);
    // At least three lines are needed: the question, one or more lines of folders, and the file
    // name.
    ASSERT_GT(lines.size(), 2) << lines.join(u'|').toStdString();
    EXPECT_EQ(lines.first(), QStringLiteral("このファイルは既に存在します。上書きしていいですか？"));
    // Joined without a separator, the lines after the question must give back the exact path, so
    // the breaks neither drop nor add a character.
    EXPECT_EQ(lines.mid(1).join(QString()), path);
    EXPECT_EQ(lines.last(), fileName) << lines.join(u'|').toStdString();
    // mid(1, size - 2) takes the lines between the question and the file name; of four lines these
    // are the second and third.
    for (const QString& line : lines.mid(1, lines.size() - 2)) EXPECT_TRUE(line.endsWith(u'/')) << line.toStdString();
    EXPECT_TRUE(tooWide.isEmpty()) << tooWide.join(u'|').toStdString();
}

// Esc would count as one of the answers: it does nothing, whatever the buttons.
TEST(StandardDialogs, EscapeInThePlainQuestionDoesNotAnswerIt) {
    struct Case {
        const char* buttons;
        const char* press;
        int result;
    };
    const Case cases[] = {{"mbyes,mbno", "はい", t4::kAnswerYes}, {"mbok,mbcancel", "キャンセル", 2}, {"mbyes,mbno,mbabort", "いいえ", t4::kAnswerNo}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttons);
        t4::StandardDialogs d({}, t4::kMainTitle);
        bool stayed = false;
        ModalAnswerer a({[&](QWidget* w) {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            // The key goes to the widget with the focus, as a real key press would, and to the box
            // itself if none has it.
            QCoreApplication::sendEvent(w->focusWidget() ? w->focusWidget() : w, &esc);
            // Lets a close triggered by the key take effect before the visibility is read.
            QCoreApplication::processEvents();
            stayed = w->isVisible();
            ModalAnswerer::click(w, QString::fromUtf8(c.press));
        }});
        // The button pressed afterwards must still give its own result, which shows that Esc
        // neither answered the question nor left the box unusable.
        EXPECT_EQ(d.plainQuestion(QStringLiteral("続けますか？"), QString::fromLatin1(c.buttons)), c.result);
        EXPECT_TRUE(stayed);
        EXPECT_EQ(a.unexpected, 0);
    }
}

TEST(StandardDialogs, PlainBoxCarriesItsTitle) {
    // Two different titles show that the box takes its title from the constructor argument and not
    // from a fixed text.
    for (const QString& title : {t4::kMainTitle, QStringLiteral("テッセル写真仕分け")}) {
        t4::StandardDialogs d({}, title);
        QString shownTitle, text;
        ModalAnswerer a({[&](QWidget* w) {
            shownTitle = w->windowTitle();
            if (auto* box = qobject_cast<QMessageBox*>(w)) text = box->text();
            if (auto* dlg = qobject_cast<QDialog*>(w)) dlg->accept();
        }});
        d.plain(QStringLiteral("error #1"));
        EXPECT_EQ(shownTitle, title);
        EXPECT_EQ(text, QStringLiteral("error #1"));
        EXPECT_EQ(a.unexpected, 0);
    }
}

// The common routines reach the program's dialogs: the plain box and the plain question.
TEST(ProgramDialogs, CommonRoutinesShowTheProgramsBoxes) {
    t4::StandardDialogs boxes({}, QStringLiteral("プログラム"));
    // show_plain_message and ask_question are given no dialogs object; they find this one through
    // the scope. Declared after boxes, the scope ends first, so it does not outlast the object it
    // points to.
    t4::ScopedProgramDialogs scope(&boxes);
    QStringList titles;
    ModalAnswerer a({[&](QWidget* w) {
                         titles << w->windowTitle();
                         if (auto* dlg = qobject_cast<QDialog*>(w)) dlg->accept();
                     },
                     [&](QWidget* w) {
                         titles << w->windowTitle();
                         ModalAnswerer::click(w, QStringLiteral("いいえ"));
                     }});
    t4::show_plain_message(QStringLiteral("箱"));
    EXPECT_EQ(t4::ask_question(QStringLiteral("問い"), QStringLiteral("mbyes,mbno")), t4::kAnswerNo);
    // Both boxes carry the title given to this object, which proves that the calls arrived there.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("プログラム"), QStringLiteral("プログラム")}));
    EXPECT_EQ(a.unexpected, 0);
}

// The part before the bar becomes the caption, and the patterns follow in parentheses with spaces
// for semicolons, the form Qt's file dialog expects. A caption that already ends in parentheses
// keeps them, and a text without a bar passes unchanged.
TEST(FileDialogFilter, CaptionAndPatterns) {
    const std::pair<const char*, const char*> cases[] = {
        {"成果元帳ファイル(*.moto)|*.moto;*.motoe", "成果元帳ファイル(*.moto) (*.moto *.motoe)"},
        {"*.jpg", "*.jpg"},
        {"JPEG|*.jpg", "JPEG (*.jpg)"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(t4::file_dialog_filter(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

}  // namespace

// With every window kept inside the screen, the plain box and the plain question open over the
// active window, not at the screen's corner.
TEST(StandardDialogs, PlainBoxesOpenOverTheActiveWindow) {
    plat::keep_windows_inside_screen(true);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget main;
    // The window's centre lies about 99 pixels right of and 59 below the centre of the screen
    // area, 158 in Manhattan length. A box centred on the screen would therefore miss the limit of
    // 40 used below.
    main.setGeometry(QRect(QPoint(area.center().x() - 50, area.center().y() - 40), QSize(300, 200)));
    main.show();
    t4::StandardDialogs d({}, t4::kMainTitle);
    for (const bool question : {false, true}) {
        SCOPED_TRACE(question ? "plain question" : "plain box");
        main.activateWindow();
        QApplication::processEvents();
        // The box is placed by the active window, so each pass must begin with the main window
        // active again after the previous box has closed.
        ASSERT_EQ(QApplication::activeWindow(), &main);
        QRect shown;
        ModalAnswerer a({[&](QWidget* w) {
            shown = w->geometry();
            // A question is left by its buttons only.
            if (question) ModalAnswerer::click(w, QStringLiteral("いいえ"));
            else w->close();
        }});
        if (question)
            d.plainQuestion(QStringLiteral("保存しますか？"), QStringLiteral("mbyes,mbno"));
        else
            d.plain(QStringLiteral("電子成果の作成は完了していません。"));
        // The rectangle stays empty if no box was opened.
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_LE((shown.center() - main.geometry().center()).manhattanLength(), 40)
            << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height() << " over " << main.x() << "," << main.y();
        // Only the box's inner geometry was recorded, so the main window's frame margins are added
        // to include a frame in the check.
        EXPECT_TRUE(area.contains(shown.marginsAdded(plat::frame_margins(&main))));
    }
    // Switched off again so that later tests place their windows as usual.
    plat::keep_windows_inside_screen(false);
}
