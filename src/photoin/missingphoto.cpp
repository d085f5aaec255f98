/*
 * Turns the ledger's missing-photo lines into table rows and works out which leading folders
 * changed when one photo's folder is corrected. Small converters for floor choices and the tree
 * height stand beside that. The functions keep no state between calls.
 */
#include "photoin/missingphoto.h"

#include "common/fileutil.h"
#include "platform/delphi.h"

namespace t4 {

std::vector<MissingRow> missing_rows(const QStringList& list) {
    std::vector<MissingRow> rows;
    for (int a = 0; a < list.size() && a < 1000; ++a) {
        const QString& line = list[a];
        // The first "#" splits the line, so a path may hold further ones; a line without any is
        // taken whole as the path, with an empty page.
        const int hash = line.indexOf(QLatin1Char('#'));
        MissingRow r;
        r.page = hash < 0 ? QString() : line.left(hash);
        if (r.page == QLatin1String("-10000")) r.page = QStringLiteral("Album");
        r.path = hash < 0 ? line : line.mid(hash + 1);
        r.name = get_lastpathpart(r.path);
        if (r.name.isEmpty()) r.name = r.path;
        r.folder = remove_lastbackslash(real_display_path(get_parentfolder(r.path)));
        rows.push_back(r);
    }
    return rows;
}

std::pair<QString, QString> derive_substitution(const QString& oldFolder, const QString& newFolder) {
    QString o = oldFolder, n = newFolder;
    auto lastPart = [](const QString& s, int& cut) -> QString {
        QString t = s.endsWith(QLatin1Char('/')) ? s.left(s.size() - 1) : s;
        cut = t.lastIndexOf(QLatin1Char('/'));
        return cut < 0 ? QString() : t.mid(cut);
    };
    // Old D/a/x and new E/b/x lose x and end as D/a/ and E/b/, since a and b differ. Folders whose
    // last names differ come back unchanged.
    for (int k = 0; k < 1000; ++k) {
        int co = -1, cn = -1;
        const QString po = lastPart(o, co), pn = lastPart(n, cn);
        if (co < 0 || cn < 0 || po != pn) break;
        o = o.left(co + 1);
        n = n.left(cn + 1);
    }
    return {o, n};
}

std::pair<int, int> floors_from_dialog(bool hiraya, int lowIndex, int highIndex) {
    if (hiraya) return {1, 1};
    // Index 5 (1F) gives 1, index 4 (B1F) gives 0 and index 0 (B5F) gives -4.
    return {lowIndex - 4, highIndex - 4};
}

QStringList floor_items() {
    QStringList items;
    for (int b = 5; b >= 1; --b) items << QStringLiteral("B%1F").arg(b);
    for (int f = 1; f <= 30; ++f) items << QStringLiteral("%1F").arg(f);
    return items;
}

bool valid_tree_height(const QString& text, int& height) {
    int v = 0;
    if (!plat::delphi::tryStrToInt(text.trimmed(), v) || v < 300 || v > 604) return false;
    height = v;
    return true;
}

}  // namespace t4
