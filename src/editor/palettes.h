// The user's named colours (colordata.txt) and named line types (sensyudata.txt). Both are CP932
// text with CR LF line ends: the count, then for each entry its name line and its value line.
// The shipped files lie in the program folder; the user's copies in the data folder.
#pragma once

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
// Replaces the file whole; false when it cannot be written (the old file stays).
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

// A line-type cell as typed: a real number shown "%4.1f"; empty is allowed except for dash 1.
bool check_linetype_cell(const QString& text, int column);
// The six lengths of a line type (empty cells count as 0).
std::array<double, 6> linetype_values(const LineType& t);
// dash[1..3], gap[1..3] of a line type, in the layout the elements keep.
void linetype_pattern(const LineType& t, std::array<double, 4>& jissen, std::array<double, 4>& kuuhaku);

// The user's copy of a palette file: dataFolder/name, copied from programFolder/name when it does
// not exist yet (the program folder is never written). Empty when neither exists.
QString palette_file(const QString& dataFolder, const QString& programFolder, const QString& name);

}  // namespace ed
