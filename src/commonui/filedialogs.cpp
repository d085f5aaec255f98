#include "commonui/filedialogs.h"

#include "platformui/screenfit.h"
#include "platformui/windowplace.h"

#include <algorithm>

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

namespace {

QString run_dialog(QFileDialog& dlg) {
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return QString();
    return dlg.selectedFiles().first();
}

}  // namespace

QString run_file_dialog(QFileDialog& dlg) {
    place_file_dialog(dlg);
    return run_dialog(dlg);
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

std::optional<SideBySide> side_by_side(const QRect& area, const QSize& dialog, int dialogLeast, const QRect& window,
                                       int windowLeast) {
    if (area.isEmpty()) return std::nullopt;
    const int dialogWidth = std::min(dialog.width(), area.width() - windowLeast);
    if (dialogWidth < dialogLeast) return std::nullopt;
    SideBySide s;
    const int dialogHeight = std::min(dialog.height(), area.height());
    s.dialog = QRect(area.left(), area.top() + (area.height() - dialogHeight) / 2, dialogWidth, dialogHeight);
    const int height = std::min(window.height(), area.height());
    const int top = std::clamp(window.top(), area.top(), area.bottom() + 1 - height);
    s.window = QRect(s.dialog.right() + 1, top, area.right() - s.dialog.right(), height);
    return s;
}

QString save_file_name_beside(QWidget* inSight, const QString& caption, const QString& folder, const QString& filter,
                              QFileDialog::Options options) {
    QWidget* window = inSight ? inSight->window() : nullptr;
    QFileDialog dlg(window, caption, folder, filter);
    dlg.setOptions(options);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.adjustSize();
    dlg.winId();
    if (!window || !window->isVisible() || window->isMinimized()) return run_file_dialog(dlg);
    const QMargins dialogFrame = plat::frame_margins(&dlg), windowFrame = plat::frame_margins(window);
    // The window keeps room for what it shows beside `inSight` and a third of the screen for it.
    const QRect area = plat::work_area(window);
    const int around = plat::framed(window).width() - inSight->width();
    const int windowLeast = std::max(window->minimumSizeHint().width() + windowFrame.left() + windowFrame.right(),
                                     around + area.width() / 3);
    const int dialogLeast = dlg.minimumSizeHint().width() + dialogFrame.left() + dialogFrame.right();
    const std::optional<SideBySide> s =
        side_by_side(area, plat::framed(&dlg).size(), dialogLeast, plat::framed(window), windowLeast);
    if (!s) return run_file_dialog(dlg);
    const bool maximized = window->isMaximized();
    const QRect before = window->geometry();
    if (maximized) window->showNormal();
    window->setGeometry(s->window.marginsRemoved(windowFrame));
    dlg.setGeometry(s->dialog.marginsRemoved(dialogFrame));
    const QString chosen = run_dialog(dlg);
    if (maximized)
        window->showMaximized();
    else
        window->setGeometry(before);
    return chosen;
}

}  // namespace t4
