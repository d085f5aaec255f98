// What input assistance needs of the main program: folders, the guideline family and message
// boxes. Unset boxes are quiet; the main program routes them to its boxes, tests replace them.
// Settings, the trace log and the text helpers are common's.
#pragma once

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
    // Plain lower-case "error #" boxes.
    std::function<void(const QString& text)> show_message;
    // The information box "情報" (show_messageform).
    std::function<void(const QString& text)> show_messageform;
    // Yes/No question; true for Yes.
    std::function<bool(const QString& text)> ask_yes_no;
};

InputAssistHooks& ia_hooks();

// Calls through the hooks (with their defaults).
void ia_message(const QString& text);
void ia_messageform(const QString& text);
bool ia_ask(const QString& text);

}  // namespace t4
