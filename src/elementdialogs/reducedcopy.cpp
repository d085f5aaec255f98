/*
 * Chooses the file that a display reads for a picture, and makes the smaller copy of a picture
 * with too many pixels. Writer and lookup derive the copy's path through the same function, so a
 * copy written by one is found by the other. A picture that cannot be read ends in false with one
 * message; a copy that cannot be written is only reported, and the result stays true because the
 * original can still be shown.
 */
#include "elementdialogs/reducedcopy.h"

#include "dxfraster/dxfraster.h"
#include "elementdialogs/dialogframe.h"
#include "pageengine/gazou.h"
#include "pageengine/message.h"
#include "platform/reducedcopy.h"
#include "platform/userfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace edlg {

QString reducedcopy_folder(const DialogHost& h) {
    return plat::usedReducedCopyFolder(h.reducedCopyFolder.isEmpty() ? plat::dataReducedCopyFolder(h.data())
                                                                      : h.reducedCopyFolder);
}

QString reducedcopy_path(const DialogHost& host, const QString& file) {
    return plat::reducedCopyPath(reducedcopy_folder(host), file);
}

// The DXF test comes before the lookup of a copy, so the TIFF that make_reducedpixel_file stores
// for a drawing is not what this returns.
QString get_reducedpixel_filename(const DialogHost& host, const QString& file) {
    if (pe::is_blank_picture(file)) return host.placeholderImage();
    if (pe::is_dxf_file(file)) return file;
    const QString copy = reducedcopy_path(host, file);
    return plat::isCurrentReducedCopy(copy, file) ? copy : file;
}

namespace {

// The picture cannot serve an image element: why, shown or handed back.
bool refuse(const QString& number, const QString& why, const QString& file, QString* refusal) {
    // With refusal given, nothing is shown and the caller decides what to do with the text. The
    // constant false lets callers return this call directly.
    const QString text = number + QStringLiteral("\r下記のファイルは") + why + QStringLiteral("ので、画像として使えません。\r   ") + file;
    if (refusal)
        *refusal = text;
    else
        pe::showMessage(text);
    return false;
}

bool unreadable(const QString& file, QString* refusal) {
    QString why = pe::is_dxf_file(file) ? QStringLiteral("図形を読み込めないDXFファイルです") : plat::unreadablePictureReason(file);
    // The reason is set in the middle of a sentence, before ので, so its closing full stop has to
    // go.
    if (why.endsWith(QChar(u'。'))) why.chop(1);
    return refuse(QStringLiteral("error #43"), why, file, refusal);
}

// A picture with more pixels than the memory its decoding may take.
bool tooLarge(const QString& file, QSize size, QString* refusal) {
    return refuse(QStringLiteral("error #43"),
                  QStringLiteral("画素数が多すぎて（%1×%2画素）、読み込むためのメモリが足りません").arg(size.width()).arg(size.height()),
                  file, refusal);
}

// The picture serves, but its reduced copy could not be kept: the page reads the file itself.
void copyNotWritten(const QString& number, const QString& target, const QString& error) {
    pe::showMessage(number + QStringLiteral("\r縮小した画像を %1 に書き込めませんので、元の画像ファイルをそのまま使います。").arg(target) +
                    (error.isEmpty() ? QString() : QStringLiteral("\r") + error));
}

}  // namespace

bool make_reducedpixel_file(const DialogHost& host, const QString& file, double& ratio, int pixels10k, QString* refusal) {
    const QString target = reducedcopy_path(host, file);
    // Zero and negative settings count as 1, which keeps the limit at 10,000 pixels or more.
    const double limit10k = std::max(pixels10k, 1);
    if (pe::is_dxf_file(file)) {
        dxf::DxfDrawing d;
        if (!dxf::read_dxf(file, &d) || d.empty()) return unreadable(file, refusal);
        const QImage img = dxf::rasterise_dxf(d, limit10k * 10000.0);
        if (img.isNull()) return unreadable(file, refusal);
        ratio = double(img.height()) / img.width();
        if (QString error; !plat::storeReducedCopy(target, dxf::encode_tiff_g4(img), &error)) copyNotWritten(QStringLiteral("error #5544"), target, error);
        return true;
    }
    QImageReader reader(plat::regularFileOnly(file));
    reader.setAutoTransform(true);
    const QByteArray format = reader.format();
    QSize size = reader.size();
    if (format.isEmpty() || !size.isValid()) return unreadable(file, refusal);
    // The reader gives the size as stored, while the picture is read with its orientation applied.
    // A photo stored as 4000×3000 with a quarter turn becomes 3000×4000 here, so its ratio is 4/3
    // and not 3/4.
    if (reader.transformation() & QImageIOHandler::TransformationRotate90) size.transpose();
    ratio = double(size.height()) / size.width();
    const bool tiff = format == "tiff";
    const double limit = (tiff ? 3 : 1) * limit10k;
    // The product is taken in double because two large int sides could overflow. With pixels10k =
    // 100, a 1000×1000 JPEG is exactly at the limit and goes on to be shrunk, while a TIFF of that
    // size is below its 3,000,000.
    if (double(size.width()) * size.height() < limit * 10000.0) {
        // A copy left from a lower limit could still count as current, and the display would go on
        // using it.
        QFile::remove(target);
        return true;
    }
    bool resizeFailed = false, memoryShort = false;
    const QImage img = plat::readShrunkPicture(reader, limit, &resizeFailed, &memoryShort);
    // The two specific causes are tested before the null image, so that a lack of memory is not
    // reported as an unreadable file.
    if (memoryShort) return tooLarge(file, size, refusal);
    if (resizeFailed) return refuse(QStringLiteral("#4567"), QStringLiteral("縮小するためのメモリが足りません"), file, refusal);
    if (img.isNull()) return unreadable(file, refusal);
    const plat::CopyEncoding encoding{format == "jpg" ? QByteArray("jpeg") : format, format == "jpeg" || format == "jpg" ? 75 : -1};
    if (QString error; !plat::writeReducedCopy(img, target, encoding, &error)) copyNotWritten(QStringLiteral("#4567"), target, error);
    return true;
}

}  // namespace edlg
