#include "platformui/screenfit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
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

}  // namespace plat
