#include "ledger/backupclock.h"

namespace t4 {

bool BackupClock::edited() {
    // A cycle below one minute (only an edited settings file holds one) counts as one minute.
    // The product is taken in 64 bits: a cycle of millions of minutes is a long one, not a
    // negative one.
    const long long cycle = backupcycle < 1 ? 1 : backupcycle;
    if (backupcounter < cycle * 60) return false;
    if (backup) backup();
    backupcounter = 0;
    return true;
}

}  // namespace t4
