/*
 * Gets the thumbnail stored in a photo's EXIF block, as raw bytes or as a decoded image. The other
 * two functions test the extension first and then rely on exif_thumbnail_bytes, where an empty
 * result covers a missing library, an unreadable file and a photo without a thumbnail.
 */
#include "common/exif.h"
#include "common/exiflibrary.h"
#include "platform/userfile.h"

#include <QFile>

namespace t4 {

QByteArray exif_thumbnail_bytes(const QString& path) {
    QByteArray out;
    const ExifLibrary* exif = exif_library();
    // The library opens the path itself: it is not given what would hold it (a pipe).
    if (!exif || plat::notAFile(path)) return out;
    ExifData* ed = exif->data_new_from_file(QFile::encodeName(path).constData());
    if (!ed) return out;
    // A deep copy, because the bytes belong to ed and go with the unref below.
    if (ed->data && ed->size > 0) out = QByteArray(reinterpret_cast<const char*>(ed->data), int(ed->size));
    exif->data_unref(ed);
    return out;
}

bool has_exif_thumbnail(const QString& path) {
    const QString lower = path.toLower();
    if (!lower.endsWith(QLatin1String(".jpg")) && !lower.endsWith(QLatin1String(".jpeg"))) return false;
    return !exif_thumbnail_bytes(path).isEmpty();
}

QImage exif_thumbnail(const QString& path, bool* undecodable) {
    // Cleared before the early returns, so a wrong extension or a missing thumbnail does not count
    // as undecodable.
    if (undecodable) *undecodable = false;
    const QString lower = path.toLower();
    if (!lower.endsWith(QLatin1String(".jpg")) && !lower.endsWith(QLatin1String(".jpeg"))) return QImage();
    const QByteArray b = exif_thumbnail_bytes(path);
    if (b.isEmpty()) return QImage();
    QImage img = QImage::fromData(b);
    if (img.isNull() && undecodable) *undecodable = true;
    return img;
}

}  // namespace t4
