// The viewer's settings file (the editor build has one of its own) and its per-user folders, the
// values read once at start-up, and the standard values that new drawing elements take.
#pragma once

#include "editor/elementdefaults.h"

#include <QString>
#include <QStringList>
#include <array>

namespace viewer {

struct viewerfolders {
    QString makerfolder;     // <data location>/hollowmint
    QString userdatafolder;  // makerfolder/tesseldensinouhin3viewer
    QString settingsfolder;  // makerfolder
    QString settingsfilename;
    QString logfilename;  // userdatafolder/_log.txt
};
viewerfolders& folders();

// Sets the folder values under the data location (XDG) and creates them.
void get_data_folders();
// The settings file of each build, in the maker folder. The editor build keeps its own, so that
// the drawing it opened last never names the viewer's window.
inline const QString kViewerSettingsFile = QStringLiteral("tessel4viewer.ini");
inline const QString kEditorSettingsFile = QStringLiteral("tessel4koutei.ini");
void settings_file_path(const QString& filename = kViewerSettingsFile);

QString read_setting(const QString& section, const QString& key, const QString& def);
// Writes at once through the shared settings writer: a value with a line break or without a
// CP932 form, or a file that cannot be written, raises plat::Error ("Error #10195") and writes nothing.
void write_setting(const QString& section, const QString& key, const QString& value);
// One line in the trace log; nothing before start-up has named the log.
void append_log(const QString& text);
void clear_log();
// Integer value; a text that is no integer shows "strtoint_error #" + tag + "  " + text, gives 0.
int strtoint_checked(const QString& text, const QString& tag);

// Values read once at start-up.
struct startupsettings {
    QString currentfilename;
    int printfontindex = 0;
    int minpixelcount = 5;
    bool flag_autoposition = true;
    double leftspacemm = 21.0, rightspacemm = 3.0, leftspacefukuromm = 21.0, rightspacefukuromm = 21.0;
    double topspacemm = 3.0, bottomspacemm = 3.0;
    double dblclickzoompercent = 400, maxzoompercent = 500, zoomscrollpercent = 50;
    bool flag_guidebar = true;
    int guidebarfontcolor = 0;
    int guidebarcolor = 65535;
    int hiddenlayercolor = 65280;
    std::array<QString, 6> displayitemstrings;  // [1..5]
};
startupsettings& startup();

// Reads the start-up keys in their order. A malformed number raises plat::Error (the rest of
// start-up is then skipped, as the top-level handler reports it).
void read_startup_settings();

// Standard values of new elements (kept by the editor library, which the element dialogs share).
using hyoujuntiset = ed::hyoujuntiset;
hyoujuntiset& hyoujunti();
void read_element_defaults();

}  // namespace viewer
