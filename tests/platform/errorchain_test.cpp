#include "platform/errorchain.h"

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

TEST(ErrorChain, NumbersAppearInCallOrderAndEndWithTheFirstText) {
    try {
        outer();
        FAIL() << "no failure";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("Error #10001\rError #10889\rError #10190\rcannot open _log.txt"));
    }
}

TEST(ErrorChain, GuardedPassesResultsThrough) {
    EXPECT_EQ(guarded(12345, [] { return 7; }), 7);
}

TEST(ErrorChain, ReportFailuresSendsTheChainToTheTopLevelSink) {
    QStringList shown;
    setTopLevelSink([&](const QString& m) { shown << m; });
    bool ran = false;
    reportFailures([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(shown.isEmpty());
    reportFailures([] { outer(); });
    setTopLevelSink(nullptr);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("Error #10001"))) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains(QStringLiteral("cannot open _log.txt")));
}
