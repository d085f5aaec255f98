/*
 * Turns a photo path into a shooting time: midnight of the EXIF day when that text is usable, else
 * the file's own date. Both EXIF entry points meet in satueibi_of, which takes the midnight from
 * the thread's current day cache if one is alive. Caches nest through a thread-local pointer, so
 * they must end in reverse order of creation, on the thread that made them.
 */
#include "ledger/shootingdate.h"

#include "common/exif.h"
#include "common/mainsettings.h"
#include "common/textutil.h"

#include <QDate>

namespace t4 {

namespace {

thread_local tshooting_day_cache* dayCache = nullptr;

// A field of the EXIF date as toInt reads it; ASCII digits only (what cameras write) without a
// call into Qt.
int date_field(QStringView f, bool* ok) {
    int v = 0;
    for (const QChar c : f) {
        // One character outside 0-9 hands the whole field to toInt, so blanks and signs follow
        // Qt's rules.
        if (c < u'0' || c > u'9') return f.toInt(ok);
        v = v * 10 + (c.unicode() - u'0');
    }
    if (f.isEmpty()) return f.toInt(ok);
    *ok = true;
    return v;
}

QDateTime satueibi_of(const exifinfo& exif, const QString& path) {
    // The file's own date is looked up only when the EXIF date cannot be used.
    const auto fileDate = [&] {
        bool error = false;
        return get_filedate(path, error);
    };
    const QStringView t = exif.datetimeoriginal;
    // Ten characters keep the three slices below within the text. "2023:04:05 10:11:12" gives
    // 2023, 4 and 5; the separators are not compared and the time of day is dropped.
    if (!exif.hasexif || !t.startsWith(QLatin1Char('2')) || t.size() < 10) return fileDate();
    bool ok1 = false, ok2 = false, ok3 = false;
    const QDate day(date_field(t.sliced(0, 4), &ok1), date_field(t.sliced(5, 2), &ok2), date_field(t.sliced(8, 2), &ok3));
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
