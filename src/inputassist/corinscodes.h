// CORINS code tables of the construction index screen: the work-type and method table read at
// start from "CORINS工種・工法型式.txt", and the built-in code lists of 工事分野 and 工事業種 that
// become the registered phrases of the screen's fields 5 and 6.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace t4 {

class UserDialogs;

inline const QString kCorinsKousyuTableName = QStringLiteral("CORINS工種・工法型式.txt");

// Work types in file order ("code:name"), and the methods of each ("code:name").
extern QStringList corins_kousyulist;
extern std::vector<QStringList> corins_kouhoulists;

extern const std::array<QString, 20> corins_bunya_codes;
extern const std::array<QString, 28> corins_gyousyu_codes;

// The line without half-width and full-width blanks.
QString strip_corins_spaces(const QString& line);

// Groups the table lines "work type#method": consecutive lines with the same work type form one
// group; a line without "#" or without a work type is skipped; an empty method adds none.
void parse_corins_kousyu_lines(const QStringList& lines, QStringList& kousyulist,
                               std::vector<QStringList>& kouhoulists);
// Reads the table file (Shift_JIS) of the program folder into the two globals; a missing file
// raises plat::Error ("Error #10247").
void load_corins_kousyu_table(const QString& folder);

// Installs the code lists as the registered phrases of screen 7 fields 5 and 6 for the guideline
// families 0, 1 and 2. A missing rule of family 2 shows "nilllla" / "nillllb" in the plain box.
void fill_corins_code_lists(UserDialogs& dialogs);

// The CORINS plausibility hook of the INDEX_C data: accepts everything.
bool check_corins_data(QString& message);

// The text after the first ":" of an entry (the whole entry when it has none).
QString corins_entry_name(const QString& entry);
// Index of the first entry whose name equals the value; -1 when none does or value is empty.
int find_corins_entry(const QStringList& entries, const QString& name);

}  // namespace t4
