// The windows and dialogs of the three programs on a small and a middle-sized screen (the ctest
// entries start this test on an offscreen screen of 1024×768 and of 1280×1024): shown, shown
// past the bottom-right corner, or grown past the screen, each stays inside the work area.
#include "album/albumdialogs.h"
#include "fakeservices.h"
#include "album/pageguides.h"
#include "commonui/messages.h"
#include "commonui/supportdlg.h"
#include "common/paths.h"
#include "common/settings.h"
#include "deliveryui/checkguidedlg.h"
#include "deliveryui/creationdialogs.h"
#include "entry/deliveryrecords.h"
#include "ledger/work.h"
#include "entry/documentlists.h"
#include "entryscreens/codeexplanation.h"
#include "entryscreens/drawingform.h"
#include "entryscreens/exportfiledialog.h"
#include "entryscreens/fileselectform.h"
#include "entryscreens/indexcform.h"
#include "entryscreens/indexdform.h"
#include "inputassistui/hintform.h"
#include "inputassistui/inputmaster2dlg.h"
#include "mainwindow/gamenstyledlg.h"
#include "mainwindow/hozonbasyodlg.h"
#include "mainwindow/kankyoudlg.h"
#include "mainwindow/mainform.h"
#include "mainwindow/openkizondlg.h"
#include "mainwindow/sansyoudlg.h"
#include "mainwindow/startdlg.h"
#include "mainwindow/supportnarabikaedlg.h"
#include "mainwindow/youkoso2dlg.h"
#include "modalanswerer.h"
#include "scripteddialogs.h"
#include "photoin/kousyuform.h"
#include "photoin/photoinhost.h"
#include "photoin/missingphotodlg.h"
#include "photoin/sourceform.h"
#include "photoin/thumbform.h"
#include "photoin/thumbprintform.h"
#include "photoin/torikomidlg.h"
#include "platformui/screenfit.h"
#include "scripteddialogs.h"
#include "sorter/mainform.h"
#include "sorter/sorterforms.h"
#include "testsupport.h"
#include "viewer/displayitemsdlg.h"
#include "viewer/driveselect.h"
#include "viewer/mainform.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPushButton>
#include <QDir>
#include <QScreen>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// One window to check: a name for messages and shot files, and the factory that builds it. Many
// factories refer to the test's local objects, so they may run only while those are alive.
struct Window {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
};

// Gives place and size for failure messages: a rectangle at 10,20 of 300 by 200 reads "10,20
// 300x200".
QString rectText(const QRect& r) { return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }

// Runs the event loop five times, because handling one event can post others: showing a window may
// lead to a layout, and that to a move. It does not wait for timers that are not yet due.
void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

}  // namespace

TEST(ScreenGeometry, EveryWindowStaysInsideTheWorkArea) {
    // The variable is both the switch for this test and the size the screen must have, written as
    // "1024x768". Unset or empty means an ordinary run, which skips.
    const QByteArray expected = qgetenv("TESSEL_SCREEN_SIZE");
    if (expected.isEmpty()) GTEST_SKIP() << "runs on the screens its ctest entries configure";
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // A platform that came up with another screen size stops the test here; measured on the wrong
    // screen, the checks below would say nothing about the size asked for.
    ASSERT_EQ(QStringLiteral("%1x%2").arg(screen->geometry().width()).arg(screen->geometry().height()),
                  QString::fromLatin1(expected));
    const QRect area = screen->availableGeometry();

    testsupport::TempDir tmp;
    const QByteArray oldXdg = qgetenv("XDG_DATA_HOME");
    // Qt's data location on Linux follows this variable, so it points into the temporary folder
    // before the path setup runs or a window is built. It belongs to the whole process, hence the
    // old value is written back at the end.
    qputenv("XDG_DATA_HOME", (tmp.path() + "/share").toUtf8());
    t4::exefolder = tmp.path() + "/prog";
    QDir().mkpath(t4::exefolder);
    t4::setup_program_paths();
    testsupport::CallbackDialogs quiet;
    {
        sorter::SortEnv& e = sorter::env();
        // The environment object is shared, so a fresh one is assigned to drop whatever an earlier
        // test left in it. The order below matters: the later paths are built from the earlier
        // ones.
        e = sorter::SortEnv();
        e.sortprogramfolder = tmp.path() + "/prog/tesselsortdesk";
        e.makerfolder = tmp.path() + "/share/hollowmint";
        e.sortdatafolder = e.makerfolder + "/tesselsortdesk";
        e.sortworkingfolder = e.sortdatafolder + "/workingfolder";
        e.settingsfilename = e.sortdatafolder + "/sortdesk.ini";
        QDir().mkpath(e.sortworkingfolder);
        QDir().mkpath(e.sortprogramfolder);
    }
    // Boxes a window opens by itself without a project are closed at once.
    testsupport::ModalAnswerer closeModals({});

    plat::keep_windows_inside_screen(true);
    t4::Work work;
    t4::tdeliveryui_context ctx;
    testsupport::ScriptedDialogs boxes;
    const t4::FolderPickerStart pickerStart{nullptr, nullptr};
    const QString viewerFolder = tmp.path() + "/prog/電子納品4ビューワ";
    QDir().mkpath(viewerFolder);
    // More text than either screen can show: at 12 px a character, 120 wide characters make a line
    // of 1440 px, against a screen width of 1024 or 1280.
    const QStringList longLines(60, QString(120, QChar(0x3042)));
    testsupport::ScriptedDialogs dialogs;
    testsupport::FakeServices services(dialogs);
    t4::FieldEngine fieldEngine;
    t4::EntryHost entry;
    entry.program = &services;
    entry.engine = &fieldEngine;
    const t4::PhotoinHost pin;  // nothing of a program behind the photo intake windows

    sorter::SorterDialogs sorterBoxes;

    // Nothing is built here. An entry's factory is called when its turn comes, and the window is
    // destroyed before the next one is made, so they do not stand on the screen together.
    const Window windows[] = {
        // tessel4
        {"main window", [&] { return std::make_unique<t4::TmainForm>(boxes); }},
        {"start dialog", [&] { return std::make_unique<t4::TstartDlg>(boxes, pin); }},
        {"welcome", [] { return std::make_unique<t4::Tyoukoso2Dlg>(QStringLiteral("4.0")); }},
        {"new work folder", [&] { return std::make_unique<t4::ThozonbasyoDlg>(1, t4::exefolder, boxes, pickerStart); }},
        {"folder picker", [&] { return std::make_unique<t4::TsansyouDlg>(boxes); }},
        {"open existing ledger", [&] { return std::make_unique<t4::TopenkizonmototyouDlg>(boxes); }},
        {"options", [&] { return std::make_unique<t4::Tkankyousetteidlg>(boxes, pickerStart); }},
        {"screen style", [&] { return std::make_unique<t4::TgamenstyleDlg>(1, boxes); }},
        {"photo order question", [] { return std::make_unique<t4::TsupportnarabikaeDlg>(); }},
        {"classification screen", [&] { return std::make_unique<t4::TkousyuForm>(pin); }},
        {"photo list", [&] { return std::make_unique<t4::TsourceForm>(pin); }},
        {"photo import", [&] { return std::make_unique<t4::TtorikomiDlg>(pin); }},
        {"thumbnail pane", [&] { return std::make_unique<t4::TthumbForm>(pin); }},
        {"thumbnail printing", [&] { return std::make_unique<t4::TprintthumbmodeForm>(pin); }},
        {"missing files", [&] { return std::make_unique<t4::TfuzaiDlg>(pin, longLines); }},
        {"page jump", [] { return std::make_unique<t4::TpagejumpDlg>(); }},
        {"management values", [] { return std::make_unique<t4::TsekoukanritiinputForm>(); }},
        {"page move guide", [] { return std::make_unique<t4::TmovepageDlg>(); }},
        {"photo move guide", [] { return std::make_unique<t4::TsyasinindouForm>(); }},
        {"hint window", [&] { return std::make_unique<t4::ThintForm>(fieldEngine); }},
        {"input error report", [&] { return std::make_unique<t4::TinputerrorForm>(longLines, true); }},
        {"phrase master", [] { return std::make_unique<t4::Tinputmaster2Dlg>(); }},
        {"construction index", [&] { return std::make_unique<t4::Txml_indexcForm>(entry, nullptr, work); }},
        {"design index", [&] { return std::make_unique<t4::Txml_indexdForm>(entry, nullptr, work); }},
        {"drawing data", [&] { return std::make_unique<t4::Txml_drawingForm>(entry, work, t4::kDrawingfKind, nullptr); }},
        {"file selection", [&] { return std::make_unique<t4::TfileselectForm>(entry, work, t4::kDrawingfKind); }},
        {"CORINS codes", [&] { return std::make_unique<t4::Txml_indexc_corinscodeDlg>(entry); }},
        {"export file", [&] { return std::make_unique<t4::Tfileselect_corins_etcDlg>(entry, QStringLiteral("corins")); }},
        {"construction delivery", [&] { return std::make_unique<t4::TxmlsakuseicDlg>(ctx); }},
        {"design delivery", [&] { return std::make_unique<t4::TxmlsakuseidDlg>(ctx); }},
        {"checking tools", [] { return std::make_unique<t4::TsupportchecksystemDlg>(); }},
        {"support", [] { return std::make_unique<t4::TsupportDlg>(QStringLiteral("4.0"), QStringLiteral("Linux")); }},
        {"information box", [&] { return std::make_unique<t4::TmessageForm>(longLines.join(u'\r')); }},
        {"question box", [&] { return std::make_unique<t4::Tmessage2Form>(longLines.join(u'\r'), QStringLiteral("mbyes,mbno")); }},
        // tessel4viewer
        {"viewer", [&] {
             auto w = std::make_unique<viewer::TmainForm>(viewerFolder, QString());
             // One hour, far longer than the test takes, so the timer does not fire in the middle
             // of the measurements.
             w->showTimer->setInterval(60 * 60 * 1000);
             return std::unique_ptr<QWidget>(std::move(w));
         }},
        {"viewer file choice", [] { return std::make_unique<viewer::Tfileselect2Dlg>(QString()); }},
        {"viewer comment", [] { return std::make_unique<viewer::TcomenthenkouDlg>(1); }},
        // sortdeskprj
        {"sorter", [&] { return std::make_unique<sorter::TmainForm>(sorterBoxes); }},
        {"sorter start", [&] { return std::make_unique<sorter::TstartForm>(sorterBoxes, QStringList{}); }},
        {"sorter photo folder", [&] { return std::make_unique<sorter::Tsansyou2Dlg>(sorterBoxes); }},
        {"sorter destination", [&] { return std::make_unique<sorter::ThozonsakisiteiForm>(sorterBoxes, tmp.path()); }},
        {"sorter folder names", [&] { return std::make_unique<sorter::TnodenameinputmultiDlg>(sorterBoxes, tmp.path(), QStringList{}); }},
        {"sorter page jump", [&] { return std::make_unique<sorter::TpagejumpDlg>(sorterBoxes, 3); }},
    };
    for (const Window& k : windows) {
        std::unique_ptr<QWidget> w = k.make();
        w->show();
        settle();
        // The frame geometry includes title bar and borders as far as the platform reports them.
        // EXPECT rather than ASSERT lets the other windows be checked after a failure.
        EXPECT_TRUE(area.contains(w->frameGeometry())) << k.name << " shown at " << rectText(w->frameGeometry()).toStdString();
        // TESSEL_SHOTS_DIR: each window as shown, for a look at it.
        if (const QString shots = qEnvironmentVariable("TESSEL_SHOTS_DIR"); !shots.isEmpty()) {
            QDir().mkpath(shots);
            w->grab().save(shots + QStringLiteral("/%1-%2.png").arg(QString::fromLatin1(expected), QString::fromUtf8(k.name).replace(u' ', u'_')));
        }

        // Command buttons are never cut off by the screen's edge: they lie inside the window.
        for (QPushButton* b : w->findChildren<QPushButton*>()) {
            // The search goes down the whole tree of children, which can hold hidden buttons and
            // those of another window opened as a child; neither belongs to this window's picture.
            if (!b->isVisibleTo(w.get()) || b->window() != w.get()) continue;
            // A button in a scroll area's viewport has the scroll area as its grandparent. This
            // also covers a window that is itself a scroll area, which the climb below leaves out
            // because it stops at the window.
            if (b->parentWidget() && qobject_cast<QAbstractScrollArea*>(b->parentWidget()->parentWidget())) continue;
            bool scrolled = false;
            for (QWidget* p = b->parentWidget(); p && p != w.get(); p = p->parentWidget())
                if (qobject_cast<QAbstractScrollArea*>(p)) scrolled = true;
            if (scrolled) continue;
            // Put into the window's own coordinates, to compare with rect(), which starts at 0,0.
            // A button at x 350 and 100 wide in a window of 400 runs to 449 and fails.
            const QRect r(b->mapTo(w.get(), QPoint(0, 0)), b->size());
            EXPECT_TRUE(w->rect().contains(r)) << k.name << ": " << b->text().toStdString() << " at " << rectText(r).toStdString();
        }

        // On a work area of 1024 by 768 this asks for 1324 by 968, so the window has to end up
        // smaller than asked to pass.
        w->resize(area.width() + 300, area.height() + 200);  // grown by what it shows
        settle();
        EXPECT_TRUE(area.contains(w->frameGeometry())) << k.name << " grown to " << rectText(w->frameGeometry()).toStdString();

        // Hidden first, so that the next show() is a fresh one from a new place. The size is then
        // cut to at most 400 by 300, as far as the window's minimum size allows.
        w->hide();
        w->resize(std::min(w->width(), 400), std::min(w->height(), 300));
        // On a work area of 1024 by 768 the corner goes to 983,727; a window of 400 by 300 would
        // reach 1382,1026, mostly outside.
        w->move(area.right() - 40, area.bottom() - 40);
        w->show();
        settle();
        EXPECT_TRUE(area.contains(w->frameGeometry())) << k.name << " shown from the corner at "
                                                       << rectText(w->frameGeometry()).toStdString();
        w->hide();
    }

    plat::keep_windows_inside_screen(false);
    qputenv("XDG_DATA_HOME", oldXdg);
}

// Windows placed by their owners keep their place.
TEST(ScreenGeometry, FramelessAndFreeWindowsAreLeftWhereTheyArePut) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    plat::keep_windows_inside_screen(true);
    QWidget frameless(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    QWidget free;
    // The two exemptions under test: the first window qualifies by its frameless flag, this one by
    // a property, set before it is shown.
    free.setProperty(plat::kFreePosition, true);
    for (QWidget* w : {&frameless, &free}) {
        w->resize(200, 100);
        // Of the 200 px width 21 lie inside the work area, so a window that is looked after would
        // have to be moved.
        w->move(area.right() - 20, 10);
        w->show();
        settle();
        EXPECT_EQ(w->pos(), QPoint(area.right() - 20, 10));
    }
    plat::keep_windows_inside_screen(false);
    // The counter-check: an ordinary window with neither flag nor property, put at the same spot
    // with the switch off, must stay there too.
    QWidget plain;
    plain.resize(200, 100);
    plain.move(area.right() - 20, 10);
    plain.show();
    settle();
    EXPECT_EQ(plain.pos(), QPoint(area.right() - 20, 10)) << "switched off";
}
