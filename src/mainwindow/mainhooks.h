// How the main program's shell talks to the user. Message boxes and file dialogs go through
// MainUi so that tests can answer them.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "common/userdialogs.h"

class QDialog;
class QWidget;

namespace t4 {

// Results of the question box (show_message2form).
constexpr int kResultYes = 6;
constexpr int kResultNo = 7;
constexpr int kResultAbort = 3;

struct MainUi {
    // Information box "情報" (show_messageform).
    std::function<void(const QString&)> info;
    // Plain box (lower-case "error #" states and short notices).
    std::function<void(const QString&)> plain;
    // Question box with a token list ("mbyes,mbno,mbabort"); the pressed button's result.
    std::function<int(const QString& text, const QString& buttons)> ask;
    // Save and open file dialogs; empty result = cancelled.
    std::function<QString(QWidget* parent, const QString& caption, const QString& folder, const QString& name,
                          const QString& filter)>
        saveFile;
    std::function<QString(QWidget* parent, const QString& caption, const QString& folder, const QString& filter)>
        openFile;
    // Runs the welcome window before the start dialog; unset: exec().
    std::function<int(QDialog* dialog)> welcome;
};
MainUi& main_ui();

void ui_info(const QString& text);
void ui_plain(const QString& text);
int ui_ask(const QString& text, const QString& buttons);
bool ui_yesno(const QString& text);
// File dialogs through the hooks, else Qt's own; filter in "caption|patterns" form.
QString ui_open_file(QWidget* parent, const QString& caption, const QString& folder, const QString& filter);
QString ui_save_file(QWidget* parent, const QString& caption, const QString& folder, const QString& name,
                     const QString& filter);

// The main program's boxes and file dialogs as UserDialogs, for the screens that take them.
UserDialogs& main_dialogs();

}  // namespace t4
