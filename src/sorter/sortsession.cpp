/*
 * Keeps the state of one photo-sorting session and carries out what is done to it: choosing a
 * destination, building the folder tree, copying photos into the selected folder or taking them
 * out again. The destination gives rootfolder, loadDataFile then fills the tree and sortrecords,
 * and sortrecords links each original path to its copies. Clicks and the sort-all run work on
 * tree.selected and must keep four things in step: the files on disk, the record, the node's alist
 * and folderphotolist. Changes to these end in saveChange, which writes the data file and
 * remembers a failure instead of passing it on. The free functions convert list entries and paths
 * and build the longer messages.
 */
#include "sorter/sortsession.h"

#include "common/fileutil.h"
#include "platform/delphi.h"
#include "sorterdata/sortcommon.h"
#include "platform/userfile.h"

#include <QCollator>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace sorter {

// Each entry is a five-digit number, counted from 1 in sorted order, followed directly by the
// path: the first photo /p/a.jpg becomes 00001/p/a.jpg. get_realfilename cuts the number off by
// its width, so the two must change together.
QStringList list_photofolder_entries(const QString& folder) {
    return plat::guarded(12291, [&] {
        QStringList paths;
        const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
        for (const QFileInfo& fi : entries)
            if (is_photo_file(fi.fileName())) paths << fi.filePath();
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::sort(paths.begin(), paths.end(), [&](const QString& a, const QString& b) {
            const int c = collator.compare(a, b);
            // The collator ignores case, so A.jpg and a.jpg compare as equal. The plain comparison
            // then decides, which gives such pairs a fixed order that std::sort alone does not
            // promise.
            return c != 0 ? c < 0 : a < b;
        });
        QStringList out;
        // The path is appended after arg has run, so a %1 inside a file name is not taken for a
        // placeholder.
        for (int i = 0; i < paths.size(); ++i) out << QStringLiteral("%1").arg(i + 1, 5, 10, QLatin1Char('0')) + paths[i];
        return out;
    });
}

// Pane 1 holds source list entries, where an optional _ stands before the five digits:
// _00001/p/a.jpg loses six characters and 00001/p/a.jpg loses five, both giving /p/a.jpg. Entries
// of other panes are already plain paths and come back unchanged. An empty entry gives the blank
// picture.
QString get_realfilename(int pane, const QString& entry) {
    return guardedText(QStringLiteral("Error on get_realfilename"), [&]() -> QString {
        if (entry.isEmpty()) return env().sortprogramfolder + QStringLiteral("/blank.jpg");
        if (pane != 1) return entry;
        return (entry.startsWith(QLatin1Char('_')) ? entry.mid(6) : entry.mid(5)).left(1000);
    });
}

// Gives the bare name of the folder that holds the file: /a/b/c.jpg is cut to /a/b and then to b.
// A path without a slash gives an empty string.
QString get_foldername(const QString& path) {
    return guardedText(QStringLiteral("Error on get_foldername"), [&]() -> QString {
        const int p = path.lastIndexOf(QLatin1Char('/'));
        const QString folderPart = p < 0 ? QString() : path.left(p);
        const int q = folderPart.lastIndexOf(QLatin1Char('/'));
        return q < 0 ? folderPart : folderPart.mid(q + 1);
    });
}

namespace {
// Unlike get_foldername this keeps the whole folder path, without a closing slash, so that it can
// be compared with a node's fullpath.
QString folderPart(const QString& path) {
    const int p = path.lastIndexOf(QLatin1Char('/'));
    return p < 0 ? QString() : path.left(p);
}
}  // namespace

// Must run before anything that uses rootfolder, such as dataFilePath or loadDataFile. The root
// folder is created below the chosen one when it is not there yet; an existing one is taken as it
// is.
void SortSession::setDestination(const QString& folder) {
    destinationfolder = remove_lastbackslash(folder);
    rootfolder = destinationfolder + QLatin1Char('/') + kRootFolderName;
    if (!QFileInfo(rootfolder).isDir() && !QDir().mkpath(rootfolder))
        plat::fail(QStringLiteral("フォルダ %1 が作成できません").arg(rootfolder));
    QStringList roots{rootfolder};
    // sortdatafolder joins the list only when it is set, so no empty path is handed over as a
    // root.
    if (!env().sortdatafolder.isEmpty()) roots << env().sortdatafolder;
    set_deletable_roots(roots);
}

// The return value separates two cases that both leave sourcephotolist empty: false for a folder
// that cannot be read, true for a readable one without photos. New entries carry no _ marks until
// markSourceList has run.
bool SortSession::list_photofolder(const QString& folder) {
    // A folder that cannot be listed gives no list rather than an empty one.
    const QFileInfo fi(folder);
    if (!fi.isDir() || !fi.isReadable() || !fi.isExecutable()) {
        sourcephotolist.clear();
        return false;
    }
    sourcephotolist = list_photofolder_entries(folder);
    return true;
}

// Finds the active record of an original, ignoring case, or null. The pointer leads into
// sortrecords, so use it before anything is added to that list.
tdata* SortSession::recordFor(const QString& realpath) {
    for (tdata& r : sortrecords)
        if (r.active && r.motofilename.compare(realpath, Qt::CaseInsensitive) == 0) return &r;
    return nullptr;
}

// Inactive records count here too, unlike in recordFor and hasCopyIn. A record whose last copy was
// taken out stays in the list with an empty filenamelist, and such a photo counts as unsorted.
bool SortSession::isSorted(const QString& realpath) const {
    for (const tdata& r : sortrecords)
        if (r.motofilename.compare(realpath, Qt::CaseInsensitive) == 0 && !r.filenamelist.isEmpty()) return true;
    return false;
}

// Only a copy lying directly in the folder counts; one in a subfolder has a different folder part
// and does not match.
bool SortSession::hasCopyIn(const QString& realpath, const QString& folder) const {
    for (const tdata& r : sortrecords) {
        if (!r.active || r.motofilename.compare(realpath, Qt::CaseInsensitive) != 0) continue;
        for (const QString& c : r.filenamelist)
            if (folderPart(c).compare(folder, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

// A leading _ marks a photo that has no copy yet. The old mark is removed before the test, so the
// method can be repeated: a photo sorted since the last call loses its mark, and an unsorted one
// never gets two.
void SortSession::markSourceList() {
    for (QString& e : sourcephotolist) {
        if (e.startsWith(QLatin1Char('_'))) e.remove(0, 1);
        if (!isSorted(get_realfilename(1, e))) e.prepend(QLatin1Char('_'));
    }
}

// Joins the folder names of all copies of a photo: copies in folders A and B give A■B, and a photo
// without copies gives an empty string.
QString SortSession::folderLabel(const QString& realpath) const {
    QStringList names;
    for (const tdata& r : sortrecords)
        if (r.motofilename.compare(realpath, Qt::CaseInsensitive) == 0)
            for (const QString& c : r.filenamelist) names << get_foldername(c);
    return names.join(QStringLiteral("■"));
}

// Also renews the node's own alist, which deleteSelectedFolder later uses to find the records to
// clear. With nothing selected the list stays empty.
void SortSession::showSelectedFolder() {
    guardedText(QStringLiteral("Error on siwakeForm.showikdisps_for_selected_treenode"), [&] {
        folderphotolist.clear();
        if (!tree.selected) return;
        tree.selected->rec.alist = get_syasin_included(tree.selected->rec.fullpath);
        folderphotolist = tree.selected->rec.alist;
    });
}

// Returns the new node, or the existing one when the parent already has a child of that name; null
// means the name was refused or the folder could not be made. The name is checked before the disk
// is touched.
SortNode* SortSession::addFolder(SortNode* parent, const QString& name) {
    return guardedText(QStringLiteral("Error on treefunc.tuikalowerlevelpopupmenuClick"), [&]() -> SortNode* {
        if (!parent) return nullptr;
        if (!t4::is_safe_name(name, true)) {
            t4::program_dialogs().information(QStringLiteral("下記のいずれかの禁止文字が含まれています。 \r   \\/:*?\"<>|"));
            return nullptr;
        }
        if (const QString why = sorter_path_problem(QStringLiteral("仕分け先フォルダ名"), name); !why.isEmpty()) {
            t4::program_dialogs().information(why);
            return nullptr;
        }
        for (auto& c : parent->children)
            if (eliminate_kakko(c->text).compare(name, Qt::CaseInsensitive) == 0) {
                // A name that is already there only moves the selection. Neither the tree nor the
                // disk changes, so nothing is saved on this path.
                tree.selected = c.get();
                tree.updateDisplay();
                return c.get();
            }
        parent->expanded = true;
        const QString path = getfullpath(parent, rootfolder) + QLatin1Char('/') + name;
        // A folder that already exists on disk is taken into the tree, together with the photos
        // found in it. mkdir makes one level only, so the parent's folder has to exist.
        if (!QFileInfo(path).isDir() && !QDir().mkdir(path)) {
            t4::program_dialogs().information(QStringLiteral("error #8854-2 ") + path);
            return nullptr;
        }
        SortNode* n = tree.addChild(parent, name, path, get_syasin_included(path));
        tree.selected = n;
        tree.updateDisplay();
        saveChange();
        return n;
    });
}

// Takes the names for the first level below the root and saves once, after the last of them.
// Without a root node it does nothing.
void SortSession::addFirstFolders(const QStringList& names) {
    SortNode* root = tree.root();
    if (!root) return;
    tree.selected = root;
    for (const QString& n : names) {
        const QString path = rootfolder + QLatin1Char('/') + n;
        // The order of the tests matters: the folder is created only after the name has passed
        // both checks. The label is left empty because the problem text is only tested here, not
        // shown.
        if (!t4::is_safe_name(n, true) || !sorter_path_problem(QString(), n).isEmpty() ||
            (!QFileInfo(path).isDir() && !QDir().mkdir(path)))
            plat::fail(QStringLiteral("フォルダ %1 が作成できません").arg(path));
        // A folder whose path is already a child of the root is not added a second time, so a
        // repeated name gives one node.
        bool present = false;
        for (auto& c : root->children) present = present || c->rec.fullpath == path;
        if (!present) tree.addChild(root, n, path, get_syasin_included(path));
    }
    root->expanded = true;
    saveChange();
}

// Returns false when nothing is selected, for the root, for a folder with subfolders, and when the
// user says no. The _ marks in sourcephotolist are not renewed here; markSourceList does that.
bool SortSession::deleteSelectedFolder() {
    return guardedText(QStringLiteral("Error on siwakeForm.treedeletebtnClick"), [&] {
        SortNode* node = tree.selected;
        if (!node) {
            t4::program_dialogs().information(QStringLiteral("削除する対象のフォルダが未指定です。"));
            return false;
        }
        if (!node->parent) {
            t4::program_dialogs().plain(QStringLiteral("【仕分け基フォルダ】は削除できません。"));
            return false;
        }
        if (!node->children.empty()) {
            t4::program_dialogs().information(QStringLiteral("ツリー末端のフォルダしか削除できません。"));
            return false;
        }
        QString q = node->text + QStringLiteral("の仕分けフォルダを削除しようとしています。\r");
        if (!node->rec.alist.isEmpty()) q += QStringLiteral("このフォルダには仕分けした写真も含まれています。\r");
        q += QStringLiteral("削除してよろしいですか？");
        if (!ask(q)) return false;
        // Takes every photo of the folder out of all records. The records themselves stay, so an
        // original whose only copy was here counts as unsorted afterwards.
        for (const QString& photo : node->rec.alist)
            for (tdata& r : sortrecords)
                r.filenamelist.removeIf([&](const QString& c) { return c.compare(photo, Qt::CaseInsensitive) == 0; });
        deleteall_foldertree(202, node->rec.fullpath);
        folderphotolist.clear();
        // A folder that could not be removed keeps its node, so the tree still matches the disk.
        if (!QFileInfo(node->rec.fullpath).exists()) tree.removeLeaf(node);
        // The selection must leave the node, which may have just been removed from the tree.
        // showSelectedFolder then refills the photo list for the root.
        tree.selected = tree.root();
        tree.updateDisplay();
        showSelectedFolder();
        saveChange();
        return true;
    });
}

// An empty result means the path can be recorded. The whole path is checked, while the message
// names only the file.
QString SortSession::photoProblem(const QString& realpath) const {
    return sorter_path_problem(QStringLiteral("写真「%1」のパス").arg(QFileInfo(realpath).fileName()), realpath);
}

// Copies first and notes the copy afterwards, so if the copying throws, no list mentions a file
// that was not made. folderphotolist gets the copy as well, which fits only when node is the
// selected folder. Saving is left to the caller, so that sortAll can save less often than it
// copies.
bool SortSession::copyInto(const QString& realpath, SortNode* node) {
    const QString target = free_copy_name(node->rec.fullpath, QFileInfo(realpath).fileName());
    if (target.isEmpty()) {
        t4::program_dialogs().information(QStringLiteral("error #7322"));
        return false;
    }
    copyfile_keepdate(realpath, target);
    node->rec.alist << target;
    // recordFor passes over inactive records, so a photo that has only an inactive one gets a new
    // record here.
    if (tdata* r = recordFor(realpath)) {
        r->filenamelist << target;
    } else {
        tdata n;
        n.motofilename = realpath;
        n.filenamelist << target;
        sortrecords.push_back(n);
    }
    folderphotolist << target;
    return true;
}

// Works as a switch for the photo at index, counted from 1: a copy in the selected folder is
// removed, otherwise one is made. An index out of range or no selected folder gives Nothing, while
// an empty tree, the root folder and the reserved data folder give Refused with a message.
SortSession::ClickResult SortSession::clickPhoto(int index) {
    return guardedText(QStringLiteral("Error on siwakeForm._thumbIkDispMouseDown_entity"), [&] {
        if (index < 1 || index > sourcephotolist.size()) return ClickResult::Nothing;
        if (tree.empty()) {
            t4::program_dialogs().information(QStringLiteral("未だ仕分け先のフォルダが指定されていませんので、写真仕分けができません。\r\r"
                                     "画面中央の＜フォルダツリー＞サブ画面内にツリーを表示させるために【ツリー\r"
                                     "表示場所指定】ボタンをクリックしてください。"));
            return ClickResult::Refused;
        }
        SortNode* node = tree.selected;
        if (!node) return ClickResult::Nothing;
        if (!node->parent) {
            t4::program_dialogs().plain(QStringLiteral("仕分け基フォルダには写真を仕分けできません。"));
            return ClickResult::Refused;
        }
        if (node->rec.fullpath.contains(QStringLiteral("工事写真帳データ"))) {
            t4::program_dialogs().information(QStringLiteral("弊社ソフトのデータが保存される工事写真帳データと云う名のフォルダや\r"
                                     "そのサブフォルダには写真を仕分けることができません。"));
            return ClickResult::Refused;
        }
        QString& entry = sourcephotolist[index - 1];
        const QString realpath = get_realfilename(1, entry);
        append_log(QStringLiteral("_thumbIkDispMouseDownnnn#1 r=") + realpath);
        // The mark comes off before the outcome is known. The paths below that end with the photo
        // unsorted put it back, so a new return added here has to do the same.
        if (entry.startsWith(QLatin1Char('_'))) entry.remove(0, 1);
        const QString folder = node->rec.fullpath;
        for (tdata& r : sortrecords) {
            if (!r.active || r.motofilename.compare(realpath, Qt::CaseInsensitive) != 0) continue;
            for (int k = 0; k < r.filenamelist.size(); ++k) {
                // Only the copy in the selected folder is taken out. With copies in A and B and A
                // selected, the one in B stays and the photo still counts as sorted.
                if (folderPart(r.filenamelist[k]).compare(folder, Qt::CaseInsensitive) != 0) continue;
                const QString copy = r.filenamelist.takeAt(k);
                ui().beep(900, 100);
                QFile::remove(copy);
                // This has to follow takeAt, so that only the remaining copies are counted.
                if (!isSorted(realpath)) entry.prepend(QLatin1Char('_'));
                auto dropFirst = [&](QStringList& l) {
                    for (int j = 0; j < l.size(); ++j)
                        if (l[j].compare(copy, Qt::CaseInsensitive) == 0) {
                            l.removeAt(j);
                            return;
                        }
                };
                // folderphotolist and the node's alist are separate lists, so the copy has to be
                // dropped from both.
                dropFirst(folderphotolist);
                dropFirst(node->rec.alist);
                tree.updateDisplay();
                saveChange();
                return ClickResult::Removed;
            }
        }
        // A photo whose path the data file cannot hold is not copied: its record could not be kept.
        if (const QString why = photoProblem(realpath); !why.isEmpty()) {
            if (!isSorted(realpath)) entry.prepend(QLatin1Char('_'));
            t4::program_dialogs().information(QStringLiteral("この写真は仕分けできません。\r") + why +
                                              QStringLiteral("\rファイル名（またはフォルダ名）を変えてから仕分けてください。"));
            return ClickResult::Refused;
        }
        if (!copyInto(realpath, node)) {
            if (!isSorted(realpath)) entry.prepend(QLatin1Char('_'));
            return ClickResult::Refused;
        }
        tree.updateDisplay();
        saveChange();
        return ClickResult::Copied;
    });
}

// Returns the number of copies made, which can be 0, or -1 when the run did not start. A photo
// that already has a copy in the folder is skipped, not removed as clickPhoto would do.
int SortSession::sortAll() {
    SortNode* node = tree.selected;
    if (!node) return -1;
    if (!node->parent) {
        t4::program_dialogs().plain(QStringLiteral("【仕分け基フォルダ】には写真を仕分けできません。"));
        return -1;
    }
    if (node->rec.fullpath.contains(QStringLiteral("工事写真帳データ"))) {
        t4::program_dialogs().information(QStringLiteral("弊社ソフトのデータが保存される工事写真帳データと云う名のフォルダや\r"
                                 "そのサブフォルダには写真を仕分けることができません。"));
        return -1;
    }
    QString name = node->text;
    // The question shows the name up to the first bracket: a node text of A[3] is shown as A.
    if (name.contains(QLatin1Char('['))) name = name.left(name.indexOf(QLatin1Char('[')));
    if (!ask(QStringLiteral("今仕分け対象としている写真をすべて\r   【") + name + QStringLiteral("】\rに仕分けてよろしいですか？")))
        return -1;
    ui().progressOpen(QStringLiteral("　　　　　全写真を仕分け中"));
    ui().progressSet(0);
    int copied = 0;
    QStringList refused;
    QString firstWhy;
    // The records are saved as the copies are made; with a large data file, no more often than
    // keeps the saving to a tenth of the time.
    QElapsedTimer sinceSave;
    sinceSave.start();
    qint64 saveCost = 0;
    bool pending = false;
    auto saveNow = [&] {
        QElapsedTimer t;
        t.start();
        saveChange();
        // The measured time sets the pause before the next save. The clock restarts after the
        // save, so the saving itself does not count towards that pause.
        saveCost = t.elapsed();
        sinceSave.restart();
        pending = false;
    };
    try {
        for (int i = 0; i < sourcephotolist.size(); ++i) {
            QString& entry = sourcephotolist[i];
            const QString realpath = get_realfilename(1, entry);
            if (entry.startsWith(QLatin1Char('_'))) entry.remove(0, 1);
            if (!hasCopyIn(realpath, node->rec.fullpath)) {
                if (const QString why = photoProblem(realpath); !why.isEmpty()) {
                    // A photo that cannot be recorded does not stop the run. Its name is collected
                    // for one message at the end, which gives the reason of the first one only.
                    if (refused.isEmpty()) firstWhy = why;
                    refused << QFileInfo(realpath).fileName();
                } else if (copyInto(realpath, node)) {
                    ++copied;
                    pending = true;
                    // saveCost starts at 0, so the first copy is saved at once. If that save took
                    // 200 ms, the next one waits until at least 2000 ms have passed; copies made
                    // in between only set pending.
                    if (sinceSave.elapsed() >= 10 * saveCost) saveNow();
                }
            }
            // The mark is set again from the records for every entry, whether it was copied,
            // skipped or refused.
            if (!isSorted(realpath)) entry.prepend(QLatin1Char('_'));
            // Uses i + 1 so that the last photo gives 100; the third of four gives 75.
            ui().progressSet(int(plat::delphi::round(double(i + 1) / sourcephotolist.size() * 100)));
        }
    } catch (...) {
        // What was copied before the failure stays, and so do its records.
        if (pending) saveNow();
        // The rethrow skips the normal ending below, so the progress window has to be closed here
        // too.
        ui().progressClose();
        tree.updateDisplay();
        throw;
    }
    // Writes the copies that the pause between saves held back.
    if (pending) saveNow();
    ui().progressClose();
    tree.updateDisplay();
    if (!refused.isEmpty()) {
        QString text = QStringLiteral("次の %1 枚の写真は、ファイル名（またはフォルダ名）に仕分けの記録に保存できない文字があるため、"
                                      "仕分けませんでした。\r")
                           .arg(refused.size());
        // Names eight photos at most: with ten refused, eight are listed and the next line says 2
        // more.
        for (int i = 0; i < refused.size() && i < 8; ++i) text += QStringLiteral("　　") + refused[i] + QLatin1Char('\r');
        if (refused.size() > 8) text += QStringLiteral("　　…ほか %1 枚\r").arg(refused.size() - 8);
        text += firstWhy + QStringLiteral("\rファイル名を変えてから、もう一度仕分けてください。");
        t4::program_dialogs().information(text);
    }
    return copied;
}

QString SortSession::dataFilePath() const { return rootfolder + QLatin1Char('/') + kSortDataFileName; }

// Returns false only when the folders on disk differ from the saved tree. In that case the tree is
// not built, sortrecords stays empty, and treeDifference holds what tree_changed_message needs.
// treeFromDisk stays true unless the saved tree is used.
bool SortSession::loadDataFile() {
    sortrecords.clear();
    treeFromDisk = true;
    treeDifference = TreeDifference();
    const QString path = dataFilePath();
    if (!QFileInfo::exists(path)) {
        // Without a data file the tree comes from the folders alone and there are no records, so
        // no source photo counts as sorted.
        build_tree_from_disk(tree, rootfolder);
        return true;
    }
    SortDataContent c;
    try {
        c = read_sortdatafile(path);
    } catch (const std::exception& e) {
        // Keep the damaged file as it is, beside a fresh start built from the folders.
        QString kept = path + QStringLiteral(".damaged");
        // Looks for a free name, .damaged, then .damaged-1, .damaged-2 and so on, so a file kept
        // earlier is not replaced.
        for (int i = 1; QFileInfo::exists(kept); ++i) kept = path + QStringLiteral(".damaged-%1").arg(i);
        if (!plat::notAFile(path)) QFile::copy(path, kept);
        t4::program_dialogs().information(QStringLiteral("仕分けデータファイルが壊れているため読み込めませんでした。\r   ") + path +
                  QStringLiteral("\r壊れたファイルは\r   ") + kept +
                  QStringLiteral("\rとして残し、フォルダの構成から仕分けを始めます。\r\r") + plat::failureText(e));
        build_tree_from_disk(tree, rootfolder);
        return true;
    }
    treeDifference = tree_difference(rootfolder, c.nodepaths);
    if (treeDifference.differs()) {
        // This flag makes writeDataFile do nothing, so the saved records are not overwritten by
        // the empty list of this session.
        flagtreechanged = true;
        return false;
    }
    build_tree_from_saved(tree, rootfolder, c.nodepaths);
    treeFromDisk = false;
    // Copies gone from the disk leave the records only when the user says so.
    if (const QStringList gone = missing_copies(c.records); !gone.isEmpty() && ask(missing_copies_question(gone)))
        drop_copies(c.records, gone);
    // The records are taken over only now, after the comparison with the disk and the question
    // about lost copies, so the session holds the list as the user settled it.
    sortrecords = std::move(c.records);
    sourcefolder = c.sourcefolder;
    tree.updateDisplay();
    return true;
}

// Returns quietly when no destination is set or the tree was changed from outside; saveChange
// counts both as success. A root folder that is not found, such as on a drive taken out, is a
// failure.
void SortSession::writeDataFile() {
    if (rootfolder.isEmpty() || flagtreechanged) return;
    if (!QFileInfo(rootfolder).isDir())
        plat::fail(QStringLiteral("仕分け基フォルダ %1 が見つかりません。").arg(rootfolder));
    write_sortdatafile(dataFilePath(), rootfolder, tree.nodepaths(), sortrecords, sourcefolder);
}

// Returns false instead of throwing when the write fails with a standard exception, so sorting can
// go on. unsaved is set before the attempt and cleared only after it has worked, and saveFailure
// keeps the reason. With tell false no message is shown.
bool SortSession::saveChange(bool tell) {
    unsaved = true;
    try {
        writeDataFile();
    } catch (const std::exception& e) {
        saveFailure = plat::failureText(e);
        if (tell && !saveFailureTold_) {
            // The user is told once per run of failures; the next successful save clears the flag.
            // It is set before the box opens, so another failure in the meantime does not open a
            // second one.
            saveFailureTold_ = true;
            t4::program_dialogs().information(save_failed_message(dataFilePath(), saveFailure));
        }
        return false;
    }
    unsaved = false;
    saveFailure.clear();
    saveFailureTold_ = false;
    return true;
}

// Records the folder and saves at once. The photo list is not read here; list_photofolder does
// that.
void SortSession::setSourceFolder(const QString& folder) {
    sourcefolder = folder;
    saveChange();
}

namespace {
// Up to eight lines of a list, then how many more.
void listLines(QStringList& lines, const QStringList& items, const QString& unit) {
    // Eleven items give eight lines and a ninth that says 3 more, with the unit after the number.
    for (int i = 0; i < items.size() && i < 8; ++i) lines << QStringLiteral("　　") + items[i];
    if (items.size() > 8) lines << QStringLiteral("　　…ほか %1 %2").arg(items.size() - 8).arg(unit);
}
}  // namespace

QString tree_changed_message(const QString& d, const TreeDifference& diff) {
    QStringList lines{QStringLiteral("只今"), QStringLiteral("   ") + d,
                      QStringLiteral("の所の仕分けを再開しようとしましたが、ここの仕分けツリーフォルダ"),
                      QStringLiteral("の構成が本ソフト以外で変更されています。"),
                      QStringLiteral("従いまして、ここは仕分けを再開できません。"), QString()};
    // A saved root that differs explains the whole mismatch, so folders are not listed in that
    // case. Otherwise added and missing folders can both appear, each with its own advice.
    if (!diff.savedRoot.isEmpty()) {
        lines << QStringLiteral("この仕分け基フォルダの記録は、次の場所で仕分けたときのものです（フォルダごと移されたか、"
                                "ドライブの場所が変わりました）。");
        lines << QStringLiteral("　　") + diff.savedRoot;
        lines << QStringLiteral("元の場所に戻してから、再度このソフトを起動してください。");
    } else {
        if (!diff.strays.isEmpty()) {
            lines << QStringLiteral("次のフォルダは本ソフト以外で作られました。");
            listLines(lines, diff.strays, QStringLiteral("個"));
            lines << QStringLiteral("このフォルダを仕分け基フォルダの外へ移して（要らなければ削除して）から、"
                                    "再度このソフトを起動してください。");
        }
        if (!diff.missing.isEmpty()) {
            lines << QStringLiteral("次のフォルダが見つかりません（本ソフト以外で削除・移動・名前の変更がされました）。");
            listLines(lines, diff.missing, QStringLiteral("個"));
            lines << QStringLiteral("元の名前・場所に戻してから、再度このソフトを起動してください。");
        }
    }
    lines << QString() << QStringLiteral("仕分け基フォルダそのものは削除しないでください。仕分けた写真がすべて入っています。");
    lines << QString() << QStringLiteral("本ソフトを終了します。");
    return lines.join(QLatin1Char('\r'));
}

// Both texts go into one arg call, which fills the places in a single pass. Chained calls would
// also replace a %2 that happens to stand in the path.
QString save_failed_message(const QString& path, const QString& reason) {
    return QStringLiteral("仕分けの記録を次のファイルに保存できません。\r   %1\r\r%2\r\r"
                          "仕分けはこのまま続けられますが、記録は保存できるまでこの画面の中にだけあります。"
                          "保存先に書き込めるようにしてください（USBメモリなどは差し込み直してください）。"
                          "次に仕分けたとき、または終了するときに、もう一度保存します。")
        .arg(path, reason);
}

// Worded so that yes means closing without the records and no means keeping the screen open; the
// caller has to treat the answers that way round.
QString unsaved_close_question(const QString& path, const QString& reason) {
    return QStringLiteral("仕分けの記録を次のファイルに保存できません。\r   %1\r\r%2\r\r"
                          "保存先に書き込めるようにしてから（USBメモリなどは差し込み直してから）、もう一度閉じてください。\r\r"
                          "記録を保存せずに終了しますか？\r"
                          "（はい：この回の仕分けの記録を残さずに終了します。コピーした写真はそのまま残ります。"
                          "いいえ：画面を開いたままにします）")
        .arg(path, reason);
}

}  // namespace sorter

namespace sorter {
// Stops at the first bad line. names then holds the lines accepted so far, so use it only when the
// result is true. message and info are set only on failure: info is true for an unusable name and
// false for a repeated one.
bool check_multi_foldernames(const QStringList& lines, QStringList* names, QString* message, bool* info) {
    names->clear();
    for (const QString& l : lines) {
        const QString t = trim_spaces(l);
        if (is_kinsimoji_included(1, t)) {
            *message = QStringLiteral("下記のいずれかの禁止文字が含まれています。 \r   \\/:*?\"<>|");
            *info = true;
            return false;
        }
        // Blank lines are skipped and are not an error, so a list of blank lines alone succeeds
        // with no names.
        if (t.isEmpty()) continue;
        // A single or double dot stands for the folder itself or its parent, so neither can name a
        // new folder.
        if (t == QLatin1String(".") || t == QLatin1String("..") || !t4::is_safe_name(t, true)) {
            *message = QStringLiteral("フォルダ名に使えない名前です。\r  ") + t;
            *info = true;
            return false;
        }
        if (const QString why = sorter_path_problem(QStringLiteral("フォルダ名「%1」").arg(t), t); !why.isEmpty()) {
            *message = why;
            *info = true;
            return false;
        }
        // Case is ignored, as in addFolder, so Abc and abc count as the same name.
        if (names->contains(t, Qt::CaseInsensitive)) {
            *message = QStringLiteral("下記の名前が重複しています。\r  ") + t;
            *info = false;
            return false;
        }
        *names << t;
    }
    return true;
}
}  // namespace sorter
