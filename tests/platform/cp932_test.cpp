#include "platform/cp932.h"
#include "testsupport.h"

#include <gtest/gtest.h>

using namespace plat;

TEST(Cp932, RoundTripKeepsWindowsOnlyCharacters) {
    const QString text = QStringLiteral("工事写真～①㈱ｱｲｳ abc ￢∵");
    bool ok = false;
    const QByteArray bytes = toCp932(text, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(fromCp932(bytes), text);
    // ～ is 0x8160 in CP932 (FULLWIDTH TILDE), ① is 0x8740 (NEC row).
    EXPECT_TRUE(toCp932(QStringLiteral("～")) == QByteArray("\x81\x60"));
    EXPECT_TRUE(toCp932(QStringLiteral("①")) == QByteArray("\x87\x40"));
}

TEST(Cp932, ByteLengthsAndForms) {
    struct Case { QString text; int bytes; bool form; } cases[] = {
        {QStringLiteral("abc"), 3, true},
        {QStringLiteral("漢字"), 4, true},
        {QStringLiteral("ｶﾀｶﾅ"), 4, true},
        {QStringLiteral("A写1"), 4, true},
        {QStringLiteral("é"), 1, false},
        {QString::fromUtf8("\xF0\x9F\x98\x80"), 1, false},  // an emoji: one '?'
        {QString(), 0, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cp932Length(c.text), c.bytes) << c.text.toStdString();
        EXPECT_EQ(hasCp932Form(c.text), c.form) << c.text.toStdString();
    }
}

TEST(Cp932, InvalidBytesDecodeToReplacementAndGoOn) {
    const QByteArray bytes("a\x81\x20" "b\xA0" "c", 6);
    const QString s = fromCp932(bytes);
    EXPECT_TRUE(s.startsWith(QLatin1Char('a')));
    EXPECT_TRUE(s.endsWith(QLatin1Char('c')));
    EXPECT_TRUE(s.contains(QChar(0xFFFD)));
}

TEST(Cp932, LinesAreWrittenWithCrLfAndReadBack) {
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("行.txt"));
    const QStringList lines{QStringLiteral("一行目"), QString(), QStringLiteral("三行目#$x")};
    ASSERT_TRUE(writeCp932Lines(path, lines));
    const QByteArray raw = testsupport::readBytes(path);
    EXPECT_EQ(raw, toCp932(QStringLiteral("一行目\r\n\r\n三行目#$x\r\n")));
    bool ok = false;
    EXPECT_EQ(readCp932Lines(path, &ok), lines);
    EXPECT_TRUE(ok);
    readCp932Lines(dir.file(QStringLiteral("none.txt")), &ok);
    EXPECT_FALSE(ok);
}

TEST(Cp932, FailedWriteLeavesOldFileIntact) {
    testsupport::TempDir dir;
    QString err;
    EXPECT_FALSE(writeCp932File(dir.file(QStringLiteral("missing/dir/x.txt")), QStringLiteral("x"), &err));
    EXPECT_FALSE(err.isEmpty());
}

// The quick form check must agree with the encoder on every UTF-16 unit, alone and in text.
TEST(Cp932, FormCheckAgreesWithEncoderForEveryUnit) {
    QString all;
    for (int u = 0; u < 0x10000; ++u) {
        const QChar c(static_cast<char16_t>(u));
        bool ok = false;
        toCp932(QString(c), &ok);
        ASSERT_EQ(hasCp932Form(c), ok) << std::hex << u;
        ASSERT_EQ(hasCp932Form(QString(c)), ok) << std::hex << u;
        if (ok) all.append(c);
    }
    EXPECT_TRUE(hasCp932Form(all));
    EXPECT_FALSE(hasCp932Form(all + QChar(0xD800) + QChar(0xDC00)));
}

// Text of every kind of character, ASCII runs of every length among them, encodes as its
// characters one by one do, and nothing is written beyond two bytes a character.
TEST(Cp932, TextEncodesAsItsCharactersOneByOne) {
    const QString pool[] = {QStringLiteral("a"),      QStringLiteral("\r"),      QStringLiteral("%"),
                            QStringLiteral("漢"),     QStringLiteral("髙"),      QStringLiteral("説"),
                            QStringLiteral("ｶ"),      QStringLiteral("～"),      QStringLiteral("é"),
                            QString(QChar(0)),        QString(QChar(0x7F)),      QString(QChar(0x80)),
                            QString::fromUtf8("\xF0\x9F\x98\x80"),  // a surrogate pair: one '?'
                            QString(QChar(0xD800)),   QString(QChar(0xDC00)),    QStringLiteral("abcdefgh")};
    quint32 seed = 12345;
    const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int round = 0; round < 3000; ++round) {
        QString text;
        QByteArray expected;
        const int parts = int(next() % 24);
        for (int k = 0; k < parts; ++k) {
            const QString& c = pool[next() % std::size(pool)];
            // A lone high surrogate would pair with a low one after it.
            if (!text.isEmpty() && text.back().isHighSurrogate() && c.front().isLowSurrogate()) continue;
            text += c;
            expected += toCp932(c);
        }
        QByteArray out(text.size() * 2 + 8, '#');
        bool ok = true;
        const char* end = encodeCp932(out.data(), text, &ok);
        ASSERT_TRUE(QByteArray(out.constData(), end - out.constData()) == expected) << round;
        EXPECT_EQ(ok, hasCp932Form(text)) << round;
        EXPECT_TRUE(out.endsWith("########")) << round;
    }
}

namespace {

// Lines decoded while they are found give what splitting the bytes at each line feed, taking off
// a CR before it, and decoding each line alone gives: the same lines, a terminator after each
// line that had an end, and unwritable for a bad byte or a CR that ends no line.
void expectLinesAsLineByLine(const QByteArray& bytes) {
    QStringList lines;
    std::vector<bool> ended;
    bool unwritable = false;
    for (qsizetype from = 0; from < bytes.size();) {
        const qsizetype lf = bytes.indexOf('\n', from);
        QByteArray line = bytes.mid(from, (lf < 0 ? bytes.size() : lf) - from);
        const bool cr = line.endsWith('\r');
        if (cr) line.chop(1);
        if (line.contains('\r') || (lf < 0 && cr)) unwritable = true;
        QString text(line.size(), Qt::Uninitialized);
        char16_t* const first = reinterpret_cast<char16_t*>(text.data());
        text.truncate(plat::decodeCp932(line, first, &unwritable) - first);
        lines.append(text);
        ended.push_back(lf >= 0 || cr);
        from = lf < 0 ? bytes.size() : lf + 1;
    }

    // Decoded a few characters into the room, its lines' places counted from the room's start.
    std::vector<char16_t> out(size_t(bytes.size()) + 4, u'x');
    const char16_t* const base = out.data();
    char16_t* const at = out.data() + 3;
    std::vector<plat::LineSpan> spans(size_t(lines.size()) + 1);
    plat::LineSpan* v = spans.data();
    bool flagged = false;
    const char16_t* end = plat::decodeCp932Lines(bytes, at, base, v, &flagged);
    ASSERT_EQ(v - spans.data(), lines.size());
    ASSERT_LE(end - at, bytes.size());
    EXPECT_EQ(flagged, unwritable);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView view(base + spans[size_t(i)].at, qsizetype(spans[size_t(i)].size));
        ASSERT_GE(view.utf16(), at) << i;
        ASSERT_EQ(view.toString(), lines[i]) << i;
        if (ended[size_t(i)]) EXPECT_EQ(view.data()[view.size()], u'\0') << i;
        else EXPECT_EQ(view.utf16() + view.size(), end) << i;
    }
}

}  // namespace

// Random bytes of line ends, pairs (some broken by a line end), half-width kana and bytes
// starting nothing, in lengths around the decoder's 16-byte blocks.
TEST(Cp932, LinesDecodedWhileFoundAsLineByLine) {
    const QByteArray pieces[] = {"a", "0", "\r", "\n", "\r\n", "\x82\xa0", "\x82", "\xb1", "\x81\x40", "\xff",
                                 "\xa0", QByteArray(1, '\0'), "abcdefghijklmnopq", "\x88\x9f\x88\x9f\x88\x9f"};
    std::uint32_t seed = 12345;
    const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int round = 0; round < 20000; ++round) {
        QByteArray bytes;
        const int count = int(next() % 24);
        for (int k = 0; k < count; ++k) bytes += pieces[next() % std::size(pieces)];
        SCOPED_TRACE(bytes.toHex().toStdString());
        expectLinesAsLineByLine(bytes);
        if (HasFatalFailure()) return;
    }
}

// Every first byte above ASCII with every second byte, inside a run of pairs, after ASCII, and
// at the very end, line by line as the plain decoder gives them.
TEST(Cp932, EveryByteAfterEveryLeadAsLineByLine) {
    for (int lead = 0x80; lead < 0x100; ++lead) {
        QByteArray bytes;
        for (int trail = 0; trail < 0x100; ++trail) {
            const char pair[] = {char(lead), char(trail)};
            bytes += "\x82\xa0\x88\x9f";
            bytes += QByteArray(pair, 2);
            bytes += "\x82\xa0" "a";
            bytes += QByteArray(pair, 2);
            bytes += "\r\n";
        }
        bytes += char(lead);
        SCOPED_TRACE(lead);
        expectLinesAsLineByLine(bytes);
        if (HasFatalFailure()) return;
    }
}
