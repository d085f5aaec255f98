// tessel4 wired as its main() wires it: every hook and plug-in point is filled once the work is
// open, and undoing the wiring leaves none pointing at the window.
#include "inputassistui/hintform.h"
#include "photoworkfixture.h"

namespace {

class MainWiring : public PhotoWorkFixture {};

}  // namespace

TEST_F(MainWiring, EveryHookIsSetAfterStartUpAndEmptiedAfterUnwiring) {
    {
        auto w = newWork(QStringLiteral("工事W"));
        EXPECT_EQ(missing_main_wiring(w.get()), QStringList()) << missing_main_wiring(w.get()).join(u' ').toStdString();
        answers_ = {kResultNo};
        w->close();
    }
    unwire_main_program();
    const QStringList left = missing_main_wiring();
    EXPECT_TRUE(left.contains(QStringLiteral("p.flageditt")));
    EXPECT_TRUE(left.contains(QStringLiteral("mh.rebuildPhotoBlock")));
    EXPECT_TRUE(left.contains(QStringLiteral("FieldEngine.dialogs")));
}

TEST_F(MainWiring, AWindowWithoutItsReportWindowIsNamed) {
    auto w = newWork(QStringLiteral("工事R"));
    ASSERT_NE(dynamic_cast<InputErrorWindow*>(w->inputErrors.get()), nullptr);
    // The album screen keeps pointing at the window taken away; it stays alive here.
    std::unique_ptr<InputErrorReport> kept = std::move(w->inputErrors);
    const QStringList left = missing_main_wiring(w.get());
    EXPECT_TRUE(left.contains(QStringLiteral("TmainForm.inputErrors"))) << left.join(u' ').toStdString();
    EXPECT_TRUE(left.contains(QStringLiteral("AlbumHost.report"))) << left.join(u' ').toStdString();
    w->inputErrors = std::move(kept);
    EXPECT_EQ(missing_main_wiring(w.get()), QStringList());
    answers_ = {kResultNo};
    w->close();
}
