// Workbooks made to hurt the reader: entries that inflate without end, cells far out, cell
// references and row numbers past what a sheet can hold.
#include "spreadsheet/readback.h"
#include "spreadsheet/xlsxfile.h"

#include "testsupport.h"

#include <quazip.h>
#include <quazipfile.h>

#include <gtest/gtest.h>

using namespace t4;

namespace {

// Failure is returned rather than reported here, so the caller's EXPECT_TRUE shows which entry it
// was. The error is read after close(), since finishing the entry can fail too.
bool addEntry(QuaZip& zip, const QString& name, const QByteArray& data) {
    QuaZipFile f(&zip);
    if (!f.open(QIODevice::WriteOnly, QuaZipNewInfo(name))) return false;
    const bool ok = f.write(data) == data.size();
    f.close();
    return ok && f.getZipError() == ZIP_OK;
}

// A workbook whose first sheet holds `rows` (the inside of sheetData) and `tail` after it.
QString workbook(const QString& folder, const QByteArray& rows, const QByteArray& tail = {}) {
    // The name is fixed, so a second call in the same folder replaces the first workbook. A
    // returned path must be read before the next call, as both paths are the same string.
    const QString path = folder + QStringLiteral("/book.xlsx");
    QFile::remove(path);
    QuaZip zip(path);
    EXPECT_TRUE(zip.open(QuaZip::mdCreate));
    EXPECT_TRUE(addEntry(zip, QStringLiteral("xl/workbook.xml"),
                         "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                         "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"));
    EXPECT_TRUE(addEntry(zip, QStringLiteral("xl/_rels/workbook.xml.rels"),
                         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                         "<Relationship Id=\"rId1\" Type=\"x\" Target=\"worksheets/sheet1.xml\"/></Relationships>"));
    EXPECT_TRUE(addEntry(zip, QStringLiteral("xl/worksheets/sheet1.xml"),
                         "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + rows +
                             "</sheetData>" + tail + "</worksheet>"));
    zip.close();
    EXPECT_EQ(zip.getZipError(), ZIP_OK);
    return path;
}

// Reference and text are put in unescaped and unchecked, which lets the tests write references no
// sheet can have.
QByteArray cell(const QByteArray& ref, const QByteArray& text) {
    return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

}  // namespace

TEST(XlsxLimits, AnEntryInflatingPastTheCapIsRefusedNamingTheWorkbook) {
    testsupport::TempDir tmp;
    // 80 MB of blanks after the cells deflate to a few hundred kilobytes.
    const QString path = workbook(tmp.path(), "<row r=\"1\">" + cell("A1", "a") + "</row>", QByteArray(80 << 20, ' '));
    ASSERT_LT(QFileInfo(path).size(), 1 << 20);
    xlsx::Sheet sheet;
    QString why;
    EXPECT_FALSE(xlsx::readFirstSheet(path, sheet, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("64MBを超える"))) << why.toStdString();
    EXPECT_TRUE(why.contains(path));
    EXPECT_TRUE(sheet.isEmpty());

    // A smaller cap holds for every entry; under it the same sheet reads.
    xlsx::Limits small;
    // The workbook and relationships parts have to fit under this as well. With 3000 blanks the
    // sheet stays below 4096 bytes; 5000 blanks alone go over.
    small.entryBytes = 4096;
    const QString fits = workbook(tmp.path(), "<row r=\"1\">" + cell("A1", "a") + "</row>", QByteArray(3000, ' '));
    EXPECT_TRUE(xlsx::readFirstSheet(fits, sheet, &why, small)) << why.toStdString();
    EXPECT_EQ(sheet.text(0, 0), QStringLiteral("a"));
    const QString over = workbook(tmp.path(), "<row r=\"1\">" + cell("A1", "a") + "</row>", QByteArray(5000, ' '));
    EXPECT_FALSE(xlsx::readFirstSheet(over, sheet, &why, small));
    EXPECT_TRUE(why.contains(QStringLiteral("読み込めません")));
}

TEST(XlsxLimits, CellsFarOutAreStoredSparseAndPhotoWorkbooksRefuseThem) {
    testsupport::TempDir tmp;
    QByteArray rows;
    // XFD is the last column: 24 × 676 + 6 × 26 + 4 = 16384, index 16383. Stored as a full table,
    // 2000 such rows would need over 32 million cells for 2000 texts.
    for (int r = 1; r <= 2000; ++r) rows += "<row r=\"" + QByteArray::number(r) + "\">" + cell("XFD" + QByteArray::number(r), "x") + "</row>";
    rows += "<row r=\"2001\">" + cell("B2001", "b") + "</row>";
    const QString path = workbook(tmp.path(), rows);
    xlsx::Sheet sheet;
    QString why;
    ASSERT_TRUE(xlsx::readFirstSheet(path, sheet, &why)) << why.toStdString();
    EXPECT_EQ(sheet.rowCount(), 2001);
    EXPECT_EQ(sheet.text(1999, 16383), QStringLiteral("x"));
    EXPECT_EQ(sheet.text(1999, 16382), QString());
    const QList<QStringList> firstColumns = sheet.rows(16);
    ASSERT_EQ(firstColumns.size(), 2001);
    // Row 1 has its only cell beyond the 16 columns asked for, so it comes back as an empty list
    // but still keeps its place.
    EXPECT_TRUE(firstColumns[0].isEmpty());
    // Gaps before a filled cell are padded, so B2001 stands at index 1 after an empty text for A.
    EXPECT_EQ(firstColumns[2000], (QStringList{QString(), QStringLiteral("b")}));

    // The same file is read again with tighter limits and refused at its first cell, as XFD lies
    // past IV, the 256th column.
    EXPECT_FALSE(xlsx::readFirstSheet(path, sheet, &why, excel::photoWorkbookLimits()));
    EXPECT_TRUE(why.contains(QStringLiteral("1行目 XFD列にデータがあります。読み込めるのは65536行目、IV列までです。"))) << why.toStdString();
    EXPECT_TRUE(why.contains(path));

    // Within them, only the columns the photo rows use are kept.
    const QString notes = workbook(tmp.path(), "<row r=\"2\">" + cell("P2", "p") + cell("Q2", "q") + cell("IV2", "iv") + "</row>");
    ASSERT_TRUE(xlsx::readFirstSheet(notes, sheet, &why, excel::photoWorkbookLimits())) << why.toStdString();
    EXPECT_EQ(sheet.text(1, 15), QStringLiteral("p"));
    EXPECT_EQ(sheet.text(1, 16), QString());
    EXPECT_EQ(sheet.text(1, 255), QString());

    // One row past the limit of 65536, in a column that is allowed, so the row alone decides.
    const QString tall = workbook(tmp.path(), "<row r=\"65537\">" + cell("A65537", "a") + "</row>");
    EXPECT_FALSE(xlsx::readFirstSheet(tall, sheet, &why, excel::photoWorkbookLimits()));
    EXPECT_TRUE(why.contains(QStringLiteral("65537行目 A列"))) << why.toStdString();
}

TEST(XlsxLimits, ReferencesAndRowNumbersPastTheSheetAreRefusedWithTheRow) {
    testsupport::TempDir tmp;
    // The numbers sit at the edges of int or beyond: -2147483648 would overflow when 1 is taken
    // off, 2147483647 when the next row is counted, and the 20-digit one does not fit at all. Row
    // 1048576 is itself allowed; the unnumbered row after it is not.
    const struct {
        QByteArray rows;
        QString named;
    } cases[] = {
        {"<row r=\"3\">" + cell("AAAAAAAA3", "x") + "</row>", QStringLiteral("3行目のセル AAAAAAAA3")},
        {"<row r=\"3\">" + cell("XFE3", "x") + "</row>", QStringLiteral("3行目のセル XFE3")},
        {"<row r=\"3\">" + cell("3", "x") + "</row>", QStringLiteral("3行目のセル 3")},
        {"<row r=\"-2147483648\">" + cell("A1", "x") + "</row>", QStringLiteral("行番号 -2147483648")},
        {"<row r=\"0\"/>", QStringLiteral("行番号 0")},
        {"<row r=\"2147483647\"/><row>" + cell("A1", "x") + "</row>", QStringLiteral("行番号 2147483647")},
        {"<row r=\"99999999999999999999\"/>", QStringLiteral("行番号 99999999999999999999")},
        {"<row r=\"1048576\"/><row>" + cell("A1", "x") + "</row>", QStringLiteral("1048576行目の次の行")},
    };
    for (const auto& c : cases) {
        xlsx::Sheet sheet;
        QString why;
        EXPECT_FALSE(xlsx::readFirstSheet(workbook(tmp.path(), c.rows), sheet, &why)) << c.rows.toStdString();
        // The refusal repeats the reference or number as the file has it, even when it cannot be
        // turned into a value.
        EXPECT_TRUE(why.contains(QStringLiteral("シートの") + c.named + QStringLiteral("は範囲外です"))) << why.toStdString();
        EXPECT_TRUE(sheet.isEmpty());
    }
    // columnOf() counts from 0 and takes either letter case. It gives -2 for letters past XFD,
    // however many there are, and -1 when the reference does not start with a plain Latin letter,
    // full-width ones included.
    EXPECT_EQ(xlsx::columnOf(QStringLiteral("XFD1")), 16383);
    EXPECT_EQ(xlsx::columnOf(QStringLiteral("xfd1")), 16383);
    EXPECT_EQ(xlsx::columnOf(QStringLiteral("XFE1")), -2);
    EXPECT_EQ(xlsx::columnOf(QStringLiteral("AAAAAAAAAAAAAAAAAAAA1")), -2);
    EXPECT_EQ(xlsx::columnOf(QStringLiteral("1")), -1);
    EXPECT_EQ(xlsx::columnOf(QStringLiteral("ＡＢ1")), -1);

    // Cells without references follow the ones before them, rows without numbers likewise.
    xlsx::Sheet sheet;
    QString why;
    // XFC is the column before the last, so the cell without a reference lands in XFD, index
    // 16383. The unnumbered row becomes 1048576, the last one, and its cell starts again at column
    // A.
    ASSERT_TRUE(xlsx::readFirstSheet(workbook(tmp.path(), "<row r=\"1048575\">" + cell("XFC1048575", "a") +
                                                               "<c t=\"inlineStr\"><is><t>b</t></is></c></row><row><c t=\"inlineStr\"><is><t>c</t></is></c></row>"),
                                     sheet, &why))
        << why.toStdString();
    EXPECT_EQ(sheet.text(1048574, 16383), QStringLiteral("b"));
    EXPECT_EQ(sheet.text(1048575, 0), QStringLiteral("c"));
    // After XFD there is no column left for the second cell. It has no reference to quote, so the
    // message describes it by the column before it.
    EXPECT_FALSE(xlsx::readFirstSheet(workbook(tmp.path(), "<row r=\"1\">" + cell("XFD1", "a") + "<c t=\"inlineStr\"><is><t>b</t></is></c></row>"),
                                      sheet, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("1行目のセル (XFD列の次)は範囲外です"))) << why.toStdString();
}
