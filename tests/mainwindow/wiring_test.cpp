// tessel4 wired as its main() wires it: every hook and plug-in point is filled once the work is
// open, and undoing the wiring leaves none pointing at the window.
#include "commonui/standarddialogs.h"
#include "photoworkfixture.h"

namespace {

class MainWiring : public PhotoWorkFixture {};

}  // namespace

TEST_F(MainWiring, EveryHookIsSetAfterStartUpAndEmptiedAfterUnwiring) {
    {
        auto w = newWork(QStringLiteral("工事W"));
        EXPECT_EQ(missing_main_wiring(), QStringList()) << missing_main_wiring().join(u' ').toStdString();
        answers_ = {kResultNo};
        w->close();
    }
    unwire_main_program();
    const QStringList left = missing_main_wiring();
    EXPECT_TRUE(left.contains(QStringLiteral("p.flageditt")));
    EXPECT_TRUE(left.contains(QStringLiteral("input_error_report_viewer()")));
    EXPECT_TRUE(left.contains(QStringLiteral("mh.rebuildPhotoBlock")));
}

// The program's dialogs: the wiring sets the program's boxes when none are set and unwiring takes
// them back; dialogs set before (a test's) are kept through both.
TEST_F(MainWiring, ProgramDialogsSetWhenNoneAreAndTakenBack) {
    t4::UserDialogs* const fixtures = &program_dialogs();
    {
        TmainForm w;
        ScopedProgramDialogs unset(nullptr);
        wire_main_program(w);
        EXPECT_NE(dynamic_cast<StandardDialogs*>(&program_dialogs()), nullptr);
        EXPECT_FALSE(missing_main_wiring().contains(QStringLiteral("program_dialogs_set()")));
        unwire_main_program();
        EXPECT_FALSE(program_dialogs_set());
        EXPECT_TRUE(missing_main_wiring().contains(QStringLiteral("program_dialogs_set()")));
    }
    EXPECT_EQ(&program_dialogs(), fixtures);
    {
        TmainForm w;
        wire_main_program(w);
        EXPECT_EQ(&program_dialogs(), fixtures);
        unwire_main_program();
        EXPECT_EQ(&program_dialogs(), fixtures);
    }
}
