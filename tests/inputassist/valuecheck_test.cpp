/*
 * Tests how a single value is judged against its rule: character class, length, registered phrases
 * and the wording of the message. Tests that go through check() first set the rule with rule(),
 * because check_field_value() looks it up in the shared tables. The closing tests call the message
 * builder and the character finders directly.
 */
#include "inputassist/valuecheck.h"
#include "testenv.h"

using namespace t4;

namespace {
class ValueCheckTest : public iatest::IaFixture {
protected:
    // Sets up the same rule that check() uses: family 0, screen 7, field 4. It leaves datalist and
    // gaiyou alone, so what a test adds there stays until the next SetUp refills the tables.
    tautoinput* rule(int cls, int len = 50, int mode = 0) {
        tautoinput* r = autoinput_tables().edit(0, 7, 4);
        r->koumokumei = "工事名称";
        r->datahyougen = cls;
        r->mojisuu = len;
        r->modee = mode;
        return r;
    }
    // Also ties the result to the text: true must come with an empty message, so callers compare
    // the message alone.
    QString check(const QString& v) {
        QString err;
        const bool ok = check_field_value(0, v, 7, 4, 0, 20, err);
        EXPECT_EQ(ok, err.isEmpty());
        return err;
    }
};
const QString kForbidden = QStringLiteral("右記の使用禁止文字が含まれています。：");
}  // namespace

TEST_F(ValueCheckTest, ClassTable) {
    struct Case { int cls; int len; QString value; QString message; };
    // 工事名称 has 4 characters, so 16 spaces fill the label up to 20, and a gap of two spaces
    // follows.
    const QString pad = QStringLiteral("工事名称") + QString(16, u' ') + QStringLiteral("  ");
    // Repeated characters are named once, in order of appearance: ｱｲｱ gives ｱ,ｲ. Classes 7, 9 and
    // 10 want the exact length, so 123 fails for 4, while 12a4 has the length and fails on its
    // letter.
    const Case cases[] = {
        {1, 50, "ｱｲｱ", pad + kForbidden + "ｱ,ｲ"},
        {1, 50, "Abc 1~", ""},
        {3, 50, "ｶﾞｲﾄﾞ", ""},
        {3, 50, "ＡＢＣ１２３Ｚ", ""},
        {3, 50, "①", pad + kForbidden + "①"},
        {3, 50, "㈱", pad + kForbidden + "㈱"},
        {3, 50, "髙", pad + kForbidden + "髙"},
        {3, 50, "国道○号～△", ""},
        {4, 50, "ABC", pad + kForbidden + "A,B,C"},
        {4, 50, "ｱ", pad + kForbidden + "ｱ"},
        {4, 50, "ＡＢＣ", ""},
        {2, 50, "AB-12_3 (X)", ""},
        {2, 50, "ab:", pad + kForbidden + "a,b,:"},
        {7, 4, "123", pad + "文字数が規定値の4ではありません。"},
        {7, 4, "12a4", pad + kForbidden + "a"},
        {7, 4, "1234", ""},
        {0, 50, "12.5", ""},
        {8, 50, "-12.5", ""},
        {0, 50, "１", pad + kForbidden + "１"},
        {8, 50, "１", pad + kForbidden + "１"},
        {5, 50, "abc@[]{}~", ""},
        {5, 50, "a1", pad + kForbidden + "1"},
        {6, 50, "09AZ", ""},
        {6, 50, "a", pad + kForbidden + "a"},
        {9, 3, "AB", pad + "文字数が規定値の3ではありません。"},
        {10, 3, "ab1", ""},
        {10, 3, "abcd", pad + "文字数が規定値の3ではありません。"},
        {10, 3, "aあ1", pad + kForbidden + "あ"},
    };
    for (const Case& c : cases) {
        rule(c.cls, c.len);
        EXPECT_EQ(check(c.value), c.message) << c.cls << " " << c.value.toStdString();
    }
}

TEST_F(ValueCheckTest, EmptyValuePassesEveryClass) {
    for (int cls = 0; cls <= 10; ++cls) {
        // Even a length of 4 and selection mode let an empty value through; a missing required
        // item is reported by check_form_input().
        rule(cls, 4, 2);
        EXPECT_EQ(check(""), "") << cls;
    }
}

TEST_F(ValueCheckTest, SelectionModeAcceptsRegisteredPhrasesOnly) {
    tautoinput* r = rule(3, 50, 2);
    // The number before the colon and the note in ＜＞ do not belong to the phrase, so 工事 and 業務
    // match. The two "not entered" texts further down pass without being registered.
    r->datalist << "01:工事" << "業務＜注記＞";
    EXPECT_EQ(check("工事"), "");
    EXPECT_EQ(check("業務"), "");
    EXPECT_EQ(check("(種別未入力)"), "");
    EXPECT_EQ(check("未記入"), "");
    EXPECT_EQ(check("調査"), QStringLiteral("工事名称") + QString(16, u' ') +
                                   "  ここは選択入力モードですが 調査 は登録語句にありません。");
    // INDEX_C work type and method fields are exempt.
    tautoinput* w = autoinput_tables().edit(0, 7, 7);
    w->modee = 2;
    w->datahyougen = 3;
    QString err;
    EXPECT_TRUE(check_field_value(0, "何でも", 7, 7, 0, 20, err));
}

TEST_F(ValueCheckTest, MultiValueItemsAreTestedOneByOne) {
    tautoinput* r = rule(3, 50, 2);
    r->datalist << "a" << "b";
    // This text makes the value split at 、 and at the comma. For a,c the message then names c, not
    // the whole value.
    r->gaiyou = "複数記入可";
    EXPECT_EQ(check("a、b"), "");
    EXPECT_TRUE(check("a,c").contains("c は登録語句"));
}

TEST_F(ValueCheckTest, ReferenceDrawingLabel) {
    // Class 0 refuses letters, so x fails and brings the label into err. The fifth argument goes
    // inside 参考図タイトル but after 施工管理値.
    tautoinput* r = rule(0);
    r->koumokumei = "参考図タイトル";
    QString err;
    EXPECT_FALSE(check_field_value(0, "x", 7, 4, 2, 20, err));
    EXPECT_TRUE(err.startsWith("参考図2タイトル "));
    r->koumokumei = "施工管理値";
    EXPECT_FALSE(check_field_value(0, "x", 7, 4, 3, 20, err));
    EXPECT_TRUE(err.startsWith("施工管理値3 "));
}

TEST_F(ValueCheckTest, LongLabelIsNotCut) {
    EXPECT_EQ(message_line(QString(22, u'x'), "m"), QString(22, u'x') + "  m");
}

TEST_F(ValueCheckTest, ForbiddenFinderSenseAndListKeeping) {
    QStringList list{"x"};
    // The result tells whether the list has entries after the call, so the earlier x gives true
    // for a text with nothing forbidden. The digit and half-width finders below answer the other
    // way round, with false once they have found something.
    EXPECT_TRUE(find_forbidden_chars("clean", list));
    QStringList empty;
    EXPECT_FALSE(find_forbidden_chars("clean", empty));
    QStringList dup;
    EXPECT_FALSE(find_non_digit_chars("a1a", dup));
    EXPECT_EQ(dup, (QStringList{"a", "a"}));
    QStringList half;
    EXPECT_FALSE(find_halfwidth_chars("あaｱ", half));
    EXPECT_EQ(half, (QStringList{"a", "ｱ"}));
    // The finders keep duplicates, as dup shows; they are merged here, when the message is built.
    EXPECT_EQ(format_forbidden_chars_message({"a", "b", "a"}), kForbidden + "a,b");
}

TEST_F(ValueCheckTest, JisRowsAtTheEdges) {
    // true means forbidden. 亜 and 腕 are the first and last kanji of JIS level 1, 弌 and 熙 those of
    // level 2, and 纊 lies beyond both.
    const std::pair<QString, bool> cases[] = {
        {"　", false}, {"∮", true},  {"ゔ", true},  {"ん", false}, {"ヶ", false}, {"Ω", false},
        {"ё", false},  {"─", false}, {"亜", false}, {"腕", false}, {"弌", false}, {"熙", false},
        {"纊", true},  {"𠮷", true} /* no CP932 form */, {"\t", true}};
    for (const auto& [c, forbidden] : cases) {
        // Needs a fresh list for each character, since an entry left from an earlier one would
        // make the result true.
        QStringList l;
        EXPECT_EQ(find_forbidden_chars(c, l), forbidden) << c.toStdString();
    }
}
