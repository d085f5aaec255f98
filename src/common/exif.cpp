#include "common/exif.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace t4 {
namespace {

// A TIFF structure inside the EXIF segment, read with its byte order and bounds checks.
class Tiff {
public:
    // The bytes are not copied: they must outlive the reader.
    explicit Tiff(QByteArrayView data) : d_(data) {}

    bool init() {
        if (d_.size() < 8) return false;
        if (d_.startsWith("II"))
            little_ = true;
        else if (d_.startsWith("MM"))
            little_ = false;
        else
            return false;
        return u16(2) == 42;
    }
    quint32 firstIfd() const { return u32(4); }

    // Offset of the 12-byte entry of tag in the IFD at offset, or 0.
    quint32 findTag(quint32 ifd, quint16 tag) const {
        if (!fits(ifd, 2)) return 0;
        const quint16 count = u16(ifd);
        for (quint32 i = 0; i < count; ++i) {
            const quint32 entry = ifd + 2 + 12 * i;
            if (!fits(entry, 12)) return 0;
            if (u16(entry) == tag) return entry;
        }
        return 0;
    }
    quint32 longValue(quint32 entry) const { return u32(entry + 8); }
    QString asciiValue(quint32 entry) const {
        if (u16(entry + 2) != 2) return QString();
        const quint32 count = u32(entry + 4);
        const quint32 at = count <= 4 ? entry + 8 : u32(entry + 8);
        if (!fits(at, count)) return QString();
        QByteArrayView text = d_.sliced(at, count);
        const qsizetype nul = text.indexOf('\0');
        if (nul >= 0) text.truncate(nul);
        return QString::fromLatin1(text);
    }

private:
    bool fits(quint64 at, quint64 n) const { return at + n <= quint64(d_.size()); }
    quint16 u16(quint32 at) const {
        if (!fits(at, 2)) return 0;
        const auto* p = reinterpret_cast<const uchar*>(d_.constData()) + at;
        return little_ ? quint16(p[0] | p[1] << 8) : quint16(p[0] << 8 | p[1]);
    }
    quint32 u32(quint32 at) const {
        if (!fits(at, 4)) return 0;
        const auto* p = reinterpret_cast<const uchar*>(d_.constData()) + at;
        return little_ ? quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24
                       : quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
    }
    QByteArrayView d_;
    bool little_ = true;
};

// The file read through pread, in chunks: the handle's position is left alone, skipped
// segments are not read, and reads past the end come back short, as they would from a file.
class HeadReader {
public:
    // head: the file's first bytes when already read; looked at in place.
    HeadReader(int fd, QByteArrayView head) : fd_(fd), bytes_(head) {}
    // The next n bytes (fewer at the end of the file), valid until the next read.
    QByteArrayView read(qint64 n) {
        if (n <= 0) return {};
        if (pos_ < base_ || pos_ + n > base_ + bytes_.size()) load(n);
        const qsizetype from = std::min<qsizetype>(pos_ - base_, bytes_.size());
        const QByteArrayView out = bytes_.sliced(from, std::min<qsizetype>(n, bytes_.size() - from));
        pos_ += out.size();
        return out;
    }
    void skip(qint64 n) { pos_ += n; }

private:
    // The buffer from the current position on: at least n bytes unless the file ends first.
    void load(qint64 n) {
        base_ = pos_;
        const qint64 want = std::max<qint64>(n, 4096);
        buf_.resize(want);
        qint64 have = 0;
        while (have < want) {
            const ssize_t got = ::pread(fd_, buf_.data() + have, size_t(want - have), off_t(base_ + have));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            have += got;
        }
        buf_.resize(have);
        bytes_ = buf_;
    }
    int fd_;
    QByteArray buf_;
    QByteArrayView bytes_;  // from base_ on: the head given, or buf_
    qint64 base_ = 0, pos_ = 0;
};

}  // namespace

exifinfo read_exifinfo(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {};
    const exifinfo info = read_exifinfo(fd);
    ::close(fd);
    return info;
}

exifinfo read_exifinfo(int fd, QByteArrayView head) {
    exifinfo info;
    HeadReader f(fd, head);
    if (f.read(2) != QByteArrayView("\xFF\xD8", 2)) return info;
    info.isjpeg = true;
    for (;;) {
        const QByteArrayView marker = f.read(4);
        if (marker.size() < 4 || uchar(marker[0]) != 0xFF) return info;
        const uchar kind = uchar(marker[1]);
        const int length = (uchar(marker[2]) << 8 | uchar(marker[3])) - 2;
        if (kind == 0xDA || kind == 0xD9 || length < 0) return info;  // image data or end: no more headers
        if (kind != 0xE1) {
            f.skip(length);
            continue;
        }
        const QByteArrayView segment = f.read(length);
        if (!segment.startsWith(QByteArrayView("Exif\0\0", 6))) continue;
        info.hasexif = true;
        Tiff tiff(segment.sliced(6));
        if (!tiff.init()) return info;
        const quint32 pointer = tiff.findTag(tiff.firstIfd(), 0x8769);
        if (!pointer) return info;
        const quint32 date = tiff.findTag(tiff.longValue(pointer), 0x9003);
        if (date) info.datetimeoriginal = tiff.asciiValue(date);
        return info;
    }
}

}  // namespace t4
