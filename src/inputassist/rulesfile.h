// The usage-conditions rules file 使用条件.txt: every field rule of every screen and guideline
// family, the phrase classifications and groups (mirrored in the folder 語句マスター2) and the nine
// screen styles of the main window.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

namespace t4 {

class UserDialogs;

class tgamenstyle {
public:
    QString order;
    std::array<int, 7> width{};  // rows 1..6
    std::array<int, 7> nnx{};
    std::array<int, 7> nny{};
};

// Entries 1..9 (entry 0 unused).
extern std::array<std::unique_ptr<tgamenstyle>, 10> gamenstyle_table;

// Folder names under the data folder.
QString phrase_folder();          // <datafolder>/語句マスター2
QString phrase_group_folder();    // <datafolder>/語句マスター2/語句群

// The rules file's boxes (refusals, "error #" states) go to the caller's dialogs.

// Loads the rules at start-up (使用条件.txt, else the shipped 使用条件original.txt); a refused
// file is kept aside under the minute of now.
void read_siyoujyouken(UserDialogs& dialogs, const QDateTime& now = QDateTime::currentDateTime());
// Reads one file into the rule tables, the screen styles and the phrase folder. Nothing changes
// when the file is missing or refused.
bool parse_siyoujyouken(const QString& path, UserDialogs& dialogs);
// Writes the whole file. False, keeping the previous file, when the phrase folder does not
// match what the parser built, a value would split its line or field (told, naming it), one of its
// files is there but cannot be read (said, with the file), or the file cannot be written.
bool write_siyoujyouken(const QString& path, UserDialogs& dialogs);
// A copy named by the minute of now into the backup folder, once per minute; 99 kept.
void backup_siyoujyouken(UserDialogs& dialogs, const QDateTime& now = QDateTime::currentDateTime());
void prune_siyoujyouken_backups(const QString& folder, UserDialogs& dialogs);
QString find_backup_stamp(const QString& folder, int n, UserDialogs& dialogs);
QString make_minute_stamp(UserDialogs& dialogs, const QDateTime& now = QDateTime::currentDateTime());
QString siyoujyouken_backup_folder();
// Frees the screen styles and every rule; an empty field slot of loaded tables is told to
// dialogs ("error#3211").
void free_autoinput_tables(UserDialogs* dialogs = nullptr);

// One rule as a line of the file, and back. A phrase count out of range refuses the line and
// puts the count's text into *bad_count.
QString rule_to_line(const class tautoinput& r);
bool line_to_rule(const QString& line, class tautoinput& r, QString* bad_count = nullptr);

// Separators of the rules file and of the entered-data strings; values holding one of them are
// refused at entry. Returns the first separator found, or an empty string.
QString find_reserved_separator(const QString& text);
QString reserved_separator_message(const QString& separator, const QString& field = QString());
// Why a typed value is refused at entry: a line break or a reserved separator; empty when none.
// With `field`, the message names the field it was typed in.
QString typed_value_problem(const QString& text, const QString& field = QString());
// The first value of the rule tables or screen styles that would split its line or field of the
// rules file, named; empty when every value can be written. write_siyoujyouken refuses then.
QString rules_file_value_problem();


}  // namespace t4
