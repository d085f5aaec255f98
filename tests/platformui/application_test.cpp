#include "platformui/application.h"
#include "platform/errorchain.h"

#include <QDate>
#include <QLocale>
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

// Whatever the user's locale (ctest runs under the caller's, often C): Qt's own dialogs date their
// files in Japanese, and the texts qtbase's translation lacks (the file type "Folder", the print
// dialog's page choice) come in Japanese too.
TEST(Application, QtsOwnDialogsSpeakJapaneseWhateverTheLocale) {
    ASSERT_TRUE(loadQtJapanese(*qApp));
    EXPECT_EQ(QLocale().language(), QLocale::Japanese);
    EXPECT_EQ(QLocale::system().language(), QLocale::Japanese);
    EXPECT_EQ(QLocale::system().toString(QDate(2026, 12, 17), QLocale::ShortFormat), QStringLiteral("2026/12/17"));
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms"),
              QStringLiteral("フォルダー"));
    EXPECT_EQ(QCoreApplication::translate("QPrintSettingsOutput", "Pages"), QStringLiteral("ページ指定"));
    // qtbase's own still answer.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));
    // The C library and the programs started from here keep the user's locale.
    EXPECT_NE(qgetenv("LC_ALL"), QByteArray("ja_JP.UTF-8"));
}
