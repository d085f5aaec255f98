/*
 * Parses the library table and holds it against the #include lines of source texts, which are
 * matched line by line with regular expressions and not preprocessed. parseLayerTable builds the
 * table; the checks look libraries up in it with find and widen direct uses to indirect ones with
 * reach. No file is opened here: callers pass paths and texts, and the first folders of a path
 * decide which library or client a file belongs to. Problems come back as lines of text, so an
 * empty list means that nothing was found.
 */
#include "includegraph.h"

#include <QRegularExpression>

namespace house {

// Exact match, first entry wins, nullptr if there is none. The pointer leads into libraries and is
// invalid once that vector grows.
const Library* LayerTable::find(const QString& name) const {
    for (const Library& l : libraries)
        if (l.name == name) return &l;
    return nullptr;
}

// Follows uses with a list of names still to expand. With album using ledger and commonui, both of
// these using common, and common using platform, album reaches those four. A name goes into seen
// before it is queued, so it is queued once and a circular table still ends the loop.
QSet<QString> LayerTable::reach(const QString& name) const {
    QSet<QString> seen;
    QStringList todo{name};
    while (!todo.isEmpty()) {
        const Library* l = find(todo.takeLast());
        // A used name without an entry of its own stays in the result but leads no further.
        if (!l) continue;
        for (const QString& u : l->uses)
            if (!seen.contains(u)) {
                seen.insert(u);
                todo << u;
            }
    }
    // Only a circle in the table can have brought the starting name in.
    seen.remove(name);
    return seen;
}

LayerTable parseLayerTable(const QString& text) {
    LayerTable t;
    int lineNo = 0;
    for (QString line : text.split(QLatin1Char('\n'))) {
        ++lineNo;
        const int hash = line.indexOf(QLatin1Char('#'));
        // Cut before splitting, so that words of a remark are not taken for uses and a line with
        // only a remark counts as blank.
        if (hash >= 0) line.truncate(hash);
        const QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty()) continue;
        // The line is dropped as a whole, so a later use of its library is reported as well.
        if (words.size() < 2 || (words[1] != QLatin1String("logic") && words[1] != QLatin1String("ui"))) {
            t.errors << QStringLiteral("line %1: name and kind (logic or ui) expected").arg(lineNo);
            continue;
        }
        Library lib{words[0], words[1] == QLatin1String("logic"), words.mid(2)};
        // lib joins the table only after this loop. find therefore sees just the lines above, and
        // a use of a library that first appears on this line or further down is an error.
        for (const QString& u : lib.uses) {
            const Library* used = t.find(u);
            if (!used)
                t.errors << QStringLiteral("line %1: %2 uses %3, not listed above it").arg(lineNo).arg(lib.name, u);
            else if (lib.logic && !used->logic)
                t.errors << QStringLiteral("line %1: logic library %2 uses ui library %3").arg(lineNo).arg(lib.name, u);
        }
        // Added even when one of its uses was reported, so that one mistake does not make later
        // uses of this library fail too.
        t.libraries.push_back(lib);
    }
    return t;
}

namespace {

// The # must be the first sign on the line apart from blanks, so an include behind // does not
// match. Group 1 is the path between the quotes.
const QRegularExpression& quotedInclude() {
    static const QRegularExpression re(QStringLiteral(R"re(^\s*#\s*include\s*"([^"]+)")re"));
    return re;
}

// The library folders named by the quoted includes of a text, with the line of each.
std::vector<std::pair<int, QString>> includedLibraries(const LayerTable& table, const QString& text) {
    std::vector<std::pair<int, QString>> out;
    int n = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        ++n;
        const auto m = quotedInclude().match(line);
        if (!m.hasMatch()) continue;
        const QString target = m.captured(1);
        const QString lib = target.section(QLatin1Char('/'), 0, 0);
        // Without the slash test, a header named just like a library would count as its folder.
        // "../common/fixture.h" gives ".." and is passed over.
        if (target.contains(QLatin1Char('/')) && table.find(lib)) out.emplace_back(n, lib);
    }
    return out;
}

}  // namespace

// Searches the whole text for the names and does not interpret the CMake commands. The underscore
// belongs to \w, so tessel_ledger_testfixture yields "ledger_testfixture", which the table does
// not know. The result keeps the order of first appearance, without repeats.
QStringList linkedLibraries(const LayerTable& table, const QString& cmakeText) {
    static const QRegularExpression target(QStringLiteral(R"(\btessel_(\w+))"));
    QStringList out;
    for (auto it = target.globalMatch(cmakeText); it.hasNext();) {
        const QString name = it.next().captured(1);
        if (table.find(name) && !out.contains(name)) out << name;
    }
    return out;
}

QStringList checkClientIncludes(const LayerTable& table, const std::vector<SourceFile>& files,
                                const QMap<QString, QStringList>& linked) {
    QStringList out;
    for (const SourceFile& f : files) {
        // "tests/ledger/deeper/d_test.cpp" gives the folder "tests/ledger", the key into linked,
        // and the own name "ledger". Deeper folders share the rights of the one above them.
        const QString folder = f.path.section(QLatin1Char('/'), 0, 1);
        const QString own = f.path.section(QLatin1Char('/'), 1, 1);
        QSet<QString> allowed;
        // A folder without an entry in linked starts with no libraries and can gain only the one
        // it is named after.
        QStringList roots = linked.value(folder);
        if (table.find(own)) roots << own;
        for (const QString& r : roots) {
            allowed.insert(r);
            allowed.unite(table.reach(r));
        }
        for (const auto& [line, lib] : includedLibraries(table, f.text))
            if (!allowed.contains(lib))
                out << f.path + QLatin1Char(':') + QString::number(line) +
                           QStringLiteral(": %1 may not include %2 (neither its library nor linked)").arg(folder, lib);
    }
    return out;
}

QStringList unusedEdges(const LayerTable& table, const std::vector<SourceFile>& files) {
    // Only includes written in the library's own files count here; what it gets through another
    // library's header does not justify a listed use. A library without files has all its uses
    // reported.
    QMap<QString, QSet<QString>> included;
    for (const SourceFile& f : files) {
        const QString owner = f.path.section(QLatin1Char('/'), 0, 0);
        for (const auto& entry : includedLibraries(table, f.text)) included[owner].insert(entry.second);
    }
    QStringList out;
    for (const Library& l : table.libraries)
        for (const QString& u : l.uses)
            if (!included.value(l.name).contains(u))
                out << QStringLiteral("%1 uses %2, but no #include of %1 names %2").arg(l.name, u);
    return out;
}

QStringList checkIncludes(const LayerTable& table, const std::vector<SourceFile>& files,
                          const QSet<QString>& widgetHeaders) {
    static const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])"));
    QStringList out;
    for (const SourceFile& f : files) {
        const QString owner = f.path.section(QLatin1Char('/'), 0, 0);
        const Library* lib = table.find(owner);
        const auto where = [&](int n) { return f.path + QLatin1Char(':') + QString::number(n) + QStringLiteral(": "); };
        if (!lib) {
            out << where(0) + QStringLiteral("folder %1 is not in the library table").arg(owner);
            continue;
        }
        const QSet<QString> allowed = table.reach(owner);
        int n = 0;
        for (const QString& line : f.text.split(QLatin1Char('\n'))) {
            ++n;
            const auto m = include.match(line);
            if (!m.hasMatch()) continue;
            const QString target = m.captured(2);
            if (m.captured(1) == QLatin1String("\"")) {
                const QString other = target.section(QLatin1Char('/'), 0, 0);
                // A library's own headers need the folder too: "helper.h" is reported even if it
                // lies beside the file.
                if (!target.contains(QLatin1Char('/')) || !table.find(other))
                    out << where(n) + QStringLiteral("\"%1\" names no library (write \"library/file.h\")").arg(target);
                else if (other != owner && !allowed.contains(other))
                    out << where(n) + QStringLiteral("%1 may not include %2 (not in its uses)").arg(owner, other);
            } else if (lib->logic) {
                const QString module = target.section(QLatin1Char('/'), 0, 0);
                // <QtWidgets/QLabel> is caught by its module. <QMessageBox> has no slash, so
                // module and header are the same word, and only widgetHeaders can tell that it is
                // a widget header.
                const QString header = target.section(QLatin1Char('/'), -1);
                if (module == QLatin1String("QtWidgets") || module == QLatin1String("QtPrintSupport") ||
                    widgetHeaders.contains(header))
                    out << where(n) + QStringLiteral("logic library %1 includes the widget header <%2>").arg(owner, target);
            }
        }
    }
    return out;
}

QStringList includeCircles(const std::vector<SourceFile>& files, const QString& library) {
    const auto unitOf = [](const QString& path) { return path.left(path.lastIndexOf(QLatin1Char('.'))); };
    QMap<QString, QSet<QString>> edges;
    for (const SourceFile& f : files) {
        if (f.path.section(QLatin1Char('/'), 0, 0) != library) continue;
        const QString unit = unitOf(f.path);
        // Creates the entry even for a file without includes, and lets x.h and x.cpp add to one
        // set.
        QSet<QString>& to = edges[unit];
        for (const QString& line : f.text.split(QLatin1Char('\n'))) {
            const auto m = quotedInclude().match(line);
            if (!m.hasMatch()) continue;
            const QString target = m.captured(1);
            if (target.section(QLatin1Char('/'), 0, 0) != library) continue;
            // An edge to itself would turn each source that includes its own header into a circle.
            if (const QString other = unitOf(target); other != unit) to.insert(other);
        }
    }
    // The start is not put into seen beforehand, so it is in the result only if some path of
    // includes leads back to it.
    const auto reached = [&edges](const QString& from) {
        QSet<QString> seen;
        QStringList todo{from};
        while (!todo.isEmpty())
            for (const QString& next : edges.value(todo.takeLast()))
                if (!seen.contains(next)) {
                    seen.insert(next);
                    todo << next;
                }
        return seen;
    };
    QMap<QString, QSet<QString>> reach;
    for (auto it = edges.cbegin(); it != edges.cend(); ++it) reach[it.key()] = reached(it.key());
    QStringList out;
    QSet<QString> placed;
    for (auto it = reach.cbegin(); it != reach.cend(); ++it) {
        if (placed.contains(it.key()) || !it.value().contains(it.key())) continue;
        QStringList circle;
        // Two units are in one circle when each reaches the other. If page/page and page/poly
        // include each other and page/page also includes page/objects, the last is reached but has
        // no way back and is left out.
        for (const QString& other : it.value())
            if (reach.value(other).contains(it.key())) circle << other;
        // A QSet has no fixed order; sorting keeps the text the same from run to run.
        circle.sort();
        for (const QString& u : circle) placed.insert(u);
        out << circle.join(QStringLiteral(", ")) + QStringLiteral(" include one another");
    }
    return out;
}

QStringList overlongFiles(const std::vector<SourceFile>& files, int maxLines) {
    QStringList out;
    for (const SourceFile& f : files) {
        qsizetype lines = f.text.count(QLatin1Char('\n'));
        // Newlines alone would miss a last line without one: 1200 ended lines and a "y" make 1201.
        // An empty text has 0 lines, and exactly maxLines is still allowed.
        if (!f.text.isEmpty() && !f.text.endsWith(QLatin1Char('\n'))) ++lines;
        if (lines > maxLines) out << QStringLiteral("%1: %2 lines").arg(f.path).arg(lines);
    }
    return out;
}

}  // namespace house
