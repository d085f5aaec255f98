// The shooting date of a photo: EXIF DateTimeOriginal when the settings ask for it and the file
// has one, else the file's modification time.
#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <map>

namespace t4 {

QDateTime get_satueibi(const QString& path);
QDateTime get_satueibi_exif(const QString& path);
// The same from an open handle of the file at path (read from its start, position kept).
QDateTime get_satueibi_exif(const QString& path, int fd, QByteArrayView head = {});
void get_satueibi_ymd(const QString& path, int& year, int& month, int& day);

// While one lives, the shooting days read from EXIF on its thread are made local times once
// each: making one reads the time zone every time. For runs that read many photos at once.
class tshooting_day_cache {
public:
    tshooting_day_cache();
    ~tshooting_day_cache();
    tshooting_day_cache(const tshooting_day_cache&) = delete;
    tshooting_day_cache& operator=(const tshooting_day_cache&) = delete;

    QDateTime midnight(QDate day);

private:
    tshooting_day_cache* outer_;
    std::map<qint64, QDateTime> days_;
};

}  // namespace t4
