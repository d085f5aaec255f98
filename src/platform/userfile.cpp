/*
 * Judges what stands at a path from its lstat and stat results and turns a refusal into a Japanese
 * reason, where an empty string means no objection. openForReading takes that verdict first, then
 * opens the path and checks the descriptor it got, since the path may lead elsewhere by then. Only
 * a descriptor that passes both looks is handed to the caller's QFile. The functions share no
 * changing state, so they can be called in any order.
 */
#include "platform/userfile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

// Expects a mode already found not to be regular: a regular one would fall through to the last
// text.
QString kindReason(mode_t mode) {
    if (S_ISDIR(mode)) return QStringLiteral("ファイルの代わりにフォルダがあります");
    if (S_ISFIFO(mode)) return QStringLiteral("ファイルの代わりに名前付きパイプがあります");
    if (S_ISSOCK(mode)) return QStringLiteral("ファイルの代わりにソケットがあります");
    if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("ファイルの代わりに装置があります");
    return QStringLiteral("通常のファイルではありません");
}

const QString kDangling = QStringLiteral("リンク先のファイルがありません");

}  // namespace

QString readErrorText(int err) {
    switch (err) {
    case EACCES:
    case EPERM: return QStringLiteral("読み取りの権限がありません");
    case EISDIR: return QStringLiteral("ファイルの代わりにフォルダがあります");
    case ELOOP: return QStringLiteral("シンボリックリンクが循環しています");
    case ENAMETOOLONG: return QStringLiteral("ファイル名が長すぎます");
    case EIO: return QStringLiteral("ディスクの読み込みでエラーが発生しました");
    case ENOENT:
    case ENOTDIR: return QStringLiteral("ファイルがありません");
    case EMFILE:
    case ENFILE:
    case ENOMEM: return QStringLiteral("開いているファイルが多すぎるか、メモリが足りません");
    default: return QStringLiteral("開けません（エラー番号 %1）").arg(err);
    }
}

QString notRegularFileReason(const QString& path, bool* exists) {
    if (exists) *exists = false;
    if (path.isEmpty()) return {};
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // ENOTDIR means a parent in the path is not a folder, so nothing can stand there and it counts
    // as absent, like ENOENT.
    if (::lstat(name.constData(), &st) != 0) return errno == ENOENT || errno == ENOTDIR ? QString() : readErrorText(errno);
    if (exists) *exists = true;
    // stat overwrites st with the target's data, so a link to a pipe gets the pipe's reason below.
    // For a dangling link *exists is already true, which makes openForReading refuse it rather
    // than call it missing.
    if (S_ISLNK(st.st_mode) && ::stat(name.constData(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? kDangling : readErrorText(errno);
    return S_ISREG(st.st_mode) ? QString() : kindReason(st.st_mode);
}

bool somethingAt(const QString& path) {
    struct stat st {};
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool notAFile(const QString& path) { return !notRegularFileReason(path).isEmpty(); }

QString regularFileOnly(const QString& path) { return notAFile(path) ? QString() : path; }

ReadOpen openForReading(QFile& f, const QString& path, QString* fault) {
    bool exists = false;
    QString why = notRegularFileReason(path, &exists);
    // An empty path ends here too. *fault stays untouched, so XmlTextReader::open supplies its own
    // text for this case.
    if (!exists) return ReadOpen::missing;
    const auto refuse = [&](const QString& reason) {
        if (fault) *fault = reason;
        return ReadOpen::refused;
    };
    if (!why.isEmpty()) return refuse(why);
    // Opened without waiting, in case something else took the file's place meanwhile.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return errno == ENOENT ? ReadOpen::missing : refuse(readErrorText(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0) why = readErrorText(errno);
    else if (!S_ISREG(st.st_mode)) why = kindReason(st.st_mode);
    // The reason was built from errno before this close, which may change errno.
    if (!why.isEmpty()) {
        ::close(fd);
        return refuse(why);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (f.isOpen()) f.close();
    // With AutoCloseHandle f closes the descriptor once this succeeds; until then each early
    // return must close it.
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return refuse(QStringLiteral("開けません（%1）").arg(f.errorString()));
    }
    return ReadOpen::opened;
}

QString notReplaceableReason(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (path.isEmpty() || ::lstat(name.constData(), &st) != 0) return {};  // nothing there: made anew
    if (S_ISLNK(st.st_mode) && ::stat(name.constData(), &st) != 0) return errno == ENOENT ? kDangling : QString();
    // A folder in the way is left to the rename, which names it as it fails.
    return S_ISREG(st.st_mode) || S_ISDIR(st.st_mode) ? QString() : kindReason(st.st_mode);
}

}  // namespace plat
