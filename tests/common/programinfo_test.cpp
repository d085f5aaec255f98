/*
 * Pins the two folder names, so that changing either constant fails here.
 */
#include "common/programinfo.h"

#include <gtest/gtest.h>

TEST(ProgramInfo, InstalledFolderNames) {
    EXPECT_EQ(t4::kViewerFolderName, QStringLiteral("電子納品4ビューワ"));
    EXPECT_EQ(t4::kSorterFolderName, QStringLiteral("tesselsortdesk"));
}
