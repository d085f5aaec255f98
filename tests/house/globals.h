// Finds the mutable variables declared at namespace scope in headers, and reads the list of the
// ones a program may keep (a table in docs/ARCHITECTURE.md) to compare the two.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "includegraph.h"

namespace house {

struct Global {
    QString name;  // unqualified
    QString path;  // the header, as given in SourceFile::path
    int line = 0;

    bool operator==(const Global&) const = default;
};

// Variables that are not const or constexpr, declared at namespace scope (or in an extern "C"
// block): extern declarations, inline and static definitions and plain definitions. Members of
// classes, function bodies, functions, type and template declarations are skipped.
std::vector<Global> namespaceGlobals(const SourceFile& file);

struct ListedGlobal {
    QString name;
    QString header;  // second column, without backticks
};

// The rows of the table under the heading "## Per-program globals": every backticked name of
// the first column, each with the header of its row.
std::vector<ListedGlobal> listedGlobals(const QString& markdown);

// One line per global found but not listed, listed but not found, or listed under another header.
QStringList compareGlobals(const std::vector<Global>& found, const std::vector<ListedGlobal>& listed);

}  // namespace house
