// Who serves whom in tessel4: fills the hooks of the album screens, photo lists, index screens,
// input assistance and delivery creation from the main window. Called once, before FormCreate.
#pragma once

#include <QStringList>

namespace t4 {

class StandardDialogs;
class TmainForm;

// The program's boxes, titled with its name: the main window's dialogs and, unless a test set
// others, program_dialogs.
StandardDialogs& program_boxes();

// Also sets the program's dialogs (program_dialogs) unless some are set already.
void wire_main_program(TmainForm& w);
// The hooks, host members, unconnected notifications and plug-in points that the wiring leaves
// empty, by name ("photoinHost.program", "photoinSignals.flageditt"); empty once the program
// is wired and its album screens and photo lists exist; with them the input-error report
// window, the hint window and the field engine's boxes.
QStringList missing_main_wiring(const TmainForm& w);
// Empties everything wire_main_program filled, so nothing points at the window once it is gone;
// w: the window's own hosts too, while it exists.
void unwire_main_program(TmainForm* w = nullptr);

// The index screens and the document selection as the main window opens them: with its
// EntryHost, their changes marking the work modified.
void open_index_screen(TmainForm& w, bool design);
void open_file_selection(TmainForm& w, int kind);

}  // namespace t4
