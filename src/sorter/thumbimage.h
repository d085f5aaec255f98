// The picture shown for a photo in a thumbnail cell: its EXIF thumbnail when that is large
// enough, else a reduced-pixel copy kept in the working folder for the run.
#pragma once

#include <QImage>
#include <QString>

namespace sorter {

// The picture of an empty cell, from the file at `path`. The shipped blank.jpg, known by its
// bytes, is made as the plain white picture it decodes to, so the first window draws its empty
// cells without loading the image-format plug-ins; any other file is decoded.
QImage blank_picture(const QString& path);
// Writes a copy of about sizeUnits × 10000 pixels (smaller images keep their size). False when
// the photo cannot be read, with one message naming the photo and why ("error #4993-3", "#4567"
// when the memory to read or shrink it cannot be had): put into *why when given, else shown. A
// picture of a kind outside the copy's formats (BMP, JPEG, GIF, TIFF) is named in the "#9878-22"
// box and kept as a JPEG copy.
bool make_reducedpixel_image(const QString& photo, const QString& target, int sizeUnits, QString* why = nullptr);
// The file to show: the cached copy (made when missing or when forcereduce is set), blank.jpg
// for a blank name, the photo itself when its path holds "spath/" and no copy is kept. Empty when
// the photo cannot be read (the message as make_reducedpixel_image gives it).
QString get_reducedpixel_filename(const QString& photo, double pixelCount, double screenWidth, QString* why = nullptr);
// The photo's EXIF thumbnail when it has at least cellHeight² pixels, else null. undecodable
// (when given) tells a thumbnail the photo carries that gives no picture.
QImage exif_thumbnail_for_cell(const QString& photo, int cellHeight, bool* undecodable = nullptr);
// The reduced copy already in the cache that may be shown (none while forcereduce is set); a copy
// not found is looked for once more after its network folder is connected.
QString usable_cached_copy(const QString& photo);
// The image for a cell of the given height.
QImage thumbnail_for_cell(const QString& photo, int cellHeight, double screenWidth);
// A cell's picture read from a photo or its reduced copy; null for what is not a regular file.
QImage read_cell_file(const QString& file);
// Whole photo for the enlarged view, oriented as EXIF says, fitted into fit (never enlarged);
// null when it cannot be read (plat::unreadablePictureReason says why).
QImage load_photo(const QString& path, const QSize& fit);

}  // namespace sorter
