// The operation guides of tessel4: the main window as the guide service's host.
#pragma once

namespace t4 {

class TmainForm;

// Makes the window's guide host and hands it to the guide service.
void wire_guides(TmainForm& w);
// Whether the document file-selection window is on screen (one-time guides wait then).
bool file_selection_visible();

}  // namespace t4
