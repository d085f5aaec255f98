// The sorter's own plain routines: folders, log, settings, strings, folder listing and deletion,
// and the file copies every sorting action goes through. No widgets here: boxes go through the
// program's dialogs (t4::program_dialogs), the progress window and beeps through SortUi.
#pragma once

#include "common/fileutil.h"
#include "common/textutil.h"
#include "common/userdialogs.h"
#include "platform/errorchain.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace sorter {

inline const QString kVersionText = QStringLiteral("5.02      -20150513");
inline const QString kRootFolderName = QStringLiteral("仕分け基フォルダ");
inline const QString kCopySeparator = QStringLiteral("\"!%");

// Yes / No question in the plain box; true for Yes.
bool ask(const QString& text);

// What the logic asks of the screen besides its boxes. The forms install a real one; tests record
// the calls.
class SortUi {
public:
    virtual ~SortUi() = default;
    virtual void beep([[maybe_unused]] int hz, [[maybe_unused]] int ms) {}
    virtual void progressOpen([[maybe_unused]] const QString& caption) {}
    virtual void progressSet([[maybe_unused]] int percent) {}
    virtual void progressClose() {}
    // A progress window is open already.
    virtual bool progressShowing() const { return false; }
};
// A screen that shows nothing (the default until the forms install theirs).
SortUi& ui();
void setUi(SortUi* u);
// Whether a screen other than the silent default is installed.
bool uiInstalled();

// Folder and file globals of the sorter, set at start-up.
struct SortEnv {
    QString sortprogramfolder;
    QString documentsfolder;
    QString picturesfolder;
    QString username;
    QString usersfolder;
    QString makerfolder;
    QString sortdatafolder;
    QString sortworkingfolder;
    QString reducedpixelfolder;
    QString settingsfilename;
    QString logfilename;
    bool flagnewlayout = true;
    int screendpi = 96;
    bool forcereduce = false;
};
SortEnv& env();

// Runs body; a failure leaving it is raised again with the text and a line break in front.
template <class F>
decltype(auto) guardedText(const QString& text, F&& body) {
    try {
        return std::forward<F>(body)();
    } catch (const std::exception& e) {
        throw plat::Error(text + QLatin1Char('\r') + plat::failureText(e));
    }
}

// Resolves the per-user folders below the generic data location and creates them.
// Gives false (unknown layout) when no data location can be made.
bool getmydocumentpath_and_datapath(QString* documents);

// Appends to the log through the shared log writer, only when the log file exists.
void append_log(const QString& text);
QString read_setting(const QString& section, const QString& key, const QString& def);
// Through the shared settings writer: a value with a line break or without a CP932 form is
// refused (raised) and nothing is written.
void write_setting(const QString& section, const QString& key, const QString& value);

// The shared path and text routines.
using t4::count_backslashes;
// One trailing "/" removed (the shared routine), its failures as "Error #commom11".
QString remove_lastbackslash(const QString& path);

// The shared routines behind the sorter's own handler numbers.
void list_foldertree(const QString& folder, QStringList& folders, QStringList& files);
QString trim_spaces(const QString& text);

QString eliminate_kakko(const QString& text);
bool is_blank_picture(const QString& filename);
// The shared forbidden-character test (modes 1 and 2) and mode 3: / * ? " < > |.
bool is_kinsimoji_included(int mode, const QString& text);
QString get_today_yyyymmdd();
// A development copy: the program folder lies in "_テッセル写真仕分け" (its deletions are traced
// file by file).
bool is_developer_folder();
// Photo test shared by the folder reader and copy_allphotos (.jpg .jpeg .bmp .gif .dxf, .tif
// except the ".dxf.tif" raster copies).
bool is_photo_file(const QString& filename);

// The shared network-path routines under the sorter's numbers: a path on a network file system,
// the connection of a folder (true when it can be reached), and of a file's folder (true at once
// for a local path).
bool is_network_path(const QString& path);
bool add_network_connection(const QString& remotename);
bool connect_network_folder(const QString& filepath);

// As list_foldertree without the files.
void list_subfolders(const QString& folder, QStringList& folders);

// Folders below which deletions are allowed (the destination root and the working folder).
void set_deletable_roots(const QStringList& roots);
QStringList deletable_roots();
// Deletes the folder and everything below it level by level (t4::delete_tree_by_levels), limited
// to the deletable roots; a refusal shows "error #7743". A folder that stays is shown ("error
// #3431", the deepest one) and gives false; files and folders no level took are shown ("error
// #2221", "error #2e221") and the result is true. `listed`: the tree as listed before (null:
// listed now).
bool deleteall_foldertree(int enterno, const QString& folder, const t4::FolderListing* listed = nullptr);

// Copies with the source's modification time, through the working folder. Raises on failure.
bool copyfile_keepdate(const QString& source, const QString& target);
// A path in folder for the file name that names no existing file: name, name-1.ext, ...,
// name-1000.ext. Empty when all are taken.
QString free_copy_name(const QString& folder, const QString& filename);
// Copies every photo directly in the source folder into the target folder; never overwrites. The
// progress counts the photos among the first 10000 entries ("error #51212" past them).
void copy_allphotos(const QString& sourceFolder, const QString& targetFolder);

}  // namespace sorter
