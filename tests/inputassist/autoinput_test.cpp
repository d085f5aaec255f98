/*
 * Pins down the helpers behind assisted input: cleaning and splitting phrases, reading the rule of
 * a field, the hint setting, form numbers and value lengths. Several tests change a rule through
 * the pointer that edit returns and then ask a helper, so they depend on that pointer reaching the
 * live table.
 */
#include "inputassist/autoinput.h"
#include "testenv.h"

using namespace t4;

namespace {
class AutoinputTest : public iatest::IaFixture {};
}

// A number goes only when its colon is half-width and digits alone stand before it, so "A1:" and
// the full-width "12：" stay. Brackets go with their content: "a<b>c>d" loses "<b>" and then the
// stray ">", giving "acd", and an unclosed "<" cuts off the rest.
TEST_F(AutoinputTest, StripPhraseAnnotation) {
    const std::pair<QString, QString> cases[] = {
        {"01:コンクリート", "コンクリート"}, {"A1:材料", "A1:材料"}, {"本体工＜注記＞", "本体工"},
        {"a<b>c>d", "acd"},                 {"12:<説明>値", "値"},   {":abc", ":abc"},
        {"12：全角", "12：全角"},           {"x<open", "x"},         {"", ""}};
    for (const auto& [in, out] : cases) EXPECT_EQ(strip_phrase_annotation(in), out) << in.toStdString();
}

// Only 、 and the half-width comma split. Empty parts are kept, and empty text gives one empty
// value rather than none.
TEST_F(AutoinputTest, SplitValues) {
    const std::pair<QString, QStringList> cases[] = {
        {"", {""}},
        {"a、b,c", {"a", "b", "c"}},
        {"x,y、z", {"x", "y", "z"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {"a，b", {"a，b"}},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(split_values(in), out) << in.toStdString();
}

// Either field is enough, and the wording differs: 複数記入可 in kinyuuhituyoudo, 複数入力可 in gaiyou. The
// last check shows that the rule under another first index is unaffected.
TEST_F(AutoinputTest, MultiValueFieldLooksAtDescriptionAndNecessity) {
    tautoinput* r = autoinput_tables().edit(0, 7, 3);
    EXPECT_FALSE(is_multi_value_field(0, 7, 3));
    r->kinyuuhituyoudo = "任意入力（複数記入可）";
    EXPECT_TRUE(is_multi_value_field(0, 7, 3));
    r->kinyuuhituyoudo = "任意入力";
    r->gaiyou = "説明#複数入力可";
    EXPECT_TRUE(is_multi_value_field(0, 7, 3));
    EXPECT_FALSE(is_multi_value_field(1, 7, 3));
}

TEST_F(AutoinputTest, PhotoWorkTypeFields) {
    QList<int> hits;
    for (int f = 1; f <= 30; ++f)
        if (is_photo_kousyu_field(4, f)) hits << f;
    // Up to 30 these are the numbers ending in 4, 5 or 9.
    EXPECT_EQ(hits, (QList<int>{4, 5, 9, 14, 15, 19, 24, 25, 29}));
    EXPECT_FALSE(is_photo_kousyu_field(7, 4));
}

TEST_F(AutoinputTest, HintDisplayDefaultsToPhotoSheetOnly) {
    EXPECT_FALSE(is_hint_display_on(1));
    EXPECT_FALSE(is_hint_display_on(7));
    EXPECT_TRUE(is_hint_display_on(4));
    EXPECT_FALSE(is_hint_display_on(12));  // the default holds 11 digits
    // One digit per number, counted from 1: the first and seventh are on, and the fourth turns off
    // what the default had on.
    setSetting("環境/ヒント表示モード", "1000001");
    EXPECT_TRUE(is_hint_display_on(1));
    EXPECT_TRUE(is_hint_display_on(7));
    EXPECT_FALSE(is_hint_display_on(4));
}

TEST_F(AutoinputTest, FormNumbersByIdentity) {
    // Only the addresses matter here; the ints stand in for forms. The one registered is removed
    // at the end, before its address goes out of scope.
    int formA = 0, formB = 0;
    register_input_form(&formA, 7);
    EXPECT_EQ(get_formno(&formA, dialogs), 7);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(get_formno(&formB, dialogs), 0);
    EXPECT_EQ(messages, QStringList{"error #8854"});
    unregister_input_form(&formA);
}

TEST_F(AutoinputTest, DefaultsResetTheRule) {
    tautoinput* r = autoinput_tables().edit(2, 5, 2);
    ASSERT_NE(r, nullptr);  // screens without a form still have their two slots
    // Moves each field away from its default first, so that the checks below can only pass through
    // the reset.
    r->datalist << "x";
    r->mojisuu = 3;
    r->selected = 5;
    init_autoinput_default(2, 5, 2);
    EXPECT_TRUE(r->datalist.isEmpty());
    EXPECT_EQ(r->mojisuu, 50);
    EXPECT_EQ(r->selected, 0);
    EXPECT_EQ(r->kinyuuhituyoudo, "任意入力");
    EXPECT_EQ(autoinput_tables().edit(0, 5, 3), nullptr);
}

TEST_F(AutoinputTest, ValueLengthHalvesFullWidthClasses) {
    // Twenty characters count as 10 and twenty-one as 11, so an odd count rounds up; in class 1
    // each character counts in full.
    EXPECT_EQ(value_length(QString(20, QChar(0x3042)), 4), 10);
    EXPECT_EQ(value_length(QString(21, QChar(0x3042)), 4), 11);
    EXPECT_EQ(value_length(QString(21, QChar(0x3042)), 3), 11);
    EXPECT_EQ(value_length("abc", 1), 3);
}
