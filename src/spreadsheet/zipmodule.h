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

enum class ZipEntryOpen { opened, missing, broken };

struct ZipModule {
    // A new zip file at `path` holding the entries in order; false when any step fails (the
    // file may then be left behind, partly written).
    bool (*write)(const QString& path, const ZipEntryData* entries, std::size_t count);
    // The zip file at `path` opened for reading, or null when it is none.
    void* (*open)(const QString& path);
    void (*close)(void* zip);
    // Opens the entry `name`, found in any case, closing the one open before.
    ZipEntryOpen (*openEntry)(void* zip, const QString& name);
    // Up to `max` inflated bytes of the open entry; 0 at its end, -1 on a fault.
    qint64 (*read)(void* zip, char* data, qint64 max);
};

inline constexpr char kZipModuleEntry[] = "tessel_zip_module";

}  // namespace t4::xlsx

extern "C" const t4::xlsx::ZipModule* tessel_zip_module();
