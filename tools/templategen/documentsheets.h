// Templates of the document views and the menu's sample pages.
#pragma once

#include <QString>

namespace templategen {

// Writes the drawing-list, table-page, CD-label and file-link templates into folder, then the
// sample pages built from them.
bool writeDocumentTemplates(const QString& folder);

}  // namespace templategen
