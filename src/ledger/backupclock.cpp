#include "ledger/backupclock.h"

namespace t4 {

bool BackupClock::edited() {
    // A cycle below one minute (only an edited settings file holds one) counts as one minute.
    const int cycle = backupcycle < 1 ? 1 : backupcycle;
    if (backupcounter < cycle * 60) return false;
    if (backup) backup();
    backupcounter = 0;
    return true;
}

}  // namespace t4
