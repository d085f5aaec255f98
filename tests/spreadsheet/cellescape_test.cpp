// The escape "_xHHHH_" of the workbook's strings: what reads as one is written escaped, a
// character XML cannot hold is written as one, and escapes are decoded on reading, so every
// value comes back as typed, in our reader and in LibreOffice Calc.
#include "spreadsheet/xlsxfile.h"

#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <quazip.h>
#include <quazipfile.h>
#include <gtest/gtest.h>

using namespace t4;

namespace {

QByteArray part(const QString& workbook, const QString& name) {
    QuaZip zip(workbook);
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(name)) return {};
    QuaZipFile f(&zip);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

struct Case {
    QString typed;
    QByteArray written;  // as the sheet's XML holds it
};

// Texts that read as escapes (in either case of their digits, at the start, inside and one after
// another), shorter forms Calc reads as escapes, and texts that only look like one.
std::vector<Case> cases() {
    return {
        {QStringLiteral("_x0041_"), "_x005F_x0041_"},
        {QStringLiteral("a_x005F_b"), "a_x005F_x005F_b"},
        {QStringLiteral("_x00e9_"), "_x005F_x00e9_"},
        {QStringLiteral("x_x0041_y_x0042_"), "x_x005F_x0041_y_x005F_x0042_"},
        {QStringLiteral("__x0041__"), "__x005F_x0041__"},
        {QStringLiteral("_X0041_"), "_X0041_"},
        // Shorter forms are no escapes to us, but Calc reads them as such.
        {QStringLiteral("_x004_"), "_x005F_x004_"},
        {QStringLiteral("_x4_"), "_x005F_x4_"},
        {QStringLiteral("_x00041_"), "_x00041_"},
        {QStringLiteral("_x0041"), "_x0041"},
        {QStringLiteral("_xG041_"), "_xG041_"},
        {QStringLiteral("写真_x3042_題"), "写真_x005F_x3042_題"},
    };
}

}  // namespace

TEST(XlsxEscape, TextThatReadsAsAnEscapeIsWrittenEscapedAndReadAsTyped) {
    QTemporaryDir tmp;
    const QString file = tmp.path() + QStringLiteral("/e.xlsx");
    QList<QStringList> rows;
    for (const Case& c : cases()) rows << QStringList{c.typed};
    const QString controls = QStringLiteral("a") + QChar(0) + QChar(1) + QChar(0x1F) + QChar(0x7F) + QChar(0xFFFF) + QStringLiteral("b");
    rows << QStringList{controls};
    ASSERT_TRUE(xlsx::writeTextSheet(file, rows));
    const QByteArray xml = part(file, QStringLiteral("xl/worksheets/sheet1.xml"));
    for (const Case& c : cases())
        EXPECT_TRUE(xml.contains(">" + c.written + "<")) << c.typed.toStdString() << " in " << xml.toStdString();
    // XML holds U+007F itself; the others go as escapes.
    EXPECT_TRUE(xml.contains(">a_x0000__x0001__x001F_\x7F_xFFFF_b<")) << xml.toStdString();
    xlsx::Sheet sheet;
    QString why;
    ASSERT_TRUE(xlsx::readFirstSheet(file, sheet, &why)) << why.toStdString();
    for (int r = 0; r < rows.size(); ++r) EXPECT_EQ(sheet.text(r, 0), rows[r][0]) << r;
}

// A workbook saved by another program: escapes in shared strings, inline strings and formula
// results are decoded, "_x005F_" giving back the "_" of a text that reads as an escape.
TEST(XlsxEscape, EscapesOfAnotherProgramAreDecoded) {
    QTemporaryDir tmp;
    const QString file = tmp.path() + QStringLiteral("/other.xlsx");
    const QList<QPair<QString, QByteArray>> parts{
        {QStringLiteral("xl/workbook.xml"), "<workbook xmlns:r=\"r\"><sheets><sheet r:id=\"rId1\"/></sheets></workbook>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {QStringLiteral("xl/sharedStrings.xml"), "<sst><si><t>_x0041_BC</t></si><si><r><t>_x005F_</t></r><r><t>x0041_</t></r></si></sst>"},
        {QStringLiteral("xl/worksheets/sheet1.xml"),
         "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
         "<c r=\"C1\" t=\"inlineStr\"><is><t>_x005F_x0041_</t></is></c><c r=\"D1\" t=\"str\"><f>A1</f><v>_x0044_</v></c>"
         "</row></sheetData></worksheet>"}};
    {
        QuaZip zip(file);
        ASSERT_TRUE(zip.open(QuaZip::mdCreate));
        for (const auto& [name, data] : parts) {
            QuaZipFile f(&zip);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly, QuaZipNewInfo(name)));
            f.write(data);
        }
    }
    xlsx::Sheet sheet;
    QString why;
    ASSERT_TRUE(xlsx::readFirstSheet(file, sheet, &why)) << why.toStdString();
    EXPECT_EQ(sheet.text(0, 0), QStringLiteral("ABC"));
    EXPECT_EQ(sheet.text(0, 1), QStringLiteral("_x0041_"));  // the runs joined, then decoded
    EXPECT_EQ(sheet.text(0, 2), QStringLiteral("_x0041_"));
    EXPECT_EQ(sheet.text(0, 3), QStringLiteral("D"));
}

// LibreOffice Calc opens our workbook and shows every cell as typed.
TEST(XlsxEscape, CalcShowsTheTypedText) {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) GTEST_SKIP() << "LibreOffice Calc is not installed";
    QTemporaryDir tmp;
    const QString file = tmp.path() + QStringLiteral("/escape.xlsx");
    QList<QStringList> rows;
    for (const Case& c : cases()) rows << QStringList{c.typed};
    ASSERT_TRUE(xlsx::writeTextSheet(file, rows));
    QProcess p;
    p.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + tmp.path() + QStringLiteral("/profile"), QStringLiteral("--headless"),
                      QStringLiteral("--convert-to"), QStringLiteral("csv:Text - txt - csv (StarCalc):9,34,76"), QStringLiteral("--outdir"),
                      tmp.path() + QStringLiteral("/csv"), file});
    ASSERT_TRUE(p.waitForFinished(120000) && p.exitCode() == 0) << p.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(testsupport::readBytes(tmp.path() + QStringLiteral("/csv/escape.csv")))
                                  .remove(u'\r')
                                  .split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        QString cell = lines[r];
        if (cell.startsWith(u'"') && cell.endsWith(u'"')) cell = cell.mid(1, cell.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
        EXPECT_EQ(cell, rows[r][0]) << r;
    }
}
