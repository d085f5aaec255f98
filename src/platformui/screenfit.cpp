#include "platformui/screenfit.h"
#include "platformui/filedialogcolumns.h"
#include "platformui/windowplace.h"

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
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHash>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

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

namespace {
void keepOffOpenerTitle(QWidget* window, const QRect& area);
QRect titleBar(const QWidget* w);
bool keepsOffOpenerTitle(const QWidget* window);
}  // namespace

void keep_inside_screen(QWidget* window) {
    if (!window || !window->isWindow()) return;
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const auto offTitle = qScopeGuard([window, area] { keepOffOpenerTitle(window, area); });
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
    // A window the front window stands over (the guide a print dialog was opened from) stays as it
    // is: a loop of transient parents hangs the window system's walks up the chain.
    int steps = 0;
    for (const QWindow* p = f; p && steps < 64; p = p->transientParent() ? p->transientParent() : p->parent(), ++steps)
        if (p == w) return;
    w->setTransientParent(f);
}

namespace {
bool canBeFront(const QWidget* w, const QWidget* helper);
void recordAside(QWidget* helper, QWidget* cause, const QPoint& before, const QSize& sizeBefore = {});
bool isAsideCause(const QWidget* w);
}  // namespace

QWidget* window_in_front() {
    QWidget* active = QApplication::activeWindow();
    QWidget* modal = QApplication::activeModalWidget();
    // A window a modal window blocks is behind it, whatever the window system last activated.
    if (active && modal && active->window() != modal->window() && !modal->window()->isAncestorOf(active)) active = nullptr;
    if (active && canBeFront(active->window(), nullptr)) return active->window();
    if (QWidget* f = front_window(nullptr)) return f;
    return modal ? modal->window() : nullptr;
}

void stand_over_front_window(QWidget* status) {
    if (!status || !status->isWindow()) return;
    QWidget* front = window_in_front();
    if (front == status) front = front_window(status);
    if (!front || front == status || status->isAncestorOf(front)) return;
    status->winId();
    front->winId();
    if (QWindow* w = status->windowHandle()) w->setTransientParent(front->windowHandle());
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

QRect frame_off_opener_title(const QWidget* dialog, const QRect& frame, const QRect& area) {
    if (!dialog || !keepsOffOpenerTitle(dialog)) return frame;
    const QWidget* opener = opener_of(dialog);
    if (!opener) return frame;
    const QRect bar = titleBar(opener) & area;
    if (bar.isEmpty() || !frame.intersects(bar)) return frame;
    // Below the bar where the dialog fits there, else above it, the shorter move of the two; else
    // below it, given up height down to the dialog's least size.
    const int roomBelow = area.bottom() - bar.bottom(), roomAbove = bar.top() - area.top();
    std::optional<int> top;
    if (frame.height() <= roomBelow) top = bar.bottom() + 1;
    if (frame.height() <= roomAbove && (!top || frame.bottom() - (bar.top() - 1) < *top - frame.top()))
        top = bar.top() - frame.height();
    if (top) return frame.translated(0, *top - frame.top());
    const QMargins m = frame_margins(dialog);
    const int least = std::max(dialog->minimumHeight(), dialog->minimumSizeHint().height()) + m.top() + m.bottom();
    if (roomBelow < least) return frame;
    return QRect(frame.left(), bar.bottom() + 1, frame.width(), roomBelow);
}

QWidget* opener_of(const QWidget* dialog) {
    if (!dialog) return nullptr;
    auto shown = [dialog](QWidget* w) { return w && w != dialog && w->isVisible() && !w->isMinimized() ? w : nullptr; };
    if (dialog->parentWidget()) return shown(dialog->parentWidget()->window());
    const QWindow* handle = dialog->windowHandle();
    const QWindow* over = handle ? handle->transientParent() : nullptr;
    if (!over) return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == over) return shown(w);
    return nullptr;
}

QWidget* front_window(const QWidget* helper) {
    // A window that only reports (a progress window, modal or not) is never the screen spoken of.
    if (QWidget* m = QApplication::activeModalWidget(); m && !m->window()->property(kStatusWindow).toBool()) {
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
// What its text speaks of in words (the lists, trees and fields it points to) comes after the
// buttons and before the other controls.
constexpr qint64 kButtonWeight = 1'000'000, kNamedWeight = 1'000'000'000, kSpokenWeight = 1'000;
// The inside of another helper (the hint window's rules and examples) is read while it is up: it
// weighs as what a helper speaks of.
constexpr qint64 kHelperBodyWeight = kSpokenWeight;
// What a helper may cover where nothing else is left (the fields it speaks of): before the other
// controls, after all that it keeps clear.
constexpr qint64 kCoveredWeight = 100;

// The title bar of a framed window, as framed() gives it: what the user moves the window by and
// its own buttons.
QRect titleBar(const QWidget* w) {
    if (w->windowFlags().testFlag(Qt::FramelessWindowHint)) return QRect();
    const QRect f = framed(w);
    return QRect(f.left(), f.top(), f.width(), frame_margins(w).top());
}

// Whether the rule of a dialog's opener's title bar applies to the window.
// A dialog, and a tool window a dialog opened (the palettes beside their dialogs).
bool keepsOffOpenerTitle(const QWidget* window) {
    const Qt::WindowType type = window->windowType();
    const bool toolOfDialog = type == Qt::Tool && window->parentWidget() &&
                              qobject_cast<const QDialog*>(window->parentWidget()->window());
    return (type == Qt::Dialog || toolOfDialog) && !window->windowFlags().testFlag(Qt::FramelessWindowHint) &&
           !window->property(kHelperWindow).toBool() && !window->property(kStatusWindow).toBool() &&
           !window->property(kFreePosition).toBool() && !window->testAttribute(Qt::WA_ShowWithoutActivating);
}

void keepOffOpenerTitle(QWidget* window, const QRect& area) {
    if (!window->isVisible()) return;
    const QMargins m = frame_margins(window);
    const QRect frame = window->geometry().marginsAdded(m);
    QRect to = frame_off_opener_title(window, frame, area);
    if (to == frame && keepsOffOpenerTitle(window)) {
        // No room above or below the opener's title bar: the opener goes up to the top of the
        // area, and the window below its bar.
        QWidget* opener = opener_of(window);
        const QRect bar = opener ? titleBar(opener) & area : QRect();
        if (!bar.isEmpty() && frame.intersects(bar) && bar.top() > area.top() &&
            !(opener->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
            opener->move(opener->pos() - QPoint(0, bar.top() - area.top()));
            to = frame_off_opener_title(window, frame, area);
        }
    }
    // The client's place, so that it holds whether the window system has framed the dialog yet or not.
    if (to != frame) window->setGeometry(to.marginsRemoved(m));
}

// The buttons a window shows, each as much of it as its parents show, on the screen.
QList<QRect> shownButtons(const QWidget* w) {
    QList<QRect> out;
    for (const QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
        if (b->window() != w || !b->isVisibleTo(w)) continue;
        QRect r(b->mapToGlobal(QPoint(0, 0)), b->size());
        for (const QWidget* p = b->parentWidget(); p && p != w; p = p->parentWidget())
            r &= QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
        if (!r.isEmpty()) out << r;
    }
    return out;
}

// What a helper window is handled by: its buttons and its title bar.
QList<QRect> helperHandles(const QWidget* h) {
    QList<QRect> out = shownButtons(h);
    if (const QRect bar = titleBar(h); !bar.isEmpty()) out << bar;
    return out;
}

// Other helper windows up beside the helper (a guide, the hint window beside an input screen):
// windows that show without activating or are marked as helpers, framed and visible.
QList<const QWidget*> otherHelpers(const QWidget* helper, const QWidget* front) {
    QList<const QWidget*> out;
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        if (w == helper || w == front || !w->isVisible() || w->windowFlags().testFlag(Qt::FramelessWindowHint)) continue;
        if (helper && helper->isAncestorOf(w)) continue;
        if (w->property(kHelperWindow).toBool() || w->testAttribute(Qt::WA_ShowWithoutActivating)) out << w;
    }
    return out;
}

void addControls(const QWidget* window, QList<Control>& out) {
    for (const QWidget* c : window->findChildren<QWidget*>()) {
        if (c->window() != window || !c->isVisibleTo(window) || isContainer(c)) continue;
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
        auto shown = [&](const QRect& inside) {
            QRect r(c->mapTo(window, inside.topLeft()), inside.size());
            for (const QWidget* p = c; p && p != window && !r.isEmpty(); p = p->parentWidget())
                r &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
            return r.translated(window->mapToGlobal(QPoint(0, 0)));
        };
        // Buttons and tabs, what the user presses, weigh most; a tab bar is its tabs.
        if (const auto* bar = qobject_cast<const QTabBar*>(c)) {
            for (int i = 0; i < bar->count(); ++i)
                if (const QRect r = shown(bar->tabRect(i)); bar->isTabVisible(i) && !r.isEmpty()) out.append({r, kButtonWeight});
            continue;
        }
        const bool pressed = qobject_cast<const QAbstractButton*>(c);
        if (const QRect r = shown(c->rect()); !r.isEmpty()) out.append({r, area ? 1 : pressed ? kButtonWeight : 4});
    }
    // Its title bar counts as a button.
    if (const QRect bar = titleBar(window); !bar.isEmpty()) out.append({bar, kButtonWeight});
}

QList<Control> controls_of(const QWidget* front, const QWidget* helper = nullptr) {
    QList<Control> out;
    addControls(front, out);
    // For a helper, so do the buttons and title bars of the other helpers up (helpers stand side by
    // side, neither over what the other is handled by), and their insides, weighed less.
    if (helper)
        for (const QWidget* h : otherHelpers(helper, front)) {
            for (const QRect& r : helperHandles(h)) out.append({r, kButtonWeight});
            out.append({framed(h), kHelperBodyWeight});
        }
    return out;
}

}  // namespace

QList<QRect> control_rects(const QWidget* front) {
    QList<QRect> rects;
    for (const Control& c : controls_of(front)) rects << c.rect;
    return rects;
}

namespace {

// buttons_clash for the helper's frame at `frame`.
bool buttonsClashAt(const QWidget* helper, const QWidget* front, bool withHelpers, const QRect& frame) {
    if (!helper) return false;
    const QPoint shift = frame.topLeft() - framed(helper).topLeft();
    if (front)
        for (const Control& c : controls_of(front->window(), withHelpers ? helper : nullptr))
            if (c.weight >= kButtonWeight && c.rect.intersects(frame)) return true;
    if (withHelpers)
        for (const QWidget* h : otherHelpers(helper, front ? front->window() : nullptr))
            for (const QRect& b : helperHandles(helper))
                if (b.translated(shift).intersects(framed(h))) return true;
    return false;
}

}  // namespace

bool buttons_clash(const QWidget* helper, const QWidget* front, bool withHelpers) {
    return helper && buttonsClashAt(helper, front, withHelpers, framed(helper));
}

void make_room_for(const QWidget* helper) {
    for (QWidget* h : QApplication::topLevelWidgets()) {
        if (h == helper || !h->isVisible() || !h->property(kHelperWindow).toBool()) continue;
        const QPoint before = h->pos();
        const QSize sizeBefore = h->size();
        // Back where it stood, at its size, once the window it made room for has gone.
        if (buttons_clash(h, front_window(h)) && move_helper_off(h))
            recordAside(h, const_cast<QWidget*>(helper), before, sizeBefore);
    }
}

QList<QRect> buttons_kept_clear(const QWidget* helper, const QWidget* front) {
    QList<QRect> rects;
    if (!front) return rects;
    for (const Control& c : controls_of(front->window(), helper))
        if (c.weight >= kButtonWeight) rects << c.rect;
    return rects;
}

QRect framed(const QWidget* window) { return window->geometry().marginsAdded(frame_margins(window)); }

bool move_off_front_buttons(QWidget* helper, const QList<QRect>& named, const QList<QRect>& spoken) {
    return move_off_controls_of(helper, front_window(helper), named, true, spoken);
}

namespace {

// How much of the controls a place covers, weighted.
qint64 coverOf(const QRect& r, const QList<Control>& controls) {
    qint64 area = 0;
    for (const Control& c : controls) {
        const QRect i = r.intersected(c.rect);
        if (!i.isEmpty()) area += qint64(i.width()) * i.height() * c.weight;
    }
    return area;
}

using Cost = std::function<qint64(const QRect&)>;

// A place of `from`'s size anywhere in the area that costs less than `best`, the nearest to
// `from` among equals; `chosen` and `best` are updated. Nothing when the area is too small.
void searchArea(const QRect& from, const Cost& cost, const QRect& area, QRect& chosen, qint64& best) {
    if (area.width() < from.width() || area.height() < from.height()) return;
    constexpr int kStep = 8;
    auto distance = [&](const QRect& r) { return (r.topLeft() - from.topLeft()).manhattanLength(); };
    const int lastX = area.right() - from.width() + 1, lastY = area.bottom() - from.height() + 1;
    for (int y = area.top();; y = std::min(y + kStep, lastY)) {
        for (int x = area.left();; x = std::min(x + kStep, lastX)) {
            const QRect r(QPoint(x, y), from.size());
            const qint64 c = cost(r);
            if (c < best || (c == best && chosen != from && distance(r) < distance(chosen))) {
                best = c;
                chosen = r;
            }
            if (x == lastX) break;
        }
        if (y == lastY) break;
    }
}

// What a place of the helper costs: the controls it covers, and its own buttons that would lie
// under another helper up (a guide and the hint window keep their buttons in sight of each other).
Cost placeCost(const QWidget* helper, const QWidget* front, const QList<Control>& controls) {
    const QRect frame = framed(helper);
    QList<QRect> own;
    for (const QRect& r : helperHandles(helper)) own << r.translated(-frame.topLeft());
    QList<QRect> others;
    for (const QWidget* h : otherHelpers(helper, front)) others << framed(h);
    return [controls, own, others](const QRect& r) {
        qint64 c = coverOf(r, controls);
        for (const QRect& b : own)
            for (const QRect& o : others) {
                const QRect i = b.translated(r.topLeft()) & o;
                if (!i.isEmpty()) c += qint64(i.width()) * i.height() * kButtonWeight;
            }
        return c;
    };
}

QRect workArea(const QWidget* w) {
    QScreen* screen = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

}  // namespace

namespace {

// What a helper beside `front` keeps clear of, weighted.
QList<Control> keptControls(const QWidget* helper, const QWidget* front, const QList<QRect>& named, bool keepOffHelpers,
                            const QList<QRect>& spoken) {
    QList<Control> controls = controls_of(front, keepOffHelpers ? helper : nullptr);
    // What the helper names must stay in sight above all.
    for (const QRect& r : named) controls.append({r, kNamedWeight});
    for (const QRect& r : spoken) controls.append({r, kSpokenWeight});
    // The field typed in stays in sight as a button does.
    if (const QWidget* f = QApplication::focusWidget(); f && f->window() == front &&
                                                        (qobject_cast<const QLineEdit*>(f) || qobject_cast<const QAbstractSpinBox*>(f) ||
                                                         qobject_cast<const QComboBox*>(f)))
        controls.append({QRect(f->mapToGlobal(QPoint(0, 0)), f->size()), kButtonWeight});
    return controls;
}

}  // namespace

bool stands_clear(const QWidget* helper, const QList<QRect>& named, const QList<QRect>& spoken, const std::optional<QRect>& at) {
    if (!helper) return true;
    const QWidget* front = front_window(helper);
    const QRect frame = at.value_or(framed(helper));
    const QRect area = workArea(helper);
    if (!area.isEmpty() && !area.contains(frame)) return false;
    if (!front) return true;
    for (const Control& c : keptControls(helper, front->window(), named, true, spoken))
        if (c.weight >= kSpokenWeight && c.rect.intersects(frame)) return false;
    return !buttonsClashAt(helper, front, true, frame);
}

std::optional<QRect> clear_place(const QWidget* helper, const QSize& frameSize, const QList<QRect>& named,
                                 const QList<QRect>& spoken, const std::optional<QPoint>& at, const QList<QRect>& covered) {
    if (!helper) return std::nullopt;
    const QRect now = framed(helper);
    const QRect frame = at ? now.translated(*at - now.topLeft()) : now;
    const QRect area = workArea(helper);
    const QWidget* front = front_window(helper);
    if (!front) return QRect(frame.topLeft(), frameSize);
    QList<Control> controls = keptControls(helper, front->window(), named, true, spoken);
    for (const QRect& r : covered) controls.append({r, kCoveredWeight});
    // Its own buttons, by their distance from the frame's bottom (the button panel) or top.
    QList<QRect> own;
    for (const QRect& b : helperHandles(helper)) {
        const QRect r = b.translated(-now.topLeft());
        own << (r.top() > frame.height() / 2 ? r.translated(0, frameSize.height() - frame.height()) : r);
    }
    QList<QRect> others;
    for (const QWidget* h : otherHelpers(helper, front->window())) others << framed(h);
    constexpr qint64 kClash = qint64(1) << 60;
    const Cost cost = [&](const QRect& r) {
        qint64 c = 0;
        bool clash = false;
        for (const Control& k : controls) {
            const QRect i = r & k.rect;
            if (i.isEmpty()) continue;
            clash = clash || k.weight >= kSpokenWeight;
            if (k.weight < kSpokenWeight) c += qint64(i.width()) * i.height() * k.weight;
        }
        for (const QRect& b : own)
            for (const QRect& o : others) clash = clash || b.translated(r.topLeft()).intersects(o);
        return clash ? kClash : c;
    };
    const QRect from(frame.topLeft(), frameSize);
    QRect chosen = from;
    qint64 best = area.isEmpty() || area.contains(from) ? cost(from) : std::numeric_limits<qint64>::max();
    if (area.isEmpty()) return best < kClash ? std::optional<QRect>(from) : std::nullopt;
    searchArea(from, cost, area, chosen, best);
    if (best >= kClash) return std::nullopt;
    return chosen;
}

std::optional<QRect> clear_place_moving_beside(const QWidget* helper, const QSize& frameSize, const QList<QRect>& named,
                                               const QList<QRect>& spoken) {
    if (!helper) return std::nullopt;
    QWidget* front = front_window(helper);
    const QRect area = workArea(helper);
    if (!front || area.isEmpty() || !front->window()->isModal()) return std::nullopt;
    front = front->window();
    QList<QWidget*> beside;
    QList<Control> controls = keptControls(helper, front, named, false, spoken);
    for (const QWidget* h : otherHelpers(helper, front)) {
        if (!h->property(kHelperWindow).toBool()) {
            beside << const_cast<QWidget*>(h);
            continue;
        }
        for (const QRect& r : helperHandles(h)) controls.append({r, kButtonWeight});
        controls.append({framed(h), kHelperBodyWeight});
    }
    if (beside.isEmpty()) return std::nullopt;
    // Their own buttons and title bars (kept clear as the screens' are) move with them.
    controls.erase(std::remove_if(controls.begin(), controls.end(),
                                  [&beside](const Control& c) {
                                      return std::any_of(beside.begin(), beside.end(), [&c](const QWidget* b) { return framed(b).contains(c.rect); });
                                  }),
                   controls.end());
    // What the windows beside a screen keep clear: the box whole, and the buttons, title bar and
    // field typed in of the screen under it.
    QList<QRect> kept = {framed(front)};
    for (const QWidget* w : {static_cast<const QWidget*>(front), static_cast<const QWidget*>(opener_of(front))}) {
        if (!w) continue;
        for (const Control& c : controls_of(w))
            if (c.weight >= kButtonWeight) kept << c.rect;
        if (const QWidget* f = w->focusWidget(); f && (qobject_cast<const QLineEdit*>(f) || qobject_cast<const QAbstractSpinBox*>(f) ||
                                                      qobject_cast<const QComboBox*>(f)))
            kept << QRect(f->mapToGlobal(QPoint(0, 0)), f->size());
    }
    constexpr int kStep = 8;
    // Every place of a frame of `size` on the area, row by row.
    auto places = [&area](const QSize& size, const std::function<void(const QRect&)>& visit) {
        if (area.width() < size.width() || area.height() < size.height()) return;
        const int lastX = area.right() - size.width() + 1, lastY = area.bottom() - size.height() + 1;
        for (int y = area.top();; y = std::min(y + kStep, lastY)) {
            for (int x = area.left();; x = std::min(x + kStep, lastX)) {
                visit(QRect(QPoint(x, y), size));
                if (x == lastX) break;
            }
            if (y == lastY) break;
        }
    };
    // The helper's places clear of all but the windows beside: the least covering first, the
    // nearest to where it stands of equals.
    const QRect now = framed(helper);
    struct Place {
        qint64 cost;
        int distance;
        QRect rect;
    };
    std::vector<Place> mine;
    places(frameSize, [&](const QRect& r) {
        qint64 c = 0;
        for (const Control& k : controls) {
            const QRect i = r & k.rect;
            if (i.isEmpty()) continue;
            if (k.weight >= kSpokenWeight) return;
            c += qint64(i.width()) * i.height() * k.weight;
        }
        mine.push_back({c, (r.topLeft() - now.topLeft()).manhattanLength(), r});
    });
    if (mine.empty()) return std::nullopt;
    std::stable_sort(mine.begin(), mine.end(),
                     [](const Place& a, const Place& b) { return a.cost != b.cost ? a.cost < b.cost : a.distance < b.distance; });
    // Each window beside: its places clear of what it keeps clear, the nearest to where it stands
    // first; at its size, else given up height down to its least.
    auto theirPlaces = [&](bool least) {
        std::vector<std::vector<QRect>> theirs;
        for (QWidget* b : beside) {
            const QRect at = framed(b);
            QSize size = at.size();
            if (least) {
                HeightEvent ask;
                QCoreApplication::sendEvent(b, &ask);
                if (ask.least > 0) size.setHeight(std::min(size.height(), ask.least + at.height() - b->height()));
            }
            std::vector<std::pair<int, QRect>> ps;
            places(size, [&](const QRect& r) {
                if (std::none_of(kept.begin(), kept.end(), [&r](const QRect& k) { return k.intersects(r); }))
                    ps.push_back({(r.topLeft() - at.topLeft()).manhattanLength(), r});
            });
            std::stable_sort(ps.begin(), ps.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
            std::vector<QRect> rs;
            for (const auto& p : ps) rs.push_back(p.second);
            theirs.push_back(std::move(rs));
        }
        return theirs;
    };
    for (const bool least : {false, true}) {
        const std::vector<std::vector<QRect>> theirs = theirPlaces(least);
        for (const Place& p : mine) {
            QList<QRect> taken = {p.rect};
            for (const std::vector<QRect>& rs : theirs) {
                const auto free = std::find_if(rs.begin(), rs.end(), [&taken](const QRect& r) {
                    return std::none_of(taken.begin(), taken.end(), [&r](const QRect& t) { return t.intersects(r); });
                });
                if (free == rs.end()) break;
                taken << *free;
            }
            if (taken.size() != beside.size() + 1) continue;
            for (qsizetype i = 0; i < beside.size(); ++i) {
                QWidget* b = beside[i];
                const QRect to = taken[i + 1];
                if (to == framed(b)) continue;
                recordAside(b, front, b->pos(), b->size());
                const QMargins m = frame_margins(b);
                if (to.height() != framed(b).height()) {
                    HeightEvent give(to.height() - m.top() - m.bottom());
                    QCoreApplication::sendEvent(b, &give);
                }
                b->move(b->pos() + (to.topLeft() - framed(b).topLeft()));
            }
            return p.rect;
        }
    }
    return std::nullopt;
}

namespace {

// Where move_off_controls_of puts the helper's frame; empty when it stays.
std::optional<QRect> offControlsPlace(const QWidget* helper, QWidget* front, const QList<QRect>& named, bool keepOffHelpers,
                                      const QList<QRect>& spoken) {
    if (!helper || !helper->isWindow() || !helper->isVisible()) return std::nullopt;
    if (!front || front == helper) return std::nullopt;
    front = front->window();
    QList<Control> controls = keptControls(helper, front, named, keepOffHelpers, spoken);
    const QRect frame = framed(helper);
    const QRect area = workArea(front);
    const Cost cost = keepOffHelpers ? placeCost(helper, front, controls) : Cost([&controls](const QRect& r) { return coverOf(r, controls); });
    qint64 best = cost(frame);
    if (best == 0 && (area.isEmpty() || area.contains(frame))) return std::nullopt;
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
        if (r.size() == frame.size() && cost(r) == 0) {
            best = 0;
            chosen = r;
            break;
        }
    }
    // Else anywhere on the screen: the least covered, the nearest of equals.
    if (best > 0) searchArea(frame, cost, area, chosen, best);
    if (chosen == frame) return std::nullopt;
    return chosen;
}

}  // namespace

bool move_off_controls_of(QWidget* helper, QWidget* front, const QList<QRect>& named, bool keepOffHelpers,
                          const QList<QRect>& spoken) {
    const std::optional<QRect> place = offControlsPlace(helper, front, named, keepOffHelpers, spoken);
    if (!place) return false;
    helper->move(helper->pos() + (place->topLeft() - framed(helper).topLeft()));
    return true;
}

std::optional<QRect> off_front_buttons_place(const QWidget* helper, const QList<QRect>& named, const QList<QRect>& spoken) {
    return offControlsPlace(helper, front_window(helper), named, true, spoken);
}

KeptPlacesEvent::KeptPlacesEvent() : QEvent(eventType()) {}

QEvent::Type KeptPlacesEvent::eventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

HeightEvent::HeightEvent(int h) : QEvent(eventType()), height(h) {}

QEvent::Type HeightEvent::eventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

KeptPlacesEvent kept_places(QWidget* helper) {
    KeptPlacesEvent e;
    if (helper) QCoreApplication::sendEvent(helper, &e);
    return e;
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

namespace {

QMargins reportedMargins(const QWidget* window) {
    const QRect frame = window->frameGeometry(), client = window->geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

// A frame with no room for a title bar is not the window manager's yet.
QMargins withTitleBar(QMargins m) {
    if (m.top() < 30) m.setTop(32);
    return m;
}

// The frame of a window of the same kind that the window system has framed, not maximized (whose
// borders it may drop): a window it has not framed yet gets the same.
std::optional<QMargins> framedElsewhere(const QWidget* window) {
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        if (w == window || !w->isVisible() || w->windowFlags().testFlag(Qt::FramelessWindowHint)) continue;
        if (w->windowType() != window->windowType() || (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) continue;
        const QMargins m = reportedMargins(w);
        if ((m.top() > 0 || m.left() > 0) && m.left() >= 0 && m.right() >= 0 && m.bottom() >= 0) return withTitleBar(m);
    }
    return std::nullopt;
}

}  // namespace

namespace {

// The frames the window system has drawn, by kind of window and whether it can be resized (a
// window manager may leave a resize handle off a fixed window): a window not framed yet, or no
// longer (a hidden one forgets its frame), gets the frame the last of its kind had.
using FrameKind = std::pair<int, bool>;
QHash<FrameKind, QMargins>& framesSeen() {
    static QHash<FrameKind, QMargins> seen;
    return seen;
}

FrameKind frameKind(const QWidget* w) { return {int(w->windowType()), w->minimumSize() == w->maximumSize()}; }

}  // namespace

void forget_seen_frames() { framesSeen().clear(); }

QMargins frame_margins(const QWidget* window) {
    if (!window) return {};
    QMargins m = reportedMargins(window);
    if (window->windowFlags().testFlag(Qt::FramelessWindowHint)) return m;
    if (m.top() <= 0 && m.left() <= 0) {
        if (const auto seen = framesSeen().constFind(frameKind(window)); seen != framesSeen().cend()) return *seen;
        return framedElsewhere(window).value_or(QMargins(8, 32, 8, 8));
    }
    m = withTitleBar(m);
    if (m.left() >= 0 && m.right() >= 0 && m.bottom() >= 0 && !(window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        framesSeen().insert(frameKind(window), m);
    return m;
}

namespace {

// The height of a title bar as the window system draws it: the top of the frame it reports for the
// window (or another window of its kind), else a common one. Its buttons are about as wide as it is high.
constexpr int kCommonTitleBar = 20;
int titleBarHeight(const QWidget* window) {
    if (window) {
        int top = reportedMargins(window).top();
        if (top <= 0) {
            for (const QWidget* w : QApplication::topLevelWidgets())
                if (w != window && w->isVisible() && !w->windowFlags().testFlag(Qt::FramelessWindowHint) &&
                    w->windowType() == window->windowType() && !(w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
                    top = std::max(top, reportedMargins(w).top());
        }
        if (top >= 12 && top <= 64) return top;
    }
    return kCommonTitleBar;
}

// Room for the title bar's window icon and three buttons with their spacing, as many again on the
// other side (window managers may centre the title over the whole bar), and the label's padding:
// seven squares a little narrower than the bar is high. Openbox's bar (icon, label, three buttons)
// cuts "ガイド　No. 120" from a frame 202 wide; this asks 226 for it (100 pixels in the
// application's bold font).
int buttonRoom(const QWidget* window) { return 7 * (titleBarHeight(window) - 2); }

}  // namespace

int title_room(const QWidget* window) {
    if (!window || window->windowFlags().testFlag(Qt::FramelessWindowHint)) return 0;
    return window->width() - buttonRoom(window);
}

int title_width(const QString& title) {
    QFont bold = QApplication::font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(title);
}

int width_for_title(const QString& title, const QWidget* window) { return title_width(title) + buttonRoom(window); }

QRect screen_geometry(const QWidget* window) {
    const QScreen* s = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

QRect work_area(const QWidget* window) {
    const QScreen* s = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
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

// A helper moved for a modal window (or a helper that took its place), where it stood before and
// its size then (it may have given up height to find a place).
struct Aside {
    QPointer<QWidget> helper, modal;
    QPoint before;
    QSize size;
};

std::vector<Aside>& asides() {
    static std::vector<Aside> all;
    return all;
}

// Helpers moved for modal windows that have closed go back to where they stood, exactly; off the
// buttons of the window in front only when they cover one there now. A helper moved for a window
// opened later and still up goes back when that one closes.
void settleReturns() {
    auto& all = asides();
    for (size_t i = all.size(); i-- > 0;) {
        if (all[i].modal && all[i].modal->isVisible()) continue;
        const Aside a = all[i];
        all.erase(all.begin() + qsizetype(i));
        if (!a.helper) continue;
        const auto newer = std::find_if(all.begin() + qsizetype(i), all.end(), [&](const Aside& o) { return o.helper == a.helper; });
        if (newer != all.end()) {
            newer->before = a.before;
            newer->size = a.size;
            continue;
        }
        if (!a.helper->isVisible()) continue;
        // Its contents take back the height it gave up; then one change of the shown window: its
        // place and size together.
        if (a.size.isValid() && a.size.height() > a.helper->height()) {
            HeightEvent grow(a.size.height());
            QCoreApplication::sendEvent(a.helper, &grow);
        }
        const QPoint client = a.before + (a.helper->geometry().topLeft() - a.helper->pos());
        a.helper->setGeometry(QRect(client, a.size.isValid() ? a.size : a.helper->size()));
        keep_inside_screen(a.helper);
        if (buttons_clash(a.helper, front_window(a.helper))) move_helper_off(a.helper);
    }
}

// Records that the helper leaves `before` for the modal window; moved for it already, it keeps the
// place from before the first move.
void recordAside(QWidget* helper, QWidget* modal, const QPoint& before, const QSize& sizeBefore) {
    for (const Aside& a : asides())
        if (a.helper == helper && a.modal == modal) return;
    asides().push_back({helper, modal, before, sizeBefore.isValid() ? sizeBefore : helper->size()});
}

bool isAsideCause(const QWidget* w) {
    return std::any_of(asides().begin(), asides().end(), [w](const Aside& a) { return a.modal == w; });
}

}  // namespace

void move_aside_for_modal(QWidget* helper, QWidget* modal, const QRect& box, const QPoint& to) {
    if (!helper || !helper->isVisible()) return;
    settleReturns();
    const QRect frame = framed(helper);
    if (!frame.intersects(box)) return;
    // Clear of the box above all, and of the buttons of the screen under it; then of what the
    // helper names and speaks of there.
    QList<Control> controls;
    if (QWidget* under = front_window(helper); under && under != modal) controls = controls_of(under->window(), helper);
    controls.append({box, kNamedWeight});
    const KeptPlacesEvent kept = kept_places(helper);
    for (const QRect& r : kept.named) controls.append({r, kButtonWeight});
    for (const QRect& r : kept.spoken) controls.append({r, kSpokenWeight});
    const QRect area = workArea(helper);
    const QRect wanted(to, frame.size());
    QRect chosen = wanted;
    const Cost cost = [&controls](const QRect& r) { return coverOf(r, controls); };
    qint64 best = area.isEmpty() || area.contains(wanted) ? cost(wanted) : std::numeric_limits<qint64>::max();
    if (best > 0) searchArea(wanted, cost, area, chosen, best);
    // Where every place on the screen is in the box's way, the place asked for.
    if (chosen.intersects(box)) chosen = wanted;
    if (chosen == frame) return;
    recordAside(helper, modal, helper->pos());
    helper->move(helper->pos() + (chosen.topLeft() - frame.topLeft()));
}

void stand_beside_modal(QWidget* helper, QWidget* modal, const QPoint& to, const QSize& clientSize) {
    if (!helper || !helper->isVisible()) return;
    settleReturns();
    const QRect frame = framed(helper);
    const QSize size = clientSize.isValid() ? clientSize : helper->size();
    if (frame.topLeft() == to && size == helper->size()) return;
    recordAside(helper, modal, helper->pos(), helper->size());
    if (size == helper->size()) {
        helper->move(helper->pos() + (to - frame.topLeft()));
        return;
    }
    const QMargins m = frame_margins(helper);
    helper->setGeometry(QRect(to + QPoint(m.left(), m.top()), size));
}

namespace {

void helpersBack(QWidget* modal) {
    QWindow* closed = modal->windowHandle();
    QTimer::singleShot(0, qApp, [m = QPointer<QWidget>(modal), closed = QPointer<QWindow>(closed)] {
        if (m && m->isVisible()) return;
        // Helpers usable over the closed window are usable over the modal window now in front.
        for (QWidget* h : QApplication::topLevelWidgets()) {
            QWindow* w = h->windowHandle();
            const bool helper = h->property(kHelperWindow).toBool() ||
                                (h->testAttribute(Qt::WA_ShowWithoutActivating) && h->windowType() == Qt::Tool &&
                                 !h->windowFlags().testFlag(Qt::FramelessWindowHint));
            if (!w || !helper || !h->isVisible() || (closed ? w->transientParent() != closed : w->transientParent() != nullptr))
                continue;
            QWidget* front = QApplication::activeModalWidget();
            w->setTransientParent(front && front->window() != h ? front->window()->windowHandle()
                                  : h->parentWidget()    ? h->parentWidget()->window()->windowHandle()
                                                         : nullptr);
        }
        settleReturns();
    });
}

class ScreenFitFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        const QEvent::Type t = e->type();
        if (t == QEvent::Hide) {
            if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow() && (w->isModal() || isAsideCause(w))) helpersBack(w);
            return false;
        }
        if (t != QEvent::Show && t != QEvent::Resize && t != QEvent::WindowActivate) return false;
        auto* w = qobject_cast<QWidget*>(o);
        // A dialog its code has not placed stands over its opener, its frame inside the screen.
        // Qt's own place is left to the window manager (openbox puts it at the screen's top left)
        // and counts no title bar; over a hidden parent it would stand over nothing.
        if (t == QEvent::Show && !e->spontaneous() && w && w->isWindow() && qobject_cast<QDialog*>(w) &&
            !w->testAttribute(Qt::WA_Moved) && keptInside(w)) {
            centre_over_opener(w);
            w->setProperty(kPlacedOverOpener, true);
        }
        // Qt's own file dialogs too (the print dialog's file chooser) show their columns whole.
        if (t == QEvent::Show && !e->spontaneous())
            if (auto* files = qobject_cast<QFileDialog*>(w)) fit_file_dialog_columns(files);
        // The screen the user meets last: shown, or brought to the front.
        if (t != QEvent::Resize && w && w->isWindow() && canBeFront(w, nullptr)) lastScreen() = w;
        if (t == QEvent::WindowActivate) return false;
        if (t == QEvent::Show && w && w->isWindow() && w->isModal())
            // Helper windows already up (and a tool window beside a screen, such as the hint
            // window) stay usable over the modal window just opened, off its buttons.
            QTimer::singleShot(0, w, [p = QPointer<QWidget>(w)] {
                settleReturns();
                auto besideAScreen = [&p](const QWidget* h) {
                    return h != p && h->testAttribute(Qt::WA_ShowWithoutActivating) && h->windowType() == Qt::Tool &&
                           !h->property(kStatusWindow).toBool() && !h->windowFlags().testFlag(Qt::FramelessWindowHint);
                };
                QList<QPointer<QWidget>> up;
                for (QWidget* h : QApplication::topLevelWidgets())
                    if (h->isVisible() && (h->property(kHelperWindow).toBool() || besideAScreen(h))) up << h;
                bool moved = false;
                for (QWidget* h : up) {
                    usable_over_front_window(h);
                    const QPoint before = h->pos();
                    const QSize sizeBefore = h->size();
                    if (move_helper_off(h)) {
                        moved = true;
                        if (p) recordAside(h, p, before, sizeBefore);
                    }
                }
                // With several up, a helper that chose its place while another still stood where
                // that one has gone since chooses again.
                if (moved && up.size() > 1)
                    for (QWidget* h : up)
                        if (h && h->isVisible() && h->property(kHelperWindow).toBool()) {
                            const QPoint before = h->pos();
                            const QSize sizeBefore = h->size();
                            if (move_helper_off(h) && p) recordAside(h, p, before, sizeBefore);
                        }
            });
        if (t == QEvent::Resize && w && w->isWindow() && w->isModal() && w->isVisible())
            // A modal window grown (a print dialog showing its options): helpers over its buttons
            // now move off them, and come back when it closes.
            QTimer::singleShot(0, w, [p = QPointer<QWidget>(w)] {
                if (!p || !p->isVisible()) return;
                for (QWidget* h : QApplication::topLevelWidgets()) {
                    if (h == p || !h->isVisible() || !h->property(kHelperWindow).toBool() || front_window(h) != p) continue;
                    const QPoint before = h->pos();
                    const QSize sizeBefore = h->size();
                    if (buttons_clash(h, p) && move_helper_off(h)) recordAside(h, p, before, sizeBefore);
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
