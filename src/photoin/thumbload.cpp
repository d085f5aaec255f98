#include "photoin/thumbload.h"

#include <libexif/exif-data.h>

#include <QBuffer>
#include <QImageReader>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <cmath>

namespace t4 {

QByteArray exif_thumbnail_bytes(const QString& path) {
    QByteArray out;
    ExifData* ed = exif_data_new_from_file(QFile::encodeName(path).constData());
    if (!ed) return out;
    if (ed->data && ed->size > 0) out = QByteArray(reinterpret_cast<const char*>(ed->data), int(ed->size));
    exif_data_unref(ed);
    return out;
}

bool jpeg_has_exif_thumbnail(const QString& path) { return !exif_thumbnail_bytes(path).isEmpty(); }

QSize fit_into_cell(const QSize& image, const QSize& box) {
    if (image.isEmpty() || box.isEmpty()) return box;
    const double a = double(image.height()) / image.width();
    if (double(box.height()) / box.width() >= a)
        return {box.width(), std::max(1, int(std::lround(box.width() * a)))};
    return {std::max(1, int(std::lround(box.height() / a))), box.height()};
}

QImage load_cell_picture(const QString& path, const QSize& box, bool useExifThumb) {
    if (useExifThumb) {
        const QByteArray thumb = exif_thumbnail_bytes(path);
        if (!thumb.isEmpty()) {
            QImage img;
            if (img.loadFromData(thumb)) return img;
        }
    }
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (size.isValid() && !box.isEmpty()) {
        if (reader.transformation() & QImageIOHandler::TransformationRotate90) size.transpose();
        QSize fitted = fit_into_cell(size, box);
        if (fitted.width() < size.width()) {
            if (reader.transformation() & QImageIOHandler::TransformationRotate90) fitted.transpose();
            reader.setScaledSize(fitted);
        }
    }
    return reader.read();
}

std::vector<QImage> load_cell_pictures(const QStringList& paths, const QSize& box, int threads, bool useExifThumb) {
    std::vector<QImage> out(paths.size());
    if (threads == 1) {
        for (int i = 0; i < paths.size(); ++i) out[i] = load_cell_picture(paths[i], box, useExifThumb);
        return out;
    }
    QThreadPool pool;
    if (threads > 0) pool.setMaxThreadCount(threads);
    std::vector<int> idx(paths.size());
    for (int i = 0; i < paths.size(); ++i) idx[i] = i;
    QtConcurrent::blockingMap(&pool, idx, [&](int i) { out[i] = load_cell_picture(paths[i], box, useExifThumb); });
    return out;
}

}  // namespace t4
