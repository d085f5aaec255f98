#include "platformui/screenfit.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QScrollArea>
#include <QTabBar>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <limits>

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
    // Before the window system has framed the window its frame is a typical allowance, so that a
    // window shown near the top keeps its title bar on the screen.
    const QMargins m = frame_margins(window);
    const QRect frame = window->geometry().marginsAdded(m);
    const QRect fit = fitted_into(frame, area);
    if (fit == frame) return;
    const int dw = m.left() + m.right();
    const int dh = m.top() + m.bottom();
    if (fit.size() != frame.size())
        window->resize(std::max(fit.width() - dw, window->minimumWidth()), std::max(fit.height() - dh, window->minimumHeight()));
    // The resize may have moved it already (its own resize event comes here too).
    const QRect now = window->geometry().marginsAdded(m);
    const QRect to = fitted_into(now, area);
    // move() places the frame when the window system has reported one and the client area when
    // it has not: shift by the difference either way, so the assumed title bar stays on screen.
    if (to.topLeft() != now.topLeft()) window->move(window->pos() + (to.topLeft() - now.topLeft()));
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

// The screen shown or activated last (see front_window).
QPointer<QWidget>& lastScreen() {
    static QPointer<QWidget> w;
    return w;
}

// A window that can be the screen a helper speaks of.
bool canBeFront(const QWidget* w, const QWidget* helper) {
    if (!w || w == helper || !w->isVisible() || (helper && helper->isAncestorOf(w))) return false;
    if (w->property(kHelperWindow).toBool() || w->property(kStatusWindow).toBool() ||
        w->testAttribute(Qt::WA_ShowWithoutActivating))
        return false;
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool;
}

// Containers whose own area is not a control: what they hold counts instead.
bool isContainer(const QWidget* w) { return qobject_cast<const QScrollArea*>(w) || qobject_cast<const QMdiArea*>(w); }

}  // namespace

QWidget* front_window(const QWidget* helper) {
    if (QWidget* m = QApplication::activeModalWidget()) {
        m = m->window();
        return m == helper ? nullptr : m;
    }
    if (QWidget* last = lastScreen(); canBeFront(last, helper)) return last;
    if (QWidget* active = QApplication::activeWindow(); canBeFront(active, helper)) return active;
    QWidget* owner = helper && helper->parentWidget() ? helper->parentWidget()->window() : nullptr;
    return canBeFront(owner, helper) ? owner : nullptr;
}

namespace {

// A control's visible rectangle on the screen and how much covering it costs per pixel: what
// the user types in, reads or drops on counts four times as much as the inside of a list or
// text area, which stays usable when part of it is covered; a button or tab, what the user
// presses, comes before all of them.
struct Control {
    QRect rect;
    qint64 weight = 4;
};
// Any pixel of a button outweighs whole fields, and any pixel of what the helper names whole buttons.
constexpr qint64 kButtonWeight = 1'000'000, kNamedWeight = 1'000'000'000;

QList<Control> controls_of(const QWidget* front) {
    QList<Control> out;
    for (const QWidget* c : front->findChildren<QWidget*>()) {
        if (c->window() != front || !c->isVisibleTo(front) || isContainer(c)) continue;
        // A list's viewport is the list.
        if (const auto* owner = qobject_cast<const QAbstractScrollArea*>(c->parentWidget()); owner && owner->viewport() == c)
            continue;
        const auto* label = qobject_cast<const QLabel*>(c);
        // Lists, text areas and panes that take drops around other controls.
        const bool area = qobject_cast<const QAbstractScrollArea*>(c) ||
                          (c->acceptDrops() && !c->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty());
        const bool control = area || qobject_cast<const QAbstractButton*>(c) || qobject_cast<const QLineEdit*>(c) ||
                             qobject_cast<const QComboBox*>(c) || qobject_cast<const QAbstractSpinBox*>(c) ||
                             qobject_cast<const QTabBar*>(c) || c->acceptDrops() ||
                             (label && (!label->text().trimmed().isEmpty() || !label->pixmap().isNull()));
        if (!control) continue;
        // As much of it as its parents show (scrolled away or outside a sub-window: not seen).
        QRect r(c->mapTo(front, QPoint(0, 0)), c->size());
        for (const QWidget* p = c->parentWidget(); p && p != front && !r.isEmpty(); p = p->parentWidget())
            r &= QRect(p->mapTo(front, QPoint(0, 0)), p->size());
        // Buttons and tabs, what the user presses, weigh most.
        const bool pressed = qobject_cast<const QAbstractButton*>(c) || qobject_cast<const QTabBar*>(c);
        if (!r.isEmpty()) out.append({r.translated(front->mapToGlobal(QPoint(0, 0))), area ? 1 : pressed ? kButtonWeight : 4});
    }
    return out;
}

}  // namespace

QList<QRect> control_rects(const QWidget* front) {
    QList<QRect> rects;
    for (const Control& c : controls_of(front)) rects << c.rect;
    return rects;
}

QRect framed(const QWidget* window) { return window->geometry().marginsAdded(frame_margins(window)); }

bool move_off_front_buttons(QWidget* helper, const QList<QRect>& named) {
    return move_off_controls_of(helper, front_window(helper), named);
}

bool move_off_controls_of(QWidget* helper, QWidget* front, const QList<QRect>& named) {
    if (!helper || !helper->isWindow() || !helper->isVisible()) return false;
    if (!front || front == helper) return false;
    front = front->window();
    QList<Control> controls = controls_of(front);
    // What the helper names must stay in sight above all.
    for (const QRect& r : named) controls.append({r, kNamedWeight});
    const QRect frame = framed(helper);
    // How much of the controls a place covers, weighted.
    auto covered = [&](const QRect& r) {
        qint64 area = 0;
        for (const Control& c : controls) {
            const QRect i = r.intersected(c.rect);
            if (!i.isEmpty()) area += qint64(i.width()) * i.height() * c.weight;
        }
        return area;
    };
    QScreen* screen = front->screen() ? front->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    qint64 best = covered(frame);
    if (best == 0 && (area.isEmpty() || area.contains(frame))) return false;
    // A place partly off the screen is no place.
    if (!area.isEmpty() && !area.contains(frame)) best = std::numeric_limits<qint64>::max();
    const QRect f = framed(front);
    QRect chosen = frame;
    // Beside the window first.
    const QPoint beside[] = {{f.right() + 1, frame.top()},
                             {f.left() - frame.width(), frame.top()},
                             {frame.left(), f.bottom() + 1},
                             {frame.left(), f.top() - frame.height()}};
    for (const QPoint& p : beside) {
        const QRect r = fitted_into(QRect(p, frame.size()), area);
        if (r.size() == frame.size() && covered(r) == 0) {
            best = 0;
            chosen = r;
            break;
        }
    }
    // Else anywhere on the screen: the least covered, the nearest of equals.
    if (best > 0 && area.width() >= frame.width() && area.height() >= frame.height()) {
        constexpr int kStep = 8;
        auto distance = [&](const QRect& r) { return (r.topLeft() - frame.topLeft()).manhattanLength(); };
        const int lastX = area.right() - frame.width() + 1, lastY = area.bottom() - frame.height() + 1;
        for (int y = area.top();; y = std::min(y + kStep, lastY)) {
            for (int x = area.left();; x = std::min(x + kStep, lastX)) {
                const QRect r(QPoint(x, y), frame.size());
                const qint64 c = covered(r);
                if (c < best || (c == best && chosen != frame && distance(r) < distance(chosen))) {
                    best = c;
                    chosen = r;
                }
                if (x == lastX) break;
            }
            if (y == lastY) break;
        }
    }
    if (chosen == frame) return false;
    helper->move(helper->pos() + (chosen.topLeft() - frame.topLeft()));
    return true;
}

int move_off_event_type() {
    static const int type = QEvent::registerEventType();
    return type;
}

bool move_helper_off(QWidget* helper) {
    if (!helper) return false;
    const QPoint before = helper->pos();
    QEvent e(static_cast<QEvent::Type>(move_off_event_type()));
    e.ignore();
    QCoreApplication::sendEvent(helper, &e);
    if (!e.isAccepted()) move_off_front_buttons(helper);
    return helper->pos() != before;
}

QMargins frame_margins(const QWidget* window) {
    if (!window) return {};
    const QRect frame = window->frameGeometry(), client = window->geometry();
    QMargins m(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                     frame.bottom() - client.bottom());
    if (window->windowFlags().testFlag(Qt::FramelessWindowHint)) return m;
    if (m.top() <= 0 && m.left() <= 0) return QMargins(8, 32, 8, 8);
    // A frame with no room for a title bar is not the window manager's yet.
    if (m.top() < 30) m.setTop(32);
    return m;
}

QRect client_inside(const QRect& area, QSize wanted, const QMargins& frame) {
    const int w = std::max(1, std::min(wanted.width(), area.width() - frame.left() - frame.right()));
    const int h = std::max(1, std::min(wanted.height(), area.height() - frame.top() - frame.bottom()));
    return QRect(area.left() + frame.left(), area.top() + frame.top(), w, h);
}

void place_inside_screen(QWidget* window, QSize wanted) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        window->resize(wanted);
        return;
    }
    window->setGeometry(client_inside(screen->availableGeometry(), wanted, frame_margins(window)));
}

namespace {

// Whether the window lies with its frame inside its screen's work area.
bool insideArea(const QWidget* w) {
    const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return !screen || screen->availableGeometry().contains(framed(w));
}

bool keptInside(const QWidget* w) {
    if (!w->isWindow() || w->property(kFreePosition).toBool()) return false;
    const Qt::WindowType type = w->windowType();
    if (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool) return false;
    return !w->windowFlags().testFlag(Qt::FramelessWindowHint);
}

// Where a helper stood before a modal window moved it aside.
constexpr char kPlaceBefore[] = "placeBeforeModal";

}  // namespace

void move_aside_for_modal(QWidget* helper, const QPoint& to) {
    if (!helper || !helper->isVisible() || helper->pos() == to) return;
    if (!helper->property(kPlaceBefore).isValid()) helper->setProperty(kPlaceBefore, helper->pos());
    helper->move(to);
}

namespace {

// Helpers moved aside for a modal window that has closed go back, off the controls of the window
// in front then.
void helpersBack(QWidget* modal) {
    QTimer::singleShot(0, qApp, [m = QPointer<QWidget>(modal)] {
        if (m && m->isVisible()) return;
        for (QWidget* h : QApplication::topLevelWidgets()) {
            const QVariant before = h->property(kPlaceBefore);
            if (!before.isValid()) continue;
            h->setProperty(kPlaceBefore, QVariant());
            if (!h->isVisible()) continue;
            h->move(before.toPoint());
            keep_inside_screen(h);
            move_helper_off(h);
        }
    });
}

class ScreenFitFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        const QEvent::Type t = e->type();
        if (t == QEvent::Hide) {
            if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow() && w->isModal()) helpersBack(w);
            return false;
        }
        if (t != QEvent::Show && t != QEvent::Resize && t != QEvent::WindowActivate) return false;
        auto* w = qobject_cast<QWidget*>(o);
        // The screen the user meets last: shown, or brought to the front.
        if (t != QEvent::Resize && w && w->isWindow() && canBeFront(w, nullptr)) lastScreen() = w;
        if (t == QEvent::WindowActivate) return false;
        if (t == QEvent::Show && w && w->isWindow() && w->isModal())
            // Helper windows already up stay usable over the modal window just opened.
            QTimer::singleShot(0, w, [p = QPointer<QWidget>(w)] {
                for (QWidget* h : QApplication::topLevelWidgets())
                    if (h->isVisible() && h->property(kHelperWindow).toBool()) {
                        usable_over_front_window(h);
                        const QPoint before = h->pos();
                        if (move_helper_off(h) && p && !h->property(kPlaceBefore).isValid())
                            h->setProperty(kPlaceBefore, before);
                    }
            });
        if (!w || !w->isVisible() || !keptInside(w)) return false;
        keep_inside_screen(w);
        // The frame is known only once the window system has placed the window; and a window grown
        // past the area while its least size was larger for a moment is fitted again once it is not.
        if (t == QEvent::Show || !insideArea(w))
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
