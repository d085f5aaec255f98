/*
 * Turns photo records into spreadsheet rows and turns checked rows back into records filed in the
 * album tree. For an export, preparedata looks up each photo's folder in a ShortNames table and
 * gives up at the first folder it cannot find, so the table has to be completed and checked
 * beforehand. For a read-back, checkRows turns raw cells into accepted rows; countDropped and
 * treeChangesByRows then report what would be lost or added without touching the ledger.
 * rebuildRecords relies on those accepted rows without checking them again, and ends with
 * remake_tree, which renumbers every record's tree node.
 */
#include "spreadsheet/photoexcel.h"

#include "common/fileutil.h"
#include "common/textutil.h"
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "ledger/shootingdate.h"
#include "platform/cp932.h"
#include "platform/delphi.h"
#include "platform/keptformats.h"
#include "platform/linefield.h"
#include "platform/pathutil.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>

namespace t4::excel {

namespace {

const QString kColon = QStringLiteral("：");
const QString kUkeoi = QStringLiteral("請負者説明文");
const QString kYobi = QStringLiteral("工種区分予備");

// Labels whose memo lines go to the side data as whole lines.
bool isSideLabel(const QString& line) {
    // Only the numbers 1 to 5 count, and the full-width colon must follow the closing bracket
    // directly: 付加情報予備(参考図3)：abc matches, the same label with 6 does not.
    for (int i = 1; i <= 5; ++i)
        if (line.startsWith(QStringLiteral("付加情報予備(参考図%1)").arg(i) + kColon)) return true;
    return false;
}

// Has to accept the same labels as the memo loop in preparedata, because droppedMemoLines uses it
// to tell the user which lines an export leaves behind. A label added in one place must be added
// in the other.
bool isExportedLabel(const QString& line) {
    return line.startsWith(kUkeoi + kColon) || line.startsWith(kYobi + kColon) || isSideLabel(line);
}

// The test looks anywhere in the text, so a longer value that merely contains 未入力 or 未指定 also
// gives an empty cell.
QString cellValue(const QString& v) {
    return v.contains(QStringLiteral("未入力")) || v.contains(QStringLiteral("未指定")) ? QString() : v;
}

// Month and day are padded to two digits, so 5 March 2024 becomes 20240305, the eight-digit form
// checkRows insists on. The time of day is lost.
QString ymd(double daycount) {
    const QDate d = plat::delphi::fromDateTime(daycount).date();
    return QStringLiteral("%1%2%3").arg(d.year()).arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.day(), 2, 10, QLatin1Char('0'));
}

QString rowText(int r) { return QString::number(r); }

// The record value a column of the sheet (B..P) fills.
RecordValue columnValue(int column) {
    // Indexed by the zero-based column, A being 0. The date (5) and the two flags 代表 and 提出 (12,
    // 13) have no entry of their own and are checked under the rule for kanriti; the three
    // work-type columns 8 to 10 share the folder rule.
    static constexpr RecordValue values[16] = {
        RecordValue::filename,    RecordValue::filename,  RecordValue::nihongofilename, RecordValue::title,
        RecordValue::satueikasyo, RecordValue::kanriti,   RecordValue::daibunrui,       RecordValue::kubun,
        RecordValue::folder,      RecordValue::folder,    RecordValue::folder,          RecordValue::kanriti,
        RecordValue::kanriti,     RecordValue::kanriti,   RecordValue::othersmemo,      RecordValue::othersmemo};
    return values[std::clamp(column, 0, 15)];
}

// The side data of a record cannot carry a value holding its separators: the export stops,
// naming the photo, the value and the character.
QString sideDataProblem(const tsdata& d, const QStringList& further, const QList<int>& drawings) {
    const QString where = QStringLiteral("写真「%1」の").arg(get_lastpathpart(d.filename));
    // The first problem found wins: every later test runs only while why is still empty, so the
    // message names a single value.
    QString why = recordValueProblem(RecordValue::filename, d.filename, where + recordValueLabel(RecordValue::filename));
    for (const QString& l : further)
        if (why.isEmpty()) why = recordValueProblem(RecordValue::othersmemo, l, where + recordValueLabel(RecordValue::othersmemo));
    for (const int k : drawings) {
        // The three drawing lists are read by the same index, but the name and title lists may be
        // shorter than the file list; value(k) then gives an empty text.
        const std::pair<RecordValue, QString> values[] = {
            {RecordValue::sankouzuFile, d.sankouzufilenamelist.value(k)},
            {RecordValue::sankouzuNihongo, d.sankouzunihongofilenamelist.value(k)},
            {RecordValue::sankouzuTitle, d.sankouzutitlelist.value(k)}};
        for (const auto& [v, text] : values)
            if (why.isEmpty()) why = recordValueProblem(v, text, where + recordValueLabel(v));
    }
    return why.isEmpty() ? QString() : QStringLiteral("表計算ソフトへ書き出せません。\n") + why;
}

// The file, links followed, is a file directly inside the folder that holds the path.
bool staysInFolder(const QString& file) {
    const QFileInfo fi(file);
    const QString target = fi.canonicalFilePath();
    // Both sides of the comparison are canonical, so a photo folder that is itself reached through
    // a link still matches. A link inside the folder that points to a file elsewhere does not.
    // canonicalFilePath gives an empty text for a path that does not exist, hence the tests for
    // empty.
    const QString folder = QFileInfo(fi.absolutePath()).canonicalFilePath();
    return !target.isEmpty() && !folder.isEmpty() && QFileInfo(target).isFile() &&
           QFileInfo(target).absolutePath() == folder;
}

// The file of the path, or one in the same folder whose name differs only in case.
QString resolveFile(const QString& path, const std::function<bool(const QString&)>& fileExists) {
    // A caller that supplies fileExists decides alone: the disk is not consulted and no search for
    // a name in another case takes place.
    if (fileExists) return fileExists(path) ? path : QString();
    if (QFileInfo(path).isFile()) return path;
    const QFileInfo fi(path);
    const QDir dir = fi.dir();
    if (!dir.exists()) return {};
    // Needed where the file system distinguishes case: a cell saying P1.JPG then finds p1.jpg, and
    // the name as it stands on the disk is returned.
    for (const QString& name : dir.entryList(QDir::Files)) {
        if (name.compare(fi.fileName(), Qt::CaseInsensitive) == 0) return dir.filePath(name);
    }
    return {};
}

}  // namespace

// The order is the column order. preparedata builds its rows in the same order, and checkRows uses
// these texts both to recognise a repeated header row and to name the column in a message.
const QStringList& headers() {
    static const QStringList h = {
        QStringLiteral("簡略場所名"), QStringLiteral("ファイル名"), QStringLiteral("ﾌｧｲﾙ日本語名"),
        QStringLiteral("写真タイトル"), QStringLiteral("撮影箇所"), QStringLiteral("撮影年月日"),
        QStringLiteral("写真大分類"), QStringLiteral("写真区分"), QStringLiteral("工種"),
        QStringLiteral("種別"), QStringLiteral("細別"), QStringLiteral("施工管理値"),
        QStringLiteral("代表"), QStringLiteral("提出"), QStringLiteral("請負者説明文"),
        QStringLiteral("工種区分予備")};
    return h;
}

// There is no empty entry here, unlike in kubunValues, so a row whose 写真大分類 is still empty after
// any filling from above is refused.
const QStringList& daibunruiValues() {
    static const QStringList v = {QStringLiteral("工事"), QStringLiteral("測量"), QStringLiteral("調査"),
                                  QStringLiteral("地質"), QStringLiteral("広報"), QStringLiteral("設計"),
                                  QStringLiteral("その他")};
    return v;
}

// The empty entry at the end is what lets checkRows accept a blank 写真区分. Its error message lists
// entries 0 to 7 by index, so a change to the number or order of the values needs a change there
// too.
const QStringList& kubunValues() {
    static const QStringList v = {QStringLiteral("着手前及び完成写真"), QStringLiteral("施工状況写真"),
                                  QStringLiteral("安全管理写真"),       QStringLiteral("使用材料写真"),
                                  QStringLiteral("品質管理写真"),       QStringLiteral("出来形管理写真"),
                                  QStringLiteral("災害写真"),           QStringLiteral("その他"),
                                  QString()};
    return v;
}

// This text is the key of the short-name table. Folders are compared as exact strings, so whatever
// is put into or looked up in dirlist has to be in this form.
QString photoFolder(const QString& filename) {
    return remove_lastbackslash(shorten_userfolderpath(get_parentfolder(filename)));
}

// Also false when there is no record at that number, so callers may dereference sdata(noo) after a
// true result.
bool isExported(const LedgerState& st, int noo, const LedgerServices& svc) {
    const tsdata* d = st.photos.sdata(noo);
    return d && d->flagXML && !svc.blank(d->filename);
}

// --- short-name table ------------------------------------------------------------------------

ShortNames readShortNames(const QString& path) {
    ShortNames t;
    if (!QFileInfo(path).isFile()) return t;
    for (const QString& line : plat::readCp932Lines(path)) {
        const int p = line.indexOf(kLedgerListSep);
        // A line without the separator is skipped whole, which keeps the two lists equally long
        // and their indexes paired.
        if (p < 0) continue;
        t.kanryakulist.append(line.left(p));
        t.dirlist.append(line.mid(p + kLedgerListSep.size()));
    }
    return t;
}

namespace {
// A row is one line "name" + separator + "folder", split at the first separator on reading.
QString shortNameRowProblem(int row, const QString& name, const QString& folder) {
    const QString nameField = QStringLiteral("%1行目の簡略場所名").arg(row);
    const QString folderField = QStringLiteral("%1行目の実際の写真保存場所").arg(row);
    // The folder follows the first separator: it may hold one.
    const QString why = plat::fieldProblem(nameField, name, {plat::Kept::excelShortNames});
    return why.isEmpty() ? plat::fieldProblem(folderField, folder, {plat::Kept::lineList}) : why;
}
}  // namespace

bool writeShortNames(const QString& path, const ShortNames& table, QString* why) {
    QStringList lines;
    // All rows are checked before anything is written, so a refused row leaves the existing file
    // as it was.
    for (int i = 0; i < table.kanryakulist.size(); ++i) {
        if (const QString problem = shortNameRowProblem(i + 1, table.kanryakulist[i], table.dirlist.value(i)); !problem.isEmpty()) {
            if (why) *why = problem;
            return false;
        }
        lines.append(table.kanryakulist[i] + kLedgerListSep + table.dirlist.value(i));
    }
    return plat::writeCp932Lines(path, lines, why);
}

ShortNames tableForDialog(const QString& path, const LedgerState& st, const LedgerServices& svc, ShortNames* absent) {
    ShortNames t, away;
    const ShortNames file = readShortNames(path);
    for (int i = 0; i < file.kanryakulist.size(); ++i) {
        // The table stores folders in display form, which has to be expanded before the disk is
        // asked. Rows whose folder is not there are set aside in away, since a photo may still
        // claim one of them below.
        ShortNames& to = QFileInfo(expand_userfolderpath(file.dirlist[i])).isDir() ? t : away;
        to.kanryakulist.append(file.kanryakulist[i]);
        to.dirlist.append(file.dirlist[i]);
    }
    for (int n = 1; n <= st.photos.sdatasuu; ++n) {
        if (!isExported(st, n, svc)) continue;
        const QString folder = photoFolder(st.photos.sdata(n)->filename);
        // Several photos in one folder give one row, because the first of them has already added
        // it.
        if (t.dirlist.contains(folder)) continue;
        const int known = away.indexOfFolder(folder);
        // takeAt removes the short name from away, and the folder at the same index is removed two
        // lines further down; both must go, or the remaining names would pair with the wrong
        // folders. Where the last folder name is used instead, two folders ending alike get the
        // same short name, which checkShortNames refuses as a duplicate.
        t.kanryakulist.append(known >= 0 ? away.kanryakulist.takeAt(known) : get_lastpathpart(folder));
        t.dirlist.append(folder);
        if (known >= 0) away.dirlist.removeAt(known);
    }
    if (absent) *absent = away;
    return t;
}

ShortNames withAbsentRows(const ShortNames& shown, const ShortNames& absent) {
    ShortNames t = shown;
    for (int i = 0; i < absent.kanryakulist.size(); ++i) {
        // The comparison is with the rows shown, not with the growing result. One match is enough
        // to leave a row out: a reused short name would be ambiguous, and a folder listed again
        // already has its name.
        if (shown.kanryakulist.contains(absent.kanryakulist[i]) || shown.dirlist.contains(absent.dirlist.value(i))) continue;
        t.kanryakulist.append(absent.kanryakulist[i]);
        t.dirlist.append(absent.dirlist.value(i));
    }
    return t;
}

// Runs from general to particular: duplicates over the whole grid, then each row by itself, then
// whether every exported photo's folder has a row. The first failure is returned, and the grid
// itself is not changed by the trimming.
QString checkShortNames(const QList<QStringList>& grid, const LedgerState& st, const LedgerServices& svc) {
    QStringList names;
    QStringList folders;
    for (const QStringList& row : grid) {
        names.append(trim_spaces(row.value(0)));
        folders.append(trim_spaces(row.value(1)));
    }
    for (int i = 0; i < names.size(); ++i) {
        // indexOf finds the first occurrence, so a different index means the name was already used
        // higher up. Blank cells are exempt, as several rows may be empty.
        if (!names[i].isEmpty() && names.indexOf(names[i]) != i)
            return names[i] + QStringLiteral(" という簡略場所名が重複して使われています。");
    }
    for (int i = 0; i < folders.size(); ++i) {
        if (!folders[i].isEmpty() && folders.indexOf(folders[i]) != i)
            return folders[i] + QStringLiteral(" という実際の写真保存場所が重複して入力されています。");
    }
    for (int i = 0; i < names.size(); ++i) {
        const QString row = QString::number(i + 1);
        if (names[i].isEmpty() && folders[i].isEmpty()) continue;
        if (const QString problem = shortNameRowProblem(i + 1, names[i], folders[i]); !problem.isEmpty()) return problem;
        if (!folders[i].isEmpty() && !QFileInfo(expand_userfolderpath(folders[i])).isDir())
            return row + QStringLiteral("行目に入力されている下記のフォルダは存在しません。\n   ") + folders[i];
        if (!folders[i].isEmpty() && names[i].isEmpty())
            return row + QStringLiteral("行目の実際の写真保存場所の所にはデータが入力されていますが、簡略場所名の所にデータが入力されていません。");
        // Rows with both cells empty were skipped above, so an empty folder here means that the
        // short name is filled in.
        if (folders[i].isEmpty())
            return row + QStringLiteral("行目の簡略場所名の所にはデータが入力されていますが、実際の写真保存場所の所にはデータが入力されていません。");
    }
    for (int n = 1; n <= st.photos.sdatasuu; ++n) {
        if (!isExported(st, n, svc)) continue;
        const QString& file = st.photos.sdata(n)->filename;
        if (!folders.contains(photoFolder(file)))
            return QStringLiteral("下記の写真が＜写真データ入力＞サブ画面に貼り付けてありますが、この保存場所の簡略場所名が適宜されていません。\n  ") +
                   real_display_path(file);
    }
    return {};
}

// --- export ----------------------------------------------------------------------------------

QString sheetFileName(const QString& name, int kakutyousi) {
    // Any value other than 1 cuts the text at its last dot: P1010001.JPG becomes P1010001. A name
    // without a dot stays whole.
    if (kakutyousi == 1) return name;
    const int dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

bool preparedata(const LedgerState& st, const ShortNames& table, const Rules& rules,
                 const LedgerServices& svc, Export& out, QString* why) {
    // The result starts empty on every call. After a failure it still holds the rows gathered up
    // to that photo and must not be used.
    out = Export();
    out.rows.append(headers());
    for (int n = 1; n <= st.photos.sdatasuu; ++n) {
        if (!isExported(st, n, svc)) continue;
        const tsdata& d = *st.photos.sdata(n);
        const int idx = table.indexOfFolder(photoFolder(d.filename));
        if (idx < 0) {
            if (why) *why = QStringLiteral("error#0099 ") + d.filename;
            return false;
        }
        QString kubun = cellValue(d.kubun);
        // With rule 1 a blank cell is filled from the row above on read-back, so a photo without
        // 写真区分 needs an explicit text. checkRows clears any value containing なし, which turns this
        // one back into an empty field.
        if (kubun.isEmpty() && rules.kubun == 1) kubun = QStringLiteral("データなし");
        QString kousyu, syubetu, saibetu;
        // The work-type names come from the tree node numbered kousyuno, not from the record's own
        // kousyu, syubetu and saibetu, so the node numbers have to match the current tree.
        st.tree.get_kousyu_syubetu_saibetu(d.kousyuno, kousyu, syubetu, saibetu, svc);
        QString ukeoi, yobi;
        QStringList further;
        for (const QString& line : d.othersmemolist) {
            // The placeholder ends the memo: lines after it are not exported even when they carry
            // a known label. droppedMemoLines follows the same rule.
            if (line.contains(QStringLiteral("その他未入力"))) break;
            if (line.startsWith(kUkeoi + kColon)) ukeoi = line.mid(kUkeoi.size() + 1);
            else if (line.startsWith(kYobi + kColon)) yobi = line.mid(kYobi.size() + 1);
            else if (isSideLabel(line)) further.append(line);
        }
        // Every column, the short name and the file name too, is written empty for 未入力 / 未指定.
        out.rows.append({cellValue(table.kanryakulist[idx]),
                         sheetFileName(cellValue(get_lastpathpart(d.filename)), rules.kakutyousi),
                         cellValue(d.nihongofilename), cellValue(d.title), cellValue(d.satueikasyo),
                         ymd(d.satueibi), cellValue(d.daibunrui), kubun, cellValue(kousyu),
                         cellValue(syubetu), cellValue(saibetu), cellValue(d.kanriti),
                         d.flagdaihyou ? QStringLiteral("1") : QString(),
                         d.flagteisyutu ? QStringLiteral("1") : QString(), cellValue(ukeoi), cellValue(yobi)});
        QList<int> drawingIdx;
        // Only drawings with a file name are kept, by their original index, so that name and title
        // are taken from the same position. The count written below is the number kept, not the
        // length of the list.
        for (int k = 0; k < d.sankouzufilenamelist.size(); ++k)
            if (!svc.blank(d.sankouzufilenamelist[k])) drawingIdx.append(k);
        const int drawings = static_cast<int>(drawingIdx.size());
        if (drawings > 0 || !further.isEmpty()) {
            if (const QString problem = sideDataProblem(d, further, drawingIdx); !problem.isEmpty()) {
                if (why) *why = problem;
                return false;
            }
            // Writing | for kLedgerListSep, a photo with one memo line and one drawing gives
            // file|memo$&|1|drawing$&name$&title$&|. Photo, memo part, count and drawing part are
            // always present, even when empty, because rebuildRecords finds them by position.
            QString e = d.filename + kLedgerListSep;
            for (const QString& l : further) e += l + kItemSep;
            e += kLedgerListSep + QString::number(drawings) + kLedgerListSep;
            for (const int k : drawingIdx)
                e += d.sankouzufilenamelist[k] + kItemSep + d.sankouzunihongofilenamelist.value(k) + kItemSep +
                     d.sankouzutitlelist.value(k) + kItemSep;
            e += kLedgerListSep;
            out.otherslist.append(e);
        }
    }
    return true;
}

Dropped countDropped(const LedgerState& st, const LedgerServices& svc) {
    Dropped r;
    for (int n = 1; n <= st.photos.sdatasuu; ++n) {
        const tsdata* d = st.photos.sdata(n);
        if (!d || svc.blank(d->filename)) continue;
        if (!d->flagXML) {
            ++r.photos;
            // A photo not marked for export is lost as a whole, so its memo lines are not added to
            // memoLines; that number covers exported photos only.
            if (holdsTexts(*d, svc)) ++r.photosWithTexts;
            continue;
        }
        r.memoLines += droppedMemoLines(*d);
    }
    countPhotoless(st, svc, r);
    return r;
}

bool holdsTexts(const tsdata& d, const LedgerServices& svc) {
    // Leading and trailing spaces are ignored, and a value equal to the placeholder shown for an
    // empty field counts as nothing typed.
    const auto typed = [](const QString& v, const QString& shownForEmpty) {
        const QString t = trim_spaces(v);
        return !t.isEmpty() && t != shownForEmpty;
    };
    if (typed(d.nihongofilename, placeholder::nihongofilename) || typed(d.title, placeholder::title) ||
        typed(d.satueikasyo, placeholder::satueikasyo) || typed(d.kanriti, placeholder::kanriti) ||
        typed(d.daibunrui, placeholder::bunrui) || typed(d.kubun, placeholder::bunrui) ||
        typed(d.kousyu, placeholder::kousyu) || typed(d.syubetu, placeholder::kousyu) ||
        typed(d.saibetu, placeholder::kousyu))
        return true;
    for (const QString& line : d.othersmemolist)
        if (typed(line, placeholder::othersmemo) && trim_spaces(line) != QStringLiteral("（その他未入力）")) return true;
    for (const QString& f : d.sankouzufilenamelist)
        if (!svc.blank(f)) return true;
    for (const QString& t : d.sankouzunihongofilenamelist)
        if (typed(t, placeholder::sankouzuNihongo)) return true;
    for (const QString& t : d.sankouzutitlelist)
        if (typed(t, placeholder::sankouzuTitle)) return true;
    return false;
}

void countPhotoless(const LedgerState& st, const LedgerServices& svc, Dropped& r) {
    // A record holding a flag only goes as well: it is counted, where it stands too.
    const auto holdsFlag = [](const tsdata& d) { return d.flagXML || d.flagdaihyou || d.flagteisyutu; };
    int last = 0;
    // Searches backwards for the last record that holds anything. With a photo in 1, nothing in 2,
    // texts only in 3 and nothing in 4 to 6, last is 3; photoless becomes 2 (records 2 and 3) and
    // photolessWithTexts 1.
    for (int n = st.photos.sdatasuu; n >= 1 && last == 0; --n) {
        const tsdata* d = st.photos.sdata(n);
        if (d && (!svc.blank(d->filename) || holdsTexts(*d, svc) || holdsFlag(*d))) last = n;
    }
    for (int n = 1; n <= last; ++n) {
        const tsdata* d = st.photos.sdata(n);
        if (!d || !svc.blank(d->filename)) continue;
        ++r.photoless;
        if (holdsTexts(*d, svc)) ++r.photolessWithTexts;
    }
}

int droppedMemoLines(const tsdata& d) {
    int n = 0;
    bool stopped = false;
    for (const QString& line : d.othersmemolist) {
        if (line.contains(QStringLiteral("その他未入力"))) stopped = true;
        if (trim_spaces(line).isEmpty() || line.contains(QStringLiteral("その他未入力"))) continue;
        // For the lines 請負者説明文：a, then a plain remark, then the その他未入力 placeholder, then 工種区分予備：b,
        // the result is 2: the remark has no known label, and the last line stands after the
        // placeholder.
        if (stopped || !isExportedLabel(line)) ++n;
    }
    return n;
}

// --- read-back -------------------------------------------------------------------------------

bool checkRows(const QList<QStringList>& sheet, const ShortNames& table, const Rules& rules,
               QList<QStringList>& accepted, QString* message,
               const std::function<bool(const QString&)>& fileExists, const std::function<void(int row)>& rowDone) {
    // A sheet without any file name passes and leaves this list empty, so success alone does not
    // mean that there are rows.
    accepted.clear();
    QStringList above(16);
    int emptyRun = 0;
    auto fail = [&](const QString& m) {
        if (message) *message = m;
        return false;
    };
    for (int r = 2;; ++r) {
        QStringList c;
        // r is the row number as the user sees it, one more than the list index. Rows past the end
        // read as empty, and that is how the endless loop comes to its stop.
        const QStringList raw = r - 1 < sheet.size() ? sheet[r - 1] : QStringList();
        for (int i = 0; i < 16; ++i) {
            c.append(trim_spaces(raw.value(i)));
            // Remembers the last filled value of each column, and does so before column B is
            // looked at, so a row holding only a short name still supplies it to the rows below.
            if (!c[i].isEmpty()) above[i] = c[i];
        }
        QString& a = c[0];
        QString& b = c[1];
        if (b.isEmpty()) {
            // The eleventh row in a row without a file name ends the sheet. Gaps of up to ten rows
            // are passed over; anything below a longer gap is not read.
            if (++emptyRun >= 11) break;
            continue;
        }
        emptyRun = 0;
        if (b == headers()[1]) continue;
        // A leading apostrophe is the spreadsheet mark for a text cell and not part of the file
        // name.
        if (b.startsWith(u'\'')) b = b.mid(1);
        // No test for empty is needed: above already includes the current row, so this is the
        // row's own short name if it has one.
        if (rules.kanryaku == 1) a = above[0];
        if (a.isEmpty()) return fail(rowText(r) + QStringLiteral("行のA列に簡略場所名が入力されていません。"));
        const int idx = table.kanryakulist.indexOf(a);
        if (idx < 0)
            return fail(rowText(r) + QStringLiteral("行のA列に入力されている ") + a +
                        QStringLiteral(" は簡略場所名に登録されていません。"));
        const QString outside = QStringLiteral("%1行目のB列の写真ファイル名は、簡略場所名のフォルダの中のファイルを指していませんので読み込めません。").arg(r) +
                                QStringLiteral("\n    簡略場所名 ： ") + a + QStringLiteral("\n  　ファイル名 ： ") + b;
        if (!plat::isSafeName(b)) return fail(outside);
        QString path = table.dirlist[idx] + QStringLiteral("/") + b;
        // A name without a dot, as the export writes it when extensions are hidden, is taken as a
        // JPG. resolveFile then also finds the file if its extension is in lower case.
        if (!b.contains(u'.')) path += QStringLiteral(".JPG");
        const QString real = resolveFile(expand_userfolderpath(path), fileExists);
        if (real.isEmpty())
            return fail(QStringLiteral("%1行目に下記の写真ファイル名が入力されていますが、そのファイルは存在しません。").arg(r) +
                        QStringLiteral("\n    簡略場所名 ： ") + a + QStringLiteral("\n  　ファイル名 ： ") + b);
        // Skipped when the caller supplied fileExists, since the paths it accepts need not exist
        // on the disk. Otherwise this catches links, which the test of the bare name cannot see.
        if (!fileExists && !staysInFolder(real)) return fail(outside);
        // b refers to c[1], so from here on the row carries the full path in place of the cell's
        // text. The later value checks and the accepted row both see that path.
        b = real;
        QString& f = c[5];
        if (!f.isEmpty()) {
            bool ok1 = false, ok2 = false, ok3 = false;
            // 20240230 splits into 2024, 2 and 30 and fails as an impossible date. The length is
            // tested as well, because mid would ignore any characters after the eighth.
            const QDate date(f.mid(0, 4).toInt(&ok1), f.mid(4, 2).toInt(&ok2), f.mid(6, 2).toInt(&ok3));
            if (!ok1 || !ok2 || !ok3 || f.size() != 8 || !date.isValid())
                return fail(rowText(r) + QStringLiteral("行に入力されている撮影日はありえない月日です。"));
        } else if (rules.satueibi == 0) {
            // Only rule 0 demands a date. Otherwise the field stays empty and rebuildRecords takes
            // the date from the photo.
            return fail(rowText(r) + QStringLiteral("行の撮影日の欄にデータが入力されていません。"));
        }
        QString& d = c[3];
        if (rules.title == 1 && d.isEmpty()) d = above[3];
        if (d.isEmpty()) return fail(rowText(r) + QStringLiteral("行の 写真タイトル の欄にデータが入力されていません。"));
        QString& g = c[6];
        if (rules.daibunrui == 1 && g.isEmpty()) g = above[6];
        if (!daibunruiValues().contains(g))
            return fail(rowText(r) + QStringLiteral("行の 写真大分類 に入力されているデータは異常です。\n  入力されているデータ：") +
                        (g.isEmpty() ? QStringLiteral("(未入力)") : g) +
                        QStringLiteral("\n\n下記のいずれかを入力してください。\n     ") +
                        daibunruiValues().join(QStringLiteral(" , ")));
        QString& h = c[7];
        if (rules.kubun == 1 && h.isEmpty()) h = above[7];
        // Has to follow the filling from above: the remembered value may itself be データなし, so blank
        // cells below it also end up without a 写真区分 instead of picking up an older one.
        if (h.contains(QStringLiteral("なし"))) h.clear();
        if (!kubunValues().contains(h)) {
            const QStringList& k = kubunValues();
            QString m = rowText(r) + QStringLiteral("行の 写真区分 に入力されているデータは異常です。\n  入力されているデータ：") + h +
                        QStringLiteral("\n\n") +
                        (rules.kubun == 1 ? QStringLiteral("\"データなし\"と入力するか下記のいずれかを入力してください。")
                                          : QStringLiteral("データを入れないか下記のいずれかを入力してください。")) +
                        QStringLiteral("\n     ") + k.mid(0, 4).join(QStringLiteral(" , ")) + QStringLiteral("\n     ");
            for (int i = 4; i < 8; ++i) m += QStringLiteral(" , ") + k[i];
            return fail(m);
        }
        // folderPath stops at the first empty level, so a 種別 without its 工種 would vanish from the
        // album path. The same holds for 細別 without 種別.
        if (!c[9].isEmpty() && c[8].isEmpty())
            return fail(rowText(r) + QStringLiteral("行の 種別 の欄にはデータが入力されていますが、その親である 工種 の欄にはデータが入力されていません。"));
        if (!c[10].isEmpty() && c[9].isEmpty())
            return fail(rowText(r) + QStringLiteral("行の 細別 の欄にはデータが入力されていますが、その親である 種別 の欄にはデータが入力されていません。"));
        // Each cell is checked as its field is: for what any format its value reaches (the
        // ledger, the album tree, PHOTO.XML) cannot hold.
        for (int i = 1; i < 16; ++i) {
            const QString why = recordValueProblem(columnValue(i), c[i], rowText(r) + QStringLiteral("行の ") + headers()[i]);
            if (!why.isEmpty()) return fail(why);
        }
        // Dropping column A shifts the fields by one: index 0 is the file path, 4 the date, 5 the
        // 写真大分類. rebuildRecords and treeChangesByRows read by these indexes.
        accepted.append(c.mid(1));
        if (rowDone) rowDone(r);
    }
    return true;
}

int estimatedRowCount(const QList<QStringList>& sheet) {
    auto filled = [&sheet](int row) { return row - 1 < sheet.size() && !trim_spaces(sheet[row - 1].value(1)).isEmpty(); };
    // For a sheet filled to row 250, rows 201 to 210 raise n to 200, and the empty rows 301 to 310
    // end the search, giving 200. The estimate can thus be lower than the real number of rows.
    int n = 100;
    for (;;) {
        bool any = false;
        for (int row = n + 101; row <= n + 110 && !any; ++row) any = filled(row);
        if (!any) return n;
        n += 100;
    }
}

// n must not be 0; estimatedRowCount returns at least 100. With n at 200, row 50 gives 25, while
// row 250 would give 125 and is held at 100.
int readBackPercent(int r, int n) {
    // Rows past the estimate leave the bar full.
    return std::min(100, int(plat::delphi::round(double(r) / n * 100)));
}

// Expects rows from a checkRows call that returned true: the old records are cleared at once, and
// neither dates nor values are tested again.
void rebuildRecords(LedgerState& st, const QList<QStringList>& accepted, const QStringList& otherslist,
                    const LedgerServices& svc) {
    PhotoArray& photos = st.photos;
    photos.clear();
    for (const QStringList& f : accepted) {
        // Records are numbered from 1, and the count is raised first so that it is also the new
        // record's number.
        const int n = ++photos.sdatasuu;
        photos.create_initialize_sdata(n);
        tsdata& d = *photos.sdata(n);
        d.flagXML = true;
        d.flagnosatueibi = false;
        d.filename = f.value(0);
        d.nihongofilename = f.value(1);
        d.title = f.value(2);
        d.satueikasyo = f.value(3);
        const QString date = f.value(4);
        if (!date.isEmpty())
            d.satueibi = plat::delphi::toDateTime(QDateTime(QDate(date.left(4).toInt(), date.mid(4, 2).toInt(), date.mid(6, 2).toInt()), QTime()));
        else
            d.satueibi = plat::delphi::toDateTime(get_satueibi(d.filename));
        d.daibunrui = f.value(5);
        d.kubun = f.value(6).isEmpty() ? placeholder::bunrui : f.value(6);
        d.kousyu = f.value(7);
        d.syubetu = f.value(8);
        d.saibetu = f.value(9);
        d.kanriti = f.value(10);
        d.flagdaihyou = !f.value(11).isEmpty();
        d.flagteisyutu = !f.value(12).isEmpty();
        d.othersmemolist.clear();
        if (!f.value(13).isEmpty()) d.othersmemolist.append(kUkeoi + kColon + f.value(13));
        // Prepending puts 工種区分予備 ahead of 請負者説明文 although it comes from the later column.
        if (!f.value(14).isEmpty()) d.othersmemolist.prepend(kYobi + kColon + f.value(14));
    }
    for (const QString& entry : otherslist) {
        const QStringList parts = entry.split(kLedgerListSep);
        if (parts.size() < 4) continue;
        tsdata* d = nullptr;
        // Case is ignored because the path read back may differ in case from the one exported. If
        // two rows name the same photo, only the first receives the side data.
        for (int n = 1; n <= photos.sdatasuu && !d; ++n) {
            tsdata* r = photos.sdata(n);
            if (r && r->filename.compare(parts[0], Qt::CaseInsensitive) == 0) d = r;
        }
        if (!d) continue;
        QStringList memo = parts[1].split(kItemSep);
        // Each memo line is followed by its separator, so the split leaves an empty item at the
        // end.
        memo.removeAll(QString());
        if (!memo.isEmpty()) {
            d->othersmemolist += memo;
            for (int i = 0; i < d->othersmemolist.size(); ++i) {
                // Moves the contractor's text back to the end: 予備, 説明文 plus an added 参考図1 becomes
                // 予備, 参考図1, 説明文. The break is essential, since the moved line would otherwise be
                // met again at the end of the list, over and over.
                if (d->othersmemolist[i].contains(kUkeoi)) {
                    d->othersmemolist.append(d->othersmemolist.takeAt(i));
                    break;
                }
            }
        }
        const int count = parts[2].toInt();
        // A count of 0, or one that is not a number, leaves the drawing lists as the new record
        // was created.
        if (count >= 1) {
            d->sankouzufilenamelist.clear();
            d->sankouzunihongofilenamelist.clear();
            d->sankouzutitlelist.clear();
            const QStringList items = parts[3].split(kItemSep);
            for (int k = 0; k < count; ++k) {
                // Three items belong to each drawing, so the second one (k = 1) uses items 3, 4
                // and 5. Missing items become empty texts, which keeps the three lists equally
                // long.
                d->sankouzufilenamelist.append(items.value(3 * k));
                d->sankouzunihongofilenamelist.append(items.value(3 * k + 1));
                d->sankouzutitlelist.append(items.value(3 * k + 2));
            }
        }
    }
    // The last page is filled up; a whole last page gets an empty page after it.
    const int pad = 3 - photos.sdatasuu % 3;
    // With 7 records pad is 2, with 6 it is 3, and both give 9; with none it is 3. The count is
    // raised only after the loop, which uses it as its base.
    for (int k = 1; k <= pad; ++k) photos.create_initialize_sdata(photos.sdatasuu + k);
    photos.sdatasuu += pad;
    photos.currentsyasinpage = 1;
    remake_tree(st, svc);
}

namespace {
// Stops at the first empty level, so nothing is filed below a gap. A missing 写真区分 gets a name of
// its own, since an empty one would cut off the work types: 工事, nothing, 土工 gives 工事, 写真区分なし, 土工.
QStringList folderPath(const QString& daibunrui, const QString& kubun0, const QString& kousyu, const QString& syubetu,
                       const QString& saibetu) {
    const QString kubun = kubun0.isEmpty() || kubun0.contains(QStringLiteral("未入力")) || kubun0.contains(QStringLiteral("なし"))
                              ? QStringLiteral("写真区分なし")
                              : kubun0;
    QStringList v;
    for (const QString& p : {daibunrui, kubun, kousyu, syubetu, saibetu}) {
        if (p.isEmpty()) break;
        v.append(p);
    }
    return v;
}
QStringList recordPath(const tsdata& d) { return folderPath(d.daibunrui, d.kubun, d.kousyu, d.syubetu, d.saibetu); }

// Follows every part of a path, the last one included, so a lookup has to end with it too. It is
// one character long, which is why chopped(1) removes it for display.
const QString kPathSep = QStringLiteral("■");

// Full path of every node ("工事■施工状況写真■"), in pre-order.
QStringList nodePaths(const AlbumTree& tree, const LedgerServices& svc) {
    QStringList out;
    const auto& order = tree.preorder();
    out.reserve(static_cast<int>(order.size()));
    for (const TreeNode* n : order) {
        QString path;
        // Climbs from the node to its root and puts each ancestor in front. Entry i of the result
        // belongs to entry i of the preorder list, and the callers depend on that.
        for (const TreeNode* node = n; node; node = node->parent()) path.prepend(svc.strip(node->text) + kPathSep);
        out.append(path);
    }
    return out;
}
}  // namespace

void treeChangesByRows(const LedgerState& st, const QList<QStringList>& accepted, const LedgerServices& svc,
                       Dropped& r) {
    const QStringList paths = nodePaths(st.tree, svc);
    const QSet<QString> existing(paths.begin(), paths.end());
    QSet<QString> used;
    QSet<QString> added;
    for (const QStringList& f : accepted) {
        if (f.value(5).isEmpty()) continue;
        const QStringList v = folderPath(f.value(5), f.value(6), f.value(7), f.value(8), f.value(9));
        QString path;
        for (const QString& part : v) {
            path += part + kPathSep;
            // Each missing level is reported once, parents first: with only 工事 in the tree, a row
            // for 工事, 施工状況写真, 土工 adds two folders, and a second such row adds none.
            if (!existing.contains(path) && !added.contains(path)) {
                added.insert(path);
                r.newFolders.append(path.chopped(1));
            }
        }
        // Only the complete path counts as used, because photos are filed in the deepest folder. A
        // parent that holds photos of its own is therefore reported as emptied when the rows file
        // only into its subfolders.
        used.insert(path);
    }
    const auto& order = st.tree.preorder();
    for (size_t i = 0; i < order.size(); ++i) {
        const TreeNode* n = order[i];
        if (n->data && !n->data->alist.isEmpty() && !used.contains(paths[static_cast<int>(i)]))
            r.emptiedFolders.append(paths[static_cast<int>(i)].chopped(1));
    }
}

void remake_tree(LedgerState& st, const LedgerServices& svc) {
    AlbumTree& tree = st.tree;
    // Expansion read with the ledger but not yet shown is fixed on the nodes first: added
    // folders would shift the flags' positions.
    for (int i = 0; i < tree.count(); ++i) tree.nodeAt(i)->expanded = tree.effectiveExpanded(i);
    tree.pendingexpandflags.clear();
    // Only the photo lists are emptied. The nodes remain, so a folder that loses its last photo
    // stays in the tree.
    for (int i = 0; i < tree.count(); ++i) {
        TreeNode* node = tree.nodeAt(i);
        if (node->data) node->data->alist.clear();
    }
    PhotoArray& photos = st.photos;
    TreeNode* const selected = tree.selected;
    // All folders are added before any record gets its number. A folder inserted later would shift
    // the positions of the nodes behind it and make numbers already given point to the wrong
    // folder.
    for (int n = 1; n <= photos.sdatasuu; ++n) {
        const tsdata* d = photos.sdata(n);
        if (!d || svc.blank(d->filename) || d->daibunrui.isEmpty()) continue;
        int added = 0;
        tree.find_or_add_kousyupath(recordPath(*d), added, svc);
    }
    tree.selected = selected;
    QHash<QString, int> byPath;
    const QStringList paths = nodePaths(tree, svc);
    // If two nodes have the same path, the first in tree order receives the photos.
    for (int i = 0; i < paths.size(); ++i)
        if (!byPath.contains(paths[i])) byPath.insert(paths[i], i);
    for (int n = 1; n <= photos.sdatasuu; ++n) {
        tsdata* d = photos.sdata(n);
        if (!d) continue;
        // Records without a photo or without a 大分類 belong to no folder, which is marked by -1.
        if (svc.blank(d->filename) || d->daibunrui.isEmpty()) {
            d->kousyuno = -1;
            continue;
        }
        const QString path = recordPath(*d).join(kPathSep) + kPathSep;
        const int idx = byPath.value(path, -1);
        // Reports the photo, leaves it unfiled and goes on, so one failure does not stop the
        // remaining records from being filed.
        if (idx < 0) {
            svc.box(QStringLiteral("error #9954 ") + d->filename);
            d->kousyuno = -1;
            continue;
        }
        d->kousyuno = idx;
        TreeNode* node = tree.nodeAt(idx);
        if (node->data) node->data->alist.append(d->filename);
    }
}

}  // namespace t4::excel
