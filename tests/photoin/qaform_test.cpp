// The Q&A window shows the five shipped pages and opens only its two web addresses.
#include "common/paths.h"
#include "commonui/weblink.h"
#include "photoin/qaform.h"
#include "platform/errorchain.h"
#include "settingsfixture.h"

#include <QScopeGuard>

#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <gtest/gtest.h>

using namespace t4;

// Gives the tests below their own suite name on top of the shared settings set-up.
class QaForm : public SettingsFixture {};

TEST_F(QaForm, ShippedPagesAndReferenceButtons) {
    // Set before the form is built, so that it finds the shipped pages in the source tree. The
    // test run must provide TESSEL_SOURCE_DIR; without it the path shrinks to /data/tessel4.
    exefolder = QString::fromLocal8Bit(qgetenv("TESSEL_SOURCE_DIR")) + QStringLiteral("/data/tessel4");
    QStringList opened;
    // Takes the place of the browser: it records each address and reports success.
    Tq_aForm form(nullptr, [&](const QString& url) {
        opened << url;
        return true;
    });
    // Leaves the first tab before showing, so that the index 0 expected below proves that show
    // goes back to it.
    form.PageControl1->setCurrentIndex(3);
    form.show();
    ASSERT_EQ(form.PageControl1->count(), 5);
    EXPECT_EQ(form.PageControl1->currentIndex(), 0);
    for (int i = 1; i <= 5; ++i) {
        auto* page = form.findChild<QTextBrowser*>(QStringLiteral("Image%1").arg(i));
        ASSERT_NE(page, nullptr) << i;
        const QString text = page->toPlainText();
        EXPECT_TRUE(text.contains(QStringLiteral("Ｑ．")) && text.contains(QStringLiteral("工種"))) << i;
        // Guards against a page that holds a not-found message instead of its text.
        EXPECT_FALSE(text.contains(QStringLiteral("見つかりません"))) << i;
    }
    for (const char* name : {"MakatiButton1", "MakatiButton2", "MakatiButton3"}) {
        auto* b = form.findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        b->click();
    }
    form.findChild<QPushButton*>(QStringLiteral("MakatiButton4"))->click();
    EXPECT_EQ(opened, (QStringList{QStringLiteral("https://www.nilim.go.jp/"), QStringLiteral("https://www.nilim.go.jp/"),
                                   QStringLiteral("https://www.nilim.go.jp/"), QStringLiteral("https://www.cals-ed.go.jp/")}));
}

// A failure in a reference button's handler reaches the user with that button's number.
TEST_F(QaForm, ReferenceButtonFailureCarriesItsNumber) {
    QStringList shown;
    plat::setTopLevelSink([&](const QString& m) { shown << m; });
    // The sink is global and refers to the local list shown, so it must be removed even when an
    // ASSERT returns early.
    const auto reset = qScopeGuard([] { plat::setTopLevelSink(nullptr); });
    // The return type is spelled out because the body has no return statement and would otherwise
    // be deduced as void.
    Tq_aForm form(nullptr, [](const QString&) -> bool { plat::fail(QStringLiteral("起動できません")); });
    const struct {
        const char* button;
        const char* message;
    } cases[] = {{"MakatiButton1", "Error #11065\r起動できません"},
                 {"MakatiButton2", "Error #11066\r起動できません"},
                 {"MakatiButton3", "Error #11067\r起動できません"},
                 {"MakatiButton4", "Error #11068\r起動できません"}};
    for (const auto& c : cases) {
        // Emptied for each button, so the comparison also proves that one click gives exactly one
        // message.
        shown.clear();
        auto* b = form.findChild<QPushButton*>(QString::fromLatin1(c.button));
        ASSERT_NE(b, nullptr) << c.button;
        b->click();
        EXPECT_EQ(shown, QStringList{QString::fromUtf8(c.message)}) << c.button;
    }
}
