/*
 * Takes design-work data from a TECRIS export by line position. read_tecris_export_lines gives the
 * converted lines, and interpret_tecris_lines walks them once, filing values under field numbers
 * and asking its callback for the keyword table when the first code turns up. find_tecris_fd and
 * read_tecris_fd are a separate path for the contractor file. An export, keyword table or date
 * that cannot be read raises plat::Error, while a contractor file not found only gives an empty
 * path.
 */
#include "entry/tecrisimport.h"

#include "common/textutil.h"
#include "entry/outsidetext.h"
#include "entry/storeddate.h"
#include "platform/cp932.h"
#include "platform/errorchain.h"
#include "platform/pathutil.h"

#include <QFileInfo>
#include <QStorageInfo>

namespace t4 {

std::vector<std::pair<QString, QString>> parse_tecris_keywords(const QStringList& lines) {
    std::vector<std::pair<QString, QString>> out;
    for (const QString& line : lines) {
        const QString code = line.left(5);
        const QString text = line.mid(5);
        // Text is left only when a line has more than five characters, so every code stored is
        // exactly five long, blanks included: "  123河川" gives "  123" and "河川".
        if (code.isEmpty() || text.isEmpty()) break;
        out.emplace_back(code, text);
    }
    return out;
}

std::vector<std::pair<QString, QString>> load_tecris_keywords(const QString& exefolder) {
    const QString wanted =
        plat::joinPath(plat::joinPath(exefolder, kTecrisKeywordFolder), kTecrisKeywordTableName);
    QString path = plat::findPathCaseInsensitive(wanted);
    // With no match the expected path is kept, so the message below can name it.
    if (path.isEmpty()) path = wanted;
    bool ok = false;
    const QStringList lines = plat::readCp932Lines(path, &ok);
    if (!ok || !QFileInfo(path).isFile())
        plat::fail(QStringLiteral("業務キーワードの表「%1」を開けません。").arg(path));
    return parse_tecris_keywords(lines);
}

QString getkeyword_kanji(const std::vector<std::pair<QString, QString>>& table, const QString& akeyword) {
    if (akeyword.isEmpty()) return {};
    // Pads to the table's code width: "123" becomes "  123". A longer code stays as it is and so
    // matches nothing.
    const QString key = akeyword.rightJustified(5, u' ');
    for (const auto& [code, text] : table)
        if (code == key) return text;
    return {};
}

ttecris_import interpret_tecris_lines(
    const QStringList& lines, const std::function<std::vector<std::pair<QString, QString>>()>& keywords) {
    ttecris_import r;
    QStringList bunya, kw;
    std::optional<std::vector<std::pair<QString, QString>>> table;
    auto date = [](const QString& v, int line) {
        const QDate d = read_yyyymmdd(v);
        if (!d.isValid())
            plat::fail(QStringLiteral("TECRISのデータ%1行目「%2」は年月日（8桁の数字）として読めません。")
                           .arg(line)
                           .arg(v));
        return d;
    };
    for (int i = 0; i < lines.size(); ++i) {
        const int n = i + 1;
        const QString v = neutralise_outside_value(trim_spaces(lines[i]));
        switch (n) {
        case 8: r.edits[2] = v; break;
        // Takes the second and third characters: "012" becomes "1.2".
        case 10: r.edits[1] = v.mid(1, 1) + u'.' + v.mid(2, 1); break;
        case 14: r.edits[4] = v; break;
        case 15: r.edits[3] = v; break;
        case 17: r.edits[26] = v; break;
        case 18: r.edits[27] = v; break;
        case 30: r.fromdate = date(v, n); break;
        case 31: r.todate = date(v, n); break;
        case 32: r.edits[5] = v; break;
        case 33: r.edits[6] = v; break;
        case 34: r.edits[8] = v; break;
        case 35: r.edits[9] = v; break;
        case 36:
            if (!v.isEmpty()) {
                r.route2 = true;
                r.route2code = v;
            }
            break;
        case 37:
            if (!v.isEmpty()) {
                if (!r.route2) r.route2name_without_code = true;
                r.route2name = v;
            }
            break;
        case 42: case 43: case 44:
            if (!v.isEmpty()) bunya << v;
            if (n == 44) r.edits[31] = bunya.join(u'、');
            break;
        case 45: case 46: case 47: case 48: case 49:
            if (!v.isEmpty()) {
                if (!table) table = keywords();
                // The text comes from the table file, not from v, so it needs neutralising of its
                // own. Codes the table lacks are dropped.
                const QString text = neutralise_outside_value(getkeyword_kanji(*table, v));
                if (!text.isEmpty()) kw << text;
            }
            if (n == 49) r.edits[32] = kw.join(u'、');
            break;
        case 50: r.memo = v; break;
        case 54: r.edits[30] = v; break;
        default: break;
        }
    }
    return r;
}

QStringList read_tecris_export_lines(const QString& path) {
    bool ok = false;
    QStringList lines = plat::readCp932Lines(path, &ok);
    if (!ok || !QFileInfo(path).isFile())
        plat::fail(QStringLiteral("ファイル「%1」を開けません。").arg(path));
    // Converted in place, so each value keeps the line number that gives it its meaning.
    for (QString& l : lines) l = convert_zenhan(l);
    return lines;
}

QString find_tecris_fd(const QString& exportpath) {
    const QFileInfo info(exportpath);
    QStringList folders;
    const QStorageInfo volume(info.absolutePath());
    // Without a valid volume only the file's own folder is searched.
    if (volume.isValid()) folders << volume.rootPath();
    folders << info.absolutePath();
    for (const QString& folder : folders) {
        const QString found = plat::findPathCaseInsensitive(plat::joinPath(folder, kTecrisFdName));
        if (!found.isEmpty() && QFileInfo(found).isFile()) return found;
    }
    return {};
}

std::pair<QString, QString> read_tecris_fd(const QString& path) {
    const QStringList lines = plat::readCp932Lines(path);
    // value() gives an empty string past the end, so a short file needs no length check.
    return {neutralise_outside_value(lines.value(0)), neutralise_outside_value(lines.value(8))};
}

}  // namespace t4
