// sortdeskprj's start-up wiring: its boxes stand as the program's dialogs and its progress window
// behind the sorter's logic while the wiring stands; nothing of it is left after.
#include "common/userdialogs.h"
#include "platform/toplevelbox.h"
#include "sorterdata/sortcommon.h"
#include "sorter/sorterforms.h"

#include <gtest/gtest.h>

TEST(SorterWiring, BoxesInstalledWhileTheWiringStands) {
    t4::ScopedProgramDialogs unset(nullptr);
    ASSERT_FALSE(sorter::uiInstalled());
    EXPECT_EQ(sorter::ProgramWiring::missing(), (QStringList{QStringLiteral("program dialogs"), QStringLiteral("SortUi")}));
    {
        sorter::ProgramWiring wiring;
        EXPECT_TRUE(sorter::uiInstalled());
        EXPECT_NE(dynamic_cast<sorter::WidgetSortUi*>(&sorter::ui()), nullptr);
        EXPECT_NE(dynamic_cast<sorter::SorterDialogs*>(&t4::program_dialogs()), nullptr);
        EXPECT_EQ(sorter::ProgramWiring::missing(), QStringList());
    }
    EXPECT_FALSE(sorter::uiInstalled());
    EXPECT_FALSE(t4::program_dialogs_set());
}

// Dialogs set before the wiring (a test's) stay, and are still there after it.
TEST(SorterWiring, KeepsDialogsSetBefore) {
    struct Quiet : t4::UserDialogs {
        void information(const QString&) override {}
        void plain(const QString&) override {}
        int question(const QString&, const QString&) override { return 0; }
        QString openFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
        QString saveFile(QWidget*, const QString&, const QString&, const QString&, const QString&) override { return {}; }
    } quiet;
    t4::ScopedProgramDialogs scope(&quiet);
    {
        sorter::ProgramWiring wiring;
        EXPECT_EQ(&t4::program_dialogs(), &quiet);
    }
    EXPECT_EQ(&t4::program_dialogs(), &quiet);
}

// The top-level failure box stays program-wide; the wiring check names it when it is missing.
TEST(SorterWiring, NamesAMissingTopLevelBox) {
    sorter::ProgramWiring wiring;
    ASSERT_EQ(sorter::ProgramWiring::missing(), QStringList());
    plat::ScopedTopLevelBox none(nullptr);
    EXPECT_EQ(sorter::ProgramWiring::missing(), QStringList{QStringLiteral("top-level failure box")});
}
