#include "platformui/application.h"
#include "platform/errorchain.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace plat;

namespace {
void innermost() {
    guarded(10190, [] { throw std::runtime_error("cannot open _log.txt"); });
}
void middle() {
    guarded(10889, [] { innermost(); });
}
void outer() {
    guarded(10001, [] { middle(); });
}
}  // namespace

TEST(Application, FailureInAnEventReachesTheTopHandlerAndTheLoopGoesOn) {
    QString shown;
    setTopLevelSink([&](const QString& m) { shown = m; });
    bool laterRan = false;
    QTimer::singleShot(0, [] { outer(); });
    QTimer::singleShot(0, [&] { laterRan = true; });
    QTimer::singleShot(10, qApp, &QCoreApplication::quit);
    qApp->exec();
    setTopLevelSink(nullptr);
    EXPECT_EQ(shown, QStringLiteral("Error #10001\rError #10889\rError #10190\rcannot open _log.txt"));
    EXPECT_TRUE(laterRan);
}
