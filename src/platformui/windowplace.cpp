#include "platformui/windowplace.h"

#include "platformui/screenfit.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace plat {

QRect client_centred(const QWidget* window, const QRect& over) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QMargins m = frame_margins(window);
    const QSize client = window->size().expandedTo(window->minimumSize());
    if (!screen) return QRect(QPoint(m.left(), m.top()), client);
    const QRect area = screen->availableGeometry();
    QRect frame(QPoint(0, 0), client.grownBy(m));
    frame.moveCenter((over.isEmpty() ? area : over).center());
    frame = fitted_into(frame, area);
    const QSize size(std::max(frame.width() - m.left() - m.right(), 1), std::max(frame.height() - m.top() - m.bottom(), 1));
    return QRect(frame.topLeft() + QPoint(m.left(), m.top()), size);
}

void centre_inside_screen(QWidget* window, const QRect& over) {
    if (!window || !window->isWindow()) return;
    window->setGeometry(client_centred(window, over));
}

void centre_over_front(QWidget* window) {
    if (!window) return;
    QWidget* front = QApplication::activeWindow();
    if (!front || front == window) {
        front = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != window && w->isVisible() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog) &&
                !w->windowFlags().testFlag(Qt::FramelessWindowHint)) {
                front = w;
                break;
            }
    }
    centre_inside_screen(window, front ? front->frameGeometry() : QRect());
}

}  // namespace plat
