#include "editor/netlock.h"

#include "pageengine/message.h"
#include "platform/pathutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ed {

namespace {

class QtPollTimer : public PollTimer {
public:
    void start(int ms, std::function<void()> tick) override {
        QObject::disconnect(&timer_, nullptr, nullptr, nullptr);
        QObject::connect(&timer_, &QTimer::timeout, std::move(tick));
        timer_.start(ms);
    }
    void stop() override { timer_.stop(); }
    bool isActive() const override { return timer_.isActive(); }

private:
    QTimer timer_;
};

int openLockFile(const QString& path, int flags) {
    const QByteArray p = QFile::encodeName(path);
    int fd;
    do {
        fd = ::open(p.constData(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool writeField(int fd, const QByteArray& f) {
    return ::pwrite(fd, f.constData(), static_cast<size_t>(f.size()), 0) == f.size();
}

// The lock file's field, cut to the bytes read; the count read, or -1.
ssize_t readLockField(const QString& lockpath, QByteArray& f) {
    const int fd = openLockFile(lockpath, O_RDONLY);
    if (fd < 0) return -1;
    f = QByteArray(kLockFieldBytes, '\0');
    const ssize_t n = ::pread(fd, f.data(), kLockFieldBytes, 0);
    ::close(fd);
    f.truncate(n < 0 ? 0 : n);
    return n;
}

// The computer name at the head of a field: UTF-16LE up to its zero.
QString holderIn(const QByteArray& f) {
    QString holder;
    for (qsizetype i = 0; i + 1 < f.size(); i += 2) {
        const auto lo = static_cast<unsigned>(static_cast<unsigned char>(f[i]));
        const auto hi = static_cast<unsigned>(static_cast<unsigned char>(f[i + 1]));
        const auto c = static_cast<char16_t>(lo | (hi << 8));
        if (c == 0) break;
        holder += QChar(c);
    }
    return holder;
}

// Where the holding process is written: far past any name, which ends with a zero.
constexpr int kOwnerOffset = 900;
const QByteArray kOwnerTag = QByteArrayLiteral("tessel-owner ");

qint64 ownStartTime() {
    static const qint64 t = process_start_time(::getpid());
    return t;
}

}  // namespace

std::unique_ptr<PollTimer> make_poll_timer() { return std::make_unique<QtPollTimer>(); }

namespace {
// The lock file's path, nothing made.
QString netfilePath(const QString& document) {
    const QFileInfo fi(document);
    return plat::joinPath(plat::joinPath(fi.absolutePath(), QStringLiteral("net")), fi.completeBaseName() + QStringLiteral(".net"));
}
}  // namespace

QString get_netfilename(const QString& document, bool* made) {
    const QFileInfo fi(document);
    const QString folder = plat::joinPath(fi.absolutePath(), QStringLiteral("net"));
    const bool ok = QFileInfo(fi.absolutePath()).isDir() && QDir().mkpath(folder);
    if (made) *made = ok;
    return netfilePath(document);
}

QString missing_folder_refusal(const QString& document) {
    const QString folder = QFileInfo(document).absolutePath();
    if (QFileInfo(folder).isDir()) return QString();
    return QStringLiteral("保存先のフォルダ「%1」は存在しませんので保存できません。\r存在するフォルダを指定してください。").arg(folder);
}

QString get_computer_name() { return QSysInfo::machineHostName().left(15); }

QByteArray lock_field(const QString& name) {
    QByteArray f(kLockFieldBytes, '\0');
    const int chars = std::min<int>(static_cast<int>(name.size()), kLockFieldBytes / 2 - 1);
    for (int i = 0; i < chars; ++i) {
        const char16_t c = name[i].unicode();
        f[2 * i] = static_cast<char>(c & 0xFF);
        f[2 * i + 1] = static_cast<char>(c >> 8);
    }
    return f;
}

QByteArray lock_field(const QString& name, qint64 pid, qint64 started) {
    QByteArray f = lock_field(name);
    const QByteArray mark = kOwnerTag + QByteArray::number(pid) + ' ' + QByteArray::number(started) + ' ' +
                            QByteArray::number(kBeatSeconds);
    f.replace(kOwnerOffset, mark.size(), mark);
    return f;
}

qint64 process_start_time(qint64 pid) {
    if (pid <= 0) return -1;
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray stat = f.readAll();
    // The command name may hold blanks and parentheses: the fields follow its last ')'.
    const qsizetype nameEnd = stat.lastIndexOf(')');
    if (nameEnd < 0) return -1;
    const QList<QByteArray> fields = stat.mid(nameEnd + 2).split(' ');
    // Field 22 of the line, the start time, is the 20th after the name.
    bool ok = false;
    const qint64 t = fields.size() > 19 ? fields[19].toLongLong(&ok) : -1;
    return ok ? t : -1;
}

bool lock_is_stale(const QString& lockpath, const QString& computername) {
    QByteArray f;
    if (readLockField(lockpath, f) != kLockFieldBytes) return false;
    const QString holder = holderIn(f);
    if (holder.isEmpty() || holder != computername) return false;
    const QByteArray mark = f.mid(kOwnerOffset);
    if (!mark.startsWith(kOwnerTag)) return false;  // an older holder: no process to ask about
    const QList<QByteArray> parts = mark.mid(kOwnerTag.size()).split('\0').value(0).split(' ');
    bool okPid = false, okStart = false;
    const qint64 pid = parts.value(0).toLongLong(&okPid);
    const qint64 started = parts.value(1).toLongLong(&okStart);
    if (!okPid || !okStart || pid <= 0) return false;
    // A process id given again to another program has another start time.
    return process_start_time(pid) != started;
}

namespace {

// When a file was last written, by the clock of its file system, in nanoseconds; -1 unknown. An
// open first, so that a network file system asks its server.
qint64 writtenAt(const QString& path) {
    const int fd = openLockFile(path, O_RDONLY);
    if (fd < 0) return -1;
    struct stat st {};
    const bool ok = ::fstat(fd, &st) == 0;
    ::close(fd);
    return ok ? qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec : -1;
}

// The time now by the clock of the file system of folder: the time of a file written there; -1
// when none can be made.
qint64 folderClock(const QString& folder) {
    static int counter = 0;
    const QString probe = plat::joinPath(folder, QStringLiteral(".clock-%1-%2-%3")
                                                     .arg(get_computer_name())
                                                     .arg(::getpid())
                                                     .arg(++counter));
    const int fd = openLockFile(probe, O_WRONLY | O_CREAT | O_EXCL);
    if (fd < 0) return -1;
    struct stat st {};
    const bool ok = ::write(fd, "t", 1) == 1 && ::fsync(fd) == 0 && ::fstat(fd, &st) == 0;
    ::close(fd);
    ::unlink(QFile::encodeName(probe).constData());
    return ok ? qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec : -1;
}

}  // namespace

bool lock_beat_stopped(const QString& lockpath) {
    QByteArray f;
    if (readLockField(lockpath, f) != kLockFieldBytes) return false;
    const QByteArray mark = f.mid(kOwnerOffset);
    if (!mark.startsWith(kOwnerTag)) return false;
    const QList<QByteArray> parts = mark.mid(kOwnerTag.size()).split('\0').value(0).split(' ');
    bool ok = false;
    const qint64 beat = parts.value(2).toLongLong(&ok);
    // A holder that writes no beat may be alive however old its file is.
    if (!ok || beat <= 0 || beat > 24 * 3600) return false;
    const qint64 written = writtenAt(lockpath);
    const qint64 now = folderClock(QFileInfo(lockpath).absolutePath());
    if (written < 0 || now < 0) return false;
    const qint64 gone = std::max<qint64>(kGoneAfterSeconds, 10 * beat) * 1000000000;
    return now - written > gone;
}

bool read_lock_holder(const QString& lockpath, QString& holder) {
    holder.clear();
    QByteArray f;
    if (readLockField(lockpath, f) < 0) return false;
    holder = holderIn(f);
    return true;
}

bool lock_is_held(const QString& lockpath) {
    const int fd = openLockFile(lockpath, O_RDONLY);
    if (fd < 0) return false;
    int r;
    do {
        r = ::flock(fd, LOCK_SH | LOCK_NB);
    } while (r < 0 && errno == EINTR);
    ::close(fd);  // closing drops the probe's own lock
    return r < 0;
}

NetLocks::NetLocks(NetLockHooks hooks, std::unique_ptr<PollTimer> timer, std::unique_ptr<PollTimer> beatTimer)
    : computername(get_computer_name()),
      hooks_(std::move(hooks)),
      timer_(timer ? std::move(timer) : make_poll_timer()),
      beat_(beatTimer ? std::move(beatTimer) : make_poll_timer()) {}

NetLocks::~NetLocks() {
    timer_->stop();
    beat_->stop();
    release_netfiles();
}

void NetLocks::setMode(const QString& m) {
    mode = m;
    if (hooks_.modeChanged) hooks_.modeChanged(m);
}

void NetLocks::inform(const QString& text) const {
    if (hooks_.inform)
        hooks_.inform(text);
    else
        pe::showMessage(text);
}

int NetLocks::take(const QString& lockpath) {
    const int fd = openLockFile(lockpath, O_RDWR | O_CREAT);
    if (fd < 0) return kCannotOpen;
    int r;
    do {
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (r < 0 && errno == EINTR);
    if (r < 0) {
        const int why = errno;
        ::close(fd);
        // A file system without flock cannot tell who holds the document: that is no lock.
        return why == EWOULDBLOCK ? kHeldElsewhere : kCannotOpen;
    }
    return fd;
}

int NetLocks::takeOrTakeOver(const QString& lockpath) {
    const int fd = take(lockpath);
    if (fd != kHeldElsewhere || !lock_is_stale(lockpath, computername)) return fd;
    // What still holds the old file outlived the program that wrote it: a new file is taken.
    if (::unlink(QFile::encodeName(lockpath).constData()) != 0) return fd;
    return take(lockpath);
}

bool NetLocks::hold(const QString& document, int fd, const QString& newmode) {
    if (!writeField(fd, lock_field(computername, ::getpid(), ownStartTime()))) {
        ::close(fd);
        return false;
    }
    netstreams.push_back(fd);
    netfilelist << document;
    setMode(newmode);
    if (!beat_->isActive()) beat_->start(kBeatSeconds * 1000, [this] { beat(); });
    return true;
}

bool NetLocks::stillOurs(size_t i) const {
    struct stat held {}, named {};
    if (::fstat(netstreams[i], &held) != 0 || held.st_nlink == 0) return false;
    const QByteArray path = QFile::encodeName(netfilePath(netfilelist[qsizetype(i)]));
    return ::stat(path.constData(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}

void NetLocks::dropLost(size_t i) {
    ::close(netstreams[i]);
    netstreams.erase(netstreams.begin() + qsizetype(i));
    netfilelist.removeAt(qsizetype(i));
    if (netstreams.empty()) beat_->stop();
}

void NetLocks::lockLost(const QString& document) {
    QString holder;
    read_lock_holder(netfilePath(document), holder);
    flag_netreadonly = true;
    setMode(kModeReadOnly);
    inform(QStringLiteral("図面ファイル「%1」のロックは他のパソコン（%2）が強制的に取りました。\r"
                          "このファイルは読み取り専用モードになりましたので、変更は別の名前で保存してください。")
               .arg(document, holder));
}

void NetLocks::beat() {
    if (size_t(netfilelist.size()) != netstreams.size()) return;
    const QByteArray field = lock_field(computername, ::getpid(), ownStartTime());
    for (size_t i = netstreams.size(); i-- > 0;) {
        if (stillOurs(i)) {
            // Written through to the file system, whose clock dates the write.
            if (writeField(netstreams[i], field)) ::fsync(netstreams[i]);
            continue;
        }
        const QString document = netfilelist[qsizetype(i)];
        const bool current = i + 1 == netstreams.size();
        dropLost(i);
        if (current) lockLost(document);
    }
}

bool NetLocks::open_netfile(const QString& document) {
    timer_->stop();
    // The program's folder holds shipped files only: nothing is written there.
    if (!programfolder.isEmpty() && plat::liesInside(QFileInfo(document).absolutePath(), programfolder)) {
        release_netfiles();
        flag_netreadonly = true;
        setMode(kModeReadOnly);
        return true;
    }
    bool washeld = false;
    if (netfilelist.contains(document)) {
        release_netfiles();
        washeld = true;
    }
    const bool oldreadonly = flag_netreadonly;
    bool made = false;
    const QString lock = get_netfilename(document, &made);

    // A lock that cannot be made is no reason to refuse reading: the document opens read-only.
    auto readOnlyAfterFailure = [&](const QString& why) {
        inform(why + QStringLiteral("\r読み取り専用モードで開きます。"));
        release_netfiles();
        flag_netreadonly = true;
        setMode(kModeReadOnly);
        return true;
    };
    if (!made) return readOnlyAfterFailure(QStringLiteral("ロックファイルのフォルダ「%1」を作れません。").arg(QFileInfo(lock).path()));

    const int fd = takeOrTakeOver(lock);
    if (fd >= 0) {
        flag_netreadonly = false;
        release_netfiles();
        if (!hold(document, fd, kModeEditable))
            return readOnlyAfterFailure(QStringLiteral("error #9943\rロックファイル「%1」に書き込めません。").arg(lock));
        return true;
    }
    if (fd == kCannotOpen)
        return readOnlyAfterFailure(QStringLiteral("ロックファイル「%1」を開けません。").arg(lock));

    if (washeld) inform(QStringLiteral("error #2219"));
    QString holder;
    if (!read_lock_holder(lock, holder)) {
        inform(kLockBusyMessage);
        return false;
    }
    const LockedChoice choice = hooks_.askLocked ? hooks_.askLocked(holder) : LockedChoice::cancel;
    switch (choice) {
    case LockedChoice::readOnly:
        flag_netreadonly = true;
        release_netfiles();
        setMode(kModeReadOnly);
        return true;
    case LockedChoice::readOnlyNotify:
        release_netfiles();
        startPoll(document);
        flag_netreadonly = true;
        setMode(kModeReadOnlyNotify);
        return true;
    case LockedChoice::force: {
        // Only a lock whose holder has let go of it, or whose beat stopped long ago (a computer
        // that ended without letting go, its lock still kept by the share), is taken: the lock
        // file is made anew. A live holder keeps it.
        release_netfiles();
        int fd = take(lock);
        if (fd == kHeldElsewhere && lock_beat_stopped(lock) && ::unlink(QFile::encodeName(lock).constData()) == 0)
            fd = take(lock);
        if (fd >= 0) {
            flag_netreadonly = false;
            if (hold(document, fd, kModeForced)) return true;
            return readOnlyAfterFailure(QStringLiteral("ロックファイル「%1」に書き込めません。").arg(lock));
        }
        read_lock_holder(lock, holder);
        inform(QStringLiteral("このファイルは他のパソコン（%1）が編集可能モードで開いていますので、"
                              "強制的に編集可能モードで開くことはできません。\r"
                              "そのパソコンが異常終了した場合は、%2分ほど後にもう一度お試しください。\r読み取り専用モードで開きます。")
                   .arg(holder)
                   .arg(kGoneAfterSeconds / 60));
        flag_netreadonly = true;
        setMode(kModeReadOnly);
        return true;
    }
    case LockedChoice::cancel:
        break;
    }
    flag_netreadonly = oldreadonly;
    return false;
}

bool NetLocks::check_netfile_for_save(const QString& document) {
    if (const qsizetype i = netfilelist.indexOf(document); i >= 0) {
        if (stillOurs(size_t(i))) return true;
        dropLost(size_t(i));
        lockLost(document);
        return false;
    }
    if (const QString refusal = missing_folder_refusal(document); !refusal.isEmpty()) {
        inform(refusal);
        return false;
    }
    bool made = false;
    const QString lock = get_netfilename(document, &made);
    const int fd = made ? takeOrTakeOver(lock) : kCannotOpen;
    if (fd < 0) {
        if (fd == kHeldElsewhere)
            inform(kLockSaveRefused);
        else
            inform(QStringLiteral("ロックファイル「%1」を作れませんので保存できません。").arg(lock));
        return false;
    }
    if (!hold(document, fd, kModeEditable)) {
        inform(QStringLiteral("error #55403\rロックファイル「%1」に書き込めませんので保存できません。").arg(lock));
        return false;
    }
    return true;
}

void NetLocks::letGo(int fd) {
    // The empty name is written while the lock is still held, so that nobody who takes it next
    // has the name wiped.
    if (!writeField(fd, lock_field(QString()))) inform(QStringLiteral("error #2432"));
    ::close(fd);
}

void NetLocks::startPoll(const QString& document) {
    watched_ = document;
    pollFailureShown_ = false;
    timer_->start(1000, [this] { closefindTimerTimer(); });
}

void NetLocks::release_netfiles() {
    // The list is open to callers: one that no longer matches the handles held is told.
    if (size_t(netfilelist.size()) != netstreams.size()) inform(QStringLiteral("error #2111"));
    for (size_t i = 0; i < netstreams.size(); ++i) {
        // The lock is let go through the handle held; a lock file taken away meanwhile is told.
        if (i < size_t(netfilelist.size()) && !QFileInfo::exists(netfilePath(netfilelist[qsizetype(i)])))
            inform(QStringLiteral("error #89433"));
        letGo(netstreams[i]);
    }
    netstreams.clear();
    netfilelist.clear();
    beat_->stop();
}

NetLockState NetLocks::state() const {
    return {netfilelist, flag_netreadonly, mode, timer_->isActive() ? watched_ : QString()};
}

void NetLocks::restore(const NetLockState& before, const QString& current) {
    timer_->stop();
    for (qsizetype i = netfilelist.size() - 1; i >= 0; --i) {
        if (before.documents.contains(netfilelist[i])) continue;
        letGo(netstreams[static_cast<size_t>(i)]);
        netstreams.erase(netstreams.begin() + i);
        netfilelist.removeAt(i);
    }
    if (netstreams.empty()) beat_->stop();
    bool currentLost = false;
    for (const QString& document : before.documents) {
        if (netfilelist.contains(document)) continue;
        bool made = false;
        const QString lock = get_netfilename(document, &made);
        const int fd = made ? takeOrTakeOver(lock) : kCannotOpen;
        if ((fd < 0 || !hold(document, fd, before.mode)) && document == current) currentLost = true;
    }
    flag_netreadonly = before.readonly;
    if (!before.watched.isEmpty()) startPoll(before.watched);
    if (currentLost) {
        flag_netreadonly = true;
        setMode(kModeReadOnly);
        inform(QStringLiteral("図面ファイル「%1」のロックを取り直せませんでした。\r読み取り専用モードに切り替えます。").arg(current));
        return;
    }
    setMode(before.mode);
}

void NetLocks::saved_as(const QString& document) {
    if (!holds(document) || !flag_netreadonly) return;
    timer_->stop();
    flag_netreadonly = false;
    setMode(kModeEditable);
}

void NetLocks::release_for_new_document() {
    timer_->stop();
    release_netfiles();
    flag_netreadonly = false;
    setMode(kModeEditable);
}

void NetLocks::closefindTimerTimer() {
    QString holder;
    if (!read_lock_holder(get_netfilename(watched_), holder)) {
        // Shown once per spell of failures, not every second.
        if (!pollFailureShown_) inform(QStringLiteral("error #2432"));
        pollFailureShown_ = true;
        return;
    }
    pollFailureShown_ = false;
    const QString lock = get_netfilename(watched_);
    if (holder.isEmpty() || !lock_is_held(lock) || lock_is_stale(lock, computername) || lock_beat_stopped(lock)) {
        timer_->stop();
        inform(kLockEndedNotice);
    }
}

}  // namespace ed
