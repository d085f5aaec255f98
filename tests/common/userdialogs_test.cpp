// The program's dialogs: the common routines reach whatever the program set, a scope puts the
// earlier dialogs back, and without any set nothing is asked (no button pressed).
#include "common/settings.h"
#include "common/userdialogs.h"
#include "scripteddialogs.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgramDialogs, CommonRoutinesGoThroughTheSetDialogs) {
    testsupport::ProgramScriptedDialogs d;
    // Answers are handed out in order, one for each question; the plain message between them and
    // the questions uses none up. The second answer is a bare number, showing that ask_question
    // passes the result on unchanged.
    d.answers = {t4::kAnswerNo, 2};
    t4::show_plain_message(QStringLiteral("error #1"));
    EXPECT_EQ(t4::ask_question(QStringLiteral("消しますか？"), QStringLiteral("mbyes,mbno")), t4::kAnswerNo);
    EXPECT_EQ(t4::ask_question(QStringLiteral("続けますか？"), QStringLiteral("mbok,mbcancel")), 2);
    EXPECT_EQ(d.plains, QStringList{QStringLiteral("error #1")});
    EXPECT_EQ(d.questions, (QStringList{QStringLiteral("消しますか？"), QStringLiteral("続けますか？")}));
    EXPECT_EQ(d.buttonSets, (QStringList{QStringLiteral("mbyes,mbno"), QStringLiteral("mbok,mbcancel")}));
}

TEST(ProgramDialogs, ScopesNestAndPutTheEarlierBack) {
    // Starts from no dialogs at all, whatever was set before this test, so that the check after
    // the block has a known state to return to.
    t4::ScopedProgramDialogs unset(nullptr);
    EXPECT_FALSE(t4::program_dialogs_set());
    testsupport::ScriptedDialogs outer, inner;
    {
        t4::ScopedProgramDialogs a(&outer);
        {
            t4::ScopedProgramDialogs b(&inner);
            t4::show_plain_message(QStringLiteral("内"));
        }
        t4::show_plain_message(QStringLiteral("外"));
        // The inner scope has ended here, so the outer object must be the current one again;
        // comparing addresses proves it is the same object and not an equal one.
        EXPECT_EQ(&t4::program_dialogs(), &outer);
    }
    EXPECT_FALSE(t4::program_dialogs_set());
    EXPECT_EQ(inner.plains, QStringList{QStringLiteral("内")});
    EXPECT_EQ(outer.plains, QStringList{QStringLiteral("外")});
}

TEST(ProgramDialogs, WithoutDialogsNothingIsAnswered) {
    t4::ScopedProgramDialogs unset(nullptr);
    t4::show_plain_message(QStringLiteral("error #2"));
    EXPECT_EQ(t4::ask_question(QStringLiteral("消しますか？"), QStringLiteral("mbyes,mbno")), 0);
    // program_dialogs() can be called with none set: it gives a stand-by object that declines,
    // with no for a question and an empty name for a file.
    EXPECT_FALSE(t4::program_dialogs().yesNo(QStringLiteral("消しますか？")));
    EXPECT_TRUE(t4::program_dialogs().openFile(nullptr, QStringLiteral("開く"), QString(), QString()).isEmpty());
}

}  // namespace
