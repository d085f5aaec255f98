// The print dialog in front of the line printing.
#include "commonui/printlines.h"

#include <QPrintDialog>
#include <QPrinter>

namespace t4 {

namespace {

PrintDialogHook& dialogHook() {
    static PrintDialogHook hook;
    return hook;
}

// The program's printer: the choice made in the dialog holds for the next print.
QPrinter& programPrinter() {
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

}  // namespace

void set_print_dialog_hook(PrintDialogHook hook) { dialogHook() = std::move(hook); }

void printstringlist(const QStringList& alist, int starty, QWidget* parent) {
    QPrinter& printer = programPrinter();
    bool accepted = false;
    if (dialogHook()) {
        accepted = dialogHook()(printer, parent);
    } else {
        QPrintDialog dialog(&printer, parent);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (!accepted) return;
    print_lines_on(printer, alist, starty);
}

}  // namespace t4
