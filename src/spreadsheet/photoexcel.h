// The photo records as rows of a spreadsheet and back: the short-name table of photo folders,
// the sixteen columns A to P of an exported sheet, the checks of every row on read-back and the
// rebuilding of the records and the album tree from the accepted rows.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace t4 {

struct LedgerServices;
struct LedgerState;
class tsdata;

namespace excel {

// Separator between the fields of a staging row.
inline const QString kRowSep = QStringLiteral(",#,");
// Separator of the memo lines and drawing fields of a side-data entry.
inline const QString kItemSep = QStringLiteral("$&");
inline const QString kShortNameFile = QStringLiteral("写真保存場所簡略表現.txt");
inline const QString kSideDataFile = QStringLiteral("写真保存場所簡略表現2.txt");

// The blank-cell rules of settings section "excel" (0: empty means nothing; 1: the row above,
// for 撮影日 the date stored in the photo file) and the extension display.
struct Rules {
    int kanryaku = 0;
    int title = 0;
    int daibunrui = 0;
    int kubun = 0;
    int satueibi = 1;
    int kakutyousi = 0;
};

// Short names of the photo folders and the folders in display form, same index.
struct ShortNames {
    QStringList kanryakulist;
    QStringList dirlist;
    int indexOfFolder(const QString& folder) const { return dirlist.indexOf(folder); }
};

const QStringList& headers();          // the sixteen header texts
const QStringList& daibunruiValues();  // 7
const QStringList& kubunValues();      // 9, the last one empty

// The folder of a photo in display form, without the trailing separator.
QString photoFolder(const QString& filename);
// Records 1..sdatasuu that go to the sheet: marked for PHOTO.XML and with a picture.
bool isExported(const LedgerState& st, int noo, const LedgerServices& svc);

ShortNames readShortNames(const QString& path);
bool writeShortNames(const QString& path, const ShortNames& table, QString* why = nullptr);
// The table of the file, without folders that are not there now, with a row for every folder
// of an exported photo that is not in it yet (its short name from the file, else its last name).
// The rows left out go to *absent.
ShortNames tableForDialog(const QString& path, const LedgerState& st, const LedgerServices& svc,
                          ShortNames* absent = nullptr);
// The table to keep: the rows shown, then the rows left out for an absent folder (a stick not
// plugged in) whose short name and folder no row shown uses.
ShortNames withAbsentRows(const ShortNames& shown, const ShortNames& absent);
// Checks the grid of the settings dialog (rows of short name and folder; empty rows ignored).
// Empty when it passes, else the message.
QString checkShortNames(const QList<QStringList>& grid, const LedgerState& st, const LedgerServices& svc);

// The file name as column B shows it.
QString sheetFileName(const QString& name, int kakutyousi);

// The sheet of an export: header row and one row a photo, sixteen texts each; and the side
// data of photos with reference drawings or further labelled memo lines.
struct Export {
    QList<QStringList> rows;
    QStringList otherslist;
};
// False with *why when a photo's folder has no short name.
bool preparedata(const LedgerState& st, const ShortNames& table, const Rules& rules,
                 const LedgerServices& svc, Export& out, QString* why = nullptr);

// What a read-back would drop: photos not in the sheet, records without a photo file (which no
// row carries), and memo lines not carried over.
struct Dropped {
    int photos = 0;
    int photosWithTexts = 0;      // of the photos, those holding texts
    int photoless = 0;            // records without a photo file before the album's last entry
    int photolessWithTexts = 0;   // of those, the ones holding texts
    int memoLines = 0;
    QStringList newFolders;      // album-tree folders the rows add ("工事■施工状況写真■…")
    QStringList emptiedFolders;  // folders whose photos all move elsewhere (the folders stay)
};
Dropped countDropped(const LedgerState& st, const LedgerServices& svc);
// Whether a record holds anything typed or attached beyond its photo: a text, a memo line or a
// reference drawing (placeholders of empty values do not count).
bool holdsTexts(const tsdata& d, const LedgerServices& svc);
// Counts into r the records without a photo file that a read-back drops: every one up to the
// album's last record holding a photo, texts or a flag (the empty records after it come back as
// the read-back's own empty slots).
void countPhotoless(const LedgerState& st, const LedgerServices& svc, Dropped& r);
// Memo lines of one record that the sheet does not carry.
int droppedMemoLines(const tsdata& d);

// Checks every row of the sheet from row 2 on. On success the accepted rows hold the fifteen
// fields B (the real path) to P. On the first failing row: false and the row's message; the
// accepted rows are then meaningless. fileExists null: QFileInfo.
// rowDone hears the sheet row number of each accepted row.
bool checkRows(const QList<QStringList>& sheet, const ShortNames& table, const Rules& rules,
               QList<QStringList>& accepted, QString* message,
               const std::function<bool(const QString&)>& fileExists = {},
               const std::function<void(int row)>& rowDone = {});

// The read-back's estimate of the sheet's rows for its progress: 100, and 100 more while one of
// the cells B(n+101) to B(n+110) is filled.
int estimatedRowCount(const QList<QStringList>& sheet);
// The progress after row r of an estimated n: r / n x 100, rounded, at most 100.
int readBackPercent(int r, int n);

// Folders of the album tree that the accepted rows would add, and folders holding photos now
// that none of the rows files under them; into r.
void treeChangesByRows(const LedgerState& st, const QList<QStringList>& accepted, const LedgerServices& svc,
                       Dropped& r);

// Replaces every photo record by the accepted rows, then one to three empty records (the last
// page filled up, or an empty page after a whole one), and adds the side data; then files them
// in the tree.
void rebuildRecords(LedgerState& st, const QList<QStringList>& accepted, const QStringList& otherslist,
                    const LedgerServices& svc);
// Files every record in the album tree by its 大分類, 写真区分 and work-type path. Folders of
// the tree are kept with their order and expansion, so a tree the records do not contradict
// keeps its node numbers; folders the records need are added.
void remake_tree(LedgerState& st, const LedgerServices& svc);

}  // namespace excel
}  // namespace t4
