// File checks for one save or load of a ledger. A folder asked about often is listed once and
// its files are then stat'ed only when their date is needed, so that thousands of photos in a
// few folders cost a few system calls instead of several per photo. The answers are those of
// QFileInfo at the time of the first question; make a new cache (or forget a path) when the
// disk may have changed.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>

struct stat;
struct timespec;

namespace t4 {

// Folder listings kept from one run of file checks to the next (one save of a ledger to the
// next), so a folder of thousands of photos is read again only when it changed. A listing is
// kept when the folder was last changed over `settleMs` before it was read, and is used again
// while the folder's inode and its modification and change times are those it had then.
class FolderListings {
public:
    explicit FolderListings(int settleMs = 3000);
    ~FolderListings();
    FolderListings(const FolderListings&) = delete;
    FolderListings& operator=(const FolderListings&) = delete;
    // How many listings were taken from here instead of reading their folder.
    int reused() const { return reused_.load(std::memory_order_relaxed); }

    struct Kept;

private:
    friend class FileStatCache;
    const int settleMs_;
    std::mutex lock_;
    QHash<QString, std::shared_ptr<const Kept>> kept_;
    size_t keptNames_ = 0;
    std::atomic<int> reused_{0};
};

class FileStatCache {
public:
    FileStatCache();
    // A cache whose folder listings are taken from `listings` while their folders are unchanged,
    // and left there for the next one.
    explicit FileStatCache(FolderListings& listings);
    // A cache for one of several threads asking at once: folders are listed once, in `shared`
    // (reached under its lock), and what a listing cannot answer is stat'ed here. `shared`
    // itself is not asked directly while such caches are in use.
    explicit FileStatCache(FileStatCache& shared);
    ~FileStatCache();
    FileStatCache(const FileStatCache&) = delete;
    FileStatCache& operator=(const FileStatCache&) = delete;

    // Exists and is a regular file (symbolic links followed), as QFileInfo::isFile.
    bool isFile(const QString& path);
    // The same for a path not held in a string: one is made only when the path must be stat'ed.
    bool isFile(QStringView path);
    // isFile of head + "/" + rest; the path is not made when its folder is known to be missing.
    bool isFileUnder(QStringView head, QStringView rest);
    // Whether nothing lies under the folder: it is missing, or listed and empty. The folder is
    // listed now if it was not; the answer for the folder asked last is kept.
    bool holdsNothing(const QString& dir) {
        // The same string as last time shares its data with the one kept.
        if (emptyDirKnown_ && dir.constData() == emptyDir_.constData() && dir.size() == emptyDir_.size())
            return emptyDirNothing_;
        return holdsNothingAsked(dir);
    }
    // Exists and is a folder, as QFileInfo::isDir.
    bool isDir(const QString& path);
    // Modification time in local time; invalid when the path does not exist.
    QDateTime lastModified(const QString& path);
    // Its day in local time (cheaper than lastModified().date()); invalid when missing.
    QDate modifiedDate(const QString& path);
    // Lists the folder now instead of after some of its paths were asked about: for a folder
    // known to hold many of the paths to come.
    void listNow(const QString& dir);
    // The path is about to be asked about: what a listing of its folder holds for it starts
    // coming into the cache meanwhile. Only folders asked about last and already listed are looked at.
    void prefetch(QStringView path) const;
    // Drops what is known about the path (after a network folder was connected).
    void forget(const QString& path);

    struct Info;
    struct Folder;

private:
    // What is known without a stat of the file itself; `whole` is the path as a string, if held.
    Info& info(QStringView path, const QString* whole = nullptr);
    Info& statted(QStringView path, const QString* whole = nullptr);  // with its stat
    Info& lookUp(QStringView path, const QString* whole);
    Info& direct(const QString& path);
    Folder& folder(QStringView dir);

    std::shared_ptr<Folder> sharedFolder(const QString& dir);
    static void list(Folder& f, const QString& dir, std::atomic<int>& openFolders, FolderListings* store);
    static bool takeKept(FolderListings& store, const QString& dir, const struct stat& now, Folder& f);
    static void keep(FolderListings& store, const QString& dir, const struct stat& then, const timespec& listedAt,
                     Folder& f);
    void listIfAsked(Folder& f, QStringView dir);
    bool holdsNothingAsked(const QString& dir);

    FileStatCache* shared_ = nullptr;
    FolderListings* listings_ = nullptr;
    std::mutex lock_;     // guards the table of folders of a shared cache
    QHash<QString, std::shared_ptr<Folder>> folders_;
    QHash<QString, std::shared_ptr<Info>> direct_;  // paths answered by a stat of the whole path
    std::unique_ptr<Info> missing_;
    std::atomic<int> openFolders_{0};  // listed folders keeping a handle
    struct Recent {
        QString dir;
        Folder* folder = nullptr;
    };
    std::array<Recent, 4> recent_;
    size_t nextRecent_ = 0;
    // The path asked last and its answer: a photo is often asked about twice in a row.
    // Kept for a path of up to 256 units.
    std::array<char16_t, 256> lastPath_;
    qsizetype lastSize_ = 0;
    Info* lastInfo_ = nullptr;
    QString emptyDir_;  // the folder holdsNothing was asked about last, and its answer
    bool emptyDirNothing_ = false;
    bool emptyDirKnown_ = false;
};

// With a cache, its answer; without, QFileInfo's.
bool fileIsFile(const QString& path, FileStatCache* cache);
bool fileIsFile(QStringView path, FileStatCache* cache);
bool fileIsDir(const QString& path, FileStatCache* cache);

}  // namespace t4
