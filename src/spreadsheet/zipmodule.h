// The zip layer of the .xlsx files: QuaZip is linked by a small module of ours
// (spreadsheet/zipmodule), opened on the first workbook written or read, so a program start
// neither maps QuaZip (and Qt's Core5Compat beneath it) nor resolves their symbols. The module
// exports one C entry returning this table.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>

namespace t4::xlsx {

struct ZipEntryData {
    QString name;
    QByteArray data;
};

// How far the directory of a zip file being opened is listed: its entries and their bytes.
struct ZipDirectoryBounds {
    qint64 entries = 0;
    qint64 bytes = 0;
};

enum class ZipOpened { opened, notZip, tooManyEntries, directoryTooLarge };

struct ZipDirectoryListed {
    ZipOpened state = ZipOpened::notZip;
    qint64 claimed = 0;  // entries the zip file says it holds
    qint64 listed = 0;   // entries looked at
};

enum class ZipEntryOpen { opened, missing, broken, duplicate, unsupported, tooLarge };

struct ZipModule {
    // A new zip file at `path` holding the entries in order; false when any step fails (the
    // file may then be left behind, partly written).
    bool (*write)(const QString& path, const ZipEntryData* entries, std::size_t count);
    // The zip file at `path` opened for reading, its whole directory listed once within the
    // bounds; null when it is none or goes past them (*listed says which).
    void* (*open)(const QString& path, const ZipDirectoryBounds& bounds, ZipDirectoryListed* listed);
    void (*close)(void* zip);
    // Opens the entry `name`, found in any case, closing the one open before: duplicate when
    // the directory lists the name more than once, unsupported when it is encrypted or packed
    // other than stored or deflated, tooLarge when it says it inflates past `cap` bytes.
    ZipEntryOpen (*openEntry)(void* zip, const QString& name, qint64 cap);
    // Up to `max` inflated bytes of the open entry, never more than its directory entry says;
    // 0 at its end, -1 on a fault (the entry shorter than it says, its check sum wrong).
    qint64 (*read)(void* zip, char* data, qint64 max);
};

inline constexpr char kZipModuleEntry[] = "tessel_zip_module";

}  // namespace t4::xlsx

extern "C" const t4::xlsx::ZipModule* tessel_zip_module();
