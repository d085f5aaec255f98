/*
 * Checks which date a photo is given: the day of its EXIF DateTimeOriginal at midnight, or else
 * the file's modification time. JPEG bytes are put together in memory, written to a temporary
 * folder with a fixed modification time, and read back by path, through an open handle, or through
 * a handle with the first bytes passed along. The expected result is the same whichever way is
 * taken, with or without a day cache alive. The tests share the global settings, which the fixture
 * resets after each one.
 */
#include "ledger/shootingdate.h"

#include "common/exif.h"
#include "common/mainsettings.h"
#include "settingsfixture.h"
#include "testsupport.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QtEndian>
#include <gtest/gtest.h>

#include <optional>
#include <vector>
#include <unistd.h>

using testsupport::writeBytes;

namespace {

// A JPEG with an EXIF segment holding DateTimeOriginal, in the given byte order.
QByteArray jpegWithExif(const QByteArray& dateTime, bool bigEndian) {
    // The picture comes from Qt's own JPEG writer; the EXIF segment is built by hand below and
    // spliced into it.
    QByteArray plain;
    QBuffer buf(&plain);
    buf.open(QIODevice::WriteOnly);
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    img.save(&buf, "JPEG");

    // Offsets inside an EXIF block count from the start of this buffer, so it is filled apart from
    // the "Exif" header, which is put in front at the end.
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
    // The first directory follows the 8 byte header. It takes 2 bytes of count, 12 for its one
    // entry and 4 for the link to the next, so the EXIF directory starts at 8 + 18 = 26 and the
    // date at 26 + 18 = 44.
    u32(8);
    // IFD0 at 8: one entry, the EXIF pointer.
    u16(1);
    u16(0x8769), u16(4), u32(1), u32(26);
    u32(0);
    // EXIF IFD at 26: DateTimeOriginal, 20 ASCII bytes at 44.
    u16(1);
    u16(0x9003), u16(2), u32(20), u32(44);
    u32(0);
    // Padded or cut to exactly 19 characters, so that with the closing zero the length matches the
    // 20 declared in the entry whatever the caller passes.
    tiff += dateTime.leftJustified(19, ' ', true) + '\0';

    // The explicit length keeps the two zero bytes, which a plain C string would lose.
    QByteArray segment = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray app1("\xFF\xE1", 2);
    // The JPEG length counts its own two bytes and is big-endian whichever order the EXIF data
    // uses. Here that is 6 + 64 + 2 = 72, written as 00 48.
    app1.append(char((segment.size() + 2) >> 8)).append(char((segment.size() + 2) & 0xFF));
    // The segment goes straight after the two byte start marker, ahead of everything the encoder
    // wrote.
    return plain.left(2) + app1 + segment + plain.mid(2);
}

class ShootingDate : public SettingsFixture {
protected:
    // A test may switch the EXIF setting off; without this reset the change would reach the tests
    // that run after it in the same process.
    void TearDown() override {
        t4::currentsettings = t4::mainsettings();
        SettingsFixture::TearDown();
    }
    // The time is set after the bytes are written, since writing would move it to the present.
    // setFileTime needs the file to be open.
    QString write(const QString& name, const QByteArray& data, const QDateTime& modified) {
        const QString path = tmp_.file(name);
        writeBytes(path, data);
        QFile f(path);
        f.open(QIODevice::ReadWrite);
        f.setFileTime(modified, QFileDevice::FileModificationTime);
        return path;
    }
    // Not midnight on purpose of comparison: an EXIF day comes back at 00:00, so the two sources
    // can't give equal values.
    const QDateTime modified{QDate(2020, 1, 2), QTime(3, 4, 5)};
};

TEST_F(ShootingDate, ExifDayAtMidnightElseFileTime) {
    const QString le = write("le.jpg", jpegWithExif("2018:07:15 10:20:30", false), modified);
    const QString be = write("be.jpg", jpegWithExif("2018:07:15 10:20:30", true), modified);
    // A well-formed date, yet the year 1999 is expected to be passed over in favour of the file's
    // time.
    const QString old = write("old.jpg", jpegWithExif("1999:07:15 10:20:30", false), modified);
    const QString blank = write("blank.jpg", jpegWithExif("    :  :     :  :  ", false), modified);
    const QString bad = write("bad.jpg", jpegWithExif("2018:13:45 10:20:30", false), modified);
    // Fields other than plain digits are read as numbers are: blanks around them, a sign.
    const QString padded = write("padded.jpg", jpegWithExif("2018: 7:+5 10:20:30", false), modified);
    const QString signedMonth = write("signed.jpg", jpegWithExif("2018:-7:15 10:20:30", false), modified);
    const QString letters = write("letters.jpg", jpegWithExif("2018:0x:15 10:20:30", false), modified);
    QByteArray plain;
    {
        QBuffer buf(&plain);
        buf.open(QIODevice::WriteOnly);
        QImage(4, 4, QImage::Format_RGB32).save(&buf, "JPEG");
    }
    const QString noexif = write("noexif.jpg", plain, modified);
    // 40 bytes hold 12 of markers and headers and 28 of EXIF data: the first directory is whole,
    // but the second ends after its entry count.
    const QString truncated = write("cut.jpg", jpegWithExif("2018:07:15 10:20:30", false).left(40), modified);

    EXPECT_EQ(t4::read_exifinfo(le).datetimeoriginal, "2018:07:15 10:20:30");
    EXPECT_EQ(t4::read_exifinfo(be).datetimeoriginal, "2018:07:15 10:20:30");
    EXPECT_FALSE(t4::read_exifinfo(noexif).hasexif);

    const QDateTime shot(QDate(2018, 7, 15), QTime(0, 0));
    const std::pair<QString, QDateTime> cases[] = {{le, shot},          {be, shot},       {old, modified}, {blank, modified},
                                                   {bad, modified},     {noexif, modified}, {truncated, modified},
                                                   {padded, QDateTime(QDate(2018, 7, 5), QTime(0, 0))},
                                                   {signedMonth, modified}, {letters, modified}};
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(t4::get_satueibi(path), expected) << path.toStdString();
        // Read from an open handle: the same date, and the handle's position is left alone.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // An odd starting position, so that a read which rewinds to 0 or leaves the handle at the
        // end shows up in the lseek check below.
        ASSERT_TRUE(f.seek(1));
        EXPECT_EQ(t4::get_satueibi_exif(path, f.handle()), expected) << path.toStdString();
        EXPECT_EQ(::lseek(f.handle(), 0, SEEK_CUR), 1);
        const QByteArray bytes = testsupport::readBytes(path);
        // 3 bytes stop inside the marker after the start of the image, and 30 stop inside the
        // first EXIF directory, so the rest has to come from the handle.
        for (const qsizetype head : {qsizetype(3), qsizetype(30), bytes.size()})
            EXPECT_EQ(t4::get_satueibi_exif(path, f.handle(), QByteArrayView(bytes).first(std::min(head, bytes.size()))), expected)
                << path.toStdString() << " " << head;
    }

    int y, m, d;
    t4::get_satueibi_ymd(le, y, m, d);
    EXPECT_EQ(std::tuple(y, m, d), std::tuple(2018, 7, 15));

    // The setting governs get_satueibi; get_satueibi_exif still returns the EXIF day with it off.
    t4::currentsettings.satueibiexifflag = false;
    EXPECT_EQ(t4::get_satueibi(le), modified);
    EXPECT_EQ(t4::get_satueibi_exif(le), shot);
}

// With the day cache alive the dates are the same, read again or not, and days that differ
// stay apart; once it is gone nothing is kept.
TEST_F(ShootingDate, DayCacheGivesTheSameDates) {
    // The first and third share a day at different times, the second is one second into the next
    // day, and the last has no valid date and must fall back to the file's time.
    const std::pair<const char*, QDateTime> cases[] = {
        {"2018:07:15 10:20:30", QDateTime(QDate(2018, 7, 15), QTime(0, 0))},
        {"2018:07:16 00:00:01", QDateTime(QDate(2018, 7, 16), QTime(0, 0))},
        {"2018:07:15 23:59:59", QDateTime(QDate(2018, 7, 15), QTime(0, 0))},
        {"2018:13:45 10:20:30", modified},
    };
    std::vector<QString> paths;
    for (const auto& [exif, expected] : cases)
        paths.push_back(write(QStringLiteral("c%1.jpg").arg(paths.size()), jpegWithExif(exif, false), modified));
    for (int round = 0; round < 3; ++round) {
        // Rounds 0 and 1 each start a new cache, destroyed at the end of the round; round 2 runs
        // with none.
        std::optional<t4::tshooting_day_cache> cache;
        if (round < 2) cache.emplace();
        for (size_t i = 0; i < paths.size(); ++i) {
            QFile f(paths[i]);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QDateTime got = t4::get_satueibi_exif(paths[i], f.handle());
            EXPECT_EQ(got, cases[i].second) << round << " " << i;
            EXPECT_EQ(got.toMSecsSinceEpoch(), cases[i].second.toMSecsSinceEpoch()) << round << " " << i;
        }
    }
}

// Segments before the EXIF one (a colour profile, comments) are stepped over whatever their
// size, also when they end past the first bytes read.
TEST_F(ShootingDate, ExifAfterLargeSegments) {
    const QByteArray withExif = jpegWithExif("2019:03:04 05:06:07", false);
    // The length field has 16 bits and includes itself, so a payload may be at most 65533 bytes;
    // 65000 gives 65002.
    const auto segment = [](char kind, int payload) {
        QByteArray s("\xFF", 1);
        s += kind;
        s += char((payload + 2) >> 8);
        s += char((payload + 2) & 0xFF);
        return s + QByteArray(payload, 'p');
    };
    const QDateTime shot(QDate(2019, 3, 4), QTime(0, 0));
    // With 16370 the first segment ends at byte 16376 and with 16380 at 16386, just either side of
    // 16 KiB.
    for (const int payload : {10, 16370, 16380, 40000, 65000}) {
        const QByteArray bytes = withExif.left(2) + segment('\xE2', payload) + segment('\xFE', payload / 2) + withExif.mid(2);
        const QString path = write(QStringLiteral("big%1.jpg").arg(payload), bytes, modified);
        EXPECT_EQ(t4::read_exifinfo(path).datetimeoriginal, "2019:03:04 05:06:07") << payload;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(t4::get_satueibi_exif(path, f.handle()), shot) << payload;
        // Given any number of the first bytes already read: the same date.
        for (const qsizetype head : {qsizetype(1), qsizetype(5), qsizetype(40), qsizetype(4096), bytes.size()})
            EXPECT_EQ(t4::get_satueibi_exif(path, f.handle(), QByteArrayView(bytes).first(std::min(head, bytes.size()))), shot)
                << payload << " " << head;
        // Cut inside the EXIF segment: no date, the file's time.
        const QString cut = write(QStringLiteral("cut%1.jpg").arg(payload), bytes.left(bytes.size() - withExif.size() + 30), modified);
        EXPECT_EQ(t4::get_satueibi_exif(cut), modified) << payload;
    }
}

}  // namespace
