// The document writers (MEET, PLAN, OTHRS, FACILITY, REPORT) from fixture records.
#include "delivery/deliverycheck.h"
#include "delivery/documentxml.h"
#include "delivery/seikasakusei.h"
#include "inputassist/valuecheck.h"
#include "deliveryfixture.h"
#include "platform/cp932.h"
#include "platform/errorchain.h"

#include <QDirIterator>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sys/stat.h>

using namespace t4;
using namespace deliverytest;
using testsupport::readBytes;
using testsupport::TempDir;

namespace {

// Fields 1..n joined as the document screens store them; unnamed fields are empty.
QString fields(int n, const std::map<int, QString>& values) {
    // Keys are the 1-based field numbers and must lie in 1..n, because k - 1 indexes the list
    // directly. fields(8, {{6, x}}) puts x into f[5] and leaves the other seven as empty strings,
    // so the result still carries eight "#$" marks and later fields keep their positions.
    QStringList f(n);
    for (const auto& [k, v] : values) f[k - 1] = v;
    return edits(f);
}

// Runs a single document writer without the whole creation around it. tmp is declared first, so
// the temporary folder exists before the members and the constructor body that use it and is
// removed after them. Tests reach a writer through state, options and svc, and may replace single
// services on svc before the call.
struct Writer {
    TempDir tmp;
    tdeliverystate state;
    QStringList notices;
    tdeliveryservices svc = default_delivery_services();
    tdocxml_options options;

    // The capacity is in MB; tests pass a small one to force a second Disk folder. The out folder
    // is created before state.start gets its path, and src lies beside it, so linked files are not
    // mixed with delivered ones.
    explicit Writer(double capacityMb = 650, const QString& dtds = shippedData() + "/電子成果関係") {
        QDir().mkpath(tmp.file("out"));
        QDir().mkpath(tmp.file("src"));
        state.start(tmp.file("out"), capacityMb, dtds);
        // The lambda keeps a pointer to this Writer, so the object has to stay where it was built;
        // in a copy or a moved object the notices would still go to the old one. Tests compare the
        // whole notices list, which also proves that no further message was given.
        svc.notice = [this](const QString& s) { notices << s; };
        options.exefolder = shippedData();
    }
    // The name may carry subfolders, which are created here. The content is just the fill
    // character repeated, not a real PDF or drawing; different fills or sizes let a test tell by
    // the bytes which source file ended up under a delivered name.
    QString source(const QString& name, qint64 bytes = 100, char fill = 'x') {
        const QString p = tmp.file("src/" + name);
        QDir().mkpath(QFileInfo(p).path());
        testsupport::writeBytes(p, QByteArray(bytes, fill));
        return p;
    }
    QString disk(int n, const QString& rel) const { return state.disk_path(n) + "/" + rel; }
    QString text(int n, const QString& rel) const { return plat::fromCp932(readBytes(disk(n, rel))); }
    // The text ends with a line break, so the split yields an empty string at the end, which is
    // dropped. Without that, the line counts would be one too high and l.last() would not be the
    // closing root tag.
    QStringList lines(int n, const QString& rel) const {
        QStringList l = text(n, rel).split("\r\n");
        if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
        return l;
    }
    // Returns an empty string for a valid file, otherwise the xmllint report. Both paths are
    // relative to Disk n. It is a std::string so that a failing EXPECT_EQ prints the report
    // readably.
    std::string valid(int n, const QString& xml, const QString& dtd) const {
        return dtdProblems(disk(n, xml), disk(n, dtd)).toStdString();
    }
};

// The order decides the place in the delivery, counted from 1, and a negative one marks a record
// that is not to be delivered. The subfolder matters to the OTHRS tests, which pass names such as
// ORG001; the other kinds leave it empty.
tdocument_record doc(const QString& name, const QString& editsText, const QStringList& files, int order,
                     const QString& subfolder = {}) {
    tdocument_record d;
    d.name = name;
    d.edits = editsText;
    d.files = files;
    d.order = order;
    d.subfoldername = subfolder;
    return d;
}

// A complete plan of one file.
QString planFields() { return fields(8, {{6, listOf({"計画書"})}, {7, listOf({"Word 2016"})}, {8, listOf({"本文"})}}); }

// A complete meeting record.
QString meetFields(std::map<int, QString> over = {}) {
    // The lists in 12, 13 and 14 run in parallel, one item per linked file: Japanese name,
    // software, content. Two items are given here, so a record with one file uses the first of
    // each and one with three files has nothing for its third. Field 18 is a flag, "#" and a date,
    // as in "1#2019/04/01".
    std::map<int, QString> v{{4, "協議"}, {11, "監督員"}, {12, listOf({"協議書", "図面"})},
                             {13, listOf({"Word", "AutoCAD"})}, {14, listOf({"本文", "位置図"})},
                             {15, "現場代理人"}, {16, "2019/03/26"}, {17, "2019/03/27"}, {18, "0#"}};
    // An override replaces a default or adds a field that has none. An empty string blanks a
    // default, so meetFields({{17, ""}}) is a complete meeting except for its received date.
    for (const auto& [k, s] : over) v[k] = s;
    return fields(18, v);
}

}  // namespace

TEST(MeetXml, DocumentsGoInListOrderWithSerialsAndFileNames) {
    Writer w;
    const QString a = w.source("a/協議書.pdf", 10, 'a');
    const QString b = w.source("b/plan.dxf", 20, 'b');
    const QString c = w.source("b/memo", 30, 'c');
    const QString tif = w.source("raster.tif", 40, 't');
    // Answers a path ending in .dxf with the prepared TIFF and gives back other paths unchanged.
    // plan.dxf must therefore arrive as M0002_01.TIF with the bytes of raster.tif: both extension
    // and content come from the converted file, while the number still follows the place in the
    // record.
    w.svc.rasterize_dxf = [&](const QString& p, QString*) { return p.endsWith(".dxf") ? tif : p; };
    // The record with order 2 comes before the one with order 1, so position in the vector and
    // order disagree. 一番目 must get serial 1 and the M0001 names, 二番目 serial 2 and M0002. The third
    // has order -1 and must appear neither in the XML nor in ORG.
    std::vector<tdocument_record> docs{
        doc("二番目", meetFields({{2, "007"}, {10, "a,b、c"}, {18, "1#2019/04/01"}}), {b, c, a}, 2),
        doc("一番目", meetFields({{3, "12"}}), {a}, 1),
        doc("載せない", meetFields(), {a}, -1),
    };
    const tdocxml_result r = make_MEET_XML(w.state, docs, w.options, w.svc);
    ASSERT_TRUE(r.written);
    EXPECT_EQ(r.documents, 2);
    EXPECT_EQ(readBytes(w.disk(1, "MEET/ORG/M0001_01.PDF")), readBytes(a));
    EXPECT_EQ(readBytes(w.disk(1, "MEET/ORG/M0002_01.TIF")), readBytes(tif));
    EXPECT_EQ(readBytes(w.disk(1, "MEET/ORG/M0002_02")), readBytes(c));  // no extension, none added
    EXPECT_EQ(readBytes(w.disk(1, "MEET/ORG/M0002_03.PDF")), readBytes(a));
    // One file from the first meeting and three from the second. a is linked by both and delivered
    // twice under different names; the unlisted meeting links it too and would make a fifth file
    // if it were copied.
    EXPECT_EQ(QDir(w.disk(1, "MEET/ORG")).entryList(QDir::Files).size(), 4);

    const QStringList l = w.lines(1, "MEET/MEET.XML");
    // The expected start covers the whole first meeting and the first lines of the second. Field 3
    // becomes an attribute of the serial element, and "007" in field 2 of the second meeting is
    // written as the number 7. The lines are compared one by one, so indentation and element order
    // count as well.
    const QStringList head{"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>", "<!DOCTYPE meetdata SYSTEM \"MEET04.DTD\">",
                           "<meetdata DTD_version=\"04\">", "<打合せ簿情報>",
                           "\t<シリアル番号 下位打合せ簿シリアル番号=\"12\">1</シリアル番号>", "\t<打合せ簿種類>協議</打合せ簿種類>",
                           "\t<打合せ簿名称>一番目</打合せ簿名称>", "\t<作成者>現場代理人</作成者>", "\t<提出先>監督員</提出先>",
                           "\t<発行日付>2019-03-26</発行日付>", "\t<受理日付>2019-03-27</受理日付>",
                           "\t<オリジナルファイル情報>", "\t\t<打合せ簿オリジナルファイル名>M0001_01.PDF</打合せ簿オリジナルファイル名>",
                           "\t\t<打合せ簿オリジナルファイル日本語名>協議書</打合せ簿オリジナルファイル日本語名>",
                           "\t\t<打合せ簿オリジナルファイル作成ソフトバージョン情報>Word</打合せ簿オリジナルファイル作成ソフトバージョン情報>",
                           "\t\t<オリジナルファイル内容>本文</オリジナルファイル内容>", "\t</オリジナルファイル情報>", "\t<その他>",
                           "\t\t<請負者説明文/>", "\t\t<発注者説明文/>", "\t\t<予備/>", "\t</その他>", "</打合せ簿情報>",
                           "<打合せ簿情報>", "\t<シリアル番号 上位打合せ簿シリアル番号=\"7\">2</シリアル番号>"};
    ASSERT_GE(l.size(), head.size());
    EXPECT_EQ(l.mid(0, head.size()), head);
    const QString t = w.text(1, "MEET/MEET.XML");
    EXPECT_TRUE(t.contains("\t<完了日付>2019-04-01</完了日付>\r\n"));
    EXPECT_EQ(t.count("<完了日付>"), 1);  // "0#" writes none
    // Field 10 holds "a,b、c": the ASCII comma and the Japanese comma both separate, which gives
    // three 予備 elements. The first meeting leaves the field empty and gets a single empty element
    // instead, as the expected start above shows.
    EXPECT_TRUE(t.contains("\t\t<予備>a</予備>\r\n\t\t<予備>b</予備>\r\n\t\t<予備>c</予備>\r\n"));
    // Three files, two items per list: the third file has only its name.
    EXPECT_TRUE(t.contains("<打合せ簿オリジナルファイル名>M0002_03.PDF</打合せ簿オリジナルファイル名>\r\n\t</オリジナルファイル情報>"));
    EXPECT_TRUE(l.last() == "</meetdata>");
    // The software tag is the fourth line from the end, with two more lines between it and the
    // closing root tag. The spaces around the version are part of the comparison.
    EXPECT_EQ(l.at(l.size() - 4), "<ソフトメーカ用TAG>ソフトウェア名:テッセル電子納品4 Ver 3.69 </ソフトメーカ用TAG>");
    // A file without software and content breaks the DTD: the check before writing refuses it.
    EXPECT_NE(w.valid(1, "MEET/MEET.XML", "MEET/MEET04.DTD"), "");
}

TEST(MeetXml, RelatedDocumentsAndValuesAreConvertedAndEscaped) {
    Writer w;
    // The name mixes half-width kana with characters that XML reserves. ｶﾞ is two characters, a
    // kana and its voicing mark, and must become the single ガ, so conversion is more than a
    // one-to-one mapping. Field 5 goes the other way, from full-width ＡＢ１ to AB1, and field 6 is
    // split into two drawing names.
    std::vector<tdocument_record> docs{
        doc("ｶﾞｰﾄﾞ&<1>", meetFields({{5, "ＡＢ１"}, {6, "D1.P21、D2.P21"}, {7, "3"}, {8, "説明"}}), {}, 1)};
    ASSERT_TRUE(make_MEET_XML(w.state, docs, w.options, w.svc).written);
    const QString t = w.text(1, "MEET/MEET.XML");
    EXPECT_TRUE(t.contains("\t<打合せ簿名称>ガード&amp;&lt;1&gt;</打合せ簿名称>\r\n"));
    EXPECT_TRUE(t.contains("\t<管理区分>AB1</管理区分>\r\n"));
    EXPECT_TRUE(t.contains("\t<関連資料>\r\n\t\t<図面ファイル名>D1.P21</図面ファイル名>\r\n\t\t<図面ファイル名>D2.P21</図面ファイル名>\r\n"
                           "\t\t<シリアル番号>3</シリアル番号>\r\n\t</関連資料>\r\n"));
    EXPECT_TRUE(t.contains("\t\t<請負者説明文>説明</請負者説明文>\r\n"));
    EXPECT_FALSE(t.contains("<オリジナルファイル情報>"));
    // A meeting needs a file: the check before writing refuses one without.
    EXPECT_NE(w.valid(1, "MEET/MEET.XML", "MEET/MEET04.DTD"), "");
}

// The edits are an empty string, without even the separators, as for a record whose fields were
// not filled in. The writer has to cope with the absent fields and refuse the record at the issue
// date, naming the document, instead of writing a meeting without dates.
TEST(MeetXml, AnEmptyRecordStopsAtItsIssueDate) {
    Writer w;
    // The message is needed, not just the fact of a throw, so the call is wrapped by hand.
    // ADD_FAILURE marks the case where the writer returned normally; it does not throw, so the
    // catch below does not swallow it.
    try {
        make_MEET_XML(w.state, {doc("開いていない打合せ簿", QString(), {}, 1)}, w.options, w.svc);
        ADD_FAILURE() << "written";
    } catch (const plat::Error& e) {
        const QString m = plat::failureText(e);
        EXPECT_TRUE(m.startsWith("Error #11412")) << m.toStdString();
        EXPECT_TRUE(m.contains("打合せ簿「開いていない打合せ簿」の発行日付が未入力です。")) << m.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(w.disk(1, "MEET/MEET.XML")));
    // A received date alone missing stops too; an empty completion date is no value at all.
    Writer v;
    // The two records differ in one field each: without the received date the writer throws,
    // without the completion date it writes the meeting and leaves the element out. The second
    // call uses the same state, so a refused meeting must not leave it unusable.
    EXPECT_THROW(make_MEET_XML(v.state, {doc("受理前", meetFields({{17, ""}}), {}, 1)}, v.options, v.svc), plat::Error);
    ASSERT_TRUE(make_MEET_XML(v.state, {doc("完了前", meetFields({{18, ""}}), {}, 1)}, v.options, v.svc).written);
    EXPECT_FALSE(v.text(1, "MEET/MEET.XML").contains("<完了日付"));
}

TEST(MeetXml, BadValuesStopTheWriterNamingTheDocument) {
    struct Case {
        std::map<int, QString> over;
        // Holds the message from the field name onwards. The part before it, the kind and the
        // document name in brackets, is the same in the three cases and is put in front where the
        // message is compared.
        const char* says;
    } cases[] = {{{{16, "来週"}}, "発行日付「来週」は日付として読めません"},
                 {{{18, "1#いつか"}}, "完了日付「いつか」は日付として読めません"},
                 {{{2, "七"}}, "上位打合せ簿シリアル番号「七」は数値ではありません"}};
    for (const Case& c : cases) {
        // A fresh Writer for each case, so folders or state from one refused call cannot influence
        // the next.
        Writer w;
        try {
            make_MEET_XML(w.state, {doc("第3回協議", meetFields(c.over), {}, 1)}, w.options, w.svc);
            ADD_FAILURE() << c.says;
        } catch (const plat::Error& e) {
            const QString m = plat::failureText(e);
            EXPECT_TRUE(m.startsWith("Error #11412")) << m.toStdString();
            EXPECT_TRUE(m.contains(QStringLiteral("打合せ簿「第3回協議」の") + c.says)) << m.toStdString();
        }
    }
}

// A linked file that is gone stops the writer naming it; a folder or a named pipe in its place is
// named for what it is.
TEST(MeetXml, MissingLinkedFileStopsTheWriter) {
    const struct {
        const char* what;
        // Puts something at the linked path, or nothing. An ASSERT leaves just the function it
        // stands in and needs one that returns void, which is why these lambdas have no result.
        std::function<void(const QString&)> make;
        QString said;
    } cases[] = {
        {"nothing", [](const QString&) {}, " が見つかりません。"},
        {"folder", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p)); }, " を読み込めません（ファイルの代わりにフォルダがあります）。"},
        {"named pipe", [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0); },
         " を読み込めません（ファイルの代わりに名前付きパイプがあります）。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Writer w;
        // The path is built by hand because source() would create the file. The src folder exists
        // already from the Writer constructor, which mkfifo needs, since it does not create parent
        // folders.
        const QString linked = w.tmp.file("src/協議.pdf");
        c.make(linked);
        try {
            make_MEET_XML(w.state, {doc("打合せ", meetFields(), {linked}, 1)}, w.options, w.svc);
            ADD_FAILURE() << "the writer went on";
        } catch (const plat::Error& e) {
            // Compares the end of the message: document name, full path and reason must close it
            // with nothing after them. What stands before, such as the error number, is left open
            // here.
            EXPECT_TRUE(e.message().endsWith("「打合せ」のファイル " + linked + c.said)) << e.message().toStdString();
        }
    }
}

TEST(MeetXml, YearBefore2000IsToldAndWritten) {
    Writer w;
    ASSERT_TRUE(make_MEET_XML(w.state, {doc("古い", meetFields({{16, "1999/12/31"}}), {}, 1)}, w.options, w.svc).written);
    EXPECT_TRUE(w.text(1, "MEET/MEET.XML").contains("<発行日付>1999-12-31</発行日付>"));
    // An early year is a notice and not a refusal, so the date is written as entered. The whole
    // list is compared: the issue date of 1999 gives one notice and the received date of 2019
    // none.
    EXPECT_EQ(w.notices, QStringList{"error #112045   年＝1999"});
}

TEST(DocumentKinds, NoDocumentsStillMakeFoldersAndAnEmptyFile) {
    struct Case {
        const char* folder;
        const char* dtd;
        const char* root;
        // The software tag follows the root element without indentation in MEET and with one tab
        // in the other two kinds.
        const char* trailerIndent;
        bool valid;  // MEET and PLAN need a document: the check before writing refuses them empty
    } cases[] = {{"MEET", "MEET04.DTD", "meetdata", "", false}, {"PLAN", "PLAN04.DTD", "plandata", "\t", false},
                 {"FACILITY", "FCL03.DTD", "facilitydata", "\t", true}};
    for (const Case& c : cases) {
        Writer w;
        const QString folder = QString::fromLatin1(c.folder);
        tdocxml_result r;
        // MEET gets one record with order -1 while the other two get an empty list. Both have to
        // count as no documents and give the same short file.
        if (folder == "MEET") r = make_MEET_XML(w.state, {doc("x", meetFields(), {}, -1)}, w.options, w.svc);
        if (folder == "PLAN") r = make_PLAN_XML(w.state, {}, w.options, w.svc);
        if (folder == "FACILITY") r = make_FACILITY_XML(w.state, {}, w.options, w.svc);
        ASSERT_TRUE(r.written);
        EXPECT_TRUE(QFileInfo(w.disk(1, folder + "/ORG")).isDir());
        const QStringList l = w.lines(1, folder + "/" + folder + ".XML");
        // Seven lines are left when no document is written: the declaration, the DOCTYPE and the
        // root start tag, then the trailer starting at index 3, and the root end tag at index 6.
        // The ASSERT also guards the fixed indexes used below it.
        ASSERT_EQ(l.size(), 7) << l.join("|").toStdString();
        EXPECT_TRUE(l[1].contains(c.dtd));
        EXPECT_TRUE(l[3].startsWith(QString::fromLatin1(c.trailerIndent) + "<ソフトメーカ用TAG>"));
        EXPECT_EQ(l[6], QStringLiteral("</%1>").arg(c.root));
        EXPECT_EQ(w.valid(1, folder + "/" + folder + ".XML", folder + "/" + c.dtd).empty(), c.valid) << c.folder;
    }
}

TEST(PlanXml, TreeNamesAndTrailer) {
    Writer w;
    std::vector<tdocument_record> docs;
    const QString pdf = w.source("計画.pdf");
    // A hundred plans take the serial across two changes of width. Three of them have files,
    // enough to check the names: the number is padded to two digits and simply grows after 99,
    // giving PLA01, PLA10 and PLA100. Just the first has a field 5, so the others show the empty
    // form of 予備.
    for (int n = 1; n <= 100; ++n) {
        QStringList files;
        if (n == 1 || n == 10 || n == 100) files = {pdf, pdf};
        docs.push_back(doc(QStringLiteral("計画%1").arg(n),
                           fields(8, {{1, "書かない1"}, {2, "書かない2"}, {5, n == 1 ? "a、b" : ""},
                                      {6, listOf({"本文", "図"})}, {8, listOf({"内容1", "内容2"})}}),
                           files, n));
    }
    ASSERT_TRUE(make_PLAN_XML(w.state, docs, w.options, w.svc).written);
    for (const char* name : {"PLA01_01.PDF", "PLA10_02.PDF", "PLA100_01.PDF"})
        EXPECT_TRUE(QFileInfo::exists(w.disk(1, QStringLiteral("PLAN/ORG/") + name))) << name;
    const QStringList l = w.lines(1, "PLAN/PLAN.XML");
    const QStringList first{"<plandata DTD_version=\"04\">", "\t<施工計画書情報>", "\t\t<シリアル番号>1</シリアル番号>",
                            "\t\t<施工計画書名称>計画1</施工計画書名称>", "\t\t<オリジナルファイル情報>",
                            "\t\t\t<施工計画書オリジナルファイル名>PLA01_01.PDF</施工計画書オリジナルファイル名>",
                            "\t\t\t<施工計画書オリジナルファイル日本語名>本文</施工計画書オリジナルファイル日本語名>",
                            "\t\t\t<オリジナルファイル内容>内容1</オリジナルファイル内容>", "\t\t</オリジナルファイル情報>"};
    // Starts at index 2, after the XML declaration and the DOCTYPE, which the test of empty kinds
    // looks at.
    EXPECT_EQ(l.mid(2, first.size()), first);
    const QString t = w.text(1, "PLAN/PLAN.XML");
    EXPECT_FALSE(t.contains("書かない"));
    EXPECT_TRUE(t.contains("\t\t\t<予備>a</予備>\r\n\t\t\t<予備>b</予備>\r\n"));
    EXPECT_TRUE(t.contains("\t\t\t<予備/>\r\n"));
    // The PLAN trailer has two spaces before Ver where MEET and FACILITY have one. The text is
    // compared exactly, so sharing one trailer string between the kinds would break a test.
    EXPECT_TRUE(t.contains("\t<ソフトメーカ用TAG>ソフトウェア名:テッセル電子納品4  Ver 3.69 </ソフトメーカ用TAG>\r\n"));
    // Plans without files or software break the DTD: the check before writing refuses them.
    EXPECT_NE(w.valid(1, "PLAN/PLAN.XML", "PLAN/PLAN04.DTD"), "");
}

TEST(FacilityXml, Version03WithItsNames) {
    Writer w;
    // The extension is in capitals here, and the service answers any path with the TIFF. The
    // delivered file must take both its bytes and its .TIF extension from that answer.
    const QString dxf = w.source("機器.DXF");
    const QString tif = w.source("kari.tif", 50, 't');
    w.svc.rasterize_dxf = [&](const QString&, QString*) { return tif; };
    // All eight fields are empty, yet the result validates below: this DTD accepts a file without
    // software and content, unlike those of MEET and PLAN.
    ASSERT_TRUE(make_FACILITY_XML(w.state, {doc("受変電設備", fields(8, {}), {dxf}, 1)}, w.options, w.svc).written);
    EXPECT_EQ(readBytes(w.disk(1, "FACILITY/ORG/FCL01_01.TIF")), readBytes(tif));
    const QString t = w.text(1, "FACILITY/FACILITY.XML");
    EXPECT_TRUE(t.contains("<!DOCTYPE facilitydata SYSTEM \"FCL03.DTD\">\r\n<facilitydata DTD_version=\"03\">\r\n"));
    EXPECT_TRUE(t.contains("\t\t<設備図書名称>受変電設備</設備図書名称>\r\n"));
    EXPECT_TRUE(t.contains("\t<ソフトメーカ用TAG>ソフトウェア名:テッセル電子納品4 Ver 3.69 </ソフトメーカ用TAG>"));
    EXPECT_EQ(w.valid(1, "FACILITY/FACILITY.XML", "FACILITY/FCL03.DTD"), "");
}

TEST(DocumentKinds, KindLargerThanTheMediumIsToldAndGoesToTheNextDisk) {
    Writer w(1);  // 0.9 MB per Disk folder
    w.state.siyouryou = 0.5;
    // With 1,200,000 bytes the file is larger than a whole Disk folder, so moving on cannot make
    // it fit. The user is told once and the kind is still delivered, complete on Disk 2. Disk 1
    // must not keep a PLAN folder that was begun there.
    const QString big = w.source("big.pdf", 1200000);
    ASSERT_TRUE(make_PLAN_XML(w.state, {doc("大きい", fields(8, {}), {big}, 1)}, w.options, w.svc).written);
    EXPECT_EQ(w.notices, QStringList{"error #4434"});
    EXPECT_EQ(w.state.diskno, 2);
    EXPECT_TRUE(QFileInfo::exists(w.disk(2, "PLAN/ORG/PLA01_01.PDF")));
    EXPECT_FALSE(QFileInfo::exists(w.disk(1, "PLAN")));
}

// ---- OTHRS

namespace {
// Every named file with its software and content unless the caller says otherwise.
QString othrsFields(const QStringList& names, std::map<int, QString> over = {}) {
    QStringList soft, content;
    // The comma joins two appends into one loop body, so both lists get one item per name. With no
    // names they stay empty, which suits a document without files.
    for (qsizetype i = 0; i < names.size(); ++i) soft << "Acrobat", content << "資料";
    std::map<int, QString> v{{1, listOf(names)}, {3, listOf(soft)}, {4, listOf(content)}};
    for (const auto& [k, s] : over) v[k] = s;
    return fields(7, v);
}
}  // namespace

TEST(OthrsXml, SubfoldersWithSerialsAcrossThemAndUnnamedOnesReported) {
    Writer w;
    const QString p = w.source("p.pdf", 10, 'p'), q = w.source("q.xls", 20, 'q');
    // Entered order and delivered order differ on purpose. Subfolders go first, then order within
    // them: 基準 and ファイルなし in ORG001, then 試験結果 in ORG003. The second entry of the subfolder names
    // is empty, so ORG002 is unnamed and 迷子, which belongs to it, must be left out and reported.
    std::vector<tdocument_record> docs{
        doc("試験結果", othrsFields({"試験1.pdf", "試験2.xls"}, {{2, listOf({"試験一"})}}), {p, q}, 3, "ORG003"),
        doc("基準", othrsFields({"基準.pdf", "基準.xls"}, {{5, "予備調査"}}), {p, q}, 1, "ORG001"),
        doc("迷子", othrsFields({"迷子.pdf"}), {p}, 2, "ORG002"),
        doc("ファイルなし", othrsFields({}), {}, 4, "ORG001"),
    };
    const tdocxml_result r = make_OTHRS_XML(w.state, docs, {"基準書", "", "試験成績"}, w.options, w.svc);
    ASSERT_TRUE(r.written);
    EXPECT_FALSE(r.stopped);
    EXPECT_EQ(r.othrs_subfolders, (QStringList{"基準書", "", "試験成績"}));
    ASSERT_EQ(r.leftout.size(), 1);
    EXPECT_TRUE(r.leftout[0].contains("その他資料「迷子」")) << r.leftout[0].toStdString();
    EXPECT_EQ(QDir(w.disk(1, "OTHRS")).entryList(QDir::Dirs | QDir::NoDotAndDotDot), (QStringList{"ORG001", "ORG003"}));
    EXPECT_EQ(readBytes(w.disk(1, "OTHRS/ORG001/基準.xls")), readBytes(q));
    EXPECT_EQ(readBytes(w.disk(1, "OTHRS/ORG003/試験1.pdf")), readBytes(p));

    const QString t = w.text(1, "OTHRS/OTHRS.XML");
    QStringList serials;
    // The opening tag is eight characters long, so at + 8 is the first digit of the number and
    // also where the next search starts. Reading one digit is enough because four files are
    // numbered here. The numbers count files, not documents, and go on from ORG001 into ORG003.
    for (qsizetype at = 0; (at = t.indexOf("<シリアル番号>", at)) >= 0; at += 8) serials << t.mid(at + 8, 1);
    EXPECT_EQ(serials, (QStringList{"1", "2", "3", "4"}));
    EXPECT_TRUE(t.contains("\t<サブフォルダ情報>\r\n\t\t<その他サブフォルダ名>ORG001</その他サブフォルダ名>\r\n"
                           "\t\t<その他サブフォルダ日本語名>基準書</その他サブフォルダ日本語名>\r\n\t<その他資料情報>\r\n"
                           "\t\t<資料名>基準</資料名>\r\n\t<オリジナルファイル情報>\r\n\t\t<シリアル番号>1</シリアル番号>\r\n"
                           "\t\t<オリジナルファイル名>基準.pdf</オリジナルファイル名>\r\n"));
    EXPECT_TRUE(t.contains("\t\t\t<予備>予備調査</予備>\r\n"));
    // A document without files: its name and その他 only.
    EXPECT_TRUE(t.contains("\t\t<資料名>ファイルなし</資料名>\r\n\t\t<その他>\r\n"));
    EXPECT_FALSE(t.contains("迷子"));
    EXPECT_EQ(w.valid(1, "OTHRS/OTHRS.XML", "OTHRS/OTHRS04.DTD"), "");
}

TEST(OthrsXml, UnusableDeliveredNamesStopBeforeAnythingIsCopied) {
    struct Case {
        QStringList first, second;
        const char* says;
    } cases[] = {{{"写真.pdf"}, {"写真.pdf"}, "error #7432-2 "},
                 {{"写真.pdf"}, {"写真.PDF"}, "error #7432-2 "},  // one file on a Windows medium
                 {{"a.pdf"}, {""}, "ファイル名に使えません"},
                 {{"a.pdf"}, {"../b.pdf"}, "ファイル名に使えません"},
                 {{"a.pdf"}, {}, "ファイル名に使えません"}};
    for (const Case& c : cases) {
        Writer w;
        const QString p = w.source("p.pdf");
        std::vector<tdocument_record> docs{doc("一", othrsFields(c.first), {p}, 1, "ORG001"),
                                           doc("二", othrsFields(c.second), {p}, 2, "ORG001")};
        // A bad name does not throw: the result says stopped, and a single notice explains it. The
        // names of all documents must be checked before the first copy, since the first document
        // is fine in each case and the OTHRS folder still may not appear.
        const tdocxml_result r = make_OTHRS_XML(w.state, docs, {"資料"}, w.options, w.svc);
        EXPECT_TRUE(r.stopped);
        EXPECT_FALSE(r.written);
        ASSERT_EQ(w.notices.size(), 1);
        EXPECT_TRUE(w.notices[0].contains(QString::fromUtf8(c.says))) << w.notices[0].toStdString();
        EXPECT_FALSE(QFileInfo::exists(w.disk(1, "OTHRS")));
    }
    // The same name in two subfolders is no clash.
    Writer w;
    const QString p = w.source("p.pdf");
    // The photo name repeats, but ORG001 and ORG002 are separate folders, so uniqueness is
    // required per subfolder and not for the whole of OTHRS.
    std::vector<tdocument_record> docs{doc("一", othrsFields({"写真.pdf"}), {p}, 1, "ORG001"),
                                       doc("二", othrsFields({"写真.pdf"}), {p}, 2, "ORG002")};
    EXPECT_TRUE(make_OTHRS_XML(w.state, docs, {"甲", "乙"}, w.options, w.svc).written);
    EXPECT_EQ(w.valid(1, "OTHRS/OTHRS.XML", "OTHRS/OTHRS04.DTD"), "");
}

TEST(OthrsXml, DuplicateMessageAsTheScreenNamesIt) {
    Writer w;
    const QString p = w.source("p.pdf");
    make_OTHRS_XML(w.state, {doc("一", othrsFields({"写真.pdf", "写真.pdf"}), {p, p}, 1, "ORG001")}, {"資料"},
                   w.options, w.svc);
    // Here the clash lies within one document that uses the name for both of its files. The name
    // is listed once, and the lines of the message are separated by carriage returns alone.
    EXPECT_EQ(w.notices, QStringList{"error #7432-2 \r＜その他資料データ入力＞サブ画面のオリジナルファイル名のXMLファイル内の\r"
                                     "入力箇所に下記のファイル名が重複して入力されています。\rすべて別々の名前に修正してください。\r"
                                     "    写真.pdf"});
}

namespace {
// A road-facility OTHRS folder written against the 03 DTD.
QString roadFolder(const TempDir& tmp, bool with03 = true, bool utf8 = false) {
    // The folder lies outside the delivery, because road data are input that the writer copies.
    // With with03 it gets a DTD file under the 03 name, filled with the content of the shipped 04
    // one, and without it there is no DTD beside the XML at all.
    const QString road = tmp.file("road/道路施設/OTHRS");
    QDir().mkpath(road + "/ORG999");
    testsupport::writeBytes(road + "/ORG999/施設台帳.pdf", "PDF");
    if (with03) testsupport::writeBytes(road + "/OTHRS03.DTD", readBytes(shippedData() + "/電子成果関係/OTHRS04.DTD"));
    // The document name is "03" including its quotation marks, the same characters as the version
    // attribute. Bringing the file to 04 by replacing that text everywhere would damage the value,
    // so this line reveals a conversion that touches more than the DOCTYPE and the root element.
    // The twenty lines are counted again after conversion.
    const QStringList xml{"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>",
                          with03 ? "<!DOCTYPE othrsdata SYSTEM \"OTHRS03.DTD\">" : "<!DOCTYPE othrsdata SYSTEM \"OTHRS04.DTD\">",
                          with03 ? "<othrsdata DTD_version=\"03\">" : "<othrsdata DTD_version=\"04\">",
                          "\t<サブフォルダ情報>",
                          "\t\t<その他サブフォルダ名>ORG999</その他サブフォルダ名>",
                          "\t\t<その他サブフォルダ日本語名>道路施設基本データ</その他サブフォルダ日本語名>",
                          "\t<その他資料情報>",
                          "\t\t<資料名>\"03\"</資料名>",
                          "\t<オリジナルファイル情報>",
                          "\t\t<シリアル番号>1</シリアル番号>",
                          "\t\t<オリジナルファイル名>施設台帳.pdf</オリジナルファイル名>",
                          "\t\t<オリジナルファイル作成ソフトバージョン情報>Acrobat</オリジナルファイル作成ソフトバージョン情報>",
                          "\t\t<オリジナルファイル内容>施設の台帳</オリジナルファイル内容>",
                          "\t</オリジナルファイル情報>",
                          "\t\t<その他>",
                          "\t\t\t<予備>予備調査</予備>",
                          "\t\t</その他>",
                          "\t</その他資料情報>",
                          "\t</サブフォルダ情報>",
                          "</othrsdata>"};
    // Only the declared encoding and the bytes differ from the other variant. A reader that
    // assumed Shift_JIS would garble the Japanese names.
    if (utf8) {
        QStringList u = xml;
        u[0] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
        testsupport::writeBytes(road + "/OTHRS.XML", (u.join("\r\n") + "\r\n").toUtf8());
    } else {
        plat::writeCp932Lines(road + "/OTHRS.XML", xml);
    }
    return road;
}
}  // namespace

TEST(OthrsRoadData, Version03IsBroughtTo04KeepingEveryValue) {
    Writer w;
    const QString road = roadFolder(w.tmp);
    const tdocxml_result r = make_OTHRS_XML_douro(w.state, road, w.options, w.svc);
    ASSERT_TRUE(r.written);
    EXPECT_FALSE(QFileInfo::exists(w.disk(1, "OTHRS/OTHRS03.DTD")));
    EXPECT_TRUE(QFileInfo::exists(w.disk(1, "OTHRS/OTHRS04.DTD")));
    EXPECT_EQ(readBytes(w.disk(1, "OTHRS/ORG999/施設台帳.pdf")), QByteArray("PDF"));
    const QStringList l = w.lines(1, "OTHRS/OTHRS.XML");
    EXPECT_EQ(l[1], "<!DOCTYPE othrsdata SYSTEM \"OTHRS04.DTD\">");
    EXPECT_EQ(l[2], "<othrsdata DTD_version=\"04\">");
    EXPECT_TRUE(l.contains("\t\t<資料名>\"03\"</資料名>"));
    EXPECT_TRUE(l.contains("\t\t\t<予備>予備調査</予備>"));
    // Twenty lines went in and twenty must come out: the conversion neither drops nor adds a line.
    EXPECT_EQ(l.size(), 20);
    // The index names the subfolder the data hold.
    ASSERT_EQ(r.othrs_subfolders.size(), 999);
    EXPECT_EQ(r.othrs_subfolders.last(), "道路施設基本データ");
    EXPECT_EQ(w.valid(1, "OTHRS/OTHRS.XML", "OTHRS/OTHRS04.DTD"), "");
    // The road data themselves are untouched.
    EXPECT_TRUE(QFileInfo::exists(road + "/OTHRS03.DTD"));
}

TEST(OthrsRoadData, AUtf8FileIsReadAsItDeclaresAndWrittenAsShiftJis) {
    Writer w;
    const tdocxml_result r = make_OTHRS_XML_douro(w.state, roadFolder(w.tmp, true, true), w.options, w.svc);
    ASSERT_TRUE(r.written);
    ASSERT_EQ(r.othrs_subfolders.size(), 999);
    EXPECT_EQ(r.othrs_subfolders.last(), "道路施設基本データ");
    const QStringList l = w.lines(1, "OTHRS/OTHRS.XML");
    ASSERT_EQ(l.size(), 20);
    // The declaration has to change together with the bytes. Left at UTF-8 over Shift_JIS content,
    // the file would be unreadable to an XML parser.
    EXPECT_EQ(l[0], "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>");
    EXPECT_TRUE(l.contains("\t\t<その他サブフォルダ日本語名>道路施設基本データ</その他サブフォルダ日本語名>"));
    EXPECT_EQ(w.valid(1, "OTHRS/OTHRS.XML", "OTHRS/OTHRS04.DTD"), "");
}

TEST(OthrsRoadData, A04TreeIsCopiedAsItIsAndAMissingFolderStops) {
    Writer w;
    const QString road = roadFolder(w.tmp, false);
    ASSERT_TRUE(make_OTHRS_XML_douro(w.state, road, w.options, w.svc).written);
    // Byte for byte: data that already name the 04 DTD are not read and rewritten.
    EXPECT_EQ(readBytes(w.disk(1, "OTHRS/OTHRS.XML")), readBytes(road + "/OTHRS.XML"));
    // The DTD it names was missing from the data: the shipped one is put beside it.
    EXPECT_EQ(w.valid(1, "OTHRS/OTHRS.XML", "OTHRS/OTHRS04.DTD"), "");
    Writer w2;
    EXPECT_THROW(make_OTHRS_XML_douro(w2.state, w2.tmp.file("nowhere/OTHRS"), w2.options, w2.svc), plat::Error);
}

// A linked file that is gone, or road data naming the 03 DTD without their OTHRS.XML, stop the
// writer with a message carrying its number and the path.
TEST(OthrsXml, MissingFilesStopWithTheirNumbers) {
    // Returns the message of the failure, or an empty string when the call went through, so the
    // startsWith checks below fail in that case too. Both return statements must give the same
    // type, because the type of the lambda is deduced from them.
    const auto failure = [](const std::function<void()>& run) {
        try {
            run();
        } catch (const plat::Error& e) {
            return e.message();
        }
        return QString();
    };
    Writer w;
    const QString gone = w.tmp.file("src/gone.pdf");
    const QString m1 = failure([&] {
        make_OTHRS_XML(w.state, {doc("一", othrsFields({"a.pdf"}), {gone}, 1, "ORG001")}, {"資料"}, w.options, w.svc);
    });
    // The number of the writer comes first, then the number of the cause with the path, separated
    // by carriage returns. The text for the user follows and names the document.
    EXPECT_TRUE(m1.startsWith("Error #11414\rerror #4322 s=" + gone + "\r")) << m1.toStdString();
    EXPECT_TRUE(m1.contains("その他資料「一」のファイル")) << m1.toStdString();

    Writer w2;
    const QString road = roadFolder(w2.tmp);
    // The 03 DTD stays behind, so the folder still looks like data to be converted. The expected
    // message names the path on Disk 1 and not the one in the road data: the conversion works on
    // the delivered copy.
    ASSERT_TRUE(QFile::remove(road + "/OTHRS.XML"));
    const QString m2 = failure([&] { make_OTHRS_XML_douro(w2.state, road, w2.options, w2.svc); });
    EXPECT_TRUE(m2.startsWith("Error #11454\rerror #4332 s=" + w2.disk(1, "OTHRS/OTHRS.XML") + "\r")) << m2.toStdString();
}

// ---- REPORT

namespace {
QString reportFields(std::map<int, QString> over = {}) {
    // Fields 1 to 5 describe the report file itself: Japanese name, subtitle, software, design
    // item and product item. Original files come as parallel lists in 6 and 7, which are empty
    // unless a test adds them.
    std::map<int, QString> v{{1, "報告書本文"}, {2, "第1章"}, {3, "Acrobat"}, {4, "報告書"}, {5, "本報告書"}};
    for (const auto& [k, s] : over) v[k] = s;
    return fields(9, v);
}
}  // namespace

TEST(ReportXml, ReportsSpreadOverDisksEachWithTheWholeFile) {
    // Two reports would need 0.8 MB, more than the full capacity, so each one opens a new Disk
    // folder, while a single one fits and gives no notice.
    Writer w(0.65);  // three reports of 0.4 MB: one Disk folder each
    std::vector<tdocument_record> docs;
    for (int n = 1; n <= 3; ++n)
        docs.push_back(doc(QStringLiteral("報告書%1").arg(n), reportFields(),
                           {w.source(QStringLiteral("r%1/報告書.pdf").arg(n), 400000, char('0' + n))}, n));
    const tdocxml_result r = make_REPORT_XML(w.state, docs, w.options, w.svc);
    ASSERT_TRUE(r.written);
    EXPECT_EQ(r.diskfolders.size(), 3);
    EXPECT_TRUE(w.notices.isEmpty());
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(readBytes(w.disk(n, QStringLiteral("REPORT/REPORT%1.PDF").arg(n, 2, 10, QLatin1Char('0')))),
                  readBytes(docs[size_t(n - 1)].files[0]));
        EXPECT_TRUE(QFileInfo(w.disk(n, "REPORT/ORG")).isDir());
        // The XML lists all reports on each disk, not just the one stored there, so the copies
        // must be identical. The ORG folder and the DTD are needed on each disk as well; the
        // validation runs beside each copy.
        EXPECT_EQ(readBytes(w.disk(n, "REPORT/REPORT.XML")), readBytes(w.disk(1, "REPORT/REPORT.XML")));
        EXPECT_EQ(w.valid(n, "REPORT/REPORT.XML", "REPORT/REP04.DTD"), "");
    }
}

TEST(ReportXml, TreeNamesAndTheLinkedFileItself) {
    Writer w;
    // Two reports whose files share a name: each delivers its own file.
    const QString pdf1 = w.source("一/報告書.pdf", 10, '1'), pdf2 = w.source("二/報告書.pdf", 10, '2');
    const QString dwg = w.source("一/図面.dwg", 10, 'd'), xls = w.source("一/数量.xls", 10, 'x');
    // The first linked file is the report and becomes REPORT01.PDF; those after it are originals
    // and are numbered from 1 as REP01_01 and REP01_02. The lists hold three items for two
    // originals, and the surplus third must not reach the XML.
    std::vector<tdocument_record> docs{
        doc("護岸設計", reportFields({{6, listOf({"図面", "数量表", "使わない"})}, {7, listOf({"CAD", "Excel", "-"})},
                                      {9, "予備1,予備2"}}),
            {pdf1, dwg, xls}, 1),
        doc("第二報告", reportFields(), {pdf2}, 2)};
    std::vector<int> percents;
    w.svc.progress = [&](const QString& caption, int p) {
        EXPECT_EQ(caption, QStringLiteral("　　　　　　　REPORT.XML 作成中"));
        percents.push_back(p);
    };
    ASSERT_TRUE(make_REPORT_XML(w.state, docs, w.options, w.svc).written);
    // Two reports give three steps: 0 of 2, 1 of 2 and 2 of 2. The progress starts before the
    // first report and reaches 100 after the last.
    EXPECT_EQ(percents, (std::vector<int>{0, 50, 100}));
    EXPECT_EQ(readBytes(w.disk(1, "REPORT/REPORT01.PDF")), readBytes(pdf1));
    EXPECT_EQ(readBytes(w.disk(1, "REPORT/REPORT02.PDF")), readBytes(pdf2));
    EXPECT_EQ(readBytes(w.disk(1, "REPORT/ORG/REP01_01.DWG")), readBytes(dwg));
    EXPECT_EQ(readBytes(w.disk(1, "REPORT/ORG/REP01_02.XLS")), readBytes(xls));
    const QStringList l = w.lines(1, "REPORT/REPORT.XML");
    const QStringList first{"<reportdata DTD_version=\"04\">", "\t<報告書ファイル情報>", "\t\t<報告書名>護岸設計</報告書名>",
                            "\t\t<報告書副題>第1章</報告書副題>", "\t\t<報告書ファイル名>REPORT01.PDF</報告書ファイル名>",
                            "\t\t<報告書ファイル日本語名>報告書本文</報告書ファイル日本語名>",
                            "\t\t<報告書ファイル作成ソフトウェア名>Acrobat</報告書ファイル作成ソフトウェア名>",
                            "\t\t<設計項目>報告書</設計項目>", "\t\t<成果品項目>本報告書</成果品項目>",
                            "\t\t<報告書オリジナルファイル情報>",
                            "\t\t\t<報告書オリジナルファイル名>REP01_01.DWG</報告書オリジナルファイル名>",
                            "\t\t\t<報告書オリジナルファイル日本語名>図面</報告書オリジナルファイル日本語名>",
                            "\t\t\t<報告書オリジナルファイル作成ソフトウェア名>CAD</報告書オリジナルファイル作成ソフトウェア名>",
                            "\t\t</報告書オリジナルファイル情報>"};
    EXPECT_EQ(l.mid(2, first.size()), first);
    const QString t = w.text(1, "REPORT/REPORT.XML");
    EXPECT_FALSE(t.contains("使わない"));
    EXPECT_TRUE(t.contains("\t\t\t<受注者説明文></受注者説明文>\r\n\t\t\t<予備>予備1</予備>\r\n\t\t\t<予備>予備2</予備>\r\n"));
    // An empty field 9 writes no 予備 line.
    EXPECT_TRUE(t.contains("\t\t\t<受注者説明文></受注者説明文>\r\n\t\t</その他>"));
    EXPECT_EQ(w.valid(1, "REPORT/REPORT.XML", "REPORT/REP04.DTD"), "");
}

TEST(ReportXml, HundredAndFifthReportUsesTheLetterCode) {
    Writer w;
    std::vector<tdocument_record> docs;
    const QString pdf = w.source("r.pdf", 5);
    // The serial in the name stays two characters wide. Past 99 the tens turn into a letter: 99
    // stays 99, 100 is A0 and 105 is A5. PLAN differs, where the number grows to three digits.
    for (int n = 1; n <= 105; ++n) docs.push_back(doc(QStringLiteral("報告%1").arg(n), reportFields(), {pdf}, n));
    ASSERT_TRUE(make_REPORT_XML(w.state, docs, w.options, w.svc).written);
    EXPECT_TRUE(QFileInfo::exists(w.disk(1, "REPORT/REPORTA5.PDF")));
    EXPECT_TRUE(QFileInfo::exists(w.disk(1, "REPORT/REPORT99.PDF")));
    EXPECT_TRUE(QFileInfo::exists(w.disk(1, "REPORT/REPORTA0.PDF")));
}

TEST(ReportXml, NoListedReportWritesNothing) {
    // An empty list and a list with nothing but an unlisted report have to behave alike. Unlike
    // MEET, PLAN and FACILITY, which then write an empty file and its folders, REPORT leaves no
    // folder at all.
    for (const std::vector<tdocument_record>& docs :
         {std::vector<tdocument_record>{}, std::vector<tdocument_record>{doc("未選択", reportFields(), {}, -1)}}) {
        Writer w;
        const tdocxml_result r = make_REPORT_XML(w.state, docs, w.options, w.svc);
        EXPECT_FALSE(r.written);
        EXPECT_FALSE(QFileInfo::exists(w.disk(1, "REPORT")));
    }
}

TEST(DocumentOrder, FirstRecordOfEachOrderAndGapsSkipped) {
    std::vector<tdocument_record> docs{doc("a", {}, {}, 2), doc("b", {}, {}, 1), doc("c", {}, {}, 2),
                                       doc("d", {}, {}, -1), doc("e", {}, {}, 4)};
    // The result holds indexes into docs, not orders. Order 1 is b at index 1; order 2 is a at
    // index 0, and c with the same order is passed over; order 3 does not exist and is skipped;
    // order 4 is e at index 4. d with -1 does not take part.
    EXPECT_EQ(document_writing_order(docs), (std::vector<int>{1, 0, 4}));
    EXPECT_TRUE(document_writing_order({}).empty());
}

// ---- the creation with documents

namespace {

// Runs the whole creation, from the checks to the finished Disk1. hozonbasyo is initialised from
// tmp, so tmp has to be declared first. The target folder is deliberately not created here: tests
// of refused deliveries check that it does not exist or is empty afterwards.
struct Creation {
    TempDir tmp;
    QString hozonbasyo = tmp.file("電子成果/台帳");
    QStringList notices;
    tdeliveryservices svc = default_delivery_services();
    Creation() {
        QDir().mkpath(tmp.file("src"));
        svc.notice = [this](const QString& s) { notices << s; };
    }
    // The defaults give a telecom construction, whose index is INDEX_EC.XML; options(0, 1) gives
    // INDEX_C.XML. Photos are switched off, and each test switches on the document kinds it wants.
    tcreation_options options(int kijyunkind = 1, int worktype = 3) const {
        tcreation_options o;
        o.target = hozonbasyo + "/Disk1";
        o.exefolder = shippedData();
        o.workfolder = tmp.path();
        o.kijyunkind = kijyunkind;
        o.worktype = worktype;
        o.photo = false;
        return o;
    }
    QString source(const QString& name, char fill) {
        const QString p = tmp.file("src/" + name);
        testsupport::writeBytes(p, QByteArray(64, fill));
        return p;
    }
    QString disk(const QString& rel) const { return hozonbasyo + "/Disk1/" + rel; }
    // One usable record per kind, plus three for OTHRS, of which the last sits in ORG002 and so
    // has no named subfolder. The linked files are written at each call, which is why the method
    // is not const. All kinds are always filled; the options decide which are used.
    tdocuments_input allKinds() {
        tdocuments_input in;
        in.meet = {doc("第1回協議", meetFields(), {source("協議.pdf", 'm')}, 1)};
        in.plan = {doc("施工計画書", planFields(), {source("計画.doc", 'p')}, 1)};
        in.othrs = {doc("基準", othrsFields({"基準.pdf"}), {source("基準.pdf", 'k')}, 1, "ORG001"),
                    doc("試験", othrsFields({"試験.pdf"}), {source("試験.pdf", 's')}, 2, "ORG003"),
                    doc("名無し", othrsFields({"x.pdf"}), {source("x.pdf", 'x')}, 3, "ORG002")};
        in.othrs_subfoldernames = {"基準書", "", "試験成績"};
        in.fclt = {doc("設備", fields(8, {}), {source("設備.pdf", 'f')}, 1)};
        in.report = {doc("報告書", reportFields(), {source("報告.pdf", 'r')}, 1)};
        return in;
    }
};

// Every XML file below the folder checked with xmllint against the DTD its DOCTYPE names.
QStringList invalidFiles(const QString& folder) {
    QStringList bad;
    // Counted so that an empty folder does not pass as valid: without any XML file the function
    // reports that instead of returning an empty list.
    int checked = 0;
    QDirIterator it(folder, {"*.XML"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString xml = it.next();
        const QString text = plat::fromCp932(readBytes(xml));
        // The search text is eight characters long, so the DTD name runs from at + 8 to the next
        // quotation mark. The DTD is looked for beside the XML file, which also checks that the
        // delivery brought it along.
        const qsizetype at = text.indexOf("SYSTEM \"");
        const QString dtd = text.mid(at + 8, text.indexOf('"', at + 8) - at - 8);
        const QString problems = dtdProblems(xml, QFileInfo(xml).path() + "/" + dtd);
        if (!problems.isEmpty()) bad << xml + ": " + problems;
        ++checked;
    }
    if (checked == 0) bad << "no XML file";
    return bad;
}

}  // namespace

TEST(DocumentDelivery, ConstructionWithEveryKindIsValidAndTheIndexNamesItsFolders) {
    Creation c;
    tcreation_options o = c.options();
    o.meet = o.plan = o.othrs = o.facility = true;
    const tcreation_result r = seika_sakusei_kouji(o, {}, indexC(), c.svc, c.allKinds());
    ASSERT_TRUE(r.ok) << r.problems.join("\n").toStdString() << c.notices.join("\n").toStdString();
    EXPECT_EQ(invalidFiles(c.hozonbasyo + "/Disk1"), QStringList());
    for (const char* f : {"MEET/ORG/M0001_01.PDF", "PLAN/ORG/PLA01_01.DOC", "OTHRS/ORG001/基準.pdf",
                          "OTHRS/ORG003/試験.pdf", "FACILITY/ORG/FCL01_01.PDF"})
        EXPECT_TRUE(QFileInfo::exists(c.disk(QString::fromUtf8(f)))) << f;
    const QString index = plat::fromCp932(readBytes(c.disk("INDEX_EC.XML")));
    // One long string rather than single elements, because the order in which the index names the
    // folders matters too.
    EXPECT_TRUE(index.contains("<適用要領基準>電通200406-01</適用要領基準>\r\n"
                               "\t<打合せ簿フォルダ名>MEET</打合せ簿フォルダ名>\r\n"
                               "\t<打合せ簿オリジナルファイルフォルダ名>MEET/ORG</打合せ簿オリジナルファイルフォルダ名>\r\n"
                               "\t<施工計画書フォルダ名>PLAN</施工計画書フォルダ名>\r\n"
                               "\t<施工計画書オリジナルファイルフォルダ名>PLAN/ORG</施工計画書オリジナルファイルフォルダ名>\r\n"
                               "\t<その他フォルダ名>OTHRS</その他フォルダ名>\r\n"
                               "\t<その他オリジナルフォルダ情報>\r\n"
                               "\t\t<その他オリジナルファイルフォルダ名>OTHRS/ORG001</その他オリジナルファイルフォルダ名>\r\n"));
    EXPECT_TRUE(index.contains("OTHRS/ORG003"));
    EXPECT_FALSE(index.contains("OTHRS/ORG002"));
    EXPECT_TRUE(index.contains("<設備図書フォルダ名>FACILITY</設備図書フォルダ名>"));
    EXPECT_FALSE(index.contains("DRAWINGS"));
    // The document of the unnamed subfolder is named in the final message; no kind is called unbuilt.
    EXPECT_TRUE(r.message.contains("その他資料「名無し」")) << r.message.toStdString();
    EXPECT_FALSE(r.message.contains("このバージョンでは作成できません"));
    // OTHRS counts two documents although three were entered: the one in the unnamed subfolder is
    // not delivered and is mentioned separately in the same message.
    EXPECT_TRUE(r.message.contains("作成したファイル：\r    INDEX_EC.XML\r    MEET.XML（打合せ簿 1件）\r    "
                                   "PLAN.XML（施工計画書 1件）\r    OTHRS.XML（その他資料 2件）\r    FACILITY.XML（設備図書 1件）\r\r"))
        << r.message.toStdString();
}

TEST(DocumentDelivery, FacilityOnlyForTelecomConstruction) {
    Creation c;
    // Same standard as the telecom delivery but another work type. The chosen FACILITY is then
    // skipped without an error, and the index must not name its folder.
    tcreation_options o = c.options(1, 1);
    o.facility = true;
    const tcreation_result r = seika_sakusei_kouji(o, {}, indexC(), c.svc, c.allKinds());
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(QFileInfo::exists(c.disk("FACILITY")));
    EXPECT_FALSE(plat::fromCp932(readBytes(c.disk("INDEX_EC.XML"))).contains("FACILITY"));
}

TEST(DocumentDelivery, RoadFacilityDataGoIntoTheDeliveryAndTheIndex) {
    Creation c;
    tcreation_options o = c.options(0, 1);
    o.othrs = true;  // the road data take the place of the entered documents
    o.roadOthrsFolder = roadFolder(c.tmp);
    const tcreation_result r = seika_sakusei_kouji(o, {}, indexC(), c.svc, c.allKinds());
    ASSERT_TRUE(r.ok) << r.problems.join("\n").toStdString();
    EXPECT_EQ(invalidFiles(c.hozonbasyo + "/Disk1"), QStringList());
    EXPECT_FALSE(QFileInfo::exists(c.disk("OTHRS/ORG001")));
    const QString index = plat::fromCp932(readBytes(c.disk("INDEX_C.XML")));
    EXPECT_TRUE(index.contains("\t\t<その他オリジナルファイルフォルダ名>OTHRS/ORG999</その他オリジナルファイルフォルダ名>\r\n"
                               "\t\t<その他オリジナルファイルフォルダ日本語名>道路施設基本データ</その他オリジナルファイルフォルダ日本語名>\r\n"));
}

TEST(DocumentDelivery, DuplicateOthrsNameStopsAndLeavesNothing) {
    Creation c;
    tcreation_options o = c.options(0, 1);
    o.meet = o.othrs = true;
    tdocuments_input docs = c.allKinds();
    // The second document moves into ORG001 and takes the delivered name of the first, which
    // produces the clash. MEET is chosen as well, so whatever was built for it has to be gone too.
    docs.othrs[1].subfoldername = "ORG001";
    docs.othrs[1].edits = othrsFields({"基準.pdf"});
    const tcreation_result r = seika_sakusei_kouji(o, {}, indexC(), c.svc, docs);
    EXPECT_FALSE(r.ok);
    ASSERT_FALSE(c.notices.isEmpty());
    EXPECT_TRUE(c.notices.last().startsWith("error #7432-2"));
    // Hidden entries are included, so a work folder left beside Disk1 would be found. The check
    // holds whether the folder is empty or was not created.
    EXPECT_TRUE(QDir(c.hozonbasyo).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

TEST(DocumentDelivery, DesignWorkNamesTheReportFolderOnlyWhenWritten) {
    for (bool listed : {true, false}) {
        Creation c;
        tcreation_options o = c.options(0, 1);
        o.report = true;
        tdocuments_input docs = c.allKinds();
        // Without a listed report the creation still succeeds, although the kind was chosen. File,
        // folder and index entry have to appear or be absent together, so the three checks compare
        // with the same flag.
        if (!listed) docs.report[0].order = -1;
        const tcreation_result r = seika_sakusei_gyoumu(o, {}, indexD(), c.svc, docs);
        ASSERT_TRUE(r.ok) << r.problems.join("\n").toStdString();
        const QString index = plat::fromCp932(readBytes(c.disk("INDEX_D.XML")));
        EXPECT_EQ(index.contains("\t\t<報告書フォルダ名>REPORT</報告書フォルダ名>\r\n"), listed);
        EXPECT_EQ(QFileInfo::exists(c.disk("REPORT/REPORT01.PDF")), listed);
        EXPECT_EQ(QFileInfo::exists(c.disk("REPORT")), listed);
        EXPECT_EQ(invalidFiles(c.hozonbasyo + "/Disk1"), QStringList());
    }
}

TEST(DocumentDelivery, PlatformDependentCharactersInDocumentsStopBeforeWriting) {
    Creation c;
    tcreation_options o = c.options(0, 1);
    o.meet = true;
    tdocuments_input docs = c.allKinds();
    // ① has a code in CP932 but is a vendor extension of Shift_JIS, so encoding it would succeed.
    // The refusal has to come from an explicit check before writing.
    docs.meet[0].name = "第①回協議";
    const tcreation_result r = seika_sakusei_kouji(o, {}, indexC(), c.svc, docs);
    EXPECT_FALSE(r.ok);
    const QString report = r.problems.join("\n");
    EXPECT_TRUE(report.contains("＜打合せ簿管理ファイル(MEET.XML)＞関係")) << report.toStdString();
    EXPECT_TRUE(report.contains("打合せ簿1 名称")) << report.toStdString();
    EXPECT_FALSE(QFileInfo::exists(c.hozonbasyo + "/Disk1"));

    // A kind that is not written is not checked; replacing makes the content deliverable.
    o.meet = false;
    // The same documents, still containing ①, pass once MEET is not chosen.
    EXPECT_TRUE(seika_sakusei_kouji(o, {}, indexC(), c.svc, docs).ok);
    tdelivery_content content;
    content.index = indexC();
    // chosen_documents keeps just the kinds that the options select, so the search for such
    // characters sees what would be written. With no kind chosen, meet is empty even though
    // docs.meet holds a record.
    content.documents = chosen_documents(c.options(0, 1), false, docs);
    EXPECT_TRUE(content.documents.meet.empty());
    o.meet = true;
    content.documents = chosen_documents(o, false, docs);
    ASSERT_EQ(find_platform_chars(content, c.svc).size(), 1u);
    // Changes content in place. The copy of the meeting inside content gets the new name, and a
    // second search must then find nothing.
    replace_platform_chars(content);
    EXPECT_TRUE(find_platform_chars(content, c.svc).empty());
    EXPECT_FALSE(content.documents.meet[0].name.contains("①"));
}

TEST(DocumentDelivery, AFailingWriterLeavesNothingBehind) {
    Creation c;
    tcreation_options o = c.options(0, 1);
    o.meet = o.plan = true;
    tdocuments_input docs = c.allKinds();
    docs.plan[0].files = {c.tmp.file("src/消えた.pdf")};  // PLAN runs after MEET has written its files
    try {
        seika_sakusei_kouji(o, {}, indexC(), c.svc, docs);
        ADD_FAILURE() << "no failure";
    } catch (const plat::Error& e) {
        const QString m = plat::failureText(e);
        // The numbers run from the outside in: the creation first, then the PLAN writer, then the
        // cause with the name of the document.
        EXPECT_TRUE(m.startsWith("Error #11411\rError #11413\r")) << m.toStdString();
        EXPECT_TRUE(m.contains("施工計画書「施工計画書」のファイル")) << m.toStdString();
    }
    EXPECT_TRUE(QDir(c.hozonbasyo).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

TEST(DocumentDelivery, CompleteDocumentsValidateInEveryFamily) {
    struct Case {
        int kijyunkind;
        const char* family;
        const char* index;
    } cases[] = {{0, "電子成果関係", "INDEX_C.XML"}, {1, "電子成果関係(電通)", "INDEX_EC.XML"}, {3, "電子成果関係(農地)", "INDEX_C.XML"}};
    for (const Case& k : cases) {
        Creation c;
        // FACILITY belongs to telecom construction (work type 3).
        tcreation_options o = c.options(k.kijyunkind, k.kijyunkind == 1 ? 3 : 1);
        o.meet = o.plan = o.othrs = o.facility = true;
        const tcreation_result r = seika_sakusei_kouji(o, {}, indexC(), c.svc, c.allKinds());
        ASSERT_TRUE(r.ok) << k.family << r.problems.join("\n").toStdString();
        EXPECT_TRUE(QFileInfo::exists(c.disk(QString::fromUtf8(k.index)))) << k.family;
        EXPECT_EQ(invalidFiles(c.hozonbasyo + "/Disk1"), QStringList()) << k.family;
        const QString family = shippedData() + "/" + QString::fromUtf8(k.family) + "/";
        // Each family has its own folder of DTDs, and the delivered ones must come from that
        // folder. section('/', 1) drops the part before the slash, so MEET/MEET04.DTD is compared
        // with MEET04.DTD of the family.
        for (const char* dtd : {"MEET/MEET04.DTD", "PLAN/PLAN04.DTD", "OTHRS/OTHRS04.DTD"})
            EXPECT_EQ(readBytes(c.disk(QString::fromUtf8(dtd))), readBytes(family + QString::fromUtf8(dtd).section('/', 1)))
                << k.family << " " << dtd;
    }
}

TEST(DocumentDelivery, WhatTheDocumentDtdsRequireIsListedAndNothingIsWritten) {
    struct Case {
        const char* what;
        // Spoils otherwise complete input in one respect, so the expected lines can be traced to
        // that change.
        std::function<void(tcreation_options&, tdocuments_input&)> change;
        QStringList says;  // report lines
    };
    // Builds the expected line with the same function as the report, so the cases name label and
    // text and do not depend on how the two are laid out.
    const auto line = [](const char* label, const char* text) {
        return message_line(QString::fromUtf8(label), QString::fromUtf8(text));
    };
    // Blank values appear in several forms here: an item that is empty, a field that was not
    // entered and an item of one full-width space. Each has to count as not entered. Labels give
    // the number and name of the document and, for a file, also its number and file name.
    const Case cases[] = {
        {"meeting file without software",
         [](tcreation_options&, tdocuments_input& d) { d.meet[0].edits = meetFields({{13, listOf({""})}}); },
         {"＜打合せ簿管理ファイル(MEET.XML)＞関係", line("打合せ簿1「第1回協議」 ファイル1（協議.pdf）", "作成ソフトバージョン情報が未入力です。")}},
        {"plan file without software nor content",
         [](tcreation_options&, tdocuments_input& d) { d.plan[0].edits = fields(8, {{6, listOf({"計画書"})}}); },
         {"＜施工計画書管理ファイル(PLAN.XML)＞関係", line("施工計画書1「施工計画書」 ファイル1（計画.doc）", "作成ソフトバージョン情報が未入力です。"),
          line("施工計画書1「施工計画書」 ファイル1（計画.doc）", "オリジナルファイル内容が未入力です。")}},
        {"other document without content",
         [](tcreation_options&, tdocuments_input& d) { d.othrs[0].edits = othrsFields({"基準.pdf"}, {{4, listOf({"　"})}}); },
         {"＜その他管理ファイル(OTHRS.XML)＞関係", line("その他資料1「基準」 ファイル1（基準.pdf）", "オリジナルファイル内容が未入力です。")}},
        {"meeting without files and dates",
         [](tcreation_options&, tdocuments_input& d) {
             d.meet[0].files.clear();
             d.meet[0].edits = meetFields({{16, ""}, {17, "いつか"}});
         },
         {line("打合せ簿1「第1回協議」", "発行日付が未入力です。"), line("打合せ簿1「第1回協議」", "受理日付「いつか」は日付として読めません。"),
          line("打合せ簿1「第1回協議」", "オリジナルファイルが指定されていません（1つ以上必要です）。")}},
        {"meetings chosen, none listed",
         [](tcreation_options&, tdocuments_input& d) { d.meet[0].order = -1; },
         {"＜打合せ簿管理ファイル(MEET.XML)＞関係",
          line("打合せ簿", "電子成果に載せる打合せ簿が1件もありません。登録するか、「作成しない」を選んでください。")}},
        {"plans chosen, none entered",
         [](tcreation_options&, tdocuments_input& d) { d.plan.clear(); },
         {line("施工計画書", "電子成果に載せる施工計画書が1件もありません。登録するか、「作成しない」を選んでください。")}},
        {"other documents chosen, no subfolder named",
         [](tcreation_options&, tdocuments_input& d) { d.othrs_subfoldernames = {"", ""}; },
         {line("サブフォルダ", "サブフォルダが1つもありません（日本語名のあるサブフォルダが1つ以上必要です）。")}},
        {"other documents chosen, none in a named subfolder",
         [](tcreation_options&, tdocuments_input& d) {
             // ORG002 has an empty name, so all documents lose their place. Subfolders with names
             // still exist, which separates this case from the one before it.
             for (tdocument_record& r : d.othrs) r.subfoldername = "ORG002";
         },
         {line("その他資料", "電子成果に載せるその他資料が1件もありません。登録するか、「作成しない」を選んでください。")}},
    };
    for (const Case& k : cases) {
        Creation c;
        tcreation_options o = c.options(0, 1);
        o.meet = o.plan = o.othrs = true;
        tdocuments_input docs = c.allKinds();
        k.change(o, docs);
        const tcreation_result r = seika_sakusei_kouji(o, {}, indexC(), c.svc, docs);
        EXPECT_FALSE(r.ok) << k.what;
        EXPECT_EQ(r.problemsTitle, "電子成果に書き込めないデータがあります") << k.what;
        // Compares whole lines of the report, not parts of them. Further lines are allowed, since
        // one change can lead to more than one finding.
        for (const QString& line : k.says)
            EXPECT_TRUE(r.problems.contains(line)) << k.what << "\n" << r.problems.join("\n").toStdString();
        EXPECT_FALSE(QFileInfo::exists(c.hozonbasyo)) << k.what;
        // The same check is the one the dialogs run before the creation.
        tdelivery_content content;
        content.index = indexC();
        content.documents = chosen_documents(o, false, docs);
        // Once the list is empty, a kind that was chosen looks the same as one that was not. The
        // choice is therefore marked separately from the options; the cases with no plan or no
        // listed meeting depend on it.
        mark_chosen_kinds(content, o);
        EXPECT_EQ(missing_document_values(content, c.svc), r.problems) << k.what;
    }
}

TEST(DocumentDelivery, KindsNotChosenOrFromRoadDataAreNotChecked) {
    Creation c;
    tdocuments_input docs = c.allKinds();
    // Each of these gaps would be refused if its kind were checked: no meeting, a plan without
    // software or content, no named subfolder. MEET and PLAN are not chosen, and OTHRS comes from
    // the road data, so the creation must go through.
    docs.meet.clear();
    docs.plan[0].edits = fields(8, {});
    tcreation_options o = c.options(0, 1);
    o.othrs = true;
    o.roadOthrsFolder = roadFolder(c.tmp);
    docs.othrs_subfoldernames.clear();
    const tcreation_result r = seika_sakusei_kouji(o, {}, indexC(), c.svc, docs);
    ASSERT_TRUE(r.ok) << r.problems.join("\n").toStdString();
    EXPECT_EQ(invalidFiles(c.hozonbasyo + "/Disk1"), QStringList());
}

TEST(DocumentDelivery, TheCheckReadsDatesAsTheWriterDoes) {
    Creation c;
    tcreation_options o = c.options(0, 1);
    o.meet = true;
    tdocuments_input docs = c.allKinds();
    // Full-width digits with ordinary slashes. A check that parsed the text without converting it
    // would refuse a date that the writer can write as 2019-03-26.
    docs.meet[0].edits = meetFields({{16, "２０１９/０３/２６"}});
    const tcreation_result r = seika_sakusei_kouji(o, {}, indexC(), c.svc, docs);
    ASSERT_TRUE(r.ok) << r.problems.join("\n").toStdString();
    EXPECT_TRUE(plat::fromCp932(readBytes(c.disk("MEET/MEET.XML"))).contains("<発行日付>2019-03-26</発行日付>"));
}

// A file its DTD refuses after writing (here a program folder whose MEET04.DTD wants a
// completion date the meeting lacks) is never reported as a delivery: the earlier one stays.
TEST(DocumentDelivery, AFileItsDtdRefusesAfterWritingLeavesTheEarlierDelivery) {
    Creation c;
    // A program folder of its own, because the DTD is about to be changed and the shipped files
    // must stay as they are.
    const QString strict = c.tmp.file("program");
    for (const char* sub : {"電子成果関係", "スタイルシート"}) {
        const QString from = shippedData() + "/" + QString::fromUtf8(sub), to = strict + "/" + QString::fromUtf8(sub);
        QDir().mkpath(to);
        for (const QString& f : QDir(from).entryList(QDir::Files)) ASSERT_TRUE(QFile::copy(from + "/" + f, to + "/" + f));
    }
    const QString meetDtd = strict + "/電子成果関係/MEET04.DTD";
    QByteArray dtd = readBytes(meetDtd);
    // The DTD is stored in CP932, so the search text is converted before it is compared with the
    // bytes. The ASSERT matters: if the text did not occur, the replacement would change nothing
    // and the second creation would rightly succeed.
    ASSERT_TRUE(dtd.contains(plat::toCp932("完了日付?,")));
    // Dropping the question mark turns the optional completion date into a required one. The
    // meeting carries "0#" and has none, so the input check, which does not know this rule, lets
    // it pass and the validation after writing refuses it.
    dtd.replace(plat::toCp932("完了日付?,"), plat::toCp932("完了日付,"));
    ASSERT_TRUE(testsupport::writeBytes(meetDtd, dtd));

    tcreation_options o = c.options(0, 1);
    o.meet = true;
    tdocuments_input docs = c.allKinds();
    ASSERT_TRUE(seika_sakusei_kouji(o, {}, indexC(), c.svc, docs).ok);
    const QByteArray before = readBytes(c.disk("MEET/MEET.XML"));
    ASSERT_FALSE(before.isEmpty());

    // The new name would show in MEET.XML, so the later comparison with the saved bytes proves
    // that the first delivery is still in place and was not replaced by an otherwise equal one.
    docs.meet[0].name = "第2回協議";
    o.exefolder = strict;
    const tcreation_result r = seika_sakusei_kouji(o, {}, indexC(), c.svc, docs);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.problemsTitle, "電子成果のXMLファイルがDTDに適合しません");
    EXPECT_TRUE(r.problems.join("\n").contains("MEET.XML")) << r.problems.join("\n").toStdString();
    EXPECT_EQ(readBytes(c.disk("MEET/MEET.XML")), before);
    const QStringList entries = QDir(c.hozonbasyo).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    // Disk1 is the one entry allowed: the refused new delivery may not remain beside it under
    // another name, hidden or not.
    EXPECT_EQ(entries, QStringList{"Disk1"});
}
