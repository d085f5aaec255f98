// The whole content of a file looked at once, read-only. A regular file is mapped rather than
// copied, so a large file read whole takes no fresh memory; anything else (an empty file, a pipe,
// a device, a mapping refused) is read into memory as QIODevice::readAll reads it.
#pragma once

#include <QByteArrayView>
#include <functional>

class QFile;

namespace plat {

enum class FileBytesFrom { mapped, read };

// Calls `use` with the bytes of `f` (open for reading, at its start) and returns how it got
// them. The bytes live only for the call; nothing `use` keeps may point into them.
// A mapped file that shrinks under the call (or whose pages cannot be read) gives zeros for the
// pages it lost instead of a crash; `use` is then called again with the bytes the file holds
// now, read into memory, and its first answer is to be dropped.
FileBytesFrom readFileBytes(QFile& f, const std::function<void(QByteArrayView)>& use);

}  // namespace plat
