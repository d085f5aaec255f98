// The operation guides of tessel4: the guide service behind the main window's guide hooks.
#pragma once

namespace t4 {

class TmainForm;

void wire_guides(TmainForm& w);

}  // namespace t4
