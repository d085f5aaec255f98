// Checks the #include lines of src/ against the library table (cmake/layers.txt): a file of
// library L may include its own headers and those of the libraries L uses, directly or through
// others; a logic library includes no header of QtWidgets or QtPrintSupport. The tests and
// programs include only what they link, and every use listed in the table is an #include.
#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

namespace house {

struct Library {
    QString name;
    bool logic = true;
    QStringList uses;  // direct
};

struct LayerTable {
    std::vector<Library> libraries;  // low to high
    QStringList errors;              // malformed lines, uses of libraries not listed above
    const Library* find(const QString& name) const;
    // Every library name reaches through uses, the library itself excluded.
    QSet<QString> reach(const QString& name) const;
};

LayerTable parseLayerTable(const QString& text);

struct SourceFile {
    QString path;  // relative to src/, e.g. "ledger/photorecord.cpp"
    QString text;
};

// One line per include that breaks the table: "path:line: why".
QStringList checkIncludes(const LayerTable& table, const std::vector<SourceFile>& files,
                          const QSet<QString>& widgetHeaders);

// The libraries a CMakeLists.txt links by their targets' names (tessel_<library>).
QStringList linkedLibraries(const LayerTable& table, const QString& cmakeText);

// The quoted #include lines of tests/ and apps/ (paths relative to the source tree, e.g.
// "tests/ledger/x_test.cpp"): a file under tests/<X>/ or apps/<X>/ may include library X when X
// is one, the libraries its folder links (linked, by "tests/<X>"), and what those use. A name
// without a library folder is the test's own header or one of tests/support.
QStringList checkClientIncludes(const LayerTable& table, const std::vector<SourceFile>& files,
                                const QMap<QString, QStringList>& linked);

// Uses listed in the table that no file of the using library includes (src/ paths as for
// checkIncludes): "a uses b, but no #include of a names b".
QStringList unusedEdges(const LayerTable& table, const std::vector<SourceFile>& files);

// The include circles among the files of one library (src/ paths as for checkIncludes). A file's
// unit is its path without the extension, so x.h and x.cpp are one; a quoted include of another
// unit of the same library is an edge. Each circle as its units in order of name:
// "tpage/polygon, tpage/tpage include one another".
QStringList includeCircles(const std::vector<SourceFile>& files, const QString& library);

// Files of more than maxLines lines, each as "path: n lines".
QStringList overlongFiles(const std::vector<SourceFile>& files, int maxLines);

}  // namespace house
