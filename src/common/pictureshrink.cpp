#include "common/pictureshrink.h"

#include "platform/delphi.h"

#include <QImageReader>
#include <algorithm>
#include <cmath>

namespace t4 {

QSize shrunk_picture_size(QSize size, double pixels10k) {
    const double budget = pixels10k * 10000.0;
    const double p = double(size.width()) * size.height();
    if (p <= budget || p <= 0) return size;
    const double d = std::sqrt(budget / p);
    const QSize rounded(std::max(1, int(plat::delphi::round(size.width() * d))),
                        std::max(1, int(plat::delphi::round(size.height() * d))));
    if (double(rounded.width()) * rounded.height() <= budget) return rounded;
    // Rounding up may pass the limit (a delivery's pixel limit is a hard one): cut instead.
    return QSize(std::max(1, int(size.width() * d)), std::max(1, int(size.height() * d)));
}

QImage read_shrunk_picture(QImageReader& reader, double pixels10k) {
    const QSize full = reader.size();
    if (!full.isValid()) return QImage();
    const QSize target = shrunk_picture_size(full, pixels10k);
    if (target != full) reader.setScaledSize(target);
    QImage img = reader.read();
    // A turned photograph comes out with its sides exchanged.
    const QSize want = reader.autoTransform() && (reader.transformation() & QImageIOHandler::TransformationRotate90)
                           ? target.transposed() : target;
    if (!img.isNull() && target != full && img.size() != want)
        img = img.scaled(want, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return img;
}

}  // namespace t4
