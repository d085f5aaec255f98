// Delivery files as other programs lay them out: the same elements written one to a line with
// indentation, with blank lines and LF ends, a record to a line, or the whole file on one line.
// Every reader takes the same values from each.
#include "docfixtures.h"
#include "inforecorder.h"
#include "views/photoxml.h"
#include "views/tablexml.h"

#include <gtest/gtest.h>

#include <functional>

using namespace viewer;
using docfixtures::write;

namespace {

// The elements of a file, one to an entry, without indentation.
QStringList elements(const QString& text) {
    // Trimming removes the indentation and the CR of a CR LF end, and empty lines drop out. The
    // text must already have one element to a line: two on one line would stay a single entry.
    QStringList out;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        if (!t.isEmpty()) out << t;
    }
    return out;
}

// True only for an entry that is a bare opening tag such as <基礎情報>. A leaf like <工種>道路土工</工種>
// holds its own closing tag and opens nothing; the declaration, the DOCTYPE and self-closed
// elements are left out as well, or the depth would grow without ever coming back.
bool opensGroup(const QString& e) {
    return e.startsWith(QLatin1Char('<')) && !e.startsWith(QLatin1String("</")) && !e.startsWith(QLatin1String("<?")) &&
           !e.startsWith(QLatin1String("<!")) && !e.contains(QLatin1String("</")) && !e.endsWith(QLatin1String("/>"));
}

// One element a line, indented by depth.
QString indented(const QStringList& es, const QString& unit, const QString& eol, bool blankLines) {
    QString out;
    int depth = 0;
    for (const QString& e : es) {
        // A closing tag lowers the depth before it is written and an opening tag raises it
        // afterwards, so the two line up. <photodata> gets no indent, <基礎情報> one unit, its leaves
        // two, and </基礎情報> one again.
        if (e.startsWith(QLatin1String("</"))) --depth;
        // max() keeps a closing tag without a partner from asking for a negative number of units.
        out += unit.repeated(std::max(0, depth)) + e + eol;
        if (blankLines) out += eol;
        if (opensGroup(e)) ++depth;
    }
    return out;
}

// Each element from a line opening `tag` to the line closing it on one line.
QString recordPerLine(const QStringList& es, const QString& tag) {
    QString out;
    bool inRecord = false;
    for (const QString& e : es) {
        // The flag goes up before the tag is written and comes down before the line end is
        // decided. The opening tag therefore gets no line end, and the closing tag does, which
        // leaves the whole record, nested groups included, on one line. Elements outside a record
        // keep a line each.
        if (e == QLatin1Char('<') + tag + QLatin1Char('>')) inRecord = true;
        out += e;
        if (e == QStringLiteral("</") + tag + QLatin1Char('>')) inRecord = false;
        if (!inRecord) out += QStringLiteral("\r\n");
    }
    return out;
}

// The functions share one signature so the test can call them alike; only the record layout uses
// the tag it is given.
struct Layout {
    const char* name;
    std::function<QString(const QStringList&, const QString& recordTag)> make;
};

// Together they vary indentation, line ends, blank lines and the number of elements on a line. The
// last one has no line end at all, not even after the XML declaration.
const Layout kLayouts[] = {
    {"tabs and CR LF", [](const QStringList& es, const QString&) { return indented(es, QStringLiteral("\t"), QStringLiteral("\r\n"), false); }},
    {"spaces, LF and blank lines",
     [](const QStringList& es, const QString&) { return indented(es, QStringLiteral("  "), QStringLiteral("\n"), true); }},
    {"a record a line", [](const QStringList& es, const QString& tag) { return recordPerLine(es, tag); }},
    {"the whole file on one line", [](const QStringList& es, const QString&) { return es.join(QString()); }},
};

// An empty value keeps its place between the bars, so a value that moves to another field changes
// the string just as a lost one does.
QString orig(const torignal& o) {
    return QStringLiteral("[%1|%2|%3|%4]").arg(o.originalfilemei, o.originalfilenihongomei, o.originalfilesakuseisoftversionjyouhou,
                                                o.originalfilenaiyou);
}

// Flattens what the reader took into one string, a line for the head and lines for each record, so
// that two readings can be compared at once. A refusal gives a word of its own, which cannot equal
// a proper result. The three functions after this one work the same way for their readers.
QString photoValues(const QString& path) {
    txmlphotofunc f;
    if (!f.get_sdata(path)) return QStringLiteral("refused");
    QStringList out{f.syasinfoldermei, f.sankouzufoldermei, f.tekiyoukijun};
    for (const tsdata& p : f.xmlsdata) {
        // Each arg() fills the lowest-numbered places still open: the serial number takes %1, the
        // two names %2 and %3, the media number %4. The first record starts with
        // 12|P0000012.JPG|掘削.jpg|1, the text the test looks for.
        out << QStringLiteral("%1|%2|%3|%4").arg(p.serialbangou).arg(p.syasinfilemei, p.syasinfilenihongomei).arg(p.mediabangou)
            << QStringList{p.syasindaibunrui, p.syasinkubun, p.kousyu, p.syubetu, p.saibetu, p.syasintitle, p.kousyukubunyobi,
                           p.satueikasyo, p.satueinengappi, p.sekoukanriti, p.daihyousyasin, p.teisyutuhindosyasin,
                           p.ukeoisyasetumeibun}
                   .join(QLatin1Char('|'));
        // Attached drawings get a line each, so their number is compared along with their values.
        for (const tfukajyouhou& k : p.fukajyouhou)
            out << QStringList{k.sankouzufilemei, k.sankouzufilenihongomei, k.sankouzutitle, k.fukajyouhouyobi}.join(QLatin1Char('|'));
    }
    return out.join(QLatin1Char('\n'));
}

QString planValues(const QString& path) {
    txmlplanfunc f;
    if (!f.get_plandata(path)) return QStringLiteral("refused");
    QStringList out;
    for (const txmlplandata& r : f.data) {
        out << QStringList{r.serialno, r.sekoukeikakusyomeisyou, r.ukeoisyasetumeibun, r.hattyuusyasetumeibun, r.yobi}.join(QLatin1Char('|'));
        // The files of a record follow its own line, so one that is assigned to the wrong record
        // changes the order and is noticed.
        for (const torignal& o : r.planorignal) out << orig(o);
    }
    return out.join(QLatin1Char('\n'));
}

QString meetValues(const QString& path) {
    txmlmeetfunc f;
    if (!f.get_meetdata(path)) return QStringLiteral("refused");
    QStringList out;
    for (const txmlmeetdata& r : f.data) {
        // The second and third values come from the attributes of the record's 上位 and 下位 serial
        // numbers, not from elements; the sample must give 4|3|5 at the start of the line.
        out << QStringList{r.serialno, r.jyouiutiawaseboserialbangou, r.kaiutiawaseboserialbangou, r.utiawasebosyurui,
                           r.utiawasebomeisyou, r.kanrikubun, r.sakuseisya, r.zumenfilemei, r.zumenserialbangou, r.teisyutusaki,
                           r.hakkouhizuke, r.jyurihizuke, r.kanryouhizuke, r.ukeoisyasetumeibun, r.hattyuusyasetumeibun, r.yobi}
                   .join(QLatin1Char('|'));
        for (const torignal& o : r.meetorignal) out << orig(o);
    }
    return out.join(QLatin1Char('\n'));
}

QString othrsValues(const QString& path) {
    txmlothrsfunc f;
    if (!f.get_othrsdata(path)) return QStringLiteral("refused");
    QStringList out;
    for (const txmlothrsdata& r : f.data) {
        out << QStringList{r.subfoldermei, r.subfoldernihongomei, r.siryoumei, r.ukeoisyasetumeibun, r.hattyuusyasetumeibun, r.yobi}
                   .join(QLatin1Char('|'));
        // These files have a serial number of their own and are of another type than torignal, so
        // they are written out here and not through orig().
        for (const tothrsorignal& o : r.othrsorignal)
            out << QStringList{o.serialno, o.originalfilemei, o.originalfilenihongomei, o.originalfilesakuseisoftversionjyouhou,
                               o.originalfilenaiyou}
                       .join(QLatin1Char('|'));
    }
    return out.join(QLatin1Char('\n'));
}

// The text starts straight after the opening bracket, because an XML declaration must be the first
// thing in a file. The second record lacks several leaves and the drawing group of the first, so a
// layout that lets values run on from one record into the next changes the result. One title holds
// &amp;, which puts an entity through the layouts too.
const char kPhoto[] = R"(<?xml version="1.0" encoding="Shift_JIS"?>
<!DOCTYPE photodata SYSTEM "PHOTO05.DTD">
<photodata DTD_version="05">
<基礎情報>
<写真フォルダ名>PHOTO/PIC</写真フォルダ名>
<参考図フォルダ名>PHOTO/DRA</参考図フォルダ名>
<適用要領基準>土木200805-01</適用要領基準>
</基礎情報>
<写真情報>
<写真ファイル情報>
<シリアル番号>12</シリアル番号>
<写真ファイル名>P0000012.JPG</写真ファイル名>
<写真ファイル日本語名>掘削.jpg</写真ファイル日本語名>
<メディア番号>1</メディア番号>
</写真ファイル情報>
<撮影工種区分>
<写真-大分類>工事</写真-大分類>
<写真区分>施工状況写真</写真区分>
<工種>道路土工</工種>
<種別>掘削工</種別>
<細別>土砂掘削</細別>
<写真タイトル>掘削&amp;運搬</写真タイトル>
<工種区分予備>予備A</工種区分予備>
</撮影工種区分>
<付加情報>
<参考図ファイル名>D0000001.JPG</参考図ファイル名>
<参考図ファイル日本語名>平面図.jpg</参考図ファイル日本語名>
<参考図タイトル>平面図</参考図タイトル>
<付加情報予備>図予備</付加情報予備>
</付加情報>
<撮影情報>
<撮影箇所>No.3+10.0</撮影箇所>
<撮影年月日>2019-03-26</撮影年月日>
</撮影情報>
<施工管理値>H=1.2m</施工管理値>
<代表写真>1</代表写真>
<提出頻度写真>0</提出頻度写真>
<請負者説明文>説明文</請負者説明文>
</写真情報>
<写真情報>
<写真ファイル情報>
<シリアル番号>13</シリアル番号>
<写真ファイル名>P0000013.JPG</写真ファイル名>
<メディア番号>2</メディア番号>
</写真ファイル情報>
<撮影工種区分>
<写真-大分類>工事</写真-大分類>
<写真区分>出来形管理写真</写真区分>
<写真タイトル>床掘</写真タイトル>
</撮影工種区分>
<撮影情報>
<撮影箇所>No.4</撮影箇所>
<撮影年月日>2019-03-27</撮影年月日>
</撮影情報>
<代表写真>0</代表写真>
<提出頻度写真>1</提出頻度写真>
</写真情報>
</photodata>
)";

// The two 予備 leaves of the first record have to come out joined as a、b. The second record has no
// file group and no remarks.
const char kPlan[] = R"(<?xml version="1.0" encoding="Shift_JIS"?>
<!DOCTYPE plandata SYSTEM "PLAN04.DTD">
<plandata DTD_version="04">
<施工計画書情報>
<シリアル番号>1</シリアル番号>
<施工計画書名称>当初施工計画書</施工計画書名称>
<オリジナルファイル情報>
<施工計画書オリジナルファイル名>PLA01_01.DOC</施工計画書オリジナルファイル名>
<施工計画書オリジナルファイル日本語名>計画.doc</施工計画書オリジナルファイル日本語名>
<施工計画書オリジナルファイル作成ソフトバージョン情報>Word</施工計画書オリジナルファイル作成ソフトバージョン情報>
<オリジナルファイル内容>本文</オリジナルファイル内容>
</オリジナルファイル情報>
<その他>
<請負者説明文>請負者</請負者説明文>
<発注者説明文>発注者</発注者説明文>
<予備>a</予備>
<予備>b</予備>
</その他>
</施工計画書情報>
<施工計画書情報>
<シリアル番号>2</シリアル番号>
<施工計画書名称>変更施工計画書</施工計画書名称>
</施工計画書情報>
</plandata>
)";

// シリアル番号 is used at two levels: once for the record, with attributes, and twice among the related
// drawings. The drawing numbers must be gathered as 7、8 and leave the record's own 4 alone, even
// when all of them stand on one line.
const char kMeet[] = R"(<?xml version="1.0" encoding="Shift_JIS"?>
<!DOCTYPE meetdata SYSTEM "MEET04.DTD">
<meetdata DTD_version="04">
<打合せ簿情報>
<シリアル番号 上位打合せ簿シリアル番号="3" 下位打合せ簿シリアル番号="5">4</シリアル番号>
<打合せ簿種類>協議</打合せ簿種類>
<打合せ簿名称>第1回協議</打合せ簿名称>
<管理区分>工程</管理区分>
<作成者>現場代理人</作成者>
<提出先>監督員</提出先>
<発行日付>2019-03-26</発行日付>
<受理日付>2019-03-27</受理日付>
<完了日付>2019-03-28</完了日付>
<関連資料>
<図面ファイル名>D1.P21</図面ファイル名>
<シリアル番号>7</シリアル番号>
<図面ファイル名>D2.P21</図面ファイル名>
<シリアル番号>8</シリアル番号>
</関連資料>
<オリジナルファイル情報>
<打合せ簿オリジナルファイル名>MEET001.PDF</打合せ簿オリジナルファイル名>
<打合せ簿オリジナルファイル日本語名>協議.pdf</打合せ簿オリジナルファイル日本語名>
<打合せ簿オリジナルファイル作成ソフトバージョン情報>Acrobat</打合せ簿オリジナルファイル作成ソフトバージョン情報>
<オリジナルファイル内容>協議書</オリジナルファイル内容>
</オリジナルファイル情報>
<その他>
<請負者説明文>請負者</請負者説明文>
<予備>x</予備>
</その他>
</打合せ簿情報>
<打合せ簿情報>
<シリアル番号>5</シリアル番号>
<打合せ簿種類>指示</打合せ簿種類>
</打合せ簿情報>
</meetdata>
)";

// The record here sits one level deeper than in the other samples, inside the subfolder group; in
// the record layout the subfolder's own tags keep separate lines around it.
const char kOthrs[] = R"(<?xml version="1.0" encoding="Shift_JIS"?>
<!DOCTYPE othrsdata SYSTEM "OTHRS04.DTD">
<othrsdata DTD_version="04">
<サブフォルダ情報>
<その他サブフォルダ名>ORG001</その他サブフォルダ名>
<その他サブフォルダ日本語名>基準書</その他サブフォルダ日本語名>
<その他資料情報>
<資料名>基準</資料名>
<オリジナルファイル情報>
<シリアル番号>1</シリアル番号>
<オリジナルファイル名>ORG001.PDF</オリジナルファイル名>
<オリジナルファイル日本語名>基準.pdf</オリジナルファイル日本語名>
<オリジナルファイル作成ソフトバージョン情報>Acrobat</オリジナルファイル作成ソフトバージョン情報>
<オリジナルファイル内容>資料</オリジナルファイル内容>
</オリジナルファイル情報>
<その他>
<請負者説明文>請負者</請負者説明文>
<予備>a</予備>
</その他>
</その他資料情報>
<その他資料情報>
<資料名>試験</資料名>
<オリジナルファイル情報>
<シリアル番号>2</シリアル番号>
<オリジナルファイル名>ORG002.PDF</オリジナルファイル名>
</オリジナルファイル情報>
</その他資料情報>
</サブフォルダ情報>
</othrsdata>
)";

// Ties a sample to the file name it is written under, the tag that bounds its records and the
// function that flattens its reader's result.
struct Kind {
    const char* file;
    const char* text;
    const char* recordTag;
    std::function<QString(const QString&)> values;
    const char* serials;  // what the values must hold, so a reading that loses them fails
};

}  // namespace

TEST(LineLayouts, EveryReaderTakesTheSameValuesWhateverTheLayout) {
    testsupport::TempDir dir;
    const Kind kinds[] = {
        {"PHOTO.XML", kPhoto, "写真情報", photoValues, "12|P0000012.JPG|掘削.jpg|1"},
        {"PLAN.XML", kPlan, "施工計画書情報", planValues, "1|当初施工計画書|請負者|発注者|a、b"},
        {"MEET.XML", kMeet, "打合せ簿情報", meetValues, "4|3|5|協議|第1回協議|工程|現場代理人|D1.P21、D2.P21|7、8|"},
        {"OTHRS.XML", kOthrs, "その他資料情報", othrsValues, "1|ORG001.PDF|基準.pdf|Acrobat|資料"},
    };
    for (const Kind& k : kinds) {
        const QStringList es = elements(QString::fromUtf8(k.text));
        InfoRecorder info;
        // The expected string is the same reader's result for the sample as it stands, one element
        // a line without indentation. The loop therefore compares layouts with each other, not
        // with values typed in by hand.
        const QString expected = k.values(write(dir, QString::fromUtf8(k.file), QString::fromUtf8(k.text)));
        // Equality alone would also hold if each layout were refused or lost the same values.
        // Finding this known piece first rules that out, and without it the comparisons below
        // would say nothing, so the test stops.
        ASSERT_TRUE(expected.contains(QString::fromUtf8(k.serials))) << k.file << "\n" << expected.toStdString();
        for (const Layout& l : kLayouts) {
            const QString text = l.make(es, QString::fromUtf8(k.recordTag));
            EXPECT_EQ(k.values(write(dir, QString::fromUtf8(k.file), text)), expected) << k.file << ", " << l.name;
        }
        // Covers all five readings of the sample, the plain one and the four layouts: none of them
        // may bring up a box.
        EXPECT_TRUE(info.shown.isEmpty()) << k.file << ": " << info.shown.join("\n").toStdString();
    }
}
