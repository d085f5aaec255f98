#include "platform/cp932.h"
#include "platform/errorchain.h"
#include "inforecorder.h"
#include "testsupport.h"
#include "views/xmlframe.h"

#include <gtest/gtest.h>

using namespace viewer;

namespace {
QString writeXml(const testsupport::TempDir& dir, const QString& name, const QString& text) {
    const QString path = dir.file(name);
    EXPECT_TRUE(testsupport::writeBytes(path, plat::toCp932(text)));
    return path;
}
}  // namespace

TEST(SplitXmlLines, OneTagPerLineAndLeavesKeptWhole) {
    InfoRecorder info;
    QStringList out;
    split_xml_lines({QStringLiteral("  <a><b>v1</b>text<c>v2</c></a>"), QStringLiteral("<d>pending"),
                     QStringLiteral("<f></f><e/>")},
                    out);
    EXPECT_EQ(out, (QStringList{QStringLiteral("<a>"), QStringLiteral("<b>v1</b>"), QStringLiteral("<c>v2</c>"),
                                QStringLiteral("</a>"), QStringLiteral("<d>"), QStringLiteral("<f></f>"),
                                QStringLiteral("<e/>")}));
    EXPECT_TRUE(info.shown.isEmpty());
}

TEST(SplitXmlLines, SerialNumberElementIsWrittenAtOnce) {
    QStringList out;
    split_xml_lines({QStringLiteral("<写真ファイル情報><シリアル番号>1</シリアル番号>"
                                    "<写真ファイル名>P0000001.JPG</写真ファイル名></写真ファイル情報>")},
                    out);
    EXPECT_EQ(out, (QStringList{QStringLiteral("<シリアル番号>1</シリアル番号>"), QStringLiteral("<写真ファイル情報>"),
                                QStringLiteral("<写真ファイル名>P0000001.JPG</写真ファイル名>"),
                                QStringLiteral("</写真ファイル情報>")}));
}

TEST(SplitXmlLines, UnclosedBracketIsReportedAndTheRoutineEnds) {
    InfoRecorder info;
    QStringList out;
    split_xml_lines({QStringLiteral("<ok>1</ok><broken"), QStringLiteral("<next>2</next>")}, out);
    EXPECT_EQ(out, (QStringList{QStringLiteral("<ok>1</ok>"), QStringLiteral("<next>2</next>")}));
    ASSERT_EQ(info.shown.size(), 1);
    EXPECT_EQ(info.shown[0], QStringLiteral("error #8843 s=<ok>1</ok><broken"));
}

TEST(GetTagValue, CutsDecodesAndReportsFailures) {
    InfoRecorder info;
    QString v;
    EXPECT_TRUE(get_tag_value(QStringLiteral("<t>A&amp;B&lt;1&gt; &#x3042;&#12354;</t>"), QStringLiteral("<t>"), v));
    EXPECT_EQ(v, QStringLiteral("A&B<1> ああ"));
    EXPECT_TRUE(get_tag_value(QStringLiteral("<t>R&D &unknown; &</t>"), QStringLiteral("<t>"), v));
    EXPECT_EQ(v, QStringLiteral("R&D &unknown; &"));
    EXPECT_FALSE(get_tag_value(QStringLiteral("<u>x</u>"), QStringLiteral("<t>"), v));
    EXPECT_FALSE(get_tag_value(QStringLiteral("<t>x"), QStringLiteral("<t>"), v));
    ASSERT_EQ(info.shown.size(), 2);
    EXPECT_EQ(info.shown[0], QStringLiteral("error #2211 astring=<u>x</u>  atag=<t>"));
    EXPECT_EQ(info.shown[1], QStringLiteral("error #2212 astring=<t>x  atag=<t>"));
}

TEST(XmlFrame, AcceptanceByDtdNameAndRefusalTexts) {
    testsupport::TempDir dir;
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
            EXPECT_EQ(r.lines.first(), QStringLiteral("<基礎情報>"));
            EXPECT_EQ(r.lines.last(), QStringLiteral("</constdata>"));
        } else {
            ASSERT_EQ(info.shown.size(), 1);
            EXPECT_EQ(info.shown[0], refusal_index(c.olderHint));
            EXPECT_EQ(info.shown[0].endsWith(QStringLiteral("「テッセル電子納品3ビューワ」でなら開くことができます。")),
                      c.olderHint);
        }
    }
}

TEST(XmlFrame, DtdAfterStartTagStillAcceptsAndDocumentRefusalNamesTheFile) {
    testsupport::TempDir dir;
    InfoRecorder info;
    const QString late = writeXml(dir, QStringLiteral("PHOTO.XML"),
                                  QStringLiteral("<photodata>\n<基礎情報>\n<!-- PHOTO05.DTD -->\n</基礎情報>\n</photodata>\n"));
    EXPECT_TRUE(read_xml_frame(late, spec_photo()).accepted);
    const QString drawings = writeXml(dir, QStringLiteral("drawings.xml"),
                                      QStringLiteral("<!DOCTYPE drawingdata SYSTEM \"DRAW02.DTD\">\n<共通情報>\n"));
    EXPECT_FALSE(read_xml_frame(drawings, spec_drawing(QStringLiteral("DRAWINGS.XML"))).accepted);
    ASSERT_EQ(info.shown.size(), 1);
    EXPECT_TRUE(info.shown[0].contains(QStringLiteral("この電子成果に含まれているDRAWINGS.XMLは外の要領")));
    EXPECT_THROW(read_xml_frame(dir.file(QStringLiteral("none.xml")), spec_photo()), plat::Error);
}

TEST(XmlWalk, NeverReadsPastTheLastLine) {
    const QStringList lines{QStringLiteral("<a>")};
    xmlwalk w(lines);
    EXPECT_FALSE(w.at_end());
    EXPECT_EQ(w.next(), QStringLiteral("<a>"));
    EXPECT_TRUE(w.at_end());
    EXPECT_THROW(w.next(), plat::Error);
}

TEST(XmlFrame, RefusalBoxesWordForWordAndVersion03NamesOfOurWriters) {
    testsupport::TempDir dir;
    const QString a = QStringLiteral(
        "本ソフト「テッセル電子納品4ビューワ」は平成２０年５月版の要領(案)・基準(案)に準拠して作成された\r"
        "電子成果を閲覧・印刷するソフトです。\r"
        "この電子成果は外の要領(案)・基準(案)で作成されたものですので開くことができません。");
    const QString aOlder = a + QStringLiteral("\r\rなお、この電子成果は弊社の「テッセル電子納品3ビューワ」でなら開くことができます。");
    const QString b = QStringLiteral(
        "本ソフトは平成２０年５月版の要領(案)・基準(案)に準拠して作成された電子成果を\r"
        "閲覧・印刷するソフトです。\r"
        "この電子成果に含まれているFACILITY.XMLは外の要領(案)・基準(案)で作成されたものですので開くことができません。");
    const QString c = QStringLiteral(
        "本ソフトは平成２０年５月版の要領(案)・基準(案)に準拠して作成された電子成果を\r"
        "閲覧・印刷するソフトです。\r"
        "この電子成果に含まれているPHOTO.XMLは外の要領(案)・基準(案)に準拠して作成され\r"
        "たものですので開くことができません。");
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
        const QString path = writeXml(dir, QStringLiteral("x.xml"),
                                      QStringLiteral("<!DOCTYPE root SYSTEM \"%1\">\r\n<root>\r\n%2\r\n<a>1</a>\r\n%3\r\n</root>\r\n")
                                          .arg(k.dtd, k.spec.start_tag, QStringLiteral("</") + k.spec.start_tag.mid(1)));
        const xmlframeresult r = read_xml_frame(path, k.spec);
        EXPECT_EQ(r.accepted, k.refusal.isEmpty()) << k.dtd.toStdString();
        if (k.refusal.isEmpty()) {
            EXPECT_TRUE(info.shown.isEmpty()) << k.dtd.toStdString();
        } else {
            ASSERT_EQ(info.shown.size(), 1) << k.dtd.toStdString();
            EXPECT_EQ(info.shown[0], k.refusal) << k.dtd.toStdString();
        }
    }
}
