// The application object of every program: no failure crosses the event loop; the top-level
// handler shows it and the program goes on with the next event.
#pragma once

#include "platform/fonts.h"

#include <QApplication>

namespace plat {

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace plat
