// The few EXIF values the program needs, read straight from a JPEG file's APP1 segment.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QString>

namespace t4 {

struct exifinfo {
    bool isjpeg = false;        // the file starts as a JPEG
    bool hasexif = false;       // it carries an EXIF APP1 segment
    QString datetimeoriginal;   // "yyyy:mm:dd hh:mm:ss" or empty
};

exifinfo read_exifinfo(const QString& path);
// The same from an open file, read from its start; the handle's position is left alone. head:
// the file's first bytes when they have been read already (read again only past them).
exifinfo read_exifinfo(int fd, QByteArrayView head = {});

// The JPEG bytes of the file's EXIF thumbnail (libexif); empty when there is none.
QByteArray exif_thumbnail_bytes(const QString& path);
// A ".jpg" / ".jpeg" file that carries an EXIF thumbnail.
bool has_exif_thumbnail(const QString& path);
// The EXIF thumbnail of a JPEG file, or a null image. undecodable (when given) tells a file that
// carries a thumbnail whose bytes give no picture.
QImage exif_thumbnail(const QString& path, bool* undecodable = nullptr);

// The file's EXIF block as an APP1 segment (marker included) with PixelXDimension and
// PixelYDimension set to size; empty when the file has none or it does not fit one segment.
QByteArray exif_app1_resized(const QString& path, QSize size);
// The JPEG bytes with app1 right after the start marker (replacing an EXIF segment there).
QByteArray jpeg_with_app1(const QByteArray& jpeg, const QByteArray& app1);
// PixelXDimension and PixelYDimension of the file's EXIF block; -1 where missing.
QSize exif_pixel_dimensions(const QString& path);

}  // namespace t4
