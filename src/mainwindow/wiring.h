// Who serves whom in tessel4: fills the hooks of the album screens, photo lists, index screens,
// input assistance and delivery creation from the main window. Called once, before FormCreate.
#pragma once

#include <QStringList>

namespace t4 {

class TmainForm;

void wire_main_program(TmainForm& w);
// The hooks and plug-in points that the wiring leaves empty, by name ("PhotoinHooks.flageditt");
// empty once the program is wired and its album screens exist. Given the window, also what it
// holds: the input-error report window, the hint window and the album screen's use of them.
QStringList missing_main_wiring(const TmainForm* w = nullptr);
// Empties everything wire_main_program filled, so nothing points at the window once it is gone.
void unwire_main_program();

}  // namespace t4
