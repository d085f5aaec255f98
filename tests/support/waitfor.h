// Waiting in a test for what the event loop brings about.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

namespace testsupport {

// Runs the event loop until `done` holds or `ms` milliseconds have passed; whether it holds.
inline bool waitFor(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

}  // namespace testsupport
