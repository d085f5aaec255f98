// The look at an index file before its readers run: each reason names the file and its cause.
#include "platform/cp932.h"
#include "testsupport.h"
#include "views/indexcheck.h"
#include "views/xmlframe.h"
#include "inforecorder.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace viewer;

namespace {

// Fills %1, %2 and %3 from a single arg() call, so a % inside a value is not taken for another
// place. %3 is used for both the opening and the closing tag, which keeps the element well formed
// whatever name is passed. The result is text, not bytes: the caller picks the conversion, and
// that is how a case can declare one character code and be stored in another.
QString indexC(const QString& dtd, const QString& encoding, const QString& nameTag) {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\r\n<!DOCTYPE constdata SYSTEM \"%2\">\r\n"
                          "<constdata DTD_version=\"04\">\r\n<基礎情報>\r\n<メディア番号>1</メディア番号>\r\n"
                          "<メディア総枚数>1</メディア総枚数>\r\n</基礎情報>\r\n<工事件名等>\r\n<%3>○○工事</%3>\r\n"
                          "</工事件名等>\r\n</constdata>\r\n")
        .arg(encoding, dtd, nameTag);
}

}  // namespace

TEST(IndexCheck, AnUnreadableIndexSaysWhyAndNamesTheFile) {
    testsupport::TempDir dir;
    const QString sjis = QStringLiteral("Shift_JIS");
    const QString good = indexC(QStringLiteral("INDE_C04.DTD"), sjis, QStringLiteral("工事名称"));
    // A row pairs the bytes of a file with the words its refusal must hold. The blanks-only row is
    // CR LF, two spaces, CR LF, so 2 + 2 + 2 = 6 bytes: the message gives the size of the file,
    // not the size after trimming, which would be 0.
    struct Case {
        const char* name;
        QByteArray bytes;
        QString cause;  // a part of the message; empty: readable
    } const cases[] = {
        {"empty", QByteArray(), QStringLiteral("空です（0バイト）")},
        {"blanks only", QByteArray("\r\n  \r\n"), QStringLiteral("空です（6バイト）")},
        {"unknown character code", indexC(QStringLiteral("INDE_C04.DTD"), QStringLiteral("X-JIS-2004-Private"), QStringLiteral("工事名称")).toUtf8(),
         QStringLiteral("文字コード（X-JIS-2004-Private）")},
        {"UTF-8 with BOM", QByteArray("\xEF\xBB\xBF") + good.toUtf8(), QString()},
        {"UTF-8 declared", indexC(QStringLiteral("INDE_C04.DTD"), QStringLiteral("UTF-8"), QStringLiteral("工事名称")).toUtf8(), QString()},
        {"another version", plat::toCp932(indexC(QStringLiteral("INDE_C05.DTD"), sjis, QStringLiteral("工事名称"))),
         QStringLiteral("外の要領(案)・基準(案)で作成されたものですので開くことができません。\r\r")},
        {"the main program's DTD name", plat::toCp932(indexC(QStringLiteral("IND_EC03.DTD"), sjis, QStringLiteral("工事名称"))), QString()},
        {"no project name", plat::toCp932(indexC(QStringLiteral("INDE_C04.DTD"), sjis, QStringLiteral("工事番号"))),
         QStringLiteral("工事名称も業務名称もありません")},
        {"a design work", plat::toCp932(indexC(QStringLiteral("INDE_D04.DTD"), sjis, QStringLiteral("業務名称"))), QString()},
        {"a good index", plat::toCp932(good), QString()},
    };
    for (const Case& c : cases) {
        const QString path = dir.file(QStringLiteral("INDEX_C.XML"));
        // A failed write ends the test, since the rows share one path and the check would
        // otherwise look at the file of the row before.
        ASSERT_TRUE(testsupport::writeBytes(path, c.bytes));
        const QString why = unreadable_delivery_reason(path);
        // Readable rows need a branch of their own: contains() with an empty text is true for any
        // message, so the checks below would let a refusal of a good file pass.
        if (c.cause.isEmpty()) {
            EXPECT_TRUE(why.isEmpty()) << c.name << ": " << why.toStdString();
            continue;
        }
        EXPECT_TRUE(why.contains(c.cause)) << c.name << ": " << why.toStdString();
        EXPECT_TRUE(why.contains(path)) << c.name;
    }
}

TEST(IndexCheck, AMissingFileCannotBeOpened) {
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("INDEX_C.XML"));
    // Nothing was written to this path. Only the start of the message is fixed here; whatever
    // follows the sentence is left open.
    EXPECT_TRUE(unreadable_delivery_reason(path).startsWith(QStringLiteral("電子納品のファイル「") + path + QStringLiteral("」を開けません。")));
}

// The look before reading refuses an index of another edition in the readers' own words, naming
// the DTD as they do; what it lets through, they accept.
TEST(IndexCheck, ADtdRefusalIsTheReadersOwnText) {
    testsupport::TempDir dir;
    const QString sjis = QStringLiteral("Shift_JIS");
    // The third name differs from the accepted INDE_C04.DTD in letter case alone and is refused,
    // so the comparison is case-sensitive. The fourth carries a folder, which the message must
    // leave out.
    const struct {
        const char* dtd;
        bool refused;
    } cases[] = {
        {"INDE_C05.DTD", true}, {"INDE_C03.DTD", true}, {"inde_c04.dtd", true}, {"../dtd/INDE_D02.DTD", true},
        {"INDE_C04.DTD", false}, {"IND_EC03.DTD", false},
    };
    for (const auto& c : cases) {
        const QString path = dir.file(QStringLiteral("INDEX_C.XML"));
        ASSERT_TRUE(testsupport::writeBytes(path, plat::toCp932(indexC(QString::fromLatin1(c.dtd), sjis, QStringLiteral("工事名称")))));
        const QString why = unreadable_delivery_reason(path);
        // Made for each row and only after the reason has been taken, so shown holds the box of
        // read_xml_frame for this row and nothing else.
        InfoRecorder info;
        const bool read = read_xml_frame(path, spec_index_c()).accepted;
        EXPECT_EQ(read, !c.refused) << c.dtd;
        if (!c.refused) {
            EXPECT_TRUE(why.isEmpty()) << c.dtd << ": " << why.toStdString();
            continue;
        }
        // The count is asserted before shown[0] is used, as an empty list has no first entry.
        // Exactly one box also means the reader does not report the same refusal twice.
        ASSERT_EQ(info.shown.size(), 1) << c.dtd;
        EXPECT_EQ(why, info.shown[0]) << c.dtd;
        // fileName() drops the folder and keeps the letter case: ../dtd/INDE_D02.DTD must be named
        // as INDE_D02.DTD, and inde_c04.dtd stays in small letters.
        EXPECT_TRUE(why.endsWith(QStringLiteral(" が指定しているDTD：") + QFileInfo(QString::fromLatin1(c.dtd)).fileName()))
            << why.toStdString();
    }
}
