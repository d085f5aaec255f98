/*
 * Replaces files so that a reader sees either the old content or the complete new one.
 * AtomicFileWriter writes to a randomly named temporary beside the target, syncs it and renames it
 * over the target in commit(); without a commit the destructor removes the temporary. The first
 * error sticks, and later writes and commits return false. The writer holds a lock on its
 * temporary, which lets the clean-up functions tell a file in use from one left by a process that
 * ended.
 */
#include "platform/atomicfile.h"

#include "platform/userfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

// The same text stands in isAtomicTemporaryName and removeLeftovers; changing one alone would
// leave temporaries that the clean-up does not recognise.
const QString kTempMark = QStringLiteral(".tessel-tmp-");

// The length of six and the 62 characters must agree with what isAtomicTemporaryName accepts.
QString randomSuffix() {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString s;
    for (int i = 0; i < 6; ++i) s += QLatin1Char(letters[QRandomGenerator::global()->bounded(62)]);
    return s;
}

// The file a path names, links followed (a link to a missing file names that file).
QString resolvedTarget(const QString& path) {
    QFileInfo fi(path);
    // The limit of 64 ends a circle of links; the path is then returned as it was given.
    for (int depth = 0; depth < 64 && fi.isSymLink(); ++depth) fi.setFile(fi.symLinkTarget());
    return fi.isSymLink() ? path : fi.filePath();
}

QString folderOf(const QString& path) { return QDir::toNativeSeparators(QFileInfo(path).absolutePath()); }

}  // namespace

QString writeErrorText(int err, const QString& folder) {
    QString why;
    switch (err) {
    case ENOSPC:
    case EDQUOT:
        why = QStringLiteral("ディスクの空き容量が足りません。");
        break;
    case EACCES:
    case EPERM:
        why = QStringLiteral("書き込む権限がありません。");
        break;
    case EROFS:
        why = QStringLiteral("読み取り専用の場所のため書き込めません。");
        break;
    case ENOENT:
    case ENOTDIR:
        why = QStringLiteral("保存先のフォルダがありません。");
        break;
    case EIO:
        why = QStringLiteral("ディスクの読み書きでエラーが発生しました。");
        break;
    case ENAMETOOLONG:
        why = QStringLiteral("ファイル名が長すぎます。");
        break;
    case EFBIG:
        why = QStringLiteral("ファイルが大きすぎて保存先に書き込めません。");
        break;
    default:
        why = QStringLiteral("書き込みに失敗しました（%1）。").arg(QString::fromLocal8Bit(std::strerror(err)));
        break;
    }
    return why + QStringLiteral("保存先のフォルダ：") + folder;
}

// "<name>.tessel-tmp-XXXXXX" with six ASCII letters or digits, read as the pattern
// "^.+\\.tessel-tmp-[A-Za-z0-9]{6}$" reads it: no line feed in the name before the marker, and
// one line feed allowed at the very end.
bool isAtomicTemporaryName(const QString& fileName) {
    QStringView name = fileName;
    if (name.endsWith(u'\n')) name.chop(1);
    constexpr QStringView marker = u".tessel-tmp-";
    // For "a.txt.tessel-tmp-Ab12Cd" this is 23 - 6 - 12 = 5, the length of "a.txt". The test below
    // also makes sure that six characters exist for last(6).
    const qsizetype head = name.size() - 6 - marker.size();
    if (head < 1) return false;
    for (const QChar c : name.last(6)) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'))) return false;
    }
    return name.sliced(head, marker.size()) == marker && !name.first(head).contains(u'\n');
}

namespace {

// The leftovers in the folder whose names begin with `of` (any when empty).
QStringList removeLeftovers(const QString& folder, const QString& of) {
    QStringList removed;
    if (folder.isEmpty()) return removed;
    const QDir dir(folder);
    const QString ours = of + QStringLiteral(".tessel-tmp-");
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::System)) {
        if (!isAtomicTemporaryName(f.fileName()) || f.isSymLink()) continue;
        // The exact length matters: a leftover of "a.txt.tessel-tmp-XXXXXX" itself also begins
        // with the prefix for "a.txt" but belongs to another file.
        if (!of.isEmpty() && (f.fileName().size() != ours.size() + 6 || !f.fileName().startsWith(ours))) continue;
        const QByteArray name = QFile::encodeName(f.absoluteFilePath());
        // O_NONBLOCK keeps a pipe with such a name from hanging the open, and O_NOFOLLOW refuses a
        // link put there since the listing.
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat st {};
        // A writer holds its lock until the rename; a file it still holds is not a leftover.
        const bool leftover = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (leftover && ::unlink(name.constData()) == 0) removed << f.fileName();
        ::close(fd);
    }
    return removed;
}

}  // namespace

QStringList removeLeftoverTemporaries(const QString& folder) { return removeLeftovers(folder, {}); }

QStringList removeLeftoverTemporariesOf(const QString& file) {
    const QFileInfo f(file);
    return removeLeftovers(f.absolutePath(), f.fileName());
}

bool writeFileAtomic(const QString& path, const QByteArray& data, QString* error) {
    AtomicFileWriter f(path);
    if (f.write(data) && f.commit()) return true;
    if (error) *error = f.errorString();
    return false;
}

// Links are resolved first, so the file behind a link is replaced and the link stays. A refusal is
// only stored here; the first write reports it.
AtomicFileWriter::AtomicFileWriter(const QString& path) : target_(resolvedTarget(path)) {
    if (const QString why = notReplaceableReason(path); !why.isEmpty())
        refusal_ = QStringLiteral("%1 に書き込めません（%2）。").arg(QDir::toNativeSeparators(path), why);
}

AtomicFileWriter::~AtomicFileWriter() { discard(); }

// Can run repeatedly, since it resets the descriptor and the name. After a commit there is no
// temporary left to remove.
void AtomicFileWriter::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.isEmpty() && !committed_) ::unlink(QFile::encodeName(temp_).constData());
    temp_.clear();
}

bool AtomicFileWriter::fail(int err) {
    failed_ = true;
    error_ = writeErrorText(err, folderOf(target_));
    discard();
    return false;
}

bool AtomicFileWriter::open() {
    if (target_.isEmpty()) {
        failed_ = true;
        error_ = QStringLiteral("保存先のファイル名がありません。");
        return false;
    }
    if (!refusal_.isEmpty()) {
        failed_ = true;
        error_ = refusal_;
        return false;
    }
    struct stat old {};
    const bool exists = ::stat(QFile::encodeName(target_).constData(), &old) == 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The temporary is in the target's own folder, because rename cannot cross file systems.
        const QString temp = target_ + kTempMark + randomSuffix();
        const int fd = ::open(QFile::encodeName(temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            // O_EXCL never takes over an existing file; a name already in use just leads to
            // another suffix, up to 100 times.
            if (errno == EEXIST) continue;
            return fail(errno);
        }
        fd_ = fd;
        temp_ = temp;
        ::flock(fd_, LOCK_EX);
        // The replaced file keeps its permissions.
        if (exists && ::fchmod(fd_, old.st_mode & 07777) != 0) return fail(errno);
        return true;
    }
    return fail(EEXIST);
}

bool AtomicFileWriter::write(QByteArrayView bytes) {
    if (failed_ || committed_) return false;
    if (fd_ < 0 && !open()) return false;
    const char* p = bytes.data();
    qsizetype left = bytes.size();
    // The system may accept only part of the bytes, so the loop goes on from where it stopped; an
    // interrupted call is repeated.
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        p += n;
        left -= n;
    }
    return true;
}

bool AtomicFileWriter::commit() {
    // The empty write creates the temporary if nothing was written yet, so committing at once
    // gives an empty file. It also refuses after an error or an earlier commit.
    if (!write({})) return false;
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete content. EINVAL means the file does not support syncing and is accepted.
    if (::fsync(fd_) != 0 && errno != EINVAL) return fail(errno);
    // Renamed while still open and locked, so no clean-up of leftovers takes it meanwhile.
    if (::rename(QFile::encodeName(temp_).constData(), QFile::encodeName(target_).constData()) != 0)
        return fail(errno);
    committed_ = true;
    temp_.clear();
    const int fd = fd_;
    fd_ = -1;
    ::close(fd);
    return true;
}

}  // namespace plat
