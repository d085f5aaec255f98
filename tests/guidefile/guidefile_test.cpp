/*
 * Checks how guide files are parsed into a GuideTable, written back and grown on demand. Most
 * tests build the lines of a small file with guideBlock, parse them in memory or through a
 * temporary folder, and then look at the table and at the ReadResult. The line order they rely on
 * is version, link words, number of courses, then for each course its highest guide number
 * followed by the guide blocks.
 */
#include "guidefile/guidefile.h"

#include "platform/cp932.h"
#include "testsupport.h"

#include <gtest/gtest.h>

using namespace guide;

namespace {

// Gives one guide as it stands in the file: a header line with both numbers padded to three
// places, as in "zcno=  2 zguideno=  1", then the default fields with the text put in.
QStringList guideBlock(int c, int g, const QString& text) {
    QStringList out{QString::asprintf("zcno=%3d zguideno=%3d", c, g)};
    QStringList f = newGuideFields(c);
    f[Text] = text;
    return out + f;
}

}  // namespace

TEST(GuideFile, LinkWordsAreThePiecesBeforeEachJoint) {
    EXPECT_EQ(splitLinkWords(QStringLiteral("a\"!%b\"!%")), (QStringList{"a", "b"}));
    // Text behind the last joint is no link word and is dropped.
    EXPECT_EQ(splitLinkWords(QStringLiteral("a\"!%b\"!%tail")), (QStringList{"a", "b"}));
    EXPECT_TRUE(splitLinkWords(QString()).isEmpty());
}

TEST(GuideFile, CourseWithCountMinusOneHoldsNoGuides) {
    // The number after the course count is the highest guide number, not a count: -1 means no
    // blocks follow, while 1 means blocks for guides 0 and 1.
    QStringList lines{"Ver.x", "\"!%【】\"!%", "2", "-1", "1"};
    lines += guideBlock(2, 0, QString());
    lines += guideBlock(2, 1, QStringLiteral("t"));
    GuideTable t;
    const ReadResult r = parseGuideLines(lines, &t);
    ASSERT_TRUE(r.ok) << r.logText.toStdString();
    EXPECT_EQ(t.courseCount(), 2);
    EXPECT_EQ(t.highest(1), -1);
    EXPECT_EQ(t.highest(2), 1);
    EXPECT_EQ(t.field(2, 1, Text), "t");
    // The leading joint leaves an empty word at index 0, which puts 【】 at index 1.
    EXPECT_EQ(t.linkwords, (QStringList{"", "【】"}));
}

TEST(GuideFile, MissingVersionLineTakesFirstLineAsLinkWords) {
    QStringList lines{"w\"!%", "1", "0"};
    lines += guideBlock(1, 0, QString());
    GuideTable t;
    const ReadResult r = parseGuideLines(lines, &t);
    EXPECT_TRUE(r.ok);
    // The missing version is reported as a message, yet the read still succeeds.
    EXPECT_EQ(r.messages, QStringList{"error #8843-9"});
    EXPECT_EQ(t.linkwords, QStringList{"w"});
}

TEST(GuideFile, DamagedFilesLeaveAnEmptyTableAndSayWhy) {
    QStringList good{"Ver.1", "", "1", "1"};
    good += guideBlock(1, 0, QString());
    good += guideBlock(1, 1, QStringLiteral("x"));
    struct Case {
        const char* name;
        QStringList lines;
    };
    // Each case damages one thing in the good lines; index 2 is the course count and index 3 the
    // highest guide number of course 1.
    QStringList truncated = good;
    truncated.removeLast();
    truncated.removeLast();
    QStringList badCount = good;
    badCount[2] = "abc";
    QStringList over = good;
    over[2] = "301";
    QStringList badGuideCount = good;
    badGuideCount[3] = "";
    const Case cases[] = {{"truncated", truncated}, {"non-numeric", badCount}, {"over capacity", over},
                          {"empty guide count", badGuideCount}, {"empty", {}}};
    for (const Case& c : cases) {
        GuideTable t;
        const ReadResult r = parseGuideLines(c.lines, &t);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(t.courseCount(), 0) << c.name;
        EXPECT_FALSE(r.logText.isEmpty()) << c.name;
    }
    // The undamaged lines must parse, which shows that the failures above come from the damage.
    GuideTable t;
    EXPECT_TRUE(parseGuideLines(good, &t).ok);
    EXPECT_EQ(t.highest(1), 1);
}

TEST(GuideFile, LoadThenSaveGivesTheSameFileApartFromTheVersionLine) {
    testsupport::TempDir dir;
    QStringList lines{"Ver.3.00      -20000101", "\"!%【】\"!%工種\"!%", "3", "1"};
    lines += guideBlock(1, 0, QString());
    lines += guideBlock(1, 1, QStringLiteral("{\\rtf1 x}$$%%&&\\pard 文字\\par }$$%%&&"));
    // An empty course in the middle must survive the round trip as its -1 line, with course 3
    // keeping its number.
    lines += QStringList{"-1", "0"};
    lines += guideBlock(3, 0, QStringLiteral("z"));
    const QString path = dir.file("_zguidestring.txt");
    ASSERT_TRUE(plat::writeCp932Lines(path, lines));
    GuideTable t;
    ASSERT_TRUE(readGuideFile(path, &t).ok);
    const QString out = dir.file("out.txt");
    ASSERT_TRUE(writeGuideFile(out, t, QStringLiteral("3.69      -20190326")));
    QStringList again = plat::readCp932Lines(out);
    EXPECT_EQ(again.first(), "Ver.3.69      -20190326");
    again.removeFirst();
    lines.removeFirst();
    EXPECT_EQ(again, lines);
}

TEST(GuideFile, MissingFileGivesAnEmptyTable) {
    GuideTable t;
    // Filling the table first shows that reading a missing file clears what was there.
    t.ensure(1, 1);
    const ReadResult r = readGuideFile(QStringLiteral("/nonexistent/_zguidestring.txt"), &t);
    EXPECT_TRUE(r.missing);
    EXPECT_EQ(t.courseCount(), 0);
}

TEST(GuideFile, EnsureGrowsCoursesWithEmptyGuideZeroAndDefaults) {
    GuideTable t;
    t.ensure(200, 3);
    EXPECT_EQ(t.courseCount(), 200);
    // Courses created on the way to 200 get guide 0 alone, so their highest number is 0, not -1.
    EXPECT_EQ(t.highest(5), 0);
    EXPECT_EQ(t.highest(200), 3);
    EXPECT_EQ(t.field(200, 2, Buttons), "戻る");
    EXPECT_EQ(t.field(200, 2, Left), "500");
    EXPECT_TRUE(t.field(200, 0, Left).isEmpty());
}
