/*
 * Reads and writes the two cp932 text files that carry the sorter's state between runs. The data
 * file has no field names, just a fixed sequence of lines: version, root folder, tree marker, node
 * count and paths, result marker, record count and two lines per record, source marker and source
 * folder. The reader and the writer must therefore change together. Reading also checks the disk,
 * so copies or destinations that have disappeared are left out of what is returned.
 */
#include "sorter/sortdata.h"

#include "platform/cp932.h"
#include "sorter/sortcommon.h"

#include <QFileInfo>

namespace sorter {

QStringList read_destinationlist(const QString& sortdatafolder) {
    const QString path = sortdatafolder + QLatin1Char('/') + kDestinationListName;
    QStringList out;
    if (!QFileInfo::exists(path)) return out;
    const QStringList lines = plat::readCp932Lines(path);
    for (const QString& line : lines) {
        // The first usable spelling of a folder wins, which keeps the order of the file.
        if (line.isEmpty() || out.contains(line, Qt::CaseInsensitive)) continue;
        if (QFileInfo(line + QLatin1Char('/') + kRootFolderName).isDir()) out << line;
    }
    return out;
}

void write_destinationlist(const QString& sortdatafolder, const QStringList& list) {
    QString error;
    if (!plat::writeCp932Lines(sortdatafolder + QLatin1Char('/') + kDestinationListName, list, &error))
        plat::fail(error);
}

namespace {
// Blanks around the number are accepted; an empty line, other text or a negative number raises.
int toCount(const QString& line) {
    bool ok = false;
    const int n = line.trimmed().toInt(&ok);
    if (!ok || n < 0) plat::fail(QStringLiteral("'%1' is not a valid integer value").arg(line));
    return n;
}
}  // namespace

SortDataContent read_sortdatafile(const QString& path) {
    bool ok = false;
    const QStringList lines = plat::readCp932Lines(path, &ok);
    if (!ok) plat::fail(QStringLiteral("ファイル %1 は開けません").arg(path));
    int i = 0;
    // Past the end this yields empty strings, so a truncated file shows up in the marker
    // comparisons and in toCount instead of as an index out of range.
    auto next = [&]() { return i < lines.size() ? lines[i++] : QString(); };
    SortDataContent c;
    next();  // version
    next();  // root folder
    if (next() != QStringLiteral("仕分けツリー情報")) ui().plain(QStringLiteral("error#5532"));
    const int n = toCount(next());
    // Each node takes a line of its own, so a count above the number of lines cannot be true;
    // refusing it keeps a damaged number from driving the loop.
    if (n > lines.size()) plat::fail(QStringLiteral("ノード数 %1 が不正です").arg(n));
    for (int k = 0; k < n; ++k) c.nodepaths << next();
    if (next() != QStringLiteral("写真仕分け結果")) ui().plain(QStringLiteral("error#8881"));
    const QString countLine = next();
    // A file that stops after the tree still delivers its nodes, with no records and no source
    // folder.
    if (countLine.isEmpty()) {
        ui().plain(QStringLiteral("error#9876"));
        return c;
    }
    const int m = toCount(countLine);
    if (m > lines.size()) plat::fail(QStringLiteral("記録数 %1 が不正です").arg(m));
    c.records.reserve(m);
    for (int k = 0; k < m; ++k) {
        tdata r;
        r.motofilename = next();
        const QStringList pieces = next().split(kCopySeparator);
        // The text after the last separator is no copy.
        for (int p = 0; p + 1 < pieces.size(); ++p)
            if (QFileInfo::exists(pieces[p])) r.filenamelist << pieces[p];
        c.records.push_back(std::move(r));
    }
    if (next() != QStringLiteral("写真元フォルダ")) ui().plain(QStringLiteral("error#66432"));
    c.sourcefolder = next();
    return c;
}

void write_sortdatafile(const QString& path, const QString& rootfolder, const QStringList& nodepaths,
                        const std::vector<tdata>& records, const QString& sourcefolder) {
    QStringList out;
    out << kVersionText << rootfolder << QStringLiteral("仕分けツリー情報") << QString::number(nodepaths.size());
    out << nodepaths;
    out << QStringLiteral("写真仕分け結果") << QString::number(records.size());
    for (const tdata& r : records) {
        out << r.motofilename;
        QString copies;
        // The separator follows the last name as well, and read_sortdatafile relies on that: two
        // copies split into three pieces, of which it drops the third.
        for (const QString& f : r.filenamelist) copies += f + kCopySeparator;
        out << copies;
    }
    out << QStringLiteral("写真元フォルダ") << sourcefolder;
    QString error;
    if (!plat::writeCp932Lines(path, out, &error)) plat::fail(error);
}

}  // namespace sorter
