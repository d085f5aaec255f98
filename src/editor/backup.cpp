/*
 * Names, prunes and writes time-stamped copies of a drawing, and measures the time between them.
 * make_backup builds the path from the stamp and the drawing's name, stops if that file exists,
 * prunes the folder and then lets the caller's function write. Pruning relies on the stamp's fixed
 * width: sorting by name is sorting by time.
 */
#include "editor/backup.h"

#include "pageengine/message.h"
#include "platform/errorchain.h"
#include "platform/pathutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace ed {

BackupClock::BackupClock(Now now) {
    setNow(std::move(now));
    restart();
}

void BackupClock::setNow(Now now) {
    // An empty function means the system clock. The count's start is kept, so restart() must
    // follow when the new clock runs differently.
    now_ = now ? std::move(now) : Now([] { return QDateTime::currentDateTime(); });
}

QString make_timestamp(const QDateTime& t) {
    // A clock set before 2000 is told; the stamp is made all the same.
    if (t.date().year() < 2000) pe::showMessage(QStringLiteral("error #11204"));
    return t.toString(QStringLiteral("yyyyMMddHHmm"));
}

QString backup_file_name(const QDateTime& t, const QString& currentfilename) {
    QString name = QFileInfo(currentfilename).fileName();
    // Cut at the first dot, not the last: "plan.v2.dvr" at 14:07 on 5 March 2024 gives
    // "202403051407plan.dvr".
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0) name.truncate(dot);
    if (currentfilename.isEmpty()) name = QStringLiteral("ファイル名未定");
    return make_timestamp(t) + name + QStringLiteral(".dvr");
}

bool is_backup_name(const QString& name) {
    // Twelve digits and the four characters of ".dvr" make 16, which also keeps the loop below
    // within the name.
    if (name.size() < 16 || !name.toLower().endsWith(QStringLiteral(".dvr"))) return false;
    for (int i = 0; i < 12; ++i)
        if (name[i] < QLatin1Char('0') || name[i] > QLatin1Char('9')) return false;
    return true;
}

QStringList clean_backupfolder(const QString& folder) {
    QDir dir(folder);
    QStringList ours;
    for (const QFileInfo& fi : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (fi.isSymLink() || !fi.isFile()) continue;
        if (is_backup_name(fi.fileName())) ours << fi.fileName();
    }
    std::sort(ours.begin(), ours.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QStringList deleted;
    // Leaves 29 so that the backup about to be written is the 30th: of 31 files, k = 0 and 1 go. A
    // file that cannot be removed is passed over.
    for (qsizetype k = 0; k + 29 < ours.size(); ++k)
        if (QFile::remove(dir.filePath(ours[k]))) deleted << ours[k];
    return deleted;
}

BackupResult make_backup(const QString& folder, const QDateTime& now, const QString& currentfilename,
                         const std::function<void(const QString&)>& write, QString* written) {
    if (!QDir().mkpath(folder)) plat::fail(QStringLiteral("バックアップフォルダ「%1」を作れません。").arg(folder));
    const QString path = plat::joinPath(folder, backup_file_name(now, currentfilename));
    if (written) *written = path;
    // Tested before pruning, so a refused backup costs no old one. *written is already set by
    // then.
    if (QFileInfo::exists(path)) return BackupResult::sameMinute;
    clean_backupfolder(folder);
    write(path);
    return BackupResult::written;
}

}  // namespace ed
