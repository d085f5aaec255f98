/*
 * Locates companion programs, starts them as child processes and waits for them to end. The
 * viewer, sorter and checking-tool launchers hide the main window through the LaunchContext
 * callbacks and restore it afterwards, also when the start fails. Starts go through run_child, so
 * a runner supplied by the caller replaces the real process everywhere. Companion programs are
 * found either under the program folder or through installed_program, which reads the settings. A
 * start failure is told by a message, while the return values mostly say whether a program was
 * found.
 */
#include "mainwindow/launchers.h"
#include "guide/guideservice.h"

#include "mainwindow/mainhooks.h"
#include "common/fileutil.h"
#include "common/oneatatime.h"
#include "platform/errorchain.h"
#include "common/paths.h"
#include "common/settings.h"
#include "delivery/checkguide.h"
#include "deliveryui/checkguidedlg.h"
#include "platform/inifile.h"
#include "platform/pathutil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QCheckBox>
#include <QProcess>
#include <QRegularExpression>

namespace t4 {

namespace {
// Declared ahead because the guarded public functions that call them stand before their
// definitions.
bool checksystem(const LaunchContext& c);
bool album_program_new_enough(int number, UserDialogs* messages, QString& folder);
}  // namespace

// True means the program started and has ended; its exit code is not looked at. A start that takes
// longer than 10000 ms counts as failed.
bool run_child_process(const QString& program, const QStringList& args) {
    QProcess p;
    p.setProgram(program);
    p.setArguments(args);
    // The child writes straight to this process's own output channels, so no output has to be read
    // here while it runs.
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start();
    if (!p.waitForStarted(10000)) return false;
    // Alternates event handling with waits of at most 50 ms. One long wait would freeze the main
    // window; without the short wait the loop would spin at full speed. A crash also ends the
    // loop, since the state becomes NotRunning.
    while (p.state() != QProcess::NotRunning) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        p.waitForFinished(50);
    }
    return true;
}

bool run_child(const ChildRunner& runner, const QString& program, const QStringList& args) {
    // Logged before the start, so an attempt that fails, or one taken by a supplied runner, still
    // leaves a trace.
    append_log(QStringLiteral("run_child ") + program + u' ' + args.join(u' '));
    return runner ? runner(program, args) : run_child_process(program, args);
}

// Works on a copy because replace() changes the string in place. "/my data/a.xml" becomes
// "/my__data/a.xml", and two blanks in a row become four underscores.
QString command_line_path(const QString& path) {
    QString s = path;
    return s.replace(QLatin1Char(' '), QStringLiteral("__"));
}

QString viewer_folder(const QString& exefolder) { return exefolder + QStringLiteral("/電子納品4ビューワ"); }
QString viewer_program(const QString& exefolder) { return viewer_folder(exefolder) + QStringLiteral("/tessel4viewer"); }
QString sorter_program(const QString& exefolder) { return exefolder + QStringLiteral("/tesselsortdesk/sortdeskprj"); }

// Work type 1 with the folder "/d" looks for "/d/Disk1/index_c.xml" without regard to letter case.
// A work type outside 0 to 9 gives an empty result.
QString viewer_index_file(const QString& deliveryfolder, int worktype) {
    QString name;
    switch (worktype) {
    case 0: case 4: case 6: case 8: name = QStringLiteral("index_d.xml"); break;
    case 1: case 5: case 7: case 9: name = QStringLiteral("index_c.xml"); break;
    case 2: name = QStringLiteral("index_ed.xml"); break;
    case 3: name = QStringLiteral("index_ec.xml"); break;
    default: return QString();
    }
    // Without this test an empty folder would turn into the path "/Disk1/..." at the root of the
    // file system.
    if (deliveryfolder.isEmpty()) return QString();
    return plat::findPathCaseInsensitive(deliveryfolder + QStringLiteral("/Disk1/") + name);
}

bool call_viewer(const LaunchContext& c) {
    return plat::guarded(10889, [&] {
        // Tested before the window is hidden, so this early return has nothing to restore.
        if (!QFileInfo(viewer_folder(c.exefolder)).isDir()) {
            c.dialogs.information(QStringLiteral("error #6544-1 「電子納品4ビューワ」が見当たりません。"));
            return false;
        }
        const QString index = viewer_index_file(c.deliveryfolder, c.worktype);
        append_log(QStringLiteral("call_viewer index=") + index);
        // Both callbacks are optional; calling an empty std::function would throw.
        if (c.hideMain) c.hideMain();
        QStringList args;
        // With no index file the viewer still starts, just without an argument. A failed start is
        // reported but the result stays true, so false stands for the missing viewer folder.
        if (!index.isEmpty()) args << command_line_path(index);
        if (!run_child(c.runChild, viewer_program(c.exefolder), args)) c.dialogs.plain(QStringLiteral("error #7553-1"));
        if (c.restoreMain) c.restoreMain();
        return true;
    });
}

void start_sortdesk_direct(const LaunchContext& c) {
    guide::zclose_guide_on_enter(25);
    if (c.hideMain) c.hideMain();
    const QString program = sorter_program(c.exefolder);
    // This message does not end the function: the start is still tried, and the hide above keeps
    // its matching restore below.
    if (!QFileInfo::exists(program)) c.dialogs.plain(QStringLiteral("error #9947"));
    if (!run_child(c.runChild, program, {})) c.dialogs.information(QStringLiteral("「テッセル写真仕分け」の起動に失敗しました。"));
    if (c.restoreMain) c.restoreMain();
}

QString installed_program(const QString& name) {
    const QString value = read_setting(QStringLiteral("インストール済み"), name, QString());
    // An entry whose target has been removed from the disk counts as not installed, so callers
    // need to test only for an empty string.
    if (value.isEmpty() || !QFileInfo::exists(value)) return QString();
    return value;
}

QString find_check_tool(int kind) {
    static const char* names[] = {"Check_C", "Check_E", "Check_M"};
    // The kind is used as an array index next, so values outside 0 to 2 must leave here.
    if (kind < 0 || kind > 2) return QString();
    const QString path = installed_program(QString::fromLatin1(names[kind]));
    append_log(QStringLiteral("find_check_tool ") + path);
    // installed_program also accepts a folder; a checking tool has to be a file that can be
    // started. An empty path fails isFile() as well.
    return QFileInfo(path).isFile() ? path : QString();
}

QString find_check_tool_agri() {
    const QString path = installed_program(QStringLiteral("CSCHECK"));
    return QFileInfo(path).isFile() ? path : QString();
}

bool is_old_check_tool(const QString& path) {
    // Static, so the pattern is built once. It may match anywhere in the path: a folder named
    // Chk_C4 is enough, while Chk_C7 does not match.
    static const QRegularExpression re(QStringLiteral("Chk_C[2-6]"));
    return re.match(path).hasMatch();
}

namespace {

// The install help when no checking tool is set up, unless turned off.
void show_checksystem_support(UserDialogs& dialogs) {
    const QString section = QStringLiteral("環境"), key = QStringLiteral("checksystemguide");
    // A missing setting reads as 要, so the help appears until the user ticks the box, which stores
    // 否.
    if (read_setting(section, key, QStringLiteral("要")) != QStringLiteral("要")) return;
    guide::zclose_guide_on_enter(1000);  // a running operation guide closes
    const OneAtATime one(dialog_kind<TsupportchecksystemDlg>());
    if (one.another()) dialogs.plain(QStringLiteral("error #5543"));
    TsupportchecksystemDlg dlg;
    dlg.exec();
    if (dlg.CheckBox1->isChecked()) write_setting(section, key, QStringLiteral("否"));
}

// The steps before the tool starts, unless turned off.
void show_checksystem_steps(const QString& shown, int worktype, bool agri, UserDialogs& dialogs) {
    // The agricultural tool has its own section, so turning off the steps for one kind leaves them
    // on for the other.
    const QString section = agri ? QStringLiteral("チェックシステム農地") : QStringLiteral("チェックシステム");
    const QString key = QStringLiteral("操作要領表示");
    if (read_setting(section, key, QStringLiteral("要")) != QStringLiteral("要")) return;
    const OneAtATime one(dialog_kind<Txml_checksystemsubDlg>());
    if (one.another()) dialogs.plain(QStringLiteral("error #8888-1"));
    Txml_checksystemsubDlg dlg(shown, worktype, agri);
    dlg.exec();
    if (dlg.CheckBox1->isChecked()) write_setting(section, key, QStringLiteral("否"));
}

}  // namespace

bool call_checksystem(const LaunchContext& c) {
    return plat::guarded(10888, [&] { return checksystem(c); });
}

namespace {
// The window is hidden first, so each way out has to restore it: refusals through fail, the normal
// path at the end. True means that a tool was found, even if its start then failed.
bool checksystem(const LaunchContext& c) {
    if (c.hideMain) c.hideMain();
    // Guide 0 means that no guide is shown; it is used when the support dialog has already told
    // the user what to do.
    auto fail = [&](int guide) {
        if (guide > 0) guide::zshow_guide(guide);
        if (c.restoreMain) c.restoreMain();
        return false;
    };
    // Kinds 3 and 4 share the agricultural tool, kind 1 takes Check_E, and the remaining kinds
    // take Check_C.
    const bool agri = c.kijyunkind == 3 || c.kijyunkind == 4;
    // The command set in the settings comes first; an installed tool is the fallback.
    QString tool = checksystem_command(agri);
    if (tool.isEmpty()) {
        if (c.kijyunkind == 1) {
            tool = find_check_tool(1);
            if (tool.isEmpty()) return fail(37);
        } else if (agri) {
            tool = find_check_tool_agri();
            if (tool.isEmpty()) return fail(39);
        } else {
            tool = find_check_tool(0);
            if (tool.isEmpty()) {
                show_checksystem_support(c.dialogs);
                return fail(0);
            }
            // Applies just to a Check_C tool found through the installed programs; a command set
            // in the settings is used without this test.
            if (is_old_check_tool(tool)) return fail(36);
        }
    }
    // Two forms of one folder: the tool receives the real path, while the steps dialog shows the
    // display form.
    const QString disk1 = c.deliveryfolder + QStringLiteral("/Disk1");
    show_checksystem_steps(real_display_path(c.deliveryfolder) + QStringLiteral("/Disk1"), c.worktype, agri, c.dialogs);
    if (!run_child(c.runChild, tool, {disk1})) c.dialogs.plain(QStringLiteral("error #7553-2"));
    if (c.restoreMain) c.restoreMain();
    return true;
}
}  // namespace

int album_version_number(const QString& version) {
    // Skips the second character whatever it is and ignores anything after the fourth. Two digits
    // are needed after the point: "8.5" gives 85, not 850.
    if (version.size() < 3) return -1;
    bool ok = false;
    const int n = (version.left(1) + version.mid(2, 2)).toInt(&ok);
    return ok ? n : -1;
}

bool is_album_program_new_enough(int number, UserDialogs* messages, QString& folder) {
    return plat::guarded(10167, [&] { return album_program_new_enough(number, messages, folder); });
}

namespace {
// A null messages pointer makes the check silent. For program 1, folder is already filled when the
// version is refused, so callers must go by the return value and not by a non-empty folder.
bool album_program_new_enough(int number, UserDialogs* messages, QString& folder) {
    folder.clear();
    if (number == 1) {
        folder = installed_program(QStringLiteral("テッセル工事写真帳"));
        if (folder.isEmpty()) {
            if (messages) messages->plain(QStringLiteral("「テッセル工事写真帳はまだこのパソコン\rにはインストールされていません。"));
            return false;
        }
        const QString version = plat::iniRead(makerfolder + QStringLiteral("/hollowmint.ini"), QStringLiteral("環境"),
                                              QStringLiteral("versionno"), QString());
        // A missing version entry reads as an empty text, which becomes -1 and is therefore
        // refused as too old.
        if (album_version_number(version) < 859) {
            if (messages)
                messages->plain(QStringLiteral(
                    "このパソコンに現在インストールされている「テッセル工事写真帳」\rは旧バージョンであり、本ソフトには適合しません。\r\r"
                    "本ソフトに適合する最新版の「テッセル工事写真帳」を弊社（ホロウ\rミント有限会社）のホームページからダウンロードして、\r"
                    "最新版にバージョンアップしてください。\r\rなお、最新版にバージョンアップしたにも拘わらず、まだこのメッセ\r"
                    "ージが表示される場合には、「テッセル工事写真帳」を起動し、本当に\r最新版にバージョンアップされているか確認願います。"));
            return false;
        }
        return true;
    }
    // For program 2 being installed is enough; no version is compared.
    if (number == 2) {
        folder = installed_program(QStringLiteral("tesselkoujisyasintyou2"));
        if (folder.isEmpty()) {
            if (messages) messages->plain(QStringLiteral("「テッセル工事写真帳２はまだこのパソコン\rにはインストールされていません。"));
            return false;
        }
        return true;
    }
    return false;
}
}  // namespace

int call_koujisyasintyou(const QString& folder, const QString& file, UserDialogs& dialogs, const ChildRunner& runChild) {
    QString program = folder + QStringLiteral("/leafbookmain");
    // The first program name is preferred and the second is the fallback, so one function can
    // start whichever of the two lies in the folder.
    if (!QFileInfo::exists(program)) program = folder + QStringLiteral("/leafbook2");
    if (!QFileInfo::exists(program)) dialogs.plain(QStringLiteral("error#5432 s=") + program);
    QStringList args;
    // The argument is passed even when file is empty, so the program then receives one empty
    // argument.
    args << command_line_path(file);
    if (!run_child(runChild, program, args)) dialogs.plain(QStringLiteral("error #77423-2"));
    return 1;
}

}  // namespace t4
