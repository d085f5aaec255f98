// File flags for tests that need an entry nobody can remove, root included.
#pragma once

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace testsupport {

// Sets or clears the immutable flag of a file (root is stopped by it where permissions do not
// stop it); false when the file system has no such flag or it may not be set here.
inline bool setImmutable(const QString& path, bool on) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

// Keeps a folder from changes while it lives: its permissions stop another user, the immutable
// flag of `pinned` (an entry in it, or the folder itself) stops root. holds() is false when
// nothing here stops this user.
class ReadOnlyFolder {
public:
    ReadOnlyFolder(const QString& folder, const QString& pinned) : folder_(folder), pinned_(pinned) {
        QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        immutable_ = ::geteuid() == 0 && setImmutable(pinned_, true);
    }
    ~ReadOnlyFolder() {
        if (immutable_) setImmutable(pinned_, false);
        QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    bool holds() const { return ::geteuid() != 0 || immutable_; }

private:
    QString folder_, pinned_;
    bool immutable_ = false;
};

}  // namespace testsupport
