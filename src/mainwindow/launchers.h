// Starting the other programs: the viewer, the photo sorter, the checking tools and the album
// programs. Each runs as a child process with an argument list; the main program waits for it
// while its own events go on.
#pragma once

#include "common/userdialogs.h"
#include <QString>
#include <QStringList>
#include <functional>

namespace t4 {

// Starts a program with its arguments and waits for its end; false when it could not start.
using ChildRunner = std::function<bool(const QString& program, const QStringList& args)>;
// Runs the child through `runner`, or run_child_process when it is empty.
bool run_child(const ChildRunner& runner, const QString& program, const QStringList& args);
// The default runner: QProcess, events processed while waiting.
bool run_child_process(const QString& program, const QStringList& args);

// A path for another program's command line: every blank written as two underscores.
QString command_line_path(const QString& path);

QString viewer_folder(const QString& exefolder);
QString viewer_program(const QString& exefolder);
QString sorter_program(const QString& exefolder);
// The delivery's index file for the work type, empty when it does not exist.
QString viewer_index_file(const QString& deliveryfolder, int worktype);

// What the launchers need of the main window.
struct LaunchContext {
    explicit LaunchContext(UserDialogs& d) : dialogs(d) {}
    UserDialogs& dialogs;
    QString exefolder;
    QString deliveryfolder;
    int worktype = 1;
    int kijyunkind = 0;
    std::function<void()> hideMain;     // minimise or move off screen
    std::function<void()> restoreMain;  // back again
    ChildRunner runChild;               // empty: run_child_process
};

// call_viewer: the viewer on the delivery, waited for. False when the viewer is missing.
bool call_viewer(const LaunchContext& c);
// start_sortdesk_direct: the photo sorter without arguments, waited for.
void start_sortdesk_direct(const LaunchContext& c);
// call_checksystem: the checking tool of the guideline family; false when none is installed.
bool call_checksystem(const LaunchContext& c);

// Installed companion programs are named in the settings section インストール済み: key = the
// program's name, value = its folder or program file. Empty when not installed.
QString installed_program(const QString& name);
// Checking tools: kind 0 Check_C, 1 Check_E, 2 Check_M; the agricultural CSCHECK.
QString find_check_tool(int kind);
QString find_check_tool_agri();
// A construction checking tool of an older edition (its path holds Chk_C2 .. Chk_C6).
bool is_old_check_tool(const QString& path);

// Version text "8.59" as the number 859: the first character and characters 3 and 4; -1 when
// that is no number.
int album_version_number(const QString& version);
// is_album_program_new_enough: album program 1 or 2 installed (and program 1 at least 8.59);
// with messages the refusal is told there.
bool is_album_program_new_enough(int number, UserDialogs* messages, QString& folder);
// call_koujisyasintyou: the album program with the file (may be empty), run through runChild;
// returns 1.
int call_koujisyasintyou(const QString& folder, const QString& file, UserDialogs& dialogs, const ChildRunner& runChild);

}  // namespace t4
