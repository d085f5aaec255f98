// The user's named colours (colordata.txt) and named line types (sensyudata.txt). Both are CP932
// text with CR LF line ends: the count, then for each entry its name line and its value line.
// The shipped files lie in the program folder; the user's copies in the data folder.
#pragma once

#include <QDateTime>
#include <QString>

#include <array>
#include <vector>

namespace ed {

struct NamedColour {
    QString name;
    QString number;  // six hex digits, blue byte first ("0000FF" is red)
};

struct LineType {
    QString name;
    std::array<QString, 6> cells;  // dash 1, gap 1, dash 2, gap 2, dash 3, gap 3 as shown
};

// Reads the file; false (and *error) when it is missing or malformed; the list is then left alone.
bool read_colordata(const QString& path, std::vector<NamedColour>& list, QString* error = nullptr);
// Replaces the file whole; false when it cannot be written or a name or number holds a line
// break (*error names it; the old file stays).
bool write_colordata(const QString& path, const std::vector<NamedColour>& list, QString* error = nullptr);
QString colordata_text(const std::vector<NamedColour>& list);

bool read_sensyudata(const QString& path, std::vector<LineType>& list, QString* error = nullptr);
bool write_sensyudata(const QString& path, const std::vector<LineType>& list, QString* error = nullptr);
QString sensyudata_text(const std::vector<LineType>& list);

// A colour number as typed: exactly six hex digits, made upper case. False otherwise.
bool normalise_colour_number(QString& number);
// The colour value of a number, or -1 when it does not convert.
int colour_of_number(const QString& number);
// The number of a colour value: hexadecimal filled with zeros to six digits, upper case.
QString number_of_colour(int colour);

// A typed length, in mm: dash 1 from 0.1 (a first dash of nothing draws no line, and "%4.1f"
// shows less as 0.0), every other length from 0; none above kLinetypeLengthMax. Empty is allowed
// except for dash 1.
inline constexpr double kLinetypeLengthMax = 1000;
// Why a line-type cell as typed is wrong, naming the length and its range; empty when it is right.
// column: 0 dash 1, 1 gap 1, ... 5 gap 3.
QString linetype_cell_error(const QString& text, int column);
bool check_linetype_cell(const QString& text, int column);
// The six lengths of a line type (empty cells count as 0).
std::array<double, 6> linetype_values(const LineType& t);
// dash[1..3], gap[1..3] of a line type, in the layout the elements keep.
void linetype_pattern(const LineType& t, std::array<double, 4>& jissen, std::array<double, 4>& kuuhaku);

// Where a palette's list came from. The user's copy lies in the data folder and is the only file a
// palette writes; without one (first use) the shipped list of the program folder is the start. A
// copy that cannot be read is put aside beside itself ("<name>_読込不可_<yyyyMMddHHmm>.txt") and
// the shipped list is the start; when it cannot be put aside the list is for picking only, since
// writing would destroy it. notice tells the user which file could not be read and why.
struct PaletteOpening {
    QString file;           // the user's copy, written by the palette; empty when nothing may be written
    bool editable = true;   // false: additions and changes could not be kept
    QString notice;         // empty when there is nothing to tell
    QString asideFile;      // where an unreadable copy was put, if it was
};

PaletteOpening open_colordata(const QString& dataFolder, const QString& programFolder, std::vector<NamedColour>& list,
                              const QDateTime& now = QDateTime::currentDateTime());
PaletteOpening open_sensyudata(const QString& dataFolder, const QString& programFolder, std::vector<LineType>& list,
                               const QDateTime& now = QDateTime::currentDateTime());

}  // namespace ed
