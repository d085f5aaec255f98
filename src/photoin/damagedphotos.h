// Photos that do not decode completely (cut short, damaged), found before they are taken into
// the album or copied by the import, and the user's choice about them.
#pragma once

#include "ledger/photochecks.h"
#include "platform/picturecheck.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace t4 {

struct PhotoinHost;

enum class DamagedChoice {
    takeAll,      // none damaged, or taken in as they are
    skipDamaged,  // the damaged ones left out
    cancel,       // nothing taken in
};

struct DamagedPhotoAnswer {
    DamagedChoice choice = DamagedChoice::takeAll;
    QStringList damaged;  // the damaged files, in the order given
    // The files to go on with: all of them, or those not damaged.
    QStringList kept(const QStringList& files) const;
    // What the checks found of every file, as kept in the user's cache (already saved).
    std::shared_ptr<PhotoChecks> checks;
    // `copy` was made of the checked file `from` (taken into the work's folder): the copy is
    // known as checked too once save_copies() ran.
    void copied(const QString& from, const QString& copy) const;
    void save_copies() const;
    // Tells why the verdicts could not be saved (once a run, as the delivery does).
    std::function<void(const QString& why)> unkept;
};

// What is about to be done with the photos: pasting into the album, or the import's copy.
enum class DamagedAct { paste, import };

// The question about damaged photos; with one file checked the buttons are はい / いいえ, with
// more はい / いいえ / キャンセル.
QString damaged_photos_question(const std::vector<plat::DamagedPicture>& damaged, DamagedAct act, bool single);

// Checks the files (the wait cursor showing), a JPEG decoded to hear libjpeg's warnings; a file
// checked before and unchanged since is not read again. Verdicts that cannot be saved are told
// once a run (PhotoinHost::checksUnkeptTold). When any is damaged, names each with what is wrong
// and asks: はい takes them in as they are, いいえ leaves them out (with one file: takes nothing),
// キャンセル takes nothing.
DamagedPhotoAnswer ask_about_damaged_photos(const PhotoinHost& host, const QStringList& files, DamagedAct act);

}  // namespace t4
