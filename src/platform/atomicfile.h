// Files are replaced whole: written to a temporary file beside the target, then renamed over it.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace plat {

// Replaces (or creates) the file with the bytes. On failure the old file is untouched,
// false is returned and *error holds a readable reason.
bool writeFileAtomic(const QString& path, const QByteArray& data, QString* error = nullptr);
// The same for bytes that come in parts, written one after another.
bool writeFileAtomic(const QString& path, const QList<QByteArray>& parts, QString* error = nullptr);

}  // namespace plat
