// tessel4 wired as its main() wires it: every hook and plug-in point is filled once the work is
// open, and undoing the wiring leaves none pointing at the window.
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
    EXPECT_TRUE(left.contains(QStringLiteral("guide::guide_state().host")));
}
