// Program-wide folders and files of the main program, set once at start-up.
#pragma once

#include <QString>

namespace t4 {

extern QString exefolder;         // folder of the program file, no trailing "/"
extern QString datafolder;        // equals userdatafolder
extern QString documentsfolder;   // the user's Documents folder
extern QString picturesfolder;    // the user's Pictures folder
extern QString makerfolder;       // <data location>/hollowmint
extern QString userdatafolder;    // makerfolder/tesseldensinouhin4
extern QString guidekoujifolder;  // userdatafolder/ガイド用工事
extern QString settingsfolder;    // folder of tessel4.ini (makerfolder)
extern QString settingsfilename;  // settingsfolder/tessel4.ini
extern QString todoufukeninipath; // the prefecture settings file
extern QString logfilename;       // datafolder/_log.txt
extern bool vistalayoutflag;      // per-user layout in use

// Folder that replaces the per-user 都道府県 folder in a development copy when it exists.
extern QString developer_todoufuken_folder;

// Sets the per-user folder values and creates the folders; returns the Documents folder.
// Sets exefolder from the running program when it is still empty.
QString setup_userfolders();
// Sets settingsfolder, settingsfilename and todoufukeninipath; creates the 都道府県 folder.
void set_settings_paths();
// settingsfolder := makerfolder.
void set_settings_folder();

// The whole start-up order: user folders, empty log, settings paths. Settings and log may be
// used afterwards. A log that cannot be emptied raises plat::Error with a Japanese text.
void setup_program_paths();

// Always true here: there is no older platform to refuse.
bool is_winnt();
// True when exefolder contains "/_tessel" (a development copy of the program).
bool is_developer_folder();

}  // namespace t4
