/*
 * Picks, makes and loads the small pictures shown in album cells. A stored name is resolved to a
 * file, and that file is shown directly if it carries an EXIF thumbnail; otherwise a reduced copy
 * in the cache folder stands in for it and is rebuilt when it is no longer current. Loading
 * repeats the thumbnail test, so a path chosen in the first step yields the thumbnail in the
 * second. A separate path reduces a picture to a requested size for delivery and shares the
 * readers, messages and save rules. Pixel budgets are in units of 10,000 pixels throughout.
 */
#include "album/albumcell.h"

#include "common/userdialogs.h"
#include "dxfraster/dxfraster.h"
#include "platform/reducedcopy.h"
#include "platform/delphi.h"
#include "platform/errorchain.h"
#include "platform/picturecheck.h"
#include "platform/userfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <cmath>


namespace t4 {

namespace {

// Without a dialogs object in the context the message is dropped, and the caller's return value is
// the only sign of a refusal.
void tell(const CellImageContext& ctx, const QString& text) {
    if (ctx.dialogs) ctx.dialogs->information(text);
}

// Writes the image to dst in the format of the source, replacing dst in one step.
bool saveLike(const QImage& img, const QByteArray& format, bool progressive, const QString& dst) {
    plat::CopyEncoding enc;
    enc.format = format;
    if (enc.format == "gif") enc.format = "png";  // no GIF writer here: the reader goes by content
    // An empty format is saved as JPEG, and so gets the JPEG quality and progressive settings
    // below.
    if (enc.format.isEmpty()) enc.format = "jpeg";
    const bool jpeg = enc.format == "jpeg";
    enc.quality = jpeg ? 75 : -1;
    enc.progressive = jpeg && progressive;
    return plat::writeReducedCopy(img, dst, enc);
}

// The Compression tag (259) of a TIFF file's first picture; 0 when it cannot be told.
int tiffCompression(const QString& path) {
    // Reads only the header and the first directory. 0 (cannot be told) and 1 (uncompressed) are
    // kept apart, though make_cell_copy treats both as not compressed.
    QFile f;
    if (plat::openForReading(f, path) != plat::ReadOpen::opened) return 0;
    const QByteArray head = f.read(8);
    if (head.size() < 8) return 0;
    const bool little = head.startsWith("II");
    if (!little && !head.startsWith("MM")) return 0;
    // Builds the value from the most significant byte down, whichever order the file uses. In an
    // "II" file the bytes 2A 00 are taken as 00, then 2A, giving 42; in an "MM" file 00 2A is
    // taken as it stands.
    auto number = [little](const QByteArray& b, int at, int size) {
        quint32 v = 0;
        for (int i = 0; i < size; ++i) {
            const quint32 byte = quint8(b.at(at + (little ? size - 1 - i : i)));
            v = (v << 8) | byte;
        }
        return v;
    };
    if (number(head, 2, 2) != 42 || !f.seek(number(head, 4, 4))) return 0;
    const QByteArray countBytes = f.read(2);
    if (countBytes.size() < 2) return 0;
    const quint32 count = number(countBytes, 0, 2);
    const QByteArray entries = f.read(qint64(count) * 12);
    // The second test stops at the last whole 12-byte entry, so a count larger than the data left
    // in the file never reads past the buffer.
    for (quint32 i = 0; i + 1 <= count && int(i * 12 + 12) <= entries.size(); ++i) {
        const int at = int(i * 12);
        if (number(entries, at, 2) != 259) continue;
        return int(number(entries, at + 8, 2));  // SHORT, left-aligned in the value field
    }
    return 1;  // no tag: uncompressed
}

// Always returns false, so a caller can report and refuse in one return statement.
bool unreadable(const CellImageContext& ctx, const QString& src) {
    tell(ctx, QStringLiteral("error #4993-3\r下記のファイルは読み込めない画像形式です。\r   ") + src);
    return false;
}

// Tells why a picture that is not a regular file is not read; false when it is one (or absent).
bool notAPicture(const CellImageContext& ctx, const QString& number, const QString& path) {
    // True means the caller must stop, as the user has already been told. It runs before a
    // QImageReader is set up on the path.
    const QString why = plat::notRegularFileReason(path);
    if (why.isEmpty()) return false;
    tell(ctx, number + QStringLiteral("\r下記のファイルは読み込めません（%1）。\r   ").arg(why) + path);
    return true;
}

}  // namespace

QString cell_cache_name(const QString& cachefolder, const QString& resolvedPath) {
    return plat::reducedCopyPath(cachefolder, resolvedPath);
}

QString album_cell_image(const QString& stored, const CellImageContext& ctx) {
    return plat::guarded(10010, [&] {
        QString resolved;
        // An unset resolver, a failed or empty resolution and a missing file all end in the blank
        // picture.
        if (!ctx.resolve || !ctx.resolve(stored, resolved) || resolved.isEmpty() || !QFileInfo::exists(resolved))
            return ctx.blankPicture();
        if (has_exif_thumbnail(resolved)) return resolved;
        const QString cache = cell_cache_name(ctx.cachefolder, resolved);
        // With no cache name there is nowhere to put a copy, so the full picture itself is shown.
        if (cache.isEmpty()) return resolved;
        // The result of the copy is not looked at: the cache path is returned either way, and a
        // failure shows up as a null image when the cell is loaded.
        if (!plat::isCurrentReducedCopy(cache, resolved)) make_cell_copy(resolved, cache, ctx);
        return cache;
    });
}

bool make_cell_copy(const QString& src0, const QString& dst, const CellImageContext& ctx) {
    return plat::guarded(12203, [&] {
        QString src = src0;
        // Anything from the marker "!% onward is cut off before the name is used: photo.jpg"!%abc
        // becomes photo.jpg. The extension tests below depend on this.
        const int sep = src.indexOf(QStringLiteral("\"!%"));
        if (sep >= 0) src = src.left(sep);
        const QString lower = src.toLower();
        QString load = src;
        // From here on load is the file that is read, while src stays the name shown in messages.
        if (lower.endsWith(QStringLiteral(".saf"))) load = ctx.exefolder + QStringLiteral("/BLANK.JPG");
        if (lower.endsWith(QStringLiteral(".dxf"))) {
            // A DXF drawing is drawn into a one-bit Group 4 TIFF of the pixel budget.
            dxf::DxfDrawing d;
            QString why;
            if (!dxf::read_dxf(src, &d, &why) || d.empty()) {
                tell(ctx, QStringLiteral("error #4993-3\r下記のファイルは読み込めない画像形式です。\r   ") + src +
                              (why.isEmpty() ? QString() : QStringLiteral("\r") + why));
                return false;
            }
            // A minimum of 30 gives a budget of 300,000 pixels; zero or a negative value counts as
            // 1, so 10,000.
            return plat::storeReducedCopy(dst, dxf::encode_tiff_g4(dxf::rasterise_dxf(d, std::max(1, ctx.minpixelcount) * 10000.0)));
        }
        // Second fallback for a .saf name, used when the program folder has no BLANK.JPG.
        if (!QFileInfo::exists(load) && lower.endsWith(QStringLiteral(".saf"))) load = ctx.blankPicture();
        if (notAPicture(ctx, QStringLiteral("error #4993-3"), load)) return false;
        QImageReader reader(plat::regularFileOnly(load));
        reader.setAutoTransform(true);
        const QByteArray format = reader.format();
        const QSize full = reader.size();
        if (!reader.canRead() || !full.isValid()) return unreadable(ctx, src);
        // These two messages are notes, not refusals: the copy is still made, a GIF ending up as
        // PNG.
        if (format == "gif") tell(ctx, QStringLiteral("#9878-2 type=6   filename=") + src);
        else if (format != "bmp" && format != "jpeg" && format != "tiff")
            tell(ctx, QStringLiteral("#9878-2 type=") + QString::fromLatin1(format) + QStringLiteral("   filename=") + src);
        // A picture of its kind that holds no pixels leaves nothing to copy.
        if (full.isEmpty()) {
            tell(ctx, QStringLiteral("error #4932-3"));
            return false;
        }
        bool resizeFailed = false;
        bool memoryShort = false;
        QImage img = plat::readShrunkPicture(reader, ctx.minpixelcount, &resizeFailed, &memoryShort);
        // Lack of memory or a failed resize gets its own message, so a sound picture is not
        // reported as an unreadable format.
        if (img.isNull() && (resizeFailed || memoryShort)) {
            tell(ctx, QStringLiteral("#4567"));
            return false;
        }
        if (img.isNull()) return unreadable(ctx, src);
        // The folder is made only once there is a picture to store, so a refused source leaves no
        // empty folder behind.
        if (!QDir().mkpath(QFileInfo(dst).absolutePath())) plat::fail(QStringLiteral("フォルダを作成できません: ") + dst);
        // A compressed TIFF is kept as a Group 4 TIFF, an uncompressed one as it came.
        if (format == "tiff" && tiffCompression(load) > 1) return plat::storeReducedCopy(dst, dxf::encode_tiff_g4(img));
        return saveLike(img, format, format == "jpeg" && plat::isProgressiveJpegFile(load), dst);
    });
}

bool reduce_to_pixel_count(const QString& src, const QString& dst, double x, const CellImageContext& ctx) {
    return plat::guarded(12204, [&] {
        if (notAPicture(ctx, QStringLiteral("error #4913"), src)) return false;
        QImageReader reader(plat::regularFileOnly(src));
        reader.setAutoTransform(true);
        const QByteArray format = reader.format();
        // Other formats are refused here without a message, unlike in make_cell_copy, which goes
        // on with them.
        if (format != "jpeg" && format != "bmp" && format != "tiff") return false;
        const QSize full = reader.size();
        if (!full.isValid()) {
            tell(ctx, QStringLiteral("error #4913\r下記のファイルは読み込めない画像形式です。\r   ") + src);
            return false;
        }
        // Width times height is the same before and after the EXIF rotation, so the unrotated size
        // from the reader is good enough here.
        const double P = double(full.width()) * full.height();
        // A 2000 x 1500 picture has 3,000,000 pixels. With x = 100 the target of 1,000,000 is
        // reached and the picture is reduced; with x = 400 it falls short, the user is told it has
        // 300.0 units, and the file is passed on as it is.
        if (x * 10000.0 <= P) {
            bool resizeFailed = false;
            bool memoryShort = false;
            const QImage img = plat::readShrunkPicture(reader, x, &resizeFailed, &memoryShort);
            if (img.isNull() && (resizeFailed || memoryShort)) {
                tell(ctx, QStringLiteral("#4506"));
                return false;
            }
            if (img.isNull()) {
                tell(ctx, QStringLiteral("error #4913\r下記のファイルは読み込めない画像形式です。\r   ") + src);
                return false;
            }
            return saveLike(img, format, format == "jpeg" && plat::isProgressiveJpegFile(src), dst);
        }
        if (ctx.dialogs)
            ctx.dialogs->plain(QStringLiteral("下記のファイルは") + plat::delphi::format(QStringLiteral("%6.1f"), {P / 10000.0}) +
                               QStringLiteral("万画素しかありませんが、それを電子成果にいれました。\r   ") + src);
        // Too small to reduce, so the bytes are stored unchanged and no quality is lost to a
        // second encoding.
        QFile in;
        if (plat::openForReading(in, src) != plat::ReadOpen::opened) return false;
        return plat::storeReducedCopy(dst, in.readAll());
    });
}

QImage load_cell_image(const QString& cellPath) {
    // A thumbnail that is announced but cannot be decoded falls through to the full picture. The
    // result is null if that cannot be read either.
    if (has_exif_thumbnail(cellPath)) {
        QImage t = exif_thumbnail(cellPath);
        if (!t.isNull()) return t;
    }
    QImageReader r(plat::regularFileOnly(cellPath));
    r.setAutoTransform(true);
    return r.read();
}

// Keeps the proportions and fills the box in one direction. In a 200 x 200 box a 4000 x 3000 image
// has r = 0.75, so the width rules and the result is 200 x 150; a 3000 x 4000 image has r = 1.33,
// so the height rules and it becomes 150 x 200. An empty image takes the whole box, which also
// avoids dividing by a zero width.
QSize fit_into_box(QSize image, QSize box) {
    if (image.isEmpty()) return box;
    const double r = double(image.height()) / image.width();
    if (double(box.height()) / box.width() >= r)
        return QSize(box.width(), int(plat::delphi::round(box.width() * r)));
    return QSize(int(plat::delphi::round(box.height() / r)), box.height());
}

}  // namespace t4
