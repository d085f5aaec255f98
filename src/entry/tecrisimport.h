// Reading a TECRIS export (one value per line, meaning by line number), the contractor file
// TECRIS.FD and the keyword table tecriskeyword.kwd into the design-work index screen.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace t4 {

inline const QString kTecrisKeywordTableName = QStringLiteral("tecriskeyword.kwd");
inline const QString kTecrisKeywordFolder = QStringLiteral("作業用");
inline const QString kTecrisFdName = QStringLiteral("TECRIS.FD");

// The keyword table: code (characters 1-5) and text (the rest) per line, up to the first line
// whose code or text is empty.
std::vector<std::pair<QString, QString>> parse_tecris_keywords(const QStringList& lines);
// The table file of the program folder's 作業用 subfolder; a missing file raises plat::Error.
std::vector<std::pair<QString, QString>> load_tecris_keywords(const QString& exefolder);
// The text of a code: the code right-aligned in five characters must equal a table code.
QString getkeyword_kanji(const std::vector<std::pair<QString, QString>>& table, const QString& akeyword);

struct ttecris_import {
    std::map<int, QString> edits;        // INDEX_D fields set from the export
    std::optional<QDate> fromdate, todate;
    std::optional<QString> memo;         // the summary line (the memo gets only this line)
    bool route2 = false;                 // line 36 not empty: a second route is added
    QString route2code, route2name;
    bool route2name_without_code = false;  // line 37 set while line 36 was empty
};

// Interprets the lines of an export (each already through convert_zenhan). Keyword codes are
// looked up through `keywords`, which is called only when a keyword line is not empty. A date
// line that is not eight digits of a real day raises plat::Error.
ttecris_import interpret_tecris_lines(
    const QStringList& lines,
    const std::function<std::vector<std::pair<QString, QString>>()>& keywords);

// Reads the export file (Shift_JIS) whole, each line through convert_zenhan.
QStringList read_tecris_export_lines(const QString& path);

// Where TECRIS.FD is looked for: the root of the volume holding the chosen file, then the
// chosen file's own folder. Empty when neither holds it.
QString find_tecris_fd(const QString& exportpath);
// Lines 1 and 9 of TECRIS.FD as they stand (empty when the file is shorter).
std::pair<QString, QString> read_tecris_fd(const QString& path);

}  // namespace t4
