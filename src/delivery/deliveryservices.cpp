#include "delivery/deliveryservices.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

#include <libexif/exif-data.h>

namespace t4 {

namespace {

// Full-width forms of the half-width katakana U+FF61..U+FF9F.
const char16_t kKana[] = u"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜";

QString zenhan_fallback(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s.at(i).unicode();
        if (c >= 0xFF61 && c <= 0xFF9F) {
            const char16_t z = kKana[c - 0xFF61];
            const char16_t next = i + 1 < s.size() ? s.at(i + 1).unicode() : 0;
            const bool voicable = ((z >= u'カ' && z <= u'ト') && z != u'ッ') || (z >= u'ハ' && z <= u'ホ');
            if (next == 0xFF9E && c == 0xFF73) {  // ｳﾞ
                out += QChar(0x30F4);
                ++i;
                continue;
            }
            if (next == 0xFF9E && voicable) {
                out += QChar(char16_t(z + 1));
                ++i;
                continue;
            }
            if (next == 0xFF9F && z >= u'ハ' && z <= u'ホ') {
                out += QChar(char16_t(z + 2));
                ++i;
                continue;
            }
            out += QChar(z);
            continue;
        }
        if ((c >= u'０' && c <= u'９') || (c >= u'Ａ' && c <= u'Ｚ') || (c >= u'ａ' && c <= u'ｚ')) {
            out += QChar(char16_t(c - 0xFEE0));
            continue;
        }
        out += QChar(c);
    }
    return out;
}

QString trim_fallback(const QString& s) {
    qsizetype b = 0, e = s.size();
    auto blank = [](QChar c) { return c == QChar(0x20) || c == QChar(0x3000); };
    while (b < e && blank(s.at(b))) ++b;
    while (e > b && blank(s.at(e - 1))) --e;
    return s.mid(b, e - b);
}

bool reduce_image(const QString& source, const QString& target, double pixels10k) {
    QImageReader reader(source);
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    const QByteArray format = reader.format();
    if (!size.isValid() || format.isEmpty()) return false;
    const double limit = pixels10k * 10000.0;
    if (double(size.width()) * size.height() <= limit) return QFile::copy(source, target);
    const double f = std::sqrt(limit / (double(size.width()) * size.height()));
    reader.setScaledSize(QSize(std::max(1, int(size.width() * f)), std::max(1, int(size.height() * f))));
    const QImage img = reader.read();
    if (img.isNull()) return false;
    QImageWriter writer(target, format);
    writer.setQuality(75);
    return writer.write(img);
}

}  // namespace

QDateTime exif_shooting_date(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    if (ExifData* data = exif_data_new_from_file(native.constData())) {
        QDateTime when;
        if (ExifEntry* e = exif_content_get_entry(data->ifd[EXIF_IFD_EXIF], EXIF_TAG_DATE_TIME_ORIGINAL)) {
            char buf[64] = {};
            exif_entry_get_value(e, buf, sizeof buf);
            when = QDateTime::fromString(QString::fromLatin1(buf).trimmed(), QStringLiteral("yyyy:MM:dd HH:mm:ss"));
        }
        exif_data_unref(data);
        if (when.isValid()) return when;
    }
    return QFileInfo(path).lastModified();
}

QString hyphen_date(const QDate& d) {
    if (!d.isValid()) return {};
    return QStringLiteral("%1-%2-%3").arg(d.year(), 4, 10, QLatin1Char(' '))
        .arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.day(), 2, 10, QLatin1Char('0'));
}

tdeliveryservices default_delivery_services() {
    tdeliveryservices s;
    s.convert_zenhan = zenhan_fallback;
    s.trim_spaces = trim_fallback;
    s.clear_if_minyuuryoku = [](const QString& v) {
        return v.contains(QStringLiteral("未入力")) ? QString() : trim_fallback(v);
    };
    s.resolve_file = [](const QString& name) { return QFileInfo(name).isFile() ? name : QString(); };
    s.is_blank_picture = [](const QString& name) {
        return name.isEmpty() || name.contains(QStringLiteral("blank.jpg"), Qt::CaseInsensitive);
    };
    s.reduce_to_pixel_count = reduce_image;
    s.shooting_date = exif_shooting_date;
    return s;
}

}  // namespace t4
