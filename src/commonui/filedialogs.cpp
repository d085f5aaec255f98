#include "commonui/filedialogs.h"

#include "platformui/screenfit.h"
#include "platformui/windowplace.h"

namespace t4 {

void place_file_dialog(QFileDialog& dlg) {
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    // At the size it shows with, framed as the window system frames the program's dialogs.
    dlg.adjustSize();
    dlg.winId();
    QWidget* opener = dlg.parentWidget() ? dlg.parentWidget()->window() : nullptr;
    const bool shown = opener && opener->isVisible() && !opener->isMinimized();
    plat::centre_beside_helper(&dlg, shown ? plat::framed(opener) : QRect());
}

QString run_file_dialog(QFileDialog& dlg) {
    place_file_dialog(dlg);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return QString();
    return dlg.selectedFiles().first();
}

QString open_file_name(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                       QFileDialog::Options options) {
    QFileDialog dlg(parent, caption, folder, filter);
    dlg.setOptions(options);
    dlg.setFileMode(QFileDialog::ExistingFile);
    return run_file_dialog(dlg);
}

QString save_file_name(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                       QFileDialog::Options options, const QString& name) {
    QFileDialog dlg(parent, caption, folder, filter);
    dlg.setOptions(options);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    if (!name.isEmpty()) dlg.selectFile(name);
    return run_file_dialog(dlg);
}

QString existing_folder(QWidget* parent, const QString& caption, const QString& folder) {
    QFileDialog dlg(parent, caption, folder);
    dlg.setOptions(QFileDialog::ShowDirsOnly);
    dlg.setFileMode(QFileDialog::Directory);
    return run_file_dialog(dlg);
}

}  // namespace t4
