// The viewer's start-up wiring: the program's dialogs, the page engine's message boxes and the
// element dialogs behind the page editors are installed while it stands and taken back with it.
#include "commonui/standarddialogs.h"
#include "editor/editordialogs.h"
#include "pageengine/message.h"
#include "platform/toplevelbox.h"
#include "viewer/programwiring.h"

#include <gtest/gtest.h>

TEST(ViewerWiring, DialogsInstalledWhileTheWiringStands) {
    t4::ScopedProgramDialogs unset(nullptr);
    pe::ScopedMessageSink noSink(nullptr);
    ASSERT_EQ(ed::installed_element_dialogs(), nullptr);
    EXPECT_EQ(viewer::ProgramWiring::missing(),
              (QStringList{QStringLiteral("program dialogs"), QStringLiteral("page engine messages"),
                           QStringLiteral("element dialogs")}));
    {
        viewer::ProgramWiring wiring;
        EXPECT_NE(ed::installed_element_dialogs(), nullptr);
        EXPECT_NE(dynamic_cast<t4::StandardDialogs*>(&t4::program_dialogs()), nullptr);
        EXPECT_TRUE(pe::messageSinkSet());
        EXPECT_EQ(viewer::ProgramWiring::missing(), QStringList());
    }
    EXPECT_FALSE(pe::messageSinkSet());
    EXPECT_EQ(ed::installed_element_dialogs(), nullptr);
    EXPECT_FALSE(t4::program_dialogs_set());
}

// The top-level failure box stays program-wide; the wiring check names it when it is missing.
TEST(ViewerWiring, NamesAMissingTopLevelBox) {
    viewer::ProgramWiring wiring;
    ASSERT_EQ(viewer::ProgramWiring::missing(), QStringList());
    plat::ScopedTopLevelBox none(nullptr);
    EXPECT_EQ(viewer::ProgramWiring::missing(), QStringList{QStringLiteral("top-level failure box")});
}
