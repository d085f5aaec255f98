// File flags and odd file kinds for tests: entries nobody can remove (root included), named pipes,
// and root made to respect permission bits.
#pragma once

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>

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

// While it lives, the calling thread reads and writes by the permission bits as any user does:
// root's overriding of them (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH) is taken from the thread's
// effective set and given back at the end. holds() is false when it could not be taken.
class NoPermissionOverride {
public:
    NoPermissionOverride() {
        if (::geteuid() != 0) {
            holds_ = true;
            return;
        }
        __user_cap_header_struct head{_LINUX_CAPABILITY_VERSION_3, 0};
        if (::syscall(SYS_capget, &head, saved_) != 0) return;
        __user_cap_data_struct less[2] = {saved_[0], saved_[1]};
        less[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        holds_ = ::syscall(SYS_capset, &head, less) == 0;
        taken_ = holds_;
    }
    ~NoPermissionOverride() {
        if (!taken_) return;
        __user_cap_header_struct head{_LINUX_CAPABILITY_VERSION_3, 0};
        ::syscall(SYS_capset, &head, saved_);
    }
    NoPermissionOverride(const NoPermissionOverride&) = delete;
    NoPermissionOverride& operator=(const NoPermissionOverride&) = delete;
    bool holds() const { return holds_; }

private:
    __user_cap_data_struct saved_[2]{};
    bool holds_ = false, taken_ = false;
};

// Puts a named pipe at the path (whatever was there removed); false when it cannot be made.
inline bool makeFifo(const QString& path) {
    QFile::remove(path);
    return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
}

// Runs `read` on a thread of its own; true when it came back within the time. A call still
// waiting on the pipe at `fifo` is let go by opening the pipe's other end, so a failing test
// ends instead of hanging.
inline bool returnsWithoutWaitingOn(const QString& fifo, const std::function<void()>& read,
                                    std::chrono::milliseconds within = std::chrono::milliseconds(3000)) {
    auto done = std::async(std::launch::async, read);
    if (done.wait_for(within) == std::future_status::ready) {
        done.get();
        return true;
    }
    for (int i = 0; i < 100 && done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready; ++i) {
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    }
    done.wait();
    return false;
}

}  // namespace testsupport
