/*
 * Works on paths as text and on folder trees on disk: shortening and expanding paths, creating,
 * listing, copying and deleting. The tree deletions first ask refuse_delete_reason and touch
 * nothing when it gives a reason. Copying a tree lists the source first, then makes the folders by
 * depth, then copies the files. The listing treats a link to a folder as a file, and both copying
 * and deletion by levels build on that. The user's folders, the data folder and the log's name
 * come from settings shared with the rest of the program.
 */
#include "common/fileutil.h"

#include "common/foldertreelist.h"
#include "common/paths.h"
#include "common/settings.h"
#include "common/textutil.h"
#include "common/userdialogs.h"
#include "platform/errorchain.h"
#include "platform/unitscan.h"
#include "platform/userfile.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QStorageInfo>
#include <algorithm>
#include <map>
#include <vector>

namespace t4 {
namespace {

const QChar kSep = QLatin1Char('/');
// Hidden and System belong here: without them a folder holding only a dot file or a broken link
// would count as empty, and rmdir would then fail on it.
constexpr QDir::Filters kAllEntries = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;

// At least one character stays, so "/" remains "/" while "/a//" becomes "/a".
QString withoutTrailingSeparator(const QString& path) {
    QString p = path;
    while (p.size() > 1 && p.endsWith(kSep)) p.chop(1);
    return p;
}

// The rest of path after root, with its leading "/".
QString restAfter(const QString& path, const QString& root) {
    // The path must start with root, and root must have no trailing separator: "/a/b/c" after "/a"
    // gives "/b/c".
    return path.mid(root.size());
}

// Copies one file over any existing target and keeps its modification time.
void copyFileKeepingDate(const QString& from, const QString& to) {
    // A pipe in a file's place would hold the copy until someone wrote to it.
    if (const QString why = plat::notRegularFileReason(from); !why.isEmpty())
        plat::fail(QStringLiteral("ファイル %1 を %2 にコピーできませんでした（%3）。").arg(from, to, why));
    // QFile::copy does not overwrite, so an existing target has to go first.
    if (QFileInfo::exists(to)) QFile::remove(to);
    QFile src(from);
    if (!src.copy(to))
        plat::fail(QStringLiteral("ファイル %1 を %2 にコピーできませんでした（%3）。").arg(from, to, src.errorString()));
    // The time can be set only through an open file, and ReadWrite opens it without cutting its
    // content. A target that cannot be opened keeps the time of the copy, and the copy still
    // counts as done.
    QFile dst(to);
    if (dst.open(QIODevice::ReadWrite))
        dst.setFileTime(QFileInfo(from).lastModified(), QFileDevice::FileModificationTime);
}

// The whole type name is compared, so "nfs4" needs its own entry beside "nfs".
bool isNetworkFileSystem(const QByteArray& type) {
    static const char* const kinds[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "sshfs", "fuse.sshfs",
                                        "9p",  "afs",  "ceph", "glusterfs", "davfs", "fuse.davfs2"};
    for (const char* k : kinds)
        if (type == k) return true;
    return false;
}

// The nearest existing folder at or above the path.
QString existingAncestor(QString path) {
    // With only "/a" existing, "/a/b/c" is cut to "/a/b" and then to "/a". A cut at position 0
    // means that the root is what remains; a relative name with no separator left gives an empty
    // string.
    while (!path.isEmpty() && !QFileInfo(path).exists()) {
        const qsizetype cut = path.lastIndexOf(kSep);
        if (cut <= 0) return cut == 0 ? QStringLiteral("/") : QString();
        path = path.left(cut);
    }
    return path;
}

}  // namespace

// Takes off a single separator, even from the root: "a//" becomes "a/" and "/" becomes empty.
QString remove_lastbackslash(const QString& path) {
    return path.endsWith(kSep) ? path.left(path.size() - 1) : path;
}

// "/a/b" gives "/a", but "/a" gives an empty string, not "/". A trailing separator counts as the
// cut, so "/a/" gives "/a".
QString get_parentfolder(const QString& path) {
    const qsizetype cut = path.lastIndexOf(kSep);
    return cut < 0 ? QString() : path.left(cut);
}

// A name without a separator gives an empty string, not the name itself; so does a path that ends
// in one.
QString get_lastpathpart(const QString& path) {
    const qsizetype cut = path.lastIndexOf(kSep);
    return cut < 0 ? QString() : path.mid(cut + 1);
}

QString trim_trailing_separators(const QString& path) {
    return plat::guarded(10174, [&] {
        // Spaces and separators may be mixed at the end: "/a/ / " gives "/a". A path made only of
        // them becomes empty.
        qsizetype n = path.size();
        while (n > 0 && (path[n - 1] == kSep || path[n - 1] == QLatin1Char(' '))) --n;
        return path.left(n);
    });
}

int count_backslashes(const QString& path) {
    return int(path.count(kSep));
}

bool is_driveonly(const QString& path) {
    const QString p = withoutTrailingSeparator(path);
    if (p.isEmpty() || p == QStringLiteral("/")) return true;
    const QFileInfo info(p);
    if (!info.isDir()) return false;
    const QStorageInfo storage(p);
    // Besides "/", a mount point counts as a drive: the root of the volume that holds the folder
    // is then the folder itself.
    return storage.isValid() && withoutTrailingSeparator(storage.rootPath()) == info.canonicalFilePath();
}

bool is_blank_picture(const QString& filename) {
    return plat::guarded(10170, [&] {
        if (filename.isEmpty()) return true;
        // "blank.jpg" in any case, compared character by character in lower case without a
        // lowered copy (no character lowers to more than one of these; only b and B to b).
        static constexpr char16_t kBlank[] = u"blank.jpg";
        // The array's closing null is not part of the name, so n is 9.
        constexpr qsizetype n = sizeof kBlank / sizeof kBlank[0] - 1;
        // The name may stand anywhere in the path, so the search jumps from one b to the next. It
        // ends once fewer than n characters are left: in a path of 12 characters the last possible
        // start is 3.
        for (qsizetype i = plat::indexOfAny(filename, 0, u'b', u'B', u'b', u'B'); i >= 0 && i + n <= filename.size();
             i = plat::indexOfAny(filename, i + 1, u'b', u'B', u'b', u'B')) {
            // Starts at 1 because the search has already matched the b.
            qsizetype k = 1;
            while (k < n && filename.at(i + k).toLower().unicode() == kBlank[k]) ++k;
            if (k == n) return true;
        }
        return false;
    });
}

namespace {

QString shortenUnder(const QString& path, const QString& folder, const QString& marker, const QString& error) {
    // The user is the name of the folder that holds Documents (or Pictures): the profile folder.
    const QString parent = get_parentfolder(withoutTrailingSeparator(folder));
    // With the folder "/home/u/Documents", the path "/home/u/Documents/x.jpg" has the parent
    // "/home/u" and the user "u", and becomes "u/ドキュメント/x.jpg".
    const QString user = get_lastpathpart(parent);
    if (parent.isEmpty() || user.isEmpty()) program_dialogs().information(error);
    return user + kSep + marker + path.mid(folder.size(), 10000);
}

QString expandAt(const QString& path, const QString& marker, const QString& folder) {
    // Everything up to the end of the marker gives way to the folder, so the user name in front of
    // it plays no part: "u/ドキュメント/x.jpg" becomes the current documents folder plus "/x.jpg". The
    // marker must be present, which the callers check first.
    const qsizetype at = path.indexOf(marker);
    return folder + path.mid(at + marker.size(), 100000);
}

}  // namespace

QString shorten_userfolderpath(const QString& path) {
    if (path.isEmpty()) return path;
    const QString lower = path.toLower();
    // The test for an empty setting is needed because every string starts with the empty string.
    if (!documentsfolder.isEmpty() && lower.startsWith(documentsfolder.toLower()))
        return shortenUnder(path, documentsfolder, QStringLiteral("ドキュメント"), QStringLiteral("error #4321-1"));
    if (!picturesfolder.isEmpty() && lower.startsWith(picturesfolder.toLower()))
        return shortenUnder(path, picturesfolder, QStringLiteral("ピクチャ"), QStringLiteral("error #4321-2"));
    return path;
}

QString expand_userfolderpath(const QString& path) {
    if (path.contains(QStringLiteral("ドキュメント"))) return expandAt(path, QStringLiteral("ドキュメント"), documentsfolder);
    if (path.contains(QStringLiteral("ピクチャ"))) return expandAt(path, QStringLiteral("ピクチャ"), picturesfolder);
    return path;
}

QString real_display_path(const QString& path) { return QDir::toNativeSeparators(expand_userfolderpath(path)); }

QString abbreviate_path(const QString& path, int width, const std::function<int(const QString&)>& textwidth) {
    if (textwidth(path) < width) return path;
    const qsizetype cut = path.lastIndexOf(kSep);
    const QString file = path.mid(cut + 1);
    const QString folderpart = cut < 0 ? QString() : path.left(cut);
    const qsizetype dbl = folderpart.indexOf(QStringLiteral("//"));
    // The head is what stays in front of the dots: up to the end of a double separator, else up to
    // the first separator. For the folder "/a/b" it is "/"; with no separator, -1 + 1 makes it
    // empty.
    const qsizetype headEnd = dbl >= 0 ? dbl + 2 : folderpart.indexOf(kSep) + 1;
    const QString head = folderpart.left(headEnd);
    const QStringList names = folderpart.mid(headEnd).split(kSep, Qt::SkipEmptyParts);

    QString fitted;
    // Folder names are added back from the right. "/a/b/c.jpg" is tried as "/ . . /b/c.jpg" and
    // then as "/ . . /a/b/c.jpg", and the last one narrower than width is kept. The result is
    // empty when not even one folder name fits with the file name, so callers must expect that.
    for (qsizetype n = 1; n <= names.size(); ++n) {
        QString candidate = head + QStringLiteral(" . . /");
        for (qsizetype i = names.size() - n; i < names.size(); ++i) candidate += names[i] + kSep;
        candidate += file;
        if (textwidth(candidate) >= width) break;
        fitted = candidate;
    }
    return fitted;
}

QString abbreviate_path(const QString& path, int width, const QFontMetrics& metrics) {
    return abbreviate_path(path, width, [&](const QString& s) { return metrics.horizontalAdvance(s); });
}

bool base_folder_usable(const QString& base, const QString& what) {
    QString why;
    // The first reason that applies is the one reported. The root test uses the cleaned path, so
    // "/." and "/a/.." are found as well.
    if (base.trimmed().isEmpty()) why = QStringLiteral("フォルダが未設定");
    else if (QDir::isRelativePath(base)) why = QStringLiteral("フォルダが相対パス（") + base + QStringLiteral("）");
    else if (QDir::cleanPath(base) == QStringLiteral("/")) why = QStringLiteral("フォルダがルート");
    if (why.isEmpty()) return true;
    const QString line = QStringLiteral("書込み中止 ") + what + QStringLiteral("：") + why + QStringLiteral("のため書き込みません。");
    qWarning("%s", qUtf8Printable(line));
    // The log itself needs its folder.
    if (!logfilename.isEmpty() && QDir::isAbsolutePath(logfilename)) {
        // A log that cannot be written must not turn the answer into an exception; the caller
        // still gets false.
        try {
            append_log(line);
        } catch (const std::exception&) {
        }
    }
    return false;
}

void make_folder(const QString& folder) {
    plat::guarded(10207, [&] {
        // An existing folder is a success. Otherwise mkdir makes one level only, so the parent
        // must be there already, or the call raises an error.
        if (QFileInfo(folder).isDir()) return;
        if (!QDir().mkdir(folder)) plat::fail(QStringLiteral("フォルダー %1 を作成できませんでした。").arg(folder));
    });
}

void make_folders(const QString& folder) {
    plat::guarded(10179, [&] {
        int seen = 0;
        for (qsizetype i = 0; i < folder.size(); ++i) {
            if (folder[i] != kSep) continue;
            // The first separator is passed over, since in an absolute path nothing stands before
            // it. For "/a/b/c" the loop makes "/a" and "/a/b", and the step after the loop makes
            // the full path.
            if (++seen == 1) continue;
            const QString upto = folder.left(i);
            if (QFileInfo(upto).isDir()) continue;
            // A failure is shown and the loop goes on; a path that is the root of a drive is left
            // out of the message.
            if (!QDir().mkdir(upto) && !is_driveonly(upto)) show_plain_message(QStringLiteral("error #459-1 ") + upto);
        }
        // A name without any separator leaves seen at 0, and no folder is made for it.
        if (seen >= 1 && !QFileInfo(folder).isDir() && !QDir().mkdir(folder))
            show_plain_message(QStringLiteral("error #459-2 ") + folder);
    });
}

bool is_emptyfolder(const QString& folder) {
    return plat::guarded(10178, [&] {
        QDir dir(folder);
        // A missing folder counts as empty, so callers need no separate test for it.
        return !dir.exists() || dir.entryList(kAllEntries).isEmpty();
    });
}

void list_foldertree(const QString& root, QStringList& folders, QStringList& files) {
    list_foldertree_numbered(root, folders, files, 10176, 10177);
}

void list_foldertree_numbered(const QString& root, QStringList& folders, QStringList& files, int number,
                              int stepNumber) {
    plat::guarded(number, [&] {
        // The root is always the first folder in the list; copy_foldertree relies on this when it
        // starts at index 1.
        folders = QStringList{withoutTrailingSeparator(root)};
        files.clear();
        qsizetype next = 0;  // folders before next have been read
        while (next < folders.size()) {
            // The end is fixed before the round, so each round reads one level and the folders it
            // adds wait for the next. Parents therefore always come before their children.
            const qsizetype end = folders.size();
            for (; next < end; ++next) {
                plat::guarded(stepNumber, [&] {
                    // A copy and not a reference, because adding to folders below may move the
                    // list's storage.
                    const QString folder = folders[next];
                    const QFileInfoList entries = QDir(folder).entryInfoList(kAllEntries, QDir::Name);
                    for (const QFileInfo& e : entries) {
                        const QString path = folder + kSep + e.fileName();
                        // A link to a folder goes to the files and is not entered. This keeps
                        // circular links from running forever and lets a deletion remove the link
                        // without its target.
                        if (e.isDir() && !e.isSymLink())
                            folders << path;
                        else
                            files << path;
                    }
                });
            }
        }
    });
}

namespace {

bool isAtOrAbove(const QString& folder, const QString& path) {
    // The separator is part of the comparison, so "/a/bc" does not count as below "/a/b". A folder
    // that already ends in one, such as "/", is used as it is.
    return path == folder || path.startsWith(folder.endsWith(kSep) ? folder : folder + kSep);
}

// The folder's absolute clean form and, when it exists, its canonical one.
QStringList formsOf(const QString& folder) {
    const QFileInfo info(folder);
    QStringList forms{QDir::cleanPath(info.absoluteFilePath())};
    const QString canonical = info.canonicalFilePath();
    // The canonical path is empty for a missing folder. When it differs, both forms are checked,
    // so a folder reached through a link higher up is also judged by its real place.
    if (!canonical.isEmpty() && canonical != forms[0]) forms << canonical;
    return forms;
}

// True when path lies strictly below one of roots and no part from that root down is a link.
bool insideRoots(const QString& path, const QStringList& roots) {
    for (const QString& r : roots) {
        const QString root = QDir::cleanPath(QFileInfo(r).absoluteFilePath());
        if (path == root || !isAtOrAbove(root, path)) continue;
        // For the root "/w" and the path "/w/a/b", the root, "/w/a" and "/w/a/b" are each tested.
        // One link rules out this root only; another root in the list may still accept the path.
        bool link = QFileInfo(root).isSymLink();
        QString cur = root;
        for (const QString& part : path.mid(root.size() + 1).split(kSep, Qt::SkipEmptyParts)) {
            cur += kSep + part;
            if (QFileInfo(cur).isSymLink()) link = true;
        }
        if (!link) return true;
    }
    return false;
}

// Removes everything in folder, deepest first, then the folder; links are removed as links.
bool removeTree(const QString& folder, QString* failed) {
    const QFileInfoList entries = QDir(folder).entryInfoList(kAllEntries, QDir::Unsorted);
    for (const QFileInfo& e : entries) {
        const QString path = folder + kSep + e.fileName();
        if (e.isDir() && !e.isSymLink()) {
            // The first failure ends the whole removal, with failed naming the entry that caused
            // it. What was removed before stays removed.
            if (!removeTree(path, failed)) return false;
        } else if (!QFile::remove(path)) {
            if (failed) *failed = path;
            return false;
        }
    }
    const QFileInfo self(folder);
    if (!QDir(self.absolutePath()).rmdir(self.fileName())) {
        if (failed) *failed = folder;
        return false;
    }
    return true;
}

}  // namespace

QString refuse_delete_reason(const QString& folder, const DeleteLimits& limits) {
    if (folder.trimmed().isEmpty()) return QStringLiteral("フォルダが指定されていません。");
    // Backslashes are turned into separators in a copy, so "a\..\b" is refused like "a/../b". This
    // is tested on the text as given, because formsOf would resolve the dots away.
    for (const QString& part : QString(folder).replace(QLatin1Char('\\'), kSep).split(kSep))
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            return QStringLiteral("「.」や「..」を含むフォルダ名では削除できません。");
    const QFileInfo info(folder);
    // Tested before formsOf, whose canonical form would show the link's target and not the link.
    if (info.isSymLink()) return QStringLiteral("シンボリックリンクのフォルダは削除できません。");
    const QStringList forms = formsOf(folder);
    const QStringList homes = formsOf(QDir::homePath());
    for (const QString& p : forms) {
        if (p == QStringLiteral("/") || QDir(p).isRoot()) return QStringLiteral("ドライブのルートフォルダは削除できません。");
        // Volume data can be read only for a folder that exists; a missing one goes on to the
        // tests by name.
        if (info.exists()) {
            const QStorageInfo storage(p);
            if (storage.isValid() && withoutTrailingSeparator(storage.rootPath()) == p)
                return QStringLiteral("ドライブのルートフォルダは削除できません。");
        }
        // With the home folder "/home/u", both "/home" and "/home/u" are refused, while
        // "/home/u/x" passes this test.
        for (const QString& home : homes)
            if (isAtOrAbove(p, home)) return QStringLiteral("ホームフォルダやその上のフォルダは削除できません。");
        if (!limits.workfolder.isEmpty())
            for (const QString& work : formsOf(limits.workfolder))
                if (isAtOrAbove(p, work)) return QStringLiteral("作業フォルダやその上のフォルダは削除できません。");
    }
    // An empty list of roots means no limit to a range; the tests above still hold. The absolute
    // form is passed and not the canonical one, because insideRoots looks for links along the path
    // itself.
    if (!limits.roots.isEmpty() && !insideRoots(forms[0], limits.roots))
        return QStringLiteral("このフォルダは削除できる範囲の外にあります。");
    return QString();
}

bool delete_tree_guarded(const QString& folder, const DeleteLimits& limits, QString* refused, QString* failed) {
    const QString why = refuse_delete_reason(folder, limits);
    if (!why.isEmpty()) {
        if (refused) *refused = why;
        return false;
    }
    // A missing folder is reported through failed, not refused, so the caller can tell a forbidden
    // deletion from one that did not work.
    if (!QFileInfo(folder).isDir()) {
        if (failed) *failed = folder;
        return false;
    }
    return removeTree(withoutTrailingSeparator(folder), failed);
}

QString paths_box_text(const QString& head, const QStringList& paths) {
    // Keeps the message box short: of 12 paths, ten are listed and the last line says that 2 more
    // exist.
    const qsizetype shown = std::min<qsizetype>(paths.size(), 10);
    QString text = head + QLatin1Char('\r') + paths.first(shown).join(QLatin1Char('\r'));
    if (paths.size() > shown) text += QStringLiteral("\r…ほか%1件").arg(paths.size() - shown);
    return text;
}

TreeDeletion delete_tree_by_levels(const QString& folder, const DeleteLimits& limits, UserDialogs& dialogs,
                                   const FolderListing* listed) {
    TreeDeletion r;
    r.refused = refuse_delete_reason(folder, limits);
    if (!r.refused.isEmpty()) return r;
    // Without its trailing separator the top matches the paths in the listing, for the count of
    // separators as well as for the prefix test below.
    const QString top = withoutTrailingSeparator(folder);
    FolderListing now;
    if (!listed) {
        // Nothing has been deleted yet at this point, so a failed listing is returned as text with
        // the tree untouched.
        try {
            list_foldertree(top, now.folders, now.files);
        } catch (const std::exception& e) {
            r.failure = plat::failureText(e);
            return r;
        }
        listed = &now;
    }
    struct Entry {
        QString path;
        int depth;
        bool done = false;
    };
    std::vector<Entry> folders, files;
    // The number of separators serves as the depth: "/w/a" has 2, "/w/a/b" has 3 and a file in it
    // has 4.
    for (const QString& f : listed->folders) folders.push_back({f, count_backslashes(f)});
    for (const QString& f : listed->files) files.push_back({f, count_backslashes(f)});
    int least = 1000, most = 0;
    for (const Entry& f : folders) {
        least = std::min(least, f.depth);
        most = std::max(most, f.depth);
    }
    for (const Entry& f : files) {
        // A file should lie one level below some listed folder, so its depth must be from least +
        // 1 to most + 1. One outside that range is only reported here; the loop below does not
        // reach it, and it ends up in leftFiles.
        if (f.depth > most + 1)
            dialogs.information(QStringLiteral("error #66862 adirectory=%1 max=%2  min=%3 k=%4  filelsit[i]=%5")
                                    .arg(folder).arg(most).arg(least).arg(f.depth).arg(f.path));
        if (f.depth < least + 1)
            dialogs.information(QStringLiteral("error #66129 adirectory=%1 max=%2  min=%3 k=%4 filelsit[i]=%5")
                                    .arg(folder).arg(most).arg(least).arg(f.depth).arg(f.path));
    }
    // Only what lies in the folder is ever touched.
    const auto inside = [&](const QString& path) { return path == top || path.startsWith(top + kSep); };
    // The deepest level goes first, and at each level the files in its folders go before the
    // folders, because rmdir takes only empty ones. With "/w/a" as top, level 3 removes "/w/a/b/f"
    // and then "/w/a/b"; level 2 removes "/w/a/g" and then "/w/a".
    for (int level = most; level >= least; --level) {
        for (Entry& f : files) {
            if (f.depth != level + 1 || !inside(f.path) || f.path == top) continue;
            const QFileInfo info(f.path);
            // A link is removed itself; a file gone meanwhile counts as removed.
            f.done = QFile::remove(f.path) || (!info.exists() && !info.isSymLink());
        }
        for (Entry& f : folders) {
            if (f.depth != level || !inside(f.path)) continue;
            const QFileInfo info(f.path);
            if (!QDir(info.absolutePath()).rmdir(info.fileName())) r.unremovedFolders << f.path;
            // Done means tried, not removed: a folder that rmdir could not take is in
            // unremovedFolders, while leftFolders gets those that were not tried.
            f.done = true;
        }
    }
    for (const Entry& f : files)
        if (!f.done) r.leftFiles << f.path;
    for (const Entry& f : folders)
        if (!f.done) r.leftFolders << f.path;
    return r;
}

bool deleteall_foldertree(int entryno, const QString& folder, const QStringList& roots) {
    return plat::guarded(10175, [&] {
        append_log(QStringLiteral("deleteallllll entryno=") + QString::number(entryno));
        // The data folder is passed as the work folder, so it and the folders above it are refused
        // whatever roots says.
        const TreeDeletion r = delete_tree_by_levels(folder, {roots, datafolder}, program_dialogs());
        if (!r.refused.isEmpty()) {
            append_log(QStringLiteral("deleteallllll refused folder=") + folder + QStringLiteral(" ") + r.refused);
            return false;
        }
        if (!r.failure.isEmpty()) {
            append_log(QStringLiteral("deleteallllll stopped folder=") + folder + QStringLiteral(" ") + r.failure);
            return false;
        }
        for (const QString& f : r.unremovedFolders) append_log(QStringLiteral("error #3433 フォルダ削除失敗 foldername=") + f);
        if (!r.leftFiles.isEmpty()) program_dialogs().information(paths_box_text(QStringLiteral("error #2221a"), r.leftFiles));
        for (const QString& f : r.leftFolders) program_dialogs().information(QStringLiteral("error #2e221 ") + f);
        // A file left behind also leads to false, since the folder that holds it cannot be
        // removed.
        return r.unremovedFolders.isEmpty();
    });
}

bool copy_foldertree(const QString& source, const QString& target, bool emptyfirst, bool ask) {
    const QString src = withoutTrailingSeparator(source);
    const QString dst = withoutTrailingSeparator(target);
    if (!QFileInfo(src).isDir()) {
        program_dialogs().information(QStringLiteral("error #1121 ") + src + QStringLiteral("は存在しません"));
        return false;
    }
    auto createTarget = [&] {
        if (!QDir().mkpath(dst)) plat::fail(QStringLiteral("フォルダー %1 を作成できませんでした。").arg(dst));
    };
    if (!QFileInfo(dst).isDir()) {
        createTarget();
    } else if (emptyfirst && !is_emptyfolder(dst)) {
        if (ask && ask_question(dst + QStringLiteral("にはフォルダーやファイルが既に存在します。\rそれらを削除していいですか？"),
                                QStringLiteral("mbyes,mbno")) != kAnswerYes)
            return false;
        // No roots are given, so the target is not tied to a range, but the home and data folder
        // limits still apply. On success the target itself is gone as well, which is why it is
        // created again.
        if (!deleteall_foldertree(2, dst)) return false;
        createTarget();
    }

    QStringList folders, files;
    list_foldertree(src, folders, files);
    if (ask && ask_question(QStringLiteral("コピー元のフォルダーに %1 ケのファイルが存在します。コピーを開始していいですか？")
                                .arg(files.size()),
                            QStringLiteral("mbyes,mbno")) != kAnswerYes)
        return false;

    // Folders in order of depth, so every parent exists first.
    std::multimap<int, QString> byDepth;
    // Index 0 is the source folder, whose counterpart already exists. A multimap is needed because
    // many folders can share one depth.
    for (qsizetype i = 1; i < folders.size(); ++i) byDepth.emplace(count_backslashes(folders[i]), folders[i]);
    for (const auto& [depth, f] : byDepth) {
        // With the source "/s" and the target "/t", the folder "/s/x" becomes "/t/x".
        const QString made = dst + restAfter(f, src);
        if (!QFileInfo(made).isDir() && !QDir().mkdir(made))
            plat::fail(QStringLiteral("フォルダー %1 を作成できませんでした。").arg(made));
    }
    for (const QString& f : files) {
        // A file that vanished after the listing is reported and skipped, while a failing copy
        // raises an error and ends the work. A link with a missing target passes this test and
        // goes on to the copy.
        if (!QFileInfo(f).exists() && !QFileInfo(f).isSymLink()) {
            program_dialogs().information(QStringLiteral("error #9001 ") + f);
            continue;
        }
        copyFileKeepingDate(f, dst + restAfter(f, src));
    }
    return true;
}

void copy_folder_files(const QString& source, const QString& target) {
    plat::guarded(10183, [&] {
        const QFileInfoList entries = QDir(source).entryInfoList(kAllEntries, QDir::Unsorted);
        int count = 0;
        for (const QFileInfo& e : entries) {
            // Subfolders count towards the limit too. Entry 10001 ends the work with a message,
            // and the files copied before it stay.
            if (++count > 10000) {
                show_plain_message(QStringLiteral("error #51212"));
                return;
            }
            if (e.isDir() && !e.isSymLink()) continue;
            copyFileKeepingDate(e.filePath(), withoutTrailingSeparator(target) + kSep + e.fileName());
        }
    });
}

bool delete_filesinfolder(bool stopatfolder, const QString& folder, UserDialogs& dialogs, const QStringList& keep) {
    return plat::guarded(10184, [&] {
        const QFileInfoList entries = QDir(folder).entryInfoList(kAllEntries, QDir::Unsorted);
        int count = 0;
        for (const QFileInfo& e : entries) {
            if (++count > 10000) {
                dialogs.plain(QStringLiteral("error #61212"));
                return true;
            }
            if (e.isDir() && !e.isSymLink()) {
                // The entries come unsorted, so files met before the unknown subfolder may already
                // be deleted when false is returned.
                if (!stopatfolder) continue;
                dialogs.plain(QStringLiteral("error #69964  ") + withoutTrailingSeparator(folder) + kSep + e.fileName() +
                              QStringLiteral(" という不明のフォルダーがあります。"));
                return false;
            }
            // keep holds bare file names, not paths, and they must match in case as well.
            if (!keep.contains(e.fileName())) QFile::remove(e.filePath());
        }
        return true;
    });
}

bool delete_filesinfolder(bool stopatfolder, const QString& folder) {
    return delete_filesinfolder(stopatfolder, folder, program_dialogs());
}

qint64 get_foldersize(const QString& folder) {
    // -1 tells a missing folder from an empty one, which gives 0.
    if (!QFileInfo(folder).isDir()) return -1;
    qint64 total = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // The size of a link would be that of its target, which may lie outside the folder or be
        // counted twice.
        if (!info.isSymLink()) total += info.size();
    }
    return total;
}

QStringList list_ledger_files(const QString& root) {
    const QString folder = withoutTrailingSeparator(root) + QStringLiteral("/テッセル電子納品4データ/成果元帳");
    QStringList names;
    if (!QFileInfo(folder).isDir()) return names;
    for (const QFileInfo& e : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted)) {
        // Only the part after the last dot counts, in any case, so "a.b.MOTO" is taken.
        const QString ext = e.suffix().toLower();
        if (ext == QLatin1String("moto") || ext == QLatin1String("motoe") || ext == QLatin1String("motok"))
            names << e.fileName();
    }
    return names;
}

bool rename_worktextfile(const QString& scratch, const QString& target) {
    // QFile::rename does not replace an existing file, so the target is removed first. If that
    // fails, the scratch file stays where it is.
    if (QFileInfo::exists(target) && !QFile::remove(target)) return false;
    return QFile::rename(scratch, target);
}

bool is_networkpath(const QString& path) {
    return plat::guarded(10173, [&] {
        // A double separator anywhere settles the answer without looking at the disk.
        if (path.contains(QStringLiteral("//"))) return true;
        // The file need not exist yet: the nearest existing folder above it shows which volume it
        // would be on.
        const QString existing = existingAncestor(path);
        if (existing.isEmpty()) return false;
        const QStorageInfo storage(existing);
        return storage.isValid() && isNetworkFileSystem(storage.fileSystemType());
    });
}

bool connect_network_folder(const QString& filepath) {
    return plat::guarded(10186, [&] {
        // A local path needs no connection and is true even when its folder is missing; for a
        // network path, the folder that holds the file must be found.
        if (!is_networkpath(filepath)) return true;
        return add_network_connection(get_parentfolder(filepath), QString(), QString(), QString());
    });
}

bool add_network_connection(const QString& remotename, [[maybe_unused]] const QString& localname,
                            [[maybe_unused]] const QString& username, [[maybe_unused]] const QString& password) {
    return plat::guarded(10187, [&] { return QFileInfo(remotename).isDir(); });
}

}  // namespace t4
