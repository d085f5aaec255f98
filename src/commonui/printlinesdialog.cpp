// The print dialog in front of the line printing.
#include "commonui/printlines.h"
#include "commonui/printsupport.h"

namespace t4 {

namespace {

PrintDialogHook& dialogHook() {
    static PrintDialogHook hook;
    return hook;
}

}  // namespace

void set_print_dialog_hook(PrintDialogHook hook) { dialogHook() = std::move(hook); }

void printstringlist(const QStringList& alist, int starty, QWidget* parent) {
    // The program's printer: the choice made in the dialog holds for the next print.
    QPrinter& printer = printsupport::programPrinter();
    bool accepted = false;
    if (dialogHook()) {
        accepted = dialogHook()(printer, parent);
    } else {
        accepted = printsupport::choosePrinter(printer, parent);
    }
    if (!accepted) return;
    print_lines_on(printer, alist, starty);
}

}  // namespace t4
