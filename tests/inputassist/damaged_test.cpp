// Damaged rules files of tests/fixtures/damaged/rules: each is refused with a message naming the
// line and the value, quickly, and nothing of it is taken.
#include "inputassist/gokumaster.h"
#include "inputassist/rulesfile.h"
#include "platform/cp932.h"
#include "testenv.h"


using namespace t4;

namespace {

class DamagedRulesTest : public iatest::IaFixture {};

// The path points into the source tree, so the tests read the fixtures in place. The caller puts
// the subfolder in the name, as in "rules/..." or "phrasemaster/...", or passes "rules" alone to
// get the folder itself.
QString damaged(const QString& name) {
    return testsupport::sourceDir() + QStringLiteral("/tests/fixtures/damaged/") + name;
}

}  // namespace

TEST_F(DamagedRulesTest, OutOfRangeCountsAreRefusedNamingLineAndValue) {
    struct Case { const char* file; const char* line; const char* value; };
    // The value is expected as it is spelt in the file: "$7FFFFFFF" is quoted with its hex
    // notation, not as a decimal number. 5000000 fits easily in an int, so refusing it takes a
    // limit on the count and not merely an overflow check.
    const Case cases[] = {
        {"phrasecount_2000000000.txt", "111 行目", "語句数「2000000000」"},
        {"phrasecount_hex7FFFFFFF.txt", "111 行目", "語句数「$7FFFFFFF」"},
        {"phrasecount_5000000.txt", "111 行目", "語句数「5000000」"},
        {"phrasecount_negative.txt", "111 行目", "語句数「-3」"},
        {"fieldcount_2147483647.txt", "84 行目", "項目数「2147483647」"},
        {"fieldcount_negative.txt", "84 行目", "項目数「-1」"},
    };
    for (const Case& c : cases) {
        // The marker sits in the live table before each parse. Had the parser overwritten this
        // rule before it met the bad count, the comparison at the end of the loop would fail. It
        // is set again on every pass so that one failing case does not spoil the next.
        autoinput_tables().edit(0, 1, 1)->koumokumei = "marker";
        messages.clear();
        const testsupport::CpuClock t;
        EXPECT_FALSE(parse_siyoujyouken(damaged(QStringLiteral("rules/") + c.file), dialogs)) << c.file;
        // A count used to reserve memory or to drive a loop before it is checked would show up
        // here as time spent.
        EXPECT_LT(t.elapsed(), 1000) << c.file;
        // This has to be an ASSERT, since messages[0] below would be out of range on an empty
        // list.
        ASSERT_EQ(messages.size(), 1) << c.file;
        EXPECT_TRUE(messages[0].contains(c.file)) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(QString::fromUtf8(c.line))) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(QString::fromUtf8(c.value))) << messages[0].toStdString();
        EXPECT_EQ(autoinput_tables().edit(0, 1, 1)->koumokumei, "marker") << c.file;
    }
}

TEST_F(DamagedRulesTest, EveryDamagedRulesFileIsRefusedQuickly) {
    const QStringList names = QDir(damaged("rules")).entryList(QDir::Files, QDir::Name);
    // Without this check a missing or empty fixture folder would let the loop run zero times and
    // the test pass. The folder is listed at run time, so a new damaged file is covered without
    // touching the code.
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        const testsupport::CpuClock t;
        EXPECT_FALSE(parse_siyoujyouken(damaged("rules/" + name), dialogs)) << name.toStdString();
        EXPECT_LT(t.elapsed(), 1000) << name.toStdString();
    }
}

TEST_F(DamagedRulesTest, LargestPhraseCountIsStillRead) {
    tautoinput r;
    QString why;
    // The count in the line, not the phrases present, sets the length of the list: 10000 with the
    // single phrase "a" gives 10000 entries.
    ASSERT_TRUE(line_to_rule("1#$2#$3#$4#$10000#$a%&#$0#$0#$n#$0#$5#$#$#$#$0#$g#$", r, &why));
    EXPECT_EQ(r.datalist.size(), 10000);
    EXPECT_EQ(r.datalist[0], "a");
    // One above the limit is refused, and why then holds just the offending text, 10001.
    EXPECT_FALSE(line_to_rule("1#$2#$3#$4#$10001#$a%&#$0#$0#$n#$0#$5#$#$#$#$0#$g#$", r, &why));
    EXPECT_EQ(why, "10001");
}

TEST_F(DamagedRulesTest, PhraseMasterWithAnImpossibleCountIsRefusedAndChangesNothing) {
    struct Case { const char* file; const char* line; const char* value; };
    const Case cases[] = {
        {"groupcount_1000000000.txt", "23 行目", "語句数「1000000000」"},
        {"groupcount_5000000.txt", "23 行目", "語句数「5000000」"},
        {"groupcount_negative.txt", "23 行目", "語句数「-1」"},
        {"oldlayout_count_2000000000.txt", "4 行目", "語句数「2000000000」"},
    };
    const QString master = dir.file("語句マスター.txt");
    for (const Case& c : cases) {
        // Both output folders get a list as if from an earlier load, one for each part of the
        // master, so that a refused load can be seen to leave both alone.
        QDir().mkpath(phrase_group_folder());
        QDir().mkpath(dir.file("語句マスター"));
        ASSERT_TRUE(plat::writeCp932Lines(phrase_folder() + "/gokugunlist.txt", {"前の群"}));
        ASSERT_TRUE(plat::writeCp932Lines(dir.file("語句マスター/kousyulist.txt"), {"前の工種"}));
        // QFile::copy does not overwrite an existing file, so the master of the previous case has
        // to go first.
        QFile::remove(master);
        ASSERT_TRUE(QFile::copy(damaged(QStringLiteral("phrasemaster/") + c.file), master));
        messages.clear();
        const testsupport::CpuClock t;
        EXPECT_FALSE(goku_master_load(dialogs)) << c.file;
        EXPECT_LT(t.elapsed(), 1000) << c.file;
        ASSERT_EQ(messages.size(), 1) << c.file;
        EXPECT_TRUE(messages[0].contains(QString::fromUtf8(c.line))) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(QString::fromUtf8(c.value))) << messages[0].toStdString();
        EXPECT_EQ(plat::readCp932Lines(phrase_folder() + "/gokugunlist.txt"), QStringList{"前の群"}) << c.file;
        EXPECT_EQ(plat::readCp932Lines(dir.file("語句マスター/kousyulist.txt")), QStringList{"前の工種"}) << c.file;
    }
}

TEST_F(DamagedRulesTest, PhraseMasterCountUpToTheFileEndIsRead) {
    const QString master = dir.file("語句マスター.txt");
    // The count 2 is met exactly by p1 and p2, the last lines of the file, so a check that is off
    // by one would refuse this master. The nine lines after the classification name, g1 and eight
    // blanks, are its group slots.
    ASSERT_TRUE(plat::writeCp932Lines(master, {"revision", "以下第２方式", "#", "分類A", "g1", "", "", "", "", "", "", "",
                                               "", "以下語句群リスト", "#", "g1", "2", "p1", "p2"}));
    ASSERT_TRUE(goku_master_load(dialogs));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(plat::readCp932Lines(phrase_group_folder() + "/g1.txt"), (QStringList{"p1", "p2"}));
}
