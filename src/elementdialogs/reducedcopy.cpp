#include "elementdialogs/reducedcopy.h"

#include "common/pictureshrink.h"
#include "dxfraster/dxfraster.h"
#include "elementdialogs/dialogframe.h"
#include "pageengine/gazou.h"
#include "pageengine/message.h"
#include "platform/atomicfile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

namespace edlg {

QString reducedcopy_folder(const DialogHost& h) {
    return h.reducedCopyFolder.isEmpty() ? QDir(h.data()).filePath(QStringLiteral("画素数低減ファイルズ"))
                                         : h.reducedCopyFolder;
}

QString reducedcopy_path(const DialogHost& host, const QString& file) {
    return QDir(reducedcopy_folder(host)).filePath(pe::reducedpixel_name(QFileInfo(file).absoluteFilePath()));
}

QString get_reducedpixel_filename(const DialogHost& host, const QString& file) {
    if (pe::is_blank_picture(file)) return host.placeholderImage();
    if (pe::is_dxf_file(file)) return file;
    const QFileInfo copy(reducedcopy_path(host, file));
    if (copy.isFile() && copy.lastModified() >= QFileInfo(file).lastModified()) return copy.filePath();
    return file;
}

namespace {

bool unreadable(const QString& file) {
    pe::showMessage(QStringLiteral("error #43\r下記のファイルは読み込めない画像形式ですので、アルバム作成を中断します。。\r   ") + file);
    return false;
}

bool writeCopy(const QImage& img, const QString& target, const QByteArray& format) {
    if (!QDir().mkpath(QFileInfo(target).absolutePath())) return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (format == "jpeg") writer.setQuality(75);
    return writer.write(img) && plat::writeFileAtomic(target, bytes);
}

}  // namespace

bool make_reducedpixel_file(const DialogHost& host, const QString& file, double& ratio, int pixels10k) {
    const QString target = reducedcopy_path(host, file);
    const double limit10k = std::max(pixels10k, 1);
    if (pe::is_dxf_file(file)) {
        dxf::DxfDrawing d;
        if (!dxf::read_dxf(file, &d) || d.empty()) return unreadable(file);
        const QImage img = dxf::rasterise_dxf(d, limit10k * 10000.0);
        if (img.isNull()) return unreadable(file);
        ratio = double(img.height()) / img.width();
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !dxf::save_tiff_g4(img, target))
            pe::showMessage(QStringLiteral("error #5544"));
        return true;
    }
    QImageReader reader(file);
    reader.setAutoTransform(true);
    const QByteArray format = reader.format();
    QSize size = reader.size();
    if (format.isEmpty() || !size.isValid()) return unreadable(file);
    if (reader.transformation() & QImageIOHandler::TransformationRotate90) size.transpose();
    ratio = double(size.height()) / size.width();
    const bool tiff = format == "tiff";
    const double limit = (tiff ? 3 : 1) * limit10k;
    if (double(size.width()) * size.height() < limit * 10000.0) {
        QFile::remove(target);
        return true;
    }
    const QImage img = t4::read_shrunk_picture(reader, limit);
    if (img.isNull()) return unreadable(file);
    if (!writeCopy(img, target, format == "jpg" ? QByteArray("jpeg") : format)) pe::showMessage(QStringLiteral("#4567"));
    return true;
}

}  // namespace edlg
