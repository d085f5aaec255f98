/*
 * Builds sound pictures in memory, damages them at known places and checks which fault is
 * reported. JPEG, PNG and BMP samples come from Qt's writers; the restart-marker JPEG and the
 * TIFFs are put together byte by byte, so that their offsets are known exactly. Two depths are
 * compared: the structure check walks the file's parts, while the decoded check also finds damage
 * that leaves this structure intact. Later tests carry the same checks over to files on disk, to
 * lists of files and to the messages shown.
 */
#include "platform/picturecheck.h"

#include "../support/testsupport.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

using plat::PictureFault;

// The fixed seed gives the same pixels on each run, and noise compresses badly, which leaves
// plenty of scan data to cut into. The alpha byte is forced to opaque.
QImage noise(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    QRandomGenerator rng(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, rng.generate() | 0xFF000000u);
    return img;
}

// A failed write is reported by EXPECT and not ASSERT, because ASSERT cannot be used in a function
// that returns a value.
QByteArray encoded(const QImage& img, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(90);
    EXPECT_TRUE(writer.write(img)) << format;
    return bytes;
}

// High byte first, as JPEG stores its numbers: 67 becomes 00 43.
void be16(QByteArray& b, int v) {
    b.append(char(v >> 8 & 0xFF));
    b.append(char(v & 0xFF));
}

// A mid-grey w x h grey JPEG, every block coded as "DC unchanged, end of block" with one-code
// tables, in restart intervals of `interval` blocks.
QByteArray restartJpeg(int w, int h, int interval) {
    // The explicit length is a habit needed further down, where the appended bytes contain zeros
    // that would otherwise end the string early.
    QByteArray b("\xFF\xD8", 2);
    b.append("\xFF\xDB", 2);
    // A segment length counts its own two bytes but not the marker: 2 + 1 table id + 64 entries =
    // 67.
    be16(b, 67);
    b.append('\0');
    b.append(QByteArray(64, '\x01'));
    b.append("\xFF\xC0", 2);
    // 2 for the length, 1 for the precision, 2 each for height and width, 1 for the component
    // count and 3 for the one component make 11.
    be16(b, 11);
    b.append('\x08');
    be16(b, h);
    be16(b, w);
    b.append("\x01\x01\x11\x00", 4);
    for (const char cls : {'\x00', '\x10'}) {  // DC 0, AC 0: one code of length 1 for symbol 0
        b.append("\xFF\xC4", 2);
        be16(b, 2 + 1 + 16 + 1);
        b.append(cls);
        // The first of the 16 counts says there is one code of length 1; the 15 zeros after it say
        // there are no longer ones. The last zero byte is the symbol that code stands for.
        b.append('\x01');
        b.append(QByteArray(15, '\0'));
        b.append('\0');
    }
    b.append("\xFF\xDD", 2);
    be16(b, 4);
    be16(b, interval);
    b.append("\xFF\xDA", 2);
    be16(b, 8);
    b.append("\x01\x01\x00\x00\x3F\x00", 6);
    // Sides are rounded up to whole 8 x 8 blocks: 64 x 64 gives 8 * 8 = 64.
    const int blocks = ((w + 7) / 8) * ((h + 7) / 8);
    for (int done = 0, k = 0; done < blocks; ++k) {
        const int here = std::min(interval, blocks - done);
        // Each block takes one DC code and one AC code of a single 0 bit, so 4 blocks fill exactly
        // one zero byte. With 3 blocks there are 6 bits, and the byte becomes 0xFF >> 6 = 0x03.
        const int bits = 2 * here;
        QByteArray data((bits + 7) / 8, '\0');
        if (bits % 8) data[data.size() - 1] = char(0xFF >> (bits % 8));  // padded with ones
        b.append(data);
        done += here;
        // Restart markers stand between intervals, so none follows the last one. Their number runs
        // from D0 to D7 and then starts again.
        if (done < blocks) {
            b.append('\xFF');
            b.append(char(0xD0 + k % 8));
        }
    }
    b.append("\xFF\xD9", 2);
    return b;
}

// A w x 2 grey TIFF in one strip: classic or BigTIFF, either byte order.
QByteArray tiff(bool little, bool big, int w = 4) {
    // The layout is header, pixels, directory. For the classic 4 x 2 picture the pixels fill bytes
    // 8 to 15, the directory starts at 16 and the file ends at 130; the cuts made in the tests
    // rely on these places.
    QByteArray b;
    auto put = [&](quint64 v, int width) {
        for (int k = 0; k < width; ++k) {
            // Little-endian takes the lowest byte first, big-endian the highest: 42 in two bytes
            // is 2A 00 or 00 2A.
            const int shift = little ? 8 * k : 8 * (width - 1 - k);
            b.append(char(v >> shift & 0xFF));
        }
    };
    const int off = big ? 8 : 4;
    b.append(little ? "II" : "MM");
    put(big ? 43 : 42, 2);
    if (big) {
        // BigTIFF states the size of its offsets, 8 bytes, and a zero word before the directory
        // offset, which makes its header 16 bytes instead of 8.
        put(8, 2);
        put(0, 2);
    }
    const quint64 header = big ? 16 : 8;
    const quint64 pixels = quint64(w) * 2;
    put(header + pixels, off);
    b.append(QByteArray(int(pixels), '\x80'));
    const struct { int tag, type; quint64 value; } entries[] = {
        {256, 3, quint64(w)}, {257, 3, 2}, {258, 3, 8}, {259, 3, 1}, {262, 3, 1},
        {273, 4, header}, {277, 3, 1}, {278, 3, 2}, {279, 4, pixels},
    };
    put(std::size(entries), big ? 8 : 2);
    for (const auto& e : entries) {
        put(quint64(e.tag), 2);
        put(quint64(e.type), 2);
        put(1, off);
        // The value stands at the start of its field and zeros fill the rest, in either byte
        // order. An entry is thus 2 + 2 + 4 + 4 = 12 bytes in a classic file and 2 + 2 + 8 + 8 =
        // 20 in a BigTIFF.
        put(e.value, e.type == 3 ? 2 : 4);
        put(0, off - (e.type == 3 ? 2 : 4));
    }
    // A zero link to the next directory ends the chain. It is still part of the file: the case
    // that cuts two bytes off it expects a cut file.
    put(0, off);
    return b;
}

QByteArray cut(const QByteArray& b, qsizetype size) { return b.left(size); }
// Works on a copy, so one sound picture can serve many cases.
QByteArray without(const QByteArray& b, qsizetype from, qsizetype count) {
    QByteArray c = b;
    c.remove(from, count);
    return c;
}

// One damaged or sound picture with the fault expected for it; the name is printed when a check
// fails, since the cases share one loop.
struct Case {
    const char* name;
    QByteArray bytes;
    PictureFault fault;
};

TEST(PictureCheck, TellsWholePicturesFromDamagedOnes) {
    const QByteArray jpeg = encoded(noise(96, 64), "jpeg");
    ASSERT_GT(jpeg.size(), 2000);
    // Cases are placed relative to this marker. The scan header of a three-component JPEG is 14
    // bytes with its marker, so a cut at sos + 6 falls inside it and one at sos + 14 right behind
    // it. That is where the expected fault changes from cut to noEnd.
    const qsizetype sos = jpeg.indexOf("\xFF\xDA");
    ASSERT_GT(sos, 0);
    // Bytes 0 and 1 are SOI, 2 and 3 the first marker, 4 and 5 its length, high byte first.
    QByteArray badLength = jpeg;
    badLength[5] = 1;  // the first segment's length below its own two bytes
    QByteArray twoFrames = jpeg;
    // A frame header with three components is 2 + 17 = 19 bytes; its copy goes in just before the
    // scan.
    twoFrames.insert(sos, jpeg.mid(jpeg.indexOf("\xFF\xC0"), 19));

    const QByteArray png = encoded(noise(40, 30), "png");
    const QByteArray bmp = encoded(noise(40, 30), "bmp");
    QByteArray tiffPastEnd = tiff(true, false);
    // Byte 4 is the low byte of the directory offset, which turns 16 into 240 in a file of 130
    // bytes.
    tiffPastEnd[4] = char(0xF0);  // the first directory outside the file

    const Case cases[] = {
        {"sound JPEG", jpeg, PictureFault::none},
        {"JPEG with bytes after its end", jpeg + QByteArray(100, 'x'), PictureFault::none},
        {"JPEG cut after SOI", cut(jpeg, 2), PictureFault::cut},
        {"JPEG cut in a marker's length", cut(jpeg, 5), PictureFault::cut},
        {"JPEG cut in a table", cut(jpeg, 30), PictureFault::cut},
        {"JPEG cut in the scan header", cut(jpeg, sos + 6), PictureFault::cut},
        {"JPEG cut after the scan header", cut(jpeg, sos + 14), PictureFault::noEnd},
        {"JPEG cut in its data", cut(jpeg, jpeg.size() / 2), PictureFault::noEnd},
        {"JPEG cut in its last bytes", cut(jpeg, jpeg.size() - 5), PictureFault::noEnd},
        {"JPEG cut inside EOI", cut(jpeg, jpeg.size() - 1), PictureFault::noEnd},
        {"JPEG missing EOI", cut(jpeg, jpeg.size() - 2), PictureFault::noEnd},
        {"JPEG with no scan", cut(jpeg, sos) + "\xFF\xD9", PictureFault::broken},
        {"JPEG with a short length", badLength, PictureFault::broken},
        {"JPEG with two frames", twoFrames, PictureFault::broken},
        {"JPEG with a stray SOI", cut(jpeg, sos) + QByteArray("\xFF\xD8", 2) + jpeg.mid(sos), PictureFault::broken},
        {"garbage", QByteArray("This is a note, not a picture at all.\n"), PictureFault::notPicture},
        {"zero bytes", QByteArray(), PictureFault::empty},
        {"sound TIFF, Intel order", tiff(true, false), PictureFault::none},
        {"sound TIFF, Motorola order", tiff(false, false), PictureFault::none},
        {"sound BigTIFF", tiff(true, true), PictureFault::none},
        {"TIFF cut in its header", cut(tiff(true, false), 6), PictureFault::cut},
        {"TIFF cut in its pixels", cut(tiff(true, false), 10), PictureFault::cut},
        {"TIFF cut in its directory", cut(tiff(false, false), 40), PictureFault::cut},
        {"TIFF missing its next-directory link", cut(tiff(true, false), tiff(true, false).size() - 2), PictureFault::cut},
        {"BigTIFF cut in its directory", cut(tiff(true, true), 60), PictureFault::cut},
        {"TIFF whose directory is past its end", tiffPastEnd, PictureFault::cut},
        {"sound PNG", png, PictureFault::none},
        {"PNG cut", cut(png, png.size() / 2), PictureFault::cut},
        {"PNG missing IEND", cut(png, png.size() - 12), PictureFault::cut},
        {"sound BMP", bmp, PictureFault::none},
        {"BMP cut", cut(bmp, bmp.size() - 10), PictureFault::cut},
    };
    for (const Case& c : cases) {
        const plat::PictureCheck r = plat::checkPicture(c.bytes);
        EXPECT_EQ(r.fault, c.fault) << c.name << ": " << r.text().toStdString();
        EXPECT_EQ(r.ok(), c.fault == PictureFault::none) << c.name;
        // The message must be empty exactly when the picture is sound, so callers can go by
        // either.
        EXPECT_EQ(r.text().isEmpty(), r.ok()) << c.name;
    }
}

TEST(PictureCheck, CountsRestartMarkersOfASequentialJpeg) {
    const QByteArray whole = restartJpeg(64, 64, 4);  // 64 blocks: 16 intervals, 15 markers
    const QImage decoded = QImage::fromData(whole);
    ASSERT_EQ(decoded.size(), QSize(64, 64)) << "the hand-made JPEG decodes";
    // With all differences zero the decoder must give its middle value, which shows that the
    // hand-made tables and data are read as meant.
    EXPECT_NEAR(qGray(decoded.pixel(33, 40)), 128, 2);
    ASSERT_TRUE(plat::checkPicture(whole).ok()) << plat::checkPicture(whole).text().toStdString();

    // The marker and the scan header take 2 + 8 = 10 bytes. From there each interval but the last
    // is 3 bytes, one of data and two of marker, so interval n starts at data + 3 * n.
    const qsizetype data = whole.indexOf("\xFF\xDA") + 10;
    ASSERT_EQ(whole.mid(data, 3), QByteArray("\x00\xFF\xD0", 3));
    const Case cases[] = {
        // One interval and its marker taken out: the markers skip one.
        {"an interval cut out", without(whole, data + 3 * 5, 3), PictureFault::missingData},
        // Eight intervals taken out: the markers stay in order but are too few.
        {"eight intervals cut out", without(whole, data + 3 * 2, 3 * 8), PictureFault::missingData},
        // Cut short and closed with an end marker.
        {"cut and closed", cut(whole, data + 3 * 6) + "\xFF\xD9", PictureFault::missingData},
        {"cut", cut(whole, data + 3 * 6), PictureFault::noEnd},
    };
    // Cutting out interval 5 makes D4 be followed by D6. Cutting out intervals 2 to 9 leaves D1
    // followed by the D2 of interval 10, so the order looks right and only the count, 7 markers
    // instead of 15, gives the loss away.
    for (const Case& c : cases) {
        const plat::PictureCheck r = plat::checkPicture(c.bytes);
        EXPECT_EQ(r.fault, c.fault) << c.name << ": " << r.text().toStdString();
        // The reported position must lie in the scan data or after it, not in the headers.
        EXPECT_GE(r.at, data) << c.name;
    }
}

TEST(PictureCheck, NamesTheDamagedFilesOfAListInOrder) {
    testsupport::TempDir dir;
    const QByteArray jpeg = encoded(noise(64, 48), "jpeg");
    QStringList paths;
    for (int i = 0; i < 24; ++i) {
        const QString path = dir.path() + QStringLiteral("/P%1.JPG").arg(i);
        // The remainder is 3 for files 3, 10 and 17, so these are cut to a third and the other 21
        // are whole.
        ASSERT_TRUE(testsupport::writeBytes(path, i % 7 == 3 ? cut(jpeg, jpeg.size() / 3) : jpeg));
        paths << path;
    }
    paths << dir.path() + QStringLiteral("/absent.JPG");
    int calls = 0, last = 0;
    // The progress count must rise with each call and the total must stay the full number of
    // paths, including the one that does not exist.
    const std::vector<plat::DamagedPicture> damaged = plat::damagedPictures(paths, [&](int done, int total) {
        EXPECT_EQ(total, paths.size());
        EXPECT_GT(done, last);
        last = done;
        ++calls;
    });
    ASSERT_EQ(damaged.size(), 4u);
    // Results are expected in list order, whatever order the files were checked in; the absent
    // file at index 24 comes last, as unreadable.
    const int expected[] = {3, 10, 17};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(damaged[size_t(k)].index, expected[k]);
        EXPECT_EQ(damaged[size_t(k)].path, paths.at(expected[k]));
        EXPECT_EQ(damaged[size_t(k)].check.fault, PictureFault::noEnd);
    }
    EXPECT_EQ(damaged[3].index, 24);
    EXPECT_EQ(damaged[3].check.fault, PictureFault::unreadable);
    // 25 paths taken in pairs need 13 calls, the last one for a single file.
    EXPECT_EQ(calls, 13);  // two files at a time
    EXPECT_EQ(last, int(paths.size()));
}

// A photo-like picture: smooth shades under a little noise, as a camera gives.
QImage photoLike(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    QRandomGenerator rng(11);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // One noise value from 0 to 23 is added to all three channels. Near the right and
            // bottom edges a sum can pass 255 and wrap: 254 + 23 = 277 becomes 21.
            const int n = int(rng.bounded(24));
            img.setPixel(x, y, qRgb((x * 255 / w + n) % 256, (y * 255 / h + n) % 256, (128 + n) % 256));
        }
    return img;
}

// The length stays the same and no new marker can arise, because FF followed by 00 is a stuffed
// data byte and not a marker. The range must lie inside the array.
QByteArray zeroed(const QByteArray& b, qsizetype from, qsizetype count) {
    QByteArray c = b;
    for (qsizetype i = from; i < from + count; ++i) c[i] = '\0';
    return c;
}

// What a failing memory card does: a block of the scan lost, with no restart markers to tell.
TEST(PictureCheck, DecodingFindsDataDamagedInTheMiddleOfTheScan) {
    const QByteArray jpeg = encoded(photoLike(800, 600), "jpeg");
    const qsizetype scan = jpeg.indexOf("\xFF\xDA");
    ASSERT_GT(scan, 0);
    ASSERT_LT(jpeg.indexOf("\xFF\xDD"), 0) << "no restart markers";
    // The damaged stretch starts halfway through the scan and takes an eighth of it, so headers
    // and end marker stay untouched and the structure still looks whole.
    const qsizetype middle = scan + (jpeg.size() - scan) / 2;
    const qsizetype block = (jpeg.size() - scan) / 8;
    QImage img = photoLike(640, 480);
    QByteArray progressive;
    {
        QBuffer buffer(&progressive);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setProgressiveScanWrite(true);
        ASSERT_TRUE(writer.write(img));
    }
    ASSERT_TRUE(plat::isProgressiveJpeg(progressive));
    // The last scan is the one to damage; starting 20 bytes behind its marker spares the scan
    // header.
    const qsizetype pscan = progressive.lastIndexOf("\xFF\xDA");

    // Holds the expected fault at each depth. The two differ where the data is damaged but the
    // markers are in order; a file without its end marker gives noEnd at both.
    struct DepthCase {
        const char* name;
        QByteArray bytes;
        PictureFault structure, decoded;
    };
    const DepthCase cases[] = {
        {"sound", jpeg, PictureFault::none, PictureFault::none},
        {"sound, progressive", progressive, PictureFault::none, PictureFault::none},
        {"a block zeroed", zeroed(jpeg, middle, block), PictureFault::none, PictureFault::corruptData},
        {"a block cut out", without(jpeg, middle, block), PictureFault::none, PictureFault::corruptData},
        {"2 KB cut out early", without(jpeg, scan + 4000, 2000), PictureFault::none, PictureFault::corruptData},
        {"the last scan of a progressive one zeroed", zeroed(progressive, pscan + 20, (progressive.size() - pscan) / 2),
         PictureFault::none, PictureFault::corruptData},
        {"cut short", cut(jpeg, middle), PictureFault::noEnd, PictureFault::noEnd},
        {"no end marker", cut(jpeg, jpeg.size() - 2), PictureFault::noEnd, PictureFault::noEnd},
        {"PNG", encoded(noise(40, 30), "png"), PictureFault::none, PictureFault::none},
        {"grey, with restart markers", restartJpeg(64, 64, 4), PictureFault::none, PictureFault::none},
        {"grey", encoded(photoLike(300, 200).convertToFormat(QImage::Format_Grayscale8), "jpeg"), PictureFault::none,
         PictureFault::none},
        {"with bytes after its end", jpeg + QByteArray(300, '\0'), PictureFault::none, PictureFault::none},
    };
    for (const DepthCase& c : cases) {
        const plat::PictureCheck s = plat::checkPicture(c.bytes);
        EXPECT_EQ(s.fault, c.structure) << c.name << ": " << s.text().toStdString();
        const plat::PictureCheck d = plat::checkPicture(c.bytes, plat::PictureDepth::decoded);
        EXPECT_EQ(d.fault, c.decoded) << c.name << ": " << d.text().toStdString() << " " << d.detail.toStdString();
    }
    const plat::PictureCheck d = plat::checkPicture(zeroed(jpeg, middle, block), plat::PictureDepth::decoded);
    EXPECT_EQ(d.text(), QStringLiteral("JPEGファイルの画像データが壊れています（表示すると一部が灰色や乱れた帯になります）"));
    // The detail carries the decoder's own English wording beside the Japanese message.
    EXPECT_TRUE(d.detail.contains(QStringLiteral("Corrupt JPEG data"))) << d.detail.toStdString();
}

// Bytes before a marker that belong to no segment and to no scan are skipped by libjpeg (it warns
// of "extraneous bytes"): the picture decodes to the pixels of the clean file, and it is whole at
// both depths, however many there are. After a scan's data a few are padding; many are also what a
// scan damaged in its middle leaves when the decoder, out of step, ends early: named as such.
TEST(PictureCheck, StrayBytesBeforeAMarkerAreJudgedByWhatTheDecodingMakesOfThem) {
    const QByteArray jpeg = encoded(photoLike(320, 240), "jpeg");
    QByteArray progressive;
    {
        QBuffer buffer(&progressive);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setProgressiveScanWrite(true);
        ASSERT_TRUE(writer.write(photoLike(320, 240)));
    }
    // The end marker is searched from the back, the others from the front, so that each insertion
    // lands directly before the marker meant.
    const qsizetype end = jpeg.lastIndexOf("\xFF\xD9");
    const qsizetype scan = jpeg.indexOf("\xFF\xDA");
    const qsizetype dht = jpeg.indexOf("\xFF\xC4");
    const qsizetype dqt = jpeg.indexOf("\xFF\xDB");
    const qsizetype sof = jpeg.indexOf("\xFF\xC0");
    ASSERT_TRUE(dqt > 0 && dht > 0 && sof > 0 && scan > dht);
    // The first marker after the first scan's data of the progressive one, and the second scan.
    const qsizetype firstScan = progressive.indexOf("\xFF\xDA");
    qsizetype afterScan = -1;
    // Takes the nearest of the three markers, as tables may stand between two scans. A marker that
    // is not found gives -1 and is passed over. The scan data cannot match by chance, since an FF
    // in it is followed by a zero.
    for (const char* m : {"\xFF\xC4", "\xFF\xDA", "\xFF\xD9"}) {
        const qsizetype at = progressive.indexOf(m, firstScan + 2);
        if (at > 0 && (afterScan < 0 || at < afterScan)) afterScan = at;
    }
    ASSERT_GT(afterScan, firstScan);
    const qsizetype secondScan = progressive.indexOf("\xFF\xDA", firstScan + 2);
    ASSERT_GT(secondScan, afterScan - 1);
    // 0x5A is not FF, so these bytes cannot begin a marker, however many are put in.
    const QByteArray one("\x5A", 1), few(9, '\x5A'), many(64, '\x5A');
    // Takes the picture by value, so the insertion changes a copy and the offsets found above stay
    // valid for the next case.
    const auto at = [](QByteArray b, qsizetype where, const QByteArray& bytes) { return b.insert(where, bytes); };
    struct Case {
        const char* name;
        QByteArray clean, bytes;
        PictureFault decoded;
    };
    const Case cases[] = {
        {"one before the DHT marker", jpeg, at(jpeg, dht, one), PictureFault::none},
        {"one before the SOS marker", jpeg, at(jpeg, scan, one), PictureFault::none},
        {"one before the DQT marker", jpeg, at(jpeg, dqt, one), PictureFault::none},
        {"a zero byte before the frame header", jpeg, at(jpeg, sof, QByteArray(1, '\0')), PictureFault::none},
        {"many before the SOS marker", jpeg, at(jpeg, scan, QByteArray(700, '\x5A')), PictureFault::none},
        {"a stuffed zero and more before the DHT marker", jpeg, at(jpeg, dht, QByteArray("\x01\xFF\x00\x02", 4)),
         PictureFault::none},
        {"fill bytes and stray bytes before the SOS marker", jpeg, at(jpeg, scan, QByteArray("\x33\xFF\xFF", 3)),
         PictureFault::none},
        {"many before a scan of a progressive one", progressive, at(progressive, secondScan, many), PictureFault::none},
        {"a few after a scan of a progressive one", progressive, at(progressive, afterScan, few), PictureFault::none},
        {"one before the end marker", jpeg, at(jpeg, end, QByteArray(1, '\0')), PictureFault::none},
        {"a few before the end marker", jpeg, at(jpeg, end, few), PictureFault::none},
        // The pixels are clean, but such bytes are also what damage in the scan leaves.
        {"many before the end marker", jpeg, at(jpeg, end, many), PictureFault::unusedData},
        {"many before the end marker and many before the SOS marker", jpeg, at(at(jpeg, end, many), scan, many),
         PictureFault::unusedData},
        // The decoder, out of step after the zeroed block, ends early: the same bytes left over.
        {"a few before the end marker of one with a block zeroed", {}, at(zeroed(jpeg, scan + (end - scan) / 2, 600), end, few),
         PictureFault::unusedData},
    };
    for (const Case& c : cases) {
        const plat::PictureCheck s = plat::checkPicture(c.bytes);
        EXPECT_TRUE(s.ok()) << c.name << ": " << s.text().toStdString();
        const plat::PictureCheck d = plat::checkPicture(c.bytes, plat::PictureDepth::decoded);
        EXPECT_EQ(d.fault, c.decoded) << c.name << ": " << d.text().toStdString() << " " << d.detail.toStdString();
        // The case with a zeroed block has no clean counterpart, as its pixels do differ; it is
        // checked for its fault alone.
        if (c.clean.isEmpty()) continue;
        const QImage got = QImage::fromData(c.bytes), want = QImage::fromData(c.clean);
        ASSERT_FALSE(want.isNull()) << c.name;
        EXPECT_EQ(got, want) << c.name << ": the same pixels";
    }
    const plat::PictureCheck d = plat::checkPicture(at(jpeg, end, many), plat::PictureDepth::decoded);
    EXPECT_EQ(d.text(), QStringLiteral("JPEGファイルの画像データの後に、画像に使われないデータがあります（画像データの途中が壊れていることがあります）"));
    // A SOI in the stray bytes is a marker: libjpeg stops there, and so does the walk.
    EXPECT_EQ(plat::checkPicture(at(jpeg, dht, QByteArray("\x5A\xFF\xD8", 3))).fault, PictureFault::broken);
}

TEST(PictureCheck, ChecksAFileToTheDepthAskedAndGivesItsStamp) {
    testsupport::TempDir dir;
    const QByteArray jpeg = encoded(photoLike(400, 300), "jpeg");
    const qsizetype scan = jpeg.indexOf("\xFF\xDA");
    const QString path = dir.path() + QStringLiteral("/P.JPG");
    // Zeroing keeps the file's length, which is why the stamp's size can be compared with that of
    // the undamaged JPEG below.
    ASSERT_TRUE(testsupport::writeBytes(path, zeroed(jpeg, scan + (jpeg.size() - scan) / 2, 2000)));
    plat::FileStamp stamp;
    // The same file passes at structure depth and fails at decoded depth, so a good result holds
    // just for the depth it was asked at.
    EXPECT_TRUE(plat::checkPictureFile(path, plat::PictureDepth::structure, &stamp).ok());
    EXPECT_EQ(stamp.size, jpeg.size());
    EXPECT_EQ(stamp, plat::fileStamp(path));
    EXPECT_EQ(plat::checkPictureFile(path, plat::PictureDepth::decoded).fault, PictureFault::corruptData);
    // The same path given twice is reported twice, and an empty progress callback is accepted.
    const auto damaged = plat::damagedPictures({path, path}, {}, plat::PictureDepth::decoded);
    ASSERT_EQ(damaged.size(), 2u);
    EXPECT_EQ(damaged[1].check.fault, PictureFault::corruptData);

    // A folder counts as unreadable. The stamp filled by the first call is passed in again: after
    // the missing file it must be unknown, not left over from the earlier picture.
    EXPECT_EQ(plat::checkPictureFile(dir.path(), plat::PictureDepth::structure, &stamp).fault, PictureFault::unreadable);
    EXPECT_FALSE(plat::checkPictureFile(dir.path() + QStringLiteral("/none.jpg"), plat::PictureDepth::structure, &stamp).ok());
    EXPECT_FALSE(stamp.known());
    EXPECT_FALSE(plat::fileStamp(dir.path() + QStringLiteral("/none.jpg")).known());
}

TEST(PictureCheck, SaysWhatIsWrongInJapanese) {
    const QByteArray jpeg = encoded(noise(32, 32), "jpeg");
    EXPECT_EQ(plat::checkPicture(cut(jpeg, jpeg.size() - 2)).text(),
              QStringLiteral("JPEGファイルが途中で切れています（画像の終わりの印がありません）"));
    EXPECT_EQ(plat::checkPicture(cut(tiff(true, false), 10)).text(), QStringLiteral("TIFFファイルが途中で切れています"));
    EXPECT_EQ(plat::checkPicture(QByteArray()).text(), QStringLiteral("ファイルが空です（0バイト）"));
    // Compares the start of the message alone and leaves open what follows it.
    EXPECT_TRUE(plat::checkPictureFile(QStringLiteral("/nonexistent/x.jpg")).text().startsWith(QStringLiteral("ファイルが読めません")));
}

}  // namespace

TEST(ProgressiveJpeg, TakesTheFirstFrameHeader) {
    // Hides the helper of the same name above, because this one has to choose between baseline and
    // progressive writing.
    auto encoded = [](bool progressive) {
        QImage img(32, 24, QImage::Format_RGB32);
        img.fill(Qt::darkCyan);
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        QImageWriter w(&buf, "jpeg");
        w.setProgressiveScanWrite(progressive);
        EXPECT_TRUE(w.write(img));
        return buf.data();
    };
    // The hex samples end inside the segments they announce: a length of 000b claims 11 bytes, but
    // fewer follow. The answer must come from the first frame marker itself, without needing a
    // complete segment.
    const struct {
        const char* what;
        QByteArray bytes;
        bool progressive;
    } cases[] = {
        {"baseline", encoded(false), false},
        {"progressive", encoded(true), true},
        {"SOF1 before SOF2", QByteArray::fromHex("ffd8ffc1000bffc2000b"), false},
        {"SOF2 first", QByteArray::fromHex("ffd8ffc2000bffc0000b"), true},
        {"no frame header", QByteArray::fromHex("ffd8ffe00010"), false},
        {"empty", QByteArray(), false},
    };
    for (const auto& c : cases) EXPECT_EQ(plat::isProgressiveJpeg(c.bytes), c.progressive) << c.what;

    testsupport::TempDir tmp;
    const QString file = tmp.file("p.jpg");
    testsupport::writeBytes(file, encoded(true));
    EXPECT_TRUE(plat::isProgressiveJpegFile(file));
    // A file that cannot be opened counts as not progressive, so false does not prove that there
    // is a readable JPEG.
    EXPECT_FALSE(plat::isProgressiveJpegFile(tmp.file("missing.jpg")));
}
