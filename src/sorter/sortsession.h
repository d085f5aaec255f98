// The sorting state of one run: destination, tree, source photo list, records, and the actions
// on them (copy or take back a photo, sort all, add and delete folders). Boxes go through ui().
#pragma once

#include "sorterdata/sortdata.h"
#include "sorter/sorttree.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace sorter {

// "00001" + path for every photo directly in the folder, sorted by path ignoring case.
QStringList list_photofolder_entries(const QString& folder);
// Real path of a list entry: pane 1 entries lose the "_" mark and the five digits.
QString get_realfilename(int pane, const QString& entry);
// Last folder name of a file path.
QString get_foldername(const QString& path);

class SortSession {
public:
    QString destinationfolder;
    QString rootfolder;
    QString sourcefolder;
    std::vector<tdata> sortrecords;
    bool flagtreechanged = false;
    SortTree tree;
    QStringList sourcephotolist;
    QStringList folderphotolist;

    // Sets destinationfolder and rootfolder (creating the root folder) and lets deletions happen
    // below the root.
    void setDestination(const QString& folder);

    // Fills sourcephotolist from the folder; false (and no list) when it cannot be listed.
    bool list_photofolder(const QString& folder);
    // Marks every pane-1 entry without a copy with "_".
    void markSourceList();
    bool isSorted(const QString& realpath) const;
    // Last folder names of every copy of the photo, joined by "■".
    QString folderLabel(const QString& realpath) const;

    // Reloads the selected node's photos from disk into its alist and folderphotolist.
    void showSelectedFolder();

    // Adds a child folder below parent. A name already present below parent selects that node
    // instead of adding a second one. Gives the node, or null when the folder cannot be made.
    SortNode* addFolder(SortNode* parent, const QString& name);
    // The first folders of an empty destination (below the root).
    void addFirstFolders(const QStringList& names);
    // Deletes the selected leaf folder after asking; refusals are shown. True when deleted.
    bool deleteSelectedFolder();

    enum class ClickResult { Nothing, Refused, Copied, Removed };
    // Copies source entry index (1-based) into the selected folder, or takes its copy back.
    ClickResult clickPhoto(int index);
    // Copies every source photo that has no copy in the selected folder yet; gives the count
    // copied, or -1 when refused or not confirmed.
    int sortAll();

    QString dataFilePath() const;
    // Reads the data file and checks the saved tree. False when the tree differs (the caller
    // ends the program; treeDifference says how). A damaged file is kept aside, reported, and the
    // tree is built from disk. Copies whose files are gone are named and dropped only when the
    // user says so.
    bool loadDataFile();
    TreeDifference treeDifference;
    // Whether the last loadDataFile() built the tree from the folders on disk (no data file read).
    bool treeFromDisk = false;
    // Writes the data file whole (by a swap). Raises when it cannot be written, the root folder
    // gone included; writes nothing once the tree was found changed.
    void writeDataFile();

    // The data file follows the session: after every change of the tree, the records or the
    // source folder it is written again, so a program killed keeps what was sorted. A file that
    // cannot be written is told once (until a save succeeds again) and the change is kept as
    // unsaved for the close. True when the file holds the session. tell=false: nothing is shown.
    bool saveChange(bool tell = true);
    bool unsaved = false;
    QString saveFailure;  // why the last save failed
    // Sets the folder of the photos to sort and saves it.
    void setSourceFolder(const QString& folder);

private:
    bool saveFailureTold_ = false;
    tdata* recordFor(const QString& realpath);
    bool hasCopyIn(const QString& realpath, const QString& folder) const;
    // Why the data file could not hold the photo's path; empty when it can.
    QString photoProblem(const QString& realpath) const;
    bool copyInto(const QString& realpath, SortNode* node);
};

// The message of a tree changed outside the program: which folders are strays or missing, and
// what to do with them.
QString tree_changed_message(const QString& destinationfolder, const TreeDifference& difference);
// Told when a change cannot be saved into the data file.
QString save_failed_message(const QString& path, const QString& reason);
// Asked when the window closes while the data file does not hold the session: yes ends without it.
QString unsaved_close_question(const QString& path, const QString& reason);

}  // namespace sorter

namespace sorter {
// Checks the lines of the several-names dialog: trimmed names without forbidden characters,
// no two alike ignoring case. Gives the names, or false with the message (info: information box).
bool check_multi_foldernames(const QStringList& lines, QStringList* names, QString* message, bool* info);
}  // namespace sorter
