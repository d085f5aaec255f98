// The viewer's start-up wiring: the element dialogs behind the page editors are installed while
// it stands and taken back with it.
#include "editor/editordialogs.h"
#include "viewer/programwiring.h"

#include <gtest/gtest.h>

TEST(ViewerWiring, ElementDialogsInstalledWhileTheWiringStands) {
    ASSERT_EQ(ed::installed_element_dialogs(), nullptr);
    EXPECT_EQ(viewer::ProgramWiring::missing(), QStringList{QStringLiteral("element dialogs")});
    {
        viewer::ProgramWiring wiring;
        EXPECT_NE(ed::installed_element_dialogs(), nullptr);
        EXPECT_EQ(viewer::ProgramWiring::missing(), QStringList());
    }
    EXPECT_EQ(ed::installed_element_dialogs(), nullptr);
}
