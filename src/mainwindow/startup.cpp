/*
 * Start-up and close steps that take plain values or folder paths and give back a value, so they
 * run without the main window. Some turn values into text: the system name, the message for a
 * program in a drive's root, the window caption. Others work on the disk: they fill gaps in the
 * data folder and remove an installer's leftover folder. For that removal,
 * installer_leftover_folder gives the path, delete_installfiles_in_tempp lists it, and
 * is_installer_leftover judges the names before the first file goes.
 */
#include "mainwindow/startup.h"

#include "common/fileutil.h"
#include "common/settings.h"
#include "platform/errorchain.h"
#include "platform/cp932.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QSysInfo>

namespace t4 {

QString osname_for_version(int major, int minor) {
    if (major == 5) {
        if (minor == 0) return QStringLiteral("2000");
        if (minor == 1) return QStringLiteral("XP");
        if (minor == 2) return QStringLiteral("Windows Server 2003");
    } else if (major == 6) {
        if (minor == 0) return QStringLiteral("Vista");
        if (minor == 1) return QStringLiteral("Windows7");
        if (minor == 2) return QStringLiteral("Windows8");
    }
    // Reached by known major versions with another minor too: 6.3 falls through to here just like
    // 10.0.
    return QString();
}

QString current_osname() {
    if (QSysInfo::kernelType() == QLatin1String("linux")) return QStringLiteral("Linux");
    // "6.1.7601" splits into 6 and 1 and gives "Windows7". value() returns an empty string for a
    // part that is not there and toInt() makes 0 of it, so a short version text is no out-of-range
    // access.
    const QStringList parts = QSysInfo::kernelVersion().split(QLatin1Char('.'));
    return osname_for_version(parts.value(0).toInt(), parts.value(1).toInt());
}

bool is_program_in_root(const QString& exefolder) { return is_driveonly(remove_lastbackslash(exefolder)); }

QString program_in_root_message(const QString& exefolder) {
    const QStringList lines = {
        QStringLiteral("error #5633 pathh=") + exefolder,
        QStringLiteral("本ソフトのインストールエラーです。"),
        QString(),
        QStringLiteral("本ソフトがドライブのルートディレクトリーにインストール"),
        QStringLiteral("されると、このエラーメッセージがでます。"),
        QStringLiteral("通常は本ソフトをインストールするときは表示されてくる画面"),
        QStringLiteral("では都度Enterキーを押していってください。"),
        QStringLiteral("そうすれば"),
        QStringLiteral("  C:\\Program Files\\ﾎﾛｳﾐﾝﾄ\\テッセル電子納品4"),
        QStringLiteral("にインストールされます。"),
        QStringLiteral("インストールする場所は上記の場所でなくても、ルートディレ"),
        QStringLiteral("クトリー以外であれば結構です。"),
        QString(),
        QStringLiteral("一旦本ソフトをアンインストールした後、上記のようにして"),
        QStringLiteral("再度インストールして下さい。"),
    };
    // CR is the line break here, as in kTreeEditRefusal; the empty entries come out as blank
    // lines.
    return lines.join(QLatin1Char('\r'));
}

QStringList copy_shipped_data(const QString& exefolder, const QString& datafolder) {
    QStringList copied;
    const QString master = QStringLiteral("語句マスターoriginal.txt");
    const QString target = datafolder + u'/' + master;
    // Only a missing target is filled, so a master already in the data folder keeps its content.
    if (!QFileInfo::exists(target) && QFileInfo::exists(exefolder + u'/' + master)) {
        if (QFile::copy(exefolder + u'/' + master, target)) copied << master;
    }
    for (const QString& name : {QStringLiteral("テンプレートツリー"), QStringLiteral("テンプレートツリー営繕")}) {
        const QString folder = datafolder + u'/' + name;
        // The folder as a whole decides: one that exists is passed by even when it is empty or
        // lacks some files, so a template the user deleted does not come back.
        if (QFileInfo::exists(folder)) continue;
        // Made before the shipped folder is looked up, so the data folder gets it even when there
        // is nothing to copy.
        make_folder(folder);
        const QDir source(exefolder + u'/' + name);
        if (!source.exists()) continue;
        // Hidden files are copied too, subfolders are not. A file that fails to copy is merely
        // left out of the returned names.
        for (const QFileInfo& fi : source.entryInfoList(QDir::Files | QDir::Hidden)) {
            if (QFile::copy(fi.absoluteFilePath(), folder + u'/' + fi.fileName()))
                copied << name + u'/' + fi.fileName();
        }
    }
    return copied;
}

QString mainform_caption(int worktype, const QString& mototyoufilename) {
    // Odd work types are 工事, even ones 業務. Comparing with 0 rather than 1 also holds for -1, whose
    // remainder in C++ is -1.
    const QString prefix = worktype % 2 != 0
                               ? QStringLiteral("メイン画面　工事の電子成果作成中   　  成果元帳ファイル名：")
                               : QStringLiteral("メイン画面　業務の電子成果作成中　   　成果元帳ファイル名：");
    const QFileInfo fi(mototyoufilename);
    // The file must exist at this moment: a ledger that was moved or deleted shows as 未指定, like an
    // empty name. Only the file name is shown, without its folder.
    return prefix + (!mototyoufilename.isEmpty() && fi.isFile() ? fi.fileName() : QStringLiteral("未指定"));
}

bool is_installer_leftover(const QStringList& names) {
    static const QStringList known = {
        QStringLiteral("_INST32I.EX_"), QStringLiteral("_ISDEL.EXE"), QStringLiteral("_SETUP.1"),
        QStringLiteral("_SETUP.DLL"),   QStringLiteral("_SETUP.LIB"), QStringLiteral("DISK1.ID"),
        QStringLiteral("SETUP.EXE"),    QStringLiteral("SETUP.INI"),  QStringLiteral("SETUP.INS"),
        QStringLiteral("SETUP.PKG")};
    // One unknown name ends the check with false, and nine known names fail at the count. Repeats
    // are not looked for, so ten matches mean "all ten present" only when the names differ from
    // one another ignoring case, as they do in a Windows folder.
    int matched = 0;
    for (const QString& n : names) {
        if (n == QLatin1String(".") || n == QLatin1String("..")) continue;
        if (!known.contains(n.toUpper())) return false;
        ++matched;
    }
    return matched == 10;
}

QString installer_leftover_folder(const QString& exefolder) {
    const QStorageInfo storage(exefolder);
    QString root = storage.isValid() ? storage.rootPath() : QStringLiteral("/");
    // A drive root such as "C:/" already ends with a slash, a mount point such as "/home" does not
    // and becomes "/home/tempp" through this step.
    if (!root.endsWith(u'/')) root += u'/';
    return root + QStringLiteral("tempp");
}

// All checks come before the first removal, so a refused folder is left untouched. Once removal
// has begun, the first file that cannot be deleted ends it with false, and the files before it are
// already gone.
bool delete_installfiles_in_tempp(const QString& folder) {
    return plat::guarded(10936, [&]() -> bool {
        append_log(QStringLiteral("delete_installfiles_in_tempppp#1"));
        const QFileInfo dir(folder);
        if (!dir.exists()) {
            append_log(QStringLiteral("delete_installfiles_in_tempppp#1-1 adir=") + folder);
            return false;
        }
        append_log(QStringLiteral("delete_installfiles_in_tempppp#1-2 adir=") + folder);
        // A link is refused before the listing, because QDir would follow it and list the files of
        // the folder it points to.
        if (dir.isSymLink() || !dir.isDir()) return false;
        // Hidden and system entries are asked for as well, so that an extra file the user does not
        // see also stops the deletion.
        const QFileInfoList entries =
            QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        QStringList names;
        for (const QFileInfo& e : entries) {
            if (e.isSymLink() || !e.isFile()) return false;
            names << e.fileName();
        }
        append_log(QStringLiteral("delete_installfiles_in_tempppp#2"));
        if (!is_installer_leftover(names)) return false;
        append_log(QStringLiteral("delete_installfiles_in_tempppp#3"));
        for (const QFileInfo& e : entries)
            if (!QFile::remove(e.absoluteFilePath())) return false;
        // rmdir removes only an empty folder: a file that arrived after the listing makes it fail
        // and is kept.
        const bool removed = QDir().rmdir(folder);
        append_log(QStringLiteral("delete_installfiles_in_tempppp#4"));
        return removed;
    });
}

}  // namespace t4
