/*
 * Takes the photo records out to a workbook and later replaces the album with what the edited
 * workbook holds. exportWorkbook fills a Session with the workbook path, the rules, the short-name
 * table and the side data, and readBack relies on that same Session, so an export has to come
 * first. readBack reads, checks the rows, asks, backs up and then rebuilds; the rebuild stands
 * last so that every refusal or cancel returns before it. Snapshots taken on both sides of the
 * rebuild are matched by file to give the counts that readBackReport turns into a message.
 */
#include "spreadsheet/readback.h"

#include "ledger/ledgerbackup.h"
#include "ledger/ledgerfile.h"
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "platform/cp932.h"
#include "platform/errorchain.h"
#include "platform/keptformats.h"
#include "platform/userfile.h"
#include "spreadsheet/xlsxfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace t4::excel {

namespace {
// Works on the text alone, without looking at the disk: "P/./A.JPG" and "p/a.jpg" both become
// "p/a.jpg". Every comparison of photos here goes through this key.
QString pathKey(const QString& path) { return QDir::cleanPath(path).toCaseFolded(); }

// Every value of a photo that a row of the sheet or its side data can set, as one text. Forms
// that mean the same (an empty 写真区分 and "(未入力)", memo lines in another order, empty
// trailing drawing places) give the same text.
QString photoValues(const LedgerState& st, const tsdata& d, const LedgerServices& svc) {
    const QString kubun = d.kubun == placeholder::bunrui ? QString() : d.kubun;
    // The folder's name is compared, not its index, so folders that merely moved to other indexes
    // in the tree do not make a photo count as changed. An index outside the tree gives an empty
    // name.
    const QString kousyu = d.kousyuno >= 0 && d.kousyuno < st.tree.count() ? st.tree.getkousyu_sub(d.kousyuno, svc).kousyu
                                                                          : QString();
    QStringList memo = d.othersmemolist;
    memo.removeAll(QString());
    memo.sort();
    QStringList drawings;
    // The three lists may differ in length. The longest sets the count and value(i) gives an empty
    // text past the end of a shorter one, so each place adds exactly three texts and later places
    // stay aligned.
    const qsizetype n = std::max({d.sankouzufilenamelist.size(), d.sankouzunihongofilenamelist.size(),
                                  d.sankouzutitlelist.size()});
    for (qsizetype i = 0; i < n; ++i)
        drawings << d.sankouzufilenamelist.value(i) << d.sankouzunihongofilenamelist.value(i)
                 << d.sankouzutitlelist.value(i);
    while (!drawings.isEmpty() && drawings.last().isEmpty()) drawings.removeLast();
    // One separator joins the lines inside a field and another joins the fields, so text that
    // moves from one field to its neighbour still gives a different result.
    const QChar sep(0x1F);
    // Just the whole day of satueibi counts: 45000.75 and 45000 both give "45000", so a lost time
    // of day is no change.
    return QStringList{d.nihongofilename, d.title, d.satueikasyo, QString::number(qint64(std::floor(d.satueibi))),
                       d.daibunrui, kubun, kousyu, d.kanriti, QString::number(d.flagdaihyou),
                       QString::number(d.flagteisyutu), memo.join(sep), drawings.join(sep)}
        .join(QChar(0x1E));
}

}  // namespace

AlbumSnapshot snapshotAlbum(const LedgerState& st, const LedgerServices& svc) {
    AlbumSnapshot a;
    for (int n = 1; n <= st.photos.sdatasuu; ++n) {
        const tsdata* d = st.photos.sdata(n);
        // Skipped slots get no key, yet they still count towards the pages below because they take
        // up a place in the album.
        if (!d || svc.blank(d->filename)) continue;
        const QString key = pathKey(d->filename);
        a.keys << key;
        // A file held by two records gets two entries, in album order; compareAlbums pairs them by
        // that order.
        a.values[key] << photoValues(st, *d, svc);
    }
    // Three slots make a page, rounded up: 6 slots give 8 / 3 = 2 pages, 7 give 9 / 3 = 3, and an
    // empty album gives 0.
    a.pages = (st.photos.sdatasuu + 2) / 3;
    return a;
}

// Uses up the old records while walking the new ones. With A, A, B before and A, C after, the new
// A is compared with the first old A, C is added, and the second A and B are left over, so removed
// is 2.
ReadBackChanges compareAlbums(const AlbumSnapshot& before, const AlbumSnapshot& after) {
    ReadBackChanges c;
    c.pagesBefore = before.pages;
    c.pagesAfter = after.pages;
    // Records of one photo are matched in album order.
    QHash<QString, QStringList> left = before.values;
    QHash<QString, int> seen;
    QStringList keptInNewOrder;
    for (const QString& key : after.keys) {
        const int nth = seen[key]++;
        // For a file the old album lacked this inserts an empty list, which adds nothing to the
        // removed count later.
        QStringList& olds = left[key];
        if (olds.isEmpty()) {
            ++c.added;
            continue;
        }
        keptInNewOrder << key;
        if (after.values.value(key).value(nth) == olds.takeFirst()) ++c.unchanged;
        else ++c.updated;
    }
    for (auto it = left.cbegin(); it != left.cend(); ++it) c.removed += int(it.value().size());
    QHash<QString, int> kept;
    for (const QString& key : keptInNewOrder) ++kept[key];
    // The old order is cut down to the records that were kept, so additions and removals alone are
    // no reordering. A, B, C turned into A, C compares A, C with A, C; turned into C, A it
    // differs.
    QStringList keptInOldOrder;
    for (const QString& key : before.keys)
        if (kept.value(key) > 0) {
            --kept[key];
            keptInOldOrder << key;
        }
    c.reordered = keptInOldOrder != keptInNewOrder;
    return c;
}

// The photoless and blanked counts come from readBack, since compareAlbums leaves them at zero.
QString readBackReport(const ReadBackChanges& c) {
    QString t = QStringLiteral("表計算ソフトのデータを工事写真帳に取り込みました。\n\n");
    t += QStringLiteral("・データが変わった写真　　%1 枚\n").arg(c.updated);
    t += QStringLiteral("・データが変わらなかった写真　　%1 枚\n").arg(c.unchanged);
    if (c.added > 0) t += QStringLiteral("・シートから追加された写真　　%1 枚\n").arg(c.added);
    if (c.removed > 0) t += QStringLiteral("・シートに無いため削除された写真　　%1 枚\n").arg(c.removed);
    if (c.photoless > 0) t += QStringLiteral("・シートに無いため削除された写真ファイルの無いデータ　　%1 件\n").arg(c.photoless);
    if (c.reordered) t += QStringLiteral("・写真の並び順がシートの行の順に変わりました。\n");
    if (c.blanked > 0) t += QStringLiteral("・目に見えない制御文字を空白に替えた欄　　%1 個\n").arg(c.blanked);
    if (c.pagesBefore == c.pagesAfter)
        t += QStringLiteral("・ページ数　　%1 ページ（変わりません）").arg(c.pagesAfter);
    else
        t += QStringLiteral("・ページ数　　%1 ページ → %2 ページ").arg(c.pagesBefore).arg(c.pagesAfter);
    return t;
}

Dropped countDroppedByRows(const LedgerState& st, const QList<QStringList>& accepted, const LedgerServices& svc) {
    QSet<QString> kept;
    // The first column of an accepted row is the photo's file; it goes through the same key as the
    // album's records.
    for (const QStringList& row : accepted) kept.insert(pathKey(row.value(0)));
    Dropped r;
    for (int n = 1; n <= st.photos.sdatasuu; ++n) {
        const tsdata* d = st.photos.sdata(n);
        if (!d || svc.blank(d->filename)) continue;
        if (!kept.contains(pathKey(d->filename))) {
            ++r.photos;
            if (holdsTexts(*d, svc)) ++r.photosWithTexts;
            continue;
        }
        r.memoLines += droppedMemoLines(*d);
    }
    // The loop passed over records without a file, so they are counted separately into the same
    // result.
    countPhotoless(st, svc, r);
    treeChangesByRows(st, accepted, svc, r);
    return r;
}

QString dropQuestion(const Dropped& d) {
    // An empty text tells readBack to go on without asking. The two counts of records with texts
    // need no test, being parts of photos and photoless.
    if (d.photos == 0 && d.photoless == 0 && d.memoLines == 0 && d.newFolders.isEmpty() && d.emptiedFolders.isEmpty())
        return {};
    QString q = QStringLiteral("表計算ソフトのデータで写真データを全て置き換えます。\n\n");
    if (d.photos > 0)
        q += QStringLiteral("・シートに無い写真（PHOTO.XMLに出力しない写真を含む） %1 枚（うち文字の入力されたもの %2 枚）は削除されます。\n")
                 .arg(d.photos)
                 .arg(d.photosWithTexts);
    // Records without a photo file have no row: the sheet cannot carry them back.
    if (d.photoless > 0)
        q += QStringLiteral("・写真ファイルの無いデータ %1 件（うち文字の入力されたもの %2 件）はシートに無いため削除され、後の写真が前に詰められます。\n")
                 .arg(d.photoless)
                 .arg(d.photolessWithTexts);
    if (d.memoLines > 0)
        q += QStringLiteral("・項目名の無い「その他」の行 %1 行は削除されます。\n").arg(d.memoLines);
    // Long lists are cut: the question must fit the screen.
    const auto folders = [&q](const QString& head, const QStringList& list) {
        if (list.isEmpty()) return;
        q += head.arg(list.size());
        // At most eight names are listed: with 11 folders, eight are shown and the closing line
        // says 3 more.
        for (int i = 0; i < list.size() && i < 8; ++i) q += QStringLiteral("　　") + list[i] + QLatin1Char('\n');
        if (list.size() > 8) q += QStringLiteral("　　…ほか %1 個\n").arg(list.size() - 8);
    };
    folders(QStringLiteral("・写真分類ツリーに次の %1 個のフォルダが追加されます。\n"), d.newFolders);
    folders(QStringLiteral("・次の %1 個のフォルダは写真が無くなります（フォルダは残ります）。\n"), d.emptiedFolders);
    q += QStringLiteral("・写真分類ツリーのフォルダは、写真の無いフォルダも含めて全て残ります。\n");
    q += QStringLiteral("\n置き換える前の成果元帳はバックアップとして保存されます。\n取り込んでよろしいですか？");
    return q;
}

bool exportWorkbook(const LedgerState& st, const QString& tableFile, const QString& sideFile, const QString& workbook,
                    const Rules& rules, const LedgerServices& svc, Session& out, QString* why,
                    const std::function<void(int)>& progress) {
    out.workbook = workbook;
    out.rules = rules;
    out.table = readShortNames(tableFile);
    Export ex;
    if (!preparedata(st, out.table, rules, svc, ex, why)) return false;
    // readBack takes the side data from this list, so the Session has to be kept from the export
    // until the read-back.
    out.otherslist = ex.otherslist;
    // The side file is a record for the user only; it is not read again, but it is written
    // whole or the export stops.
    if (QString err; !plat::writeCp932Lines(sideFile, ex.otherslist, &err)) {
        if (why) *why = QStringLiteral("%1 を書き込めませんでした。\r%2").arg(QDir::toNativeSeparators(sideFile), err);
        return false;
    }
    if (!xlsx::writeTextSheet(workbook, ex.rows, why, progress)) return false;
    // Taken once writeTextSheet has put the finished file in place, so it is the time of this
    // export and not of a file it replaced.
    out.written = QFileInfo(workbook).lastModified();
    return true;
}

xlsx::Limits photoWorkbookLimits() {
    xlsx::Limits l;
    l.rows = 65536;
    l.columns = 256;
    // Text in columns Q to IV is accepted but not stored, while text beyond IV or row 65536
    // refuses the workbook. The number has to agree with the rows(16) call in readBack.
    l.keptColumns = 16;
    return l;
}

QString saveNumberedCopy(Session& s, const QString& folder, const QString& stem, QString* why) {
    // Counted up before the copy is tried, so a failed attempt uses up its number: after 2 the
    // next file ends in 3 whether or not it could be saved.
    ++s.excelsavecount;
    const QString copy = folder + QLatin1Char('/') + stem + QString::number(s.excelsavecount) + QStringLiteral(".xlsx");
    QDir().mkpath(folder);
    if (const QString kind = plat::notRegularFileReason(s.workbook); !kind.isEmpty()) {
        if (why) *why = QStringLiteral("ブックの控えを保存できませんでした（%1）。\n   ").arg(kind) + s.workbook;
        return {};
    }
    // QFile::copy does not overwrite, so a file of the same name has to go first. The source was
    // checked before this, so an unusable workbook does not cost an existing copy.
    QFile::remove(copy);
    if (!QFile::copy(s.workbook, copy)) {
        if (why) *why = QStringLiteral("ブックの控えを保存できませんでした。\n   ") + copy;
        return {};
    }
    return copy;
}

QString backupLedgerCopy(LedgerState& st, const LedgerServices& svc, QString* why, const QDateTime& at) {
    const QString folder = st.datafolder + QStringLiteral("/成果元帳バックアップ");
    QDir().mkpath(folder);
    // A ledger that has no file name yet is backed up under a fixed name; otherwise just the name
    // part is used, without its folder.
    const QString name = st.mototyoufilename.isEmpty() ? QStringLiteral("成果元帳ファイル名未定.moto")
                                                       : QFileInfo(st.mototyoufilename).fileName();
    const QString path = folder + QLatin1Char('/') + make_timestamp(at, &svc) + QStringLiteral("Excel取込み前") + name;
    // A failed save arrives as an exception and is turned into an empty path with its text in
    // *why, which readBack treats as a reason to stop.
    try {
        mototyousavee(st, path, true, svc);
    } catch (const std::exception& e) {
        if (why) *why = QString::fromUtf8(e.what());
        return {};
    }
    return path;
}

ReadBackResult readBack(LedgerState& st, const Session& s, const LedgerServices& svc, const ReadBackHooks& hooks,
                        const std::function<bool(const QString&)>& fileExists) {
    ReadBackResult res;
    xlsx::Sheet cells;
    QString why;
    // The result starts out as Refused, so the early returns need to set just a message.
    if (!xlsx::readFirstSheet(s.workbook, cells, &why, photoWorkbookLimits())) {
        res.message = QStringLiteral("error #9367\n") + why;
        return res;
    }
    QList<QStringList> sheet = cells.rows(16);
    // What the sheet brings from outside that no field can hold invisibly becomes a blank.
    int blanked = 0;
    // Done before the rows are checked, so the checks and the album see the same cleaned text.
    for (QStringList& row : sheet)
        for (QString& cell : row)
            if (const QString fit = plat::neutralise(cell, {plat::Kept::workbook}); fit != cell) {
                cell = fit;
                ++blanked;
            }
    const int estimated = estimatedRowCount(sheet);
    if (hooks.progress) hooks.progress(0);
    QList<QStringList> accepted;
    const auto rowDone = [&](int r) {
        if (hooks.progress) hooks.progress(readBackPercent(r, estimated));
    };
    if (!checkRows(sheet, s.table, s.rules, accepted, &res.message, fileExists, rowDone)) return res;
    // Has to be counted while the state still holds the old album.
    const Dropped dropped = countDroppedByRows(st, accepted, svc);
    const QString question = dropQuestion(dropped);
    if (!question.isEmpty() && hooks.confirmDrop && !hooks.confirmDrop(question)) {
        res.outcome = ReadBackOutcome::Cancelled;
        return res;
    }
    // Saved after the user agreed, so a cancelled read-back leaves no backup file, and before the
    // rebuild, so the copy holds the old album.
    res.backup = backupLedgerCopy(st, svc, &why);
    if (res.backup.isEmpty()) {
        res.message = QStringLiteral("成果元帳のバックアップを保存できませんでしたので、取込みを中止しました。\n") + why;
        return res;
    }
    const AlbumSnapshot before = snapshotAlbum(st, svc);
    rebuildRecords(st, accepted, s.otherslist, svc);
    res.changes = compareAlbums(before, snapshotAlbum(st, svc));
    // The snapshots hold just records with a picture, so this count is carried over from before
    // the rebuild.
    res.changes.photoless = dropped.photoless;
    res.changes.blanked = blanked;
    res.outcome = ReadBackOutcome::Done;
    return res;
}

}  // namespace t4::excel
