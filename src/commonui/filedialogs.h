// The file and folder dialogs of the four programs: Qt's own widget dialog (never the platform's,
// which cannot be placed), its frame centred over the window that opens it (over the screen when
// that is not shown) and never where the window manager would put it. A guide up that the dialog
// would cover stands beside it, the two centred as a pair (plat::centre_beside_helper), and goes
// back when the dialog closes. Every file dialog is opened here: the window tour checks that no
// other source file opens one.
#pragma once

#include <QFileDialog>
#include <QRect>
#include <QString>

#include <optional>

class QWidget;

namespace t4 {

// Places the dialog as above, wide enough for Japanese types and dates and a name beside them, its
// detail view's columns fitted to the texts of the folder shown (plat::fit_file_dialog_columns);
// call before it is shown.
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

// Frames of a dialog and a window standing side by side in a work area: the dialog at the left,
// centred from top to bottom, narrowed down to dialogLeast where the window would otherwise get
// less than windowLeast; the window in the rest of the width, its top and height kept inside the
// area. None when the two do not fit beside each other.
struct SideBySide {
    QRect dialog, window;
};
std::optional<SideBySide> side_by_side(const QRect& area, const QSize& dialog, int dialogLeast, const QRect& window,
                                       int windowLeast);

// The file to save, for what the control `inSight` shows (a page named as a template): the dialog
// stands at the left of the work area and the control's window beside it, moved and narrowed into
// the rest (the control keeping a third of the screen's width) while the dialog is up and put back
// afterwards, so that what is named stays in sight. Where the two do not fit side by side the
// dialog is placed as the others are.
QString save_file_name_beside(QWidget* inSight, const QString& caption, const QString& folder, const QString& filter,
                              QFileDialog::Options options = {});

}  // namespace t4
