// The print dialog in front of the line printing.
#include "commonui/printlines.h"
#include "commonui/printsupport.h"

namespace t4 {

void printstringlist(const QStringList& alist, int starty, QWidget* parent, const PrinterChooser& choose,
                     int restartAt) {
    // The program's printer: the choice made in the dialog holds for the next print.
    QPrinter& printer = printsupport::programPrinter();
    const bool accepted = choose ? choose(printer, parent) : printsupport::choosePrinter(printer, parent);
    if (!accepted) return;
    print_lines_on(printer, alist, starty, restartAt);
}

}  // namespace t4
