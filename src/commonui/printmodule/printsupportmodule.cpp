// The module that links Qt's print support: the printer and its dialog.
#include "commonui/printsupportmodule.h"

#include <QPrintDialog>
#include <QPrinter>

namespace {

QPrinter* newPrinter() { return new QPrinter(QPrinter::HighResolution); }

void deletePrinter(QPrinter* printer) { delete printer; }

bool choosePrinter(QPrinter* printer, QWidget* parent, bool toFile) {
    QPrintDialog dialog(printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, toFile);
    return dialog.exec() == QDialog::Accepted;
}

QString outputFileName(const QPrinter* printer) { return printer->outputFileName(); }

void setOutputFileName(QPrinter* printer, const QString& name) { printer->setOutputFileName(name); }

void setCopyCount(QPrinter* printer, int count) { printer->setCopyCount(count); }

void setFullPage(QPrinter* printer, bool full) { printer->setFullPage(full); }

void setDocName(QPrinter* printer, const QString& name) { printer->setDocName(name); }

int resolution(const QPrinter* printer) { return printer->resolution(); }

bool newPage(QPrinter* printer) { return printer->newPage(); }

const t4::printsupport::PrintSupportModule kModule{&newPrinter,   &deletePrinter, &choosePrinter, &outputFileName,
                                                   &setOutputFileName, &setCopyCount, &setFullPage, &setDocName,
                                                   &resolution,   &newPage};

}  // namespace

extern "C" __attribute__((visibility("default"))) const t4::printsupport::PrintSupportModule*
tessel_print_support_module() {
    return &kModule;
}
