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
#include "windowmanager.h"

#include <QApplication>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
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

// Under a window manager (ctest print_press_*), 印刷 clicked as the user clicks it — through the X
// server, the window manager and whatever stands on top — while the pages print, the last one
// included: once the job is done nothing opens, and the job's file is whole.
TEST(PrintPressUnderWindowManager, AClickWhileThePagesPrintOpensNothingAfterwards) {
    if (!testsupport::wm::present()) GTEST_SKIP() << "runs under a window manager: ctest print_press_*";
    if (!havePoppler()) GTEST_SKIP() << "poppler-utils missing";
    testsupport::ProgramScriptedDialogs boxes;
    testsupport::TempDir dir;
    pe::Engine e;
    const int count = 6;
    pagesWithPictures(e, count);
    TbyougaForm w(e);
    // The pictures come from ctx.images, not from files.
    e.hooks.pictureExists = [](const QString&) { return true; };
    w.resize(800, 600);
    w.show();
    w.showPage();
    ASSERT_TRUE(testsupport::wm::settle());
    const QString pdf = dir.file(QStringLiteral("out.pdf"));
    QPrinter printer;
    pdfPrinter(printer, pdf);
    pe::PrintModeResult choice;
    choice.fpage = 1;
    choice.tpage = count;
    choice.autoposition = false;
    int pictures = 0, clicks = 0;
    printcontext ctx;
    ctx.images = [&](const pe::PictureRequest&) {
        ++pictures;
        // On the first page and on the last, as the job draws it.
        if (pictures == 1 || pictures == count)
            clicks += testsupport::wm::sendClick(w.printPanel2->mapToGlobal(w.printPanel2->rect().center())) ? 1 : 0;
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(Qt::red);
        return img;
    };
    // Whatever opens once the job is done is counted and closed.
    QStringList opened;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* m = QApplication::activeModalWidget();
        if (!m) return;
        opened << QString::fromLatin1(m->metaObject()->className());
        if (auto* d = qobject_cast<QDialog*>(m)) d->reject();
        else m->close();
    });
    ASSERT_TRUE(print_pages(printer, e, choice, 1.0, ctx, &w));
    watch.start(20);
    EXPECT_EQ(clicks, 2);
    // The clicks handled, and the window system's answers to what they did.
    EXPECT_TRUE(testsupport::wm::settle());
    watch.stop();
    EXPECT_TRUE(opened.isEmpty()) << opened.join(u',').toStdString();
    EXPECT_TRUE(boxes.infos.isEmpty() || boxes.infos.join(u'|').contains(QStringLiteral("error #11812")))
        << boxes.infos.join(u'|').toStdString();
    EXPECT_EQ(t4::printtyuuform, nullptr);
    const QString text = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    for (int pg = 1; pg <= count; ++pg) EXPECT_TRUE(text.contains(QStringLiteral("PAGE-%1").arg(pg))) << pg;
}
