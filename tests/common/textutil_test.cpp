/*
 * Tests the text and date helpers, mostly as tables of input and expected result. The text helpers
 * need nothing but their arguments, so they run as plain tests. The date helpers use the settings
 * fixture, because some of them show message boxes, collected in boxes_, and some read or set the
 * times of real files.
 */
#include "common/textutil.h"
#include "settingsfixture.h"
#include "testsupport.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

using testsupport::TempDir;
using testsupport::writeBytes;

namespace {

TEST(TrimSpaces, Table) {
    // ASCII blanks and the full-width blank U+3000 are both removed at the ends, in any mixture,
    // but kept inside the text.
    const std::pair<QString, QString> cases[] = {
        {"\u3000 abc \u3000", "abc"},
        {" a b ", "a b"},
        {"\u3000\u3000 ", ""},
        {"", ""},
        {"x\u3000", "x"},
        {"abc", "abc"},
        {"a\u3000b", "a\u3000b"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(t4::trim_spaces(in), out) << in.toStdString();
    // Results are cut to 1000 characters; lengths 1000 and 1001 test both sides of that limit.
    const QString longText(1500, QChar(u'字'));
    EXPECT_EQ(t4::trim_spaces(longText), longText.left(1000));
    EXPECT_EQ(t4::trim_spaces(longText.left(1000)), longText.left(1000));
    EXPECT_EQ(t4::trim_spaces(longText.left(1001)), longText.left(1000));
    // The 1000 characters count from the first non-blank one; blanks at the cut are removed.
    EXPECT_EQ(t4::trim_spaces("  " + QString(998, 'a') + "  bbb"), QString(998, 'a'));
}

// The text is emptied when 未入力 stands anywhere in it; otherwise it comes back with the blanks at
// its ends removed. The repeated 未入 are partial matches that must neither count nor stop the
// search.
TEST(ClearIfMinyuuryoku, Table) {
    EXPECT_EQ(t4::clear_if_minyuuryoku("（未入力）"), "");
    EXPECT_EQ(t4::clear_if_minyuuryoku("未入"), "未入");
    EXPECT_EQ(t4::clear_if_minyuuryoku("未入未入未入未入未入力"), "");  // found past the first block
    EXPECT_EQ(t4::clear_if_minyuuryoku("未入未入未入未入未入"), "未入未入未入未入未入");
    EXPECT_EQ(t4::clear_if_minyuuryoku("写真(未入力)"), "");
    EXPECT_EQ(t4::clear_if_minyuuryoku(" 基礎工\u3000"), "基礎工");
}

TEST(ConvertZenhan, Table) {
    // Letters and digits become half-width while kana become full-width. A voiced mark joins the
    // kana before it only once and only if a voiced form exists: in ｳﾞﾞ the first mark makes ヴ and
    // the second stays as it was.
    const std::pair<QString, QString> cases[] = {
        {"ＡＺａｚ０９", "AZaz09"},
        {"ｶﾞｷﾞﾊﾟﾊﾞｳﾞﾞ", "ガギパバヴﾞ"},
        {"ｱｲｳｴｵﾝｰ｡｢｣､･ｦｧｯ", "アイウエオンー。「」、・ヲァッ"},
        {"ﾄﾞﾎﾟﾋﾞ", "ドポビ"},
        {"ﾞﾟ", "ﾞﾟ"},
        {"ｯﾞ", "ッﾞ"},   // no voiced form
        {"ﾅﾞ", "ナﾞ"},
        {"ｱﾟ", "アﾟ"},
        {"漢字かなカナ abc！＠", "漢字かなカナ abc！＠"},
        {"ｶ", "カ"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(t4::convert_zenhan(in), out) << in.toStdString();
    QString sub;
    t4::convert_zenhan_sub("ｺﾞ１", sub);
    EXPECT_EQ(sub, "ゴ1");
}

TEST(Kinsimoji, Tables) {
    // Tables 1 and 2 differ in the backslash, which only table 1 forbids. An unknown table number
    // such as 3 forbids nothing.
    EXPECT_FALSE(t4::is_kinsimoji_included(2, "a\\b"));
    EXPECT_TRUE(t4::is_kinsimoji_included(1, "a\\b"));
    for (const char* c : {"/", ":", "*", "?", "\"", "<", ">", "|"}) {
        EXPECT_TRUE(t4::is_kinsimoji_included(1, QString("x") + c)) << c;
        EXPECT_TRUE(t4::is_kinsimoji_included(2, QString("x") + c)) << c;
    }
    EXPECT_FALSE(t4::is_kinsimoji_included(1, "工事写真_01.jpg"));
    EXPECT_FALSE(t4::is_kinsimoji_included(3, "a/b"));
    EXPECT_FALSE(t4::is_kinsimoji_included(1, "全角：＊"));
}

TEST(StripKakkonumber, Table) {
    // Only a group at the very end goes, together with one blank before it, and only if it holds
    // digits, hyphens, blanks or nothing. In "a(1) (x)" the last group has a letter, so the
    // earlier one stays too. The flag true keeps that blank.
    const std::pair<QString, QString> cases[] = {
        {"基礎工 (12)", "基礎工"},   {"基礎工 (A)", "基礎工 (A)"}, {"基礎工()", "基礎工"},
        {"基礎工 (1-2 3)", "基礎工"}, {"a(1) (x)", "a(1) (x)"},   {"基礎工  (3)", "基礎工 "},
        {"基礎工 (3", "基礎工 (3"},   {"基礎工 3)", "基礎工 3)"},   {"(7)", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(t4::strip_kakkonumber(in, false), out) << in.toStdString();
    EXPECT_EQ(t4::strip_kakkonumber("基礎工 (12)", true), "基礎工 ");
}

TEST(TwoCharCode, Table) {
    // From 100 on, the tens become a letter counted from A: for 123, (123 - 100) / 10 = 2 gives C
    // and the last digit 3 gives C3. 359 is Z9, the end of the letters.
    const std::pair<int, const char*> cases[] = {{0, "00"}, {7, "07"}, {99, "99"}, {100, "A0"},
                                                 {109, "A9"}, {110, "B0"}, {123, "C3"}, {359, "Z9"}};
    for (const auto& [n, code] : cases) EXPECT_EQ(t4::make_twocharcode(n), code) << n;
}

class DateTexts : public SettingsFixture {};

TEST_F(DateTexts, Formats) {
    const QDateTime t(QDate(2019, 3, 5), QTime(7, 8, 9));
    EXPECT_EQ(t4::get_nowstamp(t), "201903050708");
    // Month and day are padded to two places with a blank, not a zero.
    EXPECT_EQ(t4::get_today_text(QDate(2019, 3, 5)), "2019年 3月 5日");
    EXPECT_EQ(t4::get_today_text(QDate(2019, 12, 25)), "2019年12月25日");
    EXPECT_EQ(t4::format_date_hyphen(QDate(2019, 3, 5)), "2019-03-05");
    EXPECT_EQ(t4::get_msecofday(QTime(1, 0, 0, 5)), 3600005);
    EXPECT_TRUE(boxes_.isEmpty());
}

// An early year is only reported: the box appears and the date is still formatted in full.
TEST_F(DateTexts, YearBefore2000ShowsBoxAndGoesOn) {
    EXPECT_EQ(t4::get_nowstamp(QDateTime(QDate(1999, 1, 2), QTime(3, 4))), "199901020304");
    EXPECT_EQ(t4::format_date_hyphen(QDate(1998, 1, 2)), "1998-01-02");
    EXPECT_EQ(boxes_, (QStringList{"error #112043   年＝1999", "error #112045   年＝1998"}));
}

TEST_F(DateTexts, FileDates) {
    const QString path = tmp_.file("a.jpg");
    writeBytes(path, "x");
    const QDateTime when(QDate(2018, 7, 15), QTime(10, 20, 30));
    // The resolver turns a bare name into a path and gives an empty string for an unknown one.
    // Without a resolver the name itself is taken as the path.
    const auto resolve = [&](const QString& name) { return name == "a.jpg" ? path : QString(); };
    EXPECT_TRUE(t4::set_filedate("a.jpg", when, resolve));
    EXPECT_FALSE(t4::set_filedate("missing.jpg", when, resolve));
    EXPECT_FALSE(t4::set_filedate("a.jpg", when));
    EXPECT_TRUE(t4::set_filedate(path, when));

    // Starts as true to prove that the call clears it. A missing file gives an invalid date but
    // does not count as an error.
    bool error = true;
    EXPECT_EQ(t4::get_filedate(path, error), when);
    EXPECT_FALSE(error);
    EXPECT_FALSE(t4::get_filedate(tmp_.file("none"), error).isValid());
    EXPECT_FALSE(error);
    EXPECT_EQ(t4::format_filedate_text(path), " (2018年 7月15日)");

    int y, m, d, h, n, s, ms;
    EXPECT_TRUE(t4::get_filedate_parts(path, y, m, d, h, n, s, ms));
    EXPECT_EQ(std::tuple(y, m, d, h, n, s), std::tuple(2018, 7, 15, 10, 20, 30));
    EXPECT_FALSE(t4::get_filedate_parts(tmp_.file("none"), y, m, d, h, n, s, ms));
    // Only get_filedate_parts reports the missing file with a box; the earlier failures in this
    // test showed none.
    EXPECT_EQ(boxes_, QStringList{"error #4341"});
}

}  // namespace
