// The sorter's two text files: the destination list and the sorting data file of a destination.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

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
QStringList read_destinationlist(const QString& sortdatafolder);
// Raises with a readable reason when the file cannot be written.
void write_destinationlist(const QString& sortdatafolder, const QStringList& list);

struct SortDataContent {
    QStringList nodepaths;
    std::vector<tdata> records;
    QString sourcefolder;
};

// Header mismatches are reported as plain boxes and reading goes on; a count that is no number
// raises. Copies whose files are gone are dropped.
SortDataContent read_sortdatafile(const QString& path);
// Written whole and replaced atomically; raises when it cannot be written.
void write_sortdatafile(const QString& path, const QString& rootfolder, const QStringList& nodepaths,
                        const std::vector<tdata>& records, const QString& sourcefolder);

}  // namespace sorter
