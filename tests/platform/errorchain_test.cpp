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
