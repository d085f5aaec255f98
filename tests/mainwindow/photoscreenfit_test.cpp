// The photo screen on the screen its ctest entry configures: every control of a cell the user
// types in or looks at shows whole once it has the focus (its sub-window scrolls to it).
#include "album/syasintyouform.h"
#include "commonui/makatibutton.h"
#include "photoworkfixture.h"

#include <QDateEdit>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <algorithm>

namespace {

class PhotoScreenFit : public PhotoWorkFixture {};

QString rectText(const QRect& r) { return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }

// The controls of a cell, each with a name for the message.
QList<QPair<QString, QWidget*>> cellControls(const TsyasintyouForm::Slot& s) {
    QList<QPair<QString, QWidget*>> out = {{QStringLiteral("picture"), s.vimagekit},
                                           {QStringLiteral("date"), s.datepicker},
                                           {QStringLiteral("memo"), s.othersmemo},
                                           {QStringLiteral("work type"), s.kousyuEdit},
                                           {QStringLiteral("reference drawing"), s.sankouzuvimagekit},
                                           {QStringLiteral("tabs"), s.tabcontrol}};
    for (int k = 1; k <= 8; ++k)
        if (s.edit[k]) out << qMakePair(QStringLiteral("field %1").arg(k), static_cast<QWidget*>(s.edit[k]));
    return out;
}

}  // namespace

// The photo mode's window spans the work area with its frame (a title bar of at least 30 px, 8 px
// borders when none is reported), and its sub-windows lie side by side inside it.
TEST_F(PhotoScreenFit, TheWindowWithItsFrameAndItsSubWindowsFitTheWorkArea) {
    if (qEnvironmentVariableIsEmpty("TESSEL_SCREEN_SIZE")) GTEST_SKIP() << "runs on the screens its ctest entries configure";
    auto w = newWork(QStringLiteral("工事P"));
    w->cbtn6->click();
    QApplication::processEvents();
    const QRect screenArea = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect f = w->frameGeometry(), g = w->geometry();
    QMargins m(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    if (m.top() <= 0 && m.left() <= 0) m = QMargins(8, 30, 8, 8);
    m.setTop(std::max(m.top(), 30));
    const QRect framed = g.marginsAdded(m);
    EXPECT_TRUE(screenArea.contains(framed)) << "frame at " << rectText(framed).toStdString();
    // Not narrower than it must be: the photo input needs the width.
    EXPECT_GE(framed.width(), screenArea.width() - 16) << "frame at " << rectText(framed).toStdString();
    QMdiArea* area = w->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    const QRect inside(QPoint(0, 0), area->viewport()->size());
    int shown = 0;
    for (QMdiSubWindow* sub : area->subWindowList()) {
        if (!sub->isVisible()) continue;
        ++shown;
        EXPECT_TRUE(inside.contains(sub->geometry()))
            << sub->windowTitle().toStdString() << " at " << rectText(sub->geometry()).toStdString() << " in "
            << rectText(inside).toStdString();
    }
    EXPECT_GE(shown, 3);
    answers_ = {kResultNo};
    w->close();
}

TEST_F(PhotoScreenFit, EachCellIsWholeOrScrolledToWhenInUse) {
    if (qEnvironmentVariableIsEmpty("TESSEL_SCREEN_SIZE")) GTEST_SKIP() << "runs on the screens its ctest entries configure";
    auto w = newWork(QStringLiteral("工事P"));
    w->cbtn6->click();
    QApplication::processEvents();
    TsyasintyouForm* f = w->syasintyouForm;
    ASSERT_NE(f, nullptr);
    QMdiArea* area = f->window()->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    const QRect screenArea = QGuiApplication::primaryScreen()->availableGeometry();
    if (const QString shots = qEnvironmentVariable("TESSEL_SHOTS_DIR"); !shots.isEmpty())
        w->grab().save(shots + QStringLiteral("/photo-screen-%1.png").arg(qEnvironmentVariable("TESSEL_SCREEN_SIZE")));
    for (int cell = 1; cell <= TsyasintyouForm::kSlots; ++cell) {
        for (const auto& [name, c] : cellControls(f->slot[cell])) {
            if (!c || !c->isVisibleTo(f)) continue;
            c->setFocus();
            QApplication::processEvents();
            // What of it shows: inside the photo area's viewport and the screen.
            const QRect r(c->mapToGlobal(QPoint(0, 0)), c->size());
            QRect seen = r & screenArea;
            for (QWidget* p = c->parentWidget(); p; p = p->parentWidget())
                seen &= QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
            EXPECT_EQ(seen, r) << "cell " << cell << " " << name.toStdString() << " at " << rectText(r).toStdString()
                               << " shows " << rectText(seen).toStdString();
        }
    }
    answers_ = {kResultNo};
    w->close();
}
