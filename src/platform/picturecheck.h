// Whether a picture file is whole: its structure walked to its end without decoding the pixels,
// so a photo cut short (a copy broken off, a card pulled out) is found before it is taken in or
// delivered. JPEG: every segment, the scans' entropy data up to the end marker, the restart
// markers in order and, for a sequential picture with restart intervals, as many as its blocks
// need; bytes between a segment and the next marker are skipped, as libjpeg skips them. TIFF (and BigTIFF): every directory, its values and every strip or tile inside the file.
// PNG: the chunks up to IEND. BMP: the pixel rows inside the file. Any other picture is decoded.
// Checked to the depth `decoded`, a JPEG whose structure is whole is also decoded by libjpeg at
// an eighth of its size (without those skipped bytes), and its warnings of corrupt data count as
// damage.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

struct stat;

namespace plat {

// Kept by number in the photo checks' cache: new faults go at the end.
enum class PictureFault {
    none,
    empty,       // no bytes
    notPicture,  // no picture format known here or to Qt
    cut,         // the file ends inside a part of the picture
    noEnd,       // JPEG: the picture data runs to the file's end without the end marker
    missingData, // JPEG: restart markers missing or out of order (data cut out of the middle)
    broken,      // a part that cannot be what it says (a length, an offset, a marker out of place)
    unreadable,  // the file cannot be opened or read
    corruptData, // JPEG: whole in its structure, but libjpeg warns of corrupt or missing data
    unusedData,  // JPEG: whole, but more bytes after a scan's data than the picture uses (what a
                 // scan damaged in its middle leaves, or bytes some writer put there)
};

enum class PictureDepth {
    structure,  // walked without decoding
    decoded,    // a JPEG decoded too
};

struct PictureCheck {
    PictureFault fault = PictureFault::none;
    QString format;  // "JPEG", "TIFF", "PNG", "BMP" or Qt's name of the format; empty when unknown
    qint64 at = -1;  // the byte where the fault was seen, when it has one
    QString detail;  // what a reader said, for unreadable files and other formats
    bool ok() const { return fault == PictureFault::none; }
    // What is wrong, in Japanese, for a list shown to the user; empty when whole.
    QString text() const;
};

// What tells a file's content apart without reading it: when none of these changed, neither did
// its bytes (as far as a photo is concerned).
struct FileStamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;  // -1: unknown (the file is missing or could not be looked at)
    qint64 modifiedNs = 0;  // modification time, nanoseconds since 1970
    qint64 changedNs = 0;   // status change time
    bool known() const { return size >= 0; }
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
// The stamp of what a stat call described.
FileStamp stampOf(const struct stat& st);
// The stamp of the file at path now (symbolic links followed).
FileStamp fileStamp(const QString& path);
// Looks the path up once (symbolic links followed): true when it is a regular file, its stamp
// then in *stamp when asked for; false otherwise (*stamp unknown).
bool regularFileStamp(const QString& path, FileStamp* stamp);

// Checks a picture held in memory.
PictureCheck checkPicture(QByteArrayView bytes, PictureDepth depth = PictureDepth::structure);
// Checks a picture file, read once into a buffer the thread keeps for the next one.
// `stamp`, when given, is that of the file read (unknown when it could not be opened).
PictureCheck checkPictureFile(const QString& path, PictureDepth depth = PictureDepth::structure,
                              FileStamp* stamp = nullptr);

struct DamagedPicture {
    int index = 0;  // in the list checked
    QString path;
    PictureCheck check;
};
// Checks the files side by side on Qt's thread pool; the damaged ones in the order of the list.
// progress(done, total) is called on the calling thread after each twentieth of the list.
std::vector<DamagedPicture> damagedPictures(const QStringList& paths,
                                            const std::function<void(int done, int total)>& progress = {},
                                            PictureDepth depth = PictureDepth::structure);
// The checks of every file of the list, in its order, made side by side as damagedPictures makes
// them; check(i) checks paths[i].
std::vector<PictureCheck> checkPictures(int count, const std::function<PictureCheck(int)>& check,
                                        const std::function<void(int done, int total)>& progress = {});

// Whether a JPEG's first frame header, found in its first 256 KiB, is progressive (SOF2) rather
// than baseline (SOF0/SOF1). Anything else, or a file that cannot be read, counts as not.
bool isProgressiveJpeg(QByteArrayView head);
bool isProgressiveJpegFile(const QString& path);

}  // namespace plat
