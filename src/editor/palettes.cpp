/*
 * Reads, checks and writes the two user palettes, colours and line types, and converts their
 * values for use. Both are CP932 text files with a count on the first line and two lines an entry.
 * The readers fill the caller's list only when the whole file is good, and the writers check every
 * field before the file is touched. On opening, the user's own copy comes first and the shipped
 * list stands in when that copy is absent or unreadable; an unreadable copy is renamed, not
 * overwritten. Messages for the user are returned as text, not shown here.
 */
#include "editor/palettes.h"

#include "platform/atomicfile.h"
#include "platform/cp932.h"
#include "platform/delphi.h"
#include "platform/keptformats.h"
#include "platform/linefield.h"
#include "platform/linereader.h"
#include "platform/userfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ed {

namespace {

// A reason about a file, the file on a line of its own (a box then stays narrow).
QString atFile(const QString& reason, const QString& path) { return reason + QStringLiteral("\r　") + path; }

// Lines of the file, or false when it cannot be read.
bool readLines(const QString& path, QStringList& lines, QString* error) {
    // A missing file and one that cannot be opened get different reasons in the message; for the
    // second the reason comes from openForReading.
    QFile f;
    QString refused;
    if (const plat::ReadOpen opened = plat::openForReading(f, path, &refused); opened != plat::ReadOpen::opened) {
        if (error) {
            const QString why = opened == plat::ReadOpen::missing ? QStringLiteral("ファイルがありません") : refused;
            *error = atFile(QStringLiteral("ファイルが読めません（") + why + QStringLiteral("）"), path);
        }
        return false;
    }
    lines = plat::LineReader::fromCp932(f.readAll()).lines();
    return true;
}

// Text only: no byte that decodes to no character, no control character but the tab.
bool textOnly(const QStringList& lines) {
    for (const QString& l : lines)
        for (const QChar c : l)
            if ((c.unicode() < 0x20 && c != QLatin1Char('\t')) || c.unicode() == 0x7F || c == QChar::ReplacementCharacter)
                return false;
    return true;
}

// The count of the first line; it must be met by the lines present (two an entry). `what` names
// an entry (色, 線種).
bool readCount(const QStringList& lines, int& n, QString* error, const QString& path, const QString& what) {
    bool ok = false;
    // An empty file leaves ok false and n at -1, so it fails the same test as a first line that is
    // no number.
    n = lines.isEmpty() ? -1 : lines[0].trimmed().toInt(&ok);
    if (!ok || n < 0) {
        if (error) {
            // The first line is shown only when it is text and short.
            const QString first = lines.isEmpty() ? QString() : lines[0];
            *error = atFile(lines.isEmpty()    ? QStringLiteral("ファイルの形式が正しくありません（空のファイルです）")
                            : !textOnly(lines) ? QStringLiteral("テキストファイルではないようです（文字として読めないバイトがあります）")
                            : first.size() <= 20
                                ? QStringLiteral("ファイルの形式が正しくありません（1行目の件数「%1」が0以上の整数ではありません）").arg(first)
                                : QStringLiteral("ファイルの形式が正しくありません（1行目が件数ではありません）"),
                            path);
        }
        return false;
    }
    // The first line is the count and the rest are pairs: 7 lines give (7 - 1) / 2 = 3 entries,
    // and so do 8, where the odd line is left out. A count below what is found is accepted and the
    // surplus lines are ignored.
    const int found = int((lines.size() - 1) / 2);
    if (n > found) {
        if (error)
            *error = atFile(QStringLiteral("ファイルの形式が正しくありません（1行目の件数は %1 ですが、%2は %3 件分しかありません）")
                                .arg(n)
                                .arg(what)
                                .arg(found),
                            path);
        return false;
    }
    return true;
}

// The conversion is checked before anything is written, so a character that CP932 does not have
// leaves the old file as it was.
bool writeText(const QString& path, const QString& text, QString* error) {
    bool ok = true;
    const QByteArray bytes = plat::toCp932(text, &ok);
    if (!ok) {
        if (error) *error = QStringLiteral("保存できない文字が含まれています。");
        return false;
    }
    return plat::writeFileAtomic(path, bytes, error);
}

// One decimal, padded with blanks to four characters: 2 becomes " 2.0" and 12.5 stays "12.5". The
// reader skips empty parts between blanks, so the padding does not disturb it.
QString cellText(double v) { return plat::delphi::format(QStringLiteral("%4.1f"), {v}); }

}  // namespace

// On failure the list keeps its old content, because the entries are gathered in a separate vector
// and moved over at the end.
bool read_colordata(const QString& path, std::vector<NamedColour>& list, QString* error) {
    QStringList lines;
    int n = 0;
    if (!readLines(path, lines, error) || !readCount(lines, n, error, path, QStringLiteral("色"))) return false;
    std::vector<NamedColour> out;
    // Entry i has its name on lines[1 + 2i] and its number on lines[2 + 2i]. readCount has made
    // sure that these lines exist for every i below n. The number is taken as it stands, without a
    // check that it is a colour.
    for (int i = 0; i < n; ++i) out.push_back({lines[1 + 2 * i], lines[2 + 2 * i]});
    list = std::move(out);
    return true;
}

// The exact counterpart of read_colordata: the count, then name and number of each entry on lines
// of their own, each line ended by CR LF.
QString colordata_text(const std::vector<NamedColour>& list) {
    QString t = QString::number(list.size()) + QStringLiteral("\r\n");
    for (const NamedColour& c : list) t += c.name + QStringLiteral("\r\n") + c.number + QStringLiteral("\r\n");
    return t;
}

bool write_colordata(const QString& path, const std::vector<NamedColour>& list, QString* error) {
    // One value a line: a name or number with a line break would shift every pair after it.
    for (const NamedColour& c : list) {
        // The number is checked only when the name is in order, so the message is about the first
        // problem found. One bad field stops the whole save.
        QString why = plat::fieldProblem(QStringLiteral("色名"), c.name, {plat::Kept::palette});
        if (why.isEmpty()) why = plat::fieldProblem(QStringLiteral("色番号"), c.number, {plat::Kept::palette});
        if (!why.isEmpty()) {
            if (error) *error = why;
            return false;
        }
    }
    return writeText(path, colordata_text(list), error);
}

bool read_sensyudata(const QString& path, std::vector<LineType>& list, QString* error) {
    QStringList lines;
    int n = 0;
    if (!readLines(path, lines, error) || !readCount(lines, n, error, path, QStringLiteral("線種"))) return false;
    std::vector<LineType> out;
    for (int i = 0; i < n; ++i) {
        LineType t;
        t.name = lines[1 + 2 * i];
        // Runs of blanks count as one separator, which the padded cells written by cellText need.
        const QStringList parts = lines[2 + 2 * i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() != 6) {
            if (error) *error = atFile(QStringLiteral("線種の値が６個ではありません（%1行目）").arg(3 + 2 * i), path);
            return false;
        }
        for (int k = 0; k < 6; ++k) {
            double v = 0;
            if (!plat::delphi::tryStrToFloat(parts[k], v)) {
                if (error) *error = atFile(QStringLiteral("線種の値が数値ではありません（%1行目）").arg(3 + 2 * i), path);
                return false;
            }
            // The number is put into the written form again, so a value such as "2" in the file is
            // held as " 2.0".
            t.cells[k] = cellText(v);
        }
        out.push_back(t);
    }
    // Reached only when every entry has six readable numbers; one bad line refuses the file and
    // leaves the caller's list alone.
    list = std::move(out);
    return true;
}

QString sensyudata_text(const std::vector<LineType>& list) {
    QString t = QString::number(list.size()) + QStringLiteral("\r\n");
    for (const LineType& lt : list) {
        QStringList cells;
        // An empty cell is written as 0 so that the line always reads back with six numbers.
        for (const QString& c : lt.cells) cells << (c.trimmed().isEmpty() ? cellText(0) : c);
        // The cells stand on one line with a blank between them, so a cell must not contain a
        // blank inside its number or the reader would count more than six.
        t += lt.name + QStringLiteral("\r\n") + cells.join(QLatin1Char(' ')) + QStringLiteral("\r\n");
    }
    return t;
}

bool write_sensyudata(const QString& path, const std::vector<LineType>& list, QString* error) {
    for (const LineType& t : list) {
        // The name is checked first, then the six cells. The first problem is kept in why and the
        // later cells are then passed over.
        QString why = plat::fieldProblem(QStringLiteral("線種名"), t.name, {plat::Kept::palette});
        for (const QString& c : t.cells)
            if (why.isEmpty())
                why = plat::fieldProblem(QStringLiteral("線種「%1」の長さ").arg(plat::valueForMessage(t.name)), c, {plat::Kept::palette});
        if (!why.isEmpty()) {
            if (error) *error = why;
            return false;
        }
    }
    return writeText(path, sensyudata_text(list), error);
}

// Accepts exactly six hexadecimal digits and turns them to capitals in place: "00ff7f" becomes
// "00FF7F". A text such as "fff" gives false and is left unchanged.
bool normalise_colour_number(QString& number) {
    if (number.size() != 6) return false;
    for (const QChar c : number) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F'))) return false;
    }
    number = number.toUpper();
    return true;
}

// Gives -1 for a text that is not hexadecimal or is above FFFFFF, so callers must test for it
// before using the result as a colour. Fewer digits are accepted here: "FF" gives 255.
int colour_of_number(const QString& number) {
    bool ok = false;
    const uint v = number.trimmed().toUInt(&ok, 16);
    return ok && v <= 0xFFFFFF ? static_cast<int>(v) : -1;
}

// Only the lower 24 bits are used, with leading zeros up to six digits. 255 gives "0000FF", which
// colour_of_number turns back into 255.
QString number_of_colour(int colour) {
    return QStringLiteral("%1").arg(static_cast<uint>(colour) & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

// Returns the message for a bad cell, or an empty string when it is in order. Columns count from 0
// and alternate between solid and blank lengths: column 0 is the first solid length, and column 3
// gives 3 / 2 + 1 = 2 and is odd, so it is the second blank length.
QString linetype_cell_error(const QString& text, int column) {
    const QString field = QStringLiteral("%1番目の%2").arg(column / 2 + 1).arg(column % 2 ? QStringLiteral("空白長") : QStringLiteral("実線長"));
    // A pattern must begin with a visible stroke, so the first length is at least 0.1; the others
    // may be 0.
    const double least = column == 0 ? 0.1 : 0;
    const QString range = QStringLiteral("%1には %2～%3 (mm) の半角数値を入力して下さい")
                              .arg(field, QString::number(least), QString::number(kLinetypeLengthMax));
    // An empty cell is allowed except in column 0, since sensyudata_text writes it as 0.
    if (text.trimmed().isEmpty()) return column == 0 ? range + QStringLiteral("（空欄にはできません）") : QString();
    double v = 0;
    if (!plat::delphi::tryStrToFloat(text.trimmed(), v) || v < least || v > kLinetypeLengthMax) return range;
    return {};
}

bool check_linetype_cell(const QString& text, int column) { return linetype_cell_error(text, column).isEmpty(); }

std::array<double, 6> linetype_values(const LineType& t) {
    std::array<double, 6> v{};
    for (int k = 0; k < 6; ++k)
        if (!plat::delphi::tryStrToFloat(t.cells[k].trimmed(), v[k])) v[k] = 0;
    return v;
}

// Splits the six cells into solid and blank lengths at index 1 to 3; index 0 of both arrays is not
// written. Cells 5, 1, 2, 1, 0, 0 give 5, 2, 0 in jissen and 1, 1, 0 in kuuhaku.
void linetype_pattern(const LineType& t, std::array<double, 4>& jissen, std::array<double, 4>& kuuhaku) {
    const auto v = linetype_values(t);
    for (int i = 0; i < 3; ++i) {
        jissen[i + 1] = v[2 * i];
        kuuhaku[i + 1] = v[2 * i + 1];
    }
}

namespace {

// A folder the user's palettes may be written in: set, absolute and not the root.
bool usableFolder(const QString& folder) {
    // A relative folder would depend on the current directory of the program, so it is refused.
    return !folder.isEmpty() && QDir::isAbsolutePath(folder) && !QDir(folder).isRoot();
}

// Builds a free name beside the damaged file from its base name, a mark and the time to the
// minute. If that is taken, _2, _3 and so on are tried, so a copy kept earlier in the same minute
// is not hit.
QString asideName(const QString& path, const QDateTime& now) {
    const QFileInfo fi(path);
    const QString stem = fi.completeBaseName() + QStringLiteral("_読込不可_") + now.toString(QStringLiteral("yyyyMMddHHmm"));
    QString aside = fi.dir().filePath(stem + QStringLiteral(".txt"));
    // The link is tested as well because exists() follows it and gives false when its target is
    // gone, although the name is in use.
    for (int k = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++k)
        aside = fi.dir().filePath(stem + QStringLiteral("_%1.txt").arg(k));
    return aside;
}

// Fills the list and tells the caller where to save, whether editing is allowed and what to show
// the user. It tries the user's copy first and falls back on the shipped list, then on an empty
// one, so that the program can go on in each case.
template <class T, class Read>
PaletteOpening openPalette(const QString& dataFolder, const QString& programFolder, const QString& name, const QString& what,
                           std::vector<T>& list, const QDateTime& now, Read read) {
    PaletteOpening o;
    const QString shipped = QDir(programFolder).filePath(name);
    QString error;
    // Loads the shipped list after another failure. Its own failure is added to the notice already
    // begun and does not replace it, so the user reads both reasons.
    const auto startShipped = [&](QString& notice) {
        list.clear();
        QString why;
        if (!read(shipped, list, &why)) {
            list.clear();
            notice += QStringLiteral("\r出荷時の") + what + QStringLiteral("も読めませんので、空の一覧から始めます。\r") + why;
        }
    };
    if (!usableFolder(dataFolder)) {
        // With no place to save, the list can only be chosen from, and o.file is not set.
        o.editable = false;
        o.notice = what + QStringLiteral("を保存するフォルダが決まっていません（") + dataFolder +
                   QStringLiteral("）。\r一覧からの選択だけができます。");
        startShipped(o.notice);
        return o;
    }
    const QString user = QDir(dataFolder).filePath(name);
    const QFileInfo userInfo(user);
    // A link whose target is gone is not a first use. It goes on to the read below, fails there
    // and is treated like a damaged copy.
    if (!userInfo.exists() && !userInfo.isSymLink()) {
        // First use: the shipped list is the start; the user's copy is made on the first save.
        o.file = user;
        if (!read(shipped, list, &error)) {
            list.clear();
            o.notice = QStringLiteral("出荷時の") + what + QStringLiteral("を読めませんので、空の一覧から始めます。\r") + error +
                       QStringLiteral("\r追加したものは次のファイルに保存されます。\r　") + user;
        }
        return o;
    }
    if (read(user, list, &error)) {
        o.file = user;
        return o;
    }
    // The user's copy is damaged: keep it for the user and start again from the shipped list.
    const QString aside = asideName(user, now);
    o.notice = what + QStringLiteral("のファイルを読めませんでした。\r") + error;
    // The file name for saving is set only after the rename has worked, because from then on a
    // save cannot overwrite the unreadable copy.
    if (QFile::rename(user, aside)) {
        o.file = user;
        o.asideFile = aside;
        o.notice += QStringLiteral("\r読めなかったファイルは次の名前で残しました。\r　") + aside + QStringLiteral("\r出荷時の") +
                    what + QStringLiteral("から始めます。追加・変更したものは次のファイルに保存されます。\r　") + user;
        startShipped(o.notice);
    } else {
        // The damaged copy still has its name, so editing is turned off: a save would replace what
        // the user may want to recover.
        o.editable = false;
        o.notice += QStringLiteral("\rこのファイルを別の名前で残すことができません（次のフォルダに書き込めません）。\r　") +
                    QFileInfo(user).absolutePath() + QStringLiteral("\rそのため") + what +
                    QStringLiteral("の追加・変更はできません。出荷時の一覧から選ぶことだけができます。");
        startShipped(o.notice);
    }
    return o;
}

}  // namespace

// Binds the shared opening to the colour file, its name in messages and its reader.
PaletteOpening open_colordata(const QString& dataFolder, const QString& programFolder, std::vector<NamedColour>& list,
                              const QDateTime& now) {
    return openPalette(dataFolder, programFolder, QStringLiteral("colordata.txt"), QStringLiteral("色の一覧"), list, now,
                       [](const QString& p, std::vector<NamedColour>& l, QString* e) { return read_colordata(p, l, e); });
}

// The same for the line types, so both palettes follow one set of rules when a file is absent or
// damaged.
PaletteOpening open_sensyudata(const QString& dataFolder, const QString& programFolder, std::vector<LineType>& list,
                               const QDateTime& now) {
    return openPalette(dataFolder, programFolder, QStringLiteral("sensyudata.txt"), QStringLiteral("線種の一覧"), list, now,
                       [](const QString& p, std::vector<LineType>& l, QString* e) { return read_sensyudata(p, l, e); });
}

}  // namespace ed
