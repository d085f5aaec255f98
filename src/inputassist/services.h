// What input assistance needs of the main program: folders, the guideline family, settings,
// the trace log, message boxes and the shared text helpers. Unset hooks fall back to the main
// program's settings file and trace log (once their paths are set), its text helpers, and
// quiet messages; the main program routes the messages to its boxes, tests replace any hook.
#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

namespace t4 {

struct InputAssistEnv {
    QString exefolder;        // program folder (shipped data)
    QString datafolder;       // data folder: rules file, phrase master and its folders
    QString userdatafolder;   // per-user data folder
    bool vistalayoutflag = true;
    bool initialise_flag = false;
    bool developer_folder = false;  // the maker's development copy
    QString version_label = QStringLiteral("3.69      -20190326");
    int kijyunkind = 0;       // guideline family 0..10
};

InputAssistEnv& ia_env();

struct InputAssistHooks {
    std::function<QString(const QString& section, const QString& key, const QString& def)> read_setting;
    std::function<void(const QString& section, const QString& key, const QString& value)> write_setting;
    std::function<void(const QString& line)> append_log;
    // Plain lower-case "error #" boxes.
    std::function<void(const QString& text)> show_message;
    // The information box "情報" (show_messageform).
    std::function<void(const QString& text)> show_messageform;
    // Yes/No question; true for Yes.
    std::function<bool(const QString& text)> ask_yes_no;
    // Half-width katakana to full-width, full-width digits and Latin letters to ASCII.
    std::function<QString(const QString& text)> convert_zenhan_sub;
    std::function<QDateTime()> now;
};

InputAssistHooks& ia_hooks();

// Calls through the hooks (with their defaults).
QString ia_read_setting(const QString& section, const QString& key, const QString& def);
void ia_write_setting(const QString& section, const QString& key, const QString& value);
void ia_log(const QString& line);
void ia_message(const QString& text);
void ia_messageform(const QString& text);
bool ia_ask(const QString& text);
QString ia_convert_zenhan_sub(const QString& text);
QDateTime ia_now();

}  // namespace t4
