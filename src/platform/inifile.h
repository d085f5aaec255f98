// INI files in CP932 with the semantics of the Windows private-profile functions:
// sections and keys match case-insensitively, values are trimmed, a missing file, section or key
// gives the default, a write creates what is missing and keeps every other line byte for byte.
// A value written is seen by every later read: a read reuses the lines it split last time only
// for a file last modified over 3 s before and while its inode, size and times are unchanged.
#pragma once

#include <QString>
#include <QStringList>

namespace plat {

// Value of key in section, or def when the file, section or key is missing.
QString iniRead(const QString& path, const QString& section, const QString& key, const QString& def);
// Writes key=value in section. Returns false with *error set when the file cannot be written or
// the value (or key or section) holds a line break.
bool iniWrite(const QString& path, const QString& section, const QString& key, const QString& value,
              QString* error = nullptr);
// Removes the key (no error when absent).
bool iniDeleteKey(const QString& path, const QString& section, const QString& key, QString* error = nullptr);
// Keys of a section in file order.
QStringList iniKeys(const QString& path, const QString& section);
// Section names in file order.
QStringList iniSections(const QString& path);

// While one exists (on the main thread), INI writes stay in memory and every INI read sees them;
// each changed file is written once, at commit() or when the batch ends.
class IniWriteBatch {
public:
    IniWriteBatch();
    ~IniWriteBatch();
    IniWriteBatch(const IniWriteBatch&) = delete;
    IniWriteBatch& operator=(const IniWriteBatch&) = delete;
    // Writes the changed files; false with *error naming the first file that could not be written.
    bool commit(QString* error = nullptr);
};

}  // namespace plat
