/*
 * Pins down the text layer under the delivery XML, from single characters to saved files. The
 * earlier tests call the escape, date, list and guideline helpers with fixed input and compare the
 * returned text or the writer's lines. The last two compare saved files byte for byte: a writer
 * that is never flushed makes the reference, then the same calls are repeated with flushes at
 * different points. A flush hands over bytes early, but the writer still has to save the complete
 * text afterwards, so the flushed bytes must form the start of the reference file.
 */
#include "delivery/deliveryservices.h"
#include "delivery/xmltext.h"
#include "inputassist/autoinput.h"
#include "testsupport.h"

#include <gtest/gtest.h>
#include <vector>

using namespace t4;

TEST(XmlText, EscapesMarkupAndKeepsCharactersWithoutCp932Form) {
    EXPECT_EQ(xml_escape(QStringLiteral("A&B<1>")), QStringLiteral("A&amp;B&lt;1&gt;"));
    EXPECT_EQ(xml_escape(QStringLiteral("a\"b")), QStringLiteral("a\"b"));
    // Double quotes stay as they are unless the second argument is true, so the default form suits
    // element text and the other suits attribute values.
    EXPECT_EQ(xml_escape(QStringLiteral("a\"b"), true), QStringLiteral("a&quot;b"));
    // ① and ～ exist in CP932 and stay; the Korean syllable and the emoji do not.
    EXPECT_EQ(xml_escape(QStringLiteral("①～")), QStringLiteral("①～"));
    // The three UTF-8 bytes carry the bits 1010, 110000 and 000000, which join to 0xAC00, the
    // number expected in the reference.
    EXPECT_EQ(xml_escape(QString::fromUtf8("\xea\xb0\x80")), QStringLiteral("&#xAC00;"));
    // In a QString this character is the surrogate pair D83D DE00. It has to come out as one
    // reference to the joined code point, not as two references to the halves.
    EXPECT_EQ(xml_escape(QString::fromUtf8("\xf0\x9f\x98\x80")), QStringLiteral("&#x1F600;"));
}

TEST(XmlText, EscapeOfTextsWithAndWithoutAnythingToChange) {
    // A high surrogate with no partner. In the table it ends the text, so a search for its second
    // half must cope with there being no next character; it is written as a reference to its own
    // value.
    const QChar lone = QChar(0xD800);
    // Tab survives, while other control characters become one blank each: 0x01, CR and LF in the
    // fifth row give three blanks. That literal is in two pieces because "\x01b" would be read as
    // the single character 0x1B.
    const struct {
        QString in, out;
    } cases[] = {
        {"", ""},
        {"P0000001.JPG", "P0000001.JPG"},
        {QStringLiteral("写真-大分類 工事"), QStringLiteral("写真-大分類 工事")},
        {"a\tb", "a\tb"},
        {"a\x01" "b\r\n", "a b  "},
        {QStringLiteral("工事&"), QStringLiteral("工事&amp;")},
        {QStringLiteral("工") + lone, QStringLiteral("工&#xD800;")},
        {QStringLiteral("x>"), QStringLiteral("x&gt;")},
    };
    for (const auto& c : cases) EXPECT_EQ(xml_escape(c.in), c.out) << c.in.toStdString();
}

TEST(XmlText, HyphenDatesPadTheYearWithBlanks) {
    EXPECT_EQ(hyphen_date(QDate(2008, 6, 1)), "2008-06-01");
    EXPECT_EQ(hyphen_date(QDate(2019, 12, 31)), "2019-12-31");
    // A year under 1000 is filled to four places with a blank, not a zero, while month and day are
    // filled with zeros. A five-digit year is not cut, and a null date gives an empty text.
    EXPECT_EQ(hyphen_date(QDate(987, 10, 9)), " 987-10-09");
    EXPECT_EQ(hyphen_date(QDate(1000, 1, 1)), "1000-01-01");
    EXPECT_EQ(hyphen_date(QDate(9999, 12, 31)), "9999-12-31");
    EXPECT_EQ(hyphen_date(QDate(10000, 1, 2)), "10000-01-02");
    EXPECT_EQ(hyphen_date(QDate()), "");
}

TEST(XmlText, SplitValuesAtEitherSeparator) {
    EXPECT_EQ(split_values(QStringLiteral("北区、南区,東区")),
              (QStringList{QStringLiteral("北区"), QStringLiteral("南区"), QStringLiteral("東区")}));
    EXPECT_EQ(split_values(QStringLiteral("a")), QStringList{QStringLiteral("a")});
}

TEST(XmlText, ListHelpers) {
    txmlwriter w(default_delivery_services().convert_zenhan);
    // The first argument is the number of leading tabs. The value is split at both separators and
    // passed through the conversion given to the constructor, which is why ＡＢ１ arrives as AB1.
    w.write_list_elements(2, QStringLiteral("住所"), QStringLiteral("北区、南区,ＡＢ１"));
    // An empty list adds no line here, whereas the or_empty variant below adds an empty element,
    // so four lines are expected in all.
    w.write_list_elements(2, QStringLiteral("住所"), QString());
    w.write_list_elements_or_empty(0, QStringLiteral("予備"), QString());
    EXPECT_EQ(w.lines(), (QStringList{QStringLiteral("\t\t<住所>北区</住所>"), QStringLiteral("\t\t<住所>南区</住所>"),
                                      QStringLiteral("\t\t<住所>AB1</住所>"), QStringLiteral("<予備></予備>")}));

    txmlwriter n;
    QString list = QStringLiteral("一\"!%二\"!%");
    // Each call takes the text before the first separator and shortens the list in place: the
    // first leaves 二 with its separator, the second leaves nothing, and the third finds an empty
    // list and writes no line.
    n.write_next_listitem(1, QStringLiteral("x"), list);
    n.write_next_listitem(1, QStringLiteral("x"), list);
    n.write_next_listitem(1, QStringLiteral("x"), list);
    EXPECT_EQ(n.lines(), (QStringList{QStringLiteral("\t<x>一</x>"), QStringLiteral("\t<x>二</x>")}));
    EXPECT_TRUE(list.isEmpty());
    // An item counts only when a separator closes it. Without one the call neither writes a line
    // nor consumes the text, so a loop running until the list is empty would not end.
    QString noSep = QStringLiteral("abc");
    n.write_next_listitem(1, QStringLiteral("x"), noSep);
    EXPECT_EQ(noSep, QStringLiteral("abc"));
    EXPECT_EQ(n.lines().size(), 2);
}

TEST(XmlText, GuidelineValues) {
    struct Case { int kind; bool photo; const char* want; };
    // Kind 1 is the case tried with both flags, and there the photo flag picks the later edition.
    // Kinds 0 and 2 share one text, as do 3 and 4.
    for (const Case& c : {Case{0, false, "土木200805-01"}, Case{1, false, "電通200406-01"}, Case{1, true, "電通200601-01"},
                          Case{3, false, "農村振興土木200504-01"}, Case{4, true, "農村振興土木200504-01"},
                          Case{2, true, "土木200805-01"}})
        EXPECT_EQ(tekiyou_youryou_kijyun(c.kind, c.photo), QString::fromUtf8(c.want)) << c.kind << c.photo;
}

TEST(XmlText, WritersUseTheProgramsZenhanConversion) {
    const auto z = default_delivery_services().convert_zenhan;
    // A half-width kana and its voicing mark are two characters that merge into one, so the result
    // can be shorter than the input. Letters and digits go the other way, from full to half width.
    EXPECT_EQ(z(QStringLiteral("ｶﾞｰﾄﾞﾚｰﾙ")), QStringLiteral("ガードレール"));
    EXPECT_EQ(z(QStringLiteral("ＡＢＣ１２３ａｚ")), QStringLiteral("ABC123az"));
}

// Lines turned into bytes along the way are saved exactly as lines kept to the end, and each
// flush gives just the bytes it made.
TEST(XmlText, FlushedLinesSaveAsTheWholeText) {
    testsupport::TempDir dir;
    const QStringList texts = {QStringLiteral("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>"), QStringLiteral("<photodata>"),
                               QStringLiteral("写真ファイル名"), QString(), QStringLiteral("～①㈱"),
                               QStringLiteral("</photodata>")};
    t4::txmlwriter whole;
    for (const QString& t : texts) whole.raw(1, t);
    whole.save(dir.file("whole.xml"));
    const QByteArray expected = testsupport::readBytes(dir.file("whole.xml"));
    ASSERT_TRUE(expected.endsWith("</photodata>\r\n"));

    // After which lines a flush comes (-1: before any line).
    const std::vector<std::vector<int>> plans = {{}, {-1}, {0}, {2}, {2, 2}, {1, 3, 5}, {5}};
    // Numbers in a plan rise or repeat. {2, 2} flushes again with nothing new pending, and {5}
    // flushes after the last of the six lines, leaving save with no pending line.
    for (const auto& plan : plans) {
        t4::txmlwriter w;
        QByteArray fed;
        const auto flushAt = [&](int k) {
            for (int p : plan)
                if (p == k) fed += w.flush_lines().toByteArray();
        };
        flushAt(-1);
        for (int k = 0; k < texts.size(); ++k) {
            w.raw(1, texts[k]);
            flushAt(k);
        }
        const QString path = dir.file("flushed.xml");
        w.save(path);
        SCOPED_TRACE(::testing::PrintToString(plan));
        EXPECT_EQ(testsupport::readBytes(path), expected);
        EXPECT_TRUE(expected.startsWith(fed));
        EXPECT_EQ(w.lines().size(), plan.empty() ? texts.size() : texts.size() - 1 - plan.back());
    }
}

// A direct writer makes, line for line, the bytes the line writer makes, whatever is written and
// wherever the flushes come; it keeps no lines.
TEST(XmlText, DirectWriterGivesTheBytesOfTheLineWriter) {
    testsupport::TempDir dir;
    const auto zenhan = default_delivery_services().convert_zenhan;
    const QString lone = QString(QChar(0xD800)) + QStringLiteral("x");
    // One script of calls drives every writer, so the outputs can differ only through the writer's
    // mode or the flush plan. Here the flush numbers mark stages of the script, not lines.
    const auto write = [&](t4::txmlwriter& w, const std::vector<int>& plan, QByteArray& fed) {
        const auto flushAt = [&](int k) {
            for (int p : plan)
                if (p == k) fed += w.flush_lines().toByteArray();
        };
        flushAt(-1);
        w.raw(0, QStringLiteral("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>"));
        w.open(-1, QStringLiteral("photodata"));
        flushAt(0);
        w.open(1, QStringLiteral("写真情報"));
        w.element(2, QStringLiteral("写真タイトル"), QStringLiteral("A&B<1> \"①～㈱\""));
        w.element(3, QStringLiteral("工種"), QString::fromUtf8("\xea\xb0\x80\xf0\x9f\x98\x80"));
        flushAt(1);
        w.element(3, QStringLiteral("種別"), lone);
        w.element(3, QStringLiteral("細別"), QString());
        w.element_z(3, QStringLiteral("写真区分"), QStringLiteral("ｶﾞｰﾄﾞ１２３"));
        w.empty_line();
        w.write_list_elements(3, QStringLiteral("工種区分予備"), QStringLiteral("一") + kListSeparator + QStringLiteral("二") + kListSeparator);
        flushAt(2);
        // Names met again, and names made anew each time (of one length).
        for (int k = 0; k < 3; ++k) {
            w.element(2, QStringLiteral("代表写真"), QString::number(k));
            // The name is a temporary that dies after the call, so a later name may occupy the
            // same memory. Recognising a name by address or length alone would produce a wrong tag
            // here.
            w.element(2, QStringLiteral("予備") + QString::number(k), QStringLiteral("値"));
        }
        w.close(1, QStringLiteral("写真情報"));
        w.software_maker_trailer(1, kDefaultVersionLabel);
        w.raw(0, QStringLiteral("</photodata>"));
    };
    t4::txmlwriter lineWriter(zenhan);
    QByteArray none;
    write(lineWriter, {}, none);
    const QString path = dir.file("lines.xml");
    lineWriter.save(path);
    const QByteArray expected = testsupport::readBytes(path);
    ASSERT_TRUE(expected.contains("&amp;B&lt;1&gt;"));
    for (const std::vector<int>& plan : std::vector<std::vector<int>>{{}, {-1}, {0}, {1, 2}, {0, 1, 2}}) {
        SCOPED_TRACE(::testing::PrintToString(plan));
        t4::txmlwriter direct(zenhan, true), lines(zenhan);
        QByteArray fed, linesFed;
        write(direct, plan, fed);
        write(lines, plan, linesFed);
        EXPECT_TRUE(direct.lines().isEmpty());
        // A direct writer has no lines to list, so pending_lines is the count that has to agree
        // between the two modes.
        EXPECT_EQ(direct.pending_lines(), lines.pending_lines());
        EXPECT_EQ(fed, linesFed);
        const QString out = dir.file("direct.xml");
        direct.save(out);
        EXPECT_EQ(testsupport::readBytes(out), expected);
        EXPECT_TRUE(expected.startsWith(fed));
    }
}
