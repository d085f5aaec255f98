#include "ledger/shootingdate.h"

#include "common/exif.h"
#include "common/mainsettings.h"
#include "common/textutil.h"

#include <QDate>

namespace t4 {

namespace {

thread_local tshooting_day_cache* dayCache = nullptr;

QDateTime satueibi_of(const exifinfo& exif, const QString& path) {
    // The file's own date is looked up only when the EXIF date cannot be used.
    const auto fileDate = [&] {
        bool error = false;
        return get_filedate(path, error);
    };
    const QStringView t = exif.datetimeoriginal;
    if (!exif.hasexif || !t.startsWith(QLatin1Char('2')) || t.size() < 10) return fileDate();
    bool ok1 = false, ok2 = false, ok3 = false;
    const QDate day(t.sliced(0, 4).toInt(&ok1), t.sliced(5, 2).toInt(&ok2), t.sliced(8, 2).toInt(&ok3));
    if (!ok1 || !ok2 || !ok3 || !day.isValid()) return fileDate();
    return dayCache ? dayCache->midnight(day) : QDateTime(day, QTime(0, 0));
}

}  // namespace

tshooting_day_cache::tshooting_day_cache() : outer_(dayCache) { dayCache = this; }

tshooting_day_cache::~tshooting_day_cache() { dayCache = outer_; }

QDateTime tshooting_day_cache::midnight(QDate day) {
    const auto found = days_.find(day.toJulianDay());
    if (found != days_.end()) return found->second;
    return days_.emplace(day.toJulianDay(), QDateTime(day, QTime(0, 0))).first->second;
}

QDateTime get_satueibi_exif(const QString& path) { return satueibi_of(read_exifinfo(path), path); }

QDateTime get_satueibi_exif(const QString& path, int fd, QByteArrayView head) {
    return satueibi_of(read_exifinfo(fd, head), path);
}

QDateTime get_satueibi(const QString& path) {
    if (!currentsettings.satueibiexifflag) {
        bool error = false;
        return get_filedate(path, error);
    }
    return get_satueibi_exif(path);
}

void get_satueibi_ymd(const QString& path, int& year, int& month, int& day) {
    const QDate d = get_satueibi(path).date();
    year = d.year();
    month = d.month();
    day = d.day();
}

}  // namespace t4
