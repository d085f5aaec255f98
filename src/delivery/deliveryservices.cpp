#include "delivery/deliveryservices.h"

#include "common/exif.h"
#include "common/fileutil.h"
#include "common/paths.h"
#include "common/textutil.h"
#include "dxfraster/dxfraster.h"
#include "ledger/photochecks.h"
#include "ledger/shootingdate.h"
#include "platform/errorchain.h"
#include "platform/reducedcopy.h"
#include "platform/userfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <cmath>



namespace t4 {

namespace {

bool reduce_image(const QString& source, const QString& target, double pixels10k) {
    QImageReader reader(plat::regularFileOnly(source));
    reader.setAutoTransform(true);  // the reduced copy keeps the orientation in its pixels
    const QSize size = reader.size();
    const QByteArray format = reader.format();
    if (!size.isValid() || format.isEmpty()) return false;
    // A small JPEG goes as it is; anything else is written as a JPEG.
    if (plat::shrunkPictureSize(size, pixels10k) == size && format == "jpeg") {
        QFile in;
        return plat::openForReading(in, source) == plat::ReadOpen::opened && plat::storeReducedCopy(target, in.readAll());
    }
    bool resizeFailed = false;
    bool memoryShort = false;
    const QImage img = plat::readShrunkPicture(reader, pixels10k, &resizeFailed, &memoryShort);
    // A sound photo that cannot be brought to the pixel count stops the creation, naming it.
    if (img.isNull() && (resizeFailed || memoryShort))
        plat::fail(QStringLiteral("#4506\r写真の画素数を変更できません（メモリ不足）。\r   ") + QDir::toNativeSeparators(source));
    if (img.isNull()) return false;
    QByteArray bytes = plat::encodeReducedCopy(img.hasAlphaChannel() ? img.convertToFormat(QImage::Format_RGB32) : img,
                                               {"jpeg", format == "jpeg" ? 75 : 100});
    if (bytes.isEmpty()) return false;
    // The copy keeps the photograph's EXIF block (shooting date, camera) with its new size.
    if (format == "jpeg") bytes = jpeg_with_app1(bytes, exif_app1_resized(source, img.size()));
    return plat::storeReducedCopy(target, bytes);
}

}  // namespace

QString hyphen_date(const QDate& d) {
    if (!d.isValid()) return {};
    int year = 0, month = 0, day = 0;
    d.getDate(&year, &month, &day);
    if (year >= 1000 && year <= 9999) {
        const char16_t text[] = {char16_t(u'0' + year / 1000), char16_t(u'0' + year / 100 % 10),
                                 char16_t(u'0' + year / 10 % 10), char16_t(u'0' + year % 10), u'-',
                                 char16_t(u'0' + month / 10), char16_t(u'0' + month % 10), u'-',
                                 char16_t(u'0' + day / 10), char16_t(u'0' + day % 10)};
        return QString(reinterpret_cast<const QChar*>(text), 10);
    }
    QString s = QString::number(year).rightJustified(4, QLatin1Char(' '));
    const QChar digits[] = {QLatin1Char('-'), QLatin1Char(char('0' + month / 10)), QLatin1Char(char('0' + month % 10)),
                            QLatin1Char('-'), QLatin1Char(char('0' + day / 10)), QLatin1Char(char('0' + day % 10))};
    s.append(digits, 6);
    return s;
}

QString tdeliveryservices::rasterized(const QString& path, QString* why) const {
    if (!rasterize_dxf) return QString();
    return plat::guarded(11422, [&] { return rasterize_dxf(path, why); });
}

QString tdeliveryservices::delivered(const QString& path) const {
    if (QFileInfo(path).suffix().compare(QStringLiteral("dxf"), Qt::CaseInsensitive) != 0 || !rasterize_dxf) return path;
    QString why;
    const QString copy = rasterized(path, &why);
    if (copy.isEmpty() || !QFileInfo(copy).isFile()) plat::fail(dxf_not_converted(path, why));
    return copy;
}

QString tdeliveryservices::dxf_not_converted(const QString& path, const QString& why) {
    // The drawing was read but its copy could not be saved.
    if (why.startsWith(kDxfNotSaved))
        return why + QStringLiteral("\r") + QDir::toNativeSeparators(path) +
               QStringLiteral("\rこの図面を変換したTIFFファイルを保存できません。");
    return QStringLiteral("error #4233 ") + QDir::toNativeSeparators(path) + QLatin1Char('\r') +
           (why.isEmpty() ? QStringLiteral("このDXFファイルは読み込めないため、TIFFファイルに変換できません。")
                          : why + QStringLiteral("\rこのため、TIFFファイルに変換できません。"));
}

tdeliveryservices default_delivery_services() {
    tdeliveryservices s;
    s.convert_zenhan = [](const QString& v) { return convert_zenhan(v); };
    s.trim_spaces = [](const QString& v) { return trim_spaces(v); };
    s.clear_if_minyuuryoku = [](const QString& v) { return clear_if_minyuuryoku(v); };
    // A regular file, links followed, as QFileInfo::isFile says; asked of the system directly,
    // once, as this runs for every photo (its stamp taken from the same look-up); Qt's own
    // resources (":") through QFileInfo.
    s.resolve_file = [](const QString& name, plat::FileStamp* stamp) {
        if (name.isEmpty()) return QString();
        if (name.startsWith(QLatin1Char(':'))) return QFileInfo(name).isFile() ? name : QString();
        return plat::regularFileStamp(name, stamp) ? name : QString();
    };
    s.is_blank_picture = [](const QString& name) { return is_blank_picture(name); };
    s.photo_checks = std::make_shared<PhotoChecks>(photo_checks_store());
    s.reduce_to_pixel_count = reduce_image;
    s.shooting_date = [](const QString& path) { return get_satueibi_exif(path); };
    s.shooting_date_fd = [](const QString& path, int fd, QByteArrayView head) { return get_satueibi_exif(path, fd, head); };
    // A DXF drawing is delivered as its Group 4 TIFF copy, made in the program's own data folder
    // (never beside the drawing); empty when the drawing cannot be read.
    s.rasterize_dxf = [](const QString& path, QString* why) {
        if (QFileInfo(path).suffix().compare(QStringLiteral("dxf"), Qt::CaseInsensitive) != 0) return path;
        const QString base = userdatafolder.isEmpty() ? QDir::tempPath() + QStringLiteral("/tessel4") : userdatafolder;
        QString reason;
        bool unsaved = false;
        const QString copy = dxf::delivery_tiff_of_dxf(path, base + QStringLiteral("/図面変換"), &reason, &unsaved);
        if (copy.isEmpty() && why) *why = unsaved ? kDxfNotSaved + QLatin1Char('\r') + reason : dxf::dxf_reader_unavailable();
        return copy;
    };
    return s;
}

}  // namespace t4
