// A list's "click" as the viewer's dialogs mean it: an item chosen with the mouse or with the
// keys. A press that moves the current row waits for its click, so one click acts once; a click
// on the current item acts again.
#pragma once

#include <QApplication>
#include <QListWidget>

namespace viewer {

template <class F>
void connect_list_choice(QListWidget* list, QObject* context, F handler) {
    QObject::connect(list, &QListWidget::itemClicked, context, [handler] { handler(); });
    QObject::connect(list, &QListWidget::currentRowChanged, context, [handler](int row) {
        if (row >= 0 && QApplication::mouseButtons() == Qt::NoButton) handler();
    });
}

}  // namespace viewer
