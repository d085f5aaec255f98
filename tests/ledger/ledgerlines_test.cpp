/*
 * Checks that the lines LedgerLines lists and the lines it hands out one by one agree, then takes
 * one reader through good, malformed and exhausted input to pin its position and error texts.
 */
#include "ledger/deliverysections.h"
#include "platform/errorchain.h"

#include <gtest/gtest.h>

using namespace t4;

TEST(LedgerLines, TextSplitsIntoLines) {
    // A line ends at "\n" together with one "\r" right before it; any other "\r" stays as text, so
    // "a\r\r\nb" gives "a\r" and "b". A closing line end adds no empty line.
    const struct {
        QString text;
        QStringList lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"\r\n\r\n", {"", ""}},
        {"a\r\n\nb\r\n", {"a", "", "b"}},
        {"a\r\r\nb", {"a\r", "b"}},
        {"a\rb\r\n", {"a\rb"}},
        {QStringLiteral("写真\r\n　\r\n"), {QStringLiteral("写真"), QStringLiteral("　")}},
    };
    for (const auto& c : cases) {
        LedgerLines in = LedgerLines::fromText(c.text);
        EXPECT_EQ(in.lines(), c.lines) << c.text.toStdString();
        QStringList read;
        while (!in.atEnd()) read.append(in.next());
        EXPECT_EQ(read, c.lines) << c.text.toStdString();
    }
}

TEST(LedgerLines, ReadingAndItsErrors) {
    LedgerLines moved = LedgerLines::fromText(QStringLiteral("  12 rest\r\nx\r\n-3\r\n"), "木");
    LedgerLines in = std::move(moved);  // the views stay on the moved text
    EXPECT_EQ(in.peek(), u"  12 rest");
    // Leading spaces and the text after the number are ignored, and the peek before it consumed
    // nothing.
    EXPECT_EQ(in.nextInt(), 12);
    EXPECT_EQ(in.lineNo(), 2);
    try {
        // The failed read still uses up "x", so the next nextInt gives -3.
        in.nextInt();
        FAIL() << "no error";
    } catch (const plat::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("木の2行目を読めません。"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("「x」"))) << e.message().toStdString();
    }
    EXPECT_EQ(in.nextInt(), -3);
    EXPECT_TRUE(in.peek().isEmpty());
    try {
        in.next();
        FAIL() << "no error";
    } catch (const plat::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("木が途中で終わっています（4行目）。"))) << e.message().toStdString();
    }

    // Given lines read the same way.
    LedgerLines given(QStringList{"a", "7"});
    given.skip(1);
    EXPECT_EQ(given.nextInt(), 7);
    // The full list remains, including lines already skipped or read.
    EXPECT_EQ(given.lines(), (QStringList{"a", "7"}));
}
