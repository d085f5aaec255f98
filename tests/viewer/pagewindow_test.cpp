// The page window's own behaviour: keys seen by the window whatever has the focus, and the
// load failure of a picture told through the program's dialogs.
#include "viewer/pagewindow.h"

#include "pageengine/engine.h"
#include "pageengine/pagefixture.h"
#include "scripteddialogs.h"
#include "testsupport.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace viewer;

namespace {

void key(QWidget* to, int k) {
    QKeyEvent down(QEvent::KeyPress, k, Qt::NoModifier);
    QKeyEvent up(QEvent::KeyRelease, k, Qt::NoModifier);
    QApplication::sendEvent(to, &down);
    QApplication::sendEvent(to, &up);
}

// A picture that is there but cannot be read: "error #1235-5" with its name and why in a plain box,
// after the paint and once for the picture on its page, however often the page repaints.
TEST(PageWindow, UnreadablePictureIsToldThroughTheProgramsDialogs) {
    testsupport::TempDir dir;
    const QString bad = dir.file(QStringLiteral("broken.jpg"));
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\xFF\xD8 broken");
    }
    testsupport::ScriptedDialogs dialogs;
    t4::ScopedProgramDialogs scoped(&dialogs);
    pe::Engine e;
    pefixture::fillEveryKind(e);
    e.store.current()->gazou->nn(1)->filename = bad;
    TbyougaForm w(e);
    w.resize(600, 700);
    w.show();
    w.showPage();
    for (int i = 0; i < 3; ++i) {
        e.redraw();
        w.page->paintPageNow();
        QApplication::processEvents();
    }
    EXPECT_EQ(dialogs.plains, QStringList{QStringLiteral("error #1235-5\r") + bad +
                                          QStringLiteral("\r画像のデータが壊れているか、読み込めない画像形式です。")})
        << dialogs.plains.join(QLatin1Char('|')).toStdString();
}

// Keys act on release wherever the focus stands in the window: Esc releases the zoom from
// the window itself (where a page turn leaves the focus) as from a button of its column.
TEST(PageWindow, EscReleasesTheZoomFromAnyControl) {
    pe::Engine e;
    pefixture::fillEveryKind(e);
    TbyougaForm w(e);
    w.resize(600, 700);
    w.show();
    w.showPage();
    for (QWidget* to : {static_cast<QWidget*>(&w), static_cast<QWidget*>(w.printPanel2)}) {
        ASSERT_TRUE(e.kakudaiTimerTimer(20, 20, 80, 80));
        ASSERT_NE(e.store.kakudaiflag, 0);
        key(to, Qt::Key_Escape);
        EXPECT_EQ(e.store.kakudaiflag, 0) << to->objectName().toStdString();
        EXPECT_FALSE(w.kakudaikaijyoPanel->isEnabled());
    }
}

}  // namespace
