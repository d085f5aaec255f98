// Path texts, folder trees and files of the main program. Paths use "/"; a folder path is
// handled without a trailing "/" unless said otherwise.
#pragma once

#include "platform/pathutil.h"

#include <QString>
#include <QStringList>
#include <functional>

class QFontMetrics;

namespace t4 {

class UserDialogs;

// --- path texts
// The path without one trailing "/".
QString remove_lastbackslash(const QString& path);
// The text in front of the last "/"; empty when there is none.
QString get_parentfolder(const QString& path);
// The text after the last "/"; empty when the path holds none.
QString get_lastpathpart(const QString& path);
// The path without any run of trailing blanks and "/".
QString trim_trailing_separators(const QString& path);
// Number of "/" in the path.
int count_backslashes(const QString& path);
// True for the root of a drive: empty, "/" or a mount point.
bool is_driveonly(const QString& path);
// True when the name is empty or names the placeholder picture blank.jpg.
bool is_blank_picture(const QString& filename);
// A path under Documents or Pictures as "<user>/ドキュメント/..." or "<user>/ピクチャ/...".
QString shorten_userfolderpath(const QString& path);
// The inverse: the marker and anything in front of it become the current user's folder.
QString expand_userfolderpath(const QString& path);
// The path as the user finds it on this system: a stored short form expanded, nothing shortened.
// Dialogs and messages show this; stored texts keep the short form.
QString real_display_path(const QString& path);
// A form of the path that fits width ("/ . . /last/folders/file"), or empty when none fits.
QString abbreviate_path(const QString& path, int width, const std::function<int(const QString&)>& textwidth);
QString abbreviate_path(const QString& path, int width, const QFontMetrics& metrics);

// --- names
// True when the text can be one file or folder name (plat::nameFault gives why not).
inline bool is_safe_name(const QString& name, bool allwindowschars = false) {
    return plat::isSafeName(name, allwindowschars);
}

// --- folders and files
// True when files may be written under the base folder: it is set, absolute and not the root.
// Otherwise false, and the log names what was refused (`what`) and why.
bool base_folder_usable(const QString& base, const QString& what);
// Creates the one folder when missing; raises plat::Error when that fails.
void make_folder(const QString& folder);
// Creates every missing folder along the path; failures are reported by box, not raised.
void make_folders(const QString& folder);
// True when the folder holds no entry (also when it cannot be listed).
bool is_emptyfolder(const QString& folder);
// All folders (the root first) and all files below root, level by level, each folder's entries
// by name. Hidden entries are included; a symbolic link is listed as a file and never followed.
void list_foldertree(const QString& root, QStringList& folders, QStringList& files);

// --- guarded deletion: the one rule every program deletes a folder tree by
struct DeleteLimits {
    QStringList roots;   // deletion only strictly below one of these; empty: no such limit
    QString workfolder;  // never deleted, nor any folder above it; empty: none
};
// Why the folder may not be deleted, or an empty text when it may. Always refused: an empty
// name, a path with a "." or ".." part, "/", a mount root, the home folder or one of its
// parents, a symbolic link; with roots, anything not strictly below one of them or reached
// through a link below it; the work folder and its parents.
QString refuse_delete_reason(const QString& folder, const DeleteLimits& limits);
// Deletes the folder and everything below it when refuse_delete_reason allows it. Links inside
// are removed as links, never followed. On refusal false with *refused set; when an entry
// cannot be removed false with *failed set to its path (what was removed before stays removed).
bool delete_tree_guarded(const QString& folder, const DeleteLimits& limits, QString* refused = nullptr,
                         QString* failed = nullptr);

// --- level-by-level deletion: the one way the programs delete a tree
// A tree as list_foldertree gives it: the folder first, then every folder and file below it.
struct FolderListing {
    QStringList folders;
    QStringList files;
};
// What delete_tree_by_levels met.
struct TreeDeletion {
    QString refused;               // why nothing was touched (refuse_delete_reason), else empty
    QString failure;               // a failure that ended the deletion at once (the listing)
    QStringList unremovedFolders;  // folders whose removal failed, the deepest first
    QStringList leftFiles;         // files not deleted: they could not be, or no level took them
    QStringList leftFolders;       // folders no level took
    bool stopped() const { return !refused.isEmpty() || !failure.isEmpty(); }
    bool whole() const { return !stopped() && unremovedFolders.isEmpty() && leftFiles.isEmpty() && leftFolders.isEmpty(); }
};
// Deletes the folder and everything in it, level by level from the deepest: at each level the
// files one below it, then its folders. A folder that cannot be removed is noted and the next
// level goes on. A listed file deeper than the deepest folder allows, or shallower than the
// folder itself, is shown in a box ("error #66862", "error #66129") and left. Nothing is touched
// when refuse_delete_reason refuses the folder, nor any listed entry outside it; links are
// removed as links. `listed`: the tree as listed before (null: listed now).
TreeDeletion delete_tree_by_levels(const QString& folder, const DeleteLimits& limits, UserDialogs& dialogs,
                                   const FolderListing* listed = nullptr);

// A box text: head, then the paths one a line, at most ten of them and how many more; so a
// folder that cannot be emptied brings one box, not one per file.
QString paths_box_text(const QString& head, const QStringList& paths);

// Deletes the folder and everything in it (delete_tree_by_levels); true when no folder removal
// failed. A folder that stays is written to the log ("error #3433"); files and folders no level
// took are shown ("error #2221a", "error #2e221"). Refuses (false) what refuse_delete_reason
// refuses for the given roots and the work folder (datafolder).
bool deleteall_foldertree(int entryno, const QString& folder, const QStringList& roots = {});
// Copies the whole tree (file dates kept); with emptyfirst a non-empty target is deleted first;
// with ask the user confirms. True on success.
bool copy_foldertree(const QString& source, const QString& target, bool emptyfirst, bool ask);
// Copies the files (not the subfolders) of one folder into another.
void copy_folder_files(const QString& source, const QString& target);
// Deletes the files (not the subfolders) of the folder; with stopatfolder a subfolder stops it
// with a box ("error #69964", to dialogs) and false, the files deleted so far staying deleted.
// Files named in keep (file names) stay: the caller writes them again at once.
bool delete_filesinfolder(bool stopatfolder, const QString& folder, UserDialogs& dialogs,
                          const QStringList& keep = {});
// The same with the program's dialogs.
bool delete_filesinfolder(bool stopatfolder, const QString& folder);
// Total size of all files below the folder; -1 when it does not exist.
qint64 get_foldersize(const QString& folder);
// Names of the ledger files (.moto, .motoe, .motok) of the work folder under root.
QStringList list_ledger_files(const QString& root);
// Renames the scratch file to target, deleting an existing target first.
bool rename_worktextfile(const QString& scratch, const QString& target);

// --- network paths
// True when the path holds "//" or lies on a network file system.
bool is_networkpath(const QString& path);
// True when the file is not on the network or its folder can be reached.
bool connect_network_folder(const QString& filepath);
// Network resources are mounted by the system here: true when remotename is reachable.
bool add_network_connection(const QString& remotename, const QString& localname, const QString& username,
                            const QString& password);

}  // namespace t4
