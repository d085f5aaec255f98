#pragma once
// A click as the window system gives it: through the top-level window, so that a modal window
// in front blocks it as it would block the user's.
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace testsupport {

inline void systemClick(QWidget* button) {
    QWidget* top = button->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, button->mapTo(top, button->rect().center()));
    QApplication::processEvents();
}

}  // namespace testsupport
