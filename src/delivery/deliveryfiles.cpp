/*
 * Copies, moves and sizes files and makes or removes folders directly through Linux calls, turning
 * failures into raised messages that name the path. Copying goes through one type that opens the
 * source once, checks it and reuses that handle for peeking, sizing and copying, so the file
 * examined is the file copied. Folder creation records the identity of what it made, and the
 * matching removal takes away only folders that still match that record. Deleting a whole tree is
 * a separate path that asks for a refusal reason before touching anything.
 */
#include "delivery/deliveryfiles.h"

#include "platform/atomicfile.h"
#include "platform/errorchain.h"
#include "platform/nativename.h"
#include "platform/userfile.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace t4 {

namespace {
fs::path native(const QString& p) { return fs::path(p.toStdString()); }

// The process's file creation mask, read once (the program never changes it); -1 when it
// cannot be read.
int creation_mask() {
    // Taken from /proc because umask() can only report the mask by changing it, which other
    // threads creating files would feel. The value is octal: "Umask: 0022" gives 022, i.e. 18.
    // With -1, copy_to sets the mode explicitly on every copy.
    static const int mask = [] {
        QFile f(QStringLiteral("/proc/self/status"));
        if (!f.open(QIODevice::ReadOnly)) return -1;
        for (const QByteArray& line : f.readAll().split('\n')) {
            if (!line.startsWith("Umask:")) continue;
            bool ok = false;
            const int m = line.mid(6).trimmed().toInt(&ok, 8);
            return ok ? m : -1;
        }
        return -1;
    }();
    return mask;
}
}  // namespace

tsource_file::tsource_file(const QString& path) : path_(path) {
    // Non-blocking, so that a pipe given as a photo is refused instead of waited on.
    fd_ = ::open(plat::NativeName(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st {};
    // Checked on the open handle, so the path cannot be swapped between check and use. A folder
    // opens read-only without error and is turned away only here. size_ then stays -1 and copy_to
    // raises.
    if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd_);
        fd_ = -1;
    }
    if (fd_ >= 0) {
        size_ = st.st_size;
        mode_ = st.st_mode & 07777;
    }
}

tsource_file::~tsource_file() {
    if (fd_ >= 0) ::close(fd_);
}

// Reads with pread at offset 0, so the handle's own position does not move. An unusable file or a
// read error gives an empty array.
QByteArray tsource_file::head(int n) const {
    QByteArray bytes(n, Qt::Uninitialized);
    ssize_t got = -1;
    if (fd_ >= 0) {
        do got = ::pread(fd_, bytes.data(), size_t(n), 0);
        while (got < 0 && errno == EINTR);
    }
    bytes.truncate(got > 0 ? got : 0);
    return bytes;
}

bool tsource_file::copy_to(const QString& target, const QDateTime& mtime) const {
    return copy_to(target, mtime.isValid() ? std::optional<qint64>(mtime.toMSecsSinceEpoch()) : std::nullopt);
}

bool tsource_file::copy_to(const QString& target, std::optional<qint64> mtimeMs) const {
    // Raised before the target is opened, so an unreadable source leaves an existing target as it
    // was.
    if (fd_ < 0) plat::fail(QStringLiteral("ファイル %1 は開けません").arg(path_));
    const plat::NativeName name(target);
    const char* const to = name.c_str();
    // A new file is made with the source's mode, which then needs no change unless the creation
    // mask took bits away. A target already there (or a link, replaced without writing through
    // it) is cut and given the mode.
    int out = ::open(to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode_);
    const bool made = out >= 0;
    if (out < 0 && errno == EEXIST) {
        const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW;
        out = ::open(to, flags, 0600);
        // O_NOFOLLOW reports a link at the target as ELOOP. Removing the link and opening again
        // puts a new file in its place, and what the link pointed to stays unchanged.
        if (out < 0 && errno == ELOOP) {
            ::unlink(to);
            out = ::open(to, flags, 0600);
        }
    }
    int err = out < 0 ? errno : 0;
    const int mask = creation_mask();
    // The call is skipped only for a new file whose mode lost nothing to the mask. With mask 022,
    // mode 0644 shares no bit and is already right; 0664 shares 020, was created as 0644 and needs
    // the call.
    if (!err && !(made && mask >= 0 && (mode_ & unsigned(mask)) == 0) && ::fchmod(out, mode_) != 0) err = errno;
    // In the kernel where it can (copy_file_range, else sendfile), else through a buffer; from
    // the start whatever the handle's position.
    bool ranged = true, sent = true;
    off_t from = 0;
    // Each method reads at `from` and writes at the target's own position, and both advance
    // together. A fallback therefore carries on after the bytes already copied instead of starting
    // over. A result of 0 is the end of the source; EINTR simply repeats the round.
    while (!err) {
        ssize_t n = -1;
        if (ranged) {
            n = ::copy_file_range(fd_, &from, out, nullptr, size_t(1) << 30, 0);
            if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                ranged = false;
                continue;
            }
        } else if (sent) {
            n = ::sendfile(out, fd_, &from, size_t(1) << 30);
            if (n < 0 && (errno == ENOSYS || errno == EINVAL)) {
                sent = false;
                continue;
            }
        } else {
            char buf[65536];
            n = ::pread(fd_, buf, sizeof buf, from);
            if (n > 0) from += n;
            // write may take fewer bytes than offered, so the rest of the buffer is offered again
            // until all of it is out.
            for (ssize_t done = 0; n > 0 && done < n;) {
                const ssize_t w = ::write(out, buf + done, size_t(n - done));
                if (w < 0) {
                    if (errno == EINTR) continue;
                    n = -1;
                    break;
                }
                done += w;
            }
        }
        if (n == 0) break;
        if (n < 0 && errno != EINTR) err = errno;
    }
    bool timeSet = false;
    // Done after the last write, since writing would renew the modification time. For 1500 ms,
    // tv_sec is 1 and tv_nsec 500000000. A failure here does not fail the copy; it only makes the
    // result false.
    if (!err && mtimeMs) {
        const qint64 ms = *mtimeMs;
        struct timespec ts[2];
        ts[0].tv_sec = ts[1].tv_sec = time_t(ms / 1000);
        ts[0].tv_nsec = ts[1].tv_nsec = long(ms % 1000) * 1000000L;
        timeSet = ::futimens(out, ts) == 0;
    }
    // close can be the first to report a failed write, so its error counts too, but it never hides
    // an earlier one.
    if (out >= 0 && ::close(out) != 0 && !err) err = errno;
    if (err) {
        // Only a target that was opened is removed; one that could not be opened stays in place.
        if (out >= 0) ::unlink(to);
        const QString text = QStringLiteral("ファイル %1 が作成できません").arg(target) + QStringLiteral("\r") +
                             plat::writeErrorText(err, QFileInfo(target).absolutePath());
        if (err == ENOSPC || err == EDQUOT) throw tno_room_error(text);
        plat::fail(text);
    }
    return timeSet;
}

void copy_file(const QString& source, const QString& target) { tsource_file(source).copy_to(target, QDateTime()); }

QString copy_file_into(const QString& source, const QString& folder) {
    const QString target = folder + QLatin1Char('/') + QFileInfo(source).fileName();
    copy_file(source, target);
    return target;
}

void move_file(const QString& source, const QString& target) {
    std::error_code ec;
    // symlink_status looks at the link itself, so even a link leading nowhere counts as an
    // existing target. Without this check, rename would silently replace the target.
    if (fs::exists(fs::symlink_status(native(target), ec)))
        plat::fail(QStringLiteral("ファイル %1 は既に存在します").arg(target));
    if (!QFileInfo::exists(source)) plat::fail(QStringLiteral("ファイル %1 がありません").arg(source));
    fs::rename(native(source), native(target), ec);
    // copy_file raises on failure, so the source is removed only after a complete copy.
    if (ec) {
        // Another file system: copy, then remove the source.
        copy_file(source, target);
        QFile::remove(source);
    }
}

// An empty file gives 0, whereas a folder gives -1 just as a missing path does.
qint64 file_size(const QString& path) {
    QFileInfo fi(path);
    return fi.isFile() ? fi.size() : -1;
}

bool free_space_of(const QString& folder, qint64* free, qint64* block) {
    struct statvfs st {};
    // On failure neither output is written. The free bytes are those open to ordinary users
    // (f_bavail), without the blocks reserved for root.
    if (::statvfs(QFile::encodeName(folder).constData(), &st) != 0) return false;
    *block = st.f_frsize > 0 ? qint64(st.f_frsize) : 4096;
    *free = qint64(st.f_bavail) * *block;
    return true;
}

QString missing_file_reason(const QString& stored) {
    bool exists = false;
    const QString why = plat::notRegularFileReason(stored, &exists);
    return exists && !why.isEmpty() ? why : QStringLiteral("ファイルが見つかりません");
}

QString missing_file_text(const QString& what, const QString& stored) {
    bool exists = false;
    const QString why = plat::notRegularFileReason(stored, &exists);
    if (exists && !why.isEmpty()) return QStringLiteral("%1を読み込めません（%2）。").arg(what, why);
    return QStringLiteral("%1が見つかりません。").arg(what);
}

namespace {

// A folder's birth time in nanoseconds, 0 where the file system keeps none. A folder removed and
// made again can get the freed inode back; its birth time tells it apart.
qint64 birth_ns(const QByteArray& name) {
    struct statx sx {};
    // statx can succeed without a birth time, so the returned mask must be checked before the
    // field is used.
    if (::statx(AT_FDCWD, name.constData(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &sx) != 0 || !(sx.stx_mask & STATX_BTIME)) return 0;
    return qint64(sx.stx_btime.tv_sec) * 1000000000 + sx.stx_btime.tv_nsec;
}

}  // namespace

void make_folder_path(const QString& folder, tmade_folders* made) {
    if (QFileInfo(folder).isDir()) return;
    // The missing folders, from the innermost out.
    QStringList missing;
    // Climbs until a folder exists. With only /a present, /a/b/c yields /a/b, then /a/b/c, the
    // order in which mkdir needs them. The root is its own parent, which ends the climb.
    for (QString p = QDir::cleanPath(QDir(folder).absolutePath()); !QFileInfo(p).isDir();) {
        missing.prepend(p);
        const QString up = QFileInfo(p).absolutePath();
        if (up == p) break;
        p = up;
    }
    for (const QString& p : missing) {
        const QByteArray name = QFile::encodeName(p);
        if (::mkdir(name.constData(), 0777) != 0) {
            const int err = errno;
            // Such a folder is not recorded in `made`, so remove_made_folders will not take away
            // someone else's folder.
            if (err == EEXIST && QFileInfo(p).isDir()) continue;  // made meanwhile by someone else
            plat::fail(QStringLiteral("フォルダ %1 が作成できません\r").arg(p) + plat::writeErrorText(err, QFileInfo(p).absolutePath()));
        }
        struct stat st {};
        if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            plat::fail(QStringLiteral("フォルダ %1 が作成できません").arg(p));
        // Recorded one by one, so when a later folder fails and raises, the caller still knows
        // which ones to remove.
        if (made) made->push_back({p, QFileInfo(p).canonicalFilePath(), quint64(st.st_dev), quint64(st.st_ino), birth_ns(name)});
    }
}

void remove_made_folders(const tmade_folders& made) {
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
        const QByteArray name = QFile::encodeName(it->path);
        struct stat st {};
        if (::lstat(name.constData(), &st) != 0) continue;  // already gone
        // Stops altogether instead of skipping: the remaining entries lie further out and would
        // still hold this folder.
        if (!S_ISDIR(st.st_mode) || quint64(st.st_dev) != it->device || quint64(st.st_ino) != it->inode) return;
        if (it->born != 0 && birth_ns(name) != it->born) return;  // the inode given to a new folder
        // A link put on the way since: the path no longer leads where it led.
        if (QFileInfo(it->path).canonicalFilePath() != it->real) return;
        // rmdir refuses a folder with anything in it, which is what protects content added since.
        if (::rmdir(name.constData()) != 0) return;
    }
}

bool set_file_mtime(const QString& path, const QDateTime& when) {
    if (!when.isValid()) return false;
    const qint64 ms = when.toMSecsSinceEpoch();
    struct timeval tv[2];
    tv[0].tv_sec = tv[1].tv_sec = time_t(ms / 1000);
    tv[0].tv_usec = tv[1].tv_usec = suseconds_t((ms % 1000) * 1000);
    // Sets access and modification time alike, in microseconds: 1500 ms becomes 1 s and 500000 µs.
    return ::utimes(QFile::encodeName(path).constData(), tv) == 0;
}

QString refuse_to_empty_reason(const QString& folder, const QString& workfolder) {
    return refuse_delete_reason(folder, {QStringList(), workfolder});
}

void remove_folder_tree(const QString& folder, const QString& workfolder) {
    const QString why = refuse_to_empty_reason(folder, workfolder);
    if (!why.isEmpty()) plat::fail(why + QLatin1Char('\r') + folder);
    const QFileInfo fi(folder);
    // exists() follows links and is false for a dangling one, so isSymLink() is asked as well;
    // only when nothing at all stands there is the work already done.
    if (!fi.exists() && !fi.isSymLink()) return;
    QString refused, failed;
    if (delete_tree_guarded(folder, {QStringList(), workfolder}, &refused, &failed)) return;
    if (!refused.isEmpty()) plat::fail(refused + QLatin1Char('\r') + folder);
    plat::fail(QStringLiteral("フォルダ %1 が削除できません\r").arg(folder) + failed);
}

}  // namespace t4
