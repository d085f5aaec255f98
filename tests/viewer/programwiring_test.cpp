// The viewer's start-up wiring: the program's dialogs and the element dialogs behind the page
// editors are installed while it stands and taken back with it.
#include "commonui/standarddialogs.h"
#include "editor/editordialogs.h"
#include "viewer/programwiring.h"

#include <gtest/gtest.h>

TEST(ViewerWiring, DialogsInstalledWhileTheWiringStands) {
    t4::ScopedProgramDialogs unset(nullptr);
    ASSERT_EQ(ed::installed_element_dialogs(), nullptr);
    EXPECT_EQ(viewer::ProgramWiring::missing(),
              (QStringList{QStringLiteral("program dialogs"), QStringLiteral("element dialogs")}));
    {
        viewer::ProgramWiring wiring;
        EXPECT_NE(ed::installed_element_dialogs(), nullptr);
        EXPECT_NE(dynamic_cast<t4::StandardDialogs*>(&t4::program_dialogs()), nullptr);
        EXPECT_EQ(viewer::ProgramWiring::missing(), QStringList());
    }
    EXPECT_EQ(ed::installed_element_dialogs(), nullptr);
    EXPECT_FALSE(t4::program_dialogs_set());
}
