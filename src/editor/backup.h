// Automatic backups of the drawing being edited: a drawing file named by the minute and the
// drawing's name in the backup folder, written from a snapshot once 120 s have passed since the
// last save, opening or backup. The folder keeps the newest 30 backups.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace ed {

inline const QString kBackupFolderName = QStringLiteral("バックアップ");
inline const QString kBackupSameMinute =
    QStringLiteral("1分前以前にバックアップがさなれた場合にはバックアップ作業はしません");

// Seconds since the count was restarted, read from an injectable clock.
class BackupClock {
public:
    static constexpr int kIntervalSeconds = 120;
    using Now = std::function<QDateTime()>;

    explicit BackupClock(Now now = {});
    void setNow(Now now);
    QDateTime now() const { return now_(); }
    // drawingbackupcounter := 0.
    void restart() { since_ = now_(); }
    qint64 drawingbackupcounter() const { return since_.secsTo(now_()); }
    bool due() const { return drawingbackupcounter() >= kIntervalSeconds; }

private:
    Now now_;
    QDateTime since_;
};

// yyyymmddhhnn of the time; a year before 2000 shows "error #11204" first.
QString make_timestamp(const QDateTime& t);
// Time stamp + the drawing's name up to its first "." (or "ファイル名未定") + ".dvr".
QString backup_file_name(const QDateTime& t, const QString& currentfilename);
// Whether a file name is one of ours: twelve digits of a time stamp first, ".dvr" last (any case).
bool is_backup_name(const QString& name);

// Deletes the oldest of our backups in the folder so that 29 remain. Other files, folders and
// links are left alone. Returns the names deleted.
QStringList clean_backupfolder(const QString& folder);

enum class BackupResult { written, sameMinute };

// One backup: folder made when missing; a backup of the same minute is not written again
// (sameMinute); otherwise the folder is pruned and write(path) writes the drawing. A failing
// folder or write throws plat::Error. *written gets the path.
BackupResult make_backup(const QString& folder, const QDateTime& now, const QString& currentfilename,
                         const std::function<void(const QString& path)>& write, QString* written = nullptr);

}  // namespace ed
