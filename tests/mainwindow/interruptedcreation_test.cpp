/*
 * Plants the remains of a killed creation beside a real ledger's default target, then opens that
 * ledger in a second window and checks what was removed, kept and reported. The first window
 * supplies the ledger path and the folder to plant them in.
 */
#include "deliveryui/creationchoices.h"
#include "photoworkfixture.h"

#include <gtest/gtest.h>

namespace {

class InterruptedCreationTest : public PhotoWorkFixture {};

// A creation killed midway left its staging folder in the ledger's default target; opening the
// ledger removes it and says what it found.
TEST_F(InterruptedCreationTest, OpeningTheLedgerRemovesWhatAKilledCreationLeftAndSaysSo) {
    QString path, hozon;
    {
        auto w = newWork(QStringLiteral("工事S"));
        saveAs(*w, QStringLiteral("S"));
        path = w->work.st().mototyoufilename;
        ASSERT_FALSE(w->work.st().seikafolder.isEmpty());
        // absolutePath() drops the last path component, so hozon is the folder that holds the
        // default target, not the target itself.
        hozon = QFileInfo(default_target(w->work.st().seikafolder, ledger_name_for_target(path, false))).absolutePath();
        answers_ = {kResultNo};
        EXPECT_TRUE(w->close());
    }
    const QString staging = hozon + QStringLiteral("/.電子成果作成中-Ab12Cd");
    ASSERT_TRUE(QDir().mkpath(staging + "/Disk1/PHOTO"));
    ASSERT_TRUE(testsupport::writeBytes(staging + "/.tessel4-staging", "tessel4 delivery staging\n"));
    // An unrelated file beside the staging folder, which must survive the removal.
    ASSERT_TRUE(testsupport::writeBytes(hozon + "/メモ.txt", "mine"));

    auto w = std::make_unique<Window>(*this);
    wire_main_program(*w);
    ASSERT_TRUE(w->FormCreate());
    w->show();
    // Drops start-up messages, so what is checked below comes from opening the ledger.
    infos_.clear();
    ASSERT_TRUE(w->mototyouopenn(path));
    EXPECT_FALSE(QFileInfo::exists(staging));
    EXPECT_TRUE(QFileInfo::exists(hozon + "/メモ.txt"));
    ASSERT_FALSE(infos_.isEmpty());
    EXPECT_TRUE(infos_.join("|").contains(QStringLiteral("作成途中のフォルダ「.電子成果作成中-Ab12Cd」"))) << infos_.join("|").toStdString();
    answers_ = {kResultNo};
    w->close();
}

}  // namespace
