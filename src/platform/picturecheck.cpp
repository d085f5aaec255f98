/*
 * Judges whether a picture's bytes are complete and consistent, mostly without decoding pixels.
 * The leading bytes choose a format's walker, which follows the lengths and offsets written in the
 * data through a bounds-checked view and returns at the first fault. JPEGs can be decoded as well,
 * and data of no recognised kind goes to Qt's reader. For files, the bytes are read into a buffer
 * kept by the thread, or mapped when large, and then take the same route; lists of files are
 * spread over the thread pool.
 */
#include "platform/picturecheck.h"

#include "platform/filebytes.h"
#include "platform/jpegdecode.h"
#include "platform/nativename.h"
#include "platform/parallel.h"
#include "platform/userfile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <set>
#include <vector>

namespace plat {

namespace {

using u8 = unsigned char;

// `at` is a byte offset counted from 0; -1 means that no place is known.
PictureCheck verdict(PictureFault fault, const char* format, qint64 at = -1) {
    PictureCheck c;
    c.fault = fault;
    c.format = QLatin1String(format);
    c.at = at;
    return c;
}

// A view that does not own its bytes. Reads by at, be and le are unchecked, so a caller first
// makes sure of the range with holds or a size test.
class Bytes {
public:
    explicit Bytes(QByteArrayView b) : p_(reinterpret_cast<const u8*>(b.data())), n_(quint64(b.size())) {}
    quint64 size() const { return n_; }
    const u8* data() const { return p_; }
    u8 at(quint64 i) const { return p_[i]; }
    // Whether [from, from + count) lies inside, without overflow.
    bool holds(quint64 from, quint64 count) const { return from <= n_ && count <= n_ - from; }
    // Big-endian, up to eight bytes: 01 2C read with width 2 gives 300.
    quint64 be(quint64 i, int width) const {
        quint64 v = 0;
        for (int k = 0; k < width; ++k) v = v << 8 | p_[i + quint64(k)];
        return v;
    }
    quint64 le(quint64 i, int width) const {
        quint64 v = 0;
        for (int k = width - 1; k >= 0; --k) v = v << 8 | p_[i + quint64(k)];
        return v;
    }

private:
    const u8* p_;
    quint64 n_;
};

// --- JPEG ---------------------------------------------------------------------------------

struct JpegComponent {
    int id = 0;
    int h = 1;
    int v = 1;
};

struct JpegFrame {
    bool seen = false;
    bool sequential = false;  // huffman-coded baseline or extended: its restarts are counted
    quint64 width = 0;
    quint64 height = 0;
    std::vector<JpegComponent> components;
    // The largest sampling factors of the components; 8 * hmax by 8 * vmax pixels make one unit of
    // an interleaved scan.
    int hmax = 1;
    int vmax = 1;
};

quint64 ceilDiv(quint64 a, quint64 b) { return b == 0 ? 0 : (a + b - 1) / b; }

// Blocks coded in a scan of the frame with these components (0 when they cannot be told).
quint64 scanUnits(const JpegFrame& f, const std::vector<int>& ids) {
    // A scan of one component is not interleaved and counts that component's own 8x8 blocks,
    // others count whole units. For 100x50 pixels with hmax and vmax 2, an interleaved scan has 7
    // * 4 = 28 units; a lone component with factors 2 and 2 has 13 * 7 = 91.
    if (ids.size() == 1) {
        for (const JpegComponent& c : f.components) {
            if (c.id != ids.front()) continue;
            return ceilDiv(f.width * quint64(c.h), 8ull * quint64(f.hmax)) *
                   ceilDiv(f.height * quint64(c.v), 8ull * quint64(f.vmax));
        }
        return 0;
    }
    return ceilDiv(f.width, 8ull * quint64(f.hmax)) * ceilDiv(f.height, 8ull * quint64(f.vmax));
}

// The three codes left out lie in the same range but start no frame: C4 holds Huffman tables, C8
// is reserved and CC holds arithmetic coding conditions.
bool isFrameMarker(u8 m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; }

// Bytes that lie between a segment and the next marker, in no segment and in no scan's data.
struct StrayRun {
    quint64 from = 0, count = 0;
};

// Walks marker by marker, stepping over segments by their length and over scan data by searching
// for the next marker. It succeeds only at an end marker that follows a frame and at least one
// scan; what comes after that marker is not looked at. The stray runs are noted in file order and
// do not overlap, which the caller relies on when cutting them out.
PictureCheck checkJpeg(const Bytes& b, std::vector<StrayRun>* strays = nullptr) {
    const char* kJpeg = "JPEG";
    const quint64 n = b.size();
    JpegFrame frame;
    quint64 restartInterval = 0;
    bool scanned = false;
    quint64 p = 2;  // after SOI
    for (;;) {
        // Up to the next marker, skipping what belongs to no segment as libjpeg does: any byte but
        // 0xFF, and 0xFF 0x00. The pixels do not depend on them.
        const quint64 from = p;
        for (;;) {
            while (p < n && b.at(p) != 0xFF) ++p;
            while (p < n && b.at(p) == 0xFF) ++p;
            if (p >= n) return verdict(PictureFault::cut, kJpeg, qint64(n));
            if (b.at(p) != 0x00) break;
            ++p;
        }
        const quint64 markerAt = p - 1;
        // With `from` at 20 and the bytes 00 12 FF FF DB, markerAt is 23 and fill goes back to 22,
        // so the stray run is the two bytes from 20.
        quint64 fill = markerAt;  // 0xFF fill bytes before a marker are no stray bytes
        while (fill > from && b.at(fill - 1) == 0xFF) --fill;
        if (strays && fill > from) strays->push_back({from, fill - from});
        const u8 m = b.at(p++);
        if (m == 0xD9) {
            if (!frame.seen || !scanned) return verdict(PictureFault::broken, kJpeg, qint64(markerAt));
            return verdict(PictureFault::none, kJpeg);
        }
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) continue;  // no length
        if (m == 0xD8) return verdict(PictureFault::broken, kJpeg, qint64(markerAt));
        if (!b.holds(p, 2)) return verdict(PictureFault::cut, kJpeg, qint64(n));
        const quint64 len = b.be(p, 2);
        // The length counts its own two bytes, so a smaller one is impossible.
        if (len < 2) return verdict(PictureFault::broken, kJpeg, qint64(p));
        if (!b.holds(p, len)) return verdict(PictureFault::cut, kJpeg, qint64(n));
        const quint64 body = p + 2;
        const quint64 bodyLen = len - 2;
        // From here p is past the whole segment: the branches below read its content through
        // `body`, and a scan's coded data begins at p.
        p += len;

        if (isFrameMarker(m)) {
            if (frame.seen || bodyLen < 6) return verdict(PictureFault::broken, kJpeg, qint64(markerAt));
            frame.seen = true;
            frame.sequential = m == 0xC0 || m == 0xC1;
            frame.height = b.be(body + 1, 2);
            frame.width = b.be(body + 3, 2);
            const quint64 count = b.at(body + 5);
            // The body has six fixed bytes and three per component, so 15 for three components. A
            // height of 0 is let through, since JPEG allows it to be given after the first scan;
            // the restart count below is then left out.
            if (frame.width == 0 || count == 0 || bodyLen != 6 + 3 * count)
                return verdict(PictureFault::broken, kJpeg, qint64(markerAt));
            for (quint64 k = 0; k < count; ++k) {
                const u8 hv = b.at(body + 7 + 3 * k);
                // Both sampling factors share a byte, horizontal in the high half: 0x21 gives h 2
                // and v 1.
                JpegComponent c{b.at(body + 6 + 3 * k), hv >> 4, hv & 0x0F};
                if (c.h < 1 || c.h > 4 || c.v < 1 || c.v > 4) return verdict(PictureFault::broken, kJpeg, qint64(markerAt));
                frame.hmax = std::max(frame.hmax, c.h);
                frame.vmax = std::max(frame.vmax, c.v);
                frame.components.push_back(c);
            }
            continue;
        }
        if (m == 0xDD) {
            if (bodyLen != 2) return verdict(PictureFault::broken, kJpeg, qint64(markerAt));
            // An interval of 0 turns restarts off; a restart marker met in a scan then counts as a
            // fault.
            restartInterval = b.be(body, 2);
            continue;
        }
        if (m != 0xDA) continue;

        // A scan: its header, then entropy-coded data up to the next marker other than RSTn.
        if (!frame.seen || bodyLen < 1) return verdict(PictureFault::broken, kJpeg, qint64(markerAt));
        const quint64 count = b.at(body);
        // One byte for the count, two per component and three closing bytes.
        if (count < 1 || count > 4 || bodyLen != 4 + 2 * count)
            return verdict(PictureFault::broken, kJpeg, qint64(markerAt));
        std::vector<int> ids;
        for (quint64 k = 0; k < count; ++k) ids.push_back(b.at(body + 1 + 2 * k));
        quint64 restarts = 0;
        for (;;) {
            const void* ff = p < n ? std::memchr(b.data() + p, 0xFF, size_t(n - p)) : nullptr;
            // Data running out inside a scan is told apart from a cut segment, as only the end of
            // the picture may be lacking.
            if (!ff) return verdict(PictureFault::noEnd, kJpeg, qint64(n));
            const quint64 q = quint64(static_cast<const u8*>(ff) - b.data());
            if (q + 1 >= n) return verdict(PictureFault::noEnd, kJpeg, qint64(n));
            const u8 next = b.at(q + 1);
            if (next == 0x00) {
                // 0xFF 0x00 stands for a data byte 0xFF, not for a marker.
                p = q + 2;
            } else if (next == 0xFF) {
                // Only one byte is passed, because the second 0xFF may itself begin the marker.
                p = q + 1;
            } else if (next >= 0xD0 && next <= 0xD7) {
                // Restart markers count 0 to 7 and begin again, so the ninth must be 0xD0 once
                // more. A number out of turn shows that coded data between two of them is gone.
                if (restartInterval == 0 || next - 0xD0 != int(restarts % 8))
                    return verdict(PictureFault::missingData, kJpeg, qint64(q));
                ++restarts;
                p = q + 2;
            } else {
                // p stays on the 0xFF, where the outer loop finds the marker without noting stray
                // bytes.
                p = q;
                break;
            }
        }
        if (frame.sequential && restartInterval > 0 && frame.height > 0) {
            const quint64 units = scanUnits(frame, ids);
            // n restart markers part the data into n + 1 intervals: 28 units at an interval of 4
            // need 7 intervals, hence 6 markers. Zero units means the scan's component was not
            // found in the frame, and nothing is compared.
            if (units > 0 && restarts + 1 != ceilDiv(units, restartInterval))
                return verdict(PictureFault::missingData, kJpeg, qint64(p));
        }
        scanned = true;
    }
}

// --- TIFF ---------------------------------------------------------------------------------

int tiffTypeSize(quint64 type) {
    switch (type) {
    case 1: case 2: case 6: case 7: return 1;
    case 3: case 8: return 2;
    case 4: case 9: case 11: case 13: return 4;
    case 5: case 10: case 12: case 16: case 17: case 18: return 8;
    default: return 0;
    }
}

// Follows the chain of directories, checking that each one, the values its entries point to and
// the strips or tiles it lists lie inside the data. The pixels are not decoded. The caller has
// matched the four signature bytes, so the byte order can be read before the size is tested.
PictureCheck checkTiff(const Bytes& b) {
    const char* kTiff = "TIFF";
    const quint64 n = b.size();
    const bool little = b.at(0) == 'I';
    auto rd = [&](quint64 at, int width) { return little ? b.le(at, width) : b.be(at, width); };
    if (n < 8) return verdict(PictureFault::cut, kTiff, qint64(n));
    // 43 marks BigTIFF, with offsets and entry counts of eight bytes; the classic form has
    // four-byte offsets and two-byte entry counts.
    const bool big = rd(2, 2) == 43;
    const int offWidth = big ? 8 : 4;
    const int countWidth = big ? 8 : 2;
    const quint64 entryWidth = big ? 20 : 12;
    quint64 ifd;
    if (big) {
        if (n < 16) return verdict(PictureFault::cut, kTiff, qint64(n));
        if (rd(4, 2) != 8 || rd(6, 2) != 0) return verdict(PictureFault::broken, kTiff, 4);
        ifd = rd(8, 8);
    } else {
        ifd = rd(4, 4);
    }
    if (ifd == 0) return verdict(PictureFault::broken, kTiff, 4);

    std::set<quint64> visited;
    bool first = true;
    while (ifd != 0) {
        // A directory seen before means the chain runs in a circle, which would never end; the
        // limit bounds a long chain as well.
        if (!visited.insert(ifd).second || visited.size() > 4096) return verdict(PictureFault::broken, kTiff, qint64(ifd));
        if (!b.holds(ifd, quint64(countWidth))) return verdict(PictureFault::cut, kTiff, qint64(n));
        const quint64 entries = rd(ifd, countWidth);
        const quint64 start = ifd + quint64(countWidth);
        // The division comes first, so the product after it cannot overflow.
        if (entries > n / entryWidth || !b.holds(start, entries * entryWidth + quint64(offWidth)))
            return verdict(PictureFault::cut, kTiff, qint64(n));

        struct Array {
            quint64 type = 0, count = 0, at = 0;  // at: where the values are
        } offsets, counts;
        quint64 width = 0, height = 0;
        for (quint64 e = 0; e < entries; ++e) {
            const quint64 at = start + e * entryWidth;
            const quint64 tag = rd(at, 2);
            const quint64 type = rd(at + 2, 2);
            const quint64 count = rd(at + 4, offWidth);
            const int size = tiffTypeSize(type);
            if (size == 0) continue;  // a type of no known size: its values are not looked at
            // Keeps count * size from overflowing; values take at least a byte each, so more of
            // them than the data has bytes cannot be there.
            if (count > n) return verdict(PictureFault::broken, kTiff, qint64(at));
            const quint64 bytes = count * quint64(size);
            quint64 values = at + 4 + quint64(offWidth);
            // Values that fit the offset field lie in it directly. In the classic form two 2-byte
            // values do, while three take 6 bytes and the field holds their offset instead.
            if (bytes > quint64(offWidth)) {
                values = rd(values, offWidth);
                if (!b.holds(values, bytes))
                    return verdict(PictureFault::cut, kTiff, qint64(n));
            }
            const bool integral = type == 3 || type == 4 || type == 16;
            const Array a{type, count, values};
            // Strips (273, 279) and tiles (324, 325) are treated alike: one array of offsets and
            // one of byte counts, matched by index below.
            if ((tag == 273 || tag == 324) && integral) offsets = a;
            if ((tag == 279 || tag == 325) && integral) counts = a;
            if ((tag == 256 || tag == 257) && integral && count >= 1) (tag == 256 ? width : height) = rd(values, size);
        }
        auto value = [&](const Array& a, quint64 k) {
            const int size = tiffTypeSize(a.type);
            return rd(a.at + k * quint64(size), size);
        };
        // Only the first directory has to describe a picture. Later ones may lack size and data,
        // but their offsets and counts must still pair up.
        if (first && (width == 0 || height == 0 || offsets.count == 0))
            return verdict(PictureFault::broken, kTiff, qint64(ifd));
        if (offsets.count != counts.count) return verdict(PictureFault::broken, kTiff, qint64(ifd));
        for (quint64 k = 0; k < offsets.count; ++k) {
            const quint64 from = value(offsets, k);
            const quint64 size = value(counts, k);
            if (!b.holds(from, size))
                return verdict(PictureFault::cut, kTiff, qint64(n));
        }
        first = false;
        // The next directory's offset follows the last entry, inside the range tested above; 0
        // ends the chain.
        ifd = rd(start + entries * entryWidth, offWidth);
    }
    return verdict(PictureFault::none, kTiff);
}

// --- PNG, BMP, others ----------------------------------------------------------------------

PictureCheck checkPng(const Bytes& b) {
    const char* kPng = "PNG";
    const quint64 n = b.size();
    // The first chunk follows the eight signature bytes, which the caller has matched.
    quint64 p = 8;
    bool header = false, data = false;
    for (;;) {
        if (!b.holds(p, 8)) return verdict(PictureFault::cut, kPng, qint64(n));
        const quint64 len = b.be(p, 4);
        const QByteArrayView type(reinterpret_cast<const char*>(b.data() + p + 4), 4);
        // A chunk's four checksum bytes must be present too. The length has only four bytes, so
        // these sums cannot overflow.
        if (!b.holds(p + 8, len) || !b.holds(p + 8 + len, 4)) return verdict(PictureFault::cut, kPng, qint64(n));
        if (!header && type != "IHDR") return verdict(PictureFault::broken, kPng, qint64(p));
        header = true;
        if (type == "IDAT") data = true;
        // An end chunk with no image data before it is a fault, placed at that chunk.
        if (type == "IEND") return verdict(data ? PictureFault::none : PictureFault::broken, kPng, data ? -1 : qint64(p));
        // Length, type and checksum take four bytes each: after a 13-byte header chunk at 8 the
        // next one is at 33.
        p += 12 + len;
    }
}

// Lets Qt decode the whole picture. With a null knownFormat the reader has to recognise the format
// itself, and failing that the bytes are no picture; a known format that cannot be read is broken
// instead. The bytes are wrapped without a copy and must stay in place during the call.
PictureCheck decodeOther(QByteArrayView bytes, const char* knownFormat) {
    QByteArray raw = QByteArray::fromRawData(bytes.data(), bytes.size());
    QBuffer buffer(&raw);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    PictureCheck c;
    c.format = knownFormat ? QLatin1String(knownFormat) : QString::fromLatin1(reader.format()).toUpper();
    if (!knownFormat && c.format.isEmpty()) {
        c.fault = PictureFault::notPicture;
        return c;
    }
    if (reader.read().isNull()) {
        c.fault = PictureFault::broken;
        c.detail = reader.errorString();
    }
    return c;
}

PictureCheck checkBmp(QByteArrayView bytes, const Bytes& b) {
    const char* kBmp = "BMP";
    const quint64 n = b.size();
    // 26 bytes cover the 14-byte file header and the smallest info header of 12; the longer
    // headers are read up to byte 34, hence the second test below.
    if (n < 26) return verdict(PictureFault::cut, kBmp, qint64(n));
    const quint64 pixels = b.le(10, 4);
    const quint64 header = b.le(14, 4);
    quint64 width = 0, height = 0, bits = 0, compression = 0;
    if (header == 12) {
        width = b.le(18, 2);
        height = b.le(20, 2);
        bits = b.le(24, 2);
    } else if (header >= 40) {
        if (n < 34) return verdict(PictureFault::cut, kBmp, qint64(n));
        width = b.le(18, 4);
        const qint32 h = qint32(quint32(b.le(22, 4)));
        // A negative height means rows stored from the top down. It is negated in 64 bits, as the
        // lowest 32-bit value has no positive counterpart there.
        height = quint64(h < 0 ? -qint64(h) : qint64(h));
        bits = b.le(28, 2);
        compression = b.le(30, 4);
    } else {
        return verdict(PictureFault::broken, kBmp, 14);
    }
    if (pixels > n) return verdict(PictureFault::cut, kBmp, qint64(n));
    if (compression == 0 || compression == 3) {
        // Rows are padded to four bytes: 10 pixels of 24 bits are 240 bits, and 271 / 32 * 4 gives
        // 32 bytes.
        const quint64 stride = (width * bits + 31) / 32 * 4;
        if (width == 0 || height == 0 || bits == 0) return verdict(PictureFault::broken, kBmp, 18);
        // Height and stride are each held against n before being multiplied, since huge header
        // values could wrap the product round.
        if (height > n || stride > n || !b.holds(pixels, stride * height)) return verdict(PictureFault::cut, kBmp, qint64(n));
        return verdict(PictureFault::none, kBmp);
    }
    // For other compressions the header's dimensions do not tell the size of the data, so only
    // decoding can judge it.
    return decodeOther(bytes, kBmp);
}


PictureCheck unreadable(int error) {
    PictureCheck c;
    c.fault = PictureFault::unreadable;
    c.detail = readErrorText(error);
    return c;
}

PictureCheck notARegularFile(const QString& why) {
    PictureCheck c;
    c.fault = PictureFault::unreadable;
    c.detail = why;
    return c;
}

// A file read whole into a buffer the thread keeps, so that checking many photos neither maps
// nor allocates per photo. Files above kMapAbove are mapped instead.
constexpr qint64 kMapAbove = qint64(64) << 20;
constexpr size_t kKeepAtMost = size_t(16) << 20;  // a buffer grown past this is given back

// Owns one descriptor from open to destruction, also when open fails after getting it. Call open
// once, and the other methods only after it has returned 0.
class FileReader {
public:
    ~FileReader() {
        if (fd_ >= 0) ::close(fd_);
    }
    // 0 or the errno of the failure.
    int open(const QString& path) {
        const QByteArray name = QFile::encodeName(path);
        // Not waiting for a pipe that took the file's place since it was looked at.
        fd_ = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd_ < 0) return errno;
        // Asked of the open descriptor, so type, size and stamp belong to the very file that is
        // read, whatever the path names by then.
        if (::fstat(fd_, &st_) != 0) return errno;
        if (S_ISDIR(st_.st_mode)) return EISDIR;
        if (!S_ISREG(st_.st_mode)) return EINVAL;
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
        return 0;
    }
    const struct stat& stat() const { return st_; }
    int fd() const { return fd_; }
    // Reads to the end of the file into `buffer`; 0 or the errno.
    int readAll(std::vector<char>& buffer, size_t& length) {
        // The extra byte lets the end be noticed without growing: 1000 bytes are read into 1001,
        // and the next read finds 0 bytes. A file that has grown since fills the buffer, which is
        // then doubled.
        size_t want = S_ISREG(st_.st_mode) ? size_t(st_.st_size) + 1 : 65536;
        if (buffer.size() < want) buffer.resize(want);
        length = 0;
        for (;;) {
            if (length == buffer.size()) buffer.resize(buffer.size() * 2);
            const ssize_t got = ::read(fd_, buffer.data() + length, buffer.size() - length);
            if (got < 0) {
                // A signal interrupted the read before it got anything; it is simply repeated.
                if (errno == EINTR) continue;
                return errno;
            }
            if (got == 0) return 0;
            length += size_t(got);
        }
    }

private:
    int fd_ = -1;
    struct stat st_ {};
};

// Compares by length because some signatures contain zero bytes, at which a string comparison
// would stop.
bool startsWith(const Bytes& b, const char* head, quint64 len) {
    return b.size() >= len && std::memcmp(b.data(), head, size_t(len)) == 0;
}

}  // namespace

FileStamp stampOf(const struct stat& st) {
    FileStamp s;
    s.device = quint64(st.st_dev);
    s.inode = quint64(st.st_ino);
    s.size = qint64(st.st_size);
    s.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.changedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return s;
}

QString PictureCheck::text() const {
    const QString kind = format.isEmpty() ? QStringLiteral("画像") : format;
    // Offsets count from 0 inside but from 1 in the message. The place is shown for missing data,
    // and for broken data when there is no detail.
    const QString place = at >= 0 ? QStringLiteral("（%1バイト目）").arg(at + 1) : QString();
    switch (fault) {
    case PictureFault::none: return {};
    case PictureFault::empty: return QStringLiteral("ファイルが空です（0バイト）");
    case PictureFault::notPicture: return QStringLiteral("画像ファイルではありません");
    case PictureFault::cut: return QStringLiteral("%1ファイルが途中で切れています").arg(kind);
    case PictureFault::noEnd: return QStringLiteral("%1ファイルが途中で切れています（画像の終わりの印がありません）").arg(kind);
    case PictureFault::missingData: return QStringLiteral("%1ファイルの画像データが欠けています").arg(kind) + place;
    case PictureFault::broken:
        return QStringLiteral("%1ファイルの中身が壊れています").arg(kind) +
               (detail.isEmpty() ? place : QStringLiteral("（%1）").arg(detail));
    case PictureFault::unreadable: return QStringLiteral("ファイルが読めません（%1）").arg(detail);
    case PictureFault::corruptData:
        return QStringLiteral("%1ファイルの画像データが壊れています（表示すると一部が灰色や乱れた帯になります）").arg(kind);
    case PictureFault::unusedData:
        return QStringLiteral("%1ファイルの画像データの後に、画像に使われないデータがあります（画像データの途中が壊れていることがあります）")
            .arg(kind);
    }
    return {};
}

// The structure is checked at either depth, the cheap test first. PictureDepth::decoded matters
// for JPEG alone, and only when its structure is sound: the decoder's warnings then reveal damage
// that markers and lengths do not show.
PictureCheck checkPicture(QByteArrayView bytes, PictureDepth depth) {
    const Bytes b(bytes);
    if (b.size() == 0) return verdict(PictureFault::empty, "");
    if (startsWith(b, "\xFF\xD8", 2)) {
        std::vector<StrayRun> strays;
        PictureCheck c = checkJpeg(b, &strays);
        if (!c.ok() || depth != PictureDepth::decoded) return c;
        // Stray bytes outside the scans are decoded without: libjpeg skips them, warning of
        // them as it warns of what a scan leaves unused, which is judged.
        QByteArray kept;
        if (!strays.empty()) {
            kept.reserve(bytes.size());
            quint64 at = 0;
            for (const StrayRun& r : strays) {
                // Copies what lies between the runs: with one run of 2 bytes at 20 in 100 bytes, 0
                // to 19 and 22 to 99 are kept, 98 in all.
                kept.append(bytes.sliced(qsizetype(at), qsizetype(r.from - at)));
                at = r.from + r.count;
            }
            kept.append(bytes.sliced(qsizetype(at)));
        }
        const JpegDecoding d = decodeJpegScaled(strays.empty() ? bytes : QByteArrayView(kept));
        if (!d.loaded) return c;  // nothing more to be learnt here
        if (!d.decoded) {
            c.fault = PictureFault::broken;
            c.detail = d.message;
        } else if (d.dataWarnings > 0) {
            c.fault = d.unusedData ? PictureFault::unusedData : PictureFault::corruptData;
            c.detail = d.message;
        }
        return c;
    }
    if (startsWith(b, "II*\0", 4) || startsWith(b, "MM\0*", 4) || startsWith(b, "II+\0", 4) || startsWith(b, "MM\0+", 4))
        return checkTiff(b);
    if (startsWith(b, "\x89PNG\r\n\x1a\n", 8)) return checkPng(b);
    if (startsWith(b, "BM", 2)) return checkBmp(bytes, b);
    return decodeOther(bytes, nullptr);
}

FileStamp fileStamp(const QString& path) {
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
    return stampOf(st);
}

// Follows symbolic links, so a link to a regular file counts as one. In every other case, a failed
// call included, the stamp is reset to its default.
bool regularFileStamp(const QString& path, FileStamp* stamp) {
    struct stat st;
    const bool regular = ::stat(NativeName(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
    if (stamp) *stamp = regular ? stampOf(st) : FileStamp{};
    return regular;
}

// Looks at the path, opens it, takes the stamp and then checks the bytes. The stamp stays at its
// default when the file cannot be opened, and is set even if the picture turns out damaged.
PictureCheck checkPictureFile(const QString& path, PictureDepth depth, FileStamp* stamp) {
    if (stamp) *stamp = {};
    if (const QString why = notRegularFileReason(path); !why.isEmpty()) return notARegularFile(why);
    FileReader file;
    if (const int e = file.open(path)) return unreadable(e);
    // Taken before the bytes are read, so it describes the file as it was when the check began.
    if (stamp) *stamp = stampOf(file.stat());
    PictureCheck c;
    if (S_ISREG(file.stat().st_mode) && file.stat().st_size > kMapAbove) {
        QFile f;
        // The descriptor remains FileReader's to close; without this flag it would be closed
        // twice.
        if (!f.open(file.fd(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) return unreadable(EIO);
        readFileBytes(f, [&](QByteArrayView bytes) { c = checkPicture(bytes, depth); });
        return c;
    }
    // One buffer per thread, so checks running side by side do not share it. It keeps its size
    // from one file to the next, and only the first `length` bytes belong to the current one.
    thread_local std::vector<char> buffer;
    size_t length = 0;
    const int e = file.readAll(buffer, length);
    if (e == 0) c = checkPicture(QByteArrayView(buffer.data(), qsizetype(length)), depth);
    // Done after the check, which reads from the buffer. The swap really frees the memory, where
    // clear() would keep the capacity.
    if (buffer.size() > kKeepAtMost) std::vector<char>().swap(buffer);
    return e == 0 ? c : unreadable(e);
}

// Works through the list in rounds and reports between them on the calling thread. `check` is
// called from several threads at once and must not throw, as runParts demands. A total of 0 or
// less gives an empty result without any report.
std::vector<PictureCheck> checkPictures(int total, const std::function<PictureCheck(int)>& check,
                                        const std::function<void(int done, int total)>& progress) {
    std::vector<PictureCheck> checks(size_t(std::max(total, 0)));
    // A twentieth of the list at a time, so the progress is told alike on every run.
    const int step = std::max(1, (total + 19) / 20);
    for (int from = 0; from < total; from += step) {
        const int to = std::min(total, from + step);
        std::atomic<int> next{from};
        runParts(partsFor(to - from, 1), [&](int) {
            // Threads claim indexes from the shared counter, so a slow picture does not hold up a
            // fixed share of the others. Each index is claimed once, which lets the slots be
            // written without a lock.
            for (int i = next++; i < to; i = next++) checks[size_t(i)] = check(i);
        });
        if (progress) progress(to, total);
    }
    return checks;
}

std::vector<DamagedPicture> damagedPictures(const QStringList& paths,
                                            const std::function<void(int done, int total)>& progress,
                                            PictureDepth depth) {
    const int total = int(paths.size());
    const std::vector<PictureCheck> checks =
        checkPictures(total, [&](int i) { return checkPictureFile(paths.at(i), depth); }, progress);
    std::vector<DamagedPicture> damaged;
    // Gathered after all checks are done, so the result follows the order of `paths` however the
    // threads were scheduled.
    for (int i = 0; i < total; ++i)
        if (!checks[size_t(i)].ok()) damaged.push_back({i, paths.at(i), checks[size_t(i)]});
    return damaged;
}

// Looks at byte pairs rather than segments: the first 0xFF followed by C0, C1 or C2 decides. If
// none occurs in the bytes given, the answer is false.
bool isProgressiveJpeg(QByteArrayView head) {
    for (qsizetype i = 0; i + 1 < head.size(); ++i) {
        if (static_cast<unsigned char>(head[i]) != 0xFF) continue;
        const unsigned char m = static_cast<unsigned char>(head[i + 1]);
        if (m == 0xC2) return true;
        if (m == 0xC0 || m == 0xC1) return false;
    }
    return false;
}

bool isProgressiveJpegFile(const QString& path) {
    QFile f;
    if (openForReading(f, path) != ReadOpen::opened) return false;
    // The frame header is sought in the first 256 KiB only, so the rest of the file is not read.
    return isProgressiveJpeg(f.read(256 * 1024));
}

}  // namespace plat
