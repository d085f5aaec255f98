#include "platform/linebreak.h"

#include <QString>
#include <gtest/gtest.h>

TEST(LineBreak, ClosingMarksSmallKanaAndTheLongVowelMayNotBeginALine) {
    for (const char16_t* s : {u"。", u"、", u"」", u"』", u"）", u"】", u"ー", u"っ", u"ャ", u"ゝ", u"々", u"・", u"！", u"？",
                              u"｡", u"､", u"｣", u"ｰ", u"ｯ", u")", u".", u",", u"ㇰ"})
        EXPECT_TRUE(plat::noLineStart(QStringView(s))) << QString::fromUtf16(s).toStdString();
    for (const char16_t* s : {u"あ", u"ア", u"「", u"（", u"漢", u"a", u"1", u"(", u"【", u" ", u""})
        EXPECT_FALSE(plat::noLineStart(QStringView(s))) << QString::fromUtf16(s).toStdString();
    // Outside the BMP: read as one character, not by its first unit.
    EXPECT_FALSE(plat::noLineStart(QString::fromUcs4(U"\U00020BB7。")));
}

// Lines end as soon as they are wider than the limit, with the character that made them so; a
// character that may not begin a line takes the one before it along.
TEST(LineBreak, WrapByCharacterKeepsClosingMarksOffALinesStart) {
    const auto tenEach = [](const QString& s) { return int(s.size()) * 10; };
    struct Case {
        QString text, continuation;
        QStringList lines;  // at a limit of 30 pixels
    } const cases[] = {
        {"あいうえおか", "", {"あいうえ", "おか"}},
        {"あいうえ。かき", "", {"あいう", "え。かき"}},
        {"あいうえ」。か", "", {"あいう", "え」。か"}},
        {"。。。。。", "", {"。。。。", "。"}},  // nothing can go along with them
        {"あいうえおかき。", "・", {"あいうえ", "・おか", "・き。"}},
        {"あいうえおかきく。", "・", {"あいうえ", "・おかき", "・く。"}},
        {"", "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::wrapByCharacter(c.text, tenEach, 30, c.continuation), c.lines) << c.text.toStdString();
}
