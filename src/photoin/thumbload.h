// Small pictures of photos: the EXIF thumbnail when the JPEG carries one, else the picture
// decoded straight to the wanted size. Decoding is thread-safe and may run on worker threads.
#pragma once

#include "common/exif.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <vector>

namespace t4 {


// Size of a picture of size `image` fitted into `box` keeping its proportions: box-wide when
// box height / box width >= image height / image width, else box-high.
QSize fit_into_cell(const QSize& image, const QSize& box);

// The picture for a cell of size box: the EXIF thumbnail (useExifThumb) or the file decoded at
// the fitted size, EXIF orientation applied. Null image when the file cannot be read.
QImage load_cell_picture(const QString& path, const QSize& box, bool useExifThumb = true);

// The pictures of many files; threads 1 decodes on the calling thread, 0 uses every core.
std::vector<QImage> load_cell_pictures(const QStringList& paths, const QSize& box, int threads = 0,
                                       bool useExifThumb = true);

}  // namespace t4
