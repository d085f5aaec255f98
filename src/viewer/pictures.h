// Pictures for the viewer's screens: the EXIF thumbnail of small photos, and reduced-pixel
// copies kept in the viewer's data folder (never beside the photo, never in the delivery).
#pragma once

#include "pageengine/gazou.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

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
// cannot be read. thumbUndecodable (when given) tells an EXIF thumbnail that gives no picture.
QImage thumbnail_picture(const QString& path, QSize slot, const QString& folder, double pixels10k,
                         bool* thumbUndecodable = nullptr);

// The file a picture name of a drawing (.dvr) names: "\\" read as "/", a relative name taken
// in the drawing's folder; the file, links followed, must lie inside one of `roots`. Empty when
// refused (a relative name without a drawing folder is refused too).
QString drawing_picture_path(const QString& name, const QString& drawingfolder, const QStringList& roots);
// The folders a drawing's pictures may come from: the drawing's folder, the home folder, the
// program folder, the viewer's data folder and the mount points of removable media.
QStringList picture_roots(const QString& drawingfolder, const QString& programfolder);
// viewer_picture for the pages of a drawing: names resolved by drawing_picture_path against the
// folder of the drawing shown at the time; a refused name gives a null picture (the box stays
// blank, printing names the missing picture).
pe::ImageSource drawing_pictures(std::function<QString()> drawingfolder, const QString& programfolder);
// Whether the picture a drawing's image names exists, the name resolved as drawing_pictures does.
std::function<bool(const QString&)> drawing_picture_exists(std::function<QString()> drawingfolder,
                                                           const QString& programfolder);

}  // namespace viewer
