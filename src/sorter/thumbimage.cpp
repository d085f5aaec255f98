/*
 * Finds or makes the picture for a thumbnail cell. thumbnail_for_cell tries the EXIF thumbnail
 * first; failing that, get_reducedpixel_filename names a file, either a current cached copy or one
 * that make_reducedpixel_image has just written, and read_cell_file decodes it. load_photo serves
 * the larger view and goes round the cache. The functions share the settings in env():
 * get_reducedpixel_filename fills reducedpixelfolder when it is empty, and usable_cached_copy
 * finds nothing while it is empty.
 */
#include "sorter/thumbimage.h"

#include "common/exif.h"
#include "dxfraster/dxfraster.h"
#include "platform/reducedcopy.h"

#include "sorterdata/sortcommon.h"
#include "sorter/thumblayout.h"
#include "platform/userfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <cmath>
#include <cstring>

namespace sorter {

using dxf::DxfDrawing;
using dxf::load_dxf_image;
using dxf::rasterise_dxf;
using dxf::read_dxf;
using dxf::encode_tiff_g4;

namespace {

// blank.jpg as shipped beside the program, byte for byte (236 bytes).
constexpr unsigned char kShippedBlank[] = {
    0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01,
    0x00, 0x01, 0x00, 0x00, 0xFF, 0xDB, 0x00, 0x43, 0x00, 0x03, 0x02, 0x02, 0x03, 0x02, 0x02, 0x03,
    0x03, 0x03, 0x03, 0x04, 0x03, 0x03, 0x04, 0x05, 0x08, 0x05, 0x05, 0x04, 0x04, 0x05, 0x0A, 0x07,
    0x07, 0x06, 0x08, 0x0C, 0x0A, 0x0C, 0x0C, 0x0B, 0x0A, 0x0B, 0x0B, 0x0D, 0x0E, 0x12, 0x10, 0x0D,
    0x0E, 0x11, 0x0E, 0x0B, 0x0B, 0x10, 0x16, 0x10, 0x11, 0x13, 0x14, 0x15, 0x15, 0x15, 0x0C, 0x0F,
    0x17, 0x18, 0x16, 0x14, 0x18, 0x12, 0x14, 0x15, 0x14, 0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x78,
    0x00, 0xA0, 0x01, 0x01, 0x11, 0x00, 0xFF, 0xC4, 0x00, 0x15, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x09, 0xFF, 0xC4, 0x00,
    0x14, 0x10, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00, 0xAA, 0x60, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3F, 0xFF, 0xD9,
};

bool isShippedBlank(const QString& path) {
    QFile f;
    // The length is compared first, so a file of any other size is turned down without being read.
    if (plat::openForReading(f, path) != plat::ReadOpen::opened || f.size() != qint64(sizeof kShippedBlank)) return false;
    const QByteArray bytes = f.readAll();
    // A read that stops early gives fewer bytes than f.size() promised; without this second test
    // memcmp would run past the end of the buffer.
    return bytes.size() == qsizetype(sizeof kShippedBlank) &&
           std::memcmp(bytes.constData(), kShippedBlank, sizeof kShippedBlank) == 0;
}

// The photo's copy in the cache folder.
QString make_reducedpixel_name(const QString& photo) {
    return plat::guarded(10350, [&] { return plat::reducedCopyPath(env().reducedpixelfolder, photo); });
}

}  // namespace

QImage blank_picture(const QString& path) {
    if (!isShippedBlank(path)) return QImage(plat::regularFileOnly(path));
    // What it decodes to: a plain white grey picture of 160 x 120.
    QImage white(160, 120, QImage::Format_Grayscale8);
    // QImage's constructor leaves the pixels uninitialised, so the fill is required. An all-255
    // grey picture is also what picture_is_white and cell_picture recognise, which spares them the
    // scaling.
    white.fill(255);
    return white;
}

bool make_reducedpixel_image(const QString& photo, const QString& target, int sizeUnits, QString* why) {
    return plat::guarded(12203, [&] {
        // Returns false so that a caller can report and fail in one return statement.
        auto tell = [&](const QString& message) {
            if (why) *why = message;
            else t4::program_dialogs().information(message);
            return false;
        };
        auto unreadable = [&] {
            return tell(QStringLiteral("error #4993-3\r下記のファイルは読み込めない画像形式です。\r   ") + photo +
                        QStringLiteral("\rなお、このエラーはファイル名やフォルダ名を変更すると解消する\r可能性があります。"));
        };
        if (photo.toLower().endsWith(QLatin1String(".dxf"))) {
            // Drawings are rasterised at the wanted size and kept as one-bit Group 4 TIFF.
            DxfDrawing d;
            if (!read_dxf(photo, &d) || d.empty()) return unreadable();
            // One unit is 10000 pixels, so 5 units ask for about 50000; the factor is a double,
            // which keeps a large sizeUnits from overflowing an int.
            if (!plat::storeReducedCopy(target, encode_tiff_g4(rasterise_dxf(d, sizeUnits * 10000.0))))
                return tell(QStringLiteral("error #4438"));
            return true;
        }
        QImageReader r(plat::regularFileOnly(photo));
        r.setAutoTransform(true);
        // The size normally comes from the file's header, so a file that gives none is refused
        // before decoding is tried.
        if (!r.size().isValid()) return unreadable();
        static const QList<QByteArray> savedKinds = {"bmp", "jpeg", "gif", "tiff"};
        // Only a notice: it is shown even when why is given, and the work goes on to write the
        // copy.
        if (!savedKinds.contains(r.format()))
            t4::program_dialogs().information(QStringLiteral("#9878-22 type=") + QString::fromLatin1(r.format()) +
                                              QStringLiteral("   filename=") + photo);
        bool resizeFailed = false;
        bool memoryShort = false;
        const QImage img = plat::readShrunkPicture(r, sizeUnits, &resizeFailed, &memoryShort);
        // Memory failures must be picked out before the plain null test below, which would
        // otherwise report them as an unreadable format. When both flags are set, memoryShort
        // decides the reason.
        if (img.isNull() && (resizeFailed || memoryShort)) {
            return tell(QStringLiteral("#4567\r下記の写真は表示できません。\r   ") + photo + QLatin1Char('\r') +
                        (memoryShort ? plat::unreadablePictureReason(photo)
                                     : QStringLiteral("縮小するためのメモリが足りません。")));
        }
        if (img.isNull()) return unreadable();
        const QString suffix = QFileInfo(photo).suffix().toLower();
        // The copy's format follows the photo's suffix, not the format the reader found: "a.tif"
        // gives TIFF, "a.gif" PNG, and "a.png" falls through to JPEG.
        const char* fmt = suffix == QLatin1String("bmp") ? "bmp" : suffix.startsWith(QLatin1String("tif")) ? "tiff"
                        : suffix == QLatin1String("gif") ? "png" : "jpeg";
        return plat::writeReducedCopy(img, target, {fmt, 75});
    });
}

QString get_reducedpixel_filename(const QString& photo, double pixelCount, double screenWidth, QString* why) {
    return plat::guarded(10409, [&] {
        QString p = photo;
        if (p.contains(QLatin1Char('?'))) {
            t4::program_dialogs().information(QStringLiteral("error #4320 enterno=1 ") + p);
            // Everything from the first "?" on is dropped, so "a.jpg?1" goes on as "a.jpg".
            p = p.left(p.indexOf(QLatin1Char('?')));
        }
        if (is_blank_picture(p)) return env().sortprogramfolder + QStringLiteral("/blank.jpg");
        SortEnv& e = env();
        // Settled at first need and then kept in env(), so that later copies are named in the same
        // folder.
        if (e.reducedpixelfolder.isEmpty())
            e.reducedpixelfolder = plat::usedReducedCopyFolder(plat::workReducedCopyFolder(e.sortworkingfolder));
        const QString copy = make_reducedpixel_name(p);
        // A current copy wins over the "spath/" rule below. With forcereduce set the copy is
        // passed over, so an "spath/" photo is then shown itself and any other is reduced again.
        if (!e.forcereduce && plat::isCurrentReducedCopy(copy, p)) return copy;
        if (p.contains(QStringLiteral("spath/"))) return p;
        // The size argument 0 has the size worked out from the cell and the screen: a cell 200
        // high asks for 40000 pixels, and on a screen 1024 wide that gives the larger of 4 and
        // round(4.8), so 5 units.
        return make_reducedpixel_image(p, copy, reduced_size_units(0, screenWidth, pixelCount), why) ? copy : QString();
    });
}

QImage exif_thumbnail_for_cell(const QString& photo, int cellHeight, bool* undecodable) {
    const QImage exif = t4::exif_thumbnail(photo, undecodable);
    // Areas are compared, not heights: a 160 x 120 thumbnail has 19200 pixels and serves cells up
    // to 138 high (19044). The products are doubles to avoid int overflow.
    if (!exif.isNull() && double(exif.width()) * exif.height() >= double(cellHeight) * cellHeight) return exif;
    return QImage();
}

QString usable_cached_copy(const QString& photo) {
    const SortEnv& e = env();
    if (e.forcereduce || e.reducedpixelfolder.isEmpty()) return QString();
    const QString copy = make_reducedpixel_name(photo);
    if (plat::isCurrentReducedCopy(copy, photo)) return copy;
    // A copy that exists but is out of date is not tried again, as connecting the folder would not
    // renew it; only a missing one is worth the connection.
    if (QFileInfo::exists(copy) || !connect_network_folder(copy)) return QString();
    return plat::isCurrentReducedCopy(copy, photo) ? copy : QString();
}

QImage thumbnail_for_cell(const QString& photo, int cellHeight, double screenWidth) {
    const QImage exif = exif_thumbnail_for_cell(photo, cellHeight);
    if (!exif.isNull()) return exif;
    const QString f = get_reducedpixel_filename(photo, double(cellHeight) * cellHeight, screenWidth);
    return f.isEmpty() ? QImage() : read_cell_file(f);
}

QImage read_cell_file(const QString& file) {
    QImageReader r(plat::regularFileOnly(file));
    // The file may be the photo itself, for an "spath/" path, so its orientation has to be applied
    // here as well.
    r.setAutoTransform(true);
    return r.read();
}

QImage load_photo(const QString& path, const QSize& fit) {
    if (path.toLower().endsWith(QLatin1String(".dxf"))) return load_dxf_image(path, fit);
    QImageReader r(plat::regularFileOnly(path));
    r.setAutoTransform(true);
    QSize s = r.size();
    // Some formats cannot tell their size before decoding; such a picture is read whole and not
    // fitted.
    if (!s.isValid()) return r.read();
    // r.size() is the size as stored, before the turn, so width and height are swapped for a
    // quarter turn to fit the upright picture. The Rotate90 bit is also part of Qt's 270 degree
    // value.
    if (r.transformation() & QImageIOHandler::TransformationRotate90) s.transpose();
    // Fitted into the view; a BMP or TIFF past Qt's allocation limit is read whole for a moment.
    if (fit.isValid() && !fit.isEmpty() && (s.width() > fit.width() || s.height() > fit.height()))
        s = s.scaled(fit, Qt::KeepAspectRatio);
    // The fitted size is passed on as an area: 6000 x 4000 into 1200 x 1000 becomes 1200 x 800, or
    // 96 units. A very thin picture can scale to a side of 0, which the max lifts to 1.
    return plat::readShrunkPicture(r, double(std::max(s.width(), 1)) * std::max(s.height(), 1) / 10000.0);
}

}  // namespace sorter
