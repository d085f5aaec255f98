#include "commonui/printsupport.h"

#include "platform/errorchain.h"
#include "platform/lazylibrary.h"

#include <QPrintDialog>
#include <QPrinter>

namespace t4::printsupport {

namespace {

// Members called as functions taking the object first, as the C++ ABI passes it.
struct Members {
    void (*newPrinter)(QPrinter*, QPrinter::PrinterMode) = nullptr;
    void (*deletePrinter)(QPrinter*) = nullptr;
    QString (*outputFileName)(const QPrinter*) = nullptr;
    void (*setOutputFileName)(QPrinter*, const QString&) = nullptr;
    void (*newDialog)(QPrintDialog*, QPrinter*, QWidget*) = nullptr;
    void (*deleteDialog)(QPrintDialog*) = nullptr;
    void (*setOption)(QPrintDialog*, QAbstractPrintDialog::PrintDialogOption, bool) = nullptr;
    int (*exec)(QPrintDialog*) = nullptr;
};

const Members& members() {
    static const Members m = [] {
        static plat::LazyLibrary lib(TESSEL_QTPRINTSUPPORT_SONAME);
        Members r;
        r.newPrinter = lib.function<decltype(r.newPrinter)>("_ZN8QPrinterC1ENS_11PrinterModeE");
        r.deletePrinter = lib.function<decltype(r.deletePrinter)>("_ZN8QPrinterD1Ev");
        r.outputFileName = lib.function<decltype(r.outputFileName)>("_ZNK8QPrinter14outputFileNameEv");
        r.setOutputFileName = lib.function<decltype(r.setOutputFileName)>("_ZN8QPrinter17setOutputFileNameERK7QString");
        r.newDialog = lib.function<decltype(r.newDialog)>("_ZN12QPrintDialogC1EP8QPrinterP7QWidget");
        r.deleteDialog = lib.function<decltype(r.deleteDialog)>("_ZN12QPrintDialogD1Ev");
        r.setOption = lib.function<decltype(r.setOption)>(
            "_ZN12QPrintDialog9setOptionEN20QAbstractPrintDialog17PrintDialogOptionEb");
        r.exec = lib.function<decltype(r.exec)>("_ZN12QPrintDialog4execEv");
        const bool all = r.newPrinter && r.deletePrinter && r.outputFileName && r.setOutputFileName && r.newDialog &&
                         r.deleteDialog && r.setOption && r.exec;
        return all ? r : Members();
    }();
    if (!m.newPrinter)
        plat::fail(QStringLiteral("印刷機能（%1）を読み込めません。").arg(QString::fromLatin1(TESSEL_QTPRINTSUPPORT_SONAME)));
    return m;
}

// Room for an object the library makes.
template <class T>
struct Room {
    alignas(T) unsigned char bytes[sizeof(T)];
    T* get() { return reinterpret_cast<T*>(bytes); }
};

}  // namespace

QPrinter& programPrinter() {
    struct Kept {
        Room<QPrinter> room;
        const Members& m = members();
        Kept() { m.newPrinter(room.get(), QPrinter::HighResolution); }
        ~Kept() { m.deletePrinter(room.get()); }
    };
    static Kept printer;
    return *printer.room.get();
}

bool choosePrinter(QPrinter& printer, QWidget* parent) {
    const Members& m = members();
    Room<QPrintDialog> room;
    m.newDialog(room.get(), &printer, parent);
    struct Delete {
        const Members& m;
        QPrintDialog* d;
        ~Delete() { m.deleteDialog(d); }
    } del{m, room.get()};
    m.setOption(room.get(), QAbstractPrintDialog::PrintToFile, true);
    return m.exec(room.get()) == QDialog::Accepted;
}

QString outputFileName(const QPrinter& printer) { return members().outputFileName(&printer); }

void setOutputFileName(QPrinter& printer, const QString& name) { members().setOutputFileName(&printer, name); }

}  // namespace t4::printsupport
