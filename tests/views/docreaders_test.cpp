// Readers of the drawing and document files.
#include "docfixtures.h"
#include "inforecorder.h"
#include "views/drawingxml.h"
#include "views/tablexml.h"

#include <gtest/gtest.h>

using namespace viewer;
using docfixtures::head;
using docfixtures::write;

TEST(DrawingReader, ListsOfADrawingAndTheCommonSection) {
    testsupport::TempDir dir;
    InfoRecorder info;
    txmldrawingfunc d;
    // drawingFile with count 0 supplies the common section, and the replacement puts one drawing
    // in front of the closing tag. That drawing states two rasters and names two, and it carries
    // two coordinate entries.
    const QString file = docfixtures::drawingFile(QStringLiteral("drawingdata"), 0).replace(
        QStringLiteral("</drawingdata>"), docfixtures::drawing(QStringLiteral("一般図"),
                                                              {QStringLiteral("A.TIF"), QStringLiteral("B.TIF")}, 2, 2) +
                                              QStringLiteral("</drawingdata>"));
    // The number picks the record set: 1 holds DRAWINGS and 2 holds DRAWINGF. The checks after it
    // index into the set, so a failed read has to end the test.
    ASSERT_TRUE(d.get_ddata(1, write(dir, QStringLiteral("drawings.xml"), file)));
    ASSERT_EQ(d.ddatasuu(1), 1);
    const tdddata& k = d.ddata[1];
    EXPECT_EQ(k.tekiyouyouryoukijun, QStringLiteral("土木201003-01"));
    // The codes of the common section are joined with a comma. The drawing has an element of the
    // same name, whose 101 must go to the drawing's own field and not be added here.
    EXPECT_EQ(k.taisyoukousyu, QStringLiteral("101,102"));
    // Code and description lie one after the other in a flat list, so one additional kind of work
    // takes two entries.
    EXPECT_EQ(k.tuikakousyu, (QStringList{QStringLiteral("901"), QStringLiteral("仮設")}));
    const tddata& z = k.nn[0];
    EXPECT_EQ(z.zumenmei, QStringLiteral("一般図"));
    EXPECT_EQ(z.taisyoukousyu_suuti, QStringLiteral("101"));
    EXPECT_EQ(z.sokutikei, QStringLiteral("01"));
    ASSERT_EQ(z.zahyou.size(), 2u);
    // The second entry comes from i = 2 in the fixture, 2 * 100 with .5 behind it, so this also
    // shows that the entries keep the order of the file.
    EXPECT_EQ(z.zahyou[1].xzahyou, QStringLiteral("200.5"));
    ASSERT_EQ(z.sinkilayer.size(), 1u);
    EXPECT_EQ(z.sinkilayer[0].ryakugo, QStringLiteral("S-ABC"));
    EXPECT_EQ(z.rasterfilemei, (QStringList{QStringLiteral("A.TIF"), QStringLiteral("B.TIF")}));
    EXPECT_TRUE(info.shown.isEmpty()) << info.shown.join("\n").toStdString();

    // Reading DRAWINGF leaves the DRAWINGS records as they are.
    ASSERT_TRUE(d.get_ddata(2, write(dir, QStringLiteral("drawingf.xml"), docfixtures::drawingFile("drawingdata", 3))));
    // The second read filled its own set with three drawings, while the single one of the first
    // read is still in place.
    EXPECT_EQ(d.ddatasuu(2), 3);
    EXPECT_EQ(d.ddatasuu(1), 1);
}

TEST(DrawingReader, RasterCountMismatchAndRefusalNamingTheFile) {
    testsupport::TempDir dir;
    InfoRecorder info;
    txmldrawingfunc d;
    // Three raster files are stated but just one is named, which is a mismatch the reader reports
    // without refusing the file.
    const QString file = head(QStringLiteral("drawingdata"), QStringLiteral("DRAW04.DTD")) + QStringLiteral("<共通情報>\r\n</共通情報>\r\n") +
                         docfixtures::drawing(QStringLiteral("x"), {QStringLiteral("A.TIF")}, 3) + QStringLiteral("</drawingdata>\r\n");
    ASSERT_TRUE(d.get_ddata(0, write(dir, QStringLiteral("drawing.xml"), file)));
    // The whole list is compared, so a second message would fail the test as well as a missing
    // one.
    EXPECT_EQ(info.shown, QStringList{QStringLiteral("error #8832")});
    EXPECT_EQ(d.ddata[0].nn[0].rasterfilesuu(), 1);  // the names read stay

    // A count that is no number is told about, and the drawings are read all the same.
    info.shown.clear();
    QString garbled = docfixtures::drawingFile(QStringLiteral("drawingdata"), 2);
    // The replacement changes the count in both drawings of the file. It finds them because
    // drawingFile states 0 for the drawings it writes; another value there would leave the file
    // unchanged and the case untested.
    garbled.replace(QStringLiteral("<ラスタファイル数>0</ラスタファイル数>"), QStringLiteral("<ラスタファイル数>二</ラスタファイル数>"));
    ASSERT_TRUE(d.get_ddata(2, write(dir, QStringLiteral("drawingf.xml"), garbled)));
    EXPECT_EQ(d.ddatasuu(2), 2);
    EXPECT_EQ(d.ddata[2].nn[1].zumenmei, QStringLiteral("図面2"));
    // One message for each of the two drawings. ASSERT protects the access to the first entry
    // below.
    ASSERT_EQ(info.shown.size(), 2);
    EXPECT_TRUE(info.shown[0].contains(QStringLiteral("「二」は数値ではありません"))) << info.shown[0].toStdString();

    // Emptied again so that the count below covers the refusal alone.
    info.shown.clear();
    // DRAW03.DTD in the DOCTYPE is enough for a refusal: the call returns false and shows one
    // message, although the body is the same as in an accepted file.
    EXPECT_FALSE(d.get_ddata(1, write(dir, QStringLiteral("drawings.xml"),
                                      docfixtures::drawingFile("drawingdata", 1, QStringLiteral("DRAW03.DTD")))));
    ASSERT_EQ(info.shown.size(), 1);
    // The message names the file by its record set, DRAWINGS.XML for 1, in capitals although the
    // file on disk was written as drawings.xml.
    EXPECT_TRUE(info.shown[0].contains(QStringLiteral("DRAWINGS.XMLは外の要領")));
}

// Shaped as another maker writes the same DTD: LF line ends, several elements a line, a
// comment, a style sheet, self-closed empty elements and elements this viewer does not know.
TEST(DrawingReader, AnotherMakersFileOfTheSameDtd) {
    testsupport::TempDir dir;
    InfoRecorder info;
    const QString file = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><?xml-stylesheet type=\"text/xsl\" href=\"DRAW04.XSL\"?>\n"
        "<!DOCTYPE drawingdata SYSTEM \"DRAW04.DTD\">\n<!-- made elsewhere -->\n"
        "<drawingdata DTD_version=\"04\"><共通情報><適用要領基準>土木201003-01</適用要領基準>"
        "<対象工種-数値>101</対象工種-数値><サブフォルダ><追加サブフォルダ名称>SUB1</追加サブフォルダ名称>"
        "<追加サブフォルダ名称の概要>補足図</追加サブフォルダ名称の概要></サブフォルダ></共通情報>\n"
        "<図面情報><図面名>平面図 &amp; 縦断図</図面名><図面ファイル名>D0PL001Z.P21</図面ファイル名><作成者名/>"
        "<図面ファイル作成ソフトウェア名>他社CAD</図面ファイル作成ソフトウェア名><縮尺>1:500</縮尺><図面番号>2</図面番号>"
        "<図面分類>平面図</図面分類><ラスタファイル><ラスタファイル数>4</ラスタファイル数>"
        "<ラスタファイル名>R1.TIF</ラスタファイル名><ラスタファイル名>R2.TIF</ラスタファイル名>"
        "<ラスタファイル名>R3.TIF</ラスタファイル名><ラスタファイル名>R4.TIF</ラスタファイル名></ラスタファイル></図面情報>\n"
        "</drawingdata>\n");
    txmldrawingfunc d;
    ASSERT_TRUE(d.get_ddata(1, write(dir, QStringLiteral("DRAWINGS.XML"), file)));
    ASSERT_EQ(d.ddatasuu(1), 1);
    // Name and description of the added subfolder follow each other in a flat list, as with the
    // additional kinds of work.
    EXPECT_EQ(d.ddata[1].tuikasubfolder, (QStringList{QStringLiteral("SUB1"), QStringLiteral("補足図")}));
    const tddata& z = d.ddata[1].nn[0];
    // The entity in the file is resolved: &amp; arrives as a single ampersand.
    EXPECT_EQ(z.zumenmei, QStringLiteral("平面図 & 縦断図"));
    // The self-closed element gives an empty value; the reader must not run on to the next closing
    // tag and take the following elements for the author's name.
    EXPECT_EQ(z.sakuseisyamei, QString());
    EXPECT_EQ(z.syakudo, QStringLiteral("1:500"));
    EXPECT_EQ(z.rasterfilesuu(), 4);
    // Four names match the stated four, and neither the style sheet line nor the additional
    // elements lead to a message.
    EXPECT_TRUE(info.shown.isEmpty()) << info.shown.join("\n").toStdString();
}

TEST(DocumentReaders, FacilityAndPlanRecordsWithOriginalsAndNotes) {
    testsupport::TempDir dir;
    InfoRecorder info;
    // Two records: the first has an original file and a notes section with 予備 given twice, the
    // second nothing but its serial number. The second shows that a record is kept when most of
    // its elements are absent.
    const QString plan = head(QStringLiteral("plandata"), QStringLiteral("PLAN04.DTD")) +
                         QStringLiteral("<施工計画書情報>\r\n<シリアル番号>1</シリアル番号>\r\n<施工計画書名称>当初</施工計画書名称>\r\n"
                                        "<オリジナルファイル情報>\r\n<施工計画書オリジナルファイル名>PLA01_01.DOC</施工計画書オリジナルファイル名>\r\n"
                                        "<施工計画書オリジナルファイル日本語名>計画.doc</施工計画書オリジナルファイル日本語名>\r\n"
                                        "<施工計画書オリジナルファイル作成ソフトバージョン情報>Word</施工計画書オリジナルファイル作成ソフトバージョン情報>\r\n"
                                        "<オリジナルファイル内容>本文</オリジナルファイル内容>\r\n</オリジナルファイル情報>\r\n"
                                        "<その他>\r\n<請負者説明文>u</請負者説明文>\r\n<予備>a</予備>\r\n<予備>b</予備>\r\n</その他>\r\n"
                                        "</施工計画書情報>\r\n<施工計画書情報>\r\n<シリアル番号>2</シリアル番号>\r\n</施工計画書情報>\r\n</plandata>\r\n");
    txmlplanfunc p;
    ASSERT_TRUE(p.get_plandata(write(dir, QStringLiteral("plan.xml"), plan)));
    ASSERT_EQ(p.data.size(), 2u);
    EXPECT_EQ(p.data[0].sekoukeikakusyomeisyou, QStringLiteral("当初"));
    ASSERT_EQ(p.data[0].planorignal.size(), 1u);
    EXPECT_EQ(p.data[0].planorignal[0].originalfilesakuseisoftversionjyouhou, QStringLiteral("Word"));
    EXPECT_EQ(p.data[0].planorignal[0].originalfilenaiyou, QStringLiteral("本文"));
    // Repeated notes are joined with the Japanese comma 、 in this reader; the reader for the other
    // documents uses a plain comma.
    EXPECT_EQ(p.data[0].yobi, QStringLiteral("a、b"));
    EXPECT_EQ(p.data[1].serialno, QStringLiteral("2"));

    txmlfcltfunc f;
    QString fclt = plan;
    // Turns the plan file into a facility file by exchanging the stem of the element names and the
    // root name. The DTD name stays PLAN04.DTD for now, which sets up the refusal on the next
    // line.
    fclt.replace(QStringLiteral("施工計画書"), QStringLiteral("設備図書")).replace(QStringLiteral("plandata"), QStringLiteral("facilitydata"));
    EXPECT_FALSE(f.get_fcltdata(write(dir, QStringLiteral("f1.xml"), fclt)));  // PLAN04.DTD is not the facility DTD
    // replace() changes fclt in place and returns it, so the text written here is the same file
    // with the right DTD name, and it is accepted.
    ASSERT_TRUE(f.get_fcltdata(write(dir, QStringLiteral("f2.xml"), fclt.replace(QStringLiteral("PLAN04.DTD"), QStringLiteral("FCL04.DTD")))));
    ASSERT_EQ(f.data.size(), 2u);
    EXPECT_EQ(f.data[0].setubitosyomeisyou, QStringLiteral("当初"));
    // The value is still the plan's file name, since the replacements touched the Japanese stem
    // and the root name but not PLA01_01.DOC.
    EXPECT_EQ(f.data[0].fcltorignal[0].originalfilemei, QStringLiteral("PLA01_01.DOC"));
}

TEST(DocumentReaders, MeetSerialAttributesAndRelatedDrawings) {
    testsupport::TempDir dir;
    InfoRecorder info;
    // The element シリアル番号 occurs in two roles: as the record's own number 4, with the upper serial
    // number 3 as its attribute, and twice among the related material. The second record has an
    // attribute whose quote is not closed.
    const QString meet =
        head(QStringLiteral("meetdata"), QStringLiteral("MEET04.DTD")) +
        QStringLiteral("<打合せ簿情報>\r\n<シリアル番号 上位打合せ簿シリアル番号=\"3\">4</シリアル番号>\r\n<打合せ簿種類>協議</打合せ簿種類>\r\n"
                       "<関連資料>\r\n<図面ファイル名>D1.P21</図面ファイル名>\r\n<シリアル番号>7</シリアル番号>\r\n"
                       "<図面ファイル名>D2.P21</図面ファイル名>\r\n<シリアル番号>8</シリアル番号>\r\n</関連資料>\r\n"
                       "<発行日付>2019-03-26</発行日付>\r\n<オリジナルファイル情報>\r\n<打合せ簿オリジナルファイル名>M1.PDF</打合せ簿オリジナルファイル名>\r\n"
                       "</オリジナルファイル情報>\r\n<その他>\r\n<予備>x</予備>\r\n</その他>\r\n</打合せ簿情報>\r\n"
                       "<打合せ簿情報>\r\n<シリアル番号 下位打合せ簿シリアル番号=\"9>5</シリアル番号>\r\n</打合せ簿情報>\r\n</meetdata>\r\n");
    txmlmeetfunc m;
    ASSERT_TRUE(m.get_meetdata(write(dir, QStringLiteral("meet.xml"), meet)));
    // The broken attribute costs neither its own record nor the one before it: both are there.
    ASSERT_EQ(m.data.size(), 2u);
    // The numbers 7 and 8 of the related section come later in the file and must not replace the
    // record's own number.
    EXPECT_EQ(m.data[0].serialno, QStringLiteral("4"));
    EXPECT_EQ(m.data[0].jyouiutiawaseboserialbangou, QStringLiteral("3"));
    EXPECT_EQ(m.data[0].kaiutiawaseboserialbangou, QString());
    // Names and numbers alternate in the file but are collected in two separate fields, each
    // joined with 、 in file order, so the first name still belongs to the first number.
    EXPECT_EQ(m.data[0].zumenfilemei, QStringLiteral("D1.P21、D2.P21"));
    EXPECT_EQ(m.data[0].zumenserialbangou, QStringLiteral("7、8"));
    EXPECT_EQ(m.data[0].hakkouhizuke, QStringLiteral("2019-03-26"));
    ASSERT_EQ(m.data[0].meetorignal.size(), 1u);
    EXPECT_EQ(m.data[0].yobi, QStringLiteral("x"));
    // An attribute without its closing quote leaves its field empty.
    EXPECT_EQ(m.data[1].kaiutiawaseboserialbangou, QString());
}

TEST(DocumentReaders, OthrsRecordsCarryTheirSubfolder) {
    testsupport::TempDir dir;
    InfoRecorder info;
    QString s = head(QStringLiteral("othrsdata"), QStringLiteral("OTHRS04.DTD"));
    // Two subfolders with two documents each. The names of the subfolder stand once, ahead of its
    // documents, so the reader has to carry them over to the records that follow.
    for (const char* sub : {"A", "B"}) {
        s += QStringLiteral("<サブフォルダ情報>\r\n<その他サブフォルダ名>%1</その他サブフォルダ名>\r\n"
                            "<その他サブフォルダ日本語名>名%1</その他サブフォルダ日本語名>\r\n")
                 .arg(QLatin1String(sub));
        for (int i = 1; i <= 2; ++i)
            s += QStringLiteral("<その他資料情報>\r\n<資料名>%1-%2</資料名>\r\n<オリジナルファイル情報>\r\n<シリアル番号>%2</シリアル番号>\r\n"
                                "<オリジナルファイル名>f.pdf</オリジナルファイル名>\r\n</オリジナルファイル情報>\r\n"
                                "<その他>\r\n<予備>a</予備>\r\n<予備>b</予備>\r\n</その他>\r\n</その他資料情報>\r\n")
                     .arg(QLatin1String(sub))
                     .arg(i);
        s += QStringLiteral("</サブフォルダ情報>\r\n");
    }
    s += QStringLiteral("</othrsdata>\r\n");
    txmlothrsfunc o;
    ASSERT_TRUE(o.get_othrsdata(write(dir, QStringLiteral("othrs.xml"), s)));
    // The nesting is flattened in file order: A-1, A-2, B-1, B-2. Index 2 is therefore the first
    // document of B, and index 3 is B-2.
    ASSERT_EQ(o.data.size(), 4u);
    EXPECT_EQ(o.data[2].subfoldermei, QStringLiteral("B"));
    EXPECT_EQ(o.data[2].subfoldernihongomei, QStringLiteral("名B"));
    EXPECT_EQ(o.data[3].siryoumei, QStringLiteral("B-2"));
    // The original file has a serial number of its own, which restarts in each subfolder: the
    // second document of B has 2, not 4.
    EXPECT_EQ(o.data[3].othrsorignal[0].serialno, QStringLiteral("2"));
    // This reader joins repeated notes with a plain comma, unlike the 、 of the plan reader.
    EXPECT_EQ(o.data[0].yobi, QStringLiteral("a,b"));
}

TEST(DocumentReaders, ReportSoftwareSectionOnlyAfterTheFirstReport) {
    testsupport::TempDir dir;
    InfoRecorder info;
    const QString software = QStringLiteral("<ソフトウェア情報>\r\n<ソフトウェア名>作成ソフト</ソフトウェア名>\r\n</ソフトウェア情報>\r\n");
    // Report and software section are kept as separate pieces so that the same contents can be put
    // together in both orders.
    const QString report = QStringLiteral(
        "<報告書ファイル情報>\r\n<報告書名>報告書</報告書名>\r\n<報告書オリジナルファイル情報>\r\n"
        "<報告書オリジナルファイル名>R_01.DOC</報告書オリジナルファイル名>\r\n</報告書オリジナルファイル情報>\r\n"
        "<その他>\r\n<受注者説明文>c</受注者説明文>\r\n</その他>\r\n</報告書ファイル情報>\r\n");
    const QString h = head(QStringLiteral("reportdata"), QStringLiteral("REP04.DTD"));
    txmlreportfunc r;
    // The report comes first here, so the software section after it is taken: the flag is set and
    // the name is filled.
    ASSERT_TRUE(r.get_reportdata(write(dir, QStringLiteral("r1.xml"), h + report + software + QStringLiteral("</reportdata>\r\n"))));
    EXPECT_TRUE(r.flagsoftwarejyouhouexist);
    EXPECT_EQ(r.softwaremei, QStringLiteral("作成ソフト"));
    ASSERT_EQ(r.data.size(), 1u);
    EXPECT_EQ(r.data[0].reportorignal[0].originalfilemei, QStringLiteral("R_01.DOC"));
    EXPECT_EQ(r.data[0].jyutyuusyasetumeibun, QStringLiteral("c"));
    // The same object reads the second file, in which the software section stands before the
    // report. The section is passed over, and the flag and name of the first read must be gone, or
    // the two checks below would see old values.
    ASSERT_TRUE(r.get_reportdata(write(dir, QStringLiteral("r2.xml"), h + software + report + QStringLiteral("</reportdata>\r\n"))));
    EXPECT_FALSE(r.flagsoftwarejyouhouexist);
    EXPECT_EQ(r.softwaremei, QString());
}

TEST(DocumentReaders, RecordsBeyondTheCapacityAreLeftOutWithOneMessage) {
    testsupport::TempDir dir;
    InfoRecorder info;
    QString s = head(QStringLiteral("plandata"), QStringLiteral("PLAN04.DTD"));
    // Two records more than the capacity, numbered from 1, so that the serial number of the last
    // one kept tells which were dropped.
    for (int i = 1; i <= kMaxDocuments + 2; ++i)
        s += QStringLiteral("<施工計画書情報>\r\n<シリアル番号>%1</シリアル番号>\r\n</施工計画書情報>\r\n").arg(i);
    s += QStringLiteral("</plandata>\r\n");
    txmlplanfunc p;
    // Too many records do not make the read fail; the surplus is left out and reported.
    ASSERT_TRUE(p.get_plandata(write(dir, QStringLiteral("plan.xml"), s)));
    EXPECT_EQ(p.data.size(), size_t(kMaxDocuments));
    // The first kMaxDocuments records are kept in order and the tail is dropped; a late record
    // does not overwrite an earlier one.
    EXPECT_EQ(p.data.back().serialno, QString::number(kMaxDocuments));
    // Two records were left out, yet the user is told once and not once for each.
    ASSERT_EQ(info.shown.size(), 1);
    // The number is written out here and not taken from kMaxDocuments, so a change of the capacity
    // in the message needs a change of this line too.
    EXPECT_TRUE(info.shown[0].contains(QStringLiteral("1000件")));
}
