/*
 * Tests the two sources of CORINS choices: the work type table read from a file, and the code
 * lists put into the input rules. The table is kept as two parallel lists, work types and the
 * methods of each, so one index must serve both. The code list tests share the global rule tables,
 * and their fixture resets these around each test.
 */
#include "inputassist/corinscodes.h"
#include "inputassist/autoinput.h"
#include "platform/cp932.h"
#include "testsupport.h"
#include "scripteddialogs.h"

#include <gtest/gtest.h>

using namespace t4;

// Only neighbouring lines are joined: the A that returns after B starts a third group instead of
// adding w to the first.
TEST(CorinsTable, GroupsConsecutiveLinesOfOneWorkType) {
    QStringList kousyu;
    std::vector<QStringList> kouhou;
    parse_corins_kousyu_lines({"A#x", "A#y", "B#z", "A#w"}, kousyu, kouhou);
    ASSERT_EQ(kousyu, QStringList({"A", "B", "A"}));
    ASSERT_EQ(kouhou.size(), 3u);
    EXPECT_EQ(kouhou[0], QStringList({"x", "y"}));
    EXPECT_EQ(kouhou[1], QStringList({"z"}));
    EXPECT_EQ(kouhou[2], QStringList({"w"}));
}

// Blanks include the full-width space U+3000. A line without # or with nothing before it is
// skipped, while "B#" still makes a work type, with an empty method list that keeps the two lists
// in step.
TEST(CorinsTable, BlanksAreDroppedAndOddLinesSkipped) {
    QStringList kousyu;
    std::vector<QStringList> kouhou;
    parse_corins_kousyu_lines({QString::fromUtf8(" A\u3000# x "), "no hash here", "#orphan", "B#", "9999#q"},
                              kousyu, kouhou);
    ASSERT_EQ(kousyu, QStringList({"A", "B", "9999"}));
    EXPECT_EQ(kouhou[0], QStringList({"x"}));
    EXPECT_TRUE(kouhou[1].isEmpty());
    EXPECT_EQ(kouhou[2], QStringList({"q"}));
}

TEST(CorinsTable, MissingFileFailsWithItsNumber) {
    testsupport::TempDir dir;
    try {
        load_corins_kousyu_table(dir.path());
        // Reached only if the load did not throw; FAIL leaves the test at once.
        FAIL() << "no failure";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("Error #10247"));
    }
}

TEST(CorinsTable, ShippedTableHoldsTheSampleWorkTypes) {
    load_corins_kousyu_table(testsupport::sourceDir() + "/data/tessel4");
    ASSERT_GT(corins_kousyulist.size(), 10);
    // Equal sizes are what make the shared index below valid.
    ASSERT_EQ(corins_kouhoulists.size(), size_t(corins_kousyulist.size()));
    // Every work type and method of the sample rows can be chosen.
    const std::pair<QString, QString> samples[] = {{"歩行者系舗装工事", "歩行者系舗装工"},
                                                   {"電気工事", "建設電気設備工"},
                                                   {"路盤路床工事", "路盤路床工"}};
    for (const auto& [kousyu, kouhou] : samples) {
        const int i = find_corins_entry(corins_kousyulist, kousyu);
        // Must stop the test, since an index of -1 would be used on the method lists next.
        ASSERT_GE(i, 0) << kousyu.toStdString();
        EXPECT_GE(find_corins_entry(corins_kouhoulists[i], kouhou), 0) << kouhou.toStdString();
    }
    // Entries are "code:name" and no work type repeats (the file keeps its groups together).
    for (const QString& e : corins_kousyulist) {
        EXPECT_TRUE(e.contains(':')) << e.toStdString();
        EXPECT_EQ(corins_kousyulist.count(e), 1) << e.toStdString();
    }
}

TEST(CorinsTable, EntryNamesAfterTheFirstColon) {
    EXPECT_EQ(corins_entry_name("0401:舗装工"), "舗装工");
    EXPECT_EQ(corins_entry_name("a:b:c"), "b:c");
    // The whole name has to match: 舗装工 passes over 舗装工事 at index 0 and takes the first of the two
    // equal names, at index 1. A mere beginning of a name, or an empty one, finds nothing.
    const QStringList entries = {"01:舗装工事", "02:舗装工", "03:舗装工"};
    EXPECT_EQ(find_corins_entry(entries, "舗装工"), 1);
    EXPECT_EQ(find_corins_entry(entries, ""), -1);
    EXPECT_EQ(find_corins_entry(entries, "舗装"), -1);
}

// The rule tables outlive a single test, so they are cleared and filled with defaults before each
// one and cleared again after it.
class CodeLists : public ::testing::Test {
protected:
    void SetUp() override {
        autoinput_tables().clear();
        autoinput_tables().fill_defaults();
    }
    void TearDown() override {
        autoinput_tables().clear();
    }
    testsupport::ScriptedDialogs dialogs;
};

TEST_F(CodeLists, CivilAndTelecomFamiliesGetTheCodes) {
    // Set before the fill, so that the check after the loop can show that family 3 is left as it
    // was.
    autoinput_tables().edit(3, 7, 5)->datalist = QStringList{"rules-file phrase"};
    fill_corins_code_lists(dialogs);
    const QStringList allBunya = {"01:河川", "02:道路", "03:砂防・地滑り", "04:上水・工業用水", "05:下水道",
                                  "06:農業農村整備", "07:鉄道・軌道", "08:発電", "09:空港", "10:海岸",
                                  "11:港湾", "12:海洋", "13:その他のライフライン", "14:造園(余暇施設含む)",
                                  "15:産業廃棄物", "16:建築", "17:機械", "18:電気", "19:通信", "99:その他"};
    for (int family = 0; family <= 2; ++family) {
        const QStringList bunya = autoinput_tables().edit(family, 7, 5)->datalist;
        EXPECT_EQ(bunya, allBunya) << family;
        // Stops the test on a wrong size, before the fixed index below is used.
        ASSERT_EQ(bunya.size(), 20) << family;
        EXPECT_EQ(bunya.front(), "01:河川");
        EXPECT_EQ(bunya[13], "14:造園(余暇施設含む)");
        EXPECT_EQ(bunya.back(), "99:その他");
        const QStringList gyousyu = autoinput_tables().edit(family, 7, 6)->datalist;
        // The lists count from 0 and the codes from 1, so index 4 holds code 05.
        ASSERT_EQ(gyousyu.size(), 28);
        EXPECT_EQ(gyousyu[4], "05:とび・土工・コンクリート工事");
        EXPECT_EQ(gyousyu.back(), "28:清掃施設工事");
    }
    // Agricultural families keep the phrases of the rules file.
    EXPECT_EQ(autoinput_tables().edit(3, 7, 5)->datalist, QStringList{"rules-file phrase"});
    // With every rule in place the fill has nothing to tell the user.
    EXPECT_TRUE(dialogs.plains.isEmpty());
}

// Each missing rule gives its own message, in field order, and the fill does not give up: family 0
// still gets its 20 entries.
TEST_F(CodeLists, MissingRuleOfFamilyTwoIsReported) {
    autoinput_tables().set_edit(2, 7, 5, nullptr);
    autoinput_tables().set_edit(2, 7, 6, nullptr);
    fill_corins_code_lists(dialogs);
    EXPECT_EQ(dialogs.plains, QStringList({"nilllla", "nillllb"}));
    EXPECT_EQ(autoinput_tables().edit(0, 7, 5)->datalist.size(), 20);
}
