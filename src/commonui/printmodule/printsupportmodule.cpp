// The module that links Qt's print support: the printer and its dialog.
#include "commonui/printsupportmodule.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>

#include <limits>

namespace {

// Qt's spin box of copies stops at its maximum while typing, so 100000 stays as "100" without a
// word: it takes any number here, and accepting refuses one out of range.
class CheckedPrintDialog : public QPrintDialog {
public:
    CheckedPrintDialog(QPrinter* printer, QWidget* parent, int maxCopies, void (*refuse)(int))
        : QPrintDialog(printer, parent), maxCopies_(maxCopies), refuse_(refuse) {
        copies_ = findChild<QSpinBox*>(QStringLiteral("copies"));
        if (copies_) copies_->setMaximum(std::numeric_limits<int>::max());
        // Qt offers a file named after the document ("Print Out.pdf"): a Japanese name instead,
        // in the folder Qt chose. A file chosen before stays.
        if (printer->outputFileName().isEmpty())
            if (auto* file = findChild<QLineEdit*>(QStringLiteral("filename"))) {
                const QString text = file->text();
                const QString folder = text.endsWith(QLatin1Char('/')) ? text.chopped(1) : QFileInfo(text).path();
                file->setText(folder + QStringLiteral("/印刷.pdf"));
            }
    }

    void accept() override {
        if (copies_ && copies_->isEnabled() && copies_->value() > maxCopies_) {
            refuse_(maxCopies_);
            copies_->setFocus();
            copies_->selectAll();
            return;
        }
        QPrintDialog::accept();
    }

private:
    int maxCopies_;
    void (*refuse_)(int);
    QSpinBox* copies_ = nullptr;
};

QPrinter* newPrinter() { return new QPrinter(QPrinter::HighResolution); }

void deletePrinter(QPrinter* printer) { delete printer; }

bool choosePrinter(QPrinter* printer, QWidget* parent, bool toFile, int maxCopies, void (*refuse)(int)) {
    CheckedPrintDialog dialog(printer, parent, maxCopies, refuse);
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
