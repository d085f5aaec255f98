/*
 * Holds the sorter's process-wide state and the file work built on it: log, settings, folder
 * listing, deletion and copying. Start-up code has to fill the shared SortEnv from env() first:
 * the log and settings routines take their file names from it, and copyfile_keepdate takes its
 * working folder. deleteall_foldertree also depends on the roots last given to
 * set_deletable_roots. Many routines run their body inside plat::guarded with a handler number, or
 * inside guardedText, so a failure deep in a shared t4 or plat call leaves through the sorter's
 * own wrapper. Boxes go to t4::program_dialogs, progress to ui().
 */
#include "sorterdata/sortcommon.h"

#include "common/fileutil.h"
#include "common/foldertreelist.h"
#include "common/settingsfile.h"
#include "platform/cp932.h"
#include "platform/delphi.h"
#include "platform/inifile.h"
#include "platform/userfile.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace sorter {

namespace {
class SilentUi : public SortUi {};
SortUi* g_ui = nullptr;
QStringList g_deletableRoots;

// The result of mkpath is not looked at and the path comes back either way.
// getmydocumentpath_and_datapath therefore tests the deepest folder itself before it reports
// success.
QString mustMakeFolder(const QString& path) {
    QDir().mkpath(path);
    return path;
}
}  // namespace

SortUi& ui() {
    // Built on the first call and kept until the program ends, so code that runs before setUi gets
    // a screen whose calls do nothing instead of a null reference.
    static SilentUi silent;
    return g_ui ? *g_ui : silent;
}
// Stores the pointer without taking ownership: the object must stay alive while it is installed.
// Passing null brings the silent screen back.
void setUi(SortUi* u) { g_ui = u; }
bool ask(const QString& text) {
    return t4::program_dialogs().plainQuestion(text, QStringLiteral("mbyes,mbno")) == t4::kAnswerYes;
}
bool uiInstalled() { return g_ui != nullptr; }

SortEnv& env() {
    // One instance, handed out by reference: a field assigned through env() is seen by the next
    // reader, and there is no separate step to publish it.
    static SortEnv e;
    return e;
}

bool getmydocumentpath_and_datapath(QString* documents) {
    return guardedText(QStringLiteral("Error on getmydocumentpath_and_datapath"), [&] {
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        // Reaches the log only if logfilename was set, and that file made, before this call;
        // otherwise append_log drops the line.
        append_log(QStringLiteral("getmydocumentpathhh#1 mypath=") + data);
        SortEnv& e = env();
        // Leaves before any field of the environment is assigned, so an earlier layout stays as it
        // was.
        if (data.isEmpty()) {
            append_log(QStringLiteral("getmydocumentpathhh#3"));
            return false;
        }
        e.flagnewlayout = true;
        const QString home = QDir::homePath();
        const QFileInfo homeInfo(home);
        // The home path is split in two: "/home/anna" gives the user name "anna" and the users
        // folder "/home".
        e.username = homeInfo.fileName();
        e.usersfolder = homeInfo.absolutePath();
        QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // Qt returns an empty string when it cannot determine the location, so the usual folder
        // name below home stands in. The pictures folder is handled the same way. Neither folder
        // is created here.
        if (docs.isEmpty()) docs = home + QStringLiteral("/Documents");
        QString pics = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        if (pics.isEmpty()) pics = home + QStringLiteral("/Pictures");
        e.documentsfolder = docs;
        e.picturesfolder = pics;
        e.makerfolder = mustMakeFolder(data + QStringLiteral("/hollowmint"));
        e.sortdatafolder = mustMakeFolder(e.makerfolder + QStringLiteral("/tesselsortdesk"));
        append_log(QStringLiteral("getmydocumentpath_and_defaultdatapathhhh#2 commondatapath=") + e.sortdatafolder);
        if (documents) *documents = docs;
        // This is where a failed mkpath shows up. By now the environment and *documents are
        // already filled, so a false result does not mean they are unchanged.
        return QFileInfo(e.sortdatafolder).isDir();
    });
}

void append_log(const QString& text) {
    const QString& path = env().logfilename;
    // The log is switched on by the file being there: without it the text is dropped silently and
    // no file is made.
    if (path.isEmpty() || !QFileInfo::exists(path)) return;
    try {
        t4::append_log_file(path, text);
    } catch (const std::exception&) {
        // The cause is replaced by a fixed text. Since this leaves append_log as an exception, a
        // log that cannot be written also ends the operation that was being logged, such as a
        // deletion in progress.
        throw plat::Error(QStringLiteral("Error #10401-1 エラー解消のため初期化してください。"));
    }
}

QString read_setting(const QString& section, const QString& key, const QString& def) {
    return plat::guarded(10423, [&] {
        const QString& path = env().settingsfilename;
        if (path.isEmpty()) plat::fail(QStringLiteral("設定ファイルが決まっていません。"));
        // A settings file that is not there yet is created empty, so that the read below works on
        // an existing file. The QFile goes out of scope with this block and is closed before
        // iniRead gets the path.
        if (!QFileInfo::exists(path)) {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly)) plat::fail(QStringLiteral("ファイル %1 が作成できません").arg(path));
        }
        return plat::iniRead(path, section, key, def);
    });
}

void write_setting(const QString& section, const QString& key, const QString& value) {
    plat::guarded(10424, [&] { t4::write_setting_file(env().settingsfilename, section, key, value); });
}

QString remove_lastbackslash(const QString& path) {
    return guardedText(QStringLiteral("Error #commom11"), [&] { return t4::remove_lastbackslash(path); });
}

bool is_network_path(const QString& path) {
    return plat::guarded(10369, [&] { return t4::is_networkpath(path); });
}

bool add_network_connection(const QString& remotename) {
    return plat::guarded(10394, [&] { return t4::add_network_connection(remotename, QString(), QString(), QString()); });
}

bool connect_network_folder(const QString& filepath) {
    return plat::guarded(10393, [&] {
        // The parent folder is what gets connected, not the file: "/mnt/share/a/b.jpg" on a
        // network path asks for "/mnt/share/a". The file itself need not exist, because
        // absolutePath works on the text alone.
        if (!is_network_path(filepath)) return true;
        return add_network_connection(remove_lastbackslash(QFileInfo(filepath).absolutePath()));
    });
}

QString eliminate_kakko(const QString& text) {
    // Removes one bracketed part at the very end: "abc[1]" gives "abc", "a[1][2]" gives "a[1]",
    // and "[1]" gives an empty string. Text with no closing bracket at the end, or with no opening
    // one at all, comes back unchanged.
    if (!text.endsWith(QLatin1Char(']'))) return text;
    const int open = text.lastIndexOf(QLatin1Char('['));
    return open < 0 ? text : text.left(open);
}

bool is_blank_picture(const QString& filename) {
    return plat::guarded(10362, [&] {
        // The name is searched for anywhere in the text, so a full path matches, and so does a
        // longer name such as "myblank.jpg". An empty or all-space name counts as blank too.
        return trim_spaces(filename).isEmpty() || filename.toLower().contains(QStringLiteral("blank.jpg"));
    });
}

bool is_kinsimoji_included(int mode, const QString& text) {
    return plat::guarded(10370, [&] {
        // Mode 3 is mode 2 without ":".
        if (mode == 3) return t4::is_kinsimoji_included(2, QString(text).remove(QLatin1Char(':')));
        return t4::is_kinsimoji_included(mode, text);
    });
}

bool is_developer_folder() {
    return guardedText(QStringLiteral("Error #commom24"),
                       [] { return env().sortprogramfolder.contains(QStringLiteral("/_テッセル写真仕分け")); });
}

QString get_today_yyyymmdd() { return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")); }

bool is_photo_file(const QString& filename) {
    // Lower case is made once so that "A.JPG" passes. The suffix is what follows the last dot,
    // which makes "plan.dxf.tif" a "tif"; the last line then turns it away by looking for
    // ".dxf.tif" in the whole name. "tiff" is not accepted.
    const QString lower = QFileInfo(filename).fileName().toLower();
    const QString ext = QFileInfo(lower).suffix();
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg") || ext == QLatin1String("bmp") ||
        ext == QLatin1String("gif") || ext == QLatin1String("dxf"))
        return true;
    return ext == QLatin1String("tif") && !lower.contains(QStringLiteral(".dxf.tif"));
}

void list_foldertree(const QString& folder, QStringList& folders, QStringList& files) {
    t4::list_foldertree_numbered(folder, folders, files, 10378, 10379);
    // An entry named "program files" is shown, then listed like any other.
    const auto programFiles = [](const QString& path) {
        return QFileInfo(path).fileName().compare(QStringLiteral("program files"), Qt::CaseInsensitive) == 0;
    };
    for (int i = 1; i < folders.size(); ++i)
        if (programFiles(folders[i])) t4::program_dialogs().plain(QStringLiteral("98092 ss=program files"));
    for (const QString& f : files)
        if (programFiles(f)) t4::program_dialogs().plain(QStringLiteral("98092 ss=program files"));
}

void list_subfolders(const QString& folder, QStringList& folders) {
    // The files are listed and thrown away, so this takes as long as list_foldertree and can show
    // the same boxes.
    QStringList files;
    list_foldertree(folder, folders, files);
}

QString trim_spaces(const QString& text) {
    return plat::guarded(10412, [&] { return t4::trim_spaces(text); });
}

// Replaces the previous list instead of adding to it. deleteall_foldertree reads it afresh on each
// call, so a change counts from the next deletion on.
void set_deletable_roots(const QStringList& roots) { g_deletableRoots = roots; }
QStringList deletable_roots() { return g_deletableRoots; }

bool deleteall_foldertree(int enterno, const QString& folder, const t4::FolderListing* listed) {
    return plat::guarded(10376, [&] {
        const QFileInfo fi(folder);
        // exists() follows links and is false for a link whose target is gone. The second test
        // lets such a link through to the box below, while a path with nothing there gives a
        // silent false.
        if (!fi.exists() && !fi.isSymLink()) return false;
        const t4::DeleteLimits limits{g_deletableRoots, QString()};
        // Tested before listing or logging, so a refused folder costs no walk through its tree.
        // The shared deletion below gets the same limits.
        if (!fi.isDir() || !t4::refuse_delete_reason(folder, limits).isEmpty()) {
            t4::program_dialogs().plain(QStringLiteral("error #7743 adirectory=") + folder);
            return false;
        }
        append_log(QStringLiteral("deleteall enterno=%1 dir=%2").arg(enterno).arg(folder));
        t4::FolderListing now;
        // A listing passed in is used as it stands. Otherwise the pointer is set to the local one,
        // which must be declared outside this block because the deletion still reads it further
        // down.
        if (!listed) {
            list_foldertree(folder, now.folders, now.files);
            listed = &now;
        }
        if (is_developer_folder()) {
            // The sorter's part of each file's deletion: its trace line.
            for (const QString& f : listed->files)
                guardedText(QStringLiteral("Error #commom25"),
                            [&] { append_log(QStringLiteral("deletefileeee enterno=11 afilename:=") + f); });
        }
        t4::UserDialogs& boxes = t4::program_dialogs();
        const t4::TreeDeletion r = t4::delete_tree_by_levels(folder, limits, boxes, listed);
        // A stopped deletion ends without a further box or log line from here.
        if (r.stopped()) return false;
        if (!r.unremovedFolders.isEmpty()) {
            const QString failed = r.unremovedFolders.front();
            boxes.information(QStringLiteral("error #3431 フォルダ削除失敗 foldername=") + failed +
                              QStringLiteral("\rこのエラーはオペレーションガイドを途中で異常停止した場合などに発生します。"
                                             "\rこのエラーが繰り返し起きたら、お手数ですがパソコンを再起動してください。"));
            append_log(QStringLiteral("error #3439 フォルダ削除失敗 foldername=") + failed);
            return false;
        }
        // Reached only when no folder failed to go, so leftover files are not reported alongside
        // error #3431.
        if (!r.leftFiles.isEmpty()) boxes.information(t4::paths_box_text(QStringLiteral("error #2221"), r.leftFiles));
        for (const QString& f : r.leftFolders) boxes.information(QStringLiteral("error #2e221 ") + f);
        return true;
    });
}

namespace {
// Copies the content alone, in pieces of 65536 bytes, and raises on failure. The modification time
// is left to copyfile_keepdate.
void chunkCopy(const QString& source, const QString& target) {
    QFile in;
    QString why;
    if (plat::openForReading(in, source, &why) != plat::ReadOpen::opened)
        plat::fail(QStringLiteral("ファイル %1 は開けません").arg(source) + (why.isEmpty() ? QString() : QStringLiteral("（%1）").arg(why)));
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        plat::fail(QStringLiteral("ファイル %1 が作成できません").arg(target));
    QByteArray buf;
    // read() gives an empty array both at the end of the file and on an error. The loop cannot
    // tell them apart, so in.error() is asked afterwards; without that a source that fails halfway
    // would pass as a complete, shorter copy.
    while (!(buf = in.read(1 << 16)).isEmpty())
        if (out.write(buf) != buf.size()) {
            // Closed before removal because some systems refuse to delete an open file.
            out.close();
            QFile::remove(target);
            plat::fail(QStringLiteral("ファイル %1 が作成できません").arg(target));
        }
    if (in.error() != QFileDevice::NoError) {
        out.close();
        QFile::remove(target);
        plat::fail(QStringLiteral("ファイル %1 は開けません").arg(source));
    }
    // QFile buffers its writes, so a full disk may show up only here. The close in the destructor
    // could not report it.
    if (!out.flush()) plat::fail(QStringLiteral("ファイル %1 が作成できません").arg(target));
}
}  // namespace

bool copyfile_keepdate(const QString& source, const QString& target) {
    return plat::guarded(21111, [&] {
        // The copy is made under the source's name in the working folder and then moved, so a
        // failed read or write does not touch an existing target.
        const QString temp = env().sortworkingfolder + QLatin1Char('/') + QFileInfo(source).fileName();
        if (QFileInfo::exists(temp)) QFile::remove(temp);
        chunkCopy(source, temp);
        // QFile::rename does not overwrite, so the old target has to go first. It is removed only
        // once the new content is complete.
        if (QFileInfo::exists(target)) QFile::remove(target);
        if (!QFile::rename(temp, target)) {
            QFile::remove(temp);
            plat::fail(QStringLiteral("ファイル %1 が作成できません").arg(target));
        }
        const QDateTime date = QFileInfo(source).lastModified();
        QFile t(target);
        // setFileTime needs an open file, and ReadWrite opens it without emptying it. A failure
        // here shows a box but the result stays true, since the content has arrived.
        if (!t.open(QIODevice::ReadWrite) || !t.setFileTime(date, QFileDevice::FileModificationTime))
            t4::program_dialogs().information(QStringLiteral("error #8439-1"));
        return true;
    });
}

QString free_copy_name(const QString& folder, const QString& filename) {
    const QString first = folder + QLatin1Char('/') + filename;
    // The link test catches a link whose target is missing: exists() reports false for it although
    // the name is taken.
    if (!QFileInfo::exists(first) && !QFileInfo(first).isSymLink()) return first;
    // The number goes before the last extension: "a.b.jpg" becomes "a.b-1.jpg". A dot in first
    // place does not start an extension, so ".profile" becomes ".profile-1".
    const int dot = filename.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? filename.left(dot) : filename;
    const QString ext = dot > 0 ? filename.mid(dot) : QString();
    for (int i = 1; i <= 1000; ++i) {
        const QString p = folder + QLatin1Char('/') + base + QLatin1Char('-') + QString::number(i) + ext;
        if (!QFileInfo::exists(p) && !QFileInfo(p).isSymLink()) return p;
    }
    return QString();
}

namespace {
// Directory entries the copy of all photos counts before it stops counting.
constexpr int kCountedEntries = 10000;
}  // namespace

void copy_allphotos(const QString& sourceFolder, const QString& targetFolder) {
    plat::guarded(10402, [&] {
        if (!QFileInfo(sourceFolder).isDir())
            t4::program_dialogs().information(QStringLiteral("error #22611-3 frompath=") + sourceFolder);
        // mkdir makes one level, so the parent of the target must exist already.
        if (!QFileInfo(targetFolder).isDir()) QDir().mkdir(targetFolder);
        // The listing is taken before the first copy, so files that appear in the target during
        // the run are not copied again, even if both folders are the same.
        const QFileInfoList entries = QDir(sourceFolder).entryInfoList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        // The count for the progress bar looks at 10000 entries at most; every photo is copied.
        int total = 0;
        for (int i = 0; i < entries.size(); ++i) {
            if (i == kCountedEntries) {
                t4::program_dialogs().information(QStringLiteral("error #51212"));
                break;
            }
            if (entries[i].isFile() && is_photo_file(entries[i].fileName())) ++total;
        }
        QStringList photos;
        for (const QFileInfo& fi : entries)
            if (fi.isFile() && is_photo_file(fi.fileName())) photos << fi.filePath();
        // A window that is already open is reported, but the copy goes on.
        if (ui().progressShowing()) t4::program_dialogs().plain(QStringLiteral("error#4322"));
        ui().progressOpen(QStringLiteral("　　　全写真コピー中"));
        ui().progressSet(0);
        int done = 0;
        for (const QString& p : photos) {
            // The name is looked up just before each copy, so photos copied earlier in this run
            // count as taken.
            const QString target = free_copy_name(targetFolder, QFileInfo(p).fileName());
            if (target.isEmpty()) {
                t4::program_dialogs().information(QStringLiteral("error #7322"));
            } else {
                // The window is closed before raising, because the failure skips the progressClose
                // after the loop.
                if (plat::notAFile(p) || !QFile::copy(p, target)) {
                    ui().progressClose();
                    plat::fail(QStringLiteral("ファイル %1 が作成できません").arg(target));
                }
            }
            ++done;
            // total may be smaller than the number of photos, hence the cap: with 12000 photos it
            // is 10000, so photo 5000 shows 50 and photo 11000 would give 110 but shows 100. It is
            // 0 when the first 10000 entries hold no photo; 100 is shown then instead of dividing
            // by zero.
            ui().progressSet(total > 0 ? std::min(100, int(plat::delphi::round(double(done) / total * 100))) : 100);
        }
        ui().progressClose();
    });
}

}  // namespace sorter
