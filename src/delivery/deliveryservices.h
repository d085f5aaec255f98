// What the delivery writers need from the rest of the main program. The main window fills these
// in; default_delivery_services() gives working defaults for headless use and tests.
#pragma once

#include "delivery/xmltext.h"
#include "platform/picturecheck.h"

#include <QDateTime>
#include <QFileInfo>
#include <QString>
#include <functional>
#include <memory>

namespace t4 {

class PhotoChecks;

struct tdeliveryservices {
    // Half-width katakana to full-width, full-width digits and letters to half-width.
    ttextconv convert_zenhan;
    // Empty when the value contains "未入力", else the value without outer blanks.
    ttextconv clear_if_minyuuryoku;
    // Leading and trailing half-width and full-width blanks removed.
    ttextconv trim_spaces;
    // The usable full path of a stored photo or drawing name; empty when not found. The photos
    // are looked up a little ahead of their turn. With `stamp`, the stamp of the file found as
    // the look-up saw it (unknown when it took none): the photo checks then look no further.
    std::function<QString(const QString& name, plat::FileStamp* stamp)> resolve_file;
    // Placeholder of a slot without a photo.
    std::function<bool(const QString&)> is_blank_picture;
    // Writes the image reduced to at most pixels10k × 10,000 pixels; false when it cannot.
    std::function<bool(const QString& source, const QString& target, double pixels10k)> reduce_to_pixel_count;
    // Shooting date of a photo: EXIF DateTimeOriginal first, else the file's date.
    std::function<QDateTime(const QString&)> shooting_date;
    // The same from an open handle of the photo at path (read from its start, position kept),
    // given the file's first bytes already read from it (head, possibly all of it); when unset,
    // shooting_date is asked with the path.
    std::function<QDateTime(const QString& path, int fd, QByteArrayView head)> shooting_date_fd;
    // The usable path of a document's linked file (its own place or its copy among the imported
    // files); empty when neither exists.
    std::function<QString(const QString&)> resolve_linkedfile;
    // The file to deliver for a drawing (a raster image for a DXF drawing); empty when it cannot
    // be made, with *why when the cause is not the drawing's own (the DXF reader cannot be
    // loaded).
    std::function<QString(const QString& path, QString* why)> rasterize_dxf;
    // Plain message or information box; the writer goes on.
    std::function<void(const QString&)> notice;
    // One line of the trace log.
    std::function<void(const QString&)> log;
    // Progress 0..100 with a caption.
    std::function<void(const QString& caption, int percent)> progress;
    // What earlier checks found of the photo files: an unchanged photo checked before is not read
    // again, and one found damaged when it was taken in is named. None: every photo is read.
    std::shared_ptr<PhotoChecks> photo_checks;
    // Told why the new verdicts could not be saved (the user-data folder cannot be made or is
    // full); empty: nothing said.
    std::function<void(const QString&)> checks_unkept;

    // rasterize_dxf under its routine number; empty when there is none.
    QString rasterized(const QString& path, QString* why) const;
    // The file to deliver for a source file: a DXF drawing's raster copy, any other file itself.
    // Raises "error #4233 " with the drawing's path when a DXF drawing cannot be converted.
    QString delivered(const QString& path) const;
    // The "error #4233 " message of a DXF drawing that could not be converted, with the cause
    // rasterize_dxf gave (none: the drawing cannot be read); a cause beginning with kDxfNotSaved
    // (the drawing was read, its copy not saved) gives that message instead.
    static QString dxf_not_converted(const QString& path, const QString& why);
    // resolve_file; the name itself when there is none.
    QString resolved(const QString& name, plat::FileStamp* stamp = nullptr) const {
        if (stamp) *stamp = {};
        return resolve_file ? resolve_file(name, stamp) : name;
    }
    QString linked(const QString& s) const {
        if (resolve_linkedfile) return resolve_linkedfile(s);
        return QFileInfo(s).isFile() ? s : QString();
    }
    QString zenhan(const QString& s) const { return convert_zenhan ? convert_zenhan(s) : s; }
    QString clear(const QString& s) const { return clear_if_minyuuryoku ? clear_if_minyuuryoku(s) : s; }
    QString trim(const QString& s) const { return trim_spaces ? trim_spaces(s) : s.trimmed(); }
    bool blank(const QString& s) const { return is_blank_picture ? is_blank_picture(s) : s.isEmpty(); }
    void tell(const QString& s) const { if (notice) notice(s); }
    void trace(const QString& s) const { if (log) log(s); }
};

// How rasterize_dxf's cause begins when the raster copy could not be saved.
inline const QString kDxfNotSaved = QStringLiteral("error #5544");

tdeliveryservices default_delivery_services();

// A date as "%4d-%.2d-%.2d"; empty for an invalid date.
QString hyphen_date(const QDate& d);

}  // namespace t4
