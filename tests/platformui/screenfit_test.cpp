#include "platformui/screenfit.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using namespace plat;

TEST(ScreenFit, FramesAreMovedAndShrunkIntoTheArea) {
    const QRect area(0, 0, 1024, 738);  // 1024 x 768 less a task bar
    struct Case {
        QRect frame, expected;
    };
    const Case cases[] = {
        {{100, 100, 400, 300}, {100, 100, 400, 300}},  // inside: unchanged
        {{900, 100, 400, 300}, {624, 100, 400, 300}},  // past the right edge
        {{10, 516, 893, 532}, {10, 206, 893, 532}},    // past the bottom: its buttons come back
        {{-50, -20, 200, 100}, {0, 0, 200, 100}},      // left of and above the area
        {{0, 0, 1280, 1024}, {0, 0, 1024, 738}},       // larger than the area
    };
    for (const Case& c : cases) EXPECT_EQ(fitted_into(c.frame, area), c.expected) << c.frame.x() << "," << c.frame.y();
    EXPECT_EQ(fitted_into(QRect(5, 5, 10, 10), QRect()), QRect(5, 5, 10, 10));
}

TEST(ScreenFit, WindowPastTheEdgeComesBack) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget w;
    w.resize(300, 200);
    w.move(area.right() - 50, area.bottom() - 50);
    w.show();
    keep_inside_screen(&w);
    EXPECT_TRUE(area.contains(w.frameGeometry())) << w.frameGeometry().x() << "," << w.frameGeometry().y();
}

// Before the window system has framed a window, its title bar is allowed for: a window whose
// client area starts at the top of the area moves down, one too tall with a frame shrinks.
TEST(ScreenFit, AWindowNotFramedYetKeepsRoomForItsTitleBar) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget w;
    w.setGeometry(area.left() + 100, area.top(), 300, area.height() - 8);
    ASSERT_EQ(w.frameGeometry(), w.geometry());  // no frame known yet
    keep_inside_screen(&w);
    const QMargins m = frame_margins(&w);
    EXPECT_GT(m.top(), 0);
    EXPECT_EQ(w.height(), area.height() - m.top() - m.bottom());
    // The client area sits below the assumed title bar, so that the frame the window system
    // draws around it later lies on the screen.
    EXPECT_EQ(w.geometry().topLeft(), QPoint(area.left() + 100, area.top() + m.top()));
    EXPECT_TRUE(area.contains(framed(&w)));
}

// A window made to grow past the work area by a least size that was larger only for a moment
// (two panes shown together while one replaced the other) is fitted again once it is not.
TEST(ScreenFit, AWindowGrownForAMomentIsFittedAgain) {
    keep_windows_inside_screen(true);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget w;
    auto* column = new QVBoxLayout(&w);
    auto* going = new QWidget(&w);
    auto* coming = new QWidget(&w);
    going->setMinimumHeight(area.height() / 2);
    coming->setMinimumHeight(area.height() / 2 + 60);
    column->addWidget(going);
    column->addWidget(coming);
    coming->hide();
    place_inside_screen(&w, area.size());
    w.show();
    QApplication::processEvents();
    ASSERT_TRUE(area.contains(framed(&w)));
    // Shown before the other is hidden: for a moment the column needs more than the area.
    coming->show();
    ASSERT_GT(w.height() + frame_margins(&w).top(), area.height());
    going->hide();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_TRUE(area.contains(framed(&w))) << w.geometry().height() << " high in " << area.height();
    keep_windows_inside_screen(false);
}

// A helper made usable over a modal window takes its input without being hidden and shown again
// (a window manager would frame it anew), and stays where it stands.
TEST(ScreenFit, AHelperMadeUsableOverAModalWindowIsNotShownAgain) {
    keep_windows_inside_screen(true);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget w(nullptr, Qt::Tool);
    const QRect asked(area.topLeft() + QPoint(300, 200), QSize(200, 150));
    w.setGeometry(asked);
    w.show();
    QApplication::processEvents();
    QDialog modal;
    modal.setModal(true);
    int hides = 0;
    struct Hides : QObject {
        int* n;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Hide) ++*n;
            return false;
        }
    } countHides;
    countHides.n = &hides;
    w.installEventFilter(&countHides);
    QTimer::singleShot(0, &modal, [&] {
        usable_over_front_window(&w);
        EXPECT_EQ(w.windowHandle()->transientParent(), modal.windowHandle());
        modal.reject();
    });
    modal.exec();
    EXPECT_EQ(hides, 0);
    EXPECT_EQ(w.geometry(), asked);
    keep_windows_inside_screen(false);
}

// A helper up over a box that closes takes input over the modal screen the box stood over.
TEST(ScreenFit, AHelperUsableOverABoxIsUsableOverTheScreenBehindItWhenTheBoxCloses) {
    keep_windows_inside_screen(true);
    QWidget helper;
    helper.setProperty(kHelperWindow, true);
    auto* button = new QPushButton(QStringLiteral("閉じる"), &helper);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    QDialog screen;
    screen.setModal(true);
    QTimer::singleShot(0, &screen, [&] {
        helper.show();
        usable_over_front_window(&helper);
        {
            QDialog box(&screen);
            box.setModal(true);
            // Once the helper has been made usable over the box.
            QTimer::singleShot(0, &box, [&] {
                QTimer::singleShot(0, &box, [&] {
                    EXPECT_EQ(helper.windowHandle()->transientParent(), box.windowHandle());
                    box.accept();
                });
            });
            box.exec();
        }
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        EXPECT_EQ(helper.windowHandle()->transientParent(), screen.windowHandle());
        QTest::mouseClick(helper.windowHandle(), Qt::LeftButton, {}, button->geometry().center());
        screen.reject();
    });
    screen.exec();
    keep_windows_inside_screen(false);
    EXPECT_EQ(clicks, 1);
}

// A window opened while a modal dialog runs takes clicks only when made usable over it; a plain
// one stays blocked until the dialog closes.
TEST(ScreenFit, HelperWindowOpenedOverAModalDialogTakesInput) {
    QDialog modal;
    modal.setModal(true);
    modal.resize(300, 200);
    int helperClicks = 0, plainClicks = 0;
    QWidget helper, plain;
    auto* helperButton = new QPushButton(QStringLiteral("閉じる"), &helper);
    auto* plainButton = new QPushButton(QStringLiteral("閉じる"), &plain);
    QObject::connect(helperButton, &QPushButton::clicked, [&] { ++helperClicks; });
    QObject::connect(plainButton, &QPushButton::clicked, [&] { ++plainClicks; });
    QTimer::singleShot(0, &modal, [&] {
        ASSERT_EQ(QApplication::activeModalWidget(), &modal);
        usable_over_front_window(&helper);
        helper.show();
        plain.show();
        QApplication::processEvents();
        // Through the window, as the window system delivers a click (and blocks it).
        QTest::mouseClick(helper.windowHandle(), Qt::LeftButton, {}, helperButton->geometry().center());
        QTest::mouseClick(plain.windowHandle(), Qt::LeftButton, {}, plainButton->geometry().center());
        EXPECT_EQ(helper.windowHandle()->transientParent(), modal.windowHandle());
        modal.reject();
    });
    modal.exec();
    EXPECT_EQ(helperClicks, 1);
    EXPECT_EQ(plainClicks, 0);
    // With nothing in front the window is left as it is.
    QWidget free;
    usable_over_front_window(&free);
    free.show();
    EXPECT_EQ(free.windowHandle()->transientParent(), nullptr);
}

// A helper window already up when a modal dialog opens becomes usable over it too.
TEST(ScreenFit, HelperWindowAlreadyUpStaysUsableWhenAModalDialogOpens) {
    keep_windows_inside_screen(true);
    QWidget helper;
    helper.setProperty(kHelperWindow, true);
    auto* button = new QPushButton(QStringLiteral("閉じる"), &helper);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    helper.show();
    QDialog modal;
    modal.setModal(true);
    QTimer::singleShot(0, &modal, [&] {
        QTimer::singleShot(0, &modal, [&] {
            QTest::mouseClick(helper.windowHandle(), Qt::LeftButton, {}, button->geometry().center());
            modal.reject();
        });
    });
    modal.exec();
    keep_windows_inside_screen(false);
    EXPECT_EQ(clicks, 1);
}

// A helper window over the buttons of the modal dialog in front moves beside the dialog.
TEST(ScreenFit, HelperWindowMovesOffTheButtonsOfTheDialogInFront) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QDialog modal;
    modal.setModal(true);
    modal.resize(300, 200);
    auto* ok = new QPushButton(QStringLiteral("OK"), &modal);
    ok->setGeometry(200, 160, 80, 30);
    modal.move(area.left() + 40, area.top() + 40);
    QWidget helper(nullptr, Qt::Tool);
    helper.resize(200, 150);
    bool moved = false, offButton = false, inside = false;
    QTimer::singleShot(0, &modal, [&] {
        const QRect button(ok->mapToGlobal(QPoint(0, 0)), ok->size());
        helper.move(button.topLeft() - QPoint(20, 20));
        helper.show();
        QApplication::processEvents();
        moved = move_off_front_buttons(&helper);
        offButton = !helper.frameGeometry().intersects(button);
        inside = area.contains(helper.frameGeometry());
        // Away from the buttons it stays where it is.
        EXPECT_FALSE(move_off_front_buttons(&helper));
        modal.reject();
    });
    modal.exec();
    EXPECT_TRUE(moved);
    EXPECT_TRUE(offButton);
    EXPECT_TRUE(inside);
}

TEST(ScreenFit, ClientAreaLeavesRoomForTheFrame) {
    const QRect area(0, 0, 1280, 994);  // 1280 x 1024 less a task bar
    const QMargins frame(8, 32, 8, 8);
    struct Case {
        QSize wanted;
        QRect expected;
    } const cases[] = {
        {{1200, 900}, {8, 32, 1200, 900}},    // fits as wanted
        {{1200, 994}, {8, 32, 1200, 954}},    // a full-height client would run below the screen
        {{1400, 600}, {8, 32, 1264, 600}},    // wider than the screen
    };
    for (const Case& c : cases) {
        const QRect client = client_inside(area, c.wanted, frame);
        EXPECT_EQ(client, c.expected) << c.wanted.width() << "x" << c.wanted.height();
        EXPECT_TRUE(area.contains(client.marginsAdded(frame)));
    }
    // A window not yet framed, of a kind never framed, gets the typical allowance.
    forget_seen_frames();
    QWidget w;
    EXPECT_EQ(frame_margins(&w), QMargins(8, 32, 8, 8));
}

// Fields and texts count as much as buttons: a helper over any of them moves off, and over a
// window that fills the screen it takes the place that covers the least of them.
TEST(ScreenFit, HelperWindowMovesOffTheFieldsAndTextsOfTheDialogInFront) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* what;
        std::function<QWidget*(QDialog&)> make;
        QSize dialog;
    } const cases[] = {
        {"field", [](QDialog& d) { return static_cast<QWidget*>(new QLineEdit(&d)); }, {300, 200}},
        {"text", [](QDialog& d) { return static_cast<QWidget*>(new QPlainTextEdit(QStringLiteral("入力エラー"), &d)); }, {300, 200}},
        {"label", [](QDialog& d) { return static_cast<QWidget*>(new QLabel(QStringLiteral("大分類"), &d)); }, {300, 200}},
        {"whole screen", [](QDialog& d) { return static_cast<QWidget*>(new QLineEdit(&d)); }, {area.width() - 20, area.height() - 60}},
    };
    for (const Case& c : cases) {
        QDialog modal;
        modal.setModal(true);
        modal.resize(c.dialog);
        QWidget* control = c.make(modal);
        control->setGeometry(100, 60, 120, 40);
        modal.move(area.topLeft() + QPoint(10, 10));
        QWidget helper(nullptr, Qt::Tool);
        helper.resize(200, 150);
        bool moved = false, off = false, inside = false;
        QTimer::singleShot(0, &modal, [&] {
            const QRect place(control->mapToGlobal(QPoint(0, 0)), control->size());
            helper.move(place.topLeft() - QPoint(20, 20));
            helper.show();
            QApplication::processEvents();
            moved = move_off_front_buttons(&helper);
            off = !helper.frameGeometry().intersects(place);
            inside = area.contains(helper.frameGeometry());
            modal.reject();
        });
        modal.exec();
        EXPECT_TRUE(moved) << c.what;
        EXPECT_TRUE(off) << c.what;
        EXPECT_TRUE(inside) << c.what;
    }
}

namespace {

// Global rectangles of widgets.
QRect globalRect(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

bool coversAny(const QRect& r, const QList<QWidget*>& controls) {
    for (const QWidget* c : controls)
        if (r.intersects(globalRect(c))) return true;
    return false;
}

}  // namespace

// Over an ordinary (not modal) window the helper keeps off its controls too, pictures and drop
// targets included, and a screen shown last counts before the window that opened it.
TEST(ScreenFit, HelperWindowMovesOffTheControlsOfTheScreenInFrontModalOrNot) {
    keep_windows_inside_screen(true);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget owner;
    owner.resize(200, 100);
    owner.move(area.topLeft() + QPoint(500, 400));
    owner.show();
    QWidget screen;
    screen.resize(420, 300);
    screen.move(area.topLeft() + QPoint(20, 20));
    auto* picture = new QLabel(&screen);
    QPixmap pixmap(160, 120);
    pixmap.fill(Qt::darkGreen);
    picture->setPixmap(pixmap);
    picture->setGeometry(20, 20, 160, 120);
    auto* drop = new QWidget(&screen);
    drop->setAcceptDrops(true);
    drop->setGeometry(200, 20, 160, 120);
    auto* next = new QPushButton(QStringLiteral("▶"), &screen);
    next->setGeometry(20, 160, 30, 24);
    screen.show();
    QApplication::processEvents();
    EXPECT_EQ(front_window(nullptr), &screen);

    QWidget helper(&owner, Qt::Tool);
    helper.setProperty(kHelperWindow, true);
    helper.resize(200, 150);
    for (QWidget* target : {static_cast<QWidget*>(picture), drop, static_cast<QWidget*>(next)}) {
        helper.move(globalRect(target).topLeft() + QPoint(10, 10));
        helper.show();
        QApplication::processEvents();
        EXPECT_TRUE(move_off_front_buttons(&helper)) << target->metaObject()->className();
        EXPECT_FALSE(coversAny(helper.frameGeometry(), {picture, drop, next}));
        EXPECT_TRUE(area.contains(helper.frameGeometry()));
    }
    // The screen gone, the helper's own window is the one in front.
    screen.hide();
    EXPECT_EQ(front_window(&helper), &owner);
    keep_windows_inside_screen(false);
}

// A main window that fills the screen, its controls in a sub-window area: the helper goes to the
// one free place rather than anywhere beside the window; the area itself is no control.
TEST(ScreenFit, OverAWindowFillingTheScreenTheHelperFindsTheFreePlace) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget main;
    main.setGeometry(area);
    auto* mdi = new QMdiArea(&main);
    mdi->setGeometry(0, 0, area.width(), area.height());
    auto* sheet = new QWidget;
    sheet->resize(area.size());
    QList<QWidget*> buttons;
    const QRect free(area.width() - 260, area.height() - 220, 260, 220);
    for (int y = 0; y + 40 <= area.height(); y += 50)
        for (int x = 0; x + 60 <= area.width(); x += 70) {
            if (free.intersects(QRect(x, y, 60, 40))) continue;
            auto* b = new QPushButton(QStringLiteral("B"), sheet);
            b->setGeometry(x, y, 60, 40);
            buttons << b;
        }
    QMdiSubWindow* sub = mdi->addSubWindow(sheet, Qt::FramelessWindowHint);
    sub->setGeometry(0, 0, area.width(), area.height());
    main.show();
    QApplication::processEvents();

    QWidget helper(&main, Qt::Tool);
    helper.resize(200, 150);
    ASSERT_EQ(front_window(&helper), &main);
    helper.move(globalRect(buttons.front()).topLeft());
    helper.show();
    QApplication::processEvents();
    EXPECT_TRUE(move_off_front_buttons(&helper));
    EXPECT_FALSE(coversAny(helper.frameGeometry(), buttons));
    EXPECT_TRUE(area.contains(helper.frameGeometry()));
}

// Named places weigh above everything else, and the frame counted is the assumed one: a helper at
// the top of the screen with no frame drawn yet ends with its title bar on the screen.
TEST(ScreenFit, HelperKeepsOffWhatItNamesWithItsTitleBarOnTheScreen) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QDialog modal;
    modal.setModal(true);
    modal.setGeometry(area.left() + 8, area.top() + 32, area.width() - 16, area.height() - 40);
    // Fields everywhere but for one strip at the bottom; the named button stands in the strip.
    auto* fields = new QPlainTextEdit(&modal);
    fields->setGeometry(0, 0, modal.width(), modal.height() - 200);
    auto* named = new QPushButton(QStringLiteral("入力完了"), &modal);
    named->setGeometry(20, modal.height() - 180, 100, 30);
    QWidget helper(nullptr, Qt::Tool);
    helper.resize(200, 150);
    QRect helperFrame;
    bool clearOfNamed = false;
    QTimer::singleShot(0, &modal, [&] {
        const QRect button(named->mapToGlobal(QPoint(0, 0)), named->size());
        helper.move(button.topLeft());
        helper.show();
        QApplication::processEvents();
        // No window manager's frame reported (at most a thin border).
        EXPECT_LT(helper.geometry().top() - helper.frameGeometry().top(), 30);
        move_off_front_buttons(&helper, {button});
        helperFrame = framed(&helper);
        clearOfNamed = !helperFrame.intersects(button);
        modal.reject();
    });
    modal.exec();
    EXPECT_TRUE(clearOfNamed);
    EXPECT_TRUE(area.contains(helperFrame)) << helperFrame.x() << "," << helperFrame.y();
    EXPECT_GE(helper.geometry().top(), area.top() + frame_margins(&helper).top());
}

// A helper moved aside for a message box goes back to its place when the box closes.
TEST(ScreenFit, HelperMovedForAModalWindowGoesBackWhenItCloses) {
    keep_windows_inside_screen(true);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget helper(nullptr, Qt::Tool);
    helper.setProperty(kHelperWindow, true);
    helper.resize(200, 150);
    helper.move(area.left() + 300, area.top() + 200);
    helper.show();
    QApplication::processEvents();
    const QPoint place = helper.pos();
    QDialog box;
    box.setModal(true);
    box.resize(300, 200);
    auto* ok = new QPushButton(QStringLiteral("OK"), &box);
    ok->setGeometry(0, 0, 300, 200);
    box.move(place);
    QPoint during;
    QTimer::singleShot(50, &box, [&] {
        during = helper.pos();
        box.accept();
    });
    box.exec();
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    keep_windows_inside_screen(false);
    EXPECT_NE(during, place);
    EXPECT_EQ(helper.pos(), place);
}

namespace {

// A modal box of the given frame rectangle with one button filling it, run until `during` has
// looked at the windows; `then` runs right after the box closed, before the event loop does.
void runBox(const QRect& frame, const std::function<void(QDialog&)>& before, const std::function<void()>& during,
            const std::function<void()>& then = {}) {
    QDialog box;
    box.setModal(true);
    const QMargins m = frame_margins(&box);
    box.setGeometry(frame.marginsRemoved(m));
    auto* ok = new QPushButton(QStringLiteral("OK"), &box);
    ok->setGeometry(box.rect());
    if (before) before(box);
    QTimer::singleShot(50, &box, [&] {
        if (during) during();
        box.accept();
    });
    box.exec();
    if (then) then();
}

void settle() {
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
}

}  // namespace

// A helper is moved out of a box's way only when the box would cover it: to the place asked
// for when that covers no button of the screen under it, else beside; it comes back exactly,
// also when a second box opens right after the first and closes later.
TEST(ScreenFit, HelperMovesAsideOnlyForABoxInItsWayAndComesBackExactly) {
    keep_windows_inside_screen(true);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget screen;
    screen.setGeometry(area.adjusted(8, 32, -8, -8));
    auto* low = new QPushButton(QStringLiteral("戻る"), &screen);
    low->setGeometry(0, screen.height() - 40, 200, 40);  // where the helper is asked to go, at the bottom left
    screen.show();
    QWidget helper(nullptr, Qt::Tool);
    helper.setProperty(kHelperWindow, true);
    helper.resize(200, 150);
    const QRect box(area.center() - QPoint(150, 100), QSize(300, 200));
    struct Case {
        const char* what;
        QPoint at;  // the helper's frame
        QPoint to;  // where the box asks it to go
        bool moves, toWanted;
    } const cases[] = {
        {"clear of the box", {area.left() + 10, area.top() + 60}, {area.left() + 10, area.bottom() - 200}, false, false},
        {"under the box, sent to a free place", {box.left() + 20, box.top() + 20}, {area.right() - 220, area.top() + 300}, true, true},
        {"under the box, sent over a button", {box.left() + 20, box.top() + 20}, {area.left(), area.bottom() + 1 - 190}, true, false},
    };
    for (const Case& c : cases) {
        helper.move(helper.pos() + (c.at - framed(&helper).topLeft()));
        helper.show();
        screen.activateWindow();  // the screen in front, under the box
        settle();
        ASSERT_EQ(front_window(&helper), &screen) << c.what;
        const QPoint home = helper.pos();
        QRect during;
        runBox(box, [&](QDialog& b) { move_aside_for_modal(&helper, &b, box, c.to); }, [&] { during = framed(&helper); });
        settle();
        EXPECT_EQ(during.topLeft() != framed(&helper).topLeft(), c.moves) << c.what;
        if (c.moves) {
            EXPECT_FALSE(during.intersects(box)) << c.what;
            EXPECT_FALSE(during.intersects(QRect(low->mapToGlobal(QPoint(0, 0)), low->size()))) << c.what;
            EXPECT_EQ(during.topLeft() == c.to, c.toWanted) << c.what;
        }
        EXPECT_EQ(helper.pos(), home) << c.what << ": not back";
    }
    // Two boxes in a row, the second shown before the first's return has run.
    helper.move(helper.pos() + (cases[1].at - framed(&helper).topLeft()));
    settle();
    const QPoint home = helper.pos();
    QPoint duringSecond;
    runBox(box, [&](QDialog& b) { move_aside_for_modal(&helper, &b, box, cases[1].to); }, {}, [&] {
        runBox(box, [&](QDialog& b) { move_aside_for_modal(&helper, &b, box, cases[1].to); },
               [&] { duringSecond = helper.pos(); });
    });
    settle();
    EXPECT_NE(duringSecond, home) << "the second box found it at home, in its way";
    EXPECT_EQ(helper.pos(), home);
    keep_windows_inside_screen(false);
}

// The title bar of the window in front and the buttons of another helper up (the hint window
// beside an input screen) are kept clear like buttons.
TEST(ScreenFit, HelperKeepsOffTheTitleBarInFrontAndTheButtonsOfAnotherHelper) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QDialog modal;
    modal.setModal(true);
    modal.setGeometry(area.left() + 200, area.top() + 150, 400, 300);
    QWidget hint(nullptr, Qt::Tool);
    hint.setAttribute(Qt::WA_ShowWithoutActivating);
    hint.setGeometry(area.left() + 700, area.top() + 100, 200, 300);
    auto* close = new QPushButton(QStringLiteral("閉じる"), &hint);
    close->setGeometry(10, 250, 180, 40);
    QWidget helper(nullptr, Qt::Tool);
    helper.setProperty(kHelperWindow, true);
    helper.resize(150, 100);
    QRect afterTitle, afterHint, bar, button;
    QTimer::singleShot(0, &modal, [&] {
        hint.show();
        helper.show();
        QApplication::processEvents();
        const QRect f = framed(&modal);
        bar = QRect(f.topLeft(), QSize(f.width(), frame_margins(&modal).top()));
        helper.move(helper.pos() + (bar.center() - framed(&helper).center()));
        EXPECT_TRUE(move_off_front_buttons(&helper));
        afterTitle = framed(&helper);
        button = QRect(close->mapToGlobal(QPoint(0, 0)), close->size());
        helper.move(helper.pos() + (button.center() - framed(&helper).center()));
        EXPECT_TRUE(move_off_front_buttons(&helper));
        afterHint = framed(&helper);
        EXPECT_TRUE(buttons_kept_clear(&helper, &modal).contains(bar));
        modal.reject();
    });
    modal.exec();
    EXPECT_FALSE(afterTitle.intersects(bar));
    EXPECT_FALSE(afterHint.intersects(button));
    EXPECT_TRUE(area.contains(afterHint));
}

// A window the window system has not framed yet is given the frame of one of its kind it has
// framed, and keeps it once that one is hidden (a window manager frames a guide shown again as
// before, though Qt forgets the frame of a hidden window).
TEST(ScreenFit, AWindowNotFramedYetTakesTheFrameOfAFramedOne) {
    forget_seen_frames();
    QWidget unframed;
    const QMargins typical = frame_margins(&unframed);
    QWidget shown;
    shown.resize(200, 100);
    shown.show();
    settle();
    const QMargins framedOne = frame_margins(&shown);
    if (shown.frameGeometry() == shown.geometry()) GTEST_SKIP() << "no frames reported here";
    EXPECT_EQ(frame_margins(&unframed), framedOne);
    EXPECT_NE(framedOne, typical);
    QWidget tool(nullptr, Qt::Tool);
    EXPECT_EQ(frame_margins(&tool), typical) << "a window of another kind frames differently";
    QWidget fixed;
    fixed.setFixedSize(100, 50);
    shown.hide();
    EXPECT_EQ(frame_margins(&unframed), framedOne) << "the frame seen is kept for the next of its kind";
    EXPECT_EQ(frame_margins(&fixed), typical) << "a fixed window may be framed without a resize handle";
    forget_seen_frames();
    EXPECT_EQ(frame_margins(&unframed), typical);
}

// The title bar leaves its title the client width less three buttons at each end (the title is
// centred over the bar), whatever buttons the window asks for; a window as wide as
// width_for_title shows its title whole, one a pixel narrower does not.
TEST(ScreenFit, TitleRoomAllowsForTheTitleBarsButtons) {
    const QString title = QStringLiteral("ガイド　No. 110");
    for (const Qt::WindowFlags flags : {Qt::WindowFlags(Qt::Window), Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint}) {
        QWidget w(nullptr, flags);
        w.setWindowTitle(title);
        for (const int cut : {width_for_title(title) / 2, width_for_title(title) - 1}) {
            w.resize(cut, 100);
            EXPECT_LT(title_room(&w), title_width(title)) << cut << " pixels show it whole";
        }
        w.resize(width_for_title(title), 100);
        EXPECT_EQ(title_room(&w), title_width(title));
        EXPECT_GT(title_room(&w), 0);
    }
    QWidget frameless(nullptr, Qt::FramelessWindowHint);
    EXPECT_EQ(title_room(&frameless), 0);
}

// A window reporting progress stands over the window in front (a transient of it, so the window
// manager stacks it above), whichever window opened it.
TEST(ScreenFit, AProgressWindowStandsOverTheWindowInFront) {
    QWidget main;
    main.resize(400, 300);
    main.show();
    QDialog modal(&main);
    modal.setWindowModality(Qt::ApplicationModal);
    modal.resize(300, 200);
    modal.show();
    QApplication::processEvents();
    struct Case {
        const char* what;
        QWidget* activated;
        bool modalUp;
        QWidget* front;
    } const cases[] = {
        {"the modal window active", &modal, true, &modal},
        // The window system may still hold the window behind the modal one active.
        {"the blocked window active", &main, true, &modal},
        {"no modal window", &main, false, &main},
    };
    for (const Case& c : cases) {
        modal.setVisible(c.modalUp);
        QApplication::setActiveWindow(c.activated);
        QApplication::processEvents();
        QWidget progress(nullptr, Qt::Dialog);
        progress.setProperty(kStatusWindow, true);
        stand_over_front_window(&progress);
        progress.show();
        ASSERT_NE(progress.windowHandle(), nullptr);
        EXPECT_EQ(progress.windowHandle()->transientParent(), c.front->windowHandle()) << c.what;
    }
}

// A progress window up in front, modal or not, is not the screen a helper speaks of: the helper
// keeps off the buttons of the screen the user works in.
TEST(ScreenFit, AProgressWindowIsNeverTheScreenAHelperSpeaksOf) {
    keep_windows_inside_screen(true);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget screen;
    screen.setGeometry(QRect(area.topLeft() + QPoint(20, 40), QSize(600, 400)));
    auto* button = new QPushButton(QStringLiteral("次へ"), &screen);
    button->setGeometry(400, 300, 120, 40);
    screen.show();
    QApplication::setActiveWindow(&screen);
    QApplication::processEvents();
    const QRect pressed(button->mapToGlobal(QPoint(0, 0)), button->size());
    QWidget helper(nullptr, Qt::Tool);
    helper.setProperty(kHelperWindow, true);
    helper.setGeometry(QRect(pressed.topLeft() - QPoint(20, 20), QSize(200, 150)));
    helper.show();
    for (const bool modal : {false, true}) {
        QWidget progress(nullptr, Qt::Dialog);
        progress.setProperty(kStatusWindow, true);
        if (modal) progress.setWindowModality(Qt::ApplicationModal);
        progress.setGeometry(QRect(area.bottomRight() - QPoint(320, 100), QSize(300, 80)));
        progress.show();
        QApplication::setActiveWindow(&progress);
        QApplication::processEvents();
        EXPECT_EQ(front_window(&helper), &screen) << (modal ? "modal" : "modeless");
        helper.setGeometry(QRect(pressed.topLeft() - QPoint(20, 20), QSize(200, 150)));
        move_off_front_buttons(&helper);
        EXPECT_FALSE(framed(&helper).intersects(pressed)) << (modal ? "modal" : "modeless");
    }
    keep_windows_inside_screen(false);
}

// A helper keeps off what its text speaks of in words before the other fields.
TEST(ScreenFit, HelperKeepsOffWhatItSpeaksOf) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget screen;
    screen.setGeometry(area.adjusted(8, 32, -8 - area.width() / 2, -8));
    // What the helper speaks of fills the top of the screen; below it the screen is free.
    auto* spoken = new QLineEdit(&screen);
    spoken->setGeometry(10, 10, screen.width() - 20, 300);
    screen.show();
    QWidget helper(nullptr, Qt::Tool);
    helper.resize(150, 200);
    helper.move(screen.geometry().topLeft() + QPoint(10, 10));  // over the spoken field
    helper.show();
    QApplication::processEvents();
    const QRect spokenAt(spoken->mapToGlobal(QPoint(0, 0)), spoken->size());
    EXPECT_TRUE(move_off_controls_of(&helper, &screen, {}, true, {spokenAt}));
    const QRect f = framed(&helper);
    EXPECT_FALSE(f.intersects(spokenAt)) << f.x() << "," << f.y();
}

TEST(ScreenFit, ClearPlaceIsFoundForASizeBeforeTheHelperTakesIt) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget screen;
    screen.setGeometry(area.adjusted(8, 32, -8, -8));
    screen.show();
    QWidget helper(&screen, Qt::Tool);
    helper.resize(150, 200);
    helper.move(screen.geometry().topLeft() + QPoint(10, 10));
    helper.show();
    QApplication::processEvents();
    // What the helper speaks of leaves free only a strip 140 px high at the bottom of the screen.
    const QRect s = screen.geometry();
    const QRect spokenAt(s.left(), s.top(), s.width(), s.height() - 140);
    const QRect before = helper.geometry();
    EXPECT_FALSE(clear_place(&helper, QSize(160, 220), {}, {spokenAt}).has_value());
    const auto place = clear_place(&helper, QSize(160, 120), {}, {spokenAt});
    ASSERT_TRUE(place.has_value());
    EXPECT_EQ(place->size(), QSize(160, 120));
    EXPECT_FALSE(place->intersects(spokenAt)) << place->x() << "," << place->y();
    EXPECT_TRUE(area.contains(*place));
    // The helper itself is left as it was.
    EXPECT_EQ(helper.geometry(), before);
}

namespace {

// A helper that gives up height when asked to move off the controls in front, as a guide does
// where no place of its size is clear.
class ShrinkingHelper : public QWidget {
public:
    ShrinkingHelper() : QWidget(nullptr, Qt::Tool) { setProperty(kHelperWindow, true); }
    bool event(QEvent* e) override {
        if (e->type() == move_off_event_type()) {
            setGeometry(QRect(geometry().topLeft() + QPoint(120, 0), QSize(width(), height() / 2)));
            e->accept();
            return true;
        }
        return QWidget::event(e);
    }
};

}  // namespace

// A helper that gave up height for a modal dialog is back where it stood, at its size, once the
// dialog closes.
TEST(ScreenFit, AHelperShrunkForAModalDialogGetsItsSizeBack) {
    keep_windows_inside_screen(true);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    ShrinkingHelper helper;
    helper.setGeometry(QRect(area.topLeft() + QPoint(60, 80), QSize(200, 300)));
    helper.show();
    QApplication::processEvents();
    const QRect before = helper.geometry();
    QDialog modal;
    modal.setModal(true);
    modal.resize(200, 100);
    QRect during;
    QTimer::singleShot(0, &modal, [&] {
        QTimer::singleShot(50, &modal, [&] {
            during = helper.geometry();
            modal.reject();
        });
    });
    modal.exec();
    for (int i = 0; i < 20 && helper.geometry() != before; ++i) QTest::qWait(10);
    keep_windows_inside_screen(false);
    EXPECT_EQ(during.height(), 150);
    EXPECT_EQ(helper.geometry(), before);
}

namespace {

// A window beside a screen (as the hint window) that gives up height down to 100 when asked.
class ShrinkingBeside : public QWidget {
public:
    ShrinkingBeside() : QWidget(nullptr, Qt::Tool) { setAttribute(Qt::WA_ShowWithoutActivating); }
    bool event(QEvent* e) override {
        if (e->type() != HeightEvent::eventType()) return QWidget::event(e);
        auto* h = static_cast<HeightEvent*>(e);
        h->least = 100;
        if (h->height > 0) resize(width(), std::max(100, h->height));
        return true;
    }
};

}  // namespace

// With a box over the screen, a helper that finds no clear place beside the window that stands
// beside the screen makes that window move, giving up height where it must, to a place clear of
// the box and of the helper; the window is back where it stood, at its size, when the box closes.
// A window that cannot give up height is left where it stands and no place is found.
TEST(ScreenFit, ABoxOverTheScreenMakesTheWindowBesideItGiveUpHeightForAHelper) {
    keep_windows_inside_screen(true);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const int strip = area.width() / 3;
    QWidget screen;
    screen.setGeometry(area.adjusted(8, 32, -8 - strip, -8));
    screen.show();
    settle();
    const QRect box = framed(&screen).adjusted(20, 40, -20, -20);
    const QSize helperFrame(strip - 10, 180);
    struct Case {
        const char* what;
        bool shrinks;
    } const cases[] = {{"gives up height", true}, {"keeps its height", false}};
    for (const Case& c : cases) {
        std::unique_ptr<QWidget> beside = c.shrinks ? std::make_unique<ShrinkingBeside>() : std::make_unique<QWidget>(nullptr, Qt::Tool);
        beside->setAttribute(Qt::WA_ShowWithoutActivating);
        beside->setGeometry(area.right() - strip + 20, area.top() + 60, strip - 30, area.height() - 150);
        beside->show();
        QWidget helper(nullptr, Qt::Tool);
        helper.setProperty(kHelperWindow, true);
        helper.resize(helperFrame - QSize(2, 40));
        helper.show();
        settle();
        const QRect home = beside->geometry();
        std::optional<QRect> place;
        QRect during;
        bool moved = false;
        runBox(box, {}, [&] {
            // Other placements of the box may move it before this runs: only this call's move counts.
            const QRect before = beside->geometry();
            place = clear_place_moving_beside(&helper, helperFrame, {box});
            during = framed(beside.get());
            moved = beside->geometry() != before;
        });
        settle();
        EXPECT_EQ(place.has_value(), c.shrinks) << c.what;
        if (place) {
            EXPECT_EQ(place->size(), helperFrame) << c.what;
            EXPECT_FALSE(place->intersects(box)) << c.what;
            EXPECT_TRUE(area.contains(*place)) << c.what;
            EXPECT_FALSE(during.intersects(*place)) << c.what;
            EXPECT_FALSE(during.intersects(box)) << c.what;
            EXPECT_LT(during.height(), framed(beside.get()).height()) << c.what;
        } else {
            EXPECT_FALSE(moved) << c.what;
        }
        EXPECT_EQ(beside->geometry(), home) << c.what << ": not back";
    }
    keep_windows_inside_screen(false);
}
