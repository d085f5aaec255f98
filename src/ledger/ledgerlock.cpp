#include "ledger/ledgerlock.h"

#include "common/fileutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace t4 {

namespace {

int openLock(const QString& path, int flags) {
    const QByteArray name = QFile::encodeName(path);
    int fd;
    do {
        fd = ::open(name.constData(), flags | O_CLOEXEC | O_NOFOLLOW, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int lockNow(int fd, int how) {
    int r;
    do {
        r = ::flock(fd, how | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    return r == 0 ? 0 : errno;
}

// Whether `path` names the file open as `fd` (a lock file removed and made again is another file).
bool samefile(int fd, const QString& path) {
    struct stat a {}, b {};
    return ::fstat(fd, &a) == 0 && ::lstat(QFile::encodeName(path).constData(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

QString shown(const QString& ledger) { return real_display_path(QDir::toNativeSeparators(ledger)); }

}  // namespace

QString ledger_lock_path(const QString& ledger) {
    if (ledger.trimmed().isEmpty() || QDir::isRelativePath(ledger)) return QString();
    const QFileInfo fi(ledger);
    if (fi.fileName().isEmpty() || !base_folder_usable(fi.path(), QStringLiteral("成果元帳のロックファイル")))
        return QString();
    return fi.path() + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".lock");
}

bool ledger_lock_held(const QString& ledger) {
    const QString path = ledger_lock_path(ledger);
    if (path.isEmpty()) return false;
    const int fd = openLock(path, O_RDONLY);
    if (fd < 0) return false;
    const bool held = lockNow(fd, LOCK_SH) == EWOULDBLOCK;
    ::close(fd);  // closing drops the probe's own lock
    return held;
}

QString ledger_in_use_question(const QString& ledger) {
    return QStringLiteral("成果元帳「%1」は、他に起動している本ソフトで開かれています。\r"
                          "両方で保存すると、一方の変更が失われます。\r"
                          "それでも開きますか？")
        .arg(shown(ledger));
}

QString ledger_in_use_notice(const QString& ledger) {
    return QStringLiteral("成果元帳「%1」は、他に起動している本ソフトで開かれています。\r"
                          "両方で保存すると、一方の変更が失われますので、どちらか一方を終了してください。")
        .arg(shown(ledger));
}

LedgerLock::~LedgerLock() { release(); }

bool LedgerLock::holds(const QString& ledger) const {
    if (fd_ < 0) return false;
    const QString path = ledger_lock_path(ledger);
    return !path.isEmpty() && samefile(fd_, path);
}

LedgerLock::Result LedgerLock::take(const QString& ledger) {
    if (holds(ledger)) {
        ledger_ = ledger;
        return Result::taken;
    }
    release();
    const QString path = ledger_lock_path(ledger);
    if (path.isEmpty() || !QFileInfo(QFileInfo(ledger).path()).isDir()) return Result::notMade;
    // A holder letting go removes the file while it still holds it: the file locked here must
    // still be the one under the name. A quick look of another program is waited out.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = openLock(path, O_RDWR | O_CREAT);
        if (fd < 0) return Result::notMade;
        const int err = lockNow(fd, LOCK_EX);
        if (err == EWOULDBLOCK) {
            ::close(fd);
            if (attempt >= 2) return Result::heldElsewhere;
            QThread::msleep(20);
            continue;
        }
        if (err != 0) {
            // A file system without flock cannot tell who has the ledger open.
            ::close(fd);
            return Result::notMade;
        }
        if (!samefile(fd, path)) {
            ::close(fd);
            continue;
        }
        // The holder's number only helps a person looking; the lock is the flock.
        const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
        if (::ftruncate(fd, 0) == 0) {
            [[maybe_unused]] const ssize_t n = ::write(fd, pid.constData(), size_t(pid.size()));
        }
        fd_ = fd;
        ledger_ = ledger;
        lockPath_ = path;
        return Result::taken;
    }
    return Result::notMade;
}

void LedgerLock::release() {
    if (fd_ < 0) return;
    // Removed while still held, so nobody takes a lock on a file that is going.
    if (samefile(fd_, lockPath_)) ::unlink(QFile::encodeName(lockPath_).constData());
    ::close(fd_);
    fd_ = -1;
    ledger_.clear();
    lockPath_.clear();
}

}  // namespace t4
