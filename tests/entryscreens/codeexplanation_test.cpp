/*
 * Opens the explanation windows for CORINS, TECRIS and AGRIS and checks their text, their link
 * button and how they close. The fixture's dialog answer plays the user: it notes the window's
 * title and memo, then presses its OK button, so open_code_explanation can run without anyone at
 * the screen. Windows are reached in two ways, built directly by the first test and through
 * open_code_explanation or the hint form's button by the later ones. The services and the answer
 * have to be in place before a window opens, which SetUp sees to.
 */
#include "commonui/makatibutton.h"
#include "fakeservices.h"
#include "entryscreens/codeexplanation.h"
#include "inputassistui/hintform.h"
#include "scripteddialogs.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace t4;

namespace {

class CodeExplanation : public ::testing::Test {
protected:
    void SetUp() override {
        host.program = &services;
        // A dialog of another type gets 0 and is left out of the notes, so shown and memos hold
        // explanation windows alone.
        services.answerDialog = [this](QDialog& d) {
            auto* dlg = qobject_cast<TcodeexplanationDlg*>(&d);
            if (!dlg) return 0;
            shown << dlg->windowTitle();
            memos << dlg->Memo1->toPlainText();
            // The flag is cleared before the inner call; otherwise the second window would open a
            // third, and so on without end. The system's name is cut from the title:
            // "CORINSについて解説" gives "CORINS".
            if (nested) {
                nested = false;
                open_code_explanation(host, dlg->windowTitle().left(dlg->windowTitle().indexOf(QStringLiteral("について"))));
            }
            dlg->OKBtn->click();
            return dlg->result();
        };
    }

    EntryHost host;
    // Declared before services, which is built from it, and before plains, which refers into it.
    testsupport::ScriptedDialogs dialogs;
    testsupport::FakeServices services{dialogs};
    QStringList& plains = dialogs.plains;
    QStringList shown, memos;
    bool nested = false;
};

}  // namespace

TEST_F(CodeExplanation, EachWindowWithItsCaptionButtonAndMemo) {
    struct Case {
        std::function<TcodeexplanationDlg*()> make;
        const char* caption;
        const char* button;
        const char* buttonCaption;
        QString url;
        int lines;
        int probe;             // a line with its exact spacing
        const char* probeText;
    };
    const Case cases[] = {
        {[this] { return new Txml_indexc_corinscodeDlg(host); }, "CORINSについて解説", "MakatiButton1",
         "CORINSのﾎｰﾑﾍﾟｰｼﾞを開く", kCorinsUrl, 21, 10, "　　工種・工法型式体系　　  　←(注３)"},
        {[this] { return new Txml_indexd_tecriscodeDlg(host); }, "TECRISについて解説", "MakatiButton2",
         "TECRISのﾎｰﾑﾍﾟｰｼﾞを開く", kTecrisUrl, 19, 7, "　　入力システムコード一覧表（業務対象地域コード）　 　←(注１)"},
        {[this] { return new Txml_index_agriscodeDlg(host); }, "AGRISについて解説", "MakatiButton2",
         "AGRISのﾎｰﾑﾍﾟｰｼﾞを開く", kAgrisUrl, 9, 6, "　　業務分野コード表　       "},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TcodeexplanationDlg> dlg(c.make());
        EXPECT_EQ(dlg->windowTitle(), QString::fromUtf8(c.caption));
        const QStringList lines = dlg->Memo1->toPlainText().split(u'\n');
        ASSERT_EQ(lines.size(), c.lines) << c.caption;
        // The probe counts lines from 1, the list from 0. Wide and narrow blanks both count, so a
        // reformatted source string fails here.
        EXPECT_EQ(lines[c.probe - 1], QString::fromUtf8(c.probeText)) << c.caption;
        EXPECT_TRUE(dlg->Memo1->isReadOnly());
        EXPECT_EQ(dlg->OKBtn->text(), "閉じる");

        auto* button = dlg->findChild<TMakatiButton*>(QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr) << c.caption;
        EXPECT_EQ(button->CaptionLines(), (QStringList{QString::fromUtf8(c.buttonCaption), c.url}));
        services.urls.clear();
        button->click();
        // The address passes through QUrl first, so both sides have the same spelling.
        EXPECT_EQ(services.urls, QStringList{QUrl(c.url).toString()});

        dlg->show();
        EXPECT_TRUE(dlg->showTimer.isActive());
        services.closedGuides.clear();
        dlg->OKBtn->click();
        EXPECT_FALSE(dlg->isVisible());
        EXPECT_EQ(services.closedGuides, QList<int>{50});
    }
}

TEST_F(CodeExplanation, MemosEndAsWritten) {
    EXPECT_EQ(corins_explanation_lines().front(), "下記のボタンを開けばCORINSのホームページが表示されます。");
    EXPECT_EQ(corins_explanation_lines().back(), "　　　　　　従ってこの一覧表でコードを調べる必要はありません。");
    EXPECT_EQ(tecris_explanation_lines().back(), " ");
    EXPECT_EQ(agris_explanation_lines()[2], "このホームページがの下部に");
    EXPECT_EQ(agris_explanation_lines().back(), " ");
}

TEST_F(CodeExplanation, HintButtonOpensTheWindowsThroughItsOpener) {
    FieldEngine engine;
    ThintForm hint(engine, {}, [this](const QString& system) { open_code_explanation(host, system); });
    ASSERT_TRUE(hint.hasExplanations());
    hint.kaisetubtn->setText(QStringLiteral("TECRISについて解説"));
    hint.kaisetubtnClick();
    EXPECT_EQ(shown, QStringList{"TECRISについて解説"});
    EXPECT_TRUE(memos.front().startsWith("下記のボタンを開けばTECRIS"));
    EXPECT_EQ(Txml_indexd_tecriscodeDlg::current(), nullptr);  // released after use
    EXPECT_TRUE(plains.isEmpty());

    shown.clear();
    // A system without a window of its own opens nothing.
    open_code_explanation(host, QStringLiteral("unknown"));
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(CodeExplanation, ASecondWindowOfOneKindIsReported) {
    const std::pair<const char*, const char*> kinds[] = {
        {"CORINS", "error #3322"}, {"TECRIS", "error #3323"}, {"AGRIS", "error #3324"}};
    for (const auto& [system, state] : kinds) {
        plains.clear();
        // The answer clears the flag on its first call, so each kind has to set it again.
        nested = true;
        open_code_explanation(host, QString::fromLatin1(system));
        EXPECT_EQ(plains, QStringList{QString::fromLatin1(state)}) << system;
    }
}
