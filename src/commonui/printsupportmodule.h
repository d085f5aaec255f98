// The print support's module: Qt's print support is linked by a small module of ours
// (commonui/printmodule), opened on the first print, so a program start neither maps it nor
// resolves its symbols. The module exports one C entry returning this table.
#pragma once

#include <QString>

class QPrinter;
class QWidget;

namespace t4::printsupport {

struct PrintSupportModule {
    QPrinter* (*newPrinter)();  // high resolution
    void (*deletePrinter)(QPrinter* printer);
    // Qt's print dialog over the printer, printing to a file allowed or not; true when accepted.
    // Its copies take any typed number; one above maxCopies is refused through refuse(maxCopies)
    // and the dialog stays.
    bool (*choosePrinter)(QPrinter* printer, QWidget* parent, bool toFile, int maxCopies, void (*refuse)(int maxCopies));
    QString (*outputFileName)(const QPrinter* printer);
    void (*setOutputFileName)(QPrinter* printer, const QString& name);
    void (*setCopyCount)(QPrinter* printer, int count);
    void (*setFullPage)(QPrinter* printer, bool full);
    void (*setDocName)(QPrinter* printer, const QString& name);
    int (*resolution)(const QPrinter* printer);
    bool (*newPage)(QPrinter* printer);
};

inline constexpr char kPrintSupportModuleEntry[] = "tessel_print_support_module";

}  // namespace t4::printsupport

extern "C" const t4::printsupport::PrintSupportModule* tessel_print_support_module();
