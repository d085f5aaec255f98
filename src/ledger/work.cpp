/*
 * Keeps the open work's state, records and file lock in step when a work begins, is read from a
 * ledger or is saved. Both begin overloads prepare records_ and then pass through take, which
 * swaps in the new state, while open lets the reader fill the state in place. Either way begun and
 * then deliveryChanged go out last, so listeners find the state, flags and lock already settled.
 */
#include "ledger/work.h"

#include "common/signalcheck.h"
#include "ledger/datarepair.h"
#include "ledger/entrydelivery.h"
#include "ledger/ledgercommands.h"
#include "ledger/ledgerfile.h"

#include <QMetaMethod>

namespace t4 {

Work::Work(QObject* parent) : QObject(parent) { state_.delivery = EntryDelivery::over(records_); }

Work::~Work() = default;

void Work::take(LedgerState&& next) {
    state_ = std::move(next);
    // The move has just replaced the delivery set in the constructor, so it is made again over
    // this work's own records_.
    state_.delivery = EntryDelivery::over(records_);
    state_.mototyoufilename.clear();
    clearModified();
    lock_.release();
    lockNotice_.clear();
    emit begun();
    emit deliveryChanged();
}

void Work::begin(LedgerState&& next) {
    records_.xml_all_data_allclear();
    take(std::move(next));
}

void Work::begin(LedgerState&& next, const NewWorkChoice& chosen) {
    next.kijyunkind = chosen.kijyunkind;
    next.worktype = chosen.worktype;
    next.workfolder = chosen.folders.workfolder;
    next.torikomifilesfolder = chosen.folders.torikomifilesfolder;
    next.mototyoufolder = chosen.folders.mototyoufolder;
    next.seikafolder = chosen.folders.seikafolder;
    next.koujisyasintyoufolder = chosen.folders.koujisyasintyoufolder;
    next.gasosuteigenfolder = chosen.folders.gasosuteigenfolder;
    next.photomodeflag = false;
    records_.xml_all_data_allclear();
    // Odd work types get the indexc record and even ones the indexd record: 1, 3 and 9 go here, 0
    // and 2 to the other branch.
    if (chosen.worktype % 2 != 0) records_.indexc_data = std::make_unique<tindexcdata>();
    else records_.indexd_data = std::make_unique<tindexddata>();
    take(std::move(next));
}

bool Work::open(const QString& file, const LedgerServices& svc) {
    if (!mototyouopenn(state_, file, svc)) return false;
    // The folders' photo lists follow the records, whose names the reader has resolved.
    datasyuufuku_entity(state_, svc);
    const bool backup = is_backup_path(file);
    // The name must be settled before holdLock below, which takes the file to lock from it.
    state_.mototyoufilename = backup ? backup_ledger_name(file, state_.workfolder) : file;
    clearModified();
    // Opening a ledger open elsewhere was asked about before; a backup's own name was not.
    holdLock(!backup);
    emit begun();
    emit deliveryChanged();
    return true;
}

void Work::saved() {
    clearModified();
    // A save under another name moves the lock with it.
    holdLock(false);
}

bool Work::openElsewhere(const QString& ledger) const { return !lock_.holds(ledger) && ledger_lock_held(ledger); }

// Tells the user once per ledger, with lockTold_ remembering the last one told. If a file is held
// elsewhere, the first holdLock(false) leaves a notice, and a second call for the same file leaves
// none.
void Work::holdLock(bool told) {
    lockNotice_.clear();
    const QString& file = state_.mototyoufilename;
    if (file.isEmpty()) {
        lock_.release();
        return;
    }
    if (lock_.take(file) != LedgerLock::Result::heldElsewhere) return;
    if (told) lockTold_ = file;
    if (lockTold_ == file) return;
    lockTold_ = file;
    lockNotice_ = ledger_in_use_notice(file);
}

QStringList Work::unconnected() const {
    return unconnected_signals(metaObject(), [this](const QMetaMethod& m) { return isSignalConnected(m); });
}

void Work::emitChangedBy(const QObject* by, void (Work::*signal)()) {
    // Puts the outer sender back on leaving, even by an exception, so a nested emit returns to
    // that sender instead of null.
    struct Restore {
        const QObject*& slot;
        const QObject* outer;
        ~Restore() { slot = outer; }
    } restore{changedBy_, changedBy_};
    changedBy_ = by;
    (this->*signal)();
}

void Work::showSelection(const QObject* by) { emitChangedBy(by, &Work::selectionChanged); }

void Work::showPhotos(const QObject* by) { emitChangedBy(by, &Work::photosChanged); }

void Work::clearRecords() {
    records_.xml_all_data_allclear();
    emit deliveryChanged();
}

}  // namespace t4
