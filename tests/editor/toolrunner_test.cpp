/*
 * Checks that ToolRunner hands events to the tool registered for the current mode, and that a mode
 * change or a cancel event drops a half-finished gesture without counting it as done. TwoPoint
 * below records what reaches it, so the tests can look at the tool itself as well as at the
 * runner's answers.
 */
#include "editor/toolrunner.h"

#include <gtest/gtest.h>

namespace {

// A two-point tool: press starts, release ends; counts finished gestures.
class TwoPoint : public ed::Tool {
public:
    bool feed(const ed::ToolEvent& e) override {
        // A second press while down, or a release without a press, falls through to false.
        if (e.kind == ed::ToolEventKind::press && !down) return down = true;
        if (e.kind == ed::ToolEventKind::release && down) {
            down = false;
            ++done;
            return true;
        }
        return false;
    }
    void reset() override {
        down = false;
        ++resets;
    }
    bool busy() const override { return down; }
    bool down = false;
    int done = 0;
    int resets = 0;
};

ed::ToolEvent ev(ed::ToolEventKind k) {
    ed::ToolEvent e;
    e.kind = k;
    return e;
}

}  // namespace

TEST(ToolRunner, ModeChangeDropsTheGestureUnderWay) {
    ed::ToolRunner r;
    auto a = std::make_unique<TwoPoint>();
    // The runner takes ownership, so the plain pointer is kept for looking at the tool later; it
    // must not be used after r is gone.
    TwoPoint* pa = a.get();
    r.add(1, std::move(a));
    r.add(2, std::make_unique<TwoPoint>());
    ASSERT_TRUE(r.setMode(1));
    EXPECT_TRUE(r.feed(ev(ed::ToolEventKind::press)));
    EXPECT_TRUE(pa->busy());
    ASSERT_TRUE(r.setMode(2));
    EXPECT_FALSE(pa->busy());
    EXPECT_EQ(pa->done, 0);
}

TEST(ToolRunner, UnknownModeKeepsTheCurrentTool) {
    ed::ToolRunner r;
    r.add(3, std::make_unique<TwoPoint>());
    ASSERT_TRUE(r.setMode(3));
    EXPECT_FALSE(r.setMode(99));
    EXPECT_EQ(r.mode(), 3);
    EXPECT_NE(r.current(), nullptr);
}

TEST(ToolRunner, CancelEndsAGestureAndIsUsedOnlyWhenBusy) {
    ed::ToolRunner r;
    auto t = std::make_unique<TwoPoint>();
    TwoPoint* pt = t.get();
    r.add(0, std::move(t));
    EXPECT_FALSE(r.feed(ev(ed::ToolEventKind::press)));  // no mode yet
    ASSERT_TRUE(r.setMode(0));
    // An idle tool leaves cancel unused, so feed returns false; after a press the same event
    // returns true.
    EXPECT_FALSE(r.feed(ev(ed::ToolEventKind::cancel)));
    r.feed(ev(ed::ToolEventKind::press));
    EXPECT_TRUE(r.feed(ev(ed::ToolEventKind::cancel)));
    EXPECT_FALSE(pt->busy());
    r.feed(ev(ed::ToolEventKind::press));
    r.feed(ev(ed::ToolEventKind::release));
    EXPECT_EQ(pt->done, 1);
}
