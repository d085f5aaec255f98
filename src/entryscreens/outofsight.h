// A window goes out of sight while a dialog it opened is up, and comes back to its place when the
// dialog is done, however that ends. It is hidden, not moved past the screen's edge: a window
// manager keeps a strip of such a window in sight.
#pragma once

#include <QRect>
#include <QPointer>
#include <QWidget>

namespace t4 {

class OutOfSight {
public:
    explicit OutOfSight(QWidget* window);
    ~OutOfSight();
    OutOfSight(const OutOfSight&) = delete;
    OutOfSight& operator=(const OutOfSight&) = delete;

private:
    QPointer<QWidget> window_;
    QRect at_;  // its client area
    bool quitOnLastClosed_ = true;
};

}  // namespace t4
