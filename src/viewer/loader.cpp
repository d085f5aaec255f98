/*
 * Reads an electronic delivery, which may span several media, into one deliverystate.
 * read_all_xmldata finds the index file, reads it, and then visits the media in order, collecting
 * the drawing names and reading each document from the first medium that has it. When a delivery
 * of several media lies on a removable one, the pictures and drawings are also copied to a
 * temporary store. What depends on the surroundings, such as asking for a medium, free space and
 * copying, goes through the loaderhooks. The list tying drawings to photos is built last, from
 * what all the media gave.
 */
#include "viewer/loader.h"

#include "common/userdialogs.h"
#include "commonui/messages.h"
#include "platform/pathutil.h"
#include "platform/userfile.h"
#include "views/indexcheck.h"
#include "views/kindpages.h"
#include "views/viewercommon.h"
#include "viewer/viewersettings.h"
#include "views/xmlframe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QStorageInfo>
#include <memory>

namespace viewer {

// Works in two passes: the names are checked and collected first, so that refused entries are
// reported together in one message before any copying starts, and the total for the progress bar
// is known.
void copy_folder_files(bool showprogress, const QString& source, const QString& dest) {
    constexpr int kMaxEntries = 10000;
    QStringList files, refused;
    // QDir::System makes the listing include pipes and devices, which is how they reach the check
    // below and get named to the user.
    for (const QString& f : QDir(source).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        // A link to a file outside the folder is not copied.
        if (!plat::liesInside(plat::joinPath(source, f), source)) continue;
        // Nor is what is not a file (a pipe would hold the copy): it is named to the user.
        if (const QString why = plat::notRegularFileReason(plat::joinPath(source, f)); !why.isEmpty()) {
            refused << QStringLiteral("   %1（%2）").arg(plat::joinPath(source, f), why);
            continue;
        }
        // The message comes when a 10001st file would be added; the 10000 already collected are
        // still copied.
        if (files.size() >= kMaxEntries) {
            t4::program_dialogs().information(QStringLiteral("error #51612"));
            break;
        }
        files << f;
    }
    if (!refused.isEmpty()) {
        constexpr int kNamed = 20;
        QStringList lines = refused.mid(0, kNamed);
        // With 23 refused entries the message names 20 and closes with a line counting the other
        // 3.
        if (refused.size() > kNamed) lines << QStringLiteral("   ほか %1 件").arg(refused.size() - kNamed);
        t4::program_dialogs().information(QStringLiteral("下記はファイルではないので読み込みません。\r") + lines.join(QLatin1Char('\r')));
    }
    std::unique_ptr<t4::TprinttyuuForm> progress;
    if (showprogress) {
        // A progress form that exists already is only reported; this copy goes on and makes its
        // own.
        if (t4::printtyuuform) t4::program_dialogs().information(QStringLiteral("error #11812"));
        progress = std::make_unique<t4::TprinttyuuForm>();
        progress->setWindowTitle(QStringLiteral("　　　　　　　　　　　　写真や図面を読み込み中"));
        progress->ProgressBar1->setVisible(true);
        progress->ProgressBar1->setValue(0);
        progress->show();
    }
    int copied = 0;
    for (const QString& f : files) {
        const QString to = plat::joinPath(dest, f);
        // QFile::copy does not overwrite an existing file, so a file of the same name is removed
        // first.
        QFile::remove(to);
        QFile::copy(plat::joinPath(source, f), to);
        ++copied;
        if (progress) progress->setProgress(qRound(copied * 100.0 / files.size()));
    }
    if (progress) progress->hide();
}

namespace {

QString folderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

bool exists(const QString& path) {
    return !path.isEmpty() && QFileInfo::exists(path);
}

// Index file of medium i, from the name of medium i-1 ("…/Disk1/…" gives "…/Disk2/…").
QString nextMediumIndex(const QString& current, int i) {
    const QString prev = QStringLiteral("Disk") + QString::number(i - 1);
    qsizetype at = current.indexOf(prev);
    if (at < 0) at = current.toLower().indexOf(prev.toLower());
    if (at < 0) return QString();
    return current.left(at) + QStringLiteral("Disk") + QString::number(i) + current.mid(at + prev.size());
}

// Adds the .jpg and .tif names of the current medium's photo/dra folder to sankouzulist, each with
// the medium number in two digits in front: D0000001.JPG on medium 1 becomes 01D0000001.JPG. The
// limit counts files of every type, not just those two. A medium without the folder adds nothing.
void listSankouzuFiles(deliverystate& d) {
    const QString dra = plat::findPathCaseInsensitive(plat::joinPath(d.deliveryfolder, QStringLiteral("photo/dra")));
    if (dra.isEmpty() || !QFileInfo(dra).isDir()) return;
    const QStringList files = QDir(dra).entryList(QDir::Files, QDir::Name);
    int n = 0;
    for (const QString& f : files) {
        if (++n > 10000) {
            t4::program_dialogs().information(QStringLiteral("error #51612"));
            break;
        }
        const QString lower = f.toLower();
        if (lower.endsWith(QLatin1String(".jpg")) || lower.endsWith(QLatin1String(".tif")))
            d.sankouzulist << QStringLiteral("%1").arg(d.mediano, 2, 10, QLatin1Char('0')) + f;
    }
}

// Builds sankouzuphotonolist parallel to sankouzulist: entry k holds the numbers of the photos
// that refer to drawing k, as in "(12,15)", or "()" when none does. The drawings are sorted before
// the entries are made, since sorting later would break the pairing by index.
void buildSankouzuPhotoList(deliverystate& d) {
    d.sankouzuphotonolist.clear();
    if (!d.sankouzulist.isEmpty()) {
        d.sankouzulist.sort();
        for (int i = 0; i < d.sankouzulist.size(); ++i) d.sankouzuphotonolist << QString();
    }
    for (const tsdata& photo : d.xmlphotofunc.xmlsdata) {
        const int no = photo_number_of(photo.syasinfilemei);
        for (const tfukajyouhou& f : photo.fukajyouhou) {
            for (int k = 0; k < d.sankouzulist.size(); ++k) {
                // The two digits of the medium are skipped for the comparison. The search stops at
                // the first match, so a name present on two media gets its photo numbers at the
                // lower medium only.
                if (d.sankouzulist[k].mid(2) != f.sankouzufilemei) continue;
                QString& entry = d.sankouzuphotonolist[k];
                entry += (entry.isEmpty() ? QString() : QStringLiteral(",")) + QString::number(no);
                break;
            }
        }
    }
    for (QString& e : d.sankouzuphotonolist) e = QLatin1Char('(') + e + QLatin1Char(')');
}

}  // namespace

// Drops the first character and the last four, so P0000012.JPG gives 12. Names of five characters
// or fewer, and those whose middle is not a number, give 0.
int photo_number_of(const QString& filename) {
    if (filename.size() <= 5) return 0;
    return filename.mid(1, filename.size() - 5).toInt();
}

// Makes the given index file's medium the current one: the folder that the relative document paths
// are joined to, the medium number and the index type all follow from it. The folder enters
// deliveryfolderlist once however often it is visited. If the disk information cannot be read,
// flag_indexd keeps its previous value.
void change_currentindexfilename(deliverystate& d, const QString& afilename) {
    d.currentindexfilename = afilename;
    d.deliveryfolder = folderOf(afilename);
    if (!d.deliveryfolderlist.contains(d.deliveryfolder)) d.deliveryfolderlist << d.deliveryfolder;
    int count = 0, kind = 0;
    QString name;
    if (get_disk_info(afilename, d.mediano, kind, name, count, append_log)) d.flag_indexd = kind == 1;
}

loaderhooks default_loaderhooks(const QString& tempstoreroot) {
    loaderhooks h;
    h.tempstoreroot = tempstoreroot;
    // Read-only volumes count as removable as well, whatever their file system; a folder whose
    // volume cannot be determined does not.
    h.is_removable = [](const QString& folder) {
        const QStorageInfo info(folder);
        if (!info.isValid()) return false;
        const QString dev = QString::fromUtf8(info.device());
        const QString type = QString::fromUtf8(info.fileSystemType());
        return info.isReadOnly() || type == QLatin1String("iso9660") || type == QLatin1String("udf") ||
               info.rootPath().startsWith(QLatin1String("/media/")) ||
               info.rootPath().startsWith(QLatin1String("/run/media/")) || dev.startsWith(QLatin1String("/dev/sr"));
    };
    h.freebytes = [](const QString& folder) -> qint64 {
        const QStorageInfo info(folder);
        // -1 stands for an unknown amount, which read_all_xmldata treats like a full disk.
        return info.isValid() && info.isReady() ? info.bytesAvailable() : -1;
    };
    h.copy_folder_files = [](const QString& source, const QString& dest) { copy_folder_files(true, source, dest); };
    h.read_document = [](deliverystate& d, docfile f, const QString& path) -> std::optional<bool> {
        if (f == docfile::photo) return d.xmlphotofunc.get_sdata(path);
        return read_document_file(d, f, path);
    };
    return h;
}

// Returns true when every medium has been read. On false, refused tells the reason apart: true
// means the delivery or the store could not be used, false that no medium was supplied, because
// the user was not asked or the question was not answered with one.
bool read_all_xmldata(deliverystate& d, const QString& startfile, const loaderhooks& hooks, bool* refused) {
    if (refused) *refused = false;
    QString path = startfile;
    if (path.isEmpty()) {
        // Beside the program on a delivery medium: the folder above the program's folder, then
        // the one above that (the main program copies the viewer to Disk1/VIEWER/entity).
        const QString above = QFileInfo(d.programfolder).absolutePath();
        // Taking the parent this way needs a programfolder without a trailing slash; with one,
        // absolutePath() would give the same folder again.
        for (const QString& folder : {above, QFileInfo(above).absolutePath()}) {
            for (const QString& name : {QStringLiteral("INDEX_C.XML"), QStringLiteral("INDEX_D.XML"),
                                        QStringLiteral("INDEX_EC.XML"), QStringLiteral("INDEX_ED.XML")}) {
                const QString p = plat::findPathCaseInsensitive(plat::joinPath(folder, name));
                if (exists(p)) {
                    path = p;
                    break;
                }
            }
            if (!path.isEmpty()) break;
        }
    }
    // The hook writes the chosen index file into path, so a true answer has to come with the path
    // filled in.
    if (path.isEmpty() && !(hooks.ask_for_medium && hooks.ask_for_medium(true, 1, path))) return false;
    append_log(QStringLiteral("calledddd #1  ") + path);
    d.selectedindexfilename = path;

    if (const QString why = unreadable_delivery_reason(path); !why.isEmpty()) {
        t4::program_dialogs().information(why);
        if (refused) *refused = true;
        return false;
    }
    int mediano = 0, kind = 0, count = 0;
    QString name;
    if (!get_disk_info(path, mediano, kind, name, count, append_log)) {
        t4::program_dialogs().information(QStringLiteral("error #8832"));
        if (refused) *refused = true;
        return false;
    }
    // The first index file's count governs the loop below, even if a later medium states another.
    d.mediacount = count;
    change_currentindexfilename(d, path);
    if (d.flag_indexd ? !d.xmlindexdfunc.get_index_ddata(path) : !d.xmlindexcfunc.get_index_cdata(path)) {
        if (refused) *refused = true;
        return false;
    }
    // Cleared here because the loop below skips documents already marked and only appends
    // drawings; leftovers of an earlier reading would hide files or list them twice.
    d.xmlfileexists.fill(false);
    d.sankouzulist.clear();

    for (int i = 1; i <= d.mediacount; ++i) {
        if (i > 1) {
            // Each name is derived from the previous medium's, so after the user picks another
            // place for medium 2, medium 3 is first looked for next to it.
            QString next = nextMediumIndex(d.currentindexfilename, i);
            if (!exists(next)) {
                next.clear();
                if (!(hooks.ask_for_medium && hooks.ask_for_medium(false, i, next))) return false;
            }
            change_currentindexfilename(d, next);
        }
        int mno = 0, k = 0, mcount = 0;
        QString mname;
        get_disk_info(d.currentindexfilename, mno, k, mname, mcount, append_log);
        // A single medium can stay where it is, but one of several may have to make way for the
        // next, so its pictures must be kept elsewhere. Once the store is set up this step is
        // skipped.
        if (mcount > 1 && !d.flag_tempstore && hooks.is_removable && hooks.is_removable(d.deliveryfolder)) {
            // The store lies in the user's data folder: it must have room (its size is not
            // weighed against the delivery's).
            QDir().mkpath(hooks.tempstoreroot);
            // The root folder is made beforehand so that its volume can be queried. A hook that is
            // not set counts as no room.
            if (!hooks.freebytes || hooks.freebytes(hooks.tempstoreroot) <= 0) {
                t4::program_dialogs().information(QStringLiteral("error #8934"));
                if (refused) *refused = true;
                return false;
            }
            d.flag_tempstore = true;
            d.tempstorefolder = plat::joinPath(hooks.tempstoreroot, QStringLiteral("テッセル電子納品4ビューワ仮保存場所"));
            QDir().mkpath(d.tempstorefolder + QStringLiteral("/pic"));
            QDir().mkpath(d.tempstorefolder + QStringLiteral("/dra"));
        }
        // The flag stays set, so the later media are copied too, wherever they lie. All of them
        // share the same pic and dra folders.
        if (d.flag_tempstore && hooks.copy_folder_files) {
            for (const auto& [from, to] : {std::pair{QStringLiteral("photo/pic"), QStringLiteral("pic")},
                                           std::pair{QStringLiteral("photo/dra"), QStringLiteral("dra")}}) {
                const QString src = plat::findPathCaseInsensitive(plat::joinPath(d.deliveryfolder, from));
                if (!src.isEmpty() && QFileInfo(src).isDir())
                    hooks.copy_folder_files(src, plat::joinPath(d.tempstorefolder, to));
            }
        }
        listSankouzuFiles(d);
        for (int row = 0; row < kDocFileCount; ++row) {
            // The first medium holding a document wins; copies on later media are not read.
            if (d.xmlfileexists[row]) continue;
            const docfile f = static_cast<docfile>(row);
            const QString file =
                plat::findPathCaseInsensitive(plat::joinPath(d.deliveryfolder, docfile_relative_path(f)));
            if (file.isEmpty()) continue;
            const std::optional<bool> read = hooks.read_document(d, f, file);
            // No value means the hook did not handle the document: it stays unmarked and is tried
            // again on the next medium. A value of false ends the whole reading.
            if (!read) continue;
            if (!*read) {
                if (refused) *refused = true;
                return false;
            }
            d.xmlfileexists[row] = true;
        }
    }
    // Has to wait for the loop's end, because a photo may refer to a drawing on any medium.
    buildSankouzuPhotoList(d);
    return true;
}

}  // namespace viewer
