// A minimal .xlsx layer: one sheet of text cells written through QuaZip (libxlsxwriter brings
// its own minizip whose symbols clash with QuaZip's in one program), and the first sheet
// of any workbook (as Excel or LibreOffice Calc save it) read back as a grid of texts.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace t4::xlsx {

// Writes the rows as text cells of the sheet "Sheet1" (row 0 = sheet row 1, column 0 = A), each
// column as wide as its longest text. The file appears only when it is complete. False with
// *why (Japanese) when it cannot be written.
bool writeTextSheet(const QString& path, const QList<QStringList>& rows, QString* why = nullptr);

// The first sheet of the workbook: rows[r][c] is the text of row r+1, column c (A = 0); rows and
// cells missing from the file are empty. Shared strings (without their phonetic runs), inline
// strings, numbers and booleans become their text; numbers in a date format become yyyymmdd.
// False with *why (Japanese) when the file is not a workbook that can be read.
bool readFirstSheet(const QString& path, QList<QStringList>& rows, QString* why = nullptr);

// "A" for 0, "B" for 1, ..., "AA" for 26.
QString columnName(int column);
// The column index of a cell reference such as "AB12"; -1 when there is none.
int columnOf(const QString& ref);

}  // namespace t4::xlsx
