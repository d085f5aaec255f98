// A file dialog that names what a window shows stands beside that window: the dialog at the left
// of the work area, the window in the rest.
#include "commonui/filedialogs.h"

#include <gtest/gtest.h>

namespace {

TEST(SideBySide, TheDialogAtTheLeftAndTheWindowInTheRest) {
    struct Case {
        const char* name;
        QRect area;
        QSize dialog;
        int dialogLeast;
        QRect window;
        int windowLeast;
        bool fits;
        QRect wantDialog, wantWindow;
    };
    // The dialog keeps its width while the window still gets windowLeast: 1024 - 600 leaves 424.
    // At 800 it is narrowed to 1024 - 341 = 683. When 700 + 341 exceeds 1024, there is no result.
    // The dialog is centred vertically, (740 - 460) / 2 = 140, and heights are cut to the area.
    const Case cases[] = {
        {"1024: as it is", {0, 0, 1024, 740}, {600, 460}, 420, {10, 20, 1000, 700}, 341, true,
         {0, 140, 600, 460}, {600, 20, 424, 700}},
        {"1024: narrowed for the window", {0, 0, 1024, 740}, {800, 460}, 420, {0, 0, 1024, 740}, 341, true,
         {0, 140, 683, 460}, {683, 0, 341, 740}},
        {"1024: no room for both", {0, 0, 1024, 740}, {800, 460}, 700, {0, 0, 1024, 740}, 341, false, {}, {}},
        {"1280: a window taller than the area, below it", {0, 28, 1280, 996}, {640, 480}, 420, {300, 500, 900, 1100}, 426,
         true, {0, 286, 640, 480}, {640, 28, 640, 996}},
        {"a dialog taller than the area", {100, 0, 1024, 600}, {600, 900}, 420, {100, 0, 1024, 600}, 341, true,
         {100, 0, 600, 600}, {700, 0, 424, 600}},
        {"no area", {}, {600, 460}, 420, {0, 0, 800, 600}, 300, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<t4::SideBySide> s = t4::side_by_side(c.area, c.dialog, c.dialogLeast, c.window, c.windowLeast);
        ASSERT_EQ(s.has_value(), c.fits);
        // A case that does not fit has no rectangles to compare.
        if (!s) continue;
        EXPECT_EQ(s->dialog, c.wantDialog);
        EXPECT_EQ(s->window, c.wantWindow);
        // These rules hold for every pair returned, whatever the table says: no overlap, and both
        // rectangles inside the work area.
        EXPECT_FALSE(s->dialog.intersects(s->window));
        EXPECT_TRUE(c.area.contains(s->dialog));
        EXPECT_TRUE(c.area.contains(s->window));
    }
}

}  // namespace
