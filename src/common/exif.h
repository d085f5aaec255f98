// The few EXIF values the program needs, read straight from a JPEG file's APP1 segment.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace t4 {

struct exifinfo {
    bool isjpeg = false;        // the file starts as a JPEG
    bool hasexif = false;       // it carries an EXIF APP1 segment
    QString datetimeoriginal;   // "yyyy:mm:dd hh:mm:ss" or empty
};

exifinfo read_exifinfo(const QString& path);

// The JPEG bytes of the file's EXIF thumbnail (libexif); empty when there is none.
QByteArray exif_thumbnail_bytes(const QString& path);
// A ".jpg" / ".jpeg" file that carries an EXIF thumbnail.
bool has_exif_thumbnail(const QString& path);
// The EXIF thumbnail of a JPEG file, or a null image.
QImage exif_thumbnail(const QString& path);

}  // namespace t4
