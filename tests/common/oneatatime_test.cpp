#include "common/oneatatime.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace t4;

namespace {
struct SomeDlg {};
struct OtherDlg {};

// Opens a dialog of the kind that fails while it is shown.
void openFailing(DialogKind& kind) {
    const OneAtATime one(kind);
    throw std::runtime_error("the dialog failed");
}
}  // namespace

// A dialog that fails while open gives its kind back: the next one is not told of another.
TEST(OneAtATime, AThrowGivesTheKindBack) {
    DialogKind& kind = dialog_kind<SomeDlg>();
    EXPECT_THROW(openFailing(kind), std::runtime_error);
    EXPECT_FALSE(kind.open());
    const OneAtATime next(kind);
    EXPECT_FALSE(next.another());
}

// A second dialog while one is open is told; closing it leaves the first one open; each class has
// its own kind, the same for every call site.
TEST(OneAtATime, ASecondOneIsToldAndTheFirstStaysOpen) {
    DialogKind& kind = dialog_kind<SomeDlg>();
    {
        const OneAtATime first(kind);
        EXPECT_FALSE(first.another());
        EXPECT_FALSE(dialog_kind<OtherDlg>().open());
        {
            const OneAtATime second(dialog_kind<SomeDlg>());
            EXPECT_TRUE(second.another());
        }
        EXPECT_TRUE(kind.open());
    }
    EXPECT_FALSE(kind.open());
}
