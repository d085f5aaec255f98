#include "entryscreens/outofsight.h"

#include <QGuiApplication>

namespace t4 {

OutOfSight::OutOfSight(QWidget* window) : window_(window) {
    if (!window_ || !window_->isVisible()) {
        window_ = nullptr;
        return;
    }
    at_ = window_->geometry();
    // The dialog closing while this window is hidden must not end the program.
    quitOnLastClosed_ = QGuiApplication::quitOnLastWindowClosed();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // QWidget's own hide: a dialog's would end the modal run it is in.
    window_->QWidget::setVisible(false);
}

OutOfSight::~OutOfSight() {
    if (!window_) return;
    window_->QWidget::setVisible(true);
    // The client area where it was: a move() of the frame lands off by the frame's borders while
    // the window system has not framed the window again.
    window_->setGeometry(at_);
    QGuiApplication::setQuitOnLastWindowClosed(quitOnLastClosed_);
}

}  // namespace t4
