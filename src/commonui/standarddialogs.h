// The program's own boxes and its file dialogs (commonui/filedialogs.h) behind UserDialogs.
#pragma once

#include "common/programinfo.h"
#include "common/userdialogs.h"
#include "commonui/messages.h"

namespace t4 {

class StandardDialogs : public UserDialogs {
public:
    // host: what the information and question boxes need of the program (guide window, printing);
    // title: the plain boxes' caption, the name of the program showing them (no default: a
    // program's boxes never borrow another's name).
    StandardDialogs(MessageBoxHost host, QString title) : host_(std::move(host)), title_(std::move(title)) {}

    void information(const QString& text) override;  // show_messageform
    void informationAt(const QString& text, const QPoint& at) override;
    void plain(const QString& text) override;        // message box with the title and OK
    int question(const QString& text, const QString& buttons) override;  // show_message2form
    int plainQuestion(const QString& text, const QString& buttons) override;
    QString openFile(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) override;
    // The program asks about overwriting itself, so the dialog does not.
    QString saveFile(QWidget* parent, const QString& caption, const QString& folder, const QString& name,
                     const QString& filter) override;
    const MessageBoxHost& host() const { return host_; }
    const QString& title() const { return title_; }

private:
    MessageBoxHost host_;
    QString title_;
};

}  // namespace t4
