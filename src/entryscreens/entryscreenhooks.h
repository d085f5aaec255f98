// What the index screens need of the main window and the program around them. The main window
// fills these at start-up; unset entries fall back to the program's message boxes, file dialog
// and browser, to work type 1 and to doing nothing.
#pragma once

#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

namespace t4 {

struct EntryScreenHooks {
    std::function<int()> worktype;                      // work type 0..9 of the open project
    std::function<void()> flageditt;                    // marks the project modified
    std::function<void(int)> zshow_guide;
    std::function<void(int)> zshow_guide_once;
    std::function<void(int)> zclose_guide_on_enter;
    std::function<void(int)> open_help;                 // help topic by context number
    std::function<void(bool)> set_timer_work_paused;    // the main window's one-second timer
    std::function<void(const QString&)> info;           // information box "情報"
    std::function<void(const QString&)> plain;          // plain box for lower-case states
    std::function<bool(const QString&)> ask_ok_cancel;  // true for OK
    std::function<bool(const QString&)> ask_yes_no;     // true for Yes
    // Copies a linked document file into the work's import folder (filetorikomi).
    std::function<void(const QString& file)> filetorikomi;
    // Open-file dialog; empty = cancelled.
    std::function<QString(QWidget* parent, const QString& caption, const QString& filter)> open_file;
    std::function<void(const QUrl&)> open_url;
    // Modal windows of the screens (the work-type chooser, the export-file chooser): tests answer
    // them here. Unset: QDialog::exec.
    std::function<int(QWidget* dialog)> exec_dialog;
};

EntryScreenHooks& entryscreen_hooks();

int es_worktype();
void es_flageditt();
void es_guide(int n);
void es_guide_once(int n);
void es_close_guide(int entry);
void es_info(const QString& text);
void es_plain(const QString& text);
bool es_ask_ok_cancel(const QString& text);
bool es_ask_yes_no(const QString& text);
void es_filetorikomi(const QString& file);
QString es_open_file(QWidget* parent, const QString& caption, const QString& filter);
void es_open_url(const QUrl& url);
int es_exec(QWidget* dialog);

// Web pages the screens open (outside services).
inline const QString kBoundaryServiceUrl = QStringLiteral("https://vldb.gsi.go.jp/sokuchi/surveycalc/main.html");
inline const QString kCorinsUrl = QStringLiteral("https://cthp.jacic.or.jp/corins/");
inline const QString kTecrisUrl = QStringLiteral("https://cthp.jacic.or.jp/tecris/");
inline const QString kAgrisUrl = QStringLiteral("https://www.maff.go.jp/j/nousin/seko/nouhin_youryou/");

}  // namespace t4
