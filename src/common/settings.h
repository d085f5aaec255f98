// Settings file access (tessel4.ini, todoufuken.ini), the trace log _log.txt and the small
// checked conversions used while reading settings.
#pragma once

#include <QString>
#include <functional>

namespace t4 {

// Shows a plain message box with the program title and an OK button. Unset means the default
// box (install_default_boxes of commonui; without it the log); a test may route it elsewhere.
using MessageBoxHook = std::function<void(const QString& text)>;
extern MessageBoxHook messagebox_hook;
// Shows text through messagebox_hook (or the default box).
void show_plain_message(const QString& text);

// Asks a question with the buttons of a token list ("mbyes,mbno") and returns the pressed
// button's result (はい 6, いいえ 7, OK 1, キャンセル 2, 中止 3). Unset means the default box
// (without one, 0: no button pressed).
using QuestionHook = std::function<int(const QString& text, const QString& buttons)>;
extern QuestionHook question_hook;
int ask_question(const QString& text, const QString& buttons);
// The boxes used when the hooks above are unset; the widget programs install them at start-up.
extern MessageBoxHook default_messagebox;
extern QuestionHook default_question;
constexpr int kAnswerYes = 6;
constexpr int kAnswerNo = 7;
constexpr int kAnswerOk = 1;

// Value of key in section of tessel4.ini, or def when the file, section or key is missing.
// Never creates the file.
QString read_setting(const QString& section, const QString& key, const QString& def);
// Writes the value, creating file, section and key as needed. A file that cannot be written
// raises plat::Error "Error #10195" in front of a Japanese reason.
void write_setting(const QString& section, const QString& key, const QString& value);
// As read_setting, on todoufuken.ini; the file is created empty first when missing.
QString read_todoufuken_setting(const QString& section, const QString& key, const QString& def);

// Appends the text and a CR LF to _log.txt (CP932). A log that cannot be opened raises
// plat::Error "Error #10190" in front of a Japanese reason.
void append_log(const QString& text);
// Empties _log.txt (start of a run).
void clear_log();

// The integer value of text; when text is no integer, shows "strtoint_error #" + tag + "  " + text
// and returns 0.
int strtoint_checked(const QString& text, const QString& tag);

}  // namespace t4
