/*
 * The checks on a photo's classification are run with scripted dialogs, so that both the verdict
 * and the kind of box used can be compared. They return true to accept a value and read their
 * rules from the global currentsettings, which a test sets before the call. The scripted dialogs
 * keep information boxes, plain boxes and questions in separate lists, and the fixture's teardown
 * looks for boxes that no test accounted for. Photo numbering and the fixed work type depth are
 * covered as well.
 */
#include "ledger/classification.h"
#include "common/mainsettings.h"
#include "settingsfixture.h"

#include <gtest/gtest.h>

namespace {

// The boxes handed to the checks; a question asked in the plain box's style is noted as such
// (the checks ask in the question box).
struct HandedDialogs : testsupport::ScriptedDialogs {
    QStringList plainQuestions;
    // The text is noted and the call passed on to question, so a check using the wrong style still
    // gets its scripted answer and the failure appears at teardown.
    int plainQuestion(const QString& text, const QString& buttons) override {
        plainQuestions << text;
        return question(text, buttons);
    }
};

class Classification : public SettingsFixture {
protected:
    void TearDown() override {
        // Every box went to the dialogs handed over, none to the program's.
        EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join("|").toStdString();
        EXPECT_TRUE(shown_.plainQuestions.isEmpty()) << shown_.plainQuestions.join("|").toStdString();
        // Questions must offer exactly yes and no, in this order.
        for (const QString& b : shown_.buttonSets) EXPECT_EQ(b, "mbyes,mbno");
        // A test that expects information boxes takes them.
        EXPECT_TRUE(shown_.infos.isEmpty());
        // The settings are global, so a value left by one test would change the rules for the
        // next. They are reset after the checks above and before the base class takes down its
        // part.
        t4::currentsettings = t4::mainsettings();
        SettingsFixture::TearDown();
    }
    HandedDialogs shown_;
};

// The value refusals are information boxes (with their print button, placed over a guide), not
// plain boxes.
TEST_F(Classification, MajorClass) {
    EXPECT_TRUE(t4::check_daibunrui(shown_, "大分類が違います。", "測量"));
    EXPECT_TRUE(shown_.infos.isEmpty());
    // The value must equal a listed name as a whole; starting with 工事 is not enough.
    EXPECT_FALSE(t4::check_daibunrui(shown_, "大分類が違います。", "工事写真"));
    EXPECT_EQ(shown_.infos, QStringList{"大分類が違います。\r\r  工事、測量、調査、地質、広報、設計、その他"});
    EXPECT_TRUE(shown_.plains.isEmpty());
    // The expected box has been compared, so it is removed here; teardown fails on any information
    // box still in the list.
    shown_.infos.clear();
}

TEST_F(Classification, PhotoCategoryListInForce) {
    // The same category is refused under the default list and accepted under list 1 below, so the
    // verdict depends on the setting and not on the name alone.
    EXPECT_FALSE(t4::check_syasinkubun(shown_, "区分", "施工体制写真"));
    EXPECT_EQ(shown_.infos, QStringList{"区分\r\r  着手前及び完成写真 , 施工状況写真 , 安全管理写真 , 使用材料写真\r , "
                                         "品質管理写真 , 出来形管理写真 , 災害写真 , その他"});
    t4::currentsettings.syasinkubunlistno = 1;
    EXPECT_TRUE(t4::check_syasinkubun(shown_, "区分", "施工体制写真"));
    // The count is still 1 from the refusal, so accepting the value showed nothing.
    EXPECT_EQ(shown_.infos.size(), 1);
    EXPECT_TRUE(shown_.plains.isEmpty());
    shown_.infos.clear();
}

TEST_F(Classification, CategoryUnderKoujiDependsOnSubmission) {
    EXPECT_FALSE(t4::check_syasinkubun_for_kouji(shown_, "工事", "施工体制写真", false, true));
    ASSERT_EQ(shown_.infos.size(), 1);
    EXPECT_TRUE(shown_.infos[0].startsWith("大分類が「工事」の場合には写真区分は下記のいずれかでなければいけません。\r\r  着手前"));
    // The fourth argument says the value comes from a drag. The verdict stays the same, and the
    // message gains a closing sentence about the drag.
    EXPECT_FALSE(t4::check_syasinkubun_for_kouji(shown_, "工事", "施工体制写真", true, true));
    EXPECT_TRUE(shown_.infos[1].endsWith("その他\r\rこのこのルールに反するデータをドラック操作で入力しようとしていますので、\r受付けません。"));

    // With the last argument false the category refused above passes. The next two calls put it
    // back to true and pass because the category is listed, or because the major class is not 工事.
    EXPECT_TRUE(t4::check_syasinkubun_for_kouji(shown_, "工事", "施工体制写真", false, false));
    EXPECT_TRUE(t4::check_syasinkubun_for_kouji(shown_, "工事", "品質管理写真", false, true));
    EXPECT_TRUE(t4::check_syasinkubun_for_kouji(shown_, "測量", "施工体制写真", false, true));
    EXPECT_EQ(shown_.infos.size(), 2);
    EXPECT_TRUE(shown_.plains.isEmpty());
    shown_.infos.clear();
}

TEST(EditingPhoto, NumberFromPageAndField) {
    EXPECT_EQ(t4::editing_photo_number(1, 1), 1);
    // The results fit three photos to a page and nine fields to a photo: field 9 is still the
    // first photo and field 10 the second. On page 3, field 25 falls in the third photo, giving 2
    // * 3 + 3 = 9.
    EXPECT_EQ(t4::editing_photo_number(1, 9), 1);
    EXPECT_EQ(t4::editing_photo_number(1, 10), 2);
    EXPECT_EQ(t4::editing_photo_number(3, 25), 9);
}

TEST_F(Classification, QualityRuleAsksOrRefuses) {
    // Setting 1 asks and lets the answer decide; setting 2 further down refuses without asking.
    t4::currentsettings.kousyumeyasu = 1;
    shown_.answers = {t4::kAnswerNo};
    EXPECT_FALSE(t4::check_kousyu_meyasu(shown_, "工事", "品質管理写真", "", false, "", ""));
    ASSERT_EQ(shown_.questions.size(), 1);
    EXPECT_EQ(shown_.questions[0],
              "目安では大分類が「工事」で写真区分が「品質管理写真」の場合は、工種には\r入力すると規定されています。"
              "\r\rこの目安に反しますがこのまま入力していいですか？");
    shown_.answers = {t4::kAnswerYes};
    EXPECT_TRUE(t4::check_kousyu_meyasu(shown_, "工事", "品質管理写真", "", true, "", ""));
    // The fifth argument marks a drag here too, and changes the wording of the question.
    EXPECT_TRUE(shown_.questions[1].endsWith("しようと\rが、このまま入力していいですか？"));
    EXPECT_TRUE(t4::check_kousyu_meyasu(shown_, "工事", "品質管理写真", "道路土工", false, "", ""));
    // With the work type filled in the rule is met, so the count stays at the two questions asked
    // before.
    EXPECT_EQ(shown_.questions.size(), 2);

    t4::currentsettings.kousyumeyasu = 2;
    EXPECT_FALSE(t4::check_kousyu_meyasu(shown_, "工事", "品質管理写真", "", false, "", ""));
    EXPECT_EQ(shown_.plains, QStringList{"目安では大分類が「工事」で写真区分が「品質管理写真」の場合は、工種には\r"
                                         "入力すると規定されていますので、この操作は受け付けません。"});
    // The refusal came in a plain box, and no third question was asked.
    EXPECT_EQ(shown_.questions.size(), 2);
}

TEST_F(Classification, AsBuiltRuleNeedsAllThreeLevels) {
    t4::currentsettings.kousyumeyasu = 2;
    // One row lacks the last level, one the first, and one is complete, so a check that looked at
    // a single level would fail a row.
    struct Case {
        const char* kousyu;
        const char* syubetu;
        const char* saibetu;
        bool ok;
    } cases[] = {{"道路土工", "掘削工", "", false}, {"", "掘削工", "土砂", false}, {"道路土工", "掘削工", "土砂", true}};
    for (const Case& c : cases)
        EXPECT_EQ(t4::check_kousyu_meyasu(shown_, "工事", "出来形管理写真", c.kousyu, false, c.syubetu, c.saibetu), c.ok)
            << c.kousyu << c.syubetu << c.saibetu;
    // Two of the three rows break the rule, and each gives one box.
    ASSERT_EQ(shown_.plains.size(), 2);
    EXPECT_EQ(shown_.plains[0], "目安では大分類が「工事」で写真区分が「出来形管理写真」の場合は、工種・種別\r"
                                "・細別のすべてに入力すると規定されていますので、この操作は受け付けません。");

    t4::currentsettings.kousyumeyasu = 1;
    shown_.answers = {t4::kAnswerNo};
    EXPECT_FALSE(t4::check_kousyu_meyasu(shown_, "工事", "出来形管理写真", "道路土工", false, "掘削工", ""));
    EXPECT_EQ(shown_.questions.last(),
              "目安では大分類が「工事」で写真区分が「出来形管理写真」の場合は、工種・種別\r"
              "・細別のすべてに入力すると規定されています。この目安に反するデータを入力し\r"
              "ようとしていますが、このまま入力していいですか？");
}

TEST_F(Classification, NoRuleOutsideKoujiOrWhenOff) {
    // Even the unknown setting 7 stays silent here: the setting matters once both the major class
    // and the category fall under a rule.
    for (int setting : {0, 1, 2, 7}) {
        t4::currentsettings.kousyumeyasu = setting;
        EXPECT_TRUE(t4::check_kousyu_meyasu(shown_, "測量", "品質管理写真", "", false, "", ""));
        EXPECT_TRUE(t4::check_kousyu_meyasu(shown_, "工事", "施工状況写真", "", false, "", ""));
    }
    EXPECT_TRUE(shown_.plains.isEmpty());
    EXPECT_TRUE(shown_.questions.isEmpty());
    t4::currentsettings.kousyumeyasu = 7;
    // Where a rule does apply, the unknown setting is reported, yet the value is accepted, so a
    // bad setting does not block input.
    EXPECT_TRUE(t4::check_kousyu_meyasu(shown_, "工事", "品質管理写真", "", false, "", ""));
    EXPECT_EQ(shown_.plains, QStringList{"error #3833"});
}

TEST_F(Classification, FixedWorkTypeDepth) {
    // Lines go to the program's log file, which the last check reads back as raw bytes, including
    // the \r\n line end.
    const auto log = [](const QString& line) { t4::append_log(line); };
    t4::AlbumTree tree, other;
    t4::set_kousyulevel_fixed(tree, false, log);
    EXPECT_FALSE(tree.flagsinhousiki);
    // The flag belongs to one tree: changing it on the first leaves the second at its default of
    // true.
    EXPECT_TRUE(other.flagsinhousiki);
    t4::set_kousyulevel_fixed(tree, true, log);
    EXPECT_TRUE(tree.flagsinhousiki);
    EXPECT_TRUE(testsupport::readBytes(t4::logfilename).contains("treeform.kousyuspinedit.valueeeee#2 =2\r\n"));
}

}  // namespace
