// The view menu's sample pages of the photo and reference-drawing thumbnail sheets.
#pragma once

#include <QString>

namespace templategen {

// Writes "A4横-写_真_画_像のみその他.dvrt" and "A4横-参_考_図のみその他.dvrt" into folder.
bool writeThumbnailSamples(const QString& folder);

}  // namespace templategen
