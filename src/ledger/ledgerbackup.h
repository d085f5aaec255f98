// Automatic ledger backups in the data folder's 成果元帳バックアップ, and time-stamped backups of
// the operation-guide data file.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace t4 {

struct LedgerServices;
struct LedgerState;

// yyyymmddhhnn of the local time (or of `at`).
QString make_timestamp(const QDateTime& at = QDateTime::currentDateTime(), const LedgerServices* svc = nullptr);

// True when the work holds something worth a backup.
bool ledgerHasBackupData(const LedgerState& st, const LedgerServices& svc);

// auto_backup_ledger: writes one backup when there is something to back up; the path written,
// or empty when none was taken. backupmax is the most backups kept.
QString auto_backup_ledger(LedgerState& st, int backupmax, const LedgerServices& svc,
                           const QDateTime& at = QDateTime::currentDateTime());

// prune_ledger_backups: deletes the oldest backups so that backupmax - 1 remain. A backupmax
// of 0 or less deletes nothing. Returns the names deleted.
QStringList prune_ledger_backups(const QString& folder, int backupmax, const LedgerServices& svc);

// backup_zguidestring: copies <exefolder>/_zguidestring.txt into <datafolder>/zguidestringbackup.
QString backup_zguidestring(const QString& exefolder, const QString& datafolder, const LedgerServices& svc,
                            const QDateTime& at = QDateTime::currentDateTime());
QStringList prune_zguidestring_backups(const QString& folder, const LedgerServices& svc);

}  // namespace t4
