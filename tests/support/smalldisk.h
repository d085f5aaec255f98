// A 2 MB tmpfs mounted on a temporary folder, for tests of a full disk. Mounting needs the right
// to (root in a container that allows it); without it valid() is false and the test skips.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace testsupport {

class SmallDisk {
public:
    SmallDisk() {
        dir_.setAutoRemove(true);
        mounted_ = dir_.isValid() &&
                   ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0, "size=2m") == 0;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool valid() const { return mounted_; }
    QString path() const { return dir_.path(); }

    // Fills what is left with one file, so that the next write that needs a block fails.
    void fill(const QString& name = QStringLiteral("filler")) const {
        const int fd = ::open(QFile::encodeName(path() + "/" + name).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) return;
        const QByteArray block(4096, 'f');
        while (::write(fd, block.constData(), size_t(block.size())) > 0) {
        }
        // The last partial block too.
        while (::write(fd, block.constData(), 1) > 0) {
        }
        ::close(fd);
    }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};

}  // namespace testsupport
