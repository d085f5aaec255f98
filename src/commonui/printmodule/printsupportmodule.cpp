// The module that links Qt's print support: the printer and its dialog.
#include "commonui/printsupportmodule.h"

#include <QPrintDialog>
#include <QPrinter>

namespace {

QPrinter* newPrinter() { return new QPrinter(QPrinter::HighResolution); }

void deletePrinter(QPrinter* printer) { delete printer; }

bool choosePrinter(QPrinter* printer, QWidget* parent) {
    QPrintDialog dialog(printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    return dialog.exec() == QDialog::Accepted;
}

QString outputFileName(const QPrinter* printer) { return printer->outputFileName(); }

void setOutputFileName(QPrinter* printer, const QString& name) { printer->setOutputFileName(name); }

const t4::printsupport::PrintSupportModule kModule{&newPrinter, &deletePrinter, &choosePrinter, &outputFileName,
                                                   &setOutputFileName};

}  // namespace

extern "C" __attribute__((visibility("default"))) const t4::printsupport::PrintSupportModule*
tessel_print_support_module() {
    return &kModule;
}
