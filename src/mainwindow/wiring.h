// Who serves whom in tessel4: fills the hooks of the album screens, photo lists, index screens,
// input assistance and delivery creation from the main window. Called once, before FormCreate.
#pragma once

namespace t4 {

class TmainForm;

void wire_main_program(TmainForm& w);

}  // namespace t4
