// What the picture checks found of each photo file, kept with the file's stamp (device, inode,
// size, modification and change times), so that a file checked once (decoded when it was taken
// in, walked by a delivery) is not read again while it is unchanged. A photo found damaged when
// it was taken in stays damaged for the delivery even though its structure passes. Kept in a
// store folder of the user's, one small file per photo folder (and, for a folder of a long
// history, bucket files beside it), so that a question or a save costs what the photos asked of
// need, whatever the store holds; a missing, unreadable or damaged file of the store only means
// the photos it held are read again.
#pragma once

#include "platform/picturecheck.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace t4 {

class PhotoChecks {
public:
    // At most about this many verdicts of one photo folder are written; the oldest go first.
    static constexpr int kKeptAtMost = 200000;
    // A photo folder's own file of the store holds at most this many of its verdicts, and is
    // read whole by any version; the folder's further verdicts lie in kBuckets files of their
    // own, a photo's in the one its path falls to. A question or a save of one photo so reads
    // and writes the folder's own file and one bucket at most, however long its history.
    static constexpr int kFolderFileAtMost = 2000;
    static constexpr int kBuckets = 256;
    // The store's files take at most about this much of the disk (about 200,000 verdicts); the
    // files written longest ago go first. Looked over once the saves have grown it by an eighth.
    static constexpr qint64 kStoreBytesAtMost = qint64(40) << 20;

    // The verdicts kept in the store folder `store` (a photo folder's file read on the first
    // question of a photo there; empty: none kept beyond this object).
    // A file modified less than `settleMs` before it was checked may still be being written (a
    // memory card's times go by two seconds): its verdict is not kept.
    // The store takes at most about `storeBytesAtMost` of the disk.
    explicit PhotoChecks(QString store = {}, int settleMs = 3000, qint64 storeBytesAtMost = kStoreBytesAtMost);

    struct Verdict {
        plat::FileStamp stamp;
        plat::PictureDepth depth = plat::PictureDepth::structure;
        plat::PictureCheck check;
        qint64 order = 0;  // when it was kept, for dropping the oldest
    };

    // The check kept for `path` whose file is now `now`, when it went at least as deep as `depth`
    // (a damage found at any depth counts). Safe to ask from several threads.
    std::optional<plat::PictureCheck> known(const QString& path, const plat::FileStamp& now,
                                            plat::PictureDepth depth) const;
    // Reads the store's files of the folders of `paths` now, on this thread.
    void prepare(const QStringList& paths) const;
    // Keeps what a check of `path`, whose file was `stamp` when read, found. Unreadable files and
    // files changed just before the check are not kept.
    void remember(const QString& path, const plat::FileStamp& stamp, plat::PictureDepth depth,
                  const plat::PictureCheck& check);
    // `copy` was just made of `from` by the program: it takes the verdict `from` has now.
    void rememberCopy(const QString& from, const QString& copy);

    // Writes the verdicts of each photo folder that changed into its file of the store, merged
    // with what other runs kept there meanwhile (ours win), by a swap; the store folder is made
    // when missing. Now and then the store's oldest files go, to keep it within kStoreBytesAtMost.
    // True when written or nothing was to be written; otherwise *why says why, naming the folder.
    bool save(QString* why = nullptr);
    const QString& store() const { return store_; }
    // The verdicts read or kept so far (of the folders asked of).
    int size() const;

    // What this object read and wrote of the store: files and bytes.
    struct Traffic {
        int filesRead = 0;
        qint64 bytesRead = 0;
        int filesWritten = 0;
        qint64 bytesWritten = 0;
        int prunes = 0;  // looks over the whole store folder
    };
    Traffic traffic() const;

    // The store's file of the photo folder `folder`; with a bucket (0 .. kBuckets - 1), that
    // bucket's file of the folder.
    static QString shardName(const QString& folder, int bucket = -1);
    // The bucket of a photo's verdict once its folder's own file is full.
    static int bucketOf(const QString& path);
    // Removes what saves of the store cut short left: the temporary files of its own files
    // ("<file>.tessel-tmp-XXXXXX"), and nothing else. Nothing is done through a link (the store
    // folder itself or an entry); a temporary file a running save still holds is kept. Returns
    // the names removed.
    static QStringList removeLeftovers(const QString& store);

private:
    // One file of the store: a folder's own file (keyed by the folder) or one of its buckets.
    struct Shard {
        bool loaded = false;
        bool changed = false;
        QString folder;
        // The file as it was read or written last (unknown: absent or not read whole), and
        // whether `verdicts` holds all it holds: a save then need not read it again.
        plat::FileStamp read;
        bool inSync = false;
        QHash<QString, Verdict> verdicts;
        QSet<QString> dropped;  // taken out here: taken out of the file at the save
    };
    struct Merged;
    // Loaded; the caller holds mutex_.
    Shard& file(const QString& key, const QString& folder) const;
    Shard& ownFile(const QString& path) const;     // of the path's folder
    Shard& bucketFile(const QString& path) const;  // the path's bucket of its folder
    // Where a new verdict of `path` goes: the own file while it holds the path or has room.
    Shard& home(const QString& path) const;
    const Verdict* find(const QString& path) const;
    Merged merge(const QString& key, const Shard& s, int most);
    bool write(const QString& key, Shard& s, const Merged& m, qint64* grown, QString* why);
    void noteGrowth(qint64 grown);
    void prune();
    QString store_;
    int settleMs_;
    qint64 storeBytesAtMost_;
    mutable QMutex mutex_;
    mutable std::map<QString, Shard> shards_;  // by file key; references stay put
    mutable qint64 nextOrder_ = 1;
    mutable Traffic traffic_;
};

// Told, with the reason, when the verdicts cannot be kept (by the intake or the delivery).
inline const QString kChecksUnkeptMessage = QStringLiteral(
    "写真の確認結果を保存できません。次に電子成果を作成するときも、写真をすべて読み込んで確認します。\r");

// The store folder of the photo checks in the user's data folder; empty when that folder is unset.
// The single cache file of earlier versions there is not read: it is removed (its photos are
// read again once).
QString photo_checks_store();
// At start: the store's leftovers of saves cut short (PhotoChecks::removeLeftovers).
QStringList tidy_photo_checks_store();

// Checks the files side by side as plat::damagedPictures does: a file whose verdict `checks`
// keeps for it as it is now is not read; the others are read, checked to `depth`, and their
// verdicts kept (not saved). The damaged ones in the order of the list. `stamps`, when given,
// holds each file's stamp as the caller's look-up just took it (unknown: the file is looked at).
std::vector<plat::DamagedPicture> damaged_photos(const QStringList& paths, PhotoChecks& checks,
                                                 plat::PictureDepth depth,
                                                 const std::function<void(int done, int total)>& progress = {},
                                                 const std::vector<plat::FileStamp>* stamps = nullptr);

}  // namespace t4
