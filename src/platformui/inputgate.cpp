/*
 * A filter on the whole application swallows mouse, key and wheel events until one of its
 * top-level widgets is activated, then deletes itself.
 */
#include "platformui/inputgate.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace plat {

namespace {

class InputGate : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        switch (e->type()) {
        case QEvent::WindowActivate:
            // Deletion waits for the event loop, as the filter is still running here; input
            // arriving before then is still dropped.
            if (o->isWidgetType() && static_cast<QWidget*>(o)->isWindow()) deleteLater();
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
            // Qt delivers input to the QWindow before the widget, so both are stopped.
            return o->isWidgetType() || o->isWindowType();
        default:
            return false;
        }
    }
};

// Becomes null once the gate is deleted, so a later call can install a new one.
QPointer<InputGate>& gate() {
    static QPointer<InputGate> g;
    return g;
}

}  // namespace

void drop_input_until_activated(QWidget* window) {
    if (!window || !qApp || window->window()->isActiveWindow() || gate()) return;
    gate() = new InputGate(qApp);
    qApp->installEventFilter(gate());
}

}  // namespace plat
