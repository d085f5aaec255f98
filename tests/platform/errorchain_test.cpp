/*
 * Throws through three nested guarded calls and checks the text that gathers on the way up, then
 * what reaches the top-level sink. The sink set by setTopLevelSink outlives the call that sets it
 * and refers to a local list, so each test sets it back to nullptr before that list is gone.
 */
#include "platform/errorchain.h"
#include "platform/toplevelguard.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace plat;

namespace {
void innermost() {
    // Throws a standard exception, not plat::Error, so its what() text has to be taken over as the
    // chain's last line.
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
        // Each guard puts its number in front of what came from below, so the outermost ends up
        // first; a bare CR separates the lines.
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

// Where no failure may leave (a destructor), the chain with the routine's number is shown and
// nothing is raised, whatever was thrown and even when the showing fails.
TEST(ErrorChain, GuardedToTopLevelShowsTheChainAndRaisesNothing) {
    QStringList shown;
    setTopLevelSink([&](const QString& m) { shown << m; });
    guardedToTopLevel(10832, [] { outer(); });
    // An int carries no text, so the chain ends in the general message for an unknown error.
    guardedToTopLevel(10832, [] { throw 7; });
    bool ran = false;
    guardedToTopLevel(10832, [&] { ran = true; });
    EXPECT_TRUE(ran);
    // Now the sink itself raises. It adds nothing to shown, which is why two entries are expected
    // below.
    setTopLevelSink([](const QString&) { fail(QStringLiteral("箱")); });
    EXPECT_NO_THROW(guardedToTopLevel(10832, [] { outer(); }));
    setTopLevelSink(nullptr);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], QStringLiteral("Error #10832\rError #10001\rError #10889\rError #10190\rcannot open _log.txt"));
    EXPECT_EQ(shown[1], QStringLiteral("Error #10832\r原因不明のエラー"));
}
