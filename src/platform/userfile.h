// Files the user keeps, opened for reading only when they are regular files: a named pipe, a
// device, a folder or a link to nothing in a file's place is refused, with why in Japanese,
// without being opened for reading (a pipe would hold the program until someone wrote to it).
#pragma once

#include <QString>

class QFile;

namespace plat {

enum class ReadOpen { opened, missing, refused };

// What stands at the path, looked at without opening it: empty for a regular file (links
// followed) or nothing at all (*exists false), else why it cannot be read as a file.
QString notRegularFileReason(const QString& path, bool* exists = nullptr);

// True when something other than a regular file (links followed) stands at the path: a
// reader that opens the path itself (a picture reader) is not to be given it.
bool notAFile(const QString& path);
// The path when a regular file or nothing stands there; else an empty path, which a picture
// reader finds missing instead of waiting on a pipe.
QString regularFileOnly(const QString& path);

// True when anything stands at the path, a link to nothing included (QFileInfo::exists follows
// links and calls such a link missing).
bool somethingAt(const QString& path);

// Opens the file at `path` read-only into `f` (which need not name it). Gives `missing` when
// there is nothing there and `refused` with *fault set (why, in Japanese, without the path) for
// anything that is not a regular file it may read.
ReadOpen openForReading(QFile& f, const QString& path, QString* fault = nullptr);

// Why an open for reading failed with errno `err`, in Japanese.
QString readErrorText(int err);

// Why a file may not be replaced at `path`: a link to nothing (writing would make a file
// somewhere else) or something other than a regular file in its place; empty when it may.
QString notReplaceableReason(const QString& path);

}  // namespace plat
