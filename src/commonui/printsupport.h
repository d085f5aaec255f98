// Qt's print support, opened on the first print instead of at start: the printer and its dialog
// live in our module that links it (printsupportmodule.h), so a program that links nothing else
// of it neither maps it nor resolves its symbols at start.
#pragma once

#include <QString>

class QPrinter;
class QWidget;

namespace t4::printsupport {

// The program's printer (high resolution), made on the first call and kept until exit.
// Raises an error when the print support cannot be loaded.
QPrinter& programPrinter();

// Qt's print dialog over the printer, printing to a file allowed; true when accepted.
bool choosePrinter(QPrinter& printer, QWidget* parent);

QString outputFileName(const QPrinter& printer);
void setOutputFileName(QPrinter& printer, const QString& name);

}  // namespace t4::printsupport
