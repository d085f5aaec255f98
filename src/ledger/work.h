// The open work of the main program: its ledger state and the delivery records of the index and
// document screens. The program's window owns one, loads it whole when a ledger is opened and
// hands it by reference to the screens and the delivery creation, which read it and follow its
// signals.
#pragma once

#include "entry/deliveryrecords.h"
#include "ledger/ledgerstate.h"

#include <QObject>
#include <QStringList>
#include <memory>

namespace t4 {

struct LedgerServices;

class Work : public QObject {
    Q_OBJECT
public:
    explicit Work(QObject* parent = nullptr);
    ~Work() override;

    // The ledger state: one object for the life of the work, its contents replaced whole.
    LedgerState& st() { return state_; }
    const LedgerState& st() const { return state_; }
    // The delivery records: one object for the life of the work, replaced whole when a ledger
    // has been read.
    tdeliveryrecords& records() { return records_; }
    const tdeliveryrecords& records() const { return records_; }
    // Guideline family (0..10) of the open work.
    int kijyunkind() const { return state_.kijyunkind; }

    // Another work begins with `next` (its delivery data is set here, over records()).
    void begin(LedgerState&& next);
    // Reads a ledger whole into the work (see mototyouopenn); the work is left as it was when
    // the ledger is refused or cannot be read.
    bool open(const QString& file, const LedgerServices& svc);
    // The delivery records emptied.
    void clearRecords();

    // Something of the work was changed on a screen (entry number of the screen).
    void markModified(int entryno) { emit modified(entryno); }
    // A screen changed the delivery records, or the photos and the album tree: the work is
    // modified too.
    void deliveryEdited() {
        emit deliveryChanged();
        emit modified(0);
    }
    // by: the screen that made the change and already shows it (it skips its own redraw).
    void photosEdited(const QObject* by = nullptr) {
        showPhotos(by);
        emit modified(0);
    }
    // The photos, the album tree, its selection or the shown page changed, already marked
    // modified where that is due: every screen showing them redraws, except `by`.
    void showPhotos(const QObject* by = nullptr);
    // The screen whose change photosChanged is telling of; null when none.
    const QObject* changedBy() const { return changedBy_; }
    // The signals nothing listens to, by name ("modified").
    QStringList unconnected() const;

signals:
    // Another work is open: a fresh one or one read from a ledger.
    void begun();
    void modified(int entryno);
    // The delivery records changed (index, documents, drawings).
    void deliveryChanged();
    // The photo records or the album tree changed.
    void photosChanged();

private:
    LedgerState state_;
    tdeliveryrecords records_;
    const QObject* changedBy_ = nullptr;
};

}  // namespace t4
