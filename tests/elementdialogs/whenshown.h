// Runs a step on the element dialog once it is shown: the dialogs are modal, so a test queues
// what it does in them before opening them.
#pragma once

#include "elementdialogs/dialogframe.h"

#include <QObject>
#include <QTimer>

#include <functional>

inline void whenShown(std::function<void(edlg::ElementDialog*)> f) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, f] {
        edlg::ElementDialog* d = edlg::current_element_dialog();
        if (!d || !d->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        f(d);
    });
    timer->start();
}
