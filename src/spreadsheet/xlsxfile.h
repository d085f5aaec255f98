// A minimal .xlsx layer: one sheet of text cells written through QuaZip (libxlsxwriter brings
// its own minizip whose symbols clash with QuaZip's in one program), and the first sheet
// of any workbook (as Excel or LibreOffice Calc save it) read back as sparse cells of text.
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

namespace t4::xlsx {

// Writes the rows as text cells of the sheet "Sheet1" (row 0 = sheet row 1, column 0 = A), each
// column as wide as its longest text. The file appears only when it is complete. False with
// *why (Japanese) when it cannot be written. progress, when given, hears 0..100 as the rows are
// laid out, after each row.
bool writeTextSheet(const QString& path, const QList<QStringList>& rows, QString* why = nullptr,
                    const std::function<void(int percent)>& progress = {});

// The cells of a sheet, stored sparse: only cells holding text take room.
class Sheet {
public:
    // Text of row `row`, column `column` (both from 0); empty when the cell is missing.
    QString text(int row, int column) const;
    // One past the last row holding a cell.
    int rowCount() const;
    bool isEmpty() const { return cells_.isEmpty(); }
    void set(int row, int column, const QString& text);
    void clear() { cells_.clear(); }
    // Rows 0 .. rowCount()-1, each with at most its first `columns` cells (cut after its last
    // non-empty one; a row without such cells is an empty list).
    QList<QStringList> rows(int columns) const;

private:
    QMap<int, QMap<int, QString>> cells_;
};

// What a workbook may hold before it is refused: the entries of its zip directory and the bytes
// they take there, the inflated size of each part read and of all together, the bytes the XML
// reader may take without giving a token, and the rows and columns of cells holding text.
struct Limits {
    int zipEntries = 10000;
    qint64 directoryBytes = qint64(4) << 20;
    qint64 entryBytes = qint64(64) << 20;
    qint64 totalBytes = qint64(128) << 20;
    qint64 runBytes = qint64(1) << 20;
    int rows = 1048576;
    int columns = 16384;
    int keptColumns = 16384;  // cells past this column are checked against the limits, not kept
};

// The work a read did: directory entries looked at and bytes inflated.
struct ReadCost {
    qint64 listed = 0;
    qint64 inflated = 0;
};

// The first sheet of the workbook. Shared strings (without their phonetic runs), inline
// strings, numbers and booleans become their text, strings with their escapes decoded; numbers in a date format become yyyymmdd.
// False with *why (Japanese) when the file is not a workbook that can be read, goes beyond
// the limits or has a cell whose text cannot be known (its shared string missing); `sheet` is
// then empty.
bool readFirstSheet(const QString& path, Sheet& sheet, QString* why = nullptr, const Limits& limits = {},
                    ReadCost* cost = nullptr);

// The escape of the workbook's strings: a character XML cannot hold becomes "_xHHHH_" (its code
// in four hexadecimal digits), and the "_" of a text that could be taken for an escape ("_x", one
// to four hexadecimal digits, "_") becomes "_x005F_", so "_x0041_" typed is written
// "_x005F_x0041_". Decoding turns every escape of four digits back.
QString escapeCellText(const QString& text);
QString unescapeCellText(const QString& text);

// "A" for 0, "B" for 1, ..., "AA" for 26.
QString columnName(int column);
// The column index of a cell reference such as "AB12"; -1 when it starts with no letter A..Z,
// -2 when its letters name a column past XFD.
int columnOf(const QString& ref);

}  // namespace t4::xlsx
