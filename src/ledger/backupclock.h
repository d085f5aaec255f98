// The count behind the automatic ledger backup: one tick a second, a backup at the first
// change once the cycle has passed.
#pragma once

#include <functional>

namespace t4 {

class BackupClock {
public:
    // Before a ledger is opened or started the count is far below zero: nothing falls due.
    static constexpr int kNotStarted = -99999999;

    int backupcounter = kNotStarted;
    int backupcycle = 5;  // minutes
    // Writes one automatic backup.
    std::function<void()> backup;

    // One second passed.
    void tick() { ++backupcounter; }
    // A ledger was opened or started.
    void restart() { backupcounter = 0; }
    // The work was changed: takes the backup when due. True when one was taken.
    bool edited();
};

}  // namespace t4
