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
// file has one, else the file itself scaled to the request. What a page shows is kept (a bounded
// number of pictures and bytes) until its file changes, so a redraw decodes nothing again;
// printing reads the file.
QImage viewer_picture(const pe::PictureRequest& request);
// Drops every picture kept for the pages.
void forget_page_pictures();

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
// program folder, the viewer's data folder, the mount points of removable media, and the folders
// the user took a picture from in the image dialog. A drawing made elsewhere cannot make the
// editor read files from other places of this machine.
QStringList picture_roots(const QString& drawingfolder, const QString& programfolder);
// The folders the user took pictures from (the viewer's data folder keeps the most recent 200).
QStringList chosen_picture_folders();
// The user took the picture in the image dialog: its folder becomes one pictures may come from
// (the picture alone when it lies at the top of the file system). False, with why, when the list
// cannot be written.
bool remember_picture_folder(const QString& picture, QString* error = nullptr);
inline const QString kPictureFolderRefused = QStringLiteral(
    "このフォルダの画像は表示しません（図面のフォルダ、ホームフォルダ、リムーバブルメディアのほかは、"
    "画像特性設定で画像を選んだことのあるフォルダの画像だけを表示します）。\r"
    "表示するには、画像特性設定でこの画像ファイルを選び直してください。");
// Why the picture a drawing names is not shown, as one sentence: its folder refused, no drawing
// folder for a relative name, or the reason its file gives.
QString drawing_picture_trouble(const QString& name, const QString& drawingfolder, const QString& programfolder);
// viewer_picture for the pages of a drawing: names resolved by drawing_picture_path against the
// folder of the drawing shown at the time; a refused name gives a null picture (the box stays
// blank, printing names the missing picture).
pe::ImageSource drawing_pictures(std::function<QString()> drawingfolder, const QString& programfolder);
// Whether the picture a drawing's image names exists (a relative name in the drawing's folder),
// shown or not: a picture refused for its folder is told as refused, not as missing.
std::function<bool(const QString&)> drawing_picture_exists(std::function<QString()> drawingfolder);

}  // namespace viewer
