#include "platformui/screenfit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace plat {

QRect fitted_into(const QRect& frame, const QRect& area) {
    if (area.isEmpty()) return frame;
    QRect r = frame;
    r.setWidth(std::min(r.width(), area.width()));
    r.setHeight(std::min(r.height(), area.height()));
    r.moveLeft(std::clamp(r.left(), area.left(), area.right() - r.width() + 1));
    r.moveTop(std::clamp(r.top(), area.top(), area.bottom() - r.height() + 1));
    return r;
}

void keep_inside_screen(QWidget* window) {
    if (!window || !window->isWindow()) return;
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    const QRect fit = fitted_into(frame, area);
    if (fit == frame) return;
    // The frame's borders and title bar around the client area.
    const int dw = frame.width() - window->width();
    const int dh = frame.height() - window->height();
    if (fit.size() != frame.size())
        window->resize(std::max(fit.width() - dw, window->minimumWidth()), std::max(fit.height() - dh, window->minimumHeight()));
    window->move(fit.topLeft());
}

void usable_over_front_window(QWidget* window) {
    if (!window || !window->isWindow()) return;
    QWidget* front = QApplication::activeModalWidget();
    if (!front) {
        QWidget* active = QApplication::activeWindow();
        if (active && active->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) front = active;
    }
    if (!front || front == window || window->isAncestorOf(front)) return;
    front = front->window();
    window->winId();
    front->winId();
    QWindow* w = window->windowHandle();
    QWindow* f = front->windowHandle();
    if (!w || !f || w->transientParent() == f) return;
    // The blocked state of a window is set when it is shown.
    const bool shown = window->isVisible();
    if (shown) window->hide();
    w->setTransientParent(f);
    if (shown) window->show();
}

namespace {

QWidget* frontWindow() {
    if (QWidget* m = QApplication::activeModalWidget()) return m->window();
    QWidget* active = QApplication::activeWindow();
    if (active && active->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) return active;
    return nullptr;
}

}  // namespace

bool move_off_front_buttons(QWidget* helper) {
    if (!helper || !helper->isWindow() || !helper->isVisible()) return false;
    QWidget* front = frontWindow();
    if (!front || front == helper || helper->isAncestorOf(front)) return false;
    QList<QRect> buttons;
    for (QAbstractButton* b : front->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(front) && b->window() == front) buttons << QRect(b->mapToGlobal(QPoint(0, 0)), b->size());
    const QRect frame = helper->frameGeometry();
    auto covers = [&](const QRect& r) {
        for (const QRect& b : buttons)
            if (r.intersects(b)) return true;
        return false;
    };
    if (!covers(frame)) return false;
    QScreen* screen = front->screen() ? front->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const QRect f = front->frameGeometry();
    const QPoint places[] = {{f.right() + 1, frame.top()}, {f.left() - frame.width(), frame.top()},
                             {frame.left(), f.bottom() + 1}, {frame.left(), f.top() - frame.height()}};
    for (const QPoint& p : places) {
        const QRect r = fitted_into(QRect(p, frame.size()), area);
        if (r.size() == frame.size() && !covers(r)) {
            helper->move(helper->pos() + (r.topLeft() - frame.topLeft()));
            return true;
        }
    }
    return false;
}

namespace {

bool keptInside(const QWidget* w) {
    if (!w->isWindow() || w->property(kFreePosition).toBool()) return false;
    const Qt::WindowType type = w->windowType();
    if (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool) return false;
    return !w->windowFlags().testFlag(Qt::FramelessWindowHint);
}

class ScreenFitFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        const QEvent::Type t = e->type();
        if (t != QEvent::Show && t != QEvent::Resize) return false;
        auto* w = qobject_cast<QWidget*>(o);
        if (t == QEvent::Show && w && w->isWindow() && w->isModal())
            // Helper windows already up stay usable over the modal window just opened.
            QTimer::singleShot(0, w, [] {
                for (QWidget* h : QApplication::topLevelWidgets())
                    if (h->isVisible() && h->property(kHelperWindow).toBool()) {
                        usable_over_front_window(h);
                        move_off_front_buttons(h);
                    }
            });
        if (!w || !w->isVisible() || !keptInside(w)) return false;
        keep_inside_screen(w);
        // The frame is known only once the window system has placed the window.
        if (t == QEvent::Show)
            QTimer::singleShot(0, w, [p = QPointer<QWidget>(w)] {
                if (p && p->isVisible() && keptInside(p)) keep_inside_screen(p);
            });
        return false;
    }
};

QPointer<ScreenFitFilter>& filter() {
    static QPointer<ScreenFitFilter> f;
    return f;
}

}  // namespace

void keep_windows_inside_screen(bool on) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    if (on && !filter()) {
        filter() = new ScreenFitFilter(app);
        app->installEventFilter(filter());
    } else if (!on && filter()) {
        app->removeEventFilter(filter());
        delete filter();
    }
}

}  // namespace plat
