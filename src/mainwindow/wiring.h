// Who serves whom in tessel4: fills the hooks of the album screens, photo lists, index screens,
// input assistance and delivery creation from the main window. Called once, before FormCreate.
#pragma once

namespace t4 {

class TmainForm;

void wire_main_program(TmainForm& w);
// Empties everything wire_main_program filled, so nothing points at the window once it is gone.
void unwire_main_program();

}  // namespace t4
