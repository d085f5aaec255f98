/*
 * Forwards the printing calls to a table of function pointers that a separate module exports.
 * module() opens that module on the first call and keeps the table for the later ones. A printer
 * is both made and deleted through the table, so the code that allocated it also frees it.
 */
#include "commonui/printsupport.h"

#include "commonui/printsupportmodule.h"
#include "common/userdialogs.h"
#include "platform/errorchain.h"
#include "platform/lazylibrary.h"

namespace t4::printsupport {

namespace {

// The module, opened on the first call; raises an error when it cannot be loaded.
const PrintSupportModule& module() {
    // The initialiser runs once, so a null result is kept too: later calls raise the error again
    // without another attempt to load.
    static const PrintSupportModule* const m = [] {
        static plat::LazyLibrary lib(TESSEL_PRINT_SUPPORT_MODULE);
        return lib.moduleTable<PrintSupportModule>(kPrintSupportModuleEntry);
    }();
    if (!m)
        plat::fail(QStringLiteral("印刷機能（%1）を読み込めません。").arg(QString::fromLatin1(TESSEL_QTPRINTSUPPORT_SONAME)));
    return *m;
}

}  // namespace

QPrinter& programPrinter() {
    struct Kept {
        // Declared before printer because members initialise in this order and printer is made
        // through it.
        const PrintSupportModule& m = module();
        QPrinter* printer = m.newPrinter();
        ~Kept() { m.deletePrinter(printer); }
    };
    static Kept kept;
    return *kept.printer;
}

void PrinterDeleter::operator()(QPrinter* printer) const { module().deletePrinter(printer); }

PrinterPtr newPrinter() { return PrinterPtr(module().newPrinter()); }

QString too_many_copies_message(int maxCopies) {
    return QStringLiteral("入力ミス　部数は1～%1の範囲で入力して下さい。").arg(maxCopies);
}

bool choosePrinter(QPrinter& printer, QWidget* parent, bool toFile) {
    // The table takes a plain function pointer, so this lambda must capture nothing. With the
    // limit of 999, accepting 1000 shows the message and leaves the dialog open.
    return module().choosePrinter(&printer, parent, toFile, kMaxDialogCopies,
                                  [](int maxCopies) { program_dialogs().information(too_many_copies_message(maxCopies)); });
}

QString outputFileName(const QPrinter& printer) { return module().outputFileName(&printer); }

void setOutputFileName(QPrinter& printer, const QString& name) { module().setOutputFileName(&printer, name); }

void setCopyCount(QPrinter& printer, int count) { module().setCopyCount(&printer, count); }

void setFullPage(QPrinter& printer, bool full) { module().setFullPage(&printer, full); }

void setDocName(QPrinter& printer, const QString& name) { module().setDocName(&printer, name); }

int resolution(const QPrinter& printer) { return module().resolution(&printer); }

bool newPage(QPrinter& printer) { return module().newPage(&printer); }

}  // namespace t4::printsupport
