// Every kind of question the four programs ask, closed through the window system (the title bar's
// X) and with Esc: the box stays until a button is pressed, or, where a close box is offered, the
// close gives the answer that loses nothing.
#include "album/albumdialogs.h"
#include "album/pageguides.h"
#include "commonui/standarddialogs.h"
#include "modalanswerer.h"
#include "platformui/answerkeeper.h"
#include "sorter/sorterforms.h"
#include "viewer/networkdlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QRadioButton>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

namespace {

using testsupport::ModalAnswerer;

// The title bar's X: the close the window system sends.
void closeBox(QWidget* w) {
    ASSERT_NE(w->windowHandle(), nullptr);
    w->windowHandle()->close();
    QApplication::processEvents();
}

// Esc where the focus is, going up to the box as a key does.
void escape(QWidget* w) {
    QWidget* to = w->focusWidget() ? w->focusWidget() : w;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(to, &release);
    QApplication::processEvents();
}

QAbstractButton* button(QWidget* w, const QString& caption) {
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        if (b->text() == caption && b->isVisibleTo(w)) return b;
    return nullptr;
}

struct Kind {
    const char* name;
    // Asks the question and gives what its caller reads.
    std::function<int()> ask;
    // Done to the box before it is closed (a choice that would lose the work).
    std::function<void(QWidget*)> before;
    // The button the close and Esc press; null: they do nothing.
    const char* closeAnswer;
    // The button pressed to leave it, and what the caller then reads.
    const char* press;
    int result;
};

}  // namespace

TEST(QuestionClose, NoQuestionIsAnsweredByItsCloseOrEscUnlessByTheAnswerThatLosesNothing) {
    QApplication::setQuitOnLastWindowClosed(false);
    t4::StandardDialogs boxes({}, t4::kMainTitle);
    sorter::SorterDialogs sorterBoxes;
    auto question = [&](const char* list) { return [&boxes, list] { return boxes.question(QStringLiteral("保存しますか？"), QString::fromLatin1(list)); }; };
    auto plain = [&](t4::UserDialogs& d, const char* list) {
        return [&d, list] { return d.plainQuestion(QStringLiteral("保存しますか？"), QString::fromLatin1(list)); };
    };
    const Kind kinds[] = {
        // tessel4's question box (its close asks "mbyes,mbno,mbabort"), every token list.
        {"question box yes/no", question("mbyes,mbno"), {}, nullptr, "はい", t4::kAnswerYes},
        {"question box yes/no/abort", question("mbyes,mbno,mbabort"), {}, nullptr, "中止", 3},
        {"question box ok/cancel", question("mbok,mbcancel"), {}, nullptr, "キャンセル", 2},
        {"question box yes/no/cancel", question("mbyes,mbno,mbcancel"), {}, nullptr, "いいえ", t4::kAnswerNo},
        // The plain question: the editor's save question, the viewer's, the delivery creation's.
        {"plain question yes/no", plain(boxes, "mbyes,mbno"), {}, nullptr, "いいえ", t4::kAnswerNo},
        {"plain question ok/cancel", plain(boxes, "mbok,mbcancel"), {}, nullptr, "OK", 1},
        {"plain question yes/no/abort", plain(boxes, "mbyes,mbno,mbabort"), {}, nullptr, "はい", t4::kAnswerYes},
        // The sorter's boxes.
        {"sorter question yes/no", plain(sorterBoxes, "mbyes,mbno"), {}, nullptr, "はい", t4::kAnswerYes},
        // Hand-made questions.
        {"page move guide", [] { t4::TmovepageDlg d; return d.exec(); }, {}, "いいえ", "はい", QDialog::Accepted},
        {"tree edit left with bad names",
         [] {
             t4::TtreemodoruDlg d;
             d.exec();
             return d.itemIndex();
         },
         [](QWidget* w) { static_cast<t4::TtreemodoruDlg*>(w)->item1->setChecked(true); }, nullptr, "次へ", 0},
        {"drawing held by another computer",
         [] { return int(viewer::TnetworkDlg::choice_of(viewer::TnetworkDlg(QStringLiteral("PC1"), QString()).exec())); },
         {}, "キャンセル", "読み取り専用モードで開く", int(ed::LockedChoice::readOnly)},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        if (!k.closeAnswer) {
            bool stayed = false, offered = true, kept = false;
            ModalAnswerer a({[&](QWidget* w) {
                kept = plat::answer_kept_explicit(*w);
                offered = w->windowFlags().testFlag(Qt::WindowCloseButtonHint);
                if (k.before) k.before(w);
                closeBox(w);
                escape(w);
                stayed = w->isVisible() && QApplication::activeModalWidget() == w;
                // Item 0 of the tree choice keeps the edits; chosen explicitly before 次へ.
                if (auto* t = qobject_cast<t4::TtreemodoruDlg*>(w)) t->item0->setChecked(true);
                if (QAbstractButton* b = button(w, QString::fromUtf8(k.press))) b->click();
            }});
            EXPECT_EQ(k.ask(), k.result);
            EXPECT_TRUE(stayed);
            EXPECT_TRUE(kept);
            EXPECT_FALSE(offered) << "a close box that does nothing";
            EXPECT_EQ(a.unexpected, 0);
            continue;
        }
        // A close box that answers: once by the X, once by Esc, each gives the close's answer;
        // a button still gives its own.
        int closed = -1;
        for (auto how : {closeBox, escape}) {
            QString answerCaption;
            bool offered = false;
            ModalAnswerer a({[&](QWidget* w) {
                offered = w->windowFlags().testFlag(Qt::WindowCloseButtonHint);
                if (QAbstractButton* b = plat::answer_on_close(*w)) answerCaption = b->text();
                how(w);
            }});
            const int r = k.ask();
            if (closed < 0) closed = r;
            EXPECT_EQ(r, closed);
            EXPECT_TRUE(offered);
            EXPECT_EQ(answerCaption, QString::fromUtf8(k.closeAnswer));
            EXPECT_EQ(a.unexpected, 0);
        }
        ModalAnswerer pressed({[&](QWidget* w) { button(w, QString::fromUtf8(k.closeAnswer))->click(); },
                               [&](QWidget* w) { button(w, QString::fromUtf8(k.press))->click(); }});
        EXPECT_EQ(k.ask(), closed) << "the close answers as " << k.closeAnswer << " does";
        EXPECT_EQ(k.ask(), k.result);
        EXPECT_NE(closed, k.result);
    }
}
