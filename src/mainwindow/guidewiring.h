// The operation guides of tessel4: the main window as the guide service's host.
#pragma once

#include "common/userdialogs.h"
#include "commonui/messages.h"

class QWidget;

namespace t4 {

class TmainForm;

// Makes the window's guide host and hands it to the guide service.
void wire_guides(TmainForm& w);
// Whether the document file-selection window is on screen (one-time guides wait then).
bool file_selection_visible();
// Reads the guide file of the program folder with the stored do-not-show flags.
void read_main_guides();
// What tessel4's information and question boxes need: the guide window and its pointers.
MessageBoxHost main_message_box_host();
// The start-up splash of tessel4; its page's messages go to `dialogs`.
void show_main_splash(QWidget* parent, UserDialogs& dialogs);

}  // namespace t4
