// What the delivery creation commands and dialogs need of the main window. The main window
// fills it in; hooks left empty fall back to the defaults noted beside them.
#pragma once

#include "commonui/programservices.h"
#include "delivery/deliveryservices.h"
#include "deliveryui/creationchoices.h"
#include "commonui/messages.h"

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace t4 {

struct LedgerState;
struct LedgerServices;
class tdeliveryrecords;
class Work;
class InputErrorReport;

// Buttons of the mode panels whose state the commands and dialogs read: 1..7 and kButtonF
// (cbtn1..cbtn7, cbtnf) for construction, 1..4 (gbtn1..gbtn4) for design work.
constexpr int kButtonF = 10;

struct tdeliveryui_context {
    // The open work: photos, album tree, folders, ledger file, work type, guideline family and
    // the delivery data records (index, documents, drawings). Required: every value the creation
    // writes comes from it; unset, the creation refuses before it asks anything.
    Work* work = nullptr;
    const LedgerServices* ledgerServices = nullptr;
    LedgerState* ledger() const;
    tdeliveryrecords* records() const;

    // State of a panel button; empty means every kind complete.
    std::function<tentrystate(int button)> entry_state;
    // The work was changed since it was last opened or saved (Work::isModified).
    std::function<bool()> flagedit;
    // The panel's ledger save command (asks for a name when needed).
    std::function<void()> save_command;
    // Saves the ledger to its current file; empty means mototyousavee.
    std::function<void()> save_ledger;

    // The input-error report window for the lists of problems; null: an information box.
    InputErrorReport* report = nullptr;

    // The program's operation guides, help and modal runs; null: none shown, dialogs exec().
    ProgramServices* program = nullptr;
    // The folder picker (TsansyouDlg): starts in startFolder when not empty, shows the
    // "フォルダ追加" button; *chosen receives the picker's folder field even when cancelled.
    // True on OK. Empty means the system's folder dialog.
    std::function<bool(QWidget* parent, const QString& startFolder, QString* chosen)> pick_folder;
    // Asks, then shows PHOTO.XML with its stylesheet in the browser; empty means the default.
    std::function<void(const QString& file)> call_internetexploler;

    // Set once the user has been told in this run that the photo checks' verdicts cannot be
    // kept (the program's window keeps it for the run); null: told at every creation.
    bool* checksUnkeptTold = nullptr;

    // Services of the writers; empty members take the program's defaults.
    tdeliveryservices services;
    // What the information boxes need of the program (the guide window they stand above);
    // empty: the boxes stand alone.
    MessageBoxHost boxes;

    void info(const QString& text) const { show_messageform(text, boxes); }
    void showGuide(int n) const { if (program) program->showGuide(n); }
    void showGuideOnce(int n) const { if (program) program->showGuideOnce(n); }
    void closeGuide(int n) const { if (program) program->closeGuide(n); }
    void openHelp(int topic) const { if (program) program->openHelp(topic); }
    tentrystate state(int button) const { return entry_state ? entry_state(button) : tentrystate::complete; }
};

// The members a program's window must fill, by name ("pick_folder", "boxes.guideWindow"); those
// with a default of their own (save_ledger, call_internetexploler, services) are not named.
QStringList missing_creation_context(const tdeliveryui_context& ctx);

}  // namespace t4
