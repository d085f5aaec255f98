// Resolution of a stored photo file name to an existing file.
#pragma once

#include <QString>

namespace t4 {

class FileStatCache;
struct LedgerServices;
struct LedgerState;

// True and the existing file (or an empty name for a record without photo); false when no
// file is found. With `stats`, the file checks go through that cache.
bool get_gazoufilename(const QString& stored, QString& resolved, const LedgerState& st, const LedgerServices& svc,
                       FileStatCache* stats = nullptr);
// get_gazoufilename for a name `svc` does not take for the blank picture.
bool find_nonblank_gazoufile(const QString& stored, QString& resolved, const LedgerState& st,
                             const LedgerServices& svc, FileStatCache* stats = nullptr);
// True and the name to use when the photo is found (the blank placeholder for an empty name);
// false and the stored name when it is not.
bool locate_gazoufile(const QString& stored, QString& name, const LedgerState& st, const LedgerServices& svc,
                      FileStatCache* stats = nullptr);
// locate_gazoufile for a name that is not empty and that `svc` does not take for the blank picture.
bool locate_nonblank_gazoufile(const QString& stored, QString& name, const LedgerState& st,
                               const LedgerServices& svc, FileStatCache* stats = nullptr);
// For the ledger reader: false and the name to use when the photo is found (the blank
// placeholder for an empty name); true and the stored name, listed as missing, when it is not.
bool check_if_gazoufileexist(const QString& stored, QString& name, int page, LedgerState& st,
                             const LedgerServices& svc, FileStatCache* stats = nullptr);

}  // namespace t4
