#include "album/albumcell.h"

#include "common/userdialogs.h"
#include "dxfraster/dxfraster.h"
#include "platform/reducedcopy.h"
#include "platform/delphi.h"
#include "platform/errorchain.h"
#include "platform/picturecheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <cmath>


namespace t4 {

namespace {

void tell(const CellImageContext& ctx, const QString& text) {
    if (ctx.dialogs) ctx.dialogs->information(text);
}

// Writes the image to dst in the format of the source, replacing dst in one step.
bool saveLike(const QImage& img, const QByteArray& format, bool progressive, const QString& dst) {
    plat::CopyEncoding enc;
    enc.format = format;
    if (enc.format == "gif") enc.format = "png";  // no GIF writer here: the reader goes by content
    if (enc.format.isEmpty()) enc.format = "jpeg";
    const bool jpeg = enc.format == "jpeg";
    enc.quality = jpeg ? 75 : -1;
    enc.progressive = jpeg && progressive;
    return plat::writeReducedCopy(img, dst, enc);
}

}  // namespace

QString cell_cache_name(const QString& cachefolder, const QString& resolvedPath) {
    return plat::reducedCopyPath(cachefolder, resolvedPath);
}

QString album_cell_image(const QString& stored, const CellImageContext& ctx) {
    return plat::guarded(10010, [&] {
        QString resolved;
        if (!ctx.resolve || !ctx.resolve(stored, resolved) || resolved.isEmpty() || !QFileInfo::exists(resolved))
            return ctx.blankPicture();
        if (has_exif_thumbnail(resolved)) return resolved;
        const QString cache = cell_cache_name(ctx.cachefolder, resolved);
        if (cache.isEmpty()) return resolved;
        if (!plat::isCurrentReducedCopy(cache, resolved)) make_cell_copy(resolved, cache, ctx);
        return cache;
    });
}

bool make_cell_copy(const QString& src0, const QString& dst, const CellImageContext& ctx) {
    return plat::guarded(12203, [&] {
        QString src = src0;
        const int sep = src.indexOf(QStringLiteral("\"!%"));
        if (sep >= 0) src = src.left(sep);
        const QString lower = src.toLower();
        QString load = src;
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
            return plat::storeReducedCopy(dst, dxf::encode_tiff_g4(dxf::rasterise_dxf(d, std::max(1, ctx.minpixelcount) * 10000.0)));
        }
        if (!QFileInfo::exists(load) && lower.endsWith(QStringLiteral(".saf"))) load = ctx.blankPicture();
        QImageReader reader(load);
        reader.setAutoTransform(true);
        const QByteArray format = reader.format();
        const QSize full = reader.size();
        if (!reader.canRead() || !full.isValid()) {
            tell(ctx, QStringLiteral("error #4993-3\r下記のファイルは読み込めない画像形式です。\r   ") + src);
            return false;
        }
        if (format == "gif") tell(ctx, QStringLiteral("#9878-2 type=6   filename=") + src);
        QImage img = plat::readShrunkPicture(reader, ctx.minpixelcount);
        if (img.isNull()) {
            tell(ctx, QStringLiteral("error #4993-3\r下記のファイルは読み込めない画像形式です。\r   ") + src);
            return false;
        }
        if (!QDir().mkpath(QFileInfo(dst).absolutePath())) plat::fail(QStringLiteral("フォルダを作成できません: ") + dst);
        return saveLike(img, format, format == "jpeg" && plat::isProgressiveJpegFile(load), dst);
    });
}

bool reduce_to_pixel_count(const QString& src, const QString& dst, double x, const CellImageContext& ctx) {
    return plat::guarded(12204, [&] {
        QImageReader reader(src);
        reader.setAutoTransform(true);
        const QByteArray format = reader.format();
        if (format != "jpeg" && format != "bmp" && format != "tiff") return false;
        const QSize full = reader.size();
        if (!full.isValid()) {
            tell(ctx, QStringLiteral("error #4913\r下記のファイルは読み込めない画像形式です。\r   ") + src);
            return false;
        }
        const double P = double(full.width()) * full.height();
        if (x * 10000.0 <= P) {
            bool resizeFailed = false;
            const QImage img = plat::readShrunkPicture(reader, x, &resizeFailed);
            if (img.isNull() && resizeFailed) {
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
        QFile in(src);
        if (!in.open(QIODevice::ReadOnly)) return false;
        return plat::storeReducedCopy(dst, in.readAll());
    });
}

QImage load_cell_image(const QString& cellPath) {
    if (has_exif_thumbnail(cellPath)) {
        QImage t = exif_thumbnail(cellPath);
        if (!t.isNull()) return t;
    }
    QImageReader r(cellPath);
    r.setAutoTransform(true);
    return r.read();
}

QSize fit_into_box(QSize image, QSize box) {
    if (image.isEmpty()) return box;
    const double r = double(image.height()) / image.width();
    if (double(box.height()) / box.width() >= r)
        return QSize(box.width(), int(plat::delphi::round(box.width() * r)));
    return QSize(int(plat::delphi::round(box.height() / r)), box.height());
}

}  // namespace t4
