// What the picture checks found of each photo file, kept with the file's stamp (device, inode,
// size, modification and change times), so that a file checked once (decoded when it was taken
// in, walked by a delivery) is not read again while it is unchanged. A photo found damaged when
// it was taken in stays damaged for the delivery even though its structure passes. Kept in a
// cache file of the user's; a missing or unreadable cache only means the files are read again.
#pragma once

#include "platform/picturecheck.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace t4 {

class PhotoChecks {
public:
    // The verdicts of `file` (read on the first question, when what a save cut short left beside
    // it is cleared; empty: none kept beyond this object).
    // A file modified less than `settleMs` before it was checked may still be being written (a
    // memory card's times go by two seconds): its verdict is not kept.
    explicit PhotoChecks(QString file = {}, int settleMs = 3000);

    struct Verdict {
        plat::FileStamp stamp;
        plat::PictureDepth depth = plat::PictureDepth::structure;
        plat::PictureCheck check;
        qint64 order = 0;  // when it was kept, for dropping the oldest
    };

    // The check kept for `path` whose file is now `now`, when it went at least as deep as `depth`
    // (a damage found at any depth counts). Safe to ask from several threads while nothing is kept.
    std::optional<plat::PictureCheck> known(const QString& path, const plat::FileStamp& now,
                                            plat::PictureDepth depth) const;
    // Keeps what a check of `path`, whose file was `stamp` when read, found. Unreadable files and
    // files changed just before the check are not kept.
    void remember(const QString& path, const plat::FileStamp& stamp, plat::PictureDepth depth,
                  const plat::PictureCheck& check);
    // `copy` was just made of `from` by the program: it takes the verdict `from` has now.
    void rememberCopy(const QString& from, const QString& copy);

    // Writes the kept verdicts into the cache file, merged with what other runs kept there
    // meanwhile (ours win), by a swap; its folder is made when missing. True when written or
    // nothing was to be written; otherwise *why says why, naming the folder.
    bool save(QString* why = nullptr);
    const QString& file() const { return file_; }
    int size() const { return int(verdicts_.size()); }

    // At most this many verdicts are written; the oldest go first.
    static constexpr int kKeptAtMost = 200000;

private:
    void load() const;
    QString file_;
    int settleMs_;
    mutable bool loaded_ = false;
    mutable QHash<QString, Verdict> verdicts_;
    mutable qint64 nextOrder_ = 1;
    bool changed_ = false;
};

// Told, with the reason, when the verdicts cannot be kept (by the intake or the delivery).
inline const QString kChecksUnkeptMessage = QStringLiteral(
    "写真の確認結果を保存できません。次に電子成果を作成するときも、写真をすべて読み込んで確認します。\r");

// The cache file of the photo checks in the user's data folder; empty when that folder is unset.
QString photo_checks_file();

// Checks the files side by side as plat::damagedPictures does: a file whose verdict `checks`
// keeps for it as it is now is not read; the others are read, checked to `depth`, and their
// verdicts kept (not saved). The damaged ones in the order of the list. `stamps`, when given,
// holds each file's stamp as the caller's look-up just took it (unknown: the file is looked at).
std::vector<plat::DamagedPicture> damaged_photos(const QStringList& paths, PhotoChecks& checks,
                                                 plat::PictureDepth depth,
                                                 const std::function<void(int done, int total)>& progress = {},
                                                 const std::vector<plat::FileStamp>* stamps = nullptr);

}  // namespace t4
