#include "platformui/application.h"
#include "platform/errorchain.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace plat;

TEST(Application, FailureInAnEventReachesTheTopHandlerAndTheLoopGoesOn) {
    QString shown;
    setTopLevelSink([&](const QString& m) { shown = m; });
    bool laterRan = false;
    QTimer::singleShot(0, [] { guarded(10001, [] { throw std::runtime_error("cannot open _log.txt"); }); });
    QTimer::singleShot(0, [&] { laterRan = true; });
    QTimer::singleShot(10, qApp, &QCoreApplication::quit);
    qApp->exec();
    setTopLevelSink(nullptr);
    EXPECT_EQ(shown, QStringLiteral("Error #10001\rcannot open _log.txt"));
    EXPECT_TRUE(laterRan);
}

// The standard dialogs' buttons and labels come in Japanese once qtbase's translation is loaded.
TEST(Application, StandardDialogTextsInJapanese) {
    ASSERT_TRUE(loadQtJapanese(*qApp));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "File &name:"), QStringLiteral("File &name:"));
}
