// The phrase master file 語句マスター.txt: read at start-up into the per-work-type folder
// 語句マスター and the classification and group folder 語句マスター2. Never written back.
#pragma once

#include <QString>

namespace t4 {

class UserDialogs;

// Nine comment positions of a photo, in slot order.
extern const QString phrase_slot_labels[9];

// Loads <datafolder>/語句マスター.txt. False when it is missing, cannot be read (nothing is then
// written) or an old-layout count is unreadable; the reason goes to the plain box of dialogs.
// The folder 語句マスター is emptied of its files first, up to a subfolder ("error #69964").
bool goku_master_load(UserDialogs& dialogs);

// Puts 語句マスター.txt in place from 語句マスターoriginal.txt (copying the shipped one into the data
// folder first when missing), then loads it. Shows "error#5293 " when neither file exists.
bool prepare_and_load_goku_master(UserDialogs& dialogs);

// The classification in force (環境/工種2, else the first line of kousyulist.txt).
QString read_photo_phrase_worktype();

// The phrase master file is never written; kept for callers that ask at close.
inline void goku_master_save_if_changed() {}

}  // namespace t4
