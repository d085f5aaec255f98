#include "commonui/standarddialogs.h"

#include "commonui/messages.h"

#include <QFileDialog>

namespace t4 {

void StandardDialogs::information(const QString& text) { show_messageform(text, host_); }

void StandardDialogs::plain(const QString& text) { show_plain_message(text); }

int StandardDialogs::question(const QString& text, const QString& buttons) {
    return show_message2form(text, 0, buttons, 0, host_);
}

QString StandardDialogs::openFile(QWidget* parent, const QString& caption, const QString& folder,
                                  const QString& filter) {
    return QFileDialog::getOpenFileName(parent, caption, folder, file_dialog_filter(filter), nullptr,
                                        QFileDialog::DontUseNativeDialog);
}

QString StandardDialogs::saveFile(QWidget* parent, const QString& caption, const QString& folder,
                                  const QString& name, const QString& filter) {
    QFileDialog dlg(parent, caption, folder, file_dialog_filter(filter));
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setOption(QFileDialog::DontConfirmOverwrite);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.selectFile(name);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return QString();
    return dlg.selectedFiles().first();
}

}  // namespace t4
