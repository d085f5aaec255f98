#include "platform/cp932.h"
#include "platform/errorchain.h"
#include "platform/linereader.h"
#include "testsupport.h"

#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <thread>
#include <vector>

// A CP932 file, its decoded text and its bytes split into the same lines: LF and CR LF end a
// line, a lone CR stays inside it unless it ends the text, a final line end adds no empty line.
TEST(LineReader, FileTextAndBytesSplitAlike) {
    testsupport::TempDir dir;
    const QString path = dir.file("lines.txt");
    const struct {
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"", {}},
        {"\n", {""}},
        {"\r", {""}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r", {"a"}},
        {"a\n\n", {"a", ""}},
        {"a\nb\n", {"a", "b"}},
        {"\r\n\r\n", {"", ""}},
        {"a\r\r\nb", {"a\r", "b"}},
        {"a\rb\r\n", {"a\rb"}},
        {"a\r\rb\r\r", {"a\r\rb\r"}},
        {"\n\r\n\r", {"", "", ""}},
        {"\x8e\xca\x90\x5e\r\n\x81\x40\r\n", {QStringLiteral("写真"), QStringLiteral("　")}},
        {"\x82\xa0\r\x82\xa2\n", {QStringLiteral("あ\rい")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        testsupport::writeBytes(path, c.bytes);
        bool ok = false;
        EXPECT_EQ(plat::readCp932Lines(path, &ok), c.lines);
        EXPECT_TRUE(ok);
        EXPECT_EQ(plat::LineReader::fromText(plat::fromCp932(c.bytes)).lines(), c.lines);
        EXPECT_EQ(plat::LineReader::fromCp932(c.bytes).lines(), c.lines);
        plat::LineReader given(c.lines);
        QStringList read;
        while (!given.atEnd()) read << given.next();
        EXPECT_EQ(read, c.lines);
    }
}

// A template drawing's one line: the first line, whatever ends it.
TEST(LineReader, FirstLineOfAFile) {
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("テンプレート.dvrt"));
    const struct {
        QByteArray bytes;
        QString line;
    } cases[] = {
        {"", QString()},
        {"\r\n", QString()},
        {"a", QStringLiteral("a")},
        {"a\r\nb\r\n", QStringLiteral("a")},
        {"a\nb", QStringLiteral("a")},
        {"a\r", QStringLiteral("a")},
        {"a\r\r\n", QStringLiteral("a")},
        {"a\rb\r\n", QStringLiteral("a\rb")},
        {"\n\nb", QString()},
        {"\x8e\xca\x90\x5e$#&$\r\n\x81\x40", QStringLiteral("写真$#&$")},
    };
    for (const auto& c : cases) {
        testsupport::writeBytes(path, c.bytes);
        EXPECT_EQ(plat::readCp932FirstLine(path), c.line) << c.bytes.toStdString();
    }
    try {
        plat::readCp932FirstLine(dir.file(QStringLiteral("ない.dvrt")));
        FAIL() << "no error";
    } catch (const plat::Error& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("ファイル「%1」を開けません。\r").arg(dir.file(QStringLiteral("ない.dvrt")))))
            << e.what();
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

// A text is decoded line by line, a large one in parts: its lines are those of the whole text
// decoded at once, whatever falls at the cuts, and a damaged byte or a lone CR anywhere is noticed.
TEST(LineReader, LargeCp932TextReadsAsTheWholeText) {
    const auto wholeLines = [](const QByteArray& bytes) { return plat::LineReader::fromText(plat::fromCp932(bytes)).lines(); };
    // A small text is read in one part, a large one in several.
    for (const qsizetype size : {qsizetype(200), qsizetype(3 * 1024 * 1024)}) {
        SCOPED_TRACE(size);
        QByteArray base;
        for (int i = 0; base.size() < size; ++i) {
            // Lines of one to three hundred bytes, two-byte characters throughout.
            base += plat::toCp932(QStringLiteral("写真%1：掘削状況ｱｲｳ").arg(i).repeated(1 + i % 9));
            base += i % 5 ? "\r\n" : "\n";
        }
        const struct {
            const char* what;
            qsizetype at;   // where to put `bytes` (negative: at the end)
            QByteArray bytes;
            bool unwritable;
        } cases[] = {
            {"clean", 0, {}, false},
            {"no final line end", -1, "end", false},
            {"lone CR late", base.size() * 7 / 8, "\r", true},
            {"byte without meaning late", base.size() * 5 / 6, "\xA0", true},
            {"lead byte before a line end", base.indexOf('\n', base.size() * 3 / 4), "\x82", true},
            {"CR at the very end", -1, "\r", true},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            QByteArray bytes = base;
            if (c.at < 0) bytes += c.bytes;
            else bytes.insert(c.at, c.bytes);
            bool unwritable = !c.unwritable;
            const plat::LineReader in = plat::LineReader::fromCp932(bytes, plat::LineReader::PastEnd::emptyLine, {}, &unwritable);
            EXPECT_EQ(in.lines(), wholeLines(bytes));
            EXPECT_EQ(unwritable, c.unwritable);
        }
    }
}

// Texts whose last lines are much shorter than the others (or than a small text's lines are
// taken to be) read as the whole text decoded at once, with a damaged byte or lone CR among
// those lines still noticed.
TEST(LineReader, ManyShortLinesAtTheEndReadAsTheWholeText) {
    const auto wholeLines = [](const QByteArray& bytes) { return plat::LineReader::fromText(plat::fromCp932(bytes)).lines(); };
    QByteArray longLines;
    while (longLines.size() < 3 * 1024 * 1024 / 2)
        longLines += plat::toCp932(QStringLiteral("写真%1：掘削状況").arg(longLines.size()).repeated(12)) + "\r\n";
    const struct {
        const char* what;
        QByteArray bytes;
        bool unwritable;
    } cases[] = {
        {"short lines", QByteArray("a\n").repeated(1000), false},
        {"empty lines, no final line end", QByteArray("\r\n").repeated(700) + "x", false},
        {"only line feeds", QByteArray(2000, '\n'), false},
        {"long then empty lines", longLines + QByteArray(400000, '\n'), false},
        {"long then short lines, one damaged", longLines + QByteArray("1\r\n").repeated(150000) + "\xA0\r\n" +
                                                 QByteArray("\r\n").repeated(1000) + "end", true},
        {"long then short lines, a lone CR last", longLines + QByteArray("\n").repeated(300000) + "\r", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool unwritable = !c.unwritable;
        const plat::LineReader in = plat::LineReader::fromCp932(c.bytes, plat::LineReader::PastEnd::emptyLine, {}, &unwritable);
        const QStringList whole = wholeLines(c.bytes);
        ASSERT_EQ(in.views().size(), whole.size());
        EXPECT_EQ(in.lines(), whole);
        EXPECT_EQ(unwritable, c.unwritable);
    }
}

// A count line: leading spaces, a sign and ASCII digits; what follows the digits is ignored.
TEST(LineReader, IntegersOfCountLines) {
    const struct {
        const char16_t* line;
        std::optional<int> value;
    } cases[] = {
        {u"12", 12},          {u"  12", 12},          {u"+7", 7},
        {u"-3", -3},          {u"0007", 7},           {u"12abc", 12},
        {u"5 6", 5},          {u"", std::nullopt},    {u"abc", std::nullopt},
        {u"-", std::nullopt}, {u" - 5", std::nullopt}, {u"\t5", std::nullopt},
        {u"２", std::nullopt}, {u"2147483647", INT_MAX}, {u"2147483648", std::nullopt},
        {u"-2147483648", INT_MIN}, {u"-2147483649", std::nullopt}, {u"-21474836480", std::nullopt},
        {u"99999999999999999999999", std::nullopt}, {u"-0000000000000000000001", -1},
        {u"0", 0},            {u"9", 9},              {u"/", std::nullopt},
        {u":", std::nullopt}, {u" ", std::nullopt},    {u"-0", 0},
    };
    for (const auto& c : cases) {
        const QString line = QString::fromUtf16(c.line);
        EXPECT_EQ(plat::LineReader::toInt(line), c.value) << line.toStdString();
        int value = -77;
        EXPECT_EQ(plat::LineReader::toInt(line, value), c.value.has_value()) << line.toStdString();
        EXPECT_EQ(value, c.value.value_or(-77)) << line.toStdString();
    }
}

// Lines and fields kept from a reader's text share it: no copy, each one ended where it ends
// (utf16() included), alive after the reader, and a change to one touches no other.
TEST(LineReader, KeptLinesShareTheTextAndOutliveTheReader) {
    QByteArray big;
    while (big.size() < 3 * 1024 * 1024) big += plat::toCp932(QStringLiteral("写真%#掘削状況%#\r\nabc\n"));
    const struct {
        const char* what;
        std::function<plat::LineReader()> make;
    } cases[] = {
        {"text", [] { return plat::LineReader::fromText(QStringLiteral("写真%#掘削状況%#\r\nabc\nlast")); }},
        {"cp932", [] { return plat::LineReader::fromCp932(plat::toCp932(QStringLiteral("写真%#掘削状況%#\r\nabc\nlast\r"))); }},
        {"cp932 in parts", [&big] { return plat::LineReader::fromCp932(big + "last"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString line, field, next, last;
        {
            const plat::LineReader in = c.make();
            const plat::LineViews& v = in.views();
            ASSERT_GE(v.size(), 3);
            line = in.keep(v[1]);
            EXPECT_EQ(line.constData(), v[1].data());  // shared, not copied
            const QStringView f = v[0].left(2);
            EXPECT_EQ(in.keep(f).constData() == f.data(), false);  // not ended yet: a copy
            in.endAt(f);
            field = in.keep(f);
            EXPECT_EQ(field.constData(), f.data());
            next = in.keep(v[0].mid(4, 4));  // the field after it, copied
            last = in.keep(v[v.size() - 1]);
        }
        EXPECT_EQ(line, QStringLiteral("abc"));
        EXPECT_EQ(field, QStringLiteral("写真"));
        EXPECT_EQ(next, QStringLiteral("掘削状況"));
        EXPECT_EQ(last, QStringLiteral("last"));
        for (const QString* s : {&line, &field, &last}) EXPECT_EQ(s->utf16()[s->size()], 0) << s->toStdString();
        QString copy = field;
        field.append(QStringLiteral("を追加"));
        line[0] = QLatin1Char('x');
        EXPECT_EQ(field, QStringLiteral("写真を追加"));
        EXPECT_EQ(copy, QStringLiteral("写真"));
        EXPECT_EQ(line, QStringLiteral("xbc"));
        EXPECT_EQ(next, QStringLiteral("掘削状況"));
    }
}

// Lines given as a list, and views of other strings, are copied.
TEST(LineReader, ViewsOutsideTheTextAreCopied) {
    const plat::LineReader given(QStringList{QStringLiteral("a"), QStringLiteral("b")});
    const QString other = QStringLiteral("xyz");
    const plat::LineReader text = plat::LineReader::fromText(QStringLiteral("a\nb"));
    for (const plat::LineReader* in : {&given, &text}) {
        const QString kept = in->keep(QStringView(other).left(2));
        EXPECT_EQ(kept, QStringLiteral("xy"));
        EXPECT_NE(kept.constData(), other.constData());
        in->endAt(QStringView(other).left(2));  // not the reader's: left alone
        EXPECT_EQ(other, QStringLiteral("xyz"));
    }
    EXPECT_EQ(given.keep(given.views()[0]), QStringLiteral("a"));
}

// Keepers on several threads at once: every string right, and once the reader and the keepers
// are gone a kept string is the text's only holder (no reference left over or missing).
TEST(LineReader, KeepersOnSeveralThreadsGiveBackWhatTheyDidNotUse) {
    QByteArray bytes;
    for (int i = 0; i < 40000; ++i) bytes += plat::toCp932(QStringLiteral("写真%1 掘削状況の写真、測点No.0+0\r\n").arg(i));  // over 1 MB: decoded in parts
    std::vector<QStringList> kept(4);
    {
        const plat::LineReader in = plat::LineReader::fromCp932(bytes);
        ASSERT_EQ(in.views().size(), 40000);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&, t] {
                plat::LineKeeper keeper(in);
                for (qsizetype i = t; i < in.views().size(); i += 4) kept[size_t(t)].append(keeper.keep(in.views()[i]));
            });
        for (std::thread& t : threads) t.join();
    }
    for (int t = 0; t < 4; ++t)
        for (qsizetype k = 0; k < kept[size_t(t)].size(); ++k)
            ASSERT_EQ(kept[size_t(t)][k], QStringLiteral("写真%1 掘削状況の写真、測点No.0+0").arg(k * 4 + t));
    QString last = kept[3].last();
    for (QStringList& l : kept) l.clear();
    EXPECT_TRUE(last.isDetached());
    EXPECT_EQ(last, QStringLiteral("写真39999 掘削状況の写真、測点No.0+0"));
}

// One keeper taking views from far apart in a text decoded in parts, and parts of lines not
// ended: shared where a terminator follows, copied elsewhere, and the references balanced once
// all is gone.
TEST(LineReader, KeeperMovingBetweenPartsOfTheText) {
    QByteArray bytes;
    for (int i = 0; i < 40000; ++i) bytes += plat::toCp932(QStringLiteral("写真%1 掘削状況の写真、測点No.0+0\r\n").arg(i));
    QStringList kept, copies, ended;
    {
        const plat::LineReader in = plat::LineReader::fromCp932(bytes);
        const plat::LineViews& v = in.views();
        ASSERT_EQ(v.size(), 40000);
        plat::LineKeeper keeper(in);
        for (qsizetype i = 0; i < 600; ++i) {
            const QStringView line = v[i % 2 ? v.size() - 1 - i : i];
            kept.append(keeper.keep(line));
            EXPECT_EQ(kept.last().constData(), line.data());
            copies.append(keeper.keep(line.left(3)));
            EXPECT_NE(copies.last().constData(), line.data());
            // Ended and kept: from the block kept last, and from the other part of the text.
            const QStringView other = v[i % 2 ? 20000 + i : v.size() - 1 - i];
            const QStringView field = (i % 3 ? line : other).mid(2, 4);
            ended.append(keeper.keepEnded(field));
            EXPECT_EQ(ended.last().constData(), field.data());
            EXPECT_EQ(field.data()[field.size()], u'\0');
        }
    }
    for (qsizetype i = 0; i < 600; ++i) {
        const qsizetype n = i % 2 ? 40000 - 1 - i : i;
        ASSERT_EQ(kept[i].left(6), QStringLiteral("写真%1 掘削状況の写真、測点No.0+0").arg(n).left(6));
        ASSERT_EQ(copies[i], QStringLiteral("写真%1").arg(n).left(3));
        const qsizetype from = i % 3 ? n : i % 2 ? 20000 + i : 40000 - 1 - i;
        ASSERT_EQ(ended[i], QStringLiteral("写真%1 掘削状況の写真、測点No.0+0").arg(from).mid(2, 4));
    }
    QString first = kept[0], last = kept[1];
    kept.clear();
    ended.clear();
    // The two are the text's only holders.
    EXPECT_FALSE(first.isDetached());
    first.clear();
    EXPECT_TRUE(last.isDetached());
}

// Strings handed to a SharedTextRelease: those sharing a text are emptied and their references
// given back together at its end; a string alone on its text, a null one and one over fixed
// characters stay as they are; past four texts at once the rest are left to go as usual.
TEST(SharedTextRelease, GivesBackSharedReferencesTogether) {
    static const char16_t fixedText[] = u"固定";
    const QString fixed = QString::fromRawData(reinterpret_cast<const QChar*>(fixedText), 2);
    std::vector<QString> holders, taken;
    for (int t = 0; t < 6; ++t) {
        holders.push_back(QStringLiteral("写真%1の題").arg(t));
        for (int k = 0; k < 3; ++k) taken.push_back(holders.back());
    }
    QString alone = QString::fromUtf16(u"一人");  // its own text
    QString null;
    QString rawCopy = fixed;
    {
        plat::SharedTextRelease release;
        for (QString& s : taken) release.take(s);
        for (QString* s : {&alone, &null, &rawCopy}) release.take(*s);
        for (size_t i = 0; i < taken.size(); ++i) {
            if (i < 12) EXPECT_TRUE(taken[i].isNull()) << i;
            else EXPECT_EQ(taken[i], QStringLiteral("写真%1の題").arg(i / 3)) << i;
        }
        EXPECT_EQ(alone, QStringLiteral("一人"));
        EXPECT_TRUE(null.isNull());
        EXPECT_EQ(rawCopy.constData(), fixed.constData());
        for (int t = 0; t < 4; ++t) EXPECT_FALSE(holders[size_t(t)].isDetached()) << t;
    }
    taken.clear();
    for (int t = 0; t < 6; ++t) {
        EXPECT_TRUE(holders[size_t(t)].isDetached()) << t;
        EXPECT_EQ(holders[size_t(t)], QStringLiteral("写真%1の題").arg(t));
    }
    // Holding every reference on a text, the release frees it.
    QString last = QString::fromUtf16(u"最後");
    QString other = last;
    {
        plat::SharedTextRelease release;
        release.take(last);
        release.take(other);
        EXPECT_TRUE(last.isNull());
        EXPECT_TRUE(other.isNull());
    }
}

// A CR anywhere in a line but right before its line feed makes the text unwritable, wherever it
// falls in the line and whatever the line's length; the line's view leaves out only a final CR.
TEST(LineReader, StrayCrIsFoundAtEveryPlaceOfALine) {
    for (int length = 1; length <= 40; ++length) {
        for (int at = 0; at < length; ++at) {
            for (const bool lineFeed : {true, false}) {
                QByteArray line(length, 'a');
                line[at] = '\r';
                const QByteArray bytes = "x\r\n" + line + (lineFeed ? "\n" : "") + "y";
                bool unwritable = false;
                const plat::LineReader in =
                    plat::LineReader::fromCp932(bytes, plat::LineReader::PastEnd::emptyLine, {}, &unwritable);
                const bool endsLine = lineFeed && at == length - 1;
                EXPECT_EQ(unwritable, !endsLine) << length << " " << at << " " << lineFeed;
                const QStringList lines = in.lines();
                ASSERT_GE(lines.size(), 2);
                const QByteArray expected = endsLine ? line.left(length - 1) : lineFeed ? line : line + "y";
                EXPECT_EQ(lines[1], QString::fromLatin1(expected)) << length << " " << at;
            }
        }
    }
}

// Empty views kept as toString() gives them: null from a null view, empty but not null from an
// empty line or an empty part of one.
TEST(LineReader, KeeperGivesEmptyViewsAsToString) {
    const plat::LineReader in = plat::LineReader::fromCp932(plat::toCp932(QStringLiteral("a\r\n\r\nbc\r\n")));
    ASSERT_EQ(in.views().size(), 3);
    plat::LineKeeper keeper(in);
    const QStringView views[] = {QStringView(), in.views()[1], in.views()[2].left(0), in.views()[2].mid(1, 0)};
    for (const QStringView v : views) {
        for (const QString& s : {keeper.keep(v), keeper.keepEnded(v)}) {
            EXPECT_TRUE(s.isEmpty());
            EXPECT_EQ(s.isNull(), v.isNull());
            EXPECT_EQ(s.isNull(), v.toString().isNull());
        }
    }
    EXPECT_EQ(keeper.keep(in.views()[0]), QStringLiteral("a"));
}
