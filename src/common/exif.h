// The few EXIF values the program needs, read straight from a JPEG file's APP1 segment.
#pragma once

#include <QString>

namespace t4 {

struct exifinfo {
    bool isjpeg = false;        // the file starts as a JPEG
    bool hasexif = false;       // it carries an EXIF APP1 segment
    QString datetimeoriginal;   // "yyyy:mm:dd hh:mm:ss" or empty
};

exifinfo read_exifinfo(const QString& path);

}  // namespace t4
