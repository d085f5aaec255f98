// The program's own boxes and Qt's file dialogs behind UserDialogs.
#pragma once

#include "common/userdialogs.h"
#include "commonui/messages.h"

namespace t4 {

class StandardDialogs : public UserDialogs {
public:
    // host: what the information and question boxes need of the program (guide window, printing).
    explicit StandardDialogs(MessageBoxHost host = {}) : host_(std::move(host)) {}

    void information(const QString& text) override;  // show_messageform
    void plain(const QString& text) override;        // show_plain_message
    int question(const QString& text, const QString& buttons) override;  // show_message2form
    QString openFile(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) override;
    // The program asks about overwriting itself, so the dialog does not.
    QString saveFile(QWidget* parent, const QString& caption, const QString& folder, const QString& name,
                     const QString& filter) override;
    const MessageBoxHost& host() const { return host_; }

private:
    MessageBoxHost host_;
};

}  // namespace t4
