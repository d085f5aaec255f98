/*
 * Checks the program's shared printer and drives the real Qt print dialog. choosePrinter does not
 * return while its dialog is open, so each test queues a zero-delay timer first; it fires inside
 * the dialog's event loop, finds the dialog as the active modal widget, copies what it sees into
 * local variables and closes it. The expectations on those copies run after choosePrinter has
 * returned. A dialog opened from within the first one needs a second timer, nested in the same
 * way.
 */
#include "commonui/printsupport.h"

#include "platform/lazylibrary.h"
#include "platformui/application.h"
#include "platformui/screenfit.h"
#include "scripteddialogs.h"
#include "testsupport.h"
#include "windowmanager.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

// The program's printer is Qt's, made once at high resolution; its output file goes through the
// library as QPrinter's own members do.
TEST(PrintSupport, ProgramPrinterIsAHighResolutionQPrinter) {
    QPrinter& printer = t4::printsupport::programPrinter();
    // Both calls must give the same object, so a setting made through one reference is seen
    // through the other.
    EXPECT_EQ(&printer, &t4::printsupport::programPrinter());
    // A fresh high-resolution printer serves as the yardstick, as the default page size can differ
    // between machines.
    QPrinter reference(QPrinter::HighResolution);
    EXPECT_EQ(printer.resolution(), reference.resolution());
    EXPECT_EQ(printer.pageLayout().pageSize().id(), reference.pageLayout().pageSize().id());

    testsupport::TempDir tmp;
    const QString pdf = tmp.file("出力.pdf");
    // The test sets no output format: a name ending in .pdf is what turns a QPrinter to PDF.
    t4::printsupport::setOutputFileName(printer, pdf);
    EXPECT_EQ(printer.outputFileName(), pdf);
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(t4::printsupport::outputFileName(printer), pdf);
    // Clearing the name directly on the printer shows that outputFileName reads the current state.
    // It also keeps a path in this test's temporary folder from staying on the shared printer.
    printer.setOutputFileName(QString());
    EXPECT_EQ(t4::printsupport::outputFileName(printer), QString());
}

// The dialog is Qt's print dialog over the given printer, offering printing to a file, modal
// over its parent; what the user answers is returned.
TEST(PrintSupport, ChoosePrinterShowsQtsDialogAndReturnsTheAnswer) {
    QPrinter printer(QPrinter::HighResolution);
    QWidget parent;
    // Both passes use one printer, and the accepting pass leaves /dev/null on it, so the cancelled
    // dialog is the one seen without an output file.
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        QPrintDialog* seen = nullptr;
        QPrinter* dialogPrinter = nullptr;
        bool printToFile = false;
        QTimer::singleShot(0, [&] {
            seen = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            if (!seen) return;
            dialogPrinter = seen->printer();
            printToFile = seen->testOption(QAbstractPrintDialog::PrintToFile);
            if (accept) {
                // Accepting needs a printer or a file; a file is always there.
                printer.setOutputFileName(QStringLiteral("/dev/null"));
                // The qualified call skips the virtual dispatch and with it the print dialog's own
                // checks on accepting; the dialog just closes with the accepted result.
                seen->QDialog::accept();
            } else {
                seen->reject();
            }
        });
        const bool answered = t4::printsupport::choosePrinter(printer, &parent);
        // The pointer is only compared with null here. The dialog may be gone by now, which is why
        // its printer and option were copied in the callback.
        ASSERT_NE(seen, nullptr) << "no print dialog was shown";
        EXPECT_EQ(dialogPrinter, &printer);
        EXPECT_TRUE(printToFile);
        EXPECT_EQ(answered, accept);
    }
    EXPECT_TRUE(plat::libraryLoaded("libQt6PrintSupport.so.6"));
}

// Copies typed past the dialog's range stay as typed and are refused naming the field and the
// range, the dialog staying open; a number in range is taken.
TEST(PrintSupport, TooManyCopiesAreRefusedNamingTheRange) {
    testsupport::ProgramScriptedDialogs boxes;
    QPrinter printer(QPrinter::HighResolution);
    testsupport::TempDir tmp;
    printer.setOutputFileName(tmp.file("out.pdf"));
    QWidget parent;
    QString typed;
    bool stayed = false;
    int refusals = 0;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        auto* copies = dialog->findChild<QSpinBox*>(QStringLiteral("copies"));
        // Without the field the dialog still has to be closed, or choosePrinter would never return
        // and the test would hang.
        if (!copies) {
            dialog->reject();
            return;
        }
        // Selecting the old number first makes the typed digits replace it instead of being added
        // to it.
        copies->selectAll();
        // Real key presses are needed, since setValue would clamp the number to the spin box's
        // range and nothing would be left to refuse.
        QTest::keyClicks(copies, QStringLiteral("100000"));
        typed = copies->text();
        // This accept goes through the virtual call, so the check of the copies runs, unlike the
        // qualified call in the test above.
        dialog->accept();
        // Both values are taken between the two accepts; afterwards the dialog is closed and a
        // message could no longer be traced to the first attempt.
        refusals = boxes.infos.size();
        stayed = dialog->isVisible();
        copies->selectAll();
        QTest::keyClicks(copies, QStringLiteral("3"));
        dialog->accept();
    });
    const bool answered = t4::printsupport::choosePrinter(printer, &parent);
    EXPECT_EQ(typed, QStringLiteral("100000"));
    EXPECT_EQ(refusals, 1);
    EXPECT_TRUE(stayed);
    // Still a single message after the second accept, so 3 copies passed without complaint.
    ASSERT_EQ(boxes.infos.size(), 1);
    EXPECT_EQ(boxes.infos[0], QStringLiteral("入力ミス　部数は1～999の範囲で入力して下さい。"));
    EXPECT_TRUE(answered);
    EXPECT_EQ(printer.copyCount(), 3);
}

// The print dialog speaks Japanese whatever the locale: printing to a file offers a Japanese file
// name in Qt's folder, not the document's "Print Out.pdf" (a file chosen before stays), and the
// printer properties' tabs, "Advanced" among them, are Japanese.
TEST(PrintSupport, ThePrintDialogOffersAJapaneseFileAndJapaneseTabs) {
    // The tab checks cannot hold without Qt's Japanese texts, so the test ends here if they fail
    // to load.
    ASSERT_TRUE(plat::loadQtJapanese(*qApp));
    testsupport::TempDir tmp;
    QWidget parent;
    for (const QString& before : {QString(), tmp.file("前回.pdf")}) {
        SCOPED_TRACE(before.toStdString());
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(QStringLiteral("Print Out"));
        if (!before.isEmpty()) printer.setOutputFileName(before);
        QString offered;
        QStringList tabs;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            if (auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"))) offered = file->text();
            auto* properties = dialog->findChild<QPushButton*>(QStringLiteral("properties"));
            if (properties && properties->isEnabled()) {
                // click() does not return while the properties dialog is open, so the timer that
                // reads and closes it must be queued beforehand. Control then comes back to this
                // callback, which rejects the print dialog itself.
                QTimer::singleShot(0, [&] {
                    QWidget* shown = QApplication::activeModalWidget();
                    if (!shown || shown == dialog) return;
                    if (auto* t = shown->findChild<QTabWidget*>(QStringLiteral("tabs")))
                        for (int i = 0; i < t->count(); ++i) tabs << t->tabText(i);
                    qobject_cast<QDialog*>(shown)->reject();
                });
                properties->click();
            }
            dialog->reject();
        });
        t4::printsupport::choosePrinter(printer, &parent);
        if (before.isEmpty()) {
            EXPECT_EQ(QFileInfo(offered).fileName(), QStringLiteral("印刷.pdf")) << offered.toStdString();
            EXPECT_TRUE(QFileInfo(offered).isAbsolute()) << offered.toStdString();
        } else {
            EXPECT_EQ(offered, before);
        }
        // Stays empty when the properties button is missing or disabled, or when no tabs are
        // found; without this check the loop below would pass without testing anything.
        ASSERT_FALSE(tabs.isEmpty());
        EXPECT_TRUE(tabs.contains(QStringLiteral("詳細設定"))) << tabs.join('|').toStdString();
        // Two Latin letters in a row mark an untranslated word such as "Advanced", while a single
        // letter, as in "A4", is allowed.
        for (const QString& tab : tabs)
            EXPECT_FALSE(tab.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2,}")))) << tab.toStdString();
    }
}

// On the screens the programs are made for (ctest print_properties_*, also under a window manager):
// the printer properties stand clear of the print dialog's title bar, frames included.
TEST(PrintPropertiesPlace, ThePropertiesKeepOffThePrintDialogsTitleBar) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    if (area.width() < 1024) GTEST_SKIP() << "run on the tours' screens (ctest print_properties_*)";
    plat::keep_windows_inside_screen(true);
    QWidget parent;
    parent.resize(800, 600);
    parent.show();
    QPrinter printer(QPrinter::HighResolution);
    QString fault;
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        auto* properties = dialog->findChild<QPushButton*>(QStringLiteral("properties"));
        if (properties && properties->isEnabled()) {
            QTimer::singleShot(0, [&] {
                QWidget* shown = QApplication::activeModalWidget();
                if (!shown || shown == dialog) return;
                seen = true;
                // A window manager may add frames and move windows after they are shown, so
                // positions are measured only once it has settled.
                if (!testsupport::wm::settle()) fault = QStringLiteral("the window manager did not settle");
                const QRect d = plat::framed(dialog), p = plat::framed(shown);
                // The title bar is taken as the strip along the top of the framed dialog, as high
                // as the top frame margin: a dialog at y = 100 with a margin of 30 gives rows 100
                // to 129.
                const QRect bar(d.left(), d.top(), d.width(), plat::frame_margins(dialog).top());
                if (p.intersects(bar))
                    fault = QStringLiteral("the properties at %1,%2 %3x%4 cover the title bar of the print dialog at %5,%6 %7x%8")
                                .arg(p.x()).arg(p.y()).arg(p.width()).arg(p.height())
                                .arg(d.x()).arg(d.y()).arg(d.width()).arg(bar.height());
                else if (!area.contains(p))
                    fault = QStringLiteral("the properties at %1,%2 off the screen").arg(p.x()).arg(p.y());
                qobject_cast<QDialog*>(shown)->reject();
            });
            properties->click();
        }
        dialog->reject();
    });
    t4::printsupport::choosePrinter(printer, &parent);
    // Undoes the switch made at the start, so that it does not carry over to tests run later in
    // the same process.
    plat::keep_windows_inside_screen(false);
    // An empty fault alone would also result if the properties had never opened.
    EXPECT_TRUE(seen);
    EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
}
