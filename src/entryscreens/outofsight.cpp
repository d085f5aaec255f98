#include "entryscreens/outofsight.h"

#include <QGuiApplication>
#include <QScreen>

namespace t4 {

OutOfSight::OutOfSight(QWidget* window) : window_(window) {
    if (!window_) return;
    at_ = window_->pos();
    const QScreen* s = window_->screen() ? window_->screen() : QGuiApplication::primaryScreen();
    // Past the right edge of every screen, so that no other screen shows it either.
    const int right = s ? s->virtualGeometry().right() + 1 : 4096;
    window_->move(right, at_.y());
}

OutOfSight::~OutOfSight() {
    if (window_) window_->move(at_);
}

}  // namespace t4
