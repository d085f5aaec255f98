// One round trip of the photo data through a workbook: the export into a file that the desktop's
// spreadsheet program opens, numbered copies of the workbook as it was read or given up, and the
// read-back that replaces the album only after every row passed, the user agreed to what would
// be dropped and the ledger was saved as a backup copy.
#pragma once

#include "spreadsheet/photoexcel.h"
#include "spreadsheet/xlsxfile.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QString>
#include <functional>

namespace t4 {

struct LedgerServices;
struct LedgerState;

namespace excel {

// Photos that a read-back of the accepted rows would drop (records with a picture whose file is
// in no row), records without a photo file (no row carries them), and memo lines it would not
// carry over (of the records that stay).
Dropped countDroppedByRows(const LedgerState& st, const QList<QStringList>& accepted, const LedgerServices& svc);
// The question shown before the album is replaced; empty when nothing would be dropped.
QString dropQuestion(const Dropped& d);

struct Session {
    QString workbook;          // the file the spreadsheet program edits
    QDateTime written;         // its time when the export wrote it
    ShortNames table;
    Rules rules;
    QStringList otherslist;
    int excelsavecount = 0;    // numbered copies made so far
};

// Writes the export of the records into the session's workbook (the short-name table from its
// file, the side data into its file). False with *why. progress hears 0..100 of the rows written.
bool exportWorkbook(const LedgerState& st, const QString& tableFile, const QString& sideFile, const QString& workbook,
                    const Rules& rules, const LedgerServices& svc, Session& out, QString* why,
                    const std::function<void(int percent)>& progress = {});

// What a photo workbook may hold: the rows and columns of the .xls sheets the round trip was
// made for (65536 rows, columns A..IV); only the sixteen columns A..P are kept.
xlsx::Limits photoWorkbookLimits();

// Copies the workbook to folder/<stem><N>.xlsx with the next number; the copy's path, or empty
// with *why.
QString saveNumberedCopy(Session& s, const QString& folder, const QString& stem, QString* why);

// Saves the ledger as a backup copy in the data folder's backup folder; the path, or empty with
// *why. Nothing is changed in the state.
QString backupLedgerCopy(LedgerState& st, const LedgerServices& svc, QString* why,
                         const QDateTime& at = QDateTime::currentDateTime());

struct ReadBackHooks {
    // Shown when something would be dropped; false cancels. Null: go on.
    std::function<bool(const QString& question)> confirmDrop;
    // Progress 0..100 of the rows read.
    std::function<void(int)> progress;
};

// What a read-back changed in the album: photos matched by their file between the album before
// and after, and the pages.
struct ReadBackChanges {
    int updated = 0;    // in both, with some value changed
    int unchanged = 0;  // in both, every value the same
    int added = 0;      // rows whose photo the album did not hold
    int removed = 0;    // photos of the album that no row holds
    int photoless = 0;  // records without a photo file that went (no row carries them)
    int blanked = 0;    // cells whose control characters became blanks
    bool reordered = false;  // the photos kept are in another order
    int pagesBefore = 0;
    int pagesAfter = 0;
};
// The photos of an album (records with a picture), each as its file and its values, and the
// album's pages.
struct AlbumSnapshot {
    QStringList keys;                    // the photos' files, in album order
    QHash<QString, QStringList> values;  // per file, the values of each record holding it
    int pages = 0;
};
AlbumSnapshot snapshotAlbum(const LedgerState& st, const LedgerServices& svc);
ReadBackChanges compareAlbums(const AlbumSnapshot& before, const AlbumSnapshot& after);
// The message shown when the read-back is done.
QString readBackReport(const ReadBackChanges& c);

enum class ReadBackOutcome { Done, Refused, Cancelled };
struct ReadBackResult {
    ReadBackOutcome outcome = ReadBackOutcome::Refused;
    QString message;  // why it was refused
    QString backup;   // the ledger's backup copy
    ReadBackChanges changes;  // when Done
};

// Reads the saved workbook back. Refused (unreadable workbook, a failing row, a failed backup)
// and Cancelled leave the records and the tree as they were.
ReadBackResult readBack(LedgerState& st, const Session& s, const LedgerServices& svc, const ReadBackHooks& hooks,
                        const std::function<bool(const QString&)>& fileExists = {});

}  // namespace excel
}  // namespace t4
