#include "common/exif.h"

#include "platform/lazylibrary.h"

#include <QFile>
#include <libexif/exif-data.h>

namespace t4 {

namespace {

// libexif is opened on the first thumbnail read: the sorter's start reads none.
struct ExifReader {
    decltype(&exif_data_new_from_file) newFromFile = nullptr;
    decltype(&exif_data_unref) unref = nullptr;
};

const ExifReader& exifReader() {
    static const ExifReader reader = [] {
        static plat::LazyLibrary lib(TESSEL_LIBEXIF_SONAME);
        ExifReader r;
        r.newFromFile = lib.function<decltype(&exif_data_new_from_file)>("exif_data_new_from_file");
        r.unref = lib.function<decltype(&exif_data_unref)>("exif_data_unref");
        if (!r.newFromFile || !r.unref) r = ExifReader();
        return r;
    }();
    return reader;
}

}  // namespace

QByteArray exif_thumbnail_bytes(const QString& path) {
    QByteArray out;
    const ExifReader& exif = exifReader();
    if (!exif.newFromFile) return out;
    ExifData* ed = exif.newFromFile(QFile::encodeName(path).constData());
    if (!ed) return out;
    if (ed->data && ed->size > 0) out = QByteArray(reinterpret_cast<const char*>(ed->data), int(ed->size));
    exif.unref(ed);
    return out;
}

bool has_exif_thumbnail(const QString& path) {
    const QString lower = path.toLower();
    if (!lower.endsWith(QLatin1String(".jpg")) && !lower.endsWith(QLatin1String(".jpeg"))) return false;
    return !exif_thumbnail_bytes(path).isEmpty();
}

QImage exif_thumbnail(const QString& path) {
    const QString lower = path.toLower();
    if (!lower.endsWith(QLatin1String(".jpg")) && !lower.endsWith(QLatin1String(".jpeg"))) return QImage();
    const QByteArray b = exif_thumbnail_bytes(path);
    return b.isEmpty() ? QImage() : QImage::fromData(b);
}

}  // namespace t4
