// The self-closing notice shared by the sorter and the viewer, on a fake clock.
#include "systemclick.h"
#include "commonui/timednotice.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace t4;

namespace {

// Lets no time pass: each wait is noted and returns at once. The notice is up during that call, so
// whileShown is the place to look at it. The function from wait() points to this object, which
// must outlive it.
struct FakeClock {
    QList<int> waits;
    std::function<void()> whileShown;
    TtimedNotice::Wait wait() {
        return [this](int ms) {
            waits << ms;
            if (whileShown) whileShown();
        };
    }
};

}  // namespace

TEST(TimedNotice, ShownForItsTimeThenGone) {
    const QString texts[] = {QStringLiteral("P1より下のページはありません"),
                             QStringLiteral("P12より上のページはありません。とても長い文章の場合は幅が広がります")};
    for (const QString& text : texts) {
        FakeClock clock;
        bool visible = false;
        QPoint labelAt;
        QSize size;
        int expectedWidth = 0;
        clock.whileShown = [&] {
            // The notice is gone once showFor returns, so its values are copied out here. A failed
            // ASSERT leaves only this lambda, but the checks after showFor then fail too, as
            // visible stays false.
            TtimedNotice* n = TtimedNotice::current();
            ASSERT_NE(n, nullptr);
            visible = n->isVisible();
            labelAt = n->Label1->pos();
            size = n->size();
            EXPECT_EQ(n->Label1->text(), text);
            // The label starts at 8, so the 15 added to the text width leaves 7 on the right: a
            // text 200 wide gives 8 + 200 + 7 = 215.
            expectedWidth = QFontMetrics(n->Label1->font()).horizontalAdvance(text) + 15;
        };
        TtimedNotice::showFor(text, 2000, [](const QString&) { ADD_FAILURE(); }, clock.wait());
        EXPECT_EQ(clock.waits, QList<int>{2000});
        EXPECT_TRUE(visible);
        EXPECT_EQ(labelAt, QPoint(8, 16));
        EXPECT_EQ(size, QSize(expectedWidth, 48)) << text.toStdString();
        EXPECT_EQ(TtimedNotice::current(), nullptr);
    }
}

TEST(TimedNotice, ASecondNoticeWhileOneIsShownIsReported) {
    FakeClock clock;
    QStringList reported;
    TtimedNotice* outer = nullptr;
    TtimedNotice* afterInner = nullptr;
    clock.whileShown = [&] {
        // Both notices share this clock, so the inner showFor calls this same lambda again.
        // Without the return it would open notices without end.
        if (outer) return;  // the inner notice
        outer = TtimedNotice::current();
        TtimedNotice::showFor(QStringLiteral("二つ目"), 10, [&](const QString& t) { reported << t; }, clock.wait());
        afterInner = TtimedNotice::current();
    };
    TtimedNotice::showFor(QStringLiteral("一つ目"), 2000, [&](const QString& t) { reported << t; }, clock.wait());
    EXPECT_EQ(reported, QStringList{QStringLiteral("error #3492")});
    // A wait is noted before whileShown runs, hence the outer 2000 comes first. The 10 shows that
    // the second notice still gets its time although it is reported.
    EXPECT_EQ(clock.waits, (QList<int>{2000, 10}));
    EXPECT_NE(outer, nullptr);
    // Closing the inner notice must make the outer one current again, not leave null.
    EXPECT_EQ(afterInner, outer);
    EXPECT_EQ(TtimedNotice::current(), nullptr);
}

using testsupport::systemClick;

// While the notice shows, the caller waits and the other windows take no clicks; a dialog shown
// meanwhile hides the notice and takes its clicks.
TEST(TimedNotice, OtherWindowsWaitButADialogShownMeanwhileIsUsable) {
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("次頁"), &window);
    button->resize(100, 40);
    window.resize(200, 100);
    window.show();
    int clicks = 0, dialogClicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    bool modal = false, hiddenForDialog = false, checked = false;
    // Due 200 ms into a notice of 600 ms, so it runs while showFor is waiting. It can fire only
    // because that wait keeps handling events.
    QTimer::singleShot(200, [&] {
        modal = QApplication::activeModalWidget() == TtimedNotice::current();
        systemClick(button);
        QDialog dialog;
        auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
        ok->resize(80, 30);
        QObject::connect(ok, &QPushButton::clicked, [&] { ++dialogClicks; });
        dialog.show();
        // Gives the notice a chance to react to the dialog before its visibility is read.
        QApplication::processEvents();
        hiddenForDialog = TtimedNotice::current() && !TtimedNotice::current()->isVisible();
        systemClick(ok);
        dialog.hide();
        checked = true;
    });
    // No wait function is passed, so this test runs in real time.
    TtimedNotice::showFor(QStringLiteral("P1より下のページはありません"), 600, [](const QString&) { ADD_FAILURE(); });
    // Had the timer not fired during the notice, zero clicks on the window would prove nothing.
    ASSERT_TRUE(checked);
    EXPECT_TRUE(modal);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(hiddenForDialog);
    EXPECT_EQ(dialogClicks, 1);
    // Gone: the window takes clicks again.
    systemClick(button);
    EXPECT_EQ(clicks, 1);
}
