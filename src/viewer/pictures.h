// Pictures for the viewer's screens: the EXIF thumbnail of small photos, and reduced-pixel
// copies kept in the viewer's data folder (never beside the photo, never in the delivery).
#pragma once

#include "pageengine/gazou.h"

#include <QImage>
#include <QSize>
#include <QString>

namespace viewer {

// The folder of reduced-pixel copies under the viewer's data folder.
QString reducedcopy_folder();
// Path of the reduced copy of a photo in folder.
QString reducedcopy_path(const QString& folder, const QString& path);

// Picture of an image element on screen: the EXIF thumbnail when the request allows it and the
// file has one, else the file itself scaled to the request.
QImage viewer_picture(const pe::PictureRequest& request);

// Thumbnail of a photo for a slot: the EXIF thumbnail when it has at least as many pixels as
// the slot; else the reduced copy in folder (written on first use when the photo holds more
// than pixels10k × 10,000 pixels); else the file read at the slot's size. Null when the file
// cannot be read.
QImage thumbnail_picture(const QString& path, QSize slot, const QString& folder, double pixels10k);

}  // namespace viewer
