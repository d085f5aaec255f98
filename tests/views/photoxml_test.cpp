/*
 * Builds photo management XML as text, writes it to a temporary folder, reads it back through
 * txmlphotofunc::get_sdata and checks the records, the return value and the messages shown. photo
 * makes one record, photoXml wraps records in the header and root, and write stores the result
 * under one fixed name, so a later write takes the place of the earlier file. Damaged input is
 * made by cutting or replacing parts of a sound text. Tests that check messages create an
 * InfoRecorder before the read concerned, since its shown list holds what was reported while it
 * was in place. The later tests add a full dump of the records, read in several encodings and
 * block sizes, and the limits on drawings and photos.
 */
#include "platform/cp932.h"
#include "platform/errorchain.h"
#include "inforecorder.h"
#include "testsupport.h"
#include "views/photoxml.h"
#include "views/xmlframe.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

using namespace viewer;

namespace {
// Gives one record with CR LF line ends and the tab layout that other tests search for literally,
// so a change of whitespace here can make their replace calls miss. With serial 2 the file name
// becomes P0000002.JPG and the title ends in 2. The title carries &amp; so that entity decoding is
// covered too.
QString photo(int serial, int drawings, const QString& daihyou = QStringLiteral("<代表写真>1</代表写真>")) {
    QString s = QStringLiteral("\t<写真情報>\r\n\t\t<写真ファイル情報>\r\n\t\t\t<シリアル番号>%1</シリアル番号>\r\n"
                               "\t\t\t<写真ファイル名>P%2.JPG</写真ファイル名>\r\n"
                               "\t\t\t<写真ファイル日本語名>写真%1.jpg</写真ファイル日本語名>\r\n"
                               "\t\t\t<メディア番号>1</メディア番号>\r\n\t\t</写真ファイル情報>\r\n"
                               "\t\t<撮影工種区分>\r\n\t\t\t<写真-大分類>工事</写真-大分類>\r\n"
                               "\t\t\t<写真区分>施工状況写真</写真区分>\r\n\t\t\t<工種>道路土工</工種>\r\n"
                               "\t\t\t<写真タイトル>掘削&amp;運搬 %1</写真タイトル>\r\n\t\t</撮影工種区分>\r\n")
                    .arg(serial)
                    .arg(serial, 7, 10, QLatin1Char('0'));
    // Each drawing fills its own markers before it is appended, so d = 3 gives D0000003.JPG and 図3
    // and leaves no marker behind for the last arg call. With drawings at 0 the record has no 付加情報
    // element at all.
    for (int d = 1; d <= drawings; ++d)
        s += QStringLiteral("\t\t<付加情報>\r\n\t\t\t<参考図ファイル名>D%1.JPG</参考図ファイル名>\r\n"
                            "\t\t\t<参考図タイトル>図%2</参考図タイトル>\r\n\t\t</付加情報>\r\n")
                 .arg(d, 7, 10, QLatin1Char('0'))
                 .arg(d);
    // The %1 in 撮影箇所 stays open here because the text is still being joined; the return line fills
    // it.
    s += QStringLiteral("\t\t<撮影情報>\r\n\t\t\t<撮影箇所>No.%1</撮影箇所>\r\n"
                        "\t\t\t<撮影年月日>2008-02-26</撮影年月日>\r\n\t\t</撮影情報>\r\n"
                        "\t\t<施工管理値>H=1.2m</施工管理値>\r\n\t\t") +
         daihyou + QStringLiteral("\r\n\t\t<提出頻度写真>0</提出頻度写真>\r\n\t</写真情報>\r\n");
    // Only the %1 of 撮影箇所 is left by now, so serial 1 gives No.1.
    return s.arg(serial);
}

QString photoXml(const QString& body) {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n"
                          "<!DOCTYPE photodata SYSTEM \"PHOTO05.DTD\">\r\n<photodata DTD_version=\"05\">\r\n"
                          "\t<基礎情報>\r\n\t\t<写真フォルダ名>PHOTO/PIC</写真フォルダ名>\r\n"
                          "\t\t<参考図フォルダ名>PHOTO/DRA</参考図フォルダ名>\r\n\t\t<適用基準>土木200805-01</適用基準>\r\n"
                          "\t</基礎情報>\r\n") +
           body + QStringLiteral("</photodata>\r\n");
}

// Returns the path so that a call can stand directly inside get_sdata.
QString write(const testsupport::TempDir& dir, const QString& text) {
    const QString path = dir.file(QStringLiteral("PHOTO.XML"));
    // EXPECT is used because ASSERT returns without a value and would not compile in a function
    // that returns a QString.
    EXPECT_TRUE(testsupport::writeBytes(path, plat::toCp932(text)));
    return path;
}
}  // namespace

TEST(PhotoXml, ReadsEveryPhotoWithItsDrawingsInFileOrder) {
    testsupport::TempDir dir;
    InfoRecorder info;
    txmlphotofunc f;
    ASSERT_TRUE(f.get_sdata(write(dir, photoXml(photo(1, 0) + photo(2, 3)))));
    EXPECT_TRUE(info.shown.isEmpty());
    EXPECT_EQ(f.syasinfoldermei, QStringLiteral("PHOTO/PIC"));
    EXPECT_EQ(f.tekiyoukijun, QStringLiteral("土木200805-01"));
    // ASSERT stops the test here if the count is wrong, as the references below index into the
    // vector.
    ASSERT_EQ(f.xmlsdatasuu(), 2);
    const tsdata& a = f.xmlsdata[0];
    EXPECT_EQ(a.serialbangou, 1);
    EXPECT_EQ(a.mediabangou, 1);
    EXPECT_EQ(a.syasinfilemei, QStringLiteral("P0000001.JPG"));
    EXPECT_EQ(a.syasinfilenihongomei, QStringLiteral("写真1.jpg"));
    EXPECT_EQ(a.syasindaibunrui, QStringLiteral("工事"));
    EXPECT_EQ(a.kousyu, QStringLiteral("道路土工"));
    EXPECT_EQ(a.syasintitle, QStringLiteral("掘削&運搬 1"));
    EXPECT_EQ(a.fukajyouhousuu(), 0);
    EXPECT_EQ(a.satueikasyo, QStringLiteral("No.1"));
    EXPECT_EQ(a.satueinengappi, QStringLiteral("2008-02-26"));
    EXPECT_EQ(a.sekoukanriti, QStringLiteral("H=1.2m"));
    EXPECT_EQ(a.daihyousyasin, QStringLiteral("1"));
    EXPECT_EQ(a.teisyutuhindosyasin, QStringLiteral("0"));
    const tsdata& b = f.xmlsdata[1];
    ASSERT_EQ(b.fukajyouhousuu(), 3);
    EXPECT_EQ(b.fukajyouhou[0].sankouzufilemei, QStringLiteral("D0000001.JPG"));
    // Checking the first and the last of the three drawings shows that they keep the order of the
    // file.
    EXPECT_EQ(b.fukajyouhou[2].sankouzutitle, QStringLiteral("図3"));
}

// Two photos are read first and one afterwards: if records were appended, the count would be 3 and
// the first serial 1 instead of 9.
TEST(PhotoXml, SecondReadStartsFromEmptyAndRefusalLeavesNothing) {
    testsupport::TempDir dir;
    InfoRecorder info;
    txmlphotofunc f;
    ASSERT_TRUE(f.get_sdata(write(dir, photoXml(photo(1, 1) + photo(2, 0)))));
    ASSERT_TRUE(f.get_sdata(write(dir, photoXml(photo(9, 0)))));
    ASSERT_EQ(f.xmlsdatasuu(), 1);
    EXPECT_EQ(f.xmlsdata[0].serialbangou, 9);
    QString refused = photoXml(photo(1, 0));
    refused.replace(QStringLiteral("PHOTO05.DTD"), QStringLiteral("PHOTO04.DTD"));
    EXPECT_FALSE(f.get_sdata(write(dir, refused)));
    // The reader held one record before the refusal, so 0 shows that a failed read clears what was
    // there.
    EXPECT_EQ(f.xmlsdatasuu(), 0);
    // The recorder also covers the two good reads, so one message in all means that those said
    // nothing.
    ASSERT_EQ(info.shown.size(), 1);
    EXPECT_TRUE(info.shown[0].startsWith(refusal_photo() + QStringLiteral("\r\r"))) << info.shown[0].toStdString();
    EXPECT_TRUE(info.shown[0].endsWith(QStringLiteral(" が指定しているDTD：PHOTO04.DTD"))) << info.shown[0].toStdString();
}

// A damaged file is refused whole, naming the line: never shown as complete with photos missing
// or two photos merged into one.
TEST(PhotoXml, CutOrMergedFileIsRefusedNamingTheLine) {
    testsupport::TempDir dir;
    const QString whole = photoXml(photo(1, 0) + photo(2, 1) + photo(3, 0));
    // Position just behind the first photo's closing tag and its CR LF, which is where the second
    // photo begins.
    const int firstClose = whole.indexOf(QStringLiteral("</写真情報>")) + QStringLiteral("</写真情報>\r\n").size();
    struct Case {
        QString text;
        // UTF-8 text that the message must contain; it also labels the case when a check fails.
        const char* what;  // in the message
    };
    QString merged = whole;
    // Takes out exactly the first photo's closing line, so the second photo opens inside the
    // first.
    merged.replace(firstClose - QStringLiteral("\t</写真情報>\r\n").size(), QStringLiteral("\t</写真情報>\r\n").size(),
                   QString());
    QString innerMissing = whole;
    // Replaces by position, so only the first photo loses this closing tag.
    innerMissing.replace(innerMissing.indexOf(QStringLiteral("\t\t</撮影情報>\r\n")), QStringLiteral("\t\t</撮影情報>\r\n").size(),
                         QString());
    QString leafOpen = whole;
    // Replaces by text, so all three photos lose the closing tag of this value.
    leafOpen.replace(QStringLiteral("<代表写真>1</代表写真>"), QStringLiteral("<代表写真>1"));
    // The second case drops 30 characters: 14 for the root's closing line, 10 for the last photo's
    // closing line and 6 more, which ends the text inside the closing tag of 提出頻度写真. The third
    // case keeps all photos whole and lacks only the root's end, so a reader that merely counted
    // photos would take it as complete.
    const Case cases[] = {
        {whole.left(firstClose), "途中で切れています"},  // cut after the first photo
        {whole.left(whole.size() - 30), "途中で切れています"},
        {whole.left(whole.indexOf(QStringLiteral("</photodata>"))), "「<photodata>」"},
        {merged, "「<写真情報>」が閉じられていません"},
        {innerMissing, "「<撮影情報>」が閉じられていません"},
        {leafOpen, "「<代表写真>」が閉じられていません"},
    };
    for (const Case& c : cases) {
        // A new recorder and reader for each case keep the count of one message tied to that case.
        InfoRecorder info;
        txmlphotofunc f;
        // A good read comes first so that the reader has a record to lose; otherwise the check for
        // 0 would hold even if nothing were cleared.
        ASSERT_TRUE(f.get_sdata(write(dir, photoXml(photo(9, 0)))));
        EXPECT_FALSE(f.get_sdata(write(dir, c.text))) << c.what;
        EXPECT_EQ(f.xmlsdatasuu(), 0) << c.what;
        ASSERT_EQ(info.shown.size(), 1) << c.what;
        EXPECT_TRUE(info.shown[0].contains(dir.file(QStringLiteral("PHOTO.XML")))) << info.shown[0].toStdString();
        EXPECT_TRUE(info.shown[0].contains(QStringLiteral("行目"))) << info.shown[0].toStdString();
        EXPECT_TRUE(info.shown[0].contains(QString::fromUtf8(c.what))) << info.shown[0].toStdString();
    }
}

// A serial that is not a number ends in an exception, while too many drawings end in a message and
// a successful read. Both go through the same reader, so it must still be usable after the
// exception.
TEST(PhotoXml, FailuresAreReportedNotOverrun) {
    testsupport::TempDir dir;
    InfoRecorder info;
    txmlphotofunc f;
    QString badSerial = photoXml(photo(1, 0));
    badSerial.replace(QStringLiteral("<シリアル番号>1<"), QStringLiteral("<シリアル番号>x<"));
    EXPECT_THROW(f.get_sdata(write(dir, badSerial)), plat::Error);
    // Entries beyond a record's capacity are dropped, not overrun.
    ASSERT_TRUE(f.get_sdata(write(dir, photoXml(photo(1, 12)))));
    EXPECT_EQ(f.xmlsdata[0].fukajyouhousuu(), tsdata::kMaxFukajyouhou);
    // The message names the 11th drawing as the first one left out. One message in all also means
    // that the exception above showed none.
    ASSERT_EQ(info.shown.size(), 1);
    EXPECT_TRUE(info.shown[0].contains(QStringLiteral("11件目以降は表示しません")));
    // 施工管理値 follows the drawings in the file, so this shows that reading goes on properly after
    // the surplus ones.
    EXPECT_EQ(f.xmlsdata[0].sekoukanriti, QStringLiteral("H=1.2m"));
}

TEST(PhotoXml, InsertBlankPhotoAndRestore) {
    testsupport::TempDir dir;
    txmlphotofunc f;
    ASSERT_TRUE(f.get_sdata(write(dir, photoXml(photo(1, 1) + photo(2, 0) + photo(3, 0)))));
    // The position counts from 1: serials 1, 2, 3 become 1, 2, 0, 3, with the blank record at
    // index 2.
    ASSERT_TRUE(f.insertsdata(3));
    ASSERT_EQ(f.xmlsdatasuu(), 4);
    EXPECT_EQ(f.xmlsdata[1].serialbangou, 2);
    EXPECT_EQ(f.xmlsdata[2].serialbangou, 0);
    EXPECT_TRUE(f.xmlsdata[2].syasinfilemei.isEmpty());
    EXPECT_EQ(f.xmlsdata[3].serialbangou, 3);
    ASSERT_TRUE(f.insertsdata(1));
    EXPECT_EQ(f.xmlsdata[0].serialbangou, 0);
    // The former first photo moves to index 1 together with its drawing.
    EXPECT_EQ(f.xmlsdata[1].fukajyouhousuu(), 1);
    EXPECT_FALSE(f.insertsdata(0));
    // With five records, 6 is one past the last and is refused, so a blank cannot be added behind
    // the last photo this way.
    EXPECT_FALSE(f.insertsdata(6));
    EXPECT_EQ(f.xmlsdatasuu(), 5);

    f.restore_sdata();  // no backup: nothing happens
    EXPECT_EQ(f.xmlsdatasuu(), 5);
    // The test makes the backup by hand: a copy of the records and the flag belong together.
    f.xmlsdatabackup = f.xmlsdata;
    f.flagxmlsdatabackup = true;
    f.xmlsdata.resize(1);
    f.restore_sdata();
    EXPECT_EQ(f.xmlsdatasuu(), 5);
    // Restoring uses the backup up: the flag goes down and the copy is emptied.
    EXPECT_FALSE(f.flagxmlsdatabackup);
    EXPECT_TRUE(f.xmlsdatabackup.empty());
}

namespace {
// Every field the reader fills, one "name=value" line each, photo by photo.
QString dump(const txmlphotofunc& f) {
    QStringList out{QStringLiteral("写真フォルダ名=") + f.syasinfoldermei, QStringLiteral("参考図フォルダ名=") + f.sankouzufoldermei,
                    QStringLiteral("適用基準=") + f.tekiyoukijun};
    for (const tsdata& s : f.xmlsdata) {
        // + binds tighter than <<, so each name and its value are joined first and enter the list
        // as one line.
        out << QStringLiteral("--") << QStringLiteral("シリアル番号=%1").arg(s.serialbangou)
            << QStringLiteral("写真ファイル名=") + s.syasinfilemei << QStringLiteral("写真ファイル日本語名=") + s.syasinfilenihongomei
            << QStringLiteral("メディア番号=%1").arg(s.mediabangou) << QStringLiteral("写真-大分類=") + s.syasindaibunrui
            << QStringLiteral("写真区分=") + s.syasinkubun << QStringLiteral("工種=") + s.kousyu << QStringLiteral("種別=") + s.syubetu
            << QStringLiteral("細別=") + s.saibetu << QStringLiteral("写真タイトル=") + s.syasintitle
            << QStringLiteral("工種区分予備=") + s.kousyukubunyobi;
        // The four values go into a single arg call, which replaces all markers in one pass, so a
        // % sequence inside a value is not taken for a marker. A photo without drawings adds no
        // line here.
        for (const tfukajyouhou& e : s.fukajyouhou)
            out << QStringLiteral("参考図=%1|%2|%3|%4").arg(e.sankouzufilemei, e.sankouzufilenihongomei, e.sankouzutitle, e.fukajyouhouyobi);
        out << QStringLiteral("撮影箇所=") + s.satueikasyo << QStringLiteral("撮影年月日=") + s.satueinengappi
            << QStringLiteral("施工管理値=") + s.sekoukanriti << QStringLiteral("代表写真=") + s.daihyousyasin
            << QStringLiteral("提出頻度写真=") + s.teisyutuhindosyasin << QStringLiteral("請負者説明文=") + s.ukeoisyasetumeibun;
    }
    // No line end follows the last line, so the expected text must stop right after the last
    // value.
    return out.join(QLatin1Char('\n'));
}

// Every field, entities and character references, characters of the CP932 extension rows, a
// comment over two lines before the root, a photo written on two lines with LF ends, a lone CR
// inside a value, empty values, and no line end after the root.
const char16_t kEveryField[] =
    u"<?xml version=\"1.0\" encoding=\"%1\"?>\r\n"
    u"<!DOCTYPE photodata SYSTEM \"PHOTO05.DTD\">\r\n"
    u"<!-- 写真管理ファイル\r\n   二行の注釈 -->\r\n"
    u"<photodata DTD_version=\"05\">\r\n"
    u"\t<基礎情報>\r\n\t\t<写真フォルダ名>PHOTO/PIC</写真フォルダ名>\r\n"
    u"\t\t<参考図フォルダ名>PHOTO/DRA</参考図フォルダ名>\r\n\t\t<適用要領基準>土木200805-01</適用要領基準>\r\n"
    u"\t</基礎情報>\r\n"
    u"\t<写真情報>\r\n\t\t<写真ファイル情報>\r\n\t\t\t<シリアル番号>1</シリアル番号>\r\n"
    u"\t\t\t<写真ファイル名>P0000001.JPG</写真ファイル名>\r\n"
    u"\t\t\t<写真ファイル日本語名>基礎①～㈱.jpg</写真ファイル日本語名>\r\n"
    u"\t\t\t<メディア番号>2</メディア番号>\r\n\t\t</写真ファイル情報>\r\n"
    u"\t\t<撮影工種区分>\r\n\t\t\t<写真-大分類>工事</写真-大分類>\r\n\t\t\t<写真区分>施工状況写真</写真区分>\r\n"
    u"\t\t\t<工種>道路土工</工種>\r\n\t\t\t<種別>掘削工</種別>\r\n\t\t\t<細別>土砂掘削</細別>\r\n"
    u"\t\t\t<写真タイトル>掘削&amp;運搬 &lt;1&gt;</写真タイトル>\r\n\t\t\t<工種区分予備>予備Ａ</工種区分予備>\r\n"
    u"\t\t</撮影工種区分>\r\n"
    u"\t\t<付加情報>\r\n\t\t\t<参考図ファイル名>D0000001.JPG</参考図ファイル名>\r\n"
    u"\t\t\t<参考図ファイル日本語名>平面図.jpg</参考図ファイル日本語名>\r\n"
    u"\t\t\t<参考図タイトル>平面図 &#x2460;&#12354;</参考図タイトル>\r\n\t\t\t<付加情報予備>縮尺1/500</付加情報予備>\r\n"
    u"\t\t</付加情報>\r\n"
    u"\t\t<付加情報>\r\n\t\t\t<参考図ファイル名>D0000002.JPG</参考図ファイル名>\r\n\t\t</付加情報>\r\n"
    u"\t\t<撮影情報>\r\n\t\t\t<撮影箇所>No.1+10.0 左岸</撮影箇所>\r\n\t\t\t<撮影年月日>2008-02-26</撮影年月日>\r\n"
    u"\t\t</撮影情報>\r\n"
    u"\t\t<施工管理値>H=1.2m 設計値1.2m</施工管理値>\r\n\t\t<代表写真>1</代表写真>\r\n"
    u"\t\t<提出頻度写真>0</提出頻度写真>\r\n\t\t<請負者説明文>&quot;Ａ&amp;Ｂ&quot;の説明</請負者説明文>\r\n"
    u"\t</写真情報>\r\n"
    u"\t<写真情報><写真ファイル情報>\n<シリアル番号>2</シリアル番号><写真ファイル名>P0000002.JPG</写真ファイル名>"
    u"<メディア番号>1</メディア番号></写真ファイル情報><撮影工種区分><写真-大分類>工事</写真-大分類>"
    u"<写真区分>着手前及び完成写真</写真区分><工種></工種><写真タイトル>完成</写真タイトル></撮影工種区分>"
    u"<撮影情報><撮影箇所>A\rB</撮影箇所><撮影年月日>2008-03-01</撮影年月日></撮影情報>"
    u"<代表写真>0</代表写真><提出頻度写真>1</提出頻度写真></写真情報>\n"
    u"</photodata>";

// What dump must give for the text above. &#x2460; and &#12354; arrive as ① and あ, the lone CR
// stays inside 撮影箇所, and elements that are absent or empty in the second photo leave nothing after
// the equals sign. The input names the standard 適用要領基準 where photoXml writes 適用基準; both fill
// tekiyoukijun.
const char16_t kEveryFieldRead[] =
    u"写真フォルダ名=PHOTO/PIC\n参考図フォルダ名=PHOTO/DRA\n適用基準=土木200805-01\n"
    u"--\nシリアル番号=1\n写真ファイル名=P0000001.JPG\n写真ファイル日本語名=基礎①～㈱.jpg\nメディア番号=2\n"
    u"写真-大分類=工事\n写真区分=施工状況写真\n工種=道路土工\n種別=掘削工\n細別=土砂掘削\n"
    u"写真タイトル=掘削&運搬 <1>\n工種区分予備=予備Ａ\n"
    u"参考図=D0000001.JPG|平面図.jpg|平面図 ①あ|縮尺1/500\n参考図=D0000002.JPG|||\n"
    u"撮影箇所=No.1+10.0 左岸\n撮影年月日=2008-02-26\n施工管理値=H=1.2m 設計値1.2m\n代表写真=1\n提出頻度写真=0\n"
    u"請負者説明文=\"Ａ&Ｂ\"の説明\n"
    u"--\nシリアル番号=2\n写真ファイル名=P0000002.JPG\n写真ファイル日本語名=\nメディア番号=1\n"
    u"写真-大分類=工事\n写真区分=着手前及び完成写真\n工種=\n種別=\n細別=\n写真タイトル=完成\n工種区分予備=\n"
    u"撮影箇所=A\rB\n撮影年月日=2008-03-01\n施工管理値=\n代表写真=0\n提出頻度写真=1\n請負者説明文=";
}  // namespace

// The same file in each encoding a delivery comes in gives the same records, every field read.
TEST(PhotoXml, EveryFieldReadInEachEncoding) {
    testsupport::TempDir dir;
    // The text still holds %1 in its XML declaration, filled below with the name of each encoding.
    const QString text = QString::fromUtf16(kEveryField);
    auto utf16 = [](const QString& t) {
        QStringEncoder enc(QStringConverter::Utf16LE, QStringEncoder::Flag::WriteBom);
        // The encoder's call gives a lazy object that refers to enc; turning it into a QByteArray
        // here does the encoding while enc still exists.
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
    for (const auto& file : files) {
        const QString path = dir.file(QStringLiteral("PHOTO.XML"));
        ASSERT_TRUE(testsupport::writeBytes(path, file.bytes));
        // Read a few bytes at a time, tags, characters and CR LF pairs are cut between blocks.
        for (qsizetype size : {1, 2, 3, 7, 64, 1 << 16}) {
            InfoRecorder info;
            txmlphotofunc f;
            // Blocks of one byte split each UTF-16 unit and each double-byte character, while
            // 65536 bytes take in the whole file at once. The result must not depend on the size.
            ASSERT_TRUE(f.get_sdata(path, size)) << file.what << ", blocks of " << size;
            // Compared as UTF-8 strings so that a failure prints readable text.
            EXPECT_EQ(dump(f).toStdString(), QString::fromUtf16(kEveryFieldRead).toStdString()) << file.what << ", blocks of " << size;
            EXPECT_TRUE(info.shown.isEmpty()) << file.what << ": " << info.shown.join(QLatin1Char('|')).toStdString();
        }
    }
}

// Records are taken while the file is read, but a refused or broken file tells only why: what
// reading its photos would have said (too many drawings, a bad number) is not said, and nothing of
// it is kept (the folders of the file read before stay). A sound file says the unclosed "<" of a line first, then what its photos say.
TEST(PhotoXml, RefusedOrBrokenFileTellsOnlyWhy) {
    testsupport::TempDir dir;
    // Carries two things to complain about: 12 drawings in the first photo and, after the
    // replacement below, a serial of x in the second.
    QString noisy = photoXml(photo(1, 12) + photo(2, 0));
    noisy.replace(QStringLiteral("<シリアル番号>2<"), QStringLiteral("<シリアル番号>x<"));
    QString refused = noisy;
    refused.replace(QStringLiteral("PHOTO05.DTD"), QStringLiteral("PHOTO04.DTD"));
    // 20 characters are the root's closing line of 14 and 6 from the second photo's closing line.
    // Both faulty values thus come before the break and have been passed by the time it is met.
    const QString cut = noisy.left(noisy.size() - 20);
    const struct {
        const char* what;
        QString text;
        QString box;
    } cases[] = {
        {"refused", refused, refusal_photo()},
        {"cut short", cut, QStringLiteral("下記のXMLファイルは壊れているため開けません。")},
    };
    // Another folder name tells values kept from this read apart from those in the failing file.
    QString earlier = photoXml(photo(1, 0));
    earlier.replace(QStringLiteral("PHOTO/PIC"), QStringLiteral("OLD/PIC"));
    for (const auto& c : cases) {
        txmlphotofunc f;
        ASSERT_TRUE(f.get_sdata(write(dir, earlier)));
        InfoRecorder info;
        // Returns false although the file has the bad serial that makes a sound file throw: the
        // refusal or the damage takes precedence.
        EXPECT_FALSE(f.get_sdata(write(dir, c.text))) << c.what;
        EXPECT_EQ(f.xmlsdatasuu(), 0) << c.what;
        // Records are cleared but the folder name is not, so after a failed read the two no longer
        // belong to the same state.
        EXPECT_EQ(f.syasinfoldermei, QStringLiteral("OLD/PIC")) << c.what;
        ASSERT_EQ(info.shown.size(), 1) << c.what << ": " << info.shown.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(info.shown[0].startsWith(c.box)) << c.what;
    }

    InfoRecorder info;
    txmlphotofunc f;
    QString sound = photoXml(photo(1, 12));
    // The tag <z is split over two lines, so its "<" has no ">" on the same line, yet the XML is
    // well formed and the read succeeds.
    sound.replace(QStringLiteral("<提出頻度写真>0</提出頻度写真>"), QStringLiteral("<提出頻度写真>0</提出頻度写真><z\r\n/>"));
    ASSERT_TRUE(f.get_sdata(write(dir, sound)));
    ASSERT_EQ(info.shown.size(), 2) << info.shown.join(QLatin1Char('|')).toStdString();
    // The message quotes the line from its leading tabs up to the line break, without the CR LF.
    EXPECT_EQ(info.shown[0], QStringLiteral("error #8843 s=\t\t<提出頻度写真>0</提出頻度写真><z"));
    EXPECT_TRUE(info.shown[1].contains(QStringLiteral("11件目以降は表示しません")));
    EXPECT_EQ(f.xmlsdata[0].teisyutuhindosyasin, QStringLiteral("0"));
}

// Photos past the array's capacity are read (the file must still be sound) but not kept, told once.
TEST(PhotoXml, PhotosPastTheCapacityAreToldOnceAndNotKept) {
    testsupport::TempDir dir;
    QString body;
    // Two photos more than fit, so that telling once can be told apart from telling for each
    // surplus photo.
    for (int i = 1; i <= txmlphotofunc::kMaxPhotos + 2; ++i)
        body += QStringLiteral("<写真情報><写真ファイル情報>\n<シリアル番号>%1</シリアル番号></写真ファイル情報></写真情報>\n").arg(i);
    InfoRecorder info;
    txmlphotofunc f;
    ASSERT_TRUE(f.get_sdata(write(dir, photoXml(body))));
    ASSERT_EQ(f.xmlsdatasuu(), txmlphotofunc::kMaxPhotos);
    // Serials count from 1, so the last one kept equals the capacity: the first photos stay and
    // the surplus is dropped at the end.
    EXPECT_EQ(f.xmlsdata.back().serialbangou, txmlphotofunc::kMaxPhotos);
    ASSERT_EQ(info.shown.size(), 1);
    EXPECT_EQ(info.shown[0], QStringLiteral("写真が10000枚を超えていますので、10001枚目以降の写真は表示しません。"));

    InfoRecorder broken;
    // The cut falls inside the closing tag of the last photo, which is past the capacity and would
    // not be kept anyway; the file is refused all the same.
    EXPECT_FALSE(f.get_sdata(write(dir, photoXml(body).chopped(20))));
    EXPECT_EQ(f.xmlsdatasuu(), 0);
    // The damage is the only thing told: the notice about surplus photos does not appear as well.
    ASSERT_EQ(broken.shown.size(), 1);
    EXPECT_TRUE(broken.shown[0].startsWith(QStringLiteral("下記のXMLファイルは壊れているため開けません。")));
}
