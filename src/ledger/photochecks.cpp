#include "ledger/photochecks.h"

#include "common/fileutil.h"
#include "common/paths.h"
#include "platform/atomicfile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace t4 {

namespace {

// A store file: this head with its photo folder, the verdicts' lines, and an end line with their
// count and the SHA-256 of everything before it. A file whose end does not match is not trusted
// at all.
const QByteArray kHead = QByteArrayLiteral("tessel photo checks 3\t");
const QByteArray kEnd = QByteArrayLiteral("end\t");
const QLatin1String kShardSuffix(".txt");
constexpr int kShardNameHex = 16;
// A larger store file is not read (the writer stays below it).
constexpr qint64 kShardBytesAtMost = qint64(64) << 20;
// The saves' growth since the store was last looked over, one line a save.
const QLatin1String kGrownFile("grown");
constexpr qint64 kGrownFileAtMost = 64 * 1024;

bool storable(const QString& path) {
    for (QChar c : path)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) return false;
    return !path.isEmpty();
}

QByteArray oneLine(QString s) {
    for (QChar& c : s)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) c = QLatin1Char(' ');
    return s.toUtf8();
}

QString folderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

// path, device, inode, size, modified, changed, depth, fault, format, at, detail
QByteArray line(const QString& path, const PhotoChecks::Verdict& v) {
    QByteArray l = path.toUtf8();
    const auto num = [&l](qint64 n) { l += '\t' + QByteArray::number(n); };
    const auto unum = [&l](quint64 n) { l += '\t' + QByteArray::number(n); };
    unum(v.stamp.device);
    unum(v.stamp.inode);
    num(v.stamp.size);
    num(v.stamp.modifiedNs);
    num(v.stamp.changedNs);
    num(v.depth == plat::PictureDepth::decoded ? 1 : 0);
    num(int(v.check.fault));
    l += '\t' + oneLine(v.check.format);
    num(v.check.at);
    l += '\t' + oneLine(v.check.detail);
    l += '\n';
    return l;
}

bool parse(QByteArrayView l, QString& path, PhotoChecks::Verdict& v) {
    QByteArrayView f[11];
    int fields = 0;
    qsizetype from = 0;
    for (qsizetype i = 0; i <= l.size(); ++i)
        if (i == l.size() || l[i] == '\t') {
            if (fields == 11) return false;
            f[fields++] = l.sliced(from, i - from);
            from = i + 1;
        }
    if (fields != 11 || f[0].isEmpty()) return false;
    bool ok = true;
    const auto num = [&ok](QByteArrayView s) {
        bool good = false;
        const qint64 n = s.toLongLong(&good);
        ok = ok && good;
        return n;
    };
    const auto unum = [&ok](QByteArrayView s) {
        bool good = false;
        const quint64 n = s.toULongLong(&good);
        ok = ok && good;
        return n;
    };
    path = QString::fromUtf8(f[0]);
    v.stamp.device = unum(f[1]);
    v.stamp.inode = unum(f[2]);
    v.stamp.size = num(f[3]);
    v.stamp.modifiedNs = num(f[4]);
    v.stamp.changedNs = num(f[5]);
    const qint64 depth = num(f[6]);
    const qint64 fault = num(f[7]);
    v.check.format = QString::fromUtf8(f[8]);
    v.check.at = num(f[9]);
    v.check.detail = QString::fromUtf8(f[10]);
    if (!ok || depth < 0 || depth > 1 || fault < 0 || fault > int(plat::PictureFault::unusedData) ||
        fault == int(plat::PictureFault::unreadable) || v.stamp.size < 0)
        return false;
    v.depth = depth ? plat::PictureDepth::decoded : plat::PictureDepth::structure;
    v.check.fault = plat::PictureFault(fault);
    return true;
}

QByteArray digest(QByteArrayView bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// The stamp of the regular file at path (not through a link); unknown for anything else.
plat::FileStamp regularStamp(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return plat::stampOf(st);
}

// The bytes of a regular file of at most `most` bytes; empty otherwise (a link, a FIFO, a folder
// is not opened).
QByteArray readRegular(const QString& path, qint64 most, plat::FileStamp* stamp = nullptr) {
    if (stamp) *stamp = {};
    const QByteArray name = QFile::encodeName(path);
    struct stat first {};
    if (::lstat(name.constData(), &first) != 0 || !S_ISREG(first.st_mode) || first.st_size > most) return {};
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) return {};
    QByteArray out;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= most) {
        if (stamp) *stamp = plat::stampOf(st);
        out.resize(qsizetype(st.st_size));
        qsizetype got = 0;
        while (got < out.size()) {
            const ssize_t n = ::read(fd, out.data() + got, size_t(out.size() - got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += n;
        }
        out.truncate(got);
        if (stamp && got != qsizetype(st.st_size)) *stamp = {};
    }
    ::close(fd);
    return out;
}

// The verdicts of a store file of `folder`, in the order they were kept; none when the file is
// not whole, not of this folder, or not what its end says.
bool readShard(const QByteArray& all, const QString& folder, std::vector<std::pair<QString, PhotoChecks::Verdict>>& out) {
    out.clear();
    const QByteArray head = kHead + folder.toUtf8() + '\n';
    if (!all.startsWith(head) || !all.endsWith('\n')) return false;
    const qsizetype endAt = all.lastIndexOf('\n', all.size() - 2) + 1;
    if (endAt < head.size()) return false;
    const QByteArrayView last = QByteArrayView(all).sliced(endAt, all.size() - 1 - endAt);
    if (!last.startsWith(kEnd)) return false;
    const qsizetype tab = last.indexOf('\t', kEnd.size());
    if (tab < 0) return false;
    bool good = false;
    const qint64 count = last.sliced(kEnd.size(), tab - kEnd.size()).toLongLong(&good);
    if (!good || count < 0 || last.sliced(tab + 1) != digest(QByteArrayView(all).first(endAt))) return false;
    // Every path lies right in the folder: its UTF-8 begins with the folder's and a "/", and
    // holds no other "/".
    const QByteArray prefix = folder.toUtf8() + '/';
    qsizetype p = head.size();
    out.reserve(size_t(std::clamp<qint64>(count, 0, kShardBytesAtMost / 64)));
    while (p < endAt) {
        const qsizetype end = all.indexOf('\n', p);
        const QByteArrayView l = QByteArrayView(all).sliced(p, end - p);
        const qsizetype tab = l.indexOf('\t');
        QString path;
        PhotoChecks::Verdict v;
        if (!l.startsWith(prefix) || tab < 0 || l.first(tab).lastIndexOf('/') != prefix.size() - 1 || !parse(l, path, v)) {
            out.clear();
            return false;
        }
        out.emplace_back(std::move(path), v);
        p = end + 1;
    }
    if (qint64(out.size()) != count) {
        out.clear();
        return false;
    }
    return true;
}

int rank(plat::PictureDepth d) { return d == plat::PictureDepth::decoded ? 1 : 0; }

bool isShardName(const char* name) {
    const size_t n = std::strlen(name);
    if (n != size_t(kShardNameHex) + 4 || std::strcmp(name + kShardNameHex, ".txt") != 0) return false;
    for (int i = 0; i < kShardNameHex; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

// A temporary file of a store file's swap: the store file's name and the writer's suffix.
bool isShardTemporary(const char* name) {
    const size_t head = size_t(kShardNameHex) + 4;
    if (std::strlen(name) != head + 18 || !plat::isAtomicTemporaryName(QString::fromLatin1(name))) return false;
    const std::string shard(name, head);
    return isShardName(shard.c_str()) && std::strncmp(name + head, ".tessel-tmp-", 12) == 0;
}

}  // namespace

QStringList PhotoChecks::removeLeftovers(const QString& store) {
    QStringList removed;
    if (store.isEmpty()) return removed;
    const int dfd = ::open(QFile::encodeName(store).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dfd < 0) return removed;
    DIR* dir = ::fdopendir(dfd);
    if (!dir) {
        ::close(dfd);
        return removed;
    }
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir))
        if (isShardTemporary(e->d_name)) names.emplace_back(e->d_name);
    for (const std::string& name : names) {
        const int fd = ::openat(dfd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        // A save holds its lock on the temporary file until the rename.
        const bool leftover = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (leftover && ::unlinkat(dfd, name.c_str(), 0) == 0) removed << QString::fromLatin1(name.c_str());
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
}

PhotoChecks::PhotoChecks(QString store, int settleMs, qint64 storeBytesAtMost)
    : store_(std::move(store)), settleMs_(settleMs), storeBytesAtMost_(storeBytesAtMost) {}

QString PhotoChecks::shardName(const QString& folder, int bucket) {
    const QString key = bucket < 0 ? folder : folder + QLatin1Char('\n') + QString::number(bucket);
    return QString::fromLatin1(digest(key.toUtf8()).left(kShardNameHex)) + kShardSuffix;
}

int PhotoChecks::bucketOf(const QString& path) {
    // FNV-1a over the path's UTF-8: the same bucket in every run and every version.
    quint32 h = 2166136261u;
    for (const char c : path.toUtf8()) {
        h ^= quint8(c);
        h *= 16777619u;
    }
    return int(h % quint32(kBuckets));
}

namespace {

QString bucketKey(const QString& folder, int bucket) { return folder + QLatin1Char('\n') + QString::number(bucket); }

}  // namespace

PhotoChecks::Shard& PhotoChecks::file(const QString& key, const QString& folder) const {
    Shard& s = shards_[key];
    if (s.loaded) return s;
    s.loaded = true;
    s.folder = folder;
    if (store_.isEmpty()) return s;
    const QString name = store_ + QLatin1Char('/') + shardName(key);
    const QByteArray all = readRegular(name, kShardBytesAtMost, &s.read);
    if (all.isEmpty()) {
        // Absent now: a save finding it still absent need not look again.
        s.inSync = !s.read.known() && !QFileInfo::exists(name) && !QFileInfo(name).isSymLink();
        s.read = {};
        return s;
    }
    ++traffic_.filesRead;
    traffic_.bytesRead += all.size();
    std::vector<std::pair<QString, Verdict>> kept;
    s.inSync = readShard(all, folder, kept) && s.read.known();
    s.verdicts.reserve(qsizetype(kept.size()));
    for (auto& [p, v] : kept) {
        v.order = nextOrder_++;
        s.verdicts.insert(p, v);
    }
    // An own file of an earlier version holds the folder's whole history: the next save moves
    // its older verdicts to their buckets, once.
    if (key == folder && s.verdicts.size() > kFolderFileAtMost) s.changed = true;
    return s;
}

PhotoChecks::Shard& PhotoChecks::ownFile(const QString& path) const {
    const QString folder = folderOf(path);
    return file(folder, folder);
}

PhotoChecks::Shard& PhotoChecks::bucketFile(const QString& path) const {
    const QString folder = folderOf(path);
    return file(bucketKey(folder, bucketOf(path)), folder);
}

PhotoChecks::Shard& PhotoChecks::home(const QString& path) const {
    Shard& own = ownFile(path);
    if (own.verdicts.contains(path) || own.verdicts.size() < kFolderFileAtMost) return own;
    return bucketFile(path);
}

// The folder's own file first: a verdict there is the one that holds.
const PhotoChecks::Verdict* PhotoChecks::find(const QString& path) const {
    const Shard& own = ownFile(path);
    if (const auto it = own.verdicts.constFind(path); it != own.verdicts.constEnd()) return &*it;
    const Shard& bucket = bucketFile(path);
    if (const auto it = bucket.verdicts.constFind(path); it != bucket.verdicts.constEnd()) return &*it;
    return nullptr;
}

void PhotoChecks::prepare(const QStringList& paths) const {
    QMutexLocker lock(&mutex_);
    for (const QString& p : paths) (void)find(p);
}

std::optional<plat::PictureCheck> PhotoChecks::known(const QString& path, const plat::FileStamp& now,
                                                     plat::PictureDepth depth) const {
    if (!now.known()) return std::nullopt;
    QMutexLocker lock(&mutex_);
    const Verdict* v = find(path);
    if (!v || !(v->stamp == now)) return std::nullopt;
    if (!v->check.ok() || rank(v->depth) >= rank(depth)) return v->check;
    return std::nullopt;
}

void PhotoChecks::remember(const QString& path, const plat::FileStamp& stamp, plat::PictureDepth depth,
                           const plat::PictureCheck& check) {
    if (!stamp.known() || check.fault == plat::PictureFault::unreadable || !storable(path)) return;
    QMutexLocker lock(&mutex_);
    const qint64 nowNs = QDateTime::currentMSecsSinceEpoch() * 1000000;
    const qint64 settleNs = qint64(settleMs_) * 1000000;
    if (settleMs_ > 0 && nowNs - stamp.modifiedNs < settleNs) {
        for (Shard* s : {&ownFile(path), &bucketFile(path)}) {
            if (s->verdicts.remove(path)) s->changed = true;
            s->dropped.insert(path);
        }
        return;
    }
    const Verdict* kept = find(path);
    // A deeper verdict of the same file stays.
    if (kept && kept->stamp == stamp && rank(kept->depth) > rank(depth) && check.ok()) return;
    Shard& s = home(path);
    s.verdicts.insert(path, Verdict{stamp, depth, check, nextOrder_++});
    s.dropped.remove(path);
    s.changed = true;
}

void PhotoChecks::rememberCopy(const QString& from, const QString& copy) {
    QMutexLocker lock(&mutex_);
    std::optional<Verdict> source;
    if (const Verdict* v = find(from)) source = *v;
    const plat::FileStamp to = plat::fileStamp(copy);
    if (!storable(copy)) return;
    if (!source || !to.known() || !(source->stamp == plat::fileStamp(from)) || to.size != source->stamp.size) {
        Shard& own = ownFile(copy);
        own.verdicts.remove(copy);
        own.dropped.insert(copy);
        own.changed = true;
        Shard& bucket = bucketFile(copy);
        if (bucket.verdicts.remove(copy)) bucket.changed = true;
        bucket.dropped.insert(copy);
        return;
    }
    Verdict v = *source;
    v.stamp = to;
    v.order = nextOrder_++;
    Shard& c = home(copy);
    c.verdicts.insert(copy, v);
    c.dropped.remove(copy);
    c.changed = true;
}

int PhotoChecks::size() const {
    QMutexLocker lock(&mutex_);
    int n = 0;
    for (const auto& [key, s] : shards_) n += int(s.verdicts.size());
    return n;
}

PhotoChecks::Traffic PhotoChecks::traffic() const {
    QMutexLocker lock(&mutex_);
    return traffic_;
}

// What one file of the store holds after a save.
struct PhotoChecks::Merged {
    qint64 before = 0;                                // the file's size as it was (0: absent)
    bool reread = false;                              // read again for other runs' verdicts
    std::vector<QByteArray> lines;                    // the verdicts it keeps, newest first
    std::vector<std::pair<QString, Verdict>> over;    // the older ones past its bound
};

// The file's verdicts merged with what other runs kept in it meanwhile (ours win; theirs count
// as older): the newest `most` that fit a file, the older ones past them in `over`. A file as
// it was when this object read it whole holds nothing new and is not read again.
PhotoChecks::Merged PhotoChecks::merge(const QString& key, const Shard& s, int most) {
    Merged m;
    const QString name = store_ + QLatin1Char('/') + shardName(key);
    const plat::FileStamp now = regularStamp(name);
    std::vector<std::pair<QString, Verdict>> theirs;
    const bool unchanged = s.inSync && (s.read.known() ? now == s.read : !QFileInfo::exists(name) && !QFileInfo(name).isSymLink());
    if (unchanged) {
        m.before = now.known() ? now.size : 0;
    } else {
        m.reread = true;
        const QByteArray before = readRegular(name, kShardBytesAtMost);
        m.before = before.size();
        if (!before.isEmpty()) {
            ++traffic_.filesRead;
            traffic_.bytesRead += before.size();
        }
        readShard(before, s.folder, theirs);
    }
    QHash<QString, Verdict> all;
    all.reserve(qsizetype(theirs.size()) + s.verdicts.size());
    qint64 order = -qint64(theirs.size());  // older than any of ours
    for (auto& [p, v] : theirs) {
        v.order = order++;
        if (!s.dropped.contains(p)) all.insert(p, v);
    }
    for (auto it = s.verdicts.cbegin(); it != s.verdicts.cend(); ++it) all.insert(it.key(), it.value());
    std::vector<std::pair<qint64, const QString*>> byAge;
    byAge.reserve(size_t(all.size()));
    for (auto it = all.cbegin(); it != all.cend(); ++it) byAge.emplace_back(it->order, &it.key());
    std::sort(byAge.begin(), byAge.end());
    // The newest first, while they fit.
    qint64 bytes = kHead.size() + s.folder.toUtf8().size() + 101;
    for (auto it = byAge.rbegin(); it != byAge.rend(); ++it) {
        const Verdict& v = all.value(*it->second);
        if (m.over.empty() && m.lines.size() < size_t(most)) {
            QByteArray l = line(*it->second, v);
            if (bytes + l.size() <= kShardBytesAtMost) {
                bytes += l.size();
                m.lines.push_back(std::move(l));
                continue;
            }
        }
        m.over.emplace_back(*it->second, v);
    }
    return m;
}

bool PhotoChecks::write(const QString& key, Shard& s, const Merged& m, qint64* grown, QString* why) {
    const QString file = store_ + QLatin1Char('/') + shardName(key);
    // What the file holds now is in `verdicts` only when no other run's verdicts came in.
    s.inSync = false;
    s.read = {};
    if (m.lines.empty()) {
        if (m.before > 0 && ::unlink(QFile::encodeName(file).constData()) != 0 && errno != ENOENT) {
            if (why) *why = plat::writeErrorText(errno, store_);
            return false;
        }
        *grown -= m.before;
        return true;
    }
    const QByteArray head = kHead + s.folder.toUtf8() + '\n';
    QByteArray out = head;
    qsizetype bytes = head.size() + 100;
    for (const QByteArray& l : m.lines) bytes += l.size();
    out.reserve(bytes);
    for (auto it = m.lines.rbegin(); it != m.lines.rend(); ++it) out += *it;
    out += kEnd + QByteArray::number(qint64(m.lines.size())) + '\t' + digest(out) + '\n';
    if (!plat::writeFileAtomic(file, out, why)) return false;
    ++traffic_.filesWritten;
    traffic_.bytesWritten += out.size();
    *grown += out.size() - m.before;
    if (!m.reread) {
        s.read = regularStamp(file);
        s.inSync = s.read.known() && s.read.size == out.size();
    }
    return true;
}

bool PhotoChecks::save(QString* why) {
    QMutexLocker lock(&mutex_);
    if (store_.isEmpty()) return true;
    bool any = false;
    for (const auto& [key, s] : shards_) any = any || s.changed;
    if (!any) return true;
    if (!QFileInfo(store_).isDir() && !QDir().mkpath(store_)) {
        if (why) *why = QStringLiteral("フォルダ %1 を作成できません。").arg(store_);
        return false;
    }
    qint64 grown = 0;
    // A folder's own file keeps its newest verdicts; the older ones past its bound move to their
    // buckets, which are written before the own file lets go of them (a save cut between the two
    // leaves a verdict in both, the same one).
    std::vector<std::pair<Shard*, Merged>> own;
    for (auto& [key, s] : shards_)
        if (s.changed && key == s.folder) own.emplace_back(&s, merge(key, s, kFolderFileAtMost));
    for (auto& [s, m] : own)
        for (const auto& [path, v] : m.over) {
            s->verdicts.remove(path);
            Shard& bucket = bucketFile(path);
            if (bucket.dropped.contains(path)) continue;
            bucket.verdicts.insert(path, v);
            bucket.changed = true;
        }
    for (auto& [key, s] : shards_) {
        if (!s.changed || key == s.folder) continue;
        const Merged m = merge(key, s, std::max(1, kKeptAtMost / kBuckets));
        if (!write(key, s, m, &grown, why)) return false;
        s.changed = false;
        s.dropped.clear();
    }
    for (auto& [s, m] : own) {
        if (!write(s->folder, *s, m, &grown, why)) return false;
        s->changed = false;
        s->dropped.clear();
    }
    if (grown > 0) noteGrowth(grown);
    return true;
}

// Adds a save's growth to the store's account; once the saves since the last look have grown it
// by an eighth of its bound (or the account cannot be read), the store is looked over.
void PhotoChecks::noteGrowth(qint64 grown) {
    const QString file = store_ + QLatin1Char('/') + kGrownFile;
    const QByteArray name = QFile::encodeName(file);
    const int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0644);
    if (fd >= 0) {
        const QByteArray l = QByteArray::number(grown) + '\n';
        struct stat st {};
        const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        if (regular) (void)!::write(fd, l.constData(), size_t(l.size()));
        ::close(fd);
    }
    const QByteArray account = readRegular(file, kGrownFileAtMost);
    qint64 sum = 0;
    bool whole = !account.isEmpty() && account.endsWith('\n');
    for (const QByteArray& l : account.split('\n')) {
        if (l.isEmpty()) continue;
        bool good = false;
        sum += l.toLongLong(&good);
        whole = whole && good;
    }
    if (whole && sum < storeBytesAtMost_ / 8) return;
    prune();
    const int t = ::open(name.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (t >= 0) ::close(t);
}

// Looks over the store's folder (names and sizes, no file read): removes what cut-short saves
// left, and the files written longest ago while the store takes more than its bound, down to
// three quarters of it.
void PhotoChecks::prune() {
    ++traffic_.prunes;
    removeLeftovers(store_);
    DIR* dir = ::opendir(QFile::encodeName(store_).constData());
    if (!dir) return;
    struct Entry {
        qint64 modifiedNs;
        qint64 bytes;
        std::string name;
    };
    std::vector<Entry> entries;
    qint64 total = 0;
    const int dfd = ::dirfd(dir);
    while (const dirent* e = ::readdir(dir)) {
        if (!isShardName(e->d_name)) continue;
        struct stat st {};
        if (::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        const qint64 bytes = std::max<qint64>(qint64(st.st_blocks) * 512, st.st_size);
        entries.push_back({qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, bytes, e->d_name});
        total += bytes;
    }
    if (total > storeBytesAtMost_) {
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.modifiedNs < b.modifiedNs; });
        for (const Entry& e : entries) {
            if (total <= storeBytesAtMost_ / 4 * 3) break;
            if (::unlinkat(dfd, e.name.c_str(), 0) == 0) total -= e.bytes;
        }
    }
    ::closedir(dir);
}

QString photo_checks_store() {
    if (userdatafolder.isEmpty() || !base_folder_usable(userdatafolder, QStringLiteral("写真の確認結果"))) return {};
    // The single file of earlier versions: not read, removed.
    const QByteArray old = QFile::encodeName(userdatafolder + QStringLiteral("/photochecks.txt"));
    struct stat st {};
    if (::lstat(old.constData(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(old.constData());
    return userdatafolder + QStringLiteral("/photochecks");
}

QStringList tidy_photo_checks_store() { return PhotoChecks::removeLeftovers(photo_checks_store()); }

std::vector<plat::DamagedPicture> damaged_photos(const QStringList& paths, PhotoChecks& checks,
                                                 plat::PictureDepth depth,
                                                 const std::function<void(int done, int total)>& progress,
                                                 const std::vector<plat::FileStamp>* stamps) {
    const int total = int(paths.size());
    checks.prepare(paths);  // read here, not on a worker
    std::vector<plat::FileStamp> read(size_t(std::max(total, 0)));
    std::vector<char> fresh(size_t(std::max(total, 0)), 0);
    const std::vector<plat::PictureCheck> found = plat::checkPictures(
        total,
        [&](int i) {
            const QString& path = paths.at(i);
            const plat::FileStamp* looked = stamps && size_t(i) < stamps->size() ? &(*stamps)[size_t(i)] : nullptr;
            if (auto kept = checks.known(path, looked && looked->known() ? *looked : plat::fileStamp(path), depth))
                return *kept;
            fresh[size_t(i)] = 1;
            return plat::checkPictureFile(path, depth, &read[size_t(i)]);
        },
        progress);
    std::vector<plat::DamagedPicture> damaged;
    for (int i = 0; i < total; ++i) {
        if (fresh[size_t(i)]) checks.remember(paths.at(i), read[size_t(i)], depth, found[size_t(i)]);
        if (!found[size_t(i)].ok()) damaged.push_back({i, paths.at(i), found[size_t(i)]});
    }
    return damaged;
}

}  // namespace t4
