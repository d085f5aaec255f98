/*
 * Reads, checks and writes the sorter's two line-based CP932 files, and words the questions about
 * entries that have disappeared. For destinations, read_destinationlist separates found from gone,
 * with_gone_destinations lets the user decide on the gone ones, and write_destinationlist stores
 * the result. For a sorting data file, read_sortdatafile takes lines strictly by position, in the
 * order write_sortdatafile lays them down, so the two must change together. Between them
 * missing_copies and drop_copies can thin out the records. Nothing is kept between calls, and both
 * writers test their paths before the file is touched.
 */
#include "sorterdata/sortdata.h"

#include "common/userdialogs.h"
#include "platform/cp932.h"
#include "platform/errorchain.h"
#include "platform/keptformats.h"
#include "platform/linefield.h"
#include "platform/linereader.h"
#include "sorterdata/sortcommon.h"

#include <QFileInfo>
#include <QSet>
#include <algorithm>

namespace sorter {

QStringList read_destinationlist(const QString& sortdatafolder, bool* unreadable, QStringList* gone) {
    const QString path = sortdatafolder + QLatin1Char('/') + kDestinationListName;
    QStringList out;
    QStringList missing;
    // Both outputs are reset before the first return, so the caller can read them whichever way
    // the function ends.
    if (unreadable) *unreadable = false;
    if (gone) gone->clear();
    // No list file yet is an ordinary empty result, and *unreadable stays false.
    if (!QFileInfo::exists(path)) return out;
    bool ok = false;
    const QStringList lines = plat::readCp932Lines(path, &ok);
    if (!ok) {
        // The caller needs this flag to tell the case from an empty list: writing a new list now
        // would replace entries that could not be read.
        if (unreadable) *unreadable = true;
        return out;
    }
    for (const QString& line : lines) {
        // Both lists are searched, so the first spelling wins wherever it went: after
        // "/data/Work", a later "/data/work" is skipped.
        if (line.isEmpty() || out.contains(line, Qt::CaseInsensitive) || missing.contains(line, Qt::CaseInsensitive)) continue;
        // The test is for the root folder inside the destination. A destination that exists but
        // lacks it counts as gone.
        if (QFileInfo(line + QLatin1Char('/') + kRootFolderName).isDir()) out << line;
        else missing << line;
    }
    if (gone) *gone = missing;
    return out;
}

QString gone_destinations_question(const QStringList& gone) {
    QString q = QStringLiteral("これまでの仕分け先のうち、次の %1 個は仕分け基フォルダが見つかりません"
                               "（取り外したドライブやネットワーク上の場所かもしれません）。\r")
                    .arg(gone.size());
    // A long list is cut: the question must fit the screen.
    for (int i = 0; i < gone.size() && i < 8; ++i) q += QStringLiteral("　　") + gone[i] + QLatin1Char('\r');
    // With 11 entries, eight are named above and this line reports the other 3.
    if (gone.size() > 8) q += QStringLiteral("　　…ほか %1 個\r").arg(gone.size() - 8);
    q += QStringLiteral("\rこれらを仕分け先の一覧から削除しますか？\r（いいえ：一覧に残し、見つかれば次回から表示します）");
    return q;
}

QString unreadable_destinationlist_message(const QString& sortdatafolder) {
    return QStringLiteral("これまでの仕分け先の一覧 %1 を読み込めません。\r一覧のファイルはそのままにし、今回の仕分け先は一覧に加えません。")
        .arg(sortdatafolder + QLatin1Char('/') + kDestinationListName);
}

QStringList with_gone_destinations(const QStringList& list, QStringList gone, const QString& dest,
                                   t4::UserDialogs& dialogs) {
    // The folder just chosen is taken out first, so the user is not asked about dropping it. gone
    // is a copy, so the caller's list is unchanged.
    gone.removeIf([&](const QString& x) { return x.compare(dest, Qt::CaseInsensitive) == 0; });
    // No box appears when nothing is left to ask about.
    if (gone.isEmpty() || dialogs.yesNo(gone_destinations_question(gone))) return list;
    return list + gone;
}

namespace {

// The sorter's files hold one path a line in CP932, copies joined by the list separator: a path
// that holds a line break, the separator or a character CP932 lacks or changes would come back
// as another path, so the file is not written. Paths come from the user's folders: they are
// refused, never changed.
void requireWritable(const QString& file, const QStringList& paths) {
    // The first path refused ends the check by raising. Both writers call this before writeLines,
    // so the file on disk keeps its old content.
    for (const QString& p : paths)
        if (const QString why = plat::fieldProblem(QStringLiteral("パス「%1」").arg(plat::valueForMessage(p)), p,
                                                   {plat::Kept::sorterLists});
            !why.isEmpty())
            plat::fail(why + QStringLiteral("\r%1 に保存できません。").arg(file));
}

void writeLines(const QString& path, const QStringList& lines) {
    QString error;
    if (!plat::writeCp932Lines(path, lines, &error))
        plat::fail(QStringLiteral("%1 に書き込めませんでした（%2）。").arg(path, error));
}

// A count line: a decimal number from 0 up to what the rest of the file (and the sorter) can hold.
int countLine(plat::LineReader& in, const QString& what, int linesEach, int most) {
    const QString line = in.next();
    bool ok = false;
    // Parsed as 64 bits, so a count such as 3000000000 is still read as a number and gets the
    // range message below.
    const long long n = line.trimmed().toLongLong(&ok);
    if (!ok) in.failHere(QStringLiteral("%1「%2」が数ではありません。").arg(what, line.left(40)));
    // With 10 lines in the file, 4 already read and two lines for each record, 6 / 2 = 3 is the
    // highest count accepted. This stops an absurd number before memory is reserved for it. It is
    // an upper bound only, as the lines left include the closing section; a count that eats into
    // that runs past the end later, and the reader raises there.
    const long long left = (static_cast<long long>(in.views().size()) - in.pos()) / linesEach;
    const long long limit = std::min<long long>(left, most);
    if (n < 0 || n > limit)
        in.failHere(QStringLiteral("%1「%2」が範囲（0～%3）を外れています。").arg(what, line.trimmed()).arg(limit));
    return static_cast<int>(n);
}

}  // namespace

QString sorter_path_problem(const QString& field, const QString& value) {
    // Tests one form more than requireWritable does, and returns the reason instead of raising, so
    // a caller can turn a path down before any writing starts.
    return plat::fieldProblem(field, value, {plat::Kept::sorterLists, plat::Kept::ini});
}

void write_destinationlist(const QString& sortdatafolder, const QStringList& list) {
    requireWritable(sortdatafolder + QLatin1Char('/') + kDestinationListName, list);
    writeLines(sortdatafolder + QLatin1Char('/') + kDestinationListName, list);
}

SortDataContent read_sortdatafile(const QString& path) {
    bool ok = false;
    QStringList lines = plat::readCp932Lines(path, &ok);
    if (!ok) plat::fail(QStringLiteral("ファイル %1 は開けません").arg(path));
    // Bytes without CP932 meaning (read as U+FFFD) or a CR inside a line would name another path.
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines[i].contains(QLatin1Char('\r')) && plat::hasCp932Form(lines[i])) continue;
        // The message itself uses CR for line breaks, so a CR in the value is spelled out, and a
        // long line is cut to 80 characters.
        QString value = lines[i].left(80);
        value.replace(QLatin1Char('\r'), QStringLiteral("(CR)"));
        plat::fail(QStringLiteral("仕分けデータファイル「%1」の %2 行目「%3」に Shift_JIS として読めない文字（または行の途中の改行）がありますので、読み込めません。")
                       .arg(path)
                       .arg(i + 1)
                       .arg(value));
    }
    // A file cut short is refused: reading on with empty lines would save the loss next time.
    plat::LineReader in(std::move(lines), plat::LineReader::PastEnd::raise,
                        QStringLiteral("仕分けデータファイル「%1」").arg(path));
    SortDataContent c;
    // The version and root folder lines are stepped over unchecked and are not part of the result.
    in.next();  // version
    in.next();  // root folder
    // The heading is consumed whether or not it matches, so the lines after it keep their places.
    if (in.next() != QStringLiteral("仕分けツリー情報")) t4::program_dialogs().plain(QStringLiteral("error#5532"));
    const int n = countLine(in, QStringLiteral("フォルダ数"), 1, kMaxSortRecords);
    for (int k = 0; k < n; ++k) c.nodepaths << in.next();
    if (in.next() != QStringLiteral("写真仕分け結果")) t4::program_dialogs().plain(QStringLiteral("error#8881"));
    // An empty line where the record count belongs ends the reading: the caller gets the node
    // paths, with no records and an empty source folder.
    if (!in.atEnd() && in.peek().isEmpty()) {
        in.next();
        t4::program_dialogs().plain(QStringLiteral("error#9876"));
        return c;
    }
    // A record takes two lines, the source photo and its joined copies, hence the 2.
    const int m = countLine(in, QStringLiteral("記録数"), 2, kMaxSortRecords);
    c.records.reserve(m);
    for (int k = 0; k < m; ++k) {
        tdata r;
        r.motofilename = in.next();
        // A line holding A, separator, B, separator splits into A, B and an empty piece, which
        // gives two copies. An empty line gives one empty piece and so no copies.
        const QStringList pieces = in.next().split(kCopySeparator);
        // The text after the last separator is no copy.
        for (int p = 0; p + 1 < pieces.size(); ++p) r.filenamelist << pieces[p];
        // active is not stored in the file, so a record read back has its default, true.
        c.records.push_back(std::move(r));
    }
    if (in.next() != QStringLiteral("写真元フォルダ")) t4::program_dialogs().plain(QStringLiteral("error#66432"));
    c.sourcefolder = in.next();
    return c;
}

QStringList missing_copies(const std::vector<tdata>& records) {
    QStringList out;
    for (const tdata& r : records)
        for (const QString& c : r.filenamelist)
            if (!QFileInfo::exists(c)) out << c;
    return out;
}

QString missing_copies_question(const QStringList& missing) {
    QString q = QStringLiteral("仕分けの記録にある写真のコピーのうち、次の %1 枚はファイルが見つかりません"
                               "（本ソフト以外で削除・移動されたのかもしれません）。\r")
                    .arg(missing.size());
    // A long list is cut: the question must fit the screen.
    for (int i = 0; i < missing.size() && i < 8; ++i) q += QStringLiteral("　　") + missing[i] + QLatin1Char('\r');
    if (missing.size() > 8) q += QStringLiteral("　　…ほか %1 枚\r").arg(missing.size() - 8);
    q += QStringLiteral("\rこれらを仕分けの記録から削除しますか？\r"
                        "（はい：記録から削除し、その写真はもう一度仕分けられます。いいえ：記録に残します）");
    return q;
}

void drop_copies(std::vector<tdata>& records, const QStringList& copies) {
    QSet<QString> gone;
    // Folding the names once into a set keeps the cost per copy low when both lists are long, and
    // makes the match ignore case.
    for (const QString& c : copies) gone.insert(c.toCaseFolded());
    for (tdata& r : records) r.filenamelist.removeIf([&](const QString& c) { return gone.contains(c.toCaseFolded()); });
}

void write_sortdatafile(const QString& path, const QString& rootfolder, const QStringList& nodepaths,
                        const std::vector<tdata>& records, const QString& sourcefolder) {
    // Everything is checked before the first line is put together, so one bad path among the
    // records leaves the whole file unwritten.
    requireWritable(path, QStringList{rootfolder, sourcefolder} + nodepaths);
    for (const tdata& r : records) requireWritable(path, QStringList{r.motofilename} + r.filenamelist);
    QStringList out;
    // The count stands directly before its lines, because the reader relies on it to know where
    // the section stops.
    out << kVersionText << rootfolder << QStringLiteral("仕分けツリー情報") << QString::number(nodepaths.size());
    out << nodepaths;
    out << QStringLiteral("写真仕分け結果") << QString::number(records.size());
    for (const tdata& r : records) {
        out << r.motofilename;
        QString copies;
        // The separator follows the last copy as well, matching the reader, which discards the
        // piece after it. A record without copies still writes an empty line, or the two-line
        // rhythm of the records would slip.
        for (const QString& f : r.filenamelist) copies += f + kCopySeparator;
        out << copies;
    }
    out << QStringLiteral("写真元フォルダ") << sourcefolder;
    writeLines(path, out);
}

}  // namespace sorter
