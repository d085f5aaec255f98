// The module that links QuaZip: zip files written whole and read entry by entry.
#include "spreadsheet/zipmodule.h"

#include <quazip.h>
#include <quazipfile.h>
#include <unzip.h>

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

namespace {

using t4::xlsx::ZipDirectoryBounds;
using t4::xlsx::ZipDirectoryListed;
using t4::xlsx::ZipEntryData;
using t4::xlsx::ZipEntryOpen;
using t4::xlsx::ZipOpened;

// A short write counts as a failure, and the error is asked for after the close, since closing
// finishes the entry and can fail by itself.
bool writeEntry(QuaZip& zip, const ZipEntryData& entry) {
    QuaZipFile f(&zip);
    if (!f.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.name))) return false;
    const bool ok = f.write(entry.data) == entry.data.size();
    f.close();
    return ok && f.getZipError() == ZIP_OK;
}

bool write(const QString& path, const ZipEntryData* entries, std::size_t count) {
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate)) return false;
    bool ok = true;
    for (std::size_t i = 0; i < count && ok; ++i) ok = writeEntry(zip, entries[i]);
    // Closing writes the directory of the zip, so it runs even after a failed entry, and its own
    // error still counts.
    zip.close();
    return ok && zip.getZipError() == ZIP_OK;
}

// One name of the directory: where its (first) entry stands and what it says of itself.
struct Listed {
    unz64_file_pos pos{};
    unz_file_info64 info{};
    int count = 0;
};

struct Reader {
    explicit Reader(const QString& path) : zip(path) {}
    QuaZip zip;
    qint64 fileSize = 0;
    QHash<QString, Listed> names;  // by the name in lower case
    bool entryOpen = false;
    quint64 left = 0;  // inflated bytes the open entry still owes

    // Does nothing when no entry is open. The result of the close is dropped, as an entry left
    // half read has no check sum to judge; read closes a finished entry itself.
    void closeEntry() {
        if (entryOpen) unzCloseCurrentFile(zip.getUnzFile());
        entryOpen = false;
    }
};

// Lists the directory once: a directory of bogus entries costs no more than the bounds allow,
// and every later look-up is one hash probe.
ZipOpened list(Reader& r, const ZipDirectoryBounds& bounds, ZipDirectoryListed* out) {
    unzFile uf = r.zip.getUnzFile();
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(uf, &global) != UNZ_OK) return ZipOpened::notZip;
    out->claimed = qint64(std::min<ZPOS64_T>(global.number_entry, ZPOS64_T(LLONG_MAX)));
    if (global.number_entry > ZPOS64_T(bounds.entries)) return ZipOpened::tooManyEntries;
    // The length of a zip name is a 16 bit field, so the longest, 65535 bytes, fits with its end
    // mark.
    std::vector<char> name(65536);
    qint64 bytes = 0;
    for (ZPOS64_T i = 0; i < global.number_entry; ++i) {
        // The opened zip already stands on its first entry, so the step is taken before each entry
        // but that one.
        if (i > 0 && unzGoToNextFile(uf) != UNZ_OK) return ZipOpened::notZip;
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(uf, &info, name.data(), name.size(), nullptr, 0, nullptr, 0) != UNZ_OK)
            return ZipOpened::notZip;
        ++out->listed;
        // 46 is the fixed part of a directory header: with a name of 20 bytes and neither extra
        // field nor comment an entry counts 66 bytes.
        bytes += 46 + qint64(info.size_filename) + qint64(info.size_file_extra) + qint64(info.size_file_comment);
        if (bytes > bounds.bytes) return ZipOpened::directoryTooLarge;
        const QString key = QString::fromUtf8(name.data(), qsizetype(std::min<uLong>(info.size_filename, name.size()))).toLower();
        // Names differing only in case share a key: "A.xml" and "a.xml" end as one Listed with a
        // count of 2 and the place of the first, which openEntry then refuses.
        Listed& l = r.names[key];
        if (++l.count > 1) continue;
        if (unzGetFilePos64(uf, &l.pos) != UNZ_OK) return ZipOpened::notZip;
        l.info = info;
    }
    return ZipOpened::opened;
}

// The Reader returned belongs to the caller until it is handed to close. On a failure the
// unique_ptr frees it here, and the state stays notZip when QuaZip cannot open the file at all.
void* open(const QString& path, const ZipDirectoryBounds& bounds, ZipDirectoryListed* listed) {
    ZipDirectoryListed ignored;
    ZipDirectoryListed& out = listed ? *listed : ignored;
    out = ZipDirectoryListed();
    auto reader = std::make_unique<Reader>(path);
    reader->fileSize = QFileInfo(path).size();
    if (!reader->zip.open(QuaZip::mdUnzip)) return nullptr;
    out.state = list(*reader, bounds, &out);
    return out.state == ZipOpened::opened ? reader.release() : nullptr;
}

void close(void* zip) {
    auto* reader = static_cast<Reader*>(zip);
    reader->closeEntry();
    delete reader;
}

ZipEntryOpen openEntry(void* zip, const QString& name, qint64 cap) {
    auto* reader = static_cast<Reader*>(zip);
    reader->closeEntry();
    const auto found = reader->names.constFind(name.toLower());
    if (found == reader->names.cend()) return ZipEntryOpen::missing;
    const Listed& l = *found;
    if (l.count > 1) return ZipEntryOpen::duplicate;
    if ((l.info.flag & 1) != 0 || (l.info.compression_method != 0 && l.info.compression_method != Z_DEFLATED))
        return ZipEntryOpen::unsupported;
    if (l.info.uncompressed_size > quint64(cap)) return ZipEntryOpen::tooLarge;
    // A packed size beyond that of the whole file cannot be true, so the entry is refused before
    // anything is inflated.
    if (l.info.compressed_size > quint64(reader->fileSize)) return ZipEntryOpen::broken;
    unzFile uf = reader->zip.getUnzFile();
    unz64_file_pos pos = l.pos;
    if (unzGoToFilePos64(uf, &pos) != UNZ_OK || unzOpenCurrentFile(uf) != UNZ_OK) return ZipEntryOpen::broken;
    reader->entryOpen = true;
    reader->left = l.info.uncompressed_size;
    return ZipEntryOpen::opened;
}

// A max of 0 or less gives 0 with the entry untouched, so 0 means the end only when max was
// positive.
qint64 read(void* zip, char* data, qint64 max) {
    auto* reader = static_cast<Reader*>(zip);
    if (!reader->entryOpen) return -1;
    if (max <= 0) return 0;
    const int n = unzReadCurrentFile(reader->zip.getUnzFile(), data, unsigned(std::clamp<qint64>(max, 0, INT_MAX)));
    if (n < 0) return -1;
    if (n > 0) {
        reader->left -= std::min<quint64>(reader->left, quint64(n));
        return n;
    }
    // At its end the entry must have given all it said, and its check sum must match.
    const bool summed = unzCloseCurrentFile(reader->zip.getUnzFile()) == UNZ_OK;
    // Cleared whatever the close gave, so that closeEntry does not close the entry a second time;
    // a further read gives -1.
    reader->entryOpen = false;
    return summed && reader->left == 0 ? 0 : -1;
}

// The pointers are set by position, so their order must follow the fields of ZipModule.
const t4::xlsx::ZipModule kModule{&write, &open, &close, &openEntry, &read};

}  // namespace

extern "C" __attribute__((visibility("default"))) const t4::xlsx::ZipModule* tessel_zip_module() { return &kModule; }
