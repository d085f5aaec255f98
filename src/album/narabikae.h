// 並替１ and 並替２ of the main window's photo panel: the sort of the album into tree order with
// its dialog, and the entry into the per-leaf reorder mode. The main window fills the host and
// calls photobtn8MouseDown / photobtn9MouseDown from its buttons.
#pragma once

#include "commonui/programservices.h"

#include "album/albumdialogs.h"  // TnarabikaeDlg
#include "photoin/photopage.h"

#include <QDialog>
#include <QStringList>
#include <functional>

namespace t4 {

struct LedgerServices;
class Work;

// The sorted album goes to the work; the screens showing it follow.
struct NarabikaeHost {
    Work* work = nullptr;  // the open work; required
    const LedgerServices* svc = nullptr;
    std::function<void(int tag)> save_currentpage;
    std::function<void(int n)> setphotobtn;          // highlight a photo-panel button
    std::function<void()> autoBackup;                // auto_backup_ledger
    // The program's boxes, questions, guides and modal runs; null: dialogs exec(), questions
    // answered No, no box or guide shown.
    ProgramServices* program = nullptr;
    std::function<void()> saveLedger;                // photosavebtnClick
    std::function<void()> setModified;               // the modified flag, without a backup
    std::function<void()> pressNormalInput;          // 通常入力 as a left press
    // The photo input screen (its phrase panel and undo button); null: none.
    PhotoPage* page = nullptr;
    // 並替２.
    std::function<void(int record)> setIdoukaisino;  // first record of the run, thumbnail pane
    std::function<void(int style)> changeGamenstyle;
};

// The members a program must set, by name ("setModified"); empty when the host is complete.
QStringList missing_narabikae_host(const NarabikaeHost& h);

// 並替１. True when the album was sorted.
bool photobtn8MouseDown(NarabikaeHost& h, bool rightButton = false);
// 並替２. True when the per-leaf reorder mode was entered.
bool photobtn9MouseDown(NarabikaeHost& h);

}  // namespace t4
