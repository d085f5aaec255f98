// sortdeskprj's start-up wiring: the boxes of the forms stand behind the sorter's logic while it
// stands, and the silent default comes back after it.
#include "sorter/sortcommon.h"
#include "sorter/sorterforms.h"

#include <gtest/gtest.h>

TEST(SorterWiring, BoxesInstalledWhileTheWiringStands) {
    ASSERT_FALSE(sorter::uiInstalled());
    EXPECT_EQ(sorter::ProgramWiring::missing(), QStringList{QStringLiteral("SortUi")});
    {
        sorter::ProgramWiring wiring;
        EXPECT_TRUE(sorter::uiInstalled());
        EXPECT_NE(dynamic_cast<sorter::WidgetSortUi*>(&sorter::ui()), nullptr);
        EXPECT_EQ(sorter::ProgramWiring::missing(), QStringList());
    }
    EXPECT_FALSE(sorter::uiInstalled());
}
