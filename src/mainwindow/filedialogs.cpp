/*
 * Shows the file-open and file-save dialogs, through the hook in main_ui() when one is set and
 * otherwise through a StandardDialogs object made for that one call. The hook is looked up anew
 * each time.
 */
#include "commonui/standarddialogs.h"
#include "mainwindow/mainhooks.h"

namespace t4 {

QString ui_open_file(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) {
    if (main_ui().openFile) return main_ui().openFile(parent, caption, folder, filter);
    return StandardDialogs().openFile(parent, caption, folder, filter);
}

QString ui_save_file(QWidget* parent, const QString& caption, const QString& folder, const QString& name,
                     const QString& filter) {
    if (main_ui().saveFile) return main_ui().saveFile(parent, caption, folder, name, filter);
    return StandardDialogs().saveFile(parent, caption, folder, name, filter);
}

}  // namespace t4
