#include "common/classification.h"
#include "common/exif.h"
#include "common/mainsettings.h"
#include "common/textutil.h"
#include "settingsfixture.h"
#include "testsupport.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QtEndian>
#include <gtest/gtest.h>

using testsupport::TempDir;
using testsupport::writeBytes;

namespace {

TEST(TrimSpaces, Table) {
    const std::pair<QString, QString> cases[] = {
        {"\u3000 abc \u3000", "abc"},
        {" a b ", "a b"},
        {"\u3000\u3000 ", ""},
        {"", ""},
        {"x\u3000", "x"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(t4::trim_spaces(in), out) << in.toStdString();
    const QString longText(1500, QChar(u'字'));
    EXPECT_EQ(t4::trim_spaces(longText), longText.left(1000));
    // The 1000 characters count from the first non-blank one; blanks at the cut are removed.
    EXPECT_EQ(t4::trim_spaces("  " + QString(998, 'a') + "  bbb"), QString(998, 'a'));
}

TEST(ClearIfMinyuuryoku, Table) {
    EXPECT_EQ(t4::clear_if_minyuuryoku("（未入力）"), "");
    EXPECT_EQ(t4::clear_if_minyuuryoku("写真(未入力)"), "");
    EXPECT_EQ(t4::clear_if_minyuuryoku(" 基礎工\u3000"), "基礎工");
}

TEST(ConvertZenhan, Table) {
    const std::pair<QString, QString> cases[] = {
        {"ＡＺａｚ０９", "AZaz09"},
        {"ｶﾞｷﾞﾊﾟﾊﾞｳﾞﾞ", "ガギパバヴﾞ"},
        {"ｱｲｳｴｵﾝｰ｡｢｣､･ｦｧｯ", "アイウエオンー。「」、・ヲァッ"},
        {"ﾄﾞﾎﾟﾋﾞ", "ドポビ"},
        {"ﾞﾟ", "ﾞﾟ"},
        {"ｯﾞ", "ッﾞ"},   // no voiced form
        {"ﾅﾞ", "ナﾞ"},
        {"ｱﾟ", "アﾟ"},
        {"漢字かなカナ abc！＠", "漢字かなカナ abc！＠"},
        {"ｶ", "カ"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(t4::convert_zenhan(in), out) << in.toStdString();
    QString sub;
    t4::convert_zenhan_sub("ｺﾞ１", sub);
    EXPECT_EQ(sub, "ゴ1");
}

TEST(Kinsimoji, Tables) {
    EXPECT_FALSE(t4::is_kinsimoji_included(2, "a\\b"));
    EXPECT_TRUE(t4::is_kinsimoji_included(1, "a\\b"));
    for (const char* c : {"/", ":", "*", "?", "\"", "<", ">", "|"}) {
        EXPECT_TRUE(t4::is_kinsimoji_included(1, QString("x") + c)) << c;
        EXPECT_TRUE(t4::is_kinsimoji_included(2, QString("x") + c)) << c;
    }
    EXPECT_FALSE(t4::is_kinsimoji_included(1, "工事写真_01.jpg"));
    EXPECT_FALSE(t4::is_kinsimoji_included(3, "a/b"));
    EXPECT_FALSE(t4::is_kinsimoji_included(1, "全角：＊"));
}

TEST(StripKakkonumber, Table) {
    t4::flagsinhousiki = false;
    const std::pair<QString, QString> cases[] = {
        {"基礎工 (12)", "基礎工"},   {"基礎工 (A)", "基礎工 (A)"}, {"基礎工()", "基礎工"},
        {"基礎工 (1-2 3)", "基礎工"}, {"a(1) (x)", "a(1) (x)"},   {"基礎工  (3)", "基礎工 "},
        {"基礎工 (3", "基礎工 (3"},   {"基礎工 3)", "基礎工 3)"},   {"(7)", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(t4::strip_kakkonumber(in), out) << in.toStdString();
    t4::flagsinhousiki = true;
    EXPECT_EQ(t4::strip_kakkonumber("基礎工 (12)"), "基礎工 ");
    t4::flagsinhousiki = false;
}

TEST(TwoCharCode, Table) {
    const std::pair<int, const char*> cases[] = {{0, "00"}, {7, "07"}, {99, "99"}, {100, "A0"},
                                                 {109, "A9"}, {110, "B0"}, {123, "C3"}, {359, "Z9"}};
    for (const auto& [n, code] : cases) EXPECT_EQ(t4::make_twocharcode(n), code) << n;
}

class DateTexts : public SettingsFixture {};

TEST_F(DateTexts, Formats) {
    const QDateTime t(QDate(2019, 3, 5), QTime(7, 8, 9));
    EXPECT_EQ(t4::get_nowstamp(t), "201903050708");
    EXPECT_EQ(t4::get_today_text(QDate(2019, 3, 5)), "2019年 3月 5日");
    EXPECT_EQ(t4::get_today_text(QDate(2019, 12, 25)), "2019年12月25日");
    EXPECT_EQ(t4::format_date_hyphen(QDate(2019, 3, 5)), "2019-03-05");
    EXPECT_EQ(t4::get_msecofday(QTime(1, 0, 0, 5)), 3600005);
    EXPECT_TRUE(boxes_.isEmpty());
}

TEST_F(DateTexts, YearBefore2000ShowsBoxAndGoesOn) {
    EXPECT_EQ(t4::get_nowstamp(QDateTime(QDate(1999, 1, 2), QTime(3, 4))), "199901020304");
    EXPECT_EQ(t4::format_date_hyphen(QDate(1998, 1, 2)), "1998-01-02");
    EXPECT_EQ(boxes_, (QStringList{"error #112043   年＝1999", "error #112045   年＝1998"}));
}

TEST_F(DateTexts, FileDates) {
    const QString path = tmp_.file("a.jpg");
    writeBytes(path, "x");
    const QDateTime when(QDate(2018, 7, 15), QTime(10, 20, 30));
    t4::gazoufilename_hook = [&](const QString& name) { return name == "a.jpg" ? path : QString(); };
    EXPECT_TRUE(t4::set_filedate("a.jpg", when));
    EXPECT_FALSE(t4::set_filedate("missing.jpg", when));
    t4::gazoufilename_hook = nullptr;

    bool error = true;
    EXPECT_EQ(t4::get_filedate(path, error), when);
    EXPECT_FALSE(error);
    EXPECT_FALSE(t4::get_filedate(tmp_.file("none"), error).isValid());
    EXPECT_FALSE(error);
    EXPECT_EQ(t4::format_filedate_text(path), " (2018年 7月15日)");

    int y, m, d, h, n, s, ms;
    EXPECT_TRUE(t4::get_filedate_parts(path, y, m, d, h, n, s, ms));
    EXPECT_EQ(std::tuple(y, m, d, h, n, s), std::tuple(2018, 7, 15, 10, 20, 30));
    EXPECT_FALSE(t4::get_filedate_parts(tmp_.file("none"), y, m, d, h, n, s, ms));
    EXPECT_EQ(boxes_, QStringList{"error #4341"});
}

// A JPEG with an EXIF segment holding DateTimeOriginal, in the given byte order.
QByteArray jpegWithExif(const QByteArray& dateTime, bool bigEndian) {
    QByteArray plain;
    QBuffer buf(&plain);
    buf.open(QIODevice::WriteOnly);
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    img.save(&buf, "JPEG");

    QByteArray tiff;
    auto u16 = [&](quint16 v) {
        char b[2];
        bigEndian ? qToBigEndian(v, b) : qToLittleEndian(v, b);
        tiff.append(b, 2);
    };
    auto u32 = [&](quint32 v) {
        char b[4];
        bigEndian ? qToBigEndian(v, b) : qToLittleEndian(v, b);
        tiff.append(b, 4);
    };
    tiff += bigEndian ? "MM" : "II";
    u16(42);
    u32(8);
    // IFD0 at 8: one entry, the EXIF pointer.
    u16(1);
    u16(0x8769), u16(4), u32(1), u32(26);
    u32(0);
    // EXIF IFD at 26: DateTimeOriginal, 20 ASCII bytes at 44.
    u16(1);
    u16(0x9003), u16(2), u32(20), u32(44);
    u32(0);
    tiff += dateTime.leftJustified(19, ' ', true) + '\0';

    QByteArray segment = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray app1("\xFF\xE1", 2);
    app1.append(char((segment.size() + 2) >> 8)).append(char((segment.size() + 2) & 0xFF));
    return plain.left(2) + app1 + segment + plain.mid(2);
}

class ShootingDate : public SettingsFixture {
protected:
    void TearDown() override {
        t4::currentsettings = t4::mainsettings();
        SettingsFixture::TearDown();
    }
    QString write(const QString& name, const QByteArray& data, const QDateTime& modified) {
        const QString path = tmp_.file(name);
        writeBytes(path, data);
        QFile f(path);
        f.open(QIODevice::ReadWrite);
        f.setFileTime(modified, QFileDevice::FileModificationTime);
        return path;
    }
    const QDateTime modified{QDate(2020, 1, 2), QTime(3, 4, 5)};
};

TEST_F(ShootingDate, ExifDayAtMidnightElseFileTime) {
    const QString le = write("le.jpg", jpegWithExif("2018:07:15 10:20:30", false), modified);
    const QString be = write("be.jpg", jpegWithExif("2018:07:15 10:20:30", true), modified);
    const QString old = write("old.jpg", jpegWithExif("1999:07:15 10:20:30", false), modified);
    const QString blank = write("blank.jpg", jpegWithExif("    :  :     :  :  ", false), modified);
    const QString bad = write("bad.jpg", jpegWithExif("2018:13:45 10:20:30", false), modified);
    QByteArray plain;
    {
        QBuffer buf(&plain);
        buf.open(QIODevice::WriteOnly);
        QImage(4, 4, QImage::Format_RGB32).save(&buf, "JPEG");
    }
    const QString noexif = write("noexif.jpg", plain, modified);
    const QString truncated = write("cut.jpg", jpegWithExif("2018:07:15 10:20:30", false).left(40), modified);

    EXPECT_EQ(t4::read_exifinfo(le).datetimeoriginal, "2018:07:15 10:20:30");
    EXPECT_EQ(t4::read_exifinfo(be).datetimeoriginal, "2018:07:15 10:20:30");
    EXPECT_FALSE(t4::read_exifinfo(noexif).hasexif);

    const QDateTime shot(QDate(2018, 7, 15), QTime(0, 0));
    const std::pair<QString, QDateTime> cases[] = {{le, shot},          {be, shot},       {old, modified}, {blank, modified},
                                                   {bad, modified},     {noexif, modified}, {truncated, modified}};
    for (const auto& [path, expected] : cases) EXPECT_EQ(t4::get_satueibi(path), expected) << path.toStdString();

    int y, m, d;
    t4::get_satueibi_ymd(le, y, m, d);
    EXPECT_EQ(std::tuple(y, m, d), std::tuple(2018, 7, 15));

    t4::currentsettings.satueibiexifflag = false;
    EXPECT_EQ(t4::get_satueibi(le), modified);
    EXPECT_EQ(t4::get_satueibi_exif(le), shot);
}

}  // namespace
