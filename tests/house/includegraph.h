// Checks the #include lines of src/ against the library table (cmake/layers.txt): a file of
// library L may include its own headers and those of the libraries L uses, directly or through
// others; a logic library includes no header of QtWidgets or QtPrintSupport.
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

}  // namespace house
