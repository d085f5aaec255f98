#include "platformui/application.h"
#include "platform/errorchain.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace plat;

TEST(Application, FailureInAnEventReachesTheTopHandlerAndTheLoopGoesOn) {
    QString shown;
    setTopLevelSink([&](const QString& m) { shown = m; });
    bool laterRan = false;
    QTimer::singleShot(0, [] { guarded(10001, [] { throw std::runtime_error("cannot open _log.txt"); }); });
    QTimer::singleShot(0, [&] { laterRan = true; });
    QTimer::singleShot(10, qApp, &QCoreApplication::quit);
    qApp->exec();
    setTopLevelSink(nullptr);
    EXPECT_EQ(shown, QStringLiteral("Error #10001\rcannot open _log.txt"));
    EXPECT_TRUE(laterRan);
}
