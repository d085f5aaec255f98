/*
 * Covers the search for characters that depend on the platform, their replacement by ordinary
 * forms and the text that describes a replacement to the user. The search rests on which two-byte
 * codes count as JIS X 0208, and that predicate is compared with iconv's SHIFT_JIS decoder over
 * the whole two-byte range. The tests share no state and need no fixture.
 */
#include "inputassist/jischars.h"
#include "platform/cp932.h"

#include <gtest/gtest.h>
#include <iconv.h>

using namespace t4;

TEST(JisChars, PlatformDependentCharactersAreFound) {
    // Each character is listed once, in order of first appearance: 第Ⅲ工区①① gives Ⅲ and ①. 𠮷 takes
    // two UTF-16 units and must come back whole. The literal with the control character is split
    // because \x would otherwise take the b as another hex digit.
    struct Case {
        const char* value;
        QStringList expected;
    } cases[] = {
        {"①区間 ㈱髙橋組", {"①", "㈱", "髙"}},
        {"第Ⅲ工区①①", {"Ⅲ", "①"}},
        {"﨑ⅰ㎡№", {"﨑", "ⅰ", "㎡", "№"}},
        {"国道１号ｶﾞｰﾄﾞﾚｰﾙ A&B<1> ～ー―∥", {}},
        {"𠮷野家", {"𠮷"}},  // no CP932 form at all
        {"a\x01" "b", {QString(QChar(1))}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(find_platform_dependent_chars(QString::fromUtf8(c.value)), c.expected) << c.value;
}

TEST(JisChars, ReplacementTableGivesTheUsualForms) {
    // One character may turn into several, as ① into (1), so the result can be longer than the
    // input.
    EXPECT_EQ(replace_platform_dependent_chars(QStringLiteral("①区間 ㈱髙橋組")), QStringLiteral("(1)区間 (株)高橋組"));
    EXPECT_EQ(replace_platform_dependent_chars(QStringLiteral("第Ⅲ工区⑳ ㎡ 﨑")), QStringLiteral("第III工区(20) m2 崎"));
    // A compatibility ideograph of the IBM rows.
    EXPECT_EQ(replace_platform_dependent_chars(QString(QChar(0xFA11))), QStringLiteral("崎"));
    EXPECT_EQ(replace_platform_dependent_chars(QStringLiteral("𠮷")), QStringLiteral("𠮷"));  // none: kept
    // An empty result means that the table has no form for the character.
    EXPECT_TRUE(platform_char_replacement(QStringLiteral("𠮷")).isEmpty());
    // Every replacement is itself deliverable.
    for (const char* c : {"①", "⑳", "Ⅹ", "ⅹ", "㈱", "㍻", "㎏", "髙", "〜", "−"})
        EXPECT_TRUE(find_platform_dependent_chars(platform_char_replacement(QString::fromUtf8(c))).isEmpty()) << c;
}

// The check accepts exactly the two-byte codes that a Shift_JIS decoder (the one libxml2 and
// xmllint use) accepts.
TEST(JisChars, TwoByteCodesAgreeWithTheShiftJisDecoder) {
    iconv_t cd = iconv_open("UTF-8", "SHIFT_JIS");
    ASSERT_NE(cd, iconv_t(-1));
    int checked = 0, mismatches = 0;
    QStringList examples;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        // Bytes 0xA0 to 0xDF are not lead bytes in Shift_JIS; the half-width katakana lie there as
        // single bytes.
        if (lead > 0x9F && lead < 0xE0) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) continue;
            char in[2] = {char(lead), char(trail)};
            char out[16];
            char* ip = in;
            char* op = out;
            size_t il = 2, ol = sizeof out;
            // Puts the converter back in its initial state, so that a rejected code does not
            // affect the next one.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            // Accepted means that iconv reports no error and has consumed both bytes.
            const bool sjis = iconv(cd, &ip, &il, &op, &ol) != size_t(-1) && il == 0;
            const bool ours = is_jisx0208_sjis(uchar(lead), uchar(trail));
            ++checked;
            if (sjis != ours) {
                ++mismatches;
                if (examples.size() < 10) examples << QStringLiteral("%1%2").arg(lead, 2, 16).arg(trail, 2, 16);
            }
        }
    }
    iconv_close(cd);
    // 60 lead bytes times 188 trail bytes make 11280 codes; the bound catches loops that skip too
    // much and would find no mismatch for that reason.
    EXPECT_GT(checked, 10000);
    EXPECT_EQ(mismatches, 0) << examples.join(' ').toStdString();
}

TEST(JisChars, DescribesWhatWouldBeReplaced) {
    EXPECT_EQ(describe_replacement(QStringLiteral("①")), QStringLiteral("①→(1)"));
    EXPECT_TRUE(describe_replacement(QStringLiteral("𠮷")).contains(QStringLiteral("置き換えできません")));
}
