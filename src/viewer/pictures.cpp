#include "viewer/pictures.h"

#include "common/exif.h"
#include "dxfraster/dxfraster.h"
#include "platform/reducedcopy.h"
#include "platform/pathutil.h"
#include "viewer/viewersettings.h"
#include "platform/userfile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <vector>

namespace viewer {

QString reducedcopy_folder() {
    return plat::usedReducedCopyFolder(plat::dataReducedCopyFolder(folders().userdatafolder));
}

QString reducedcopy_path(const QString& folder, const QString& path) {
    return plat::reducedCopyPath(folder, path);
}

namespace {

// DXF drawings drawn as pictures; the last few are kept, as a page repaints often.
QImage dxfPicture(const pe::PictureRequest& request) {
    const QFileInfo fi(request.filename);
    if (!fi.isFile()) return QImage();
    QSize size = request.pixels;
    if (!size.isValid() || size.isEmpty()) size = QSize(2970, 2100);
    // Printing asks for no size: about A3 at the print resolution of pictures.
    if (request.forPrint) size = QSize(4080, 2886);
    struct Entry {
        QString key;
        QImage image;
    };
    static std::vector<Entry> cache;
    const QString key = fi.absoluteFilePath() + QLatin1Char('|') + QString::number(fi.lastModified().toMSecsSinceEpoch()) +
                        QLatin1Char('|') + QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height());
    for (const Entry& e : cache)
        if (e.key == key) return e.image;
    const QImage img = dxf::load_dxf_image(request.filename, size);
    if (cache.size() >= 8) cache.erase(cache.begin());
    cache.push_back({key, img});
    return img;
}

}  // namespace

QString drawing_picture_path(const QString& name, const QString& drawingfolder, const QStringList& roots) {
    const QString n = plat::toInternalPath(name.trimmed());
    if (n.isEmpty()) return QString();
    QString path;
    if (QDir::isAbsolutePath(n)) {
        path = n;
    } else {
        if (drawingfolder.isEmpty()) return QString();
        path = plat::joinPath(drawingfolder, n);
    }
    path = QDir::cleanPath(path);
    for (const QString& root : roots)
        if (!root.isEmpty() && plat::liesInside(path, root)) return path;
    return QString();
}

QStringList picture_roots(const QString& drawingfolder, const QString& programfolder) {
    QStringList roots{drawingfolder, QDir::homePath(), programfolder, folders().userdatafolder};
    roots << QStringLiteral("/media") << QStringLiteral("/run/media") << QStringLiteral("/mnt");
    roots.removeAll(QString());
    return roots;
}

pe::ImageSource drawing_pictures(std::function<QString()> drawingfolder, const QString& programfolder) {
    return [drawingfolder = std::move(drawingfolder), programfolder](const pe::PictureRequest& request) {
        const QString folder = drawingfolder ? drawingfolder() : QString();
        pe::PictureRequest resolved = request;
        resolved.filename = drawing_picture_path(request.filename, folder, picture_roots(folder, programfolder));
        if (resolved.filename.isEmpty()) return QImage();
        return viewer_picture(resolved);
    };
}

std::function<bool(const QString&)> drawing_picture_exists(std::function<QString()> drawingfolder,
                                                           const QString& programfolder) {
    return [drawingfolder = std::move(drawingfolder), programfolder](const QString& name) {
        const QString folder = drawingfolder ? drawingfolder() : QString();
        const QString path = drawing_picture_path(name, folder, picture_roots(folder, programfolder));
        return !path.isEmpty() && QFileInfo(path).isFile();
    };
}

QImage viewer_picture(const pe::PictureRequest& request) {
    if (pe::is_dxf_file(request.filename)) return dxfPicture(request);
    if (request.thumbnailOk && !request.forPrint) {
        const QImage thumb = t4::exif_thumbnail(request.filename);
        if (!thumb.isNull()) return thumb;
    }
    return pe::read_picture(request);
}

namespace {

// Writes the reduced copy (a JPEG); false when it cannot be written.
bool writeCopy(const QString& path, const QString& copy, double pixels10k) {
    QImageReader reader(plat::regularFileOnly(path));
    reader.setAutoTransform(true);
    const QImage img = plat::readShrunkPicture(reader, pixels10k);
    return !img.isNull() && plat::writeReducedCopy(img, copy, {"jpeg", 75});
}

}  // namespace

QImage thumbnail_picture(const QString& path, QSize slot, const QString& folder, double pixels10k,
                         bool* thumbUndecodable) {
    if (thumbUndecodable) *thumbUndecodable = false;
    if (!QFileInfo(path).isFile()) return QImage();
    const qint64 slotPixels = qint64(std::max(slot.width(), 1)) * std::max(slot.height(), 1);
    const QImage thumb = t4::exif_thumbnail(path, thumbUndecodable);
    if (!thumb.isNull() && qint64(thumb.width()) * thumb.height() >= slotPixels) return thumb;

    QImageReader probe(plat::regularFileOnly(path));
    const QSize full = probe.size();
    const double limit = pixels10k * 10000;
    QString source = path;
    // The copy serves only slots it can fill; larger slots read the photo itself.
    if (full.isValid() && limit >= double(slotPixels) && double(full.width()) * full.height() > limit &&
        !folder.isEmpty()) {
        const QString copy = reducedcopy_path(folder, path);
        if (!plat::isCurrentReducedCopy(copy, path)) writeCopy(path, copy, pixels10k);
        if (QFileInfo::exists(copy)) source = copy;
    }
    QImageReader reader(plat::regularFileOnly(source));
    reader.setAutoTransform(source == path);
    const QSize size = reader.size();
    if (size.isValid() && slot.isValid() && size.width() > slot.width() && size.height() > slot.height()) {
        const QSize fitted = size.scaled(slot, Qt::KeepAspectRatio);
        // A reader that decodes only whole pictures (TIFF, BMP) would sample a drawing's lines away.
        if (!reader.supportsOption(QImageIOHandler::ScaledSize))
            return plat::readShrunkPicture(reader, double(fitted.width()) * fitted.height() / 10000.0);
        reader.setScaledSize(fitted);
    }
    return reader.read();
}

}  // namespace viewer
