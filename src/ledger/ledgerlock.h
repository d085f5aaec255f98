// The mark of a ledger that a running program has open: the hidden file ".<name>.lock" beside
// it, held with an exclusive flock while the ledger is open. The lock ends with the holding
// process however it ends; a lock file nobody holds means nothing.
#pragma once

#include <QString>

namespace t4 {

// The lock file of a ledger; empty when the ledger's folder is unset, relative or the root.
QString ledger_lock_path(const QString& ledger);
// Whether an open file holds the lock of `ledger` now (another program, or another LedgerLock of
// this one).
bool ledger_lock_held(const QString& ledger);

// The question when another running program has the ledger open; yes opens it anyway.
QString ledger_in_use_question(const QString& ledger);
// The notice when the ledger just taken (a backup's own name, a save under an existing name)
// turns out to be open in another running program.
QString ledger_in_use_notice(const QString& ledger);

class LedgerLock {
public:
    enum class Result { taken, heldElsewhere, notMade };

    LedgerLock() = default;
    ~LedgerLock();
    LedgerLock(const LedgerLock&) = delete;
    LedgerLock& operator=(const LedgerLock&) = delete;

    // Marks `ledger` as open in this program and lets go of the ledger marked before. Taking the
    // ledger already held keeps its lock.
    Result take(const QString& ledger);
    // Lets go of the lock and removes its file.
    void release();

    bool holds(const QString& ledger) const;
    const QString& ledger() const { return ledger_; }

private:
    int fd_ = -1;
    QString ledger_, lockPath_;
};

}  // namespace t4
