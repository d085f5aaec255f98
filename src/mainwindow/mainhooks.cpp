/*
 * Sends the main window's messages and questions through replaceable callbacks: a hook set in the
 * shared MainUi object is called, otherwise the standard form is shown. The UserDialogs object
 * handed out at the end only forwards to the ui_ functions, and these look at the hooks on each
 * call, so a hook set later also reaches code that already holds the reference.
 */
#include "mainwindow/mainhooks.h"

#include "commonui/messages.h"
#include "common/settings.h"

namespace t4 {

MainUi& main_ui() {
    static MainUi ui;
    return ui;
}

void ui_info(const QString& text) {
    if (main_ui().info) main_ui().info(text);
    else show_messageform(text);
}

void ui_plain(const QString& text) {
    if (main_ui().plain) main_ui().plain(text);
    else show_plain_message(text);
}

int ui_ask(const QString& text, const QString& buttons) {
    if (main_ui().ask) return main_ui().ask(text, buttons);
    return show_message2form(text, 0, buttons, 0);
}

// An answer other than kResultYes counts as no, including a box closed without a choice.
bool ui_yesno(const QString& text) { return ui_ask(text, QStringLiteral("mbyes,mbno")) == kResultYes; }

namespace {

class MainUiDialogs : public UserDialogs {
public:
    void information(const QString& text) override { ui_info(text); }
    void plain(const QString& text) override { ui_plain(text); }
    int question(const QString& text, const QString& buttons) override { return ui_ask(text, buttons); }
    QString openFile(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) override {
        return ui_open_file(parent, caption, folder, filter);
    }
    QString saveFile(QWidget* parent, const QString& caption, const QString& folder, const QString& name,
                     const QString& filter) override {
        return ui_save_file(parent, caption, folder, name, filter);
    }
};

}  // namespace

UserDialogs& main_dialogs() {
    static MainUiDialogs dialogs;
    return dialogs;
}

}  // namespace t4
