/*
 * Produces small pictures of files, one at a time or in parallel. For each file an embedded
 * thumbnail is tried first, and the image reader is the fallback, told to decode at the size
 * fit_into_cell works out. The batch function runs that same path for each file and returns the
 * results in the order of the paths.
 */
#include "photoin/thumbload.h"
#include "platform/reducedcopy.h"
#include "platform/userfile.h"

#include <QBuffer>
#include <QImageReader>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <cmath>

namespace t4 {

QSize fit_into_cell(const QSize& image, const QSize& box) {
    // This also keeps the divisions below away from zero. Otherwise a 4000 x 3000 image in a 200 x
    // 200 box becomes 200 x 150.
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
            // The thumbnail is returned at its own size, not fitted to the box; an undecodable one
            // falls through to the file.
            if (img.loadFromData(thumb)) return img;
        }
    }
    QImageReader reader(plat::regularFileOnly(path));
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (size.isValid() && !box.isEmpty()) {
        // The reader reports the stored size, before rotation, while the box applies to the
        // upright picture. The flag tested is a bit shared by all quarter turns, mirrored or not.
        if (reader.transformation() & QImageIOHandler::TransformationRotate90) size.transpose();
        QSize fitted = fit_into_cell(size, box);
        if (fitted.width() < size.width()) {
            // A reader that decodes only whole pictures (TIFF, BMP) would sample a drawing's lines away.
            if (!reader.supportsOption(QImageIOHandler::ScaledSize))
                return plat::readShrunkPicture(reader, double(fitted.width()) * fitted.height() / 10000.0);
            // Scaling happens before rotation, so the size is turned back: stored 4000 x 3000 with
            // a quarter turn fits a 200 x 200 box as 150 x 200 and is requested as 200 x 150.
            if (reader.transformation() & QImageIOHandler::TransformationRotate90) fitted.transpose();
            reader.setScaledSize(fitted);
        }
    }
    return reader.read();
}

std::vector<QImage> load_cell_pictures(const QStringList& paths, const QSize& box, int threads, bool useExifThumb) {
    // Sized up front so that each worker writes only its own element and the vector never
    // reallocates.
    std::vector<QImage> out(paths.size());
    if (threads == 1) {
        for (int i = 0; i < paths.size(); ++i) out[i] = load_cell_picture(paths[i], box, useExifThumb);
        return out;
    }
    QThreadPool pool;
    if (threads > 0) pool.setMaxThreadCount(threads);
    // Each worker takes the next picture until none is left.
    std::atomic<int> next{0};
    const int count = int(paths.size());
    const int workers = std::min(std::max(pool.maxThreadCount(), 1), count);
    for (int w = 0; w < workers; ++w)
        pool.start([&] {
            for (int i = next.fetch_add(1); i < count; i = next.fetch_add(1))
                out[size_t(i)] = load_cell_picture(paths[i], box, useExifThumb);
        });
    // The workers hold references to locals of this function, so it must not return before they
    // finish.
    pool.waitForDone();
    return out;
}

}  // namespace t4
