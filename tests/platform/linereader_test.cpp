#include "platform/cp932.h"
#include "platform/errorchain.h"
#include "platform/linereader.h"
#include "testsupport.h"

#include <gtest/gtest.h>

// A text read from a CP932 file and a text given to the reader split into the same lines.
TEST(LineReader, SplitsAsTheFileReaderDoes) {
    testsupport::TempDir dir;
    const QString path = dir.file("lines.txt");
    for (const QString& text : {QString(), QStringLiteral("a"), QStringLiteral("a\r\n"), QStringLiteral("a\nb\n"),
                                QStringLiteral("\r\n\r\n"), QStringLiteral("a\r\r\nb"), QStringLiteral("a\rb\r\n"),
                                QStringLiteral("写真\r\n　\r\n")}) {
        testsupport::writeBytes(path, plat::toCp932(text));
        const QStringList fromFile = plat::readCp932Lines(path);
        EXPECT_EQ(plat::LineReader::fromText(text).lines(), fromFile) << text.toStdString();
        plat::LineReader given(fromFile);
        QStringList read;
        while (!given.atEnd()) read << given.next();
        EXPECT_EQ(read, fromFile) << text.toStdString();
    }
}

TEST(LineReader, PastTheEndGivesEmptyLinesOrRaises) {
    plat::LineReader soft(QStringList{"x"});
    EXPECT_EQ(soft.next(), "x");
    EXPECT_TRUE(soft.atEnd());
    EXPECT_EQ(soft.next(), QString());
    EXPECT_EQ(soft.next(), QString());

    plat::LineReader strict = plat::LineReader::fromText("x\r\n", plat::LineReader::PastEnd::raise, "一覧");
    strict.next();
    try {
        strict.next();
        FAIL() << "no error";
    } catch (const plat::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("一覧が途中で終わっています（2行目）。"))) << e.what();
    }
}
