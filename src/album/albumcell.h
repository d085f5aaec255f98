// Album-cell images: the small picture of a photo or drawing is the photo itself when it carries
// an EXIF thumbnail, else a reduced-pixel copy kept in the work folder's 画素数低減ファイル,
// made once and reused. The photo itself is never changed.
#pragma once

#include "common/exif.h"

#include <QImage>
#include <QString>
#include <functional>

namespace t4 {

class UserDialogs;

struct CellImageContext {
    QString exefolder;      // holds blank.jpg
    QString cachefolder;    // <workfolder>/画素数低減ファイル
    int minpixelcount = 3;  // pixel budget of a copy, in units of 10,000 pixels
    // Resolves a stored photo name to an existing file; false when there is none.
    std::function<bool(const QString& stored, QString& resolved)> resolve;
    // The information box of the low-pixel notice; null: none shown.
    UserDialogs* dialogs = nullptr;
    QString blankPicture() const { return exefolder + QStringLiteral("/blank.jpg"); }
};

// The cache file of a resolved source path: ":" written "$", "/" written "%", ".tif" added to a
// DXF name.
QString cell_cache_name(const QString& cachefolder, const QString& resolvedPath);


// The path to show for a stored photo or drawing name.
QString album_cell_image(const QString& stored, const CellImageContext& ctx);
// Makes the reduced-pixel copy of src at dst (about minpixelcount × 10,000 pixels).
bool make_cell_copy(const QString& src, const QString& dst, const CellImageContext& ctx);
// Puts the photo into dst at a budget of x × 10,000 pixels (delivery writer). A photo that reads
// but cannot be resized is told "#4506" and not put; one that does not read, "error #4913".
bool reduce_to_pixel_count(const QString& src, const QString& dst, double x, const CellImageContext& ctx);

// Loads what album_cell_image returned for showing: the EXIF thumbnail of a photo that has one,
// else the file itself.
QImage load_cell_image(const QString& cellPath);

// Size of an image fitted into a box keeping its aspect ratio.
QSize fit_into_box(QSize image, QSize box);

}  // namespace t4
