// The folder-tree listing with the caller's own handler numbers.
#pragma once

#include <QString>
#include <QStringList>

namespace t4 {

// As list_foldertree; a failure is raised behind number, and first behind stepNumber for the
// folder being read.
void list_foldertree_numbered(const QString& root, QStringList& folders, QStringList& files, int number,
                              int stepNumber);

}  // namespace t4
