// The shooting date of a photo: EXIF DateTimeOriginal when the settings ask for it and the file
// has one, else the file's modification time.
#pragma once

#include <QDateTime>
#include <QString>

namespace t4 {

QDateTime get_satueibi(const QString& path);
QDateTime get_satueibi_exif(const QString& path);
// The same from an open handle of the file at path (read from its start, position kept).
QDateTime get_satueibi_exif(const QString& path, int fd);
void get_satueibi_ymd(const QString& path, int& year, int& month, int& day);

}  // namespace t4
