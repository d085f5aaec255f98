// The palettes' boxes on the screens the tours use (ctest runs these at 1024×768 and 1280×1024):
// opened from the multi-line text dialog as the user opens them, a wrong value's box stands over
// the palette, not over the dialog, and is wide enough for its title; the notice of a damaged
// list fits the screen without a sideways scroll bar.
#include "commonui/messages.h"
#include "editor/palettes.h"
#include "elementdialogs/colorpalette.h"
#include "elementdialogs/dialogs.h"
#include "elementdialogs/linetypepalette.h"
#include "pageengine/engine.h"
#include "pageengine/message.h"
#include "platformui/screenfit.h"

#include "testsupport.h"
#include "waitfor.h"
#include "whenshown.h"
#include "windowmanager.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace edlg;
using testsupport::waitFor;

void pause(int ms) {
    QElapsedTimer t;
    t.start();
    waitFor([&t, ms] { return t.elapsed() >= ms; }, ms + 100);
}

// The program's information boxes while it lives, each seen as it stands and then closed.
struct Boxes {
    struct Seen {
        QString text;
        QRect frame;
        bool scrollsSideways = false;
        bool titleWhole = false;  // a window manager's title bar shows the title whole
    };
    pe::ScopedMessageSink sink{[](const QString& t) { t4::show_messageform(t); }};
    std::vector<Seen> seen;
    QTimer timer;
    Boxes() {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<t4::TmessageForm*>(QApplication::activeModalWidget());
            if (!box || box->property("seen").toBool()) return;
            box->setProperty("seen", true);
            Seen s;
            s.text = box->text();
            s.frame = plat::framed(box);
            s.titleWhole = plat::title_width(box->windowTitle()) <= plat::title_room(box);
            if (auto* scroll = box->findChild<QScrollArea*>(QStringLiteral("textScrollBox")))
                s.scrollsSideways = scroll->horizontalScrollBar()->maximum() > 0;
            seen.push_back(s);
            box->closeButton->click();
        });
        timer.start();
    }
    bool waitCount(size_t n) { return waitFor([this, n] { return seen.size() >= n; }); }
};


struct PalettePlaces : ::testing::Test {
    testsupport::TempDir data;
    DialogHost host;
    pe::Engine engine;
    QRect screen;
    void SetUp() override {
        screen = QGuiApplication::primaryScreen()->availableGeometry();
        if (screen.width() < 1024) GTEST_SKIP() << "run on the tours' screens (ctest palette_places_*)";
        // As the programs keep their windows.
        plat::keep_windows_inside_screen(true);
        // A user's data folder, as long as it is on a real machine.
        const QString folder = data.path() + QStringLiteral("/home/genba-tarou/.local/share/hollowmint/tesseldensinouhin3viewer");
        ASSERT_TRUE(QDir().mkpath(folder));
        host.programFolder = testsupport::sourceDir() + QStringLiteral("/data/tessel4viewer");
        host.dataFolder = folder;
        host.help = [](int, QWidget*) {};
        engine.reset();
        pe::ttagyoumoji& t = *engine.store.current()->tagyoumoji->ll(1).append();
        t.x1mm = 20, t.y1mm = 20, t.x2mm = 120, t.y2mm = 60, t.spacemm = 5, t.active = true;
        t.pointerxmm = -9999999;
        t.stdfontname = QStringLiteral("ＭＳ ゴシック");
        t.jissen = {0, 1, 0, 0};
        t.kuuhaku = {0, 1, 0, 0};
    }
    void TearDown() override {
        if (TcolorDlg* p = TcolorDlg::instance()) delete p;
        if (TsensyuDlg* p = TsensyuDlg::instance()) delete p;
        plat::keep_windows_inside_screen(false);
    }
    // The box stands over the palette, inside the screen, wide enough for a window manager's
    // title bar to show its title, with no text scrolled sideways.
    void expectOverThePalette(const Boxes::Seen& box, const QWidget* palette, const QWidget* dialog) {
        const QRect p = plat::framed(palette);
        EXPECT_TRUE(p.contains(box.frame.center())) << "box " << box.frame.x() << "," << box.frame.y() << " "
                                                    << box.frame.width() << "x" << box.frame.height() << " palette " << p.x()
                                                    << "," << p.y() << " " << p.width() << "x" << p.height();
        // Over the palette where the two stand side by side, not over the dialog.
        if (!p.intersects(plat::framed(dialog))) {
            EXPECT_FALSE(plat::framed(dialog).contains(box.frame.center()));
        }
        EXPECT_TRUE(screen.contains(box.frame)) << box.frame.x() << "," << box.frame.y();
        EXPECT_TRUE(box.titleWhole) << box.frame.width();
        EXPECT_FALSE(box.scrollsSideways);
    }
};

// Each palette opened from the multi-line text dialog (the line-type palette puts the dialog at
// the left and itself beside it): a wrong value's box stands over the palette, its title whole.
TEST_F(PalettePlaces, WrongValueBoxStandsOverThePalette) {
    const struct {
        const char* what;
        std::function<PaletteDialog*(TtagyoumojitokuForm*)> open;
        int column;
        QString wrong, right, message;
    } cases[] = {
        {"colour",
         [](TtagyoumojitokuForm* d) -> PaletteDialog* {
             emit d->colorPanel->clicked();
             return TcolorDlg::instance();
         },
         2, QStringLiteral("ff"), QStringLiteral("00FF80"), QStringLiteral("色番号入力ミス\r")},
        {"line type",
         [](TtagyoumojitokuForm* d) -> PaletteDialog* {
             emit d->sensyuImage->clicked();
             pause(450);  // the dialog and the palette take their places
             return TsensyuDlg::instance();
         },
         3, QStringLiteral("-0.999"), QStringLiteral("2"), QStringLiteral("入力ミス\r1番目の実線長")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Boxes boxes;
        whenShown([&](ElementDialog* d) {
            auto* dlg = qobject_cast<TtagyoumojitokuForm*>(d);
            ASSERT_NE(dlg, nullptr);
            PaletteDialog* p = c.open(dlg);
            ASSERT_NE(p, nullptr);
            p->activateWindow();
            ASSERT_TRUE(waitFor([p] { return p->isActiveWindow(); }));
            pause(20);
            p->RadioButton2->click();
            p->tuikaButton->click();
            const int r = p->sg->rowCount() - 1;
            p->sg->item(r, 1)->setText(QStringLiteral("新しいもの"));
            p->sg->item(r, c.column)->setText(c.wrong);
            p->RadioButton1->click();
            ASSERT_TRUE(boxes.waitCount(1));
            EXPECT_TRUE(boxes.seen[0].text.startsWith(c.message)) << boxes.seen[0].text.toStdString();
            expectOverThePalette(boxes.seen[0], p, dlg);
            EXPECT_TRUE(screen.contains(plat::framed(p)));
            pause(250);
            p->sg->item(r, c.column)->setText(c.right);
            dlg->CancelBtn->click();
        });
        open_element_dialog(engine.store, ElementKind::tagyoumoji, 1, 1, kModeOne, host);
        ASSERT_TRUE(waitFor([] { return !TcolorDlg::instance() && !TsensyuDlg::instance(); }));
        EXPECT_EQ(boxes.seen.size(), 1u);
    }
}

// The notice of a damaged list stands over its palette opened from its dialog, as the wrong
// values' boxes do, also where a window manager shows the palette elsewhere a moment before
// moving it beside the dialog (tests/support/underwm.sh).
TEST_F(PalettePlaces, DamagedListNoticeStandsOverThePalette) {
    const struct {
        const char* what;
        QString file;
        std::function<PaletteDialog*(TtagyoumojitokuForm*)> open;
    } cases[] = {
        {"colour", QStringLiteral("colordata.txt"),
         [](TtagyoumojitokuForm* d) -> PaletteDialog* {
             emit d->colorPanel->clicked();
             return TcolorDlg::instance();
         }},
        {"line type", QStringLiteral("sensyudata.txt"),
         [](TtagyoumojitokuForm* d) -> PaletteDialog* {
             emit d->sensyuImage->clicked();
             return TsensyuDlg::instance();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& f : QDir(host.dataFolder).entryList(QDir::Files)) QFile::remove(host.dataFolder + QLatin1Char('/') + f);
        ASSERT_TRUE(testsupport::writeBytes(host.dataFolder + QLatin1Char('/') + c.file, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)));
        Boxes boxes;
        whenShown([&](ElementDialog* d) {
            auto* dlg = qobject_cast<TtagyoumojitokuForm*>(d);
            ASSERT_NE(dlg, nullptr);
            PaletteDialog* p = c.open(dlg);
            ASSERT_NE(p, nullptr);
            ASSERT_TRUE(boxes.waitCount(1));
            expectOverThePalette(boxes.seen[0], p, dlg);
            pause(250);
            dlg->CancelBtn->click();
        });
        open_element_dialog(engine.store, ElementKind::tagyoumoji, 1, 1, kModeOne, host);
        ASSERT_TRUE(waitFor([] { return !TcolorDlg::instance() && !TsensyuDlg::instance(); }));
    }
}

// The notice of a damaged list, with the long names of a real data folder, fits the screen.
TEST_F(PalettePlaces, DamagedListNoticeFitsTheScreen) {
    for (const QString& name : {QStringLiteral("sensyudata.txt"), QStringLiteral("colordata.txt")}) {
        SCOPED_TRACE(name.toStdString());
        for (const QString& f : QDir(host.dataFolder).entryList(QDir::Files)) QFile::remove(host.dataFolder + QLatin1Char('/') + f);
        ASSERT_TRUE(testsupport::writeBytes(host.dataFolder + QLatin1Char('/') + name, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)));
        Boxes boxes;
        QDialog* p = name.startsWith(QLatin1String("sensyu")) ? static_cast<QDialog*>(TsensyuDlg::open(host, nullptr, false, {}))
                                                               : static_cast<QDialog*>(TcolorDlg::open(host, nullptr, 9, {}));
        p->activateWindow();
        ASSERT_TRUE(boxes.waitCount(1));
        const Boxes::Seen& box = boxes.seen[0];
        EXPECT_TRUE(box.text.contains(QStringLiteral("_読込不可_"))) << box.text.toStdString();
        EXPECT_FALSE(box.scrollsSideways);
        EXPECT_TRUE(screen.contains(box.frame)) << box.frame.width() << "x" << box.frame.height();
        delete p;
    }
}

// Each palette opened from its dialog stands clear of the dialog's title bar and its buttons, as
// the window manager frames the two (tests/support/underwm.sh); 線種編集 widening the line-type
// palette keeps it so.
TEST_F(PalettePlaces, APaletteKeepsOffItsOpenersTitleBar) {
    const struct {
        const char* what;
        std::function<PaletteDialog*(TtagyoumojitokuForm*)> open;
    } cases[] = {
        {"colour",
         [](TtagyoumojitokuForm* d) -> PaletteDialog* {
             emit d->colorPanel->clicked();
             return TcolorDlg::instance();
         }},
        {"line type",
         [](TtagyoumojitokuForm* d) -> PaletteDialog* {
             emit d->sensyuImage->clicked();
             TsensyuDlg* p = TsensyuDlg::instance();
             // The dialog and the palette take the places the palette gives them after it shows.
             if (p) waitFor([p] { return p->property(kPlacedBeside).toBool() && p->property(kPlacedAt).toPoint() == p->pos(); });
             return p;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList faults;
        whenShown([&](ElementDialog* d) {
            auto* dlg = qobject_cast<TtagyoumojitokuForm*>(d);
            ASSERT_NE(dlg, nullptr);
            // The dialog up as the user sees it before clicking in it.
            ASSERT_TRUE(testsupport::wm::settle());
            PaletteDialog* p = c.open(dlg);
            ASSERT_NE(p, nullptr);
            auto check = [&](const QString& step) {
                ASSERT_TRUE(testsupport::wm::settle());
                const QRect o = plat::framed(dlg), frame = plat::framed(p);
                const QRect title(o.left(), o.top(), o.width(), plat::frame_margins(dlg).top());
                if (frame.intersects(title))
                    faults << QStringLiteral("%1: the palette at %2,%3 %4x%5 covers the title bar of %6 at %7,%8")
                                  .arg(step)
                                  .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
                                  .arg(dlg->windowTitle())
                                  .arg(o.x()).arg(o.y());
                if (!screen.contains(frame)) faults << step + QStringLiteral(": off the screen");
            };
            check(QStringLiteral("opened"));
            p->RadioButton2->click();
            check(QStringLiteral("編集"));
            p->RadioButton1->click();
            dlg->CancelBtn->click();
        });
        open_element_dialog(engine.store, ElementKind::tagyoumoji, 1, 1, kModeOne, host);
        ASSERT_TRUE(waitFor([] { return !TcolorDlg::instance() && !TsensyuDlg::instance(); }));
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    }
}

}  // namespace
