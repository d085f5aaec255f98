#include "commonui/printsupport.h"

#include "commonui/printsupportmodule.h"
#include "platform/errorchain.h"
#include "platform/lazylibrary.h"

namespace t4::printsupport {

namespace {

// The module, opened on the first call; raises an error when it cannot be loaded.
const PrintSupportModule& module() {
    static const PrintSupportModule* const m = [] {
        static plat::LazyLibrary lib(TESSEL_PRINT_SUPPORT_MODULE);
        const auto entry = reinterpret_cast<decltype(&tessel_print_support_module)>(lib.symbol(kPrintSupportModuleEntry));
        return entry ? entry() : nullptr;
    }();
    if (!m)
        plat::fail(QStringLiteral("印刷機能（%1）を読み込めません。").arg(QString::fromLatin1(TESSEL_QTPRINTSUPPORT_SONAME)));
    return *m;
}

}  // namespace

QPrinter& programPrinter() {
    struct Kept {
        const PrintSupportModule& m = module();
        QPrinter* printer = m.newPrinter();
        ~Kept() { m.deletePrinter(printer); }
    };
    static Kept kept;
    return *kept.printer;
}

bool choosePrinter(QPrinter& printer, QWidget* parent) { return module().choosePrinter(&printer, parent); }

QString outputFileName(const QPrinter& printer) { return module().outputFileName(&printer); }

void setOutputFileName(QPrinter& printer, const QString& name) { module().setOutputFileName(&printer, name); }

}  // namespace t4::printsupport
