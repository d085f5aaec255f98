#include "ledger/filestatcache.h"

#include "ledger/nametable.h"

#include "platform/unitscan.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace t4 {

namespace {

// A folder is listed once this many of its paths were asked about; before that each path is
// stat'ed, so a large folder holding a few of the photos is not read whole.
constexpr int kListAfter = 8;
// Folders listed after this many keep no open handle; their files are stat'ed by full path.
constexpr int kMaxOpenFolders = 64;
// Names in the listings kept from one run to the next, at most (about 15 MB); a listing that
// would pass it clears the others.
constexpr size_t kMaxKeptNames = 200000;
// Names a listing takes room for from its folder's size, at most: that room is cleared whole,
// and a folder that once held many more files keeps its size.
constexpr size_t kReserveNamesAtMost = 32768;

// The folder part of a path whose last "/" is at `slash`.
QStringView parentOf(QStringView path, qsizetype slash) {
    return slash < 0 ? QStringView(u".") : slash == 0 ? QStringView(u"/") : path.left(slash);
}

}  // namespace

// Kept in 16 bytes, so that a listed name and its answer share 32.
struct FileStatCache::Info {
    time_t mtimeSecs = 0;
    std::int32_t mtimeMsPart = 0;  // milliseconds after mtimeSecs
    bool statted = false;  // the fields below come from stat, not only from the listing
    bool exists = false;
    bool isFile = false;
    bool isDir = false;

    qint64 mtimeMs() const { return qint64(mtimeSecs) * 1000 + mtimeMsPart; }
    void fill(const struct stat& st) {
        statted = exists = true;
        isFile = S_ISREG(st.st_mode);
        isDir = S_ISDIR(st.st_mode);
        mtimeSecs = st.st_mtim.tv_sec;
        mtimeMsPart = std::int32_t(st.st_mtim.tv_nsec / 1000000);
    }
    void setMissing() {
        *this = Info{};
        statted = true;
    }
};
static_assert(sizeof(FileStatCache::Info) == 16);

namespace {

using Names = NameTable<FileStatCache::Info>;

// The name in the system's encoding (UTF-8), without allocating for short names.
class NativeName {
public:
    explicit NativeName(QStringView name) {
        const qsizetype n = name.size();
        bool ascii = n < qsizetype(sizeof small_);
        if (ascii) {
            // Copied while checked; the copy is dropped when a unit lies above ASCII.
            const char16_t* const u = name.utf16();
            char16_t high = 0;
#if defined(__SSE2__)
            if (n >= 8 && n <= 16) {
                // Most names: two blocks of eight units, overlapping unless sixteen.
                const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u));
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + n - 8));
                _mm_storel_epi64(reinterpret_cast<__m128i*>(small_), _mm_packus_epi16(a, a));
                _mm_storel_epi64(reinterpret_cast<__m128i*>(small_ + n - 8), _mm_packus_epi16(b, b));
                const __m128i above = _mm_and_si128(_mm_or_si128(a, b), _mm_set1_epi16(short(0xFF80)));
                high = _mm_movemask_epi8(_mm_cmpeq_epi16(above, _mm_setzero_si128())) == 0xFFFF ? 0 : 0x80;
            } else if (n >= 8) {
                // Eight units at a time, the last block overlapping the one before it.
                __m128i all = _mm_setzero_si128();
                for (qsizetype i = 0;; i += 8) {
                    const qsizetype at = std::min(i, n - 8);
                    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + at));
                    all = _mm_or_si128(all, v);
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(small_ + at), _mm_packus_epi16(v, v));
                    if (at == n - 8) break;
                }
                const __m128i above = _mm_and_si128(all, _mm_set1_epi16(short(0xFF80)));
                high = _mm_movemask_epi8(_mm_cmpeq_epi16(above, _mm_setzero_si128())) == 0xFFFF ? 0 : 0x80;
            } else
#endif
                for (qsizetype i = 0; i < n; ++i) {
                    high |= u[i];
                    small_[i] = char(u[i]);
                }
            ascii = high < 0x80;
        }
        if (ascii) {
            small_[n] = '\0';
            view_ = std::string_view(small_, size_t(n));
        } else {
            big_ = name.toUtf8();
            view_ = std::string_view(big_.constData(), size_t(big_.size()));
        }
    }
    std::string_view view() const { return view_; }
    const char* c_str() const { return view_.data(); }  // NUL-terminated as well

private:
    char small_[128];
    QByteArray big_;
    std::string_view view_;
};

}  // namespace

struct FolderListings::Kept {
    dev_t dev;
    ino_t ino;
    timespec mtime, ctime;
    Names entries;
};

struct FileStatCache::Folder {
    enum State { unread, listed, missing, unlisted };
    // Set once, after the entries, when caches of several threads share the folder.
    std::atomic<State> state = unread;
    int asked = 0;
    int fd = -1;
    std::mutex listing;  // held by the thread listing it for a shared cache
    // File names as the system spells them: its own, or while `kept` is set, those of the
    // listing kept for the next run, only read.
    Names entries;
    std::shared_ptr<const FolderListings::Kept> kept;
    const Names& names() const { return kept ? kept->entries : entries; }
    // Not written through while kept: see own().
    FileStatCache::Info* find(std::string_view name) { return const_cast<FileStatCache::Info*>(names().find(name)); }
    // Makes the entries its own, before one of them is written.
    void own() {
        if (!kept) return;
        entries = kept->entries;
        kept.reset();
    }
    ~Folder() {
        if (fd >= 0) ::close(fd);
    }
};

FolderListings::FolderListings(int settleMs) : settleMs_(settleMs) {}
FolderListings::~FolderListings() = default;

FileStatCache::FileStatCache() : missing_(std::make_unique<Info>()) { missing_->setMissing(); }
FileStatCache::FileStatCache(FolderListings& listings) : FileStatCache() { listings_ = &listings; }
FileStatCache::FileStatCache(FileStatCache& shared) : FileStatCache() {
    shared_ = &shared;
    listings_ = shared.listings_;
}
FileStatCache::~FileStatCache() = default;

FileStatCache::Folder& FileStatCache::folder(QStringView dir) {
    // Photos come in runs from a few folders (a file and its imported copy): the last folders
    // asked about are checked before the table.
    for (const Recent& r : recent_)
        if (r.folder && dir.size() == r.dir.size() &&
            std::memcmp(dir.data(), r.dir.constData(), size_t(dir.size()) * sizeof(QChar)) == 0)
            return *r.folder;
    QString key = dir.toString();
    auto it = folders_.find(key);
    if (it == folders_.end()) it = folders_.insert(key, shared_ ? shared_->sharedFolder(key) : std::make_shared<Folder>());
    Recent& slot = recent_[nextRecent_++ % recent_.size()];
    slot.dir = std::move(key);
    slot.folder = it->get();
    return *slot.folder;
}

FileStatCache::Info& FileStatCache::direct(const QString& path) {
    auto it = direct_.find(path);
    if (it != direct_.end()) return **it;
    auto info = std::make_shared<Info>();
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) info->fill(st);
    else info->setMissing();
    return **direct_.insert(path, std::move(info));
}

namespace {

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool before(const timespec& a, const timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

}  // namespace

bool FileStatCache::takeKept(FolderListings& store, const QString& dir, const struct stat& now, Folder& f) {
    std::shared_ptr<const FolderListings::Kept> kept;
    {
        const std::lock_guard<std::mutex> hold(store.lock_);
        kept = store.kept_.value(dir);
    }
    if (!kept || kept->dev != now.st_dev || kept->ino != now.st_ino || !sameTime(kept->mtime, now.st_mtim) ||
        !sameTime(kept->ctime, now.st_ctim))
        return false;
    f.kept = std::move(kept);
    store.reused_.fetch_add(1, std::memory_order_relaxed);
    return true;
}

void FileStatCache::keep(FolderListings& store, const QString& dir, const struct stat& then, const timespec& listedAt,
                         Folder& f) {
    // A folder changed shortly before it was read may change again within the same tick of its
    // times: such a listing is not kept.
    timespec settled = listedAt;
    settled.tv_sec -= store.settleMs_ / 1000;
    settled.tv_nsec -= long(store.settleMs_ % 1000) * 1000000;
    if (settled.tv_nsec < 0) {
        settled.tv_nsec += 1000000000;
        --settled.tv_sec;
    }
    std::shared_ptr<const FolderListings::Kept> kept;
    if (before(then.st_mtim, settled) && before(then.st_ctim, settled)) {
        // The folder reads its names from the kept listing rather than from a copy.
        kept = std::make_shared<const FolderListings::Kept>(
            FolderListings::Kept{then.st_dev, then.st_ino, then.st_mtim, then.st_ctim, std::move(f.entries)});
        f.entries = Names();
        f.kept = kept;
    }
    const std::lock_guard<std::mutex> hold(store.lock_);
    if (const auto old = store.kept_.find(dir); old != store.kept_.end()) {
        store.keptNames_ -= (*old)->entries.size();
        store.kept_.erase(old);
    }
    if (!kept || kept->entries.size() > kMaxKeptNames) return;
    if (store.keptNames_ + kept->entries.size() > kMaxKeptNames) {
        store.kept_.clear();
        store.keptNames_ = 0;
    }
    store.keptNames_ += kept->entries.size();
    store.kept_.insert(dir, std::move(kept));
}

void FileStatCache::list(Folder& f, const QString& dir, std::atomic<int>& openFolders, FolderListings* store) {
    // The state is set last: other threads read the entries once they see it.
    Folder::State state = Folder::unread;
    const auto publish = qScopeGuard([&] { f.state.store(state, std::memory_order_release); });
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        // Nothing inside a missing folder (or below a file) exists; other failures are left to
        // a stat of each path.
        state = errno == ENOENT || errno == ENOTDIR ? Folder::missing : Folder::unlisted;
        return;
    }
    const auto keepHandle = [&] {
        if (openFolders.fetch_add(1, std::memory_order_relaxed) < kMaxOpenFolders) {
            f.fd = fd;
        } else {
            openFolders.fetch_sub(1, std::memory_order_relaxed);
            ::close(fd);
        }
    };
    state = Folder::unlisted;
    // The folder's times are taken before its names, so a change while it is read shows next time.
    struct stat then;
    timespec listedAt{};
    const bool stamped = store && ::fstat(fd, &then) == 0 && ::clock_gettime(CLOCK_REALTIME, &listedAt) == 0;
    if (stamped && takeKept(*store, dir, then, f)) {
        state = Folder::listed;
        keepHandle();
        return;
    }
    // Readable but not searchable: its files cannot be stat'ed, so let stat say so.
    if (::faccessat(fd, ".", X_OK, 0) != 0) {
        ::close(fd);
        return;
    }
    state = Folder::listed;
    // A folder's size says about how many names it holds (ext4 takes 30 to 40 bytes for a
    // photo's), or more once many were deleted; elsewhere the table grows as it would.
    struct stat self;
    if (stamped) self = then;
    if ((stamped || ::fstat(fd, &self) == 0) && self.st_size > 0)
        f.entries.reserve(size_t(std::min<off_t>(self.st_size / 32, off_t(kReserveNamesAtMost))));
    {
        // Read straight from the handle, without the library's lock taken for each name. A
        // failed read leaves the names not read to a stat when they are asked.
        Names::Filler names(f.entries);
        alignas(dirent64) char block[32768];
        for (ssize_t got; (got = ::getdents64(fd, block, sizeof block)) > 0;)
            for (ssize_t at = 0; at < got;) {
                const dirent64* const e = reinterpret_cast<const dirent64*>(block + at);
                at += e->d_reclen;
                Info info;
                switch (e->d_type) {
                case DT_REG: info.exists = info.isFile = true; break;
                case DT_DIR: info.exists = info.isDir = true; break;
                default: break;  // links and unknown types are stat'ed when asked
                }
                names.add(e->d_name, info);
            }
    }
    if (stamped) keep(*store, dir, then, listedAt, f);
    keepHandle();
}

std::shared_ptr<FileStatCache::Folder> FileStatCache::sharedFolder(const QString& dir) {
    const std::lock_guard<std::mutex> hold(lock_);
    auto it = folders_.find(dir);
    if (it == folders_.end()) it = folders_.insert(dir, std::make_shared<Folder>());
    return *it;
}

void FileStatCache::listIfAsked(Folder& f, QStringView dir) {
    if (!shared_) {
        if (f.state == Folder::unread && ++f.asked >= kListAfter) list(f, dir.toString(), openFolders_, listings_);
        return;
    }
    if (f.state.load(std::memory_order_acquire) != Folder::unread) return;
    // While another thread lists it, this one waits for the listing: a stat of each path
    // meanwhile costs more than the wait.
    const std::lock_guard<std::mutex> hold(f.listing);
    if (f.state.load(std::memory_order_relaxed) == Folder::unread && ++f.asked >= kListAfter)
        list(f, dir.toString(), shared_->openFolders_, listings_);
}

void FileStatCache::listNow(const QString& dir) {
    Folder& f = folder(dir);
    if (!shared_) {
        if (f.state == Folder::unread) list(f, dir, openFolders_, listings_);
        return;
    }
    if (f.state.load(std::memory_order_acquire) != Folder::unread) return;
    const std::lock_guard<std::mutex> hold(f.listing);
    if (f.state.load(std::memory_order_relaxed) == Folder::unread) list(f, dir, shared_->openFolders_, listings_);
}

namespace {

// Whether two paths of `bytes` bytes end in the same 16 bytes (true when shorter): photos of
// one folder differ near their ends, so most paths that differ are told apart here.
inline bool sameTail(const char16_t* a, const char16_t* b, size_t bytes) {
    if (bytes < 16) return true;
    std::uint64_t x[2], y[2];
    std::memcpy(x, reinterpret_cast<const char*>(a) + bytes - 16, 16);
    std::memcpy(y, reinterpret_cast<const char*>(b) + bytes - 16, 16);
    return ((x[0] ^ y[0]) | (x[1] ^ y[1])) == 0;
}

}  // namespace

FileStatCache::Info& FileStatCache::info(QStringView path, const QString* whole) {
    if (path.isEmpty()) return *missing_;
    const size_t bytes = size_t(path.size()) * sizeof(char16_t);
    if (lastInfo_ && path.size() == lastSize_ && sameTail(lastPath_.data(), path.utf16(), bytes) &&
        std::memcmp(lastPath_.data(), path.utf16(), bytes) == 0)
        return *lastInfo_;
    Info& i = lookUp(path, whole);
    lastInfo_ = path.size() <= qsizetype(lastPath_.size()) ? &i : nullptr;
    if (lastInfo_) {
        std::memcpy(lastPath_.data(), path.utf16(), bytes);
        lastSize_ = path.size();
    }
    return i;
}

void FileStatCache::prefetch(QStringView path) const {
    const qsizetype slash = plat::lastIndexOfUnit(path, u'/');
    if (slash <= 0) return;
    // Only a hint: a folder is told by its size and its last units.
    for (const Recent& r : recent_) {
        if (!r.folder || r.dir.size() != slash ||
            !sameTail(reinterpret_cast<const char16_t*>(r.dir.constData()), path.utf16(), size_t(slash) * sizeof(char16_t)))
            continue;
        if (r.folder->state.load(std::memory_order_acquire) == Folder::listed)
            r.folder->names().prefetch(NativeName(path.mid(slash + 1)).view());
        return;
    }
}

FileStatCache::Info& FileStatCache::lookUp(QStringView path, const QString* whole) {
    const auto direct = [&]() -> Info& { return this->direct(whole ? *whole : path.toString()); };
    const qsizetype slash = plat::lastIndexOfUnit(path, u'/');
    const QStringView name = path.mid(slash + 1);
    if (name.isEmpty() || (name.size() <= 2 && name.count(u'.') == name.size())) return direct();
    const QStringView dir = parentOf(path, slash);
    Folder& f = folder(dir);
    listIfAsked(f, dir);
    switch (f.state.load(std::memory_order_acquire)) {
    case Folder::missing: return *missing_;
    case Folder::listed: {
        Info* i = f.find(NativeName(name).view());
        // A name the listing lacks may still be found by stat on a case-insensitive file system.
        // A shared listing is only read: what it does not know for sure is stat'ed here.
        if (!i || (shared_ && !i->exists && !i->statted)) return direct();
        return *i;
    }
    default: return direct();
    }
}

FileStatCache::Info& FileStatCache::statted(QStringView path, const QString* whole) {
    Info& i = info(path, whole);
    if (i.statted) return i;
    if (shared_) return direct(whole ? *whole : path.toString());
    // Listed but not yet stat'ed: through the folder's handle when it kept one.
    const qsizetype slash = plat::lastIndexOfUnit(path, u'/');
    Folder& f = folder(parentOf(path, slash));
    const NativeName name(path.mid(slash + 1));
    struct stat st;
    const int r = f.fd >= 0 ? ::fstatat(f.fd, name.c_str(), &st, 0)
                            : ::stat(QFile::encodeName(whole ? *whole : path.toString()).constData(), &st);
    Info* target = &i;
    if (f.kept) {  // `i` lies in the kept listing: written in the folder's own copy instead
        f.own();
        lastInfo_ = nullptr;
        target = f.entries.find(name.view());
        if (!target) return direct(whole ? *whole : path.toString());
    }
    if (r == 0) target->fill(st);
    else target->setMissing();
    return *target;
}

bool FileStatCache::isFile(const QString& path) {
    const Info& i = info(path, &path);
    // The listing's type is enough for plain files and folders; links and unknown types need stat.
    return i.exists || i.statted ? i.isFile : statted(path, &path).isFile;
}

bool FileStatCache::isFile(QStringView path) {
    const Info& i = info(path);
    return i.exists || i.statted ? i.isFile : statted(path).isFile;
}

bool FileStatCache::isFileUnder(QStringView head, QStringView rest) {
    const qsizetype hn = head.size(), size = hn + 1 + rest.size();
    const qsizetype slash = plat::lastIndexOfUnit(rest, u'/');
    const QStringView name = rest.mid(slash + 1);
    // A mirror of a photo mostly lies in a folder that is not there: that is seen from the
    // folders asked last, unless the path itself was asked last.
    if (!name.isEmpty() && !(name.size() <= 2 && name.count(u'.') == name.size()) && hn > 0 &&
        !(lastInfo_ && lastSize_ == size)) {
        const qsizetype dirSize = slash < 0 ? hn : hn + 1 + slash;
        for (const Recent& r : recent_) {
            if (!r.folder || r.dir.size() != dirSize) continue;
            const char16_t* const d = reinterpret_cast<const char16_t*>(r.dir.constData());
            if (std::memcmp(d, head.utf16(), size_t(hn) * sizeof(char16_t)) != 0) continue;
            if (slash >= 0 && (d[hn] != u'/' || std::memcmp(d + hn + 1, rest.utf16(), size_t(slash) * sizeof(char16_t)) != 0))
                continue;
            if (r.folder->state.load(std::memory_order_acquire) == Folder::missing) return false;
            break;
        }
    }
    // Built on the stack unless it is long.
    char16_t small[512];
    std::u16string large;
    char16_t* const path = size <= qsizetype(std::size(small)) ? small : (large.resize(size_t(size)), large.data());
    std::memcpy(path, head.utf16(), size_t(hn) * sizeof(char16_t));
    path[hn] = u'/';
    std::memcpy(path + hn + 1, rest.utf16(), size_t(rest.size()) * sizeof(char16_t));
    return isFile(QStringView(path, size));
}

bool FileStatCache::holdsNothingAsked(const QString& dir) {
    if (emptyDirKnown_ && dir == emptyDir_) return emptyDirNothing_;
    listNow(dir);
    const Folder& f = folder(dir);
    bool nothing = false;
    switch (f.state.load(std::memory_order_acquire)) {
    case Folder::missing: nothing = true; break;
    case Folder::listed: {
        const Names& names = f.names();
        const size_t dots = (names.find(".") ? 1 : 0) + (names.find("..") ? 1 : 0);
        nothing = names.size() == dots;
        break;
    }
    default: break;
    }
    emptyDir_ = dir;
    emptyDirNothing_ = nothing;
    emptyDirKnown_ = true;
    return nothing;
}

bool FileStatCache::isDir(const QString& path) {
    const Info& i = info(path, &path);
    return i.exists || i.statted ? i.isDir : statted(path, &path).isDir;
}

QDateTime FileStatCache::lastModified(const QString& path) {
    const Info& i = statted(path, &path);
    return i.exists ? QDateTime::fromMSecsSinceEpoch(i.mtimeMs()) : QDateTime();
}

QDate FileStatCache::modifiedDate(const QString& path) {
    const Info& i = statted(path, &path);
    struct tm local;
    if (!i.exists || !::localtime_r(&i.mtimeSecs, &local)) return {};
    return QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

void FileStatCache::forget(const QString& path) {
    lastInfo_ = nullptr;
    emptyDirKnown_ = false;
    direct_.remove(path);
    // A listed folder sends the names it lacks to stat anyway; a missing one is looked at again.
    const qsizetype slash = plat::lastIndexOfUnit(path, u'/');
    const auto it = folders_.find(parentOf(path, slash).toString());
    if (it == folders_.end() || (*it)->state.load(std::memory_order_acquire) != Folder::missing) return;
    for (Recent& r : recent_)
        if (r.folder == it->get()) r.folder = nullptr;
    folders_.erase(it);
}

bool fileIsFile(const QString& path, FileStatCache* cache) {
    if (cache) return cache->isFile(path);
    const QFileInfo fi(path);
    return fi.exists() && fi.isFile();
}

bool fileIsFile(QStringView path, FileStatCache* cache) {
    return cache ? cache->isFile(path) : fileIsFile(path.toString(), nullptr);
}

bool fileIsDir(const QString& path, FileStatCache* cache) {
    return cache ? cache->isDir(path) : QFileInfo(path).isDir();
}

}  // namespace t4
