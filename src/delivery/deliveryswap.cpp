#include "delivery/deliveryswap.h"

#include "delivery/deliveryfiles.h"
#include "platform/atomicfile.h"
#include "platform/errorchain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <optional>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace t4 {

namespace {

const QString kStagingMarker = QStringLiteral(".tessel4-staging");
const QString kAsideMarker = QStringLiteral(".tessel4-aside");
const QByteArray kStagingMagic = "tessel4 delivery staging";
const QByteArray kAsideMagic = "tessel4 delivery aside";

QByteArray enc(const QString& p) { return QFile::encodeName(p); }

bool entry_exists(const QString& p) {
    struct stat st {};
    return ::lstat(enc(p).constData(), &st) == 0;
}

bool real_dir(const QString& p) {
    struct stat st {};
    return ::lstat(enc(p).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Device and inode of a folder, not following a link; empty when there is none.
QByteArray identity(const QString& p) {
    struct stat st {};
    if (::lstat(enc(p).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
    return QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino));
}


QStringList by_number(QStringList names) {
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return disk_number(a) < disk_number(b); });
    return names;
}

// Every DiskN folder (no links) directly in a folder, by number.
QStringList disk_folders_in(const QString& folder) {
    QStringList out;
    for (const QString& n : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks))
        if (disk_number(n) > 0 && real_dir(folder + u'/' + n)) out << n;
    return by_number(out);
}

bool holds_index_file(const QString& disk) {
    for (const char* f : {"INDEX_C.XML", "INDEX_D.XML", "INDEX_EC.XML", "INDEX_ED.XML"})
        if (QFileInfo(disk + u'/' + QString::fromLatin1(f)).isFile()) return true;
    return false;
}

void sync_folder(const QString& folder) {
    const int fd = ::open(enc(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Renames a folder without ever replacing what is at the target; errno on failure.
int rename_noreplace(const QString& from, const QString& to) {
    if (::renameat2(AT_FDCWD, enc(from).constData(), AT_FDCWD, enc(to).constData(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the flag: the check and the rename are then two steps.
    if (entry_exists(to)) return EEXIST;
    return ::rename(enc(from).constData(), enc(to).constData()) == 0 ? 0 : errno;
}

void move_folder(const QString& from, const QString& to) {
    const int err = rename_noreplace(from, to);
    if (err)
        plat::fail(QStringLiteral("フォルダ %1 を %2 へ移せません。\r").arg(from, to) +
                   plat::writeErrorText(err, QFileInfo(to).absolutePath()));
}

// Writes a marker and returns its handle, locked for as long as the creation runs: a folder whose
// marker is locked belongs to a creation still running and is left alone. -1 with *err set when it
// cannot be written (nothing of it is left).
int try_write_marker(const QString& path, const QByteArray& bytes, int* err) {
    const int fd = ::open(enc(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    *err = fd < 0 ? errno : 0;
    if (!*err && ::flock(fd, LOCK_EX) != 0) *err = errno;
    for (qsizetype done = 0; !*err && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno != EINTR) *err = errno;
        if (n > 0) done += n;
    }
    if (!*err && ::fsync(fd) != 0 && errno != EINVAL) *err = errno;
    if (*err) {
        if (fd >= 0) ::close(fd);
        ::unlink(enc(path).constData());
        return -1;
    }
    sync_folder(QFileInfo(path).absolutePath());
    return fd;
}

int write_marker(const QString& path, const QByteArray& bytes) {
    int err = 0;
    const int fd = try_write_marker(path, bytes, &err);
    if (err)
        plat::fail(QStringLiteral("作業用のファイル %1 が作成できません。\r").arg(path) +
                   plat::writeErrorText(err, QFileInfo(path).absolutePath()));
    return fd;
}

// A marker's lock taken for the recovery; none when a running creation holds it.
struct tmarker_lock {
    int fd = -1;
    explicit tmarker_lock(int handle = -1) : fd(handle) {}
    ~tmarker_lock() {
        if (fd >= 0) ::close(fd);
    }
    tmarker_lock(const tmarker_lock&) = delete;
    tmarker_lock& operator=(const tmarker_lock&) = delete;
};

// The marker's lock for the recovery of its folder; false when a running creation holds it.
bool take_marker(const QString& path, tmarker_lock& lock) {
    const int fd = ::open(enc(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::close(fd);
        return false;
    }
    lock.fd = fd;
    return true;
}

// The marker's lines when it is a regular file that starts with the magic line.
std::optional<QList<QByteArray>> read_marker(const QString& path, const QByteArray& magic) {
    struct stat st {};
    if (::lstat(enc(path).constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > 65536) return std::nullopt;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QList<QByteArray> lines = f.readAll().split('\n');
    if (lines.isEmpty() || lines.first() != magic) return std::nullopt;
    return lines;
}

bool is_staging(const QString& folder) {
    return QFileInfo(folder).fileName().startsWith(kStagingFolderPrefix) && real_dir(folder) &&
           read_marker(folder + u'/' + kStagingMarker, kStagingMagic).has_value();
}

// Removes one of our folders: its content first, the marker last, so that an interrupted removal
// is still recognised next time.
void remove_marked_folder(const QString& folder, const QString& marker, const QString& workfolder,
                          const tswap_step& step = {}) {
    const QDir dir(folder);
    for (const QFileInfo& e : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                                QDir::Name)) {
        if (e.fileName() == marker) continue;
        if (e.isDir() && !e.isSymLink()) {
            remove_folder_tree(e.absoluteFilePath(), workfolder);
            if (step && disk_number(e.fileName()) > 0) step(QStringLiteral("removed:") + e.fileName());
        } else if (!QFile::remove(e.absoluteFilePath())) {
            plat::fail(QStringLiteral("ファイル %1 が削除できません").arg(e.absoluteFilePath()));
        }
    }
    QFile::remove(folder + u'/' + marker);
    if (!QDir().rmdir(folder)) plat::fail(QStringLiteral("フォルダ %1 が削除できません").arg(folder));
}

struct taside {
    QString path;
    QString staging;  // full path of its staging folder
    QStringList olds, news;
    QByteArray disk1;  // identity of the new Disk1
};

std::optional<taside> read_aside(const QString& folder) {
    const auto lines = read_marker(folder + u'/' + kAsideMarker, kAsideMagic);
    if (!lines || !lines->contains("end")) return std::nullopt;
    taside a;
    a.path = folder;
    const QString parent = QFileInfo(folder).absolutePath();
    for (const QByteArray& l : *lines) {
        const QString s = QString::fromUtf8(l);
        const QString value = s.section(u'=', 1);
        if (s.startsWith(QLatin1String("staging="))) {
            if (!value.startsWith(kStagingFolderPrefix) || value.contains(u'/')) return std::nullopt;
            a.staging = parent + u'/' + value;
        } else if (s.startsWith(QLatin1String("old="))) {
            a.olds = value.split(u',', Qt::SkipEmptyParts);
        } else if (s.startsWith(QLatin1String("new="))) {
            a.news = value.split(u',', Qt::SkipEmptyParts);
        } else if (s.startsWith(QLatin1String("disk1="))) {
            a.disk1 = value.toLatin1();
        }
    }
    for (const QString& n : a.olds + a.news)
        if (disk_number(n) == 0) return std::nullopt;
    if (a.staging.isEmpty() || a.news.value(0) != QLatin1String("Disk1") || a.disk1.isEmpty()) return std::nullopt;
    return a;
}

// The new Disk1 goes into place last: once it is there, the new delivery is complete in place.
bool new_delivery_in_place(const QString& hozonbasyo, const taside& a) {
    return identity(hozonbasyo + QStringLiteral("/Disk1")) == a.disk1;
}

// What a roll-back did: the new Disk folders it took out of place, the old ones it put back.
struct trolled_back {
    QStringList takenOut, putBack;
};

// Back to the old delivery: new Disk folders already in place go back into the staging folder,
// the old ones come back from the aside folder, which is then removed.
trolled_back roll_back(const QString& hozonbasyo, const taside& a, const QString& workfolder) {
    trolled_back done;
    const bool staging = is_staging(a.staging);
    for (const QString& n : a.news) {
        const QString placed = hozonbasyo + u'/' + n;
        if (n == QLatin1String("Disk1") || entry_exists(a.staging + u'/' + n) || !real_dir(placed)) continue;
        // Every old one is aside before the first new one is placed: one still in place is old.
        if (a.olds.contains(n) && !real_dir(a.path + u'/' + n)) continue;
        if (staging)
            move_folder(placed, a.staging + u'/' + n);
        else
            remove_folder_tree(placed, workfolder);
        done.takenOut << n;
    }
    QStringList olds = disk_folders_in(a.path);
    // Disk1 first out, last back.
    std::reverse(olds.begin(), olds.end());
    for (const QString& o : olds) {
        const QString home = hozonbasyo + u'/' + o;
        if (entry_exists(home))
            plat::fail(QStringLiteral("前の電子成果のフォルダ %1 を元に戻せません（同じ名前のフォルダがあります）。\r").arg(o) + home);
        move_folder(a.path + u'/' + o, home);
        done.putBack.prepend(o);
    }
    sync_folder(hozonbasyo);
    remove_marked_folder(a.path, kAsideMarker, workfolder);
    return done;
}

// What the recovery of an aside folder tells, after what it found and did.
QString rolled_back_message(const trolled_back& done, const QString& aside) {
    const QString head = QStringLiteral("前回の電子成果の作成がフォルダの入れ替えの途中で中断されていたため、\r");
    if (!done.takenOut.isEmpty() && !done.putBack.isEmpty())
        return head + QStringLiteral("途中まで入れ替えた新しい電子成果（%1）を取り除き、前の電子成果（%2）を元の場所に戻しました。")
                          .arg(done.takenOut.join(u','), done.putBack.join(u','));
    if (!done.takenOut.isEmpty())
        return head + QStringLiteral("途中まで入れ替えた新しい電子成果（%1）を取り除きました。").arg(done.takenOut.join(u','));
    if (!done.putBack.isEmpty())
        return head + QStringLiteral("前の電子成果（%1）を元の場所に戻しました。").arg(done.putBack.join(u','));
    return QStringLiteral("前回の電子成果の作成はフォルダの入れ替えを始める前に中断されていました。"
                          "\r電子成果のフォルダは動かされていません。作業用のフォルダ「%1」を削除しました。")
        .arg(aside);
}

// A new hidden folder of ours in parent; empty with *err set when none can be made.
QString try_hidden_folder(const QString& parent, const QString& prefix, int* err) {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    *err = EEXIST;
    for (int attempt = 0; attempt < 100 && *err == EEXIST; ++attempt) {
        QString path = parent + u'/' + prefix;
        for (int i = 0; i < 6; ++i) path += QLatin1Char(letters[QRandomGenerator::global()->bounded(62)]);
        *err = ::mkdir(enc(path).constData(), 0755) == 0 ? 0 : errno;
        if (!*err) return path;
    }
    return {};
}

QString make_hidden_folder(const QString& parent, const QString& prefix) {
    int err = 0;
    const QString path = try_hidden_folder(parent, prefix, &err);
    if (err) plat::fail(QStringLiteral("作業用フォルダが作成できません\r") + plat::writeErrorText(err, parent));
    return path;
}

}  // namespace

int disk_number(const QString& name) {
    QStringView n(name);
    if (n.endsWith(u'\n')) n.chop(1);
    if (!n.startsWith(u"Disk") || n.size() < 5 || n.size() > 8 || n[4] == u'0') return 0;
    int number = 0;
    for (const QChar c : n.sliced(4)) {
        if (c < u'0' || c > u'9') return 0;
        number = number * 10 + (c.unicode() - u'0');
    }
    return number;
}

tstaging_folder::tstaging_folder(const QString& hozonbasyo, const QString& workfolder) : workfolder_(workfolder) {
    int err = 0;
    const QString path = try_hidden_folder(hozonbasyo, kStagingFolderPrefix, &err);
    if (!err) {
        lock_ = try_write_marker(path + u'/' + kStagingMarker, kStagingMagic + '\n', &err);
        if (err) QDir().rmdir(path);
    }
    // Nothing of it is left: the refusal names the folder the user chose.
    if (err) plat::fail(QStringLiteral("電子成果を作成できません。\r") + plat::writeErrorText(err, hozonbasyo));
    path_ = path;
}

tstaging_folder::~tstaging_folder() {
    try {
        if (real_dir(path_)) remove_marked_folder(path_, kStagingMarker, workfolder_);
    } catch (...) {
        // Left for the next creation to remove.
    }
    if (lock_ >= 0) ::close(lock_);
}

QStringList delivered_disk_folders(const QString& hozonbasyo) {
    QStringList out;
    for (const QString& n : disk_folders_in(hozonbasyo))
        if (holds_index_file(hozonbasyo + u'/' + n)) out << n;
    return out;
}

void swap_delivery(const QString& hozonbasyo, const QString& staging, const QStringList& newDisks,
                   const QString& workfolder, const tswap_step& step) {
    auto told = [&](const QString& s) {
        if (step) step(s);
    };
    told(QStringLiteral("staged"));
    QStringList olds = delivered_disk_folders(hozonbasyo);
    for (const QString& n : newDisks) {
        const QString final = hozonbasyo + u'/' + n;
        if (entry_exists(final) && !olds.contains(n))
            plat::fail(QStringLiteral("フォルダ %1 が既に存在します。").arg(final));
    }

    tmarker_lock asideLock;
    taside a;
    a.path = make_hidden_folder(hozonbasyo, kAsideFolderPrefix);
    a.staging = staging;
    a.olds = olds;
    a.news = by_number(newDisks);
    a.disk1 = identity(staging + QStringLiteral("/Disk1"));
    try {
        if (a.news.value(0) != QLatin1String("Disk1") || a.disk1.isEmpty())
            plat::fail(QStringLiteral("作成したDisk1のフォルダがありません。\r") + staging);
        asideLock.fd = write_marker(a.path + u'/' + kAsideMarker,
                     kAsideMagic + "\nstaging=" + QFileInfo(staging).fileName().toUtf8() + "\nold=" +
                         olds.join(u',').toUtf8() + "\nnew=" + a.news.join(u',').toUtf8() + "\ndisk1=" + a.disk1 +
                         "\nend\n");
    } catch (...) {
        QFile::remove(a.path + u'/' + kAsideMarker);
        QDir().rmdir(a.path);
        throw;
    }
    told(QStringLiteral("aside-ready"));

    const QString disk1 = QStringLiteral("Disk1");
    try {
        if (olds == QStringList{disk1} && a.news == QStringList{disk1}) {
            // One folder for one: exchanged in a single step, then the old one put aside.
            if (::renameat2(AT_FDCWD, enc(staging + u'/' + disk1).constData(), AT_FDCWD,
                            enc(hozonbasyo + u'/' + disk1).constData(), RENAME_EXCHANGE) == 0) {
                told(QStringLiteral("placed:Disk1"));
                sync_folder(hozonbasyo);
                told(QStringLiteral("committed"));
                move_folder(staging + u'/' + disk1, a.path + u'/' + disk1);
                told(QStringLiteral("aside:Disk1"));
                olds.clear();
            }
        }
        // Disk1 leaves first and comes last: whenever a Disk1 is in place, so is its whole delivery.
        if (!olds.isEmpty() || !new_delivery_in_place(hozonbasyo, a)) {
            for (const QString& o : olds) {
                move_folder(hozonbasyo + u'/' + o, a.path + u'/' + o);
                told(QStringLiteral("aside:") + o);
            }
            for (const QString& n : a.news.mid(1) + QStringList{disk1}) {
                move_folder(staging + u'/' + n, hozonbasyo + u'/' + n);
                told(QStringLiteral("placed:") + n);
            }
            sync_folder(hozonbasyo);
            told(QStringLiteral("committed"));
        }
    } catch (const std::exception& e) {
        const QString why = plat::failureText(e);
        if (new_delivery_in_place(hozonbasyo, a)) {
            // Only putting the old Disk1 aside failed: the next creation removes it.
            told(QStringLiteral("done"));
            return;
        }
        try {
            roll_back(hozonbasyo, a, workfolder);
        } catch (const std::exception& again) {
            plat::fail(QStringLiteral("電子成果のフォルダを入れ替えられませんでした。\r") + why +
                       QStringLiteral("\r前の電子成果を元に戻せませんでした。\r") + plat::failureText(again));
        }
        plat::fail(QStringLiteral("電子成果のフォルダを入れ替えられませんでした。前の電子成果はそのまま残っています。\r") + why);
    }

    // The new delivery is in place; what follows only tidies up and is finished by the next
    // creation if it is cut short.
    try {
        remove_marked_folder(staging, kStagingMarker, workfolder);
        told(QStringLiteral("staging-removed"));
        remove_marked_folder(a.path, kAsideMarker, workfolder, step);
    } catch (const std::exception&) {
    }
    told(QStringLiteral("done"));
}

QStringList recover_interrupted_creation(const QString& hozonbasyo, const QString& workfolder) {
    QStringList said;
    if (!real_dir(hozonbasyo)) return said;
    const QDir dir(hozonbasyo);
    const QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    auto empty_ours = [&](const QString& path) { return real_dir(path) && QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System); };

    for (const QString& n : names) {
        if (!n.startsWith(kAsideFolderPrefix)) continue;
        const QString path = hozonbasyo + u'/' + n;
        tmarker_lock lock;
        if (!take_marker(path + u'/' + kAsideMarker, lock)) continue;  // a creation running now
        const std::optional<taside> a = read_aside(path);
        if (!a) {
            // Cut short before anything was moved into it: nothing but the marker being written.
            const QStringList inside = QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
            if (inside.isEmpty() || (inside == QStringList{kAsideMarker} && QFileInfo(path + u'/' + kAsideMarker).isFile()))
                remove_marked_folder(path, kAsideMarker, workfolder);
            continue;
        }
        if (new_delivery_in_place(hozonbasyo, *a)) {
            const bool oldsLeft = !disk_folders_in(path).isEmpty();
            remove_marked_folder(path, kAsideMarker, workfolder);
            said << (oldsLeft ? QStringLiteral("前回の電子成果の作成では新しい電子成果（%1）への入れ替えが済んでいましたが、"
                                               "\r入れ替える前の電子成果のフォルダ「%2」が残っていたので削除しました。")
                              : QStringLiteral("前回の電子成果の作成では新しい電子成果（%1）への入れ替えが済んでいましたが、"
                                               "\r作業用のフォルダ「%2」が残っていたので削除しました。"))
                        .arg(a->news.join(u','), n);
        } else {
            said << rolled_back_message(roll_back(hozonbasyo, *a, workfolder), n);
        }
    }
    for (const QString& n : names) {
        if (!n.startsWith(kStagingFolderPrefix)) continue;
        const QString path = hozonbasyo + u'/' + n;
        tmarker_lock lock;
        if (!take_marker(path + u'/' + kStagingMarker, lock)) continue;  // a creation running now
        if (is_staging(path)) {
            remove_marked_folder(path, kStagingMarker, workfolder);
            said << QStringLiteral("前回の電子成果の作成が途中で中断されていたため、\r作成途中のフォルダ「%1」が残っていました。\r"
                                   "このフォルダを削除しました。")
                        .arg(n);
        } else if (empty_ours(path)) {
            QDir().rmdir(path);
        }
    }
    return said;
}

bool creation_running(const QString& hozonbasyo) {
    const QStringList names = QDir(hozonbasyo).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    for (const QString& n : names) {
        QString marker;
        if (n.startsWith(kStagingFolderPrefix)) marker = kStagingMarker;
        if (n.startsWith(kAsideFolderPrefix)) marker = kAsideMarker;
        tmarker_lock lock;
        if (!marker.isEmpty() && !take_marker(hozonbasyo + u'/' + n + u'/' + marker, lock)) return true;
    }
    return false;
}

}  // namespace t4
