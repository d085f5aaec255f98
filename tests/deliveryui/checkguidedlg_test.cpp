#include "delivery/checkguide.h"
#include "deliveryui/checkguidedlg.h"
#include "platform/errorchain.h"

#include <QPushButton>
#include <gtest/gtest.h>

using namespace t4;

// The distribution page button: a browser that does not start is told with the routine's number
// and the dialog stays; once the page opens, the dialog closes with OK.
TEST(CheckingToolSupport, HomepageButtonTellsAFailureAndStays) {
    QStringList shown;
    plat::setTopLevelSink([&shown](const QString& m) { shown << m; });
    TsupportchecksystemDlg dlg;
    QStringList asked;
    bool opens = false;
    dlg.openUrl = [&](const QString& url) {
        asked << url;
        return opens;
    };
    dlg.homepageButton->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], "Error #11201\rブラウザーを起動できませんでした。\r" + checksystem_homepage());

    opens = true;
    dlg.homepageButton->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(asked, (QStringList{checksystem_homepage(), checksystem_homepage()}));
    plat::setTopLevelSink(nullptr);
}
