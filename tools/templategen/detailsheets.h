// Templates of the one-photo and one-reference-drawing detail pages.
#pragma once

#include <QString>

namespace templategen {

QString photoDetailSheet();
QString drawingDetailSheet();
// Writes both templates into folder.
bool writeDetailTemplates(const QString& folder);

}  // namespace templategen
