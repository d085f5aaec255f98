#include "platform/cp932.h"
#include "platform/errorchain.h"
#include "inforecorder.h"
#include "testsupport.h"
#include "views/photoxml.h"
#include "views/xmlframe.h"

#include <gtest/gtest.h>

using namespace viewer;

namespace {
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
    for (int d = 1; d <= drawings; ++d)
        s += QStringLiteral("\t\t<付加情報>\r\n\t\t\t<参考図ファイル名>D%1.JPG</参考図ファイル名>\r\n"
                            "\t\t\t<参考図タイトル>図%2</参考図タイトル>\r\n\t\t</付加情報>\r\n")
                 .arg(d, 7, 10, QLatin1Char('0'))
                 .arg(d);
    s += QStringLiteral("\t\t<撮影情報>\r\n\t\t\t<撮影箇所>No.%1</撮影箇所>\r\n"
                        "\t\t\t<撮影年月日>2008-02-26</撮影年月日>\r\n\t\t</撮影情報>\r\n"
                        "\t\t<施工管理値>H=1.2m</施工管理値>\r\n\t\t") +
         daihyou + QStringLiteral("\r\n\t\t<提出頻度写真>0</提出頻度写真>\r\n\t</写真情報>\r\n");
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

QString write(const testsupport::TempDir& dir, const QString& text) {
    const QString path = dir.file(QStringLiteral("PHOTO.XML"));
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
    EXPECT_EQ(b.fukajyouhou[2].sankouzutitle, QStringLiteral("図3"));
}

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
    EXPECT_EQ(f.xmlsdatasuu(), 0);
    ASSERT_EQ(info.shown.size(), 1);
    EXPECT_EQ(info.shown[0], refusal_photo());
}

// A damaged file is refused whole, naming the line: never shown as complete with photos missing
// or two photos merged into one.
TEST(PhotoXml, CutOrMergedFileIsRefusedNamingTheLine) {
    testsupport::TempDir dir;
    const QString whole = photoXml(photo(1, 0) + photo(2, 1) + photo(3, 0));
    const int firstClose = whole.indexOf(QStringLiteral("</写真情報>")) + QStringLiteral("</写真情報>\r\n").size();
    struct Case {
        QString text;
        const char* what;  // in the message
    };
    QString merged = whole;
    merged.replace(firstClose - QStringLiteral("\t</写真情報>\r\n").size(), QStringLiteral("\t</写真情報>\r\n").size(),
                   QString());
    QString innerMissing = whole;
    innerMissing.replace(innerMissing.indexOf(QStringLiteral("\t\t</撮影情報>\r\n")), QStringLiteral("\t\t</撮影情報>\r\n").size(),
                         QString());
    QString leafOpen = whole;
    leafOpen.replace(QStringLiteral("<代表写真>1</代表写真>"), QStringLiteral("<代表写真>1"));
    const Case cases[] = {
        {whole.left(firstClose), "途中で切れています"},  // cut after the first photo
        {whole.left(whole.size() - 30), "途中で切れています"},
        {whole.left(whole.indexOf(QStringLiteral("</photodata>"))), "「<photodata>」"},
        {merged, "「<写真情報>」が閉じられていません"},
        {innerMissing, "「<撮影情報>」が閉じられていません"},
        {leafOpen, "「<代表写真>」が閉じられていません"},
    };
    for (const Case& c : cases) {
        InfoRecorder info;
        txmlphotofunc f;
        ASSERT_TRUE(f.get_sdata(write(dir, photoXml(photo(9, 0)))));
        EXPECT_FALSE(f.get_sdata(write(dir, c.text))) << c.what;
        EXPECT_EQ(f.xmlsdatasuu(), 0) << c.what;
        ASSERT_EQ(info.shown.size(), 1) << c.what;
        EXPECT_TRUE(info.shown[0].contains(dir.file(QStringLiteral("PHOTO.XML")))) << info.shown[0].toStdString();
        EXPECT_TRUE(info.shown[0].contains(QStringLiteral("行目"))) << info.shown[0].toStdString();
        EXPECT_TRUE(info.shown[0].contains(QString::fromUtf8(c.what))) << info.shown[0].toStdString();
    }
}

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
    ASSERT_EQ(info.shown.size(), 1);
    EXPECT_TRUE(info.shown[0].contains(QStringLiteral("11件目以降は表示しません")));
    EXPECT_EQ(f.xmlsdata[0].sekoukanriti, QStringLiteral("H=1.2m"));
}

TEST(PhotoXml, InsertBlankPhotoAndRestore) {
    testsupport::TempDir dir;
    txmlphotofunc f;
    ASSERT_TRUE(f.get_sdata(write(dir, photoXml(photo(1, 1) + photo(2, 0) + photo(3, 0)))));
    ASSERT_TRUE(f.insertsdata(3));
    ASSERT_EQ(f.xmlsdatasuu(), 4);
    EXPECT_EQ(f.xmlsdata[1].serialbangou, 2);
    EXPECT_EQ(f.xmlsdata[2].serialbangou, 0);
    EXPECT_TRUE(f.xmlsdata[2].syasinfilemei.isEmpty());
    EXPECT_EQ(f.xmlsdata[3].serialbangou, 3);
    ASSERT_TRUE(f.insertsdata(1));
    EXPECT_EQ(f.xmlsdata[0].serialbangou, 0);
    EXPECT_EQ(f.xmlsdata[1].fukajyouhousuu(), 1);
    EXPECT_FALSE(f.insertsdata(0));
    EXPECT_FALSE(f.insertsdata(6));
    EXPECT_EQ(f.xmlsdatasuu(), 5);

    f.restore_sdata();  // no backup: nothing happens
    EXPECT_EQ(f.xmlsdatasuu(), 5);
    f.xmlsdatabackup = f.xmlsdata;
    f.flagxmlsdatabackup = true;
    f.xmlsdata.resize(1);
    f.restore_sdata();
    EXPECT_EQ(f.xmlsdatasuu(), 5);
    EXPECT_FALSE(f.flagxmlsdatabackup);
    EXPECT_TRUE(f.xmlsdatabackup.empty());
}
