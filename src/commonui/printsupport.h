// Qt's print support, opened on the first print instead of at start: the printer and its dialog
// live in our module that links it (printsupportmodule.h), so a program that links nothing else
// of it neither maps it nor resolves its symbols at start.
#pragma once

#include <QString>

#include <memory>

class QPrinter;
class QWidget;

namespace t4::printsupport {

// The program's printer (high resolution), made on the first call and kept until exit.
// Raises an error when the print support cannot be loaded.
QPrinter& programPrinter();

struct PrinterDeleter {
    void operator()(QPrinter* printer) const;
};
using PrinterPtr = std::unique_ptr<QPrinter, PrinterDeleter>;

// A printer of its own (high resolution), for a print whose settings are kept apart. Raises an
// error when the print support cannot be loaded.
PrinterPtr newPrinter();

// Most copies the print dialog takes; more are refused naming the field and the range.
inline constexpr int kMaxDialogCopies = 999;

// Qt's print dialog over the printer, printing to a file allowed unless toFile is false; true
// when accepted.
bool choosePrinter(QPrinter& printer, QWidget* parent, bool toFile = true);

// The refusal of too many copies in the print dialog.
QString too_many_copies_message(int maxCopies);

QString outputFileName(const QPrinter& printer);
void setOutputFileName(QPrinter& printer, const QString& name);
void setCopyCount(QPrinter& printer, int count);
void setFullPage(QPrinter& printer, bool full);
void setDocName(QPrinter& printer, const QString& name);
int resolution(const QPrinter& printer);
bool newPage(QPrinter& printer);

}  // namespace t4::printsupport
