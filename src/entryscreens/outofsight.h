// A window stands off the screen's right edge while a dialog it opened is up, and goes back to
// its place when the dialog is done, however that ends.
#pragma once

#include <QPoint>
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
    QPoint at_;
};

}  // namespace t4
