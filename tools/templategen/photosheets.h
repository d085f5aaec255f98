// Templates of the photo album layouts and the menu's sample pages of them.
#pragma once

#include <QString>

namespace templategen {

// Writes the photo layout templates into folder, then the sample pages built from them.
bool writePhotoTemplates(const QString& folder);

}  // namespace templategen
