#include "ledger/ledgercommands.h"
#include "mainwindow/mainhooks.h"

#include <QFileDialog>

namespace t4 {

QString ui_open_file(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) {
    if (main_ui().openFile) return main_ui().openFile(parent, caption, folder, filter);
    return QFileDialog::getOpenFileName(parent, caption, folder, qt_filter(filter), nullptr,
                                        QFileDialog::DontUseNativeDialog);
}

QString ui_save_file(QWidget* parent, const QString& caption, const QString& folder, const QString& name,
                     const QString& filter) {
    if (main_ui().saveFile) return main_ui().saveFile(parent, caption, folder, name, filter);
    QFileDialog dlg(parent, caption, folder, qt_filter(filter));
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setOption(QFileDialog::DontConfirmOverwrite);  // the program asks itself
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.selectFile(name);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return QString();
    return dlg.selectedFiles().first();
}

}  // namespace t4
