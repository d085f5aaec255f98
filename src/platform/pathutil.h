// Paths inside the program use "/". Names read from outside are looked up case-insensitively.
#pragma once

#include <QString>

namespace plat {

// The existing path whose components match the given ones case-insensitively; the path itself
// when it exists as written; otherwise an empty string.
QString findPathCaseInsensitive(const QString& path);

// Joins a folder and a name with exactly one "/".
QString joinPath(const QString& folder, const QString& name);

// Whether `path` lies inside `folder` (or is it) once every symbolic link of both is followed;
// false when either does not exist.
bool liesInside(const QString& path, const QString& folder);

// Windows separators to "/".
QString toInternalPath(const QString& path);

// Why a name may not become one file or folder name: none; empty; "." or ".."; or a character
// that no name may hold ("/", "\\", ":", control characters, and with windowsChars also
// * ? " < > |). The one rule behind every refusal of a typed or read name; each caller words
// its own message.
enum class NameFault { none, empty, dots, character };
NameFault nameFault(const QString& name, bool windowsChars = false);
inline bool isSafeName(const QString& name, bool windowsChars = false) {
    return nameFault(name, windowsChars) == NameFault::none;
}

}  // namespace plat
