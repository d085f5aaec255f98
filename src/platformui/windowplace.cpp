/*
 * Computes client rectangles so that the frames of windows and dialogs stand centred over another
 * window or the screen, and puts helper windows beside or below them. The placing functions start
 * from client_centred, which centres and fits the frame but returns the client area; the pairing
 * ones add the margins again, shift the frame and take them off before setGeometry. The window is
 * placed first, because the helper's position is derived from the window's new frame. Room for the
 * pair is tested before anything moves. Separately, follow_focus ties a scroll area to the
 * keyboard focus.
 */
#include "platformui/windowplace.h"

#include "platformui/screenfit.h"

#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QWidget>
#include <algorithm>

namespace plat {

QRect client_centred(const QWidget* window, const QRect& over) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QMargins m = frame_margins(window);
    const QSize client = window->size().expandedTo(window->minimumSize());
    if (!screen) return QRect(QPoint(m.left(), m.top()), client);
    const QRect area = screen->availableGeometry();
    // Centring and fitting work on the frame, the client size plus its margins, so that title bar
    // and borders count too; the margins come off again in the returned rectangle.
    QRect frame(QPoint(0, 0), client.grownBy(m));
    // A window mostly out of sight is no place to centre on.
    const QRect seen = over & area;
    // At least half the area of `over` must be visible: an 800 x 600 window showing 400 x 600
    // passes, as 240000 * 2 >= 480000, but one showing 399 x 600 does not. The qint64 keeps the
    // products from overflowing an int. An empty `over` leaves `seen` empty and so selects the
    // work area.
    const bool useOver = !seen.isEmpty() && qint64(seen.width()) * seen.height() * 2 >= qint64(over.width()) * over.height();
    frame.moveCenter((useOver ? over : area).center());
    frame = fitted_into(frame, area);
    const QSize size(std::max(frame.width() - m.left() - m.right(), 1), std::max(frame.height() - m.top() - m.bottom(), 1));
    return QRect(frame.topLeft() + QPoint(m.left(), m.top()), size);
}

void centre_inside_screen(QWidget* window, const QRect& over) {
    if (!window || !window->isWindow()) return;
    window->setGeometry(client_centred(window, over));
}

namespace {

// The window centred over `over` with the helper beside it on the right, the two centred as a pair
// inside the work area; false, nothing moved, when the pair is wider than the work area.
bool placePair(QWidget* window, QWidget* helper, const QRect& over) {
    const QMargins m = frame_margins(window);
    const QRect area = work_area(window);
    QRect frame = frame_off_opener_title(window, client_centred(window, over).marginsAdded(m), area);
    const QRect h = framed(helper);
    const int pair = frame.width() + h.width();
    if (pair > area.width()) return false;
    // The pair is centred where the window alone would have been. With a work area from 0 to 1919,
    // a 600 wide frame centred at 959 and a 400 wide helper, the left edge becomes 959 - 500 = 459
    // and the helper starts at 1059. The width test above must come first, as std::clamp needs its
    // lower bound not to exceed the upper.
    frame.moveLeft(std::clamp(frame.center().x() - pair / 2, area.left(), area.right() + 1 - pair));
    window->setGeometry(frame.marginsRemoved(m));
    stand_beside_modal(helper, window, fitted_into(QRect(QPoint(frame.right() + 1, frame.top()), h.size()), area).topLeft());
    return true;
}

// The frame of the window a dialog opened from: its parent's window when shown, else the
// program's window in front; empty (the screen) when there is none.
QRect openerFrame(const QWidget* window) {
    auto shown = [window](const QWidget* w) { return w && w != window && w->isVisible() && !w->isMinimized(); };
    const QWidget* opener = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (!shown(opener)) opener = window_in_front();
    return shown(opener) ? framed(opener) : QRect();
}

}  // namespace

void centre_beside_helper(QWidget* window, const QRect& over) {
    if (!window || !window->isWindow()) return;
    const QRect client = client_centred(window, over);
    const QRect frame = client.marginsAdded(frame_margins(window));
    QWidget* helper = nullptr;
    // The test uses the frame the window is about to get, not its present one. The first visible
    // helper that meets it is taken.
    for (QWidget* h : QApplication::topLevelWidgets())
        if (h != window && h->isVisible() && h->property(kHelperWindow).toBool() && framed(h).intersects(frame)) {
            helper = h;
            break;
        }
    if (!helper || !placePair(window, helper, over)) window->setGeometry(client);
}

bool stand_beside_placed_dialog(QWidget* helper, QWidget* dialog) {
    if (!helper || !dialog || helper == dialog || !helper->isVisible() || !dialog->isVisible() || !dialog->isWindow() ||
        !dialog->property(kPlacedOverOpener).toBool())
        return false;
    // The place is worked out from the opener again, not from where the dialog stands now, so a
    // second call does not push the dialog further.
    return placePair(dialog, helper, openerFrame(dialog));
}

bool stand_below_placed_dialog(QWidget* helper, QWidget* dialog, int leastHeight) {
    if (!helper || !dialog || helper == dialog || !helper->isVisible() || !dialog->isVisible() || !dialog->isWindow() ||
        !dialog->property(kPlacedOverOpener).toBool())
        return false;
    const QMargins m = frame_margins(dialog), hm = frame_margins(helper);
    QRect frame = client_centred(dialog, openerFrame(dialog)).marginsAdded(m);
    // The pair stands below the opener's title bar where that lies in its way.
    QRect area = work_area(dialog);
    if (const QWidget* opener = opener_of(dialog)) {
        const QRect o = framed(opener);
        // The last pixel row of the opener's title bar. It shortens the area only when it lies
        // inside it and the opener overlaps the dialog's frame horizontally.
        const int barBottom = o.top() + frame_margins(opener).top() - 1;
        if (barBottom >= area.top() && barBottom < area.bottom() && o.left() <= frame.right() && o.right() >= frame.left())
            area.setTop(barBottom + 1);
    }
    // What is left for the helper's client area: an area 1040 high, a dialog frame of 600 and
    // helper margins of 31 + 8 leave 401, so a helper 500 high is cut to 401.
    const int room = area.height() - frame.height() - hm.top() - hm.bottom();
    const int height = std::min(helper->height(), room);
    if (height < leastHeight || height < 1) return false;
    const QSize h = QSize(helper->width(), height).grownBy(hm);
    frame.moveTop(area.top() + (area.height() - frame.height() - h.height()) / 2);
    dialog->setGeometry(frame.marginsRemoved(m));
    const QRect below = fitted_into(QRect(QPoint(frame.center().x() - h.width() / 2, frame.bottom() + 1), h), area);
    stand_beside_modal(helper, dialog, below.topLeft(), QSize(helper->width(), height));
    return true;
}

bool centre_above_helper(QWidget* window, QWidget* helper, const QRect& over) {
    if (!window || !window->isWindow() || !helper || !helper->isVisible()) return false;
    const QRect area = work_area(window);
    const QRect h = framed(helper);
    const QMargins m = frame_margins(window);
    QRect frame = client_centred(window, over).marginsAdded(m);
    // The helper is not shortened here: the pair fits at full height or nothing moves.
    if (frame.height() + h.height() > area.height()) return false;
    frame.moveTop(area.top() + (area.height() - frame.height() - h.height()) / 2);
    window->setGeometry(frame.marginsRemoved(m));
    const QRect below = fitted_into(QRect(QPoint(frame.left(), frame.bottom() + 1), h.size()), area);
    stand_beside_modal(helper, window, below.topLeft());
    return true;
}

void centre_over_opener(QWidget* window) {
    if (!window || !window->isWindow()) return;
    centre_inside_screen(window, openerFrame(window));
}

void centre_over_front(QWidget* window) {
    if (!window) return;
    // The modal window in front, else the active one, else the window's own parent.
    QWidget* front = QApplication::activeModalWidget();
    if (!front || front == window) front = QApplication::activeWindow();
    if (!front || front == window) front = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (front && (!front->isVisible() || front->isMinimized())) front = nullptr;
    centre_inside_screen(window, front ? front->frameGeometry() : QRect());
}

void follow_focus(QScrollArea* scroll) {
    if (!scroll) return;
    // With the scroll area as context object, the connection ends when the scroll area is
    // destroyed.
    QObject::connect(qApp, &QApplication::focusChanged, scroll, [scroll](QWidget*, QWidget* now) {
        QWidget* contents = scroll->widget();
        if (!now || !contents || !contents->isAncestorOf(now)) return;
        const QSize room = scroll->viewport()->size();
        QWidget* whole = now;
        // The walk goes on up to the contents widget, so the outermost container that fits the
        // viewport wins.
        for (QWidget* p = now->parentWidget(); p && p != contents; p = p->parentWidget())
            if (p->width() <= room.width() && p->height() <= room.height()) whole = p;
        // The container is scrolled to first and the control second, so the control has the last
        // word on the position.
        if (whole != now) scroll->ensureWidgetVisible(whole, 0, 0);
        scroll->ensureWidgetVisible(now, 4, 4);
    });
}

}  // namespace plat
