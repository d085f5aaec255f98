// Printing from the page window with the pointer, as the window system delivers its presses.
#include "commonui/messages.h"
#include "pageengine/engine.h"
#include "printpages.h"
#include "pageengine/gazou.h"
#include "scripteddialogs.h"
#include "systemclick.h"
#include "testsupport.h"
#include "viewer/pagewindow.h"
#include "viewer/printmode.h"

#include <QApplication>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace viewer;
using namespace printpages;

// The page window's 印刷 pressed again while its pages print: the printing notice is modal, so the
// press never reaches the window: no second job, no print dialog, no box, and the first job's file
// comes out whole.
TEST(PrintPress, ASecondPrintPressWhileThePagesPrintNeverReachesTheWindow) {
    if (!havePoppler()) GTEST_SKIP() << "poppler-utils missing";
    testsupport::ProgramScriptedDialogs boxes;
    testsupport::TempDir dir;
    pe::Engine e;
    pagesWithPictures(e, 2);
    TbyougaForm w(e);
    // The pictures come from ctx.images, not from files.
    e.hooks.pictureExists = [](const QString&) { return true; };
    w.resize(800, 600);
    w.show();
    w.showPage();
    QApplication::processEvents();
    const QString pdf = dir.file(QStringLiteral("out.pdf"));
    QPrinter printer;
    pdfPrinter(printer, pdf);
    pe::PrintModeResult choice;
    choice.fpage = 1;
    choice.tpage = 2;
    choice.autoposition = false;
    int pictures = 0;
    QWidget* modalWhilePrinting = nullptr;
    QWidget* modalAfterPress = nullptr;
    printcontext ctx;
    ctx.images = [&](const pe::PictureRequest&) {
        if (pictures++ == 0) {
            modalWhilePrinting = QApplication::activeModalWidget();
            testsupport::systemClick(w.printPanel2);
            modalAfterPress = QApplication::activeModalWidget();
        }
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(Qt::red);
        return img;
    };
    ASSERT_TRUE(print_pages(printer, e, choice, 1.0, ctx, &w));
    EXPECT_NE(modalWhilePrinting, nullptr);
    EXPECT_EQ(modalAfterPress, modalWhilePrinting);
    EXPECT_TRUE(boxes.infos.isEmpty()) << boxes.infos.join('|').toStdString();
    EXPECT_EQ(pictures, 2);
    EXPECT_EQ(t4::printtyuuform, nullptr);
    const QString text = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    for (int pg = 1; pg <= 2; ++pg) EXPECT_TRUE(text.contains(QStringLiteral("PAGE-%1").arg(pg))) << pg;
}
