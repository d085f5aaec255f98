// The module that links QuaZip: zip files written whole and read entry by entry.
#include "spreadsheet/zipmodule.h"

#include <quazip.h>
#include <quazipfile.h>

#include <memory>

namespace {

using t4::xlsx::ZipEntryData;
using t4::xlsx::ZipEntryOpen;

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
    zip.close();
    return ok && zip.getZipError() == ZIP_OK;
}

struct Reader {
    explicit Reader(const QString& path) : zip(path) {}
    QuaZip zip;
    std::unique_ptr<QuaZipFile> entry;
};

void* open(const QString& path) {
    auto reader = std::make_unique<Reader>(path);
    if (!reader->zip.open(QuaZip::mdUnzip)) return nullptr;
    return reader.release();
}

void close(void* zip) { delete static_cast<Reader*>(zip); }

ZipEntryOpen openEntry(void* zip, const QString& name) {
    auto* reader = static_cast<Reader*>(zip);
    reader->entry.reset();
    if (!reader->zip.setCurrentFile(name, QuaZip::csInsensitive)) return ZipEntryOpen::missing;
    reader->entry = std::make_unique<QuaZipFile>(&reader->zip);
    if (!reader->entry->open(QIODevice::ReadOnly)) {
        reader->entry.reset();
        return ZipEntryOpen::broken;
    }
    return ZipEntryOpen::opened;
}

qint64 read(void* zip, char* data, qint64 max) {
    auto* reader = static_cast<Reader*>(zip);
    return reader->entry ? reader->entry->read(data, max) : -1;
}

const t4::xlsx::ZipModule kModule{&write, &open, &close, &openEntry, &read};

}  // namespace

extern "C" __attribute__((visibility("default"))) const t4::xlsx::ZipModule* tessel_zip_module() { return &kModule; }
