// The open work of the main program: its ledger state, the delivery records of the index and
// document screens, whether it was changed since it began or was last saved, and the lock that
// tells other running programs its ledger is open here. The program's window owns one, loads it
// whole when a ledger is opened and hands it by reference to the screens and the delivery
// creation, which read it and follow its signals.
#pragma once

#include "entry/deliveryrecords.h"
#include "ledger/ledgerlock.h"
#include "ledger/ledgerstate.h"
#include "ledger/workfolder.h"

#include <QObject>
#include <QStringList>
#include <memory>
#include <utility>

namespace t4 {

struct LedgerServices;

// What the new-work dialogs chose: the guideline family, the work type and the folders.
struct NewWorkChoice {
    int kijyunkind = 0;
    int worktype = 0;
    WorkFolders folders;
};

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

    // Another work begins with `next`, unnamed and unchanged, with no delivery records (its
    // delivery data is set here, over records()); the lock of the work before is let go.
    void begin(LedgerState&& next);
    // A new work of the start dialog: `next` with the choices and an empty index record of its
    // kind (construction or design work).
    void begin(LedgerState&& next, const NewWorkChoice& chosen);
    // Reads a ledger whole into the work (see mototyouopenn) and marks it open here; a backup
    // takes the name of the ledger it was made of. The work is left as it was when the ledger is
    // refused or cannot be read.
    bool open(const QString& file, const LedgerServices& svc);
    // The work was saved under st().mototyoufilename: unchanged, and the lock follows the name.
    void saved();
    // The work ends with the program: its lock goes.
    void close() { lock_.release(); }
    // The delivery records emptied.
    void clearRecords();

    // Changed since the work began or was last saved.
    bool isModified() const { return modified_; }
    // The album (photos, pages, tree) changed since then.
    bool albumModified() const { return albumModified_; }
    // Something of the work was changed on a screen (entry number of the screen).
    void markModified(int entryno) {
        modified_ = true;
        emit modified(entryno);
    }
    // The album screens changed the photos, pages or tree.
    void markAlbumModified() {
        albumModified_ = true;
        markModified(0);
    }
    // Marks the work changed, or not, without telling anyone (no backup falls due).
    void setModified(bool on) { modified_ = on; }
    void clearModified() {
        modified_ = false;
        albumModified_ = false;
    }
    // A screen changed the delivery records, or the photos and the album tree: the work is
    // modified too.
    void deliveryEdited() {
        emit deliveryChanged();
        markModified(0);
    }
    // The photos, the album tree, its selection or the shown page changed, already marked
    // modified where that is due: every screen showing them redraws, except `by`.
    void showPhotos(const QObject* by = nullptr);
    // The album tree's selected node changed (a click in the tree window, or set on the state by
    // another screen): the screens showing the selection follow, except `by`. No photo record
    // changed, so the photo page keeps what is typed on it.
    void showSelection(const QObject* by = nullptr);
    // The screen whose change photosChanged or selectionChanged is telling of; null when none.
    const QObject* changedBy() const { return changedBy_; }

    // Whether another running program has `ledger` open (this work's own lock aside).
    bool openElsewhere(const QString& ledger) const;
    // The user was asked about `ledger` being open elsewhere: no notice about it follows.
    void toldOpenElsewhere(const QString& ledger) { lockTold_ = ledger; }
    // Whether this work holds the lock of `ledger`.
    bool holdsLock(const QString& ledger) const { return lock_.holds(ledger); }
    // The notice due since the lock was last taken (the ledger turned out to be open in another
    // program and the user was not told yet); empty when none. Taking it clears it.
    QString takeLockNotice() { return std::exchange(lockNotice_, QString()); }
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
    // The album tree's selected node changed, nothing else.
    void selectionChanged();

private:
    // The next work's state taken over the records as they were made ready: unnamed, unchanged,
    // holding no lock.
    void take(LedgerState&& next);
    // Emits `signal` with `by` as changedBy() while its listeners run.
    void emitChangedBy(const QObject* by, void (Work::*signal)());
    // Takes the lock of the work's file; `told`: the user knows when another program has it.
    void holdLock(bool told);

    LedgerState state_;
    tdeliveryrecords records_;
    const QObject* changedBy_ = nullptr;
    bool modified_ = false;
    bool albumModified_ = false;
    LedgerLock lock_;
    QString lockTold_;    // the ledger the user was told another program has open
    QString lockNotice_;  // the notice due, see takeLockNotice
};

}  // namespace t4
