// The file and folder dialogs of the four programs: Qt's own widget dialog (never the platform's,
// which cannot be placed), its frame centred over the window that opens it (over the screen when
// that is not shown) and never where the window manager would put it. A guide up that the dialog
// would cover stands beside it, the two centred as a pair (plat::centre_beside_helper), and goes
// back when the dialog closes. Every file dialog is opened here: the window tour checks that no
// other source file opens one.
#pragma once

#include <QFileDialog>
#include <QString>

class QWidget;

namespace t4 {

// Places the dialog as above, its detail view's type and date columns wide enough for their
// Japanese texts and the dialog for a name beside them; call before it is shown.
void place_file_dialog(QFileDialog& dlg);

// Places the dialog and runs it; the chosen file or folder, empty when cancelled.
QString run_file_dialog(QFileDialog& dlg);

// The file to open, the file to save (`name` proposed in the folder) and the existing folder;
// filters in Qt's form ("説明 (*.ext)"). Empty: cancelled.
QString open_file_name(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                       QFileDialog::Options options = {});
QString save_file_name(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                       QFileDialog::Options options = {}, const QString& name = QString());
QString existing_folder(QWidget* parent, const QString& caption, const QString& folder);

}  // namespace t4
