/*
 * Follows tessel's XML readers from raw bytes to finished values: decoding by declared encoding,
 * cutting text into one tag per line, accepting a file by its DTD name and taking values out of
 * tags. Many tests write a small file into a temporary folder, run a reader on it and compare the
 * returned lines with the messages an InfoRecorder collected. The recorder has to exist before the
 * call under test, and its count is part of the expectation, so an extra message fails a test as
 * surely as a wrong value. The tag search and the nesting check run on tables of strings without
 * files. The block-wise frame reader is held against the whole-file functions, so both must keep
 * giving the same lines.
 */
#include "platform/cp932.h"
#include "platform/errorchain.h"
#include "inforecorder.h"
#include "testsupport.h"
#include "views/photoxml.h"
#include "views/tablexml.h"
#include "views/xmlframe.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

#include <functional>

using namespace viewer;

namespace {
// Writes the text as code page 932 whatever encoding its declaration names, so callers should use
// only characters that page holds. A failed write is recorded as a test failure, but the path is
// still returned and the test goes on.
QString writeXml(const testsupport::TempDir& dir, const QString& name, const QString& text) {
    const QString path = dir.file(name);
    EXPECT_TRUE(testsupport::writeBytes(path, plat::toCp932(text)));
    return path;
}
}  // namespace

TEST(SplitXmlLines, OneTagPerLineAndLeavesKeptWhole) {
    InfoRecorder info;
    QStringList out;
    // Leading blanks and the loose "text" between two leaves vanish. "pending" is lost too,
    // because its tag is not closed on the same line, while the empty pair <f></f> still counts as
    // one leaf and is not cut in two.
    split_xml_lines({QStringLiteral("  <a><b>v1</b>text<c>v2</c></a>"), QStringLiteral("<d>pending"),
                     QStringLiteral("<f></f><e/>")},
                    out);
    EXPECT_EQ(out, (QStringList{QStringLiteral("<a>"), QStringLiteral("<b>v1</b>"), QStringLiteral("<c>v2</c>"),
                                QStringLiteral("</a>"), QStringLiteral("<d>"), QStringLiteral("<f></f>"),
                                QStringLiteral("<e/>")}));
    EXPECT_TRUE(info.shown.isEmpty());
}

// The serial number stays inside the group it stands in, its attributes and all.
TEST(SplitXmlLines, SerialNumberElementFollowsItsGroupsOpeningTag) {
    QStringList out;
    // The second serial number has an attribute in its opening tag and none in its closing tag, so
    // the two cannot be matched by comparing whole tags. It must still come out as a single line.
    split_xml_lines({QStringLiteral("<写真ファイル情報><シリアル番号>1</シリアル番号>"
                                    "<写真ファイル名>P0000001.JPG</写真ファイル名></写真ファイル情報>"),
                     QStringLiteral("<打合せ簿情報><シリアル番号 上位打合せ簿シリアル番号=\"3\">4</シリアル番号></打合せ簿情報>")},
                    out);
    EXPECT_EQ(out, (QStringList{QStringLiteral("<写真ファイル情報>"), QStringLiteral("<シリアル番号>1</シリアル番号>"),
                                QStringLiteral("<写真ファイル名>P0000001.JPG</写真ファイル名>"),
                                QStringLiteral("</写真ファイル情報>"), QStringLiteral("<打合せ簿情報>"),
                                QStringLiteral("<シリアル番号 上位打合せ簿シリアル番号=\"3\">4</シリアル番号>"),
                                QStringLiteral("</打合せ簿情報>")}));
}

TEST(SplitXmlLines, UnclosedBracketIsReportedAndTheRoutineEnds) {
    InfoRecorder info;
    QStringList out;
    // What was cut before the stray "<" is kept and the following input line is still split, so
    // one damaged line costs only its own remainder.
    split_xml_lines({QStringLiteral("<ok>1</ok><broken"), QStringLiteral("<next>2</next>")}, out);
    EXPECT_EQ(out, (QStringList{QStringLiteral("<ok>1</ok>"), QStringLiteral("<next>2</next>")}));
    ASSERT_EQ(info.shown.size(), 1);
    // The message quotes the whole source line, including the part that was already split off
    // successfully.
    EXPECT_EQ(info.shown[0], QStringLiteral("error #8843 s=<ok>1</ok><broken"));
}

TEST(GetTagValue, CutsDecodesAndReportsFailures) {
    InfoRecorder info;
    QString v;
    // Covers named, hexadecimal and decimal references: 0x3042 and 12354 are the same code point,
    // so both must give あ.
    EXPECT_TRUE(get_tag_value(QStringLiteral("<t>A&amp;B&lt;1&gt; &#x3042;&#12354;</t>"), QStringLiteral("<t>"), v));
    EXPECT_EQ(v, QStringLiteral("A&B<1> ああ"));
    // An ampersand that starts no known reference stays as it stands, and so does the unknown name
    // with its semicolon; neither makes the call fail.
    EXPECT_TRUE(get_tag_value(QStringLiteral("<t>R&D &unknown; &</t>"), QStringLiteral("<t>"), v));
    EXPECT_EQ(v, QStringLiteral("R&D &unknown; &"));
    // Two different failures: here the tag is absent, which gives 2211; in the next call the tag
    // is there but no "<" ends the value, which gives 2212.
    EXPECT_FALSE(get_tag_value(QStringLiteral("<u>x</u>"), QStringLiteral("<t>"), v));
    EXPECT_FALSE(get_tag_value(QStringLiteral("<t>x"), QStringLiteral("<t>"), v));
    ASSERT_EQ(info.shown.size(), 2);
    EXPECT_EQ(info.shown[0], QStringLiteral("error #2211 astring=<u>x</u>  atag=<t>"));
    EXPECT_EQ(info.shown[1], QStringLiteral("error #2212 astring=<t>x  atag=<t>"));
}

// A value of any length the main program writes is read whole; the "<" that ends a value must
// stand within kTagValueLimit characters after its tag, or the line is refused as one without "<".
TEST(GetTagValue, LongValuesAreReadWholeUpToTheBound) {
    // With n characters of value, the closing "<" is character n + 1 after the tag. Hence
    // kTagValueLimit - 1 is the longest value accepted and kTagValueLimit the first refused.
    for (const qsizetype length : {qsizetype(9999), qsizetype(10000), qsizetype(32767), kTagValueLimit - 1, kTagValueLimit}) {
        InfoRecorder info;
        const QString value(length, QChar(0x3042));
        const QString line = QStringLiteral("<t>") + value + QStringLiteral("</t>");
        QString v;
        EXPECT_EQ(get_tag_value(line, QStringLiteral("<t>"), v), length < kTagValueLimit) << length;
        if (length < kTagValueLimit) {
            EXPECT_EQ(v, value);
            EXPECT_TRUE(info.shown.isEmpty());
        } else {
            ASSERT_EQ(info.shown.size(), 1);
            EXPECT_TRUE(info.shown[0].startsWith(QStringLiteral("error #2212 astring=<t>"))) << length;
        }
    }
}

TEST(XmlFrame, AcceptanceByDtdNameAndRefusalTexts) {
    testsupport::TempDir dir;
    // The lower-case row shows that the DTD name is compared with its case. Both IND_EC names set
    // telecom, and INDE_C03 is refused but earns the hint about the older viewer.
    struct Case {
        QString dtdLine;
        bool accepted;
        bool telecom;
        bool olderHint;
    } cases[] = {
        {QStringLiteral("<!DOCTYPE constdata SYSTEM \"INDE_C04.DTD\">"), true, false, false},
        {QStringLiteral("<!DOCTYPE constdata SYSTEM \"IND_EC04.DTD\">"), true, true, false},
        {QStringLiteral("<!DOCTYPE constdata SYSTEM \"IND_EC03.DTD\">"), true, true, false},
        {QStringLiteral("<!DOCTYPE constdata SYSTEM \"inde_c04.dtd\">"), false, false, false},
        {QStringLiteral("<!DOCTYPE constdata SYSTEM \"INDE_C03.DTD\">"), false, false, true},
    };
    for (const Case& c : cases) {
        InfoRecorder info;
        const QString path = writeXml(dir, QStringLiteral("INDEX_C.XML"),
                                      QStringLiteral("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n") + c.dtdLine +
                                          QStringLiteral("\r\n<constdata>\r\n<基礎情報><メディア番号>1</メディア番号>\r\n"
                                                         "</基礎情報>\r\n</constdata>\r\n"));
        const xmlframeresult r = read_xml_frame(path, spec_index_c());
        EXPECT_EQ(r.accepted, c.accepted) << c.dtdLine.toStdString();
        EXPECT_EQ(r.telecom, c.telecom) << c.dtdLine.toStdString();
        if (c.accepted) {
            EXPECT_TRUE(info.shown.isEmpty());
            // The frame starts at the spec's start tag, so the declaration, the DOCTYPE and
            // <constdata> are dropped. Nothing is cut at the end, which leaves </constdata> in the
            // lines without its opening tag.
            EXPECT_EQ(r.lines.first(), QStringLiteral("<基礎情報>"));
            EXPECT_EQ(r.lines.last(), QStringLiteral("</constdata>"));
        } else {
            ASSERT_EQ(info.shown.size(), 1);
            // Takes what stands between the first and second quote, for example INDE_C03.DTD out
            // of SYSTEM "INDE_C03.DTD">.
            const QString dtd = c.dtdLine.section(QLatin1Char('"'), 1, 1);
            // arg applies to the literal alone, not to the refusal text in front of it. Passing
            // both values in one call also keeps a percent sign in the path from being taken for a
            // placeholder.
            EXPECT_EQ(info.shown[0], refusal_index(c.olderHint) + QStringLiteral("\r\r%1 が指定しているDTD：%2").arg(path, dtd));
            EXPECT_EQ(info.shown[0].contains(QStringLiteral("「テッセル電子納品3ビューワ」でなら開くことができます。\r\r")),
                      c.olderHint);
        }
    }
}

TEST(XmlFrame, DtdAfterStartTagStillAcceptsAndDocumentRefusalNamesTheFile) {
    testsupport::TempDir dir;
    InfoRecorder info;
    // The DTD name stands in a comment behind the start tag, with no DOCTYPE at all. Acceptance
    // therefore rests on the name occurring in the text, and the reader cannot decide on refusal
    // as soon as it meets the start tag.
    const QString late = writeXml(dir, QStringLiteral("PHOTO.XML"),
                                  QStringLiteral("<photodata>\n<基礎情報>\n<!-- PHOTO05.DTD -->\n</基礎情報>\n</photodata>\n"));
    EXPECT_TRUE(read_xml_frame(late, spec_photo()).accepted);
    const QString drawings = writeXml(dir, QStringLiteral("drawings.xml"),
                                      QStringLiteral("<!DOCTYPE drawingdata SYSTEM \"DRAW02.DTD\">\n<共通情報>\n"));
    // The file on disk is drawings.xml, yet the refusal must say DRAWINGS.XML: the name in the
    // text comes from the spec, not from the path.
    EXPECT_FALSE(read_xml_frame(drawings, spec_drawing(QStringLiteral("DRAWINGS.XML"))).accepted);
    ASSERT_EQ(info.shown.size(), 1);
    EXPECT_TRUE(info.shown[0].contains(QStringLiteral("この電子成果に含まれているDRAWINGS.XMLは外の要領")));
    // A file that cannot be opened throws, whereas a file of the wrong version returns with
    // accepted false; callers have to deal with both.
    EXPECT_THROW(read_xml_frame(dir.file(QStringLiteral("none.xml")), spec_photo()), plat::Error);
}

TEST(XmlWalk, NeverReadsPastTheLastLine) {
    const QStringList lines{QStringLiteral("<a>")};
    xmlwalk w(lines);
    EXPECT_FALSE(w.at_end());
    EXPECT_EQ(w.next(), QStringLiteral("<a>"));
    EXPECT_TRUE(w.at_end());
    // Running off the end is an error and not an empty line, so a walking loop must ask at_end
    // before each next.
    EXPECT_THROW(w.next(), plat::Error);
}

TEST(XmlFrame, RefusalBoxesWordForWordAndVersion03NamesOfOurWriters) {
    testsupport::TempDir dir;
    // The wording is spelled out here instead of being taken from the refusal functions, so any
    // change to a text shown to users fails this test. Lines break with a lone CR.
    const QString a = QStringLiteral(
        "本ソフト「テッセル電子納品4ビューワ」は平成２０年５月版の要領(案)・基準(案)に準拠して作成された\r"
        "電子成果を閲覧・印刷するソフトです。\r"
        "この電子成果は外の要領(案)・基準(案)で作成されたものですので開くことができません。");
    const QString aOlder = a + QStringLiteral("\r\rなお、この電子成果は弊社の「テッセル電子納品3ビューワ」でなら開くことができます。");
    const QString b = QStringLiteral(
        "本ソフトは平成２０年５月版の要領(案)・基準(案)に準拠して作成された電子成果を\r"
        "閲覧・印刷するソフトです。\r"
        "この電子成果に含まれているFACILITY.XMLは外の要領(案)・基準(案)で作成されたものですので開くことができません。");
    // Differs from the facility text in more than the file name: the last sentence is worded
    // differently and its line break falls inside a word.
    const QString c = QStringLiteral(
        "本ソフトは平成２０年５月版の要領(案)・基準(案)に準拠して作成された電子成果を\r"
        "閲覧・印刷するソフトです。\r"
        "この電子成果に含まれているPHOTO.XMLは外の要領(案)・基準(案)に準拠して作成され\r"
        "たものですので開くことができません。");
    // The accepted 03 names are IND_EC03, IND_ED03 and FCL03. INDE_C03 and INDE_D03 are refused
    // with the hint, while INDE_C05 gets the plain text, so the hint is tied to particular names
    // and not to every refusal.
    struct Case {
        xmlreaderspec spec;
        QString dtd;
        QString refusal;  // empty: accepted
    } cases[] = {
        {spec_index_c(), QStringLiteral("INDE_C04.DTD"), {}},
        {spec_index_c(), QStringLiteral("IND_EC03.DTD"), {}},
        {spec_index_c(), QStringLiteral("INDE_C03.DTD"), aOlder},
        {spec_index_c(), QStringLiteral("INDE_C05.DTD"), a},
        {spec_index_d(), QStringLiteral("INDE_D04.DTD"), {}},
        {spec_index_d(), QStringLiteral("IND_ED03.DTD"), {}},
        {spec_index_d(), QStringLiteral("INDE_D03.DTD"), aOlder},
        {spec_facility(), QStringLiteral("FCL04.DTD"), {}},
        {spec_facility(), QStringLiteral("FCL03.DTD"), {}},
        {spec_facility(), QStringLiteral("FCL02.DTD"), b},
        {spec_photo(), QStringLiteral("PHOTO05.DTD"), {}},
        {spec_photo(), QStringLiteral("PHOTO04.DTD"), c},
    };
    for (const Case& k : cases) {
        InfoRecorder info;
        // The same x.xml serves all specs, which shows that the file's own name plays no part in
        // acceptance. The closing tag is built from the start tag: "<基礎情報>" without its first
        // character, with "</" put in front, gives "</基礎情報>".
        const QString path = writeXml(dir, QStringLiteral("x.xml"),
                                      QStringLiteral("<!DOCTYPE root SYSTEM \"%1\">\r\n<root>\r\n%2\r\n<a>1</a>\r\n%3\r\n</root>\r\n")
                                          .arg(k.dtd, k.spec.start_tag, QStringLiteral("</") + k.spec.start_tag.mid(1)));
        const xmlframeresult r = read_xml_frame(path, k.spec);
        EXPECT_EQ(r.accepted, k.refusal.isEmpty()) << k.dtd.toStdString();
        if (k.refusal.isEmpty()) {
            EXPECT_TRUE(info.shown.isEmpty()) << k.dtd.toStdString();
        } else {
            ASSERT_EQ(info.shown.size(), 1) << k.dtd.toStdString();
            EXPECT_EQ(info.shown[0], k.refusal + QStringLiteral("\r\r") + path + QStringLiteral(" が指定しているDTD：") + k.dtd)
                << k.dtd.toStdString();
        }
    }
}

TEST(XmlEncoding, FilesAreReadInTheEncodingTheyDeclare) {
    // ① and ㈱ exist in code page 932 but not in plain Shift_JIS, so the files labelled Shift_JIS
    // come back intact only if that label is read as the Windows code page.
    const QString text = QStringLiteral(
        "<meetdata>\r\n<打合せ簿情報>\r\n<打合せ簿名称>第１回～協議①㈱</打合せ簿名称>\r\n</打合せ簿情報>\r\n</meetdata>\r\n");
    auto head = [](const char* enc) { return QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\r\n").arg(QLatin1String(enc)); };
    auto utf16 = [](QStringConverter::Encoding e, bool bom, const QString& t) {
        QStringEncoder enc(e, bom ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
        return QByteArray(enc(t));
    };
    // The last two rows declare nothing, so UTF-8 and Shift_JIS have to be told apart from the
    // bytes themselves. The UTF-16 row without a mark must be recognised before its declaration
    // can even be read.
    struct Case {
        const char* what;
        QByteArray bytes;
        QString declaration;  // the text's first line as read
    } cases[] = {
        {"Shift_JIS", plat::toCp932(head("Shift_JIS") + text), head("Shift_JIS")},
        {"shift-jis in lower case", plat::toCp932(head("shift-jis") + text), head("shift-jis")},
        {"Windows-31J", plat::toCp932(head("Windows-31J") + text), head("Windows-31J")},
        {"UTF-8", (head("UTF-8") + text).toUtf8(), head("UTF-8")},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + (head("utf-8") + text).toUtf8(), head("utf-8")},
        {"UTF-8 with single quotes", (QStringLiteral("<?xml version='1.0' encoding='UTF-8'?>\r\n") + text).toUtf8(),
         QStringLiteral("<?xml version='1.0' encoding='UTF-8'?>\r\n")},
        {"UTF-16 little-endian with its mark", utf16(QStringConverter::Utf16LE, true, head("UTF-16") + text), head("UTF-16")},
        {"UTF-16 big-endian with its mark", utf16(QStringConverter::Utf16BE, true, head("UTF-16") + text), head("UTF-16")},
        {"UTF-16 without a mark", utf16(QStringConverter::Utf16LE, false, head("UTF-16") + text), head("UTF-16")},
        {"no declaration, UTF-8", text.toUtf8(), QString()},
        {"no declaration, Shift_JIS", plat::toCp932(text), QString()},
    };
    // The declaration stays in the decoded text, but a byte order mark must not: one left at the
    // front would make the strings differ.
    for (const Case& c : cases) EXPECT_EQ(decode_xml_bytes(c.bytes), c.declaration + text) << c.what;
    // A UTF-8 delivery read as Shift_JIS would have lost its names: the frame finds its records.
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("MEET.XML"));
    ASSERT_TRUE(testsupport::writeBytes(
        path, (head("UTF-8") + QStringLiteral("<!DOCTYPE meetdata SYSTEM \"MEET04.DTD\">\r\n") + text).toUtf8()));
    const xmlframeresult r = read_xml_frame(path, spec_meet());
    ASSERT_TRUE(r.accepted);
    EXPECT_TRUE(r.lines.contains(QStringLiteral("<打合せ簿名称>第１回～協議①㈱</打合せ簿名称>"))) << r.lines.join("|").toStdString();
    bool ok = false;
    EXPECT_EQ(read_xml_lines(path, &ok).value(4), QStringLiteral("<打合せ簿名称>第１回～協議①㈱</打合せ簿名称>"));
    EXPECT_TRUE(ok);
}

TEST(XmlEncoding, AFileWithoutRecordsIsNamedAnEmptyOneIsNot) {
    testsupport::TempDir dir;
    InfoRecorder info;
    tell_no_records(writeXml(dir, QStringLiteral("PLAN.XML"), QStringLiteral("<plandata>\r\n</plandata>\r\n")));
    ASSERT_EQ(info.shown.size(), 1);
    EXPECT_TRUE(info.shown[0].startsWith(QStringLiteral("PLAN.XML から表示できるデータを1件も読み取れませんでした。"))) << info.shown[0].toStdString();
    EXPECT_TRUE(info.shown[0].endsWith(dir.file(QStringLiteral("PLAN.XML"))));
    // The count stays at 1, since a file with no content adds no message.
    tell_no_records(writeXml(dir, QStringLiteral("EMPTY.XML"), QString()));
    EXPECT_EQ(info.shown.size(), 1);

    // The readers tell it for a file whose records they cannot find.
    const QString head = QStringLiteral("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<!DOCTYPE %1 SYSTEM \"%2\">\r\n<%1>\r\n");
    // The reader classes have differently named methods, so each is wrapped in a function of one
    // signature. The head's first argument fills two places, the DOCTYPE and the opening root tag.
    // The meeting file has a record but lacks the group around it, the others have no record at
    // all.
    struct Case {
        const char* file;
        std::function<bool(const QString&)> read;
        QString text;
    } cases[] = {
        {"MEET.XML", [](const QString& p) { return txmlmeetfunc().get_meetdata(p); },
         head.arg(QStringLiteral("meetdata"), QStringLiteral("MEET04.DTD")) + QStringLiteral("<打合せ簿>\r\n</打合せ簿>\r\n</meetdata>\r\n")},
        {"OTHRS.XML", [](const QString& p) { return txmlothrsfunc().get_othrsdata(p); },
         head.arg(QStringLiteral("othrsdata"), QStringLiteral("OTHRS04.DTD")) + QStringLiteral("</othrsdata>\r\n")},
        {"PHOTO.XML", [](const QString& p) { return txmlphotofunc().get_sdata(p); },
         head.arg(QStringLiteral("photodata"), QStringLiteral("PHOTO05.DTD")) +
             QStringLiteral("<基礎情報>\r\n<写真フォルダ名>PHOTO/PIC</写真フォルダ名>\r\n</基礎情報>\r\n</photodata>\r\n")},
    };
    for (const Case& c : cases) {
        // One recorder serves the whole test, so its list is emptied to let each reader be counted
        // from zero.
        info.shown.clear();
        const QString path = writeXml(dir, QString::fromLatin1(c.file), c.text);
        // Finding no records is not a failure to the caller: the reader returns true and only the
        // message tells the user.
        EXPECT_TRUE(c.read(path)) << c.file;
        ASSERT_EQ(info.shown.size(), 1) << c.file;
        EXPECT_TRUE(info.shown[0].startsWith(QString::fromLatin1(c.file) + QStringLiteral(" から"))) << info.shown[0].toStdString();
    }
}

// A tag is found wherever it begins, and only a whole tag: a longer name or a closing tag of the
// same name is not the tag.
TEST(HoldsTag, AnswersAsContainsForTags) {
    // The "<<工種>" row catches a search that, after failing at the first "<", skips the second one.
    // The row with the attribute puts the wanted tag behind another tag on the same line.
    const struct { const char16_t* line; const char16_t* tag; bool held; } cases[] = {
        {u"<写真情報>", u"<写真情報>", true},
        {u"</写真情報>", u"<写真情報>", false},
        {u"</写真情報>", u"</写真情報>", true},
        {u"<写真情報予備>x</写真情報予備>", u"<写真情報>", false},
        {u"<工種>道路土工</工種>", u"</工種>", true},
        {u"<撮影箇所>No.1&lt;2</撮影箇所>", u"<撮影箇所>", true},
        {u"<<工種>", u"<工種>", true},
        {u"<シリアル番号 a=\"1\"><工種>x</工種></シリアル番号>", u"<工種>", true},
        {u"工種>", u"<工種>", false},
        {u"", u"<工種>", false},
    };
    for (const auto& c : cases) {
        const QString line = QString::fromUtf16(c.line), tag = QString::fromUtf16(c.tag);
        EXPECT_EQ(holds_tag(line, tag), c.held) << line.toStdString() << " / " << tag.toStdString();
        // Checks the table itself as well: for tags, the answer must equal a plain substring
        // search, so holds_tag can replace contains without changing a result.
        EXPECT_EQ(holds_tag(line, tag), line.contains(tag)) << line.toStdString();
    }
}

namespace {
// Damaged and sound texts with what the nesting check says of each.
struct StructureCase {
    const char16_t* text;
    // Empty for sound nesting, otherwise the complete message; line numbers in it count from 1.
    const char16_t* problem;
};
const StructureCase kStructureCases[] = {
    {u"<?xml version=\"1.0\"?>\r\n<!-- 注釈\r\n <a> -->\r\n<r>\r\n<a>1</a>\r\n</r>\r\n<after", u""},
    {u"<r>\r\n<![CDATA[ <x> \r\n ]]>\r\n<a  >1</a>\r\n<b/>\r\n1 < 2 <c>x</c>\r\n</r>", u""},
    {u"<r a=\"1\"\r\n   b=\"2\">\r\n<a>1</a>\r\n</r>", u""},
    {u"", u"要素がひとつもありません。"},
    {u"<r>\r\n<!-- 閉じない\r\n</r>\r\n", u"2 行目：コメントが閉じられていません。"},
    {u"<r>\r\n<![CDATA[ x\r\n</r>\r\n", u"2 行目：CDATAが閉じられていません。"},
    {u"<r>\r\n<a>1</a>\r\n<写真情報\r\n", u"3 行目：タグ「<写真情報\r\n」の途中でファイルが終わっています（ファイルが途中で切れています）。"},
    {u"<r>\r\n<a>1 < 2 <b", u"2 行目：タグ「< 2 <b」の途中でファイルが終わっています（ファイルが途中で切れています）。"},
    {u"\r\n</a>\r\n<r></r>", u"2 行目：対応する開始タグのない「</a>」があります。"},
    {u"<r>\r\n<a>1</b>\r\n</r>\r\n", u"2 行目：対応する開始タグのない「</b>」があります。"},
    {u"<r>\r\n<a>\r\n<b>1\r\n</a>\r\n</r>\r\n", u"4 行目：「</a>」の前に、3 行目の「<b>」が閉じられていません。"},
    {u"<r>\r\n<写真情報>\r\n<a>1</a>\r\n", u"2 行目の「<写真情報>」が閉じられないままファイルが終わっています（ファイルが途中で切れています）。"},
};
}  // namespace

TEST(XmlStructure, NamesTheLineAndTagThatBreakTheNesting) {
    for (const StructureCase& c : kStructureCases)
        EXPECT_EQ(xml_structure_problem(QString::fromUtf16(c.text)).toStdString(), QString::fromUtf16(c.problem).toStdString())
            << QString::fromUtf16(c.text).toStdString();
}

// Fed in pieces cut anywhere (inside a comment, a CDATA section, a tag, a CR LF or a name), the
// check says what it says of the whole text.
TEST(XmlStructure, SameVerdictFedInPieces) {
    for (const StructureCase& c : kStructureCases) {
        const QString text = QString::fromUtf16(c.text);
        // Size 1 cuts between all neighbouring characters; the larger sizes move the cuts to other
        // places and leave a shorter last piece.
        for (qsizetype size = 1; size <= 13; ++size) {
            xmlstructurecheck check;
            for (qsizetype at = 0; at < text.size(); at += size) check.feed(QStringView(text).mid(at, size), false);
            // The end is announced by a separate empty piece, because only then can something
            // unclosed be told from something still to come. It also covers the empty text, for
            // which the loop feeds nothing.
            check.feed({}, true);
            EXPECT_EQ(check.problem().toStdString(), QString::fromUtf16(c.problem).toStdString())
                << text.toStdString() << ", pieces of " << size;
        }
    }
}

// Read a block at a time, the frame gives the lines that the file read whole and normalised
// gives: tags, characters and CR LF pairs cut between blocks are put together.
TEST(XmlFrame, ReadInBlocksGivesTheLinesOfTheWholeFile) {
    testsupport::TempDir dir;
    // Mixes CR LF with a lone LF and puts a lone CR inside a value. The comment spans two lines,
    // and no line break follows the last tag, so the reader must also hand out what is left at the
    // end.
    const QString text = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"%1\"?>\r\n<!DOCTYPE meetdata SYSTEM \"MEET04.DTD\">\r\n"
        "<!-- 二行の\r\n注釈 -->\r\n<meetdata>\r\n<打合せ簿情報>\r\n\t<打合せ簿>\r\n"
        "\t\t<シリアル番号 上位打合せ簿シリアル番号=\"3\">1</シリアル番号>\r\n"
        "\t\t<打合せ簿名称>第１回～協議①㈱</打合せ簿名称><予備>A&amp;B</予備>\r\n"
        "\t\t<打合せ簿種類>協議</打合せ簿種類>\n\t\t<予備>C\rD</予備>\r\n"
        "\t</打合せ簿>\r\n</打合せ簿情報>\r\n</meetdata>");
    auto utf16 = [](const QString& t) {
        QStringEncoder enc(QStringConverter::Utf16BE, QStringEncoder::Flag::WriteBom);
        return QByteArray(enc(t));
    };
    const struct {
        const char* what;
        QByteArray bytes;
    } files[] = {
        {"Shift_JIS", plat::toCp932(text.arg(QStringLiteral("Shift_JIS")))},
        {"UTF-8", text.arg(QStringLiteral("UTF-8")).toUtf8()},
        {"UTF-16", utf16(text.arg(QStringLiteral("UTF-16")))},
    };
    const QString path = dir.file(QStringLiteral("MEET.XML"));
    for (const auto& file : files) {
        ASSERT_TRUE(testsupport::writeBytes(path, file.bytes));
        QStringList raw = read_xml_lines(path);
        while (!raw.isEmpty() && !raw.first().contains(QStringLiteral("<打合せ簿情報>"))) raw.removeFirst();
        // The whole-file result is the yardstick. Its lines before the group tag were dropped
        // above, as the frame drops them by itself.
        QStringList whole;
        split_xml_lines(raw, whole);
        // Four group tags, five leaves and </meetdata> make ten, so the value with the lone CR
        // counts as one leaf. Checking this first keeps two empty lists from passing as equal.
        ASSERT_EQ(whole.size(), 10) << file.what;
        // Blocks of 1 split each multi-byte character and each CR LF pair, while 1 << 16 = 65536
        // takes the whole file in one block.
        for (qsizetype size : {1, 2, 3, 7, 64, 1 << 16}) {
            InfoRecorder info;
            xmlframereader frame(path, spec_meet(), size);
            QStringList lines;
            // Each view is copied into a string before the next call, so the comparison does not
            // depend on how long a view stays valid.
            for (QStringView line; frame.next(line);) lines << line.toString();
            // The verdict is asked for only after next has returned false, when the whole file has
            // been read.
            EXPECT_TRUE(frame.conclude()) << file.what << ", blocks of " << size;
            EXPECT_EQ(lines, whole) << file.what << ", blocks of " << size << ": " << lines.join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(info.shown.isEmpty()) << file.what << ", blocks of " << size;
        }
    }
}
