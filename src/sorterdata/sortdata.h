// The sorter's two text files: the destination list and the sorting data file of a destination.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace t4 {
class UserDialogs;
}

namespace sorter {

inline const QString kDestinationListName = QStringLiteral("仕分け基ファイルズ.txt");
inline const QString kSortDataFileName = QStringLiteral("テッセル写真仕分けデーター.txt");

// One source photo and every copy made of it.
struct tdata {
    QString motofilename;
    QStringList filenamelist;
    bool active = true;
};

// Destinations, most recent first; one per folder ignoring case; only those whose root folder exists.
// A list file that is there but cannot be read gives no destinations and sets *unreadable.
// *gone gets the entries whose root folder is not there now (a drive taken out, a folder
// removed), in the list's order.
QStringList read_destinationlist(const QString& sortdatafolder, bool* unreadable = nullptr, QStringList* gone = nullptr);
// The question before the list is written without the destinations whose root folder was not
// found: yes drops them, no keeps them (after the ones found).
QString gone_destinations_question(const QStringList& gone);
// The list to write: `list`, then the destinations not found (`gone`, the chosen `dest` left
// out) unless the user, asked through `dialogs`, agrees to drop them.
QStringList with_gone_destinations(const QStringList& list, QStringList gone, const QString& dest,
                                   t4::UserDialogs& dialogs);
// The refusal shown for such a list file, which is then left as it is.
QString unreadable_destinationlist_message(const QString& sortdatafolder);
// Raises with a readable reason when the file cannot be written, or when an entry has a line
// break or a character without a CP932 form (nothing is written then).
void write_destinationlist(const QString& sortdatafolder, const QStringList& list);

// Empty when the sorter's files (the destination list, the sorting data file and the settings
// file) can hold the folder or file path; else the refusal, naming the field and the character.
QString sorter_path_problem(const QString& field, const QString& value);

struct SortDataContent {
    QStringList nodepaths;
    std::vector<tdata> records;
    QString sourcefolder;
};

// The most records the sorter keeps.
constexpr int kMaxSortRecords = 1000000;

// Header mismatches are reported as plain boxes and reading goes on. A count that is no number
// or more than the file holds, and a file that ends early, raise naming the file, line and value.
// Copies whose files are gone are kept: missing_copies names them.
SortDataContent read_sortdatafile(const QString& path);
// The copies of the records whose files are not there now, in record order.
QStringList missing_copies(const std::vector<tdata>& records);
// The question before those copies leave the records: yes drops them, no keeps them.
QString missing_copies_question(const QStringList& missing);
// Removes the copies named (ignoring case) from every record; the records themselves stay.
void drop_copies(std::vector<tdata>& records, const QStringList& copies);
// Written whole and replaced atomically; raises as the destination list does.
void write_sortdatafile(const QString& path, const QString& rootfolder, const QStringList& nodepaths,
                        const std::vector<tdata>& records, const QString& sourcefolder);

}  // namespace sorter
