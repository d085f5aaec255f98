/*
 * Lists the photos of a source folder, checks what the user typed, copies the files into a new
 * folder, and finds the folder on a removable volume that holds the most photos.
 * list_import_sources supplies the sources of an ImportRequest; check_import should return empty
 * for that request before execute_torikomi gets it, since the latter reads the numbers without
 * testing them. Both trim the new name alike, so the name checked is the name created. The camera
 * search keeps its exclusion marks in the settings, so one call affects the next.
 */
#include "photoin/photoimport.h"

#include "common/fileutil.h"
#include "common/settings.h"
#include "common/textutil.h"
#include "ledger/shootingdate.h"
#include "platform/delphi.h"
#include "platform/errorchain.h"
#include "platform/userfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>

namespace t4 {

namespace {

// The suffix keeps its dot and starts at the last one: "a.b.JPG" gives ".jpg", and a name without
// a dot gives an empty string.
QString lowerSuffix(const QString& name) {
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

bool isImportKind(const QString& name) {
    const QString ext = lowerSuffix(name);
    if (ext == QLatin1String(".jpg") || ext == QLatin1String(".bmp") || ext == QLatin1String(".dxf")) return true;
    return ext == QLatin1String(".tif") && !name.toLower().contains(QLatin1String(".dxf.tif"));
}

// Names the user types for folders and prefixes: the nine file-name characters, control
// characters, "." and "..".
bool hasForbidden(const QString& s) {
    // Empty passes here because the callers have a separate message for it.
    return !s.isEmpty() && !is_safe_name(s, true);
}

// Only the text shown in the messages; the test itself is is_safe_name, so a change here alters no
// check.
const QString kForbiddenList = QStringLiteral(" \r   \\/:*?\"<>|");

}  // namespace

std::vector<ImportSource> list_import_sources(const QString& folder,
                                              const std::function<QDate(const QString&)>& shootingDate) {
    std::vector<ImportSource> out;
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists()) return out;
    const QFileInfoList infos =
        dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo& fi : infos) {
        if (!isImportKind(fi.fileName())) continue;
        ImportSource s;
        s.path = fi.absoluteFilePath();
        s.name = fi.fileName();
        s.date = shootingDate ? shootingDate(s.path) : get_satueibi(s.path).date();
        s.display = QStringLiteral("%1 (%2%3%4)")
                        .arg(s.name)
                        .arg(s.date.year())
                        .arg(s.date.month(), 2, 10, QLatin1Char('0'))
                        .arg(s.date.day(), 2, 10, QLatin1Char('0'));
        out.push_back(s);
    }
    return out;
}

QString default_folder_name(const QDate& d) {
    return QStringLiteral("%1%2%3").arg(d.year()).arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.day(), 2, 10, QLatin1Char('0'));
}

// 1 May 2024 gives "240501-". The two-digit year is padded too, so 2005 starts with "05".
QString default_prefix(const QDate& d) {
    return QStringLiteral("%1%2%3-")
        .arg(d.year() % 100, 2, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'));
}

// "6" stays 6, while "8" and text that is no number give 4. The range is narrower than the 2 to 10
// that check_import accepts.
int digits_at_opening(const QString& stored) {
    bool ok = false;
    const int n = stored.trimmed().toInt(&ok);
    return ok && n >= 2 && n <= 7 ? n : 4;
}

// Prefix "240501-", 4 digits, serial 12 and source "A.JPG" give "240501-0012.JPG".
QString numbered_name(const QString& prefix, int digits, int serial, const QString& sourceName) {
    const int dot = sourceName.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot < 0 ? QString() : sourceName.mid(dot);
    return prefix + QStringLiteral("%1").arg(serial, digits, 10, QLatin1Char('0')) + ext;
}

// The first failing check decides the message. plain is written only together with a message, so
// it keeps the caller's value when all checks pass. Forbidden characters go to the plain box, the
// other refusals to the information box.
QString check_import(const ImportRequest& req, bool* plain) {
    auto info = [&](const QString& m) {
        if (plain) *plain = false;
        return m;
    };
    auto box = [&](const QString& m) {
        if (plain) *plain = true;
        return m;
    };
    if (req.sourceFolder.isEmpty() || !QFileInfo(req.sourceFolder).isDir())
        return info(QStringLiteral("指定した写真取り込み元のフォルダは存在しません。"));
    if (req.sources.empty()) return info(QStringLiteral("指定した写真取り込み元のフォルダの中には写真が存在しません。"));
    if (req.parentFolder.isEmpty() || !QFileInfo(req.parentFolder).isDir())
        return info(QStringLiteral("指定した取り込み先の親フォルダは存在しません。"));
    const QString name = trim_spaces(req.newName);
    if (hasForbidden(name))
        return box(QStringLiteral("\"保存フォルダ名\"の中に下記の禁止文字の何れかが含まれています。") + kForbiddenList);
    if (name.isEmpty()) return info(QStringLiteral("\"保存フォルダ名\"の所が未入力です。"));
    if (req.existingFolders.contains(name))
        return info(QStringLiteral("\"保存フォルダ名\"の所に入力されたフォルダ名は既に存在しますので、受付けられません。"));
    // Prefix, digits and start number matter only when renaming, so leftovers in those fields
    // cannot block an import that keeps the source names.
    if (req.rename) {
        const QString prefix = trim_spaces(req.prefix);
        if (hasForbidden(prefix))
            return box(QStringLiteral("頭文字列の中に下記の禁止文字の何れかが含まれています。") + kForbiddenList);
        if (prefix.isEmpty()) return info(QStringLiteral("頭文字列の所が未入力です。"));
        int digits = 0, start = 0;
        if (!plat::delphi::tryStrToInt(req.digits.trimmed(), digits) || digits < 2 || digits > 10)
            return info(QStringLiteral("桁数は2～10の範囲内の数字でなければいけません。"));
        if (!plat::delphi::tryStrToInt(req.startno.trimmed(), start) || start < 1)
            return info(QStringLiteral("連番の開始番号は1以上の数字でないと受付られません。"));
    }
    return {};
}

// Each file is copied into the scratch folder under its own name and then renamed into the target,
// so a copy in progress does not stand under its final name. A failed copy or rename raises and
// ends the run, with the files already finished left in the target; a time that cannot be set only
// brings a message.
QString execute_torikomi(const ImportRequest& req, const ImportCallbacks& cb) {
    const QString target = req.parentFolder + QLatin1Char('/') + trim_spaces(req.newName);
    // An existing target is refused, so the import starts with an empty folder and cannot mix with
    // older files.
    if (QFileInfo::exists(target) || !QDir().mkdir(target))
        plat::fail(QStringLiteral("フォルダ「%1」を作成できません。").arg(target));
    const QString scratch = target + QStringLiteral("/kariiiii");
    if (!QDir().mkdir(scratch)) plat::fail(QStringLiteral("フォルダ「%1」を作成できません。").arg(scratch));
    int digits = 4, serial = 1;
    plat::delphi::tryStrToInt(req.digits.trimmed(), digits);
    plat::delphi::tryStrToInt(req.startno.trimmed(), serial);
    const QString prefix = trim_spaces(req.prefix);
    auto box = [&](const QString& m) {
        if (cb.plainBox) cb.plainBox(m);
    };
    const int count = int(req.sources.size());
    for (int k = 0; k < count; ++k, ++serial) {
        const ImportSource& s = req.sources[k];
        // Built from sourceFolder and the name, not from s.path, so each source has to lie
        // directly in that folder.
        const QString source = req.sourceFolder + QLatin1Char('/') + s.name;
        const QString work = scratch + QLatin1Char('/') + s.name;
        if (QFileInfo(source).isSymLink() || plat::notAFile(source) || !QFile::copy(source, work))
            plat::fail(QStringLiteral("「%1」をコピーできません。").arg(source));
        const QDateTime mtime = QFileInfo(source).fileTime(QFileDevice::FileModificationTime);
        if (!mtime.isValid()) {
            box(QStringLiteral("error #4341"));
            box(QStringLiteral("error #9393"));
        }
        const QString finalName = req.rename ? numbered_name(prefix, digits, serial, s.name) : s.name;
        const QString dest = target + QLatin1Char('/') + finalName;
        // QFile::rename does not overwrite, so a name already taken in the target ends in this
        // error.
        if (!QFile::rename(work, dest)) plat::fail(QStringLiteral("「%1」を作成できません。").arg(dest));
        bool timeSet = false;
        if (mtime.isValid()) {
            // Setting a file time needs an open file. QFile::copy carries the permissions over, so
            // a read-only source may give a copy that cannot be opened for writing, and then the
            // message below appears.
            QFile f(dest);
            timeSet = f.open(QIODevice::ReadWrite | QIODevice::ExistingOnly) &&
                      f.setFileTime(mtime, QFileDevice::FileModificationTime);
        }
        if (!timeSet) box(QStringLiteral("error #4439 この写真ファイルが書き込み禁止になっていないか調べてください。"));
        if (cb.copied) cb.copied(source, dest);
        // k counts from 0, so four files report 0, 25, 50 and 75.
        if (cb.progress) cb.progress(int(plat::delphi::round(double(k) / count * 100)));
    }
    // Holds no photos by now, as each one was renamed out of it.
    QDir(scratch).removeRecursively();
    return target;
}

QString check_folder_rename(const QString& newName, const QStringList& existingFolders) {
    const QString name = trim_spaces(newName);
    if (name.isEmpty()) return QStringLiteral("変更後のフォルダ名が未入力です。");
    // Case is ignored, so "ALBUM" is refused when "Album" is in the list; check_import compares
    // exactly.
    for (const QString& f : existingFolders)
        if (f.compare(name, Qt::CaseInsensitive) == 0)
            return QStringLiteral("変更後の名前のフォルダは既に存在しますので、その名前には変更できません。");
    if (hasForbidden(name))
        return QStringLiteral("\"保存フォルダ名\"の中に下記の禁止文字の何れかが含まれています。") + kForbiddenList;
    return {};
}

bool folder_holds_source(const QString& folder, const QString& sourceFolder) {
    if (sourceFolder.isEmpty()) return false;
    // The added slash keeps a mere common beginning from matching: "/a/b" holds "/a/b/c" but not
    // "/a/bc". Empty paths are ruled out because canonicalFilePath returns an empty string for a
    // path that does not exist.
    auto inside = [](const QString& f, const QString& s) {
        return !f.isEmpty() && !s.isEmpty() && (s == f || s.startsWith(f + QLatin1Char('/')));
    };
    const QString f = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString s = QDir::cleanPath(QFileInfo(sourceFolder).absoluteFilePath());
    // Also compare the resolved paths: either may have been reached through a link.
    return inside(f, s) || inside(QFileInfo(folder).canonicalFilePath(), QFileInfo(sourceFolder).canonicalFilePath());
}

// Drops folders after the first "/" one by one until the rest fits: "/home/user/photos/2024" is
// tried as "/・・/user/photos/2024", then "/・・/photos/2024", then "/・・/2024". The last form is
// returned even when it is still too wide.
QString modify_path(const QString& path, int width, const std::function<int(const QString&)>& textwidth) {
    if (textwidth(path) < width || path.contains(QLatin1String("//"))) return path;
    const int first = path.indexOf(QLatin1Char('/'));
    if (first < 0) return path;
    const QString head = path.left(first + 1) + QStringLiteral("・・");
    const int last = path.lastIndexOf(QLatin1Char('/'));
    int from = path.indexOf(QLatin1Char('/'), first + 1);
    while (from >= 0 && from <= last) {
        const QString candidate = head + path.mid(from);
        if (textwidth(candidate) < width) return candidate;
        from = path.indexOf(QLatin1Char('/'), from + 1);
    }
    return head + path.mid(last);
}

namespace {

bool deviceRemovable(const QString& device) {
    if (!device.startsWith(QLatin1String("/dev/"))) return false;
    QString sys = QFileInfo(QStringLiteral("/sys/class/block/") + device.mid(5)).canonicalFilePath();
    // A partition such as sdb1 has no removable file of its own, so the second round looks in its
    // parent, the whole disk. That step needs the canonical path, as the entries of
    // /sys/class/block are links.
    for (int up = 0; up < 2 && !sys.isEmpty(); ++up) {
        QFile f(sys + QStringLiteral("/removable"));
        if (f.open(QIODevice::ReadOnly)) return f.readAll().trimmed() == "1";
        sys = QFileInfo(sys).path();
    }
    return false;
}

}  // namespace

std::vector<CameraVolume> mounted_volumes() {
    std::vector<CameraVolume> out;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        if (!v.isValid() || !v.isReady()) continue;
        const QString root = v.rootPath();
        // Volumes under these mount folders count as removable whatever the device itself reports.
        const bool media = root.startsWith(QLatin1String("/media/")) || root.startsWith(QLatin1String("/run/media/"));
        out.push_back({root, media || deviceRemovable(QString::fromLocal8Bit(v.device()))});
    }
    std::sort(out.begin(), out.end(), [](const CameraVolume& a, const CameraVolume& b) { return a.root < b.root; });
    return out;
}

// The queue grows while it is walked, hence the index loop. A count covers a folder's own files,
// not those of its subfolders. Links are skipped, so a link back up cannot make the walk endless.
// best is left alone when nothing is found.
int search_jpg_folder(const QString& root, QString& best) {
    int bestCount = 0;
    QStringList queue{root};
    for (int i = 0; i < queue.size(); ++i) {
        QDir dir(queue[i]);
        int count = 0;
        for (const QFileInfo& fi : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks))
            if (lowerSuffix(fi.fileName()) == QLatin1String(".jpg")) ++count;
        if (count > bestCount) {
            bestCount = count;
            best = queue[i];
        }
        for (const QFileInfo& fi : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks))
            queue.append(fi.absoluteFilePath());
    }
    return bestCount;
}

// Each volume has one character in kinsi: '0' lets it be searched, anything else skips it. folder
// is changed only when a photo was found, and on equal counts the earlier volume wins. entryno
// goes into the trace and nowhere else.
bool find_camera_folder(int entryno, QString& folder, const std::vector<CameraVolume>& volumes,
                        const std::function<void(const QString&)>& log) {
    auto trace = [&](const QString& s) {
        if (log) log(s);
    };
    const QString section = QStringLiteral("デジカメ"), key = QStringLiteral("禁止ドライブ");
    QString kinsi = read_setting(section, key, QString(25, QLatin1Char('0')));
    // A shorter stored value is filled up with '0' so that positions up to 25 can be indexed.
    if (kinsi.size() < 25) kinsi = kinsi.leftJustified(25, QLatin1Char('0'));
    trace(QStringLiteral("get_digitalacamera_folderrrr#1 enterno=%1  kinsidrive=%2").arg(entryno).arg(kinsi));
    int bestCount = 0;
    for (size_t k = 0; k < volumes.size() && k + 3 <= 25; ++k) {
        // The first volume gets p = 3, string index 2; the 23rd gets p = 25, the last one covered.
        const int p = int(k) + 3;  // drive D sits at position 3
        if (kinsi.at(p - 1) != QLatin1Char('0')) continue;
        const CameraVolume& v = volumes[k];
        trace(QStringLiteral("get_digitalacamera_folderrrr#2 ss=") + v.root);
        // The mark is saved before the volume is searched. If the search hangs or takes the
        // program down, the next call finds '1' and passes this volume over.
        kinsi[p - 1] = QLatin1Char('1');
        write_setting(section, key, kinsi);
        try {
            if (v.removable) {
                trace(QStringLiteral("get_digitalacamera_folderrrr#3 ss=") + v.root);
                QString best;
                const int n = search_jpg_folder(v.root, best);
                trace(QStringLiteral("get_digitalacamera_folderrrr#4 ss=") + v.root);
                if (n > bestCount) {
                    bestCount = n;
                    folder = best;
                }
                // Only a search that found a photo lifts the mark. A removable volume without one
                // keeps its '1', and later calls skip it for as long as the setting stays so.
                if (n >= 1) {
                    kinsi[p - 1] = QLatin1Char('0');
                    write_setting(section, key, kinsi);
                }
            } else {
                kinsi[p - 1] = QLatin1Char('0');
                write_setting(section, key, kinsi);
            }
        } catch (const std::exception&) {
            // An exception from the search leaves the mark at '1', and the loop goes on with the
            // next volume.
            trace(QStringLiteral("get_digitalacamera_folderrrr#5 エラー発生"));
        }
    }
    trace(QStringLiteral("get_digitalacamera_folderrrr#6  kinsidrive=") + kinsi);
    trace(QStringLiteral("get_digitalacamera_folderrrr#7 result:=") +
          (bestCount >= 1 ? QStringLiteral("true") : QStringLiteral("false")));
    return bestCount >= 1;
}

}  // namespace t4
