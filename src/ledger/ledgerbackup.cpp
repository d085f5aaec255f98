/*
 * Writes time-stamped copies of the open ledger and of the guide text file into backup folders and
 * deletes the oldest ones there. Backup names begin with the 12-digit stamp from make_timestamp,
 * so sorting by name sorts by age and pruning works from the front of the list. Both backup
 * functions create the folder, prune it and then write, with pruning leaving one place for the new
 * file.
 */
#include "ledger/ledgerbackup.h"

#include "ledger/ledgerfile.h"
#include "ledger/ledgerservices.h"
#include "ledger/ledgerstate.h"
#include "platform/errorchain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace t4 {

namespace {

constexpr int kListingMax = 10000;

QStringList listFiles(const QString& folder, const QStringList& filters, const std::function<void()>& tooMany) {
    QDir dir(folder);
    QStringList names = dir.entryList(filters, QDir::Files | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    if (names.size() > kListingMax) {
        tooMany();
        // The listing is ordered by name, so the cut keeps the oldest stamps, the ones pruning
        // deletes first.
        names = names.mid(0, kListingMax);
    }
    return names;
}

}  // namespace

QString make_timestamp(const QDateTime& at, const LedgerServices* svc) {
    return plat::guarded(10094, [&] {
        // An early or invalid date is only reported; the function goes on to the formatting.
        // Zero-padded fields, as in 202403050907 for 5 March 2024 09:07, make name order equal
        // time order.
        if (at.date().year() < 2000 && svc) svc->box(QStringLiteral("error #112043   年＝%1").arg(at.date().year()));
        return at.toString(QStringLiteral("yyyyMMddHHmm"));
    });
}

bool ledgerHasBackupData(const LedgerState& st, const LedgerServices& svc) {
    if (st.delivery && st.delivery->hasData(st.worktype)) return true;
    for (int n = 1; n <= st.photos.sdatasuu; ++n) {
        const tsdata* d = st.photos.sdata(n);
        if (d && !svc.blank(d->filename)) return true;
    }
    return false;
}

QStringList prune_ledger_backups(const QString& folder, int backupmax, const LedgerServices& svc) {
    return plat::guarded(10093, [&] {
        QStringList deleted;
        if (backupmax <= 0) return deleted;  // a count of 0 or less keeps every backup
        QStringList names = listFiles(folder, {}, [&] { svc.box(QStringLiteral("error #a1212")); });
        // Files with other extensions neither count towards backupmax nor get deleted.
        names.erase(std::remove_if(names.begin(), names.end(),
                                   [](const QString& n) {
                                       const QString suffix = QFileInfo(n).suffix().toLower();
                                       return suffix != QLatin1String("moto") && suffix != QLatin1String("motoe") &&
                                              suffix != QLatin1String("motok");
                                   }),
                    names.end());
        names.sort();
        if (names.size() < backupmax) return deleted;
        // The extra one makes room for the backup about to be written: with 10 files and backupmax
        // 10, one goes and 9 remain.
        const int remove = names.size() - backupmax + 1;
        for (int i = 0; i < remove; ++i) {
            // A backup in use stays; the next backup tries again.
            if (QFile::remove(folder + QLatin1Char('/') + names[i])) deleted.append(names[i]);
        }
        return deleted;
    });
}

QString auto_backup_ledger(LedgerState& st, int backupmax, const LedgerServices& svc, const QDateTime& at) {
    return plat::guarded(10092, [&]() -> QString {
        const int width = svc.templateTreeWidth ? svc.templateTreeWidth() : 0;
        if (width > 20) return {};
        if (!ledgerHasBackupData(st, svc)) return {};
        const QString folder = st.datafolder + QStringLiteral("/成果元帳バックアップ");
        QDir().mkpath(folder);
        const QString name = st.mototyoufilename.isEmpty()
                                 ? QStringLiteral("成果元帳ファイル名未定") + ledgerExtension(st.worktype)
                                 : QFileInfo(st.mototyoufilename).fileName();
        // The stamp stands directly before the name, so backup_ledger_name can cut it off again.
        // Two backups of one ledger within the same minute share a path.
        const QString path = folder + QLatin1Char('/') + make_timestamp(at, &svc) + name;
        prune_ledger_backups(folder, backupmax, svc);
        if (svc.showNotice) svc.showNotice(QStringLiteral("成果元帳自動バックアップ中"));
        // The notice has to close on failure too, before the error goes on to guarded.
        try {
            mototyousavee(st, path, true, svc);
        } catch (...) {
            if (svc.closeNotice) svc.closeNotice();
            throw;
        }
        if (svc.closeNotice) svc.closeNotice();
        return path;
    });
}

QStringList prune_zguidestring_backups(const QString& folder, const LedgerServices& svc) {
    QStringList deleted;
    QStringList names = listFiles(folder, {QStringLiteral("*.txt")}, [&] { svc.info(QStringLiteral("error #a1212")); });
    names.sort();
    // With 50 files one is deleted, so the new copy brings the count back to 50; with fewer the
    // loop does nothing.
    const int remove = names.size() - 49;
    for (int i = 0; i < remove; ++i)
        if (QFile::remove(folder + QLatin1Char('/') + names[i])) deleted.append(names[i]);
    return deleted;
}

QString backup_zguidestring(const QString& exefolder, const QString& datafolder, const LedgerServices& svc,
                            const QDateTime& at) {
    const QString t = make_timestamp(at, &svc);
    const QString folder = datafolder + QStringLiteral("/zguidestringbackup");
    QDir().mkpath(folder);
    prune_zguidestring_backups(folder, svc);
    const QString target = folder + QLatin1Char('/') + t + QStringLiteral("_zguidestring.txt");
    const QString source = exefolder + QStringLiteral("/_zguidestring.txt");
    if (!QFileInfo(source).isFile()) svc.info(QStringLiteral("error #6643"));
    if (QFileInfo::exists(target)) return target;
    // Copying under an unstamped name first means the stamped name appears only once the copy is
    // complete. A leftover from a failed rename is removed beforehand, since QFile::copy does not
    // overwrite.
    const QString copy = folder + QStringLiteral("/_zguidestring.txt");
    QFile::remove(copy);
    if (!QFile::copy(source, copy)) return {};
    QFile::remove(target);
    if (!QFile::rename(copy, target)) return {};
    return target;
}

}  // namespace t4
