#include "platform/cp932.h"
#include "platform/errorchain.h"
#include "platform/xmlencoding.h"
#include "testsupport.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

namespace {
QByteArray utf16(QStringConverter::Encoding e, bool mark, const QString& text) {
    QStringEncoder enc(e, mark ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
    return enc(text);
}

QString declared(const char* encoding, const QString& body) {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\r\n").arg(QLatin1String(encoding)) + body;
}

// Lines with two-byte characters, a CR LF, a lone CR, and no line end after the last line.
const QString kBody = QStringLiteral("<写真情報>\r\n<写真タイトル>第１回～協議①㈱</写真タイトル>\n<撮影箇所>A\rB</撮影箇所>\r\n"
                                     "<工種>道路土工</工種>\r\n</写真情報>");

struct Blocks {
    QString joined;
    bool linesWhole = true;  // every block but the last ends with LF
    int count = 0;
};

Blocks readBlocks(const QString& path, qsizetype blockBytes) {
    plat::XmlTextReader reader(path, blockBytes);
    EXPECT_TRUE(reader.open());
    Blocks b;
    QString block, previous;
    while (reader.next(block)) {
        if (b.count++ > 0 && !previous.endsWith(QLatin1Char('\n'))) b.linesWhole = false;
        EXPECT_FALSE(block.isEmpty());
        b.joined += block;
        previous = block;
    }
    EXPECT_FALSE(reader.next(block));
    return b;
}
}  // namespace

// Read a block at a time, at any block size, a file gives the text that decoding it whole gives:
// characters, CR LF pairs and byte-order marks cut between blocks are put together.
TEST(XmlTextReader, BlocksJoinedAreTheWholeFileDecoded) {
    testsupport::TempDir dir;
    QByteArray badLead = plat::toCp932(declared("Shift_JIS", kBody));
    badLead.insert(badLead.indexOf("</写真情報>") - 1, "\x81");  // a lead byte before a line end
    QByteArray badUtf8 = declared("UTF-8", kBody).toUtf8();
    badUtf8.insert(badUtf8.indexOf("</撮影箇所>"), "\xE5\x80");  // a character cut short inside a line
    badUtf8.insert(badUtf8.indexOf("\n<工種>"), "\xF0\x9F\x98");  // and before a line end
    badUtf8.insert(badUtf8.indexOf("道路"), "\xFF\x80");
    QByteArray loneSurrogate = utf16(QStringConverter::Utf16LE, true, declared("UTF-16", kBody));
    loneSurrogate.insert(loneSurrogate.indexOf(QByteArrayView("<\0/\0", 4)), QByteArray("\x3D\xD8", 2));
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"Shift_JIS", plat::toCp932(declared("Shift_JIS", kBody))},
        {"UTF-8 with bytes that start nothing or end too soon", badUtf8},
        {"UTF-16 with a lone surrogate", loneSurrogate},
        {"Shift_JIS, a lead byte with no second byte", badLead},
        {"Shift_JIS ending with a lead byte", plat::toCp932(declared("Shift_JIS", kBody)) + "\x88"},
        {"UTF-8", declared("UTF-8", kBody).toUtf8()},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + declared("UTF-8", kBody).toUtf8()},
        {"UTF-16 with its mark", utf16(QStringConverter::Utf16LE, true, declared("UTF-16", kBody))},
        {"UTF-16 big-endian without a mark", utf16(QStringConverter::Utf16BE, false, declared("UTF-16", kBody))},
        {"EUC-JP", QStringEncoder("EUC-JP")(declared("EUC-JP", QStringLiteral("<工種>道路土工</工種>\r\n<a/>")))},
        {"no declaration, UTF-8", kBody.toUtf8()},
        {"no declaration, Shift_JIS", plat::toCp932(kBody)},
        {"empty", QByteArray()},
    };
    const QString path = dir.file(QStringLiteral("x.xml"));
    for (const auto& c : cases) {
        ASSERT_TRUE(testsupport::writeBytes(path, c.bytes));
        const QString whole = plat::decodeXmlBytes(c.bytes);
        for (qsizetype size : {1, 2, 3, 5, 8, 13, 64, 1 << 16}) {
            const Blocks b = readBlocks(path, size);
            EXPECT_EQ(b.joined.toStdString(), whole.toStdString()) << c.what << ", blocks of " << size;
            EXPECT_TRUE(b.linesWhole) << c.what << ", blocks of " << size;
        }
    }
    // Small blocks give many blocks, each of whole lines.
    ASSERT_TRUE(testsupport::writeBytes(path, plat::toCp932(declared("Shift_JIS", kBody))));
    EXPECT_EQ(readBlocks(path, 4).count, 6);
}

// The encoding is chosen from the whole file as decodeXmlBytes chooses it, also when what decides
// lies far beyond the first block.
TEST(XmlTextReader, EncodingDecidedByBytesFarIntoTheFile) {
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("x.xml"));
    QString filler;
    for (int i = 0; i < 12000; ++i) filler += QStringLiteral("<a>1</a>\r\n");
    const QByteArray utf8 = (kBody + QStringLiteral("\r\n") + filler + QStringLiteral("<b>写真</b>")).toUtf8();
    QByteArray lateSjis = utf8;
    lateSjis += plat::toCp932(QStringLiteral("<c>写真</c>"));  // no longer valid UTF-8
    // The declaration is looked for in its first 400 bytes only when it ends somewhere.
    const QByteArray lateEnd = "<?xml version=\"1.0\"" + QByteArray(250, ' ') + "encoding=\"EUC-JP\"\r\n" +
                               QStringEncoder("EUC-JP")(kBody + filler) + "?>";
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"undeclared, valid UTF-8 throughout", utf8},
        {"undeclared, Shift_JIS bytes past the first block", lateSjis},
        {"a declaration whose end lies past the first block", lateEnd},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(testsupport::writeBytes(path, c.bytes));
        const QString whole = plat::decodeXmlBytes(c.bytes);
        for (qsizetype size : {7, 4096, 1 << 16}) EXPECT_TRUE(readBlocks(path, size).joined == whole) << c.what << ", " << size;
    }
}

TEST(XmlTextReader, MissingFileIsNotOpened) {
    testsupport::TempDir dir;
    plat::XmlTextReader reader(dir.file(QStringLiteral("none.xml")));
    EXPECT_FALSE(reader.open());
    EXPECT_FALSE(reader.errorString().isEmpty());
}
