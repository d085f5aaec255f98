// Generated JPEG files for the tests: the one test JPEG maker. A plain picture of one colour, or
// a QImage encoded as JPEG, with an EXIF segment holding DateTimeOriginal and, when asked, an
// embedded thumbnail.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QString>

namespace testjpeg {

inline QByteArray encode(const QImage& img, int quality = 80) {
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPG", quality);
    return bytes;
}

inline void be16(QByteArray& b, int v) {
    b.append(char(v >> 8 & 0xff));
    b.append(char(v & 0xff));
}
inline void be32(QByteArray& b, quint32 v) {
    be16(b, int(v >> 16));
    be16(b, int(v & 0xffff));
}
inline void entry(QByteArray& b, int tag, int type, quint32 count, quint32 value) {
    be16(b, tag);
    be16(b, type);
    be32(b, count);
    be32(b, value);
}

// The APP1 segment (marker included) with the date "yyyy:MM:dd hh:mm:ss" and the thumbnail.
inline QByteArray exifSegment(const QString& date, const QByteArray& thumb) {
    QByteArray t("MM\0\x2a\0\0\0\x08", 8);
    const quint32 ifd0 = 8;
    const quint32 exifIfd = ifd0 + 2 + 12 + 4;
    const quint32 dateAt = exifIfd + 2 + 12 + 4;
    const quint32 ifd1 = dateAt + 20;
    const quint32 thumbAt = ifd1 + 2 + 24 + 4;
    be16(t, 1);
    entry(t, 0x8769, 4, 1, exifIfd);
    be32(t, thumb.isEmpty() ? 0 : ifd1);
    be16(t, 1);
    entry(t, 0x9003, 2, 20, dateAt);
    be32(t, 0);
    QByteArray d = date.toLatin1().left(19);
    d.append(QByteArray(20 - d.size(), '\0'));
    t.append(d);
    if (!thumb.isEmpty()) {
        be16(t, 2);
        entry(t, 0x0201, 4, 1, thumbAt);
        entry(t, 0x0202, 4, 1, quint32(thumb.size()));
        be32(t, 0);
        t.append(thumb);
    }
    QByteArray seg("\xff\xe1", 2);
    const QByteArray body = QByteArray("Exif\0\0", 6) + t;
    be16(seg, body.size() + 2);
    return seg + body;
}

// Writes the picture as JPEG with an EXIF segment holding only the orientation tag (1..8).
inline bool writeOriented(const QString& path, const QImage& img, int orientation, int quality = 90) {
    QByteArray t("MM\0\x2a\0\0\0\x08", 8);
    be16(t, 1);
    be16(t, 0x0112);
    be16(t, 3);
    be32(t, 1);
    be16(t, orientation);
    be16(t, 0);
    be32(t, 0);
    const QByteArray body = QByteArray("Exif\0\0", 6) + t;
    QByteArray seg("\xff\xe1", 2);
    be16(seg, body.size() + 2);
    QByteArray jpg = encode(img, quality);
    if (jpg.size() < 2) return false;
    jpg.insert(2, seg + body);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(jpg) == jpg.size();
}

// Writes the picture as JPEG (creating its folder); false when that fails.
inline bool writeImage(const QString& path, const QImage& img, int quality = 80) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray jpg = encode(img, quality);
    QFile f(path);
    return !jpg.isEmpty() && f.open(QIODevice::WriteOnly) && f.write(jpg) == jpg.size();
}

// Writes a w x h JPEG filled with colour; date empty: no EXIF.
inline bool write(const QString& path, int w, int h, const QString& date = {}, bool withThumb = false,
                  QColor colour = QColor(40, 120, 200)) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray jpg = encode(img);
    if (!date.isEmpty()) {
        QByteArray thumb;
        if (withThumb) {
            QImage small(160, 120, QImage::Format_RGB32);
            small.fill(Qt::red);
            thumb = encode(small);
        }
        jpg.insert(2, exifSegment(date, thumb));
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(jpg) == jpg.size();
}

// A BMP file header claiming a w x h 24-bit picture, without its pixels: a picture whose size is
// read but whose decoding needs that many pixels' memory.
inline bool writeBmpHeader(const QString& path, quint32 w, quint32 h) {
    QByteArray b;
    auto le = [&b](quint32 v, int bytes) {
        for (int i = 0; i < bytes; ++i) b.append(char((v >> (8 * i)) & 0xFF));
    };
    b.append("BM");
    le(54 + w * h * 3, 4);
    le(0, 4);
    le(54, 4);
    le(40, 4);
    le(w, 4);
    le(h, 4);
    le(1, 2);
    le(24, 2);
    for (int i = 0; i < 6; ++i) le(0, 4);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(b) == b.size();
}

}  // namespace testjpeg
