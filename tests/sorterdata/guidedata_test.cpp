#include "platform/cp932.h"
#include "platform/errorchain.h"
#include "sorterdata/guidedata.h"
#include "testsupport.h"

#include <gtest/gtest.h>

using namespace sorter;

TEST(Guides, SeenFlags) {
    QString flags;
    EXPECT_TRUE(guide_may_show(3, flags));
    EXPECT_EQ(flags, "000");
    flags = guide_dismissed("0", 2);
    EXPECT_EQ(flags, "01");
    EXPECT_TRUE(guide_may_show(1, flags));
    EXPECT_FALSE(guide_may_show(2, flags));
    EXPECT_FALSE(guide_may_show(0, flags));
    QString high = "1111111111111";
    EXPECT_TRUE(guide_may_show(11, high));
}

TEST(Guides, WhichGuideIsOffered) {
    EXPECT_EQ(guide_to_offer(1, {}, false), 1);
    EXPECT_EQ(guide_to_offer(3, {}, false), 2);
    EXPECT_EQ(guide_to_offer(3, {}, true), 0);
    EXPECT_EQ(guide_to_offer(3, {"_00001/a.jpg", "_00002/b.jpg"}, true), 3);
    EXPECT_EQ(guide_to_offer(3, {"_00001/a.jpg", "00002/b.jpg"}, true), 0);
}

// Turned on again, the guides show the one of the step the user stands at, even where the
// scheduler offers none (photos asked for but not chosen, or partly sorted).
TEST(Guides, GuideOfTheStepForARestart) {
    EXPECT_EQ(guide_of_step(1, {"_00001/a.jpg"}), 1);
    EXPECT_EQ(guide_of_step(3, {}), 2);
    EXPECT_EQ(guide_of_step(3, {"_00001/a.jpg", "00002/b.jpg"}), 3);
    EXPECT_EQ(guide_of_step(3, {"00001/a.jpg"}), 3);
}

TEST(Guides, ReadsFileAndDecodesText) {
    testsupport::TempDir tmp;
    EXPECT_EQ(read_guidestring(tmp.file("none.txt")).count(), 0);
    QStringList lines{"", "1", "1"};
    for (int step = 0; step <= 1; ++step) {
        lines << QString("cno=  1 guideno=%1").arg(step, 3);
        QStringList f;
        for (int k = 0; k < kGuideFieldCount; ++k) f << QString();
        f[0] = step ? QString("{\\rtf1{\\fonttbl{\\f0 MS;}}\\f0 ") + "\\'89\\'ba" + "$$%%&&\\par x}" : QString();
        f[5] = "次へ";
        lines << f;
    }
    plat::writeCp932Lines(tmp.file("_guidestring.txt"), lines);
    const GuideData d = read_guidestring(tmp.file("_guidestring.txt"));
    ASSERT_EQ(d.count(), 1);
    ASSERT_EQ(d.guides[0].size(), 2u);
    EXPECT_EQ(d.guides[0][1][5], "次へ");
    EXPECT_EQ(guide_plain_text(d.guides[0][1][0]), "下\nx");  // 0x89BA is 下 in CP932
    plat::writeCp932Lines(tmp.file("bad.txt"), {"", "x"});
    EXPECT_THROW(read_guidestring(tmp.file("bad.txt")), plat::Error);
}

TEST(Guides, PageJumpNumbers) {
    const struct { const char* text; int page; const char* message; } cases[] = {
        {"2", 2, ""}, {"５", 0, "半角整数を入力してください。"}, {"a", 0, "半角整数を入力してください。"},
        {"", 0, "半角整数を入力してください。"}, {"0", 0, "1～3の整数を入力して下さい。"},
        {"4", 0, "1～3の整数を入力して下さい。"},
    };
    for (const auto& c : cases) {
        QString msg;
        EXPECT_EQ(check_pagejump(QString::fromUtf8(c.text), 3, &msg), c.page) << c.text;
        EXPECT_EQ(msg, QString::fromUtf8(c.message)) << c.text;
    }
}

TEST(Guides, ShippedGuideFileHoldsTheThreeGuides) {
    const GuideData d = read_guidestring(testsupport::sourceDir() + "/data/sortdeskprj/_guidestring.txt");
    ASSERT_EQ(d.count(), 3);
    for (const auto& g : d.guides) {
        ASSERT_EQ(g.size(), 2u);
        EXPECT_TRUE(g[0][0].isEmpty());
        EXPECT_FALSE(guide_plain_text(g[1][0]).isEmpty());
        EXPECT_FALSE(guide_plain_text(g[1][0]).contains('\\'));
    }
    EXPECT_TRUE(guide_plain_text(d.guides[1][1][0]).contains("【仕分け対象写真表示】"));
}

TEST(Guides, PointerWindowsOfAStep) {
    QStringList f(kGuideFieldCount);
    // Pointer 1 placed by its fields, pointer 2 unused, pointer 3 without a left edge.
    f[7] = "arrow.png", f[8] = "20", f[9] = "3", f[10] = "17", f[11] = "17";
    f[17] = "help.png";
    auto lineTop = [](int line) { return 500 + 16 * (line - 1); };
    const auto p = guide_pointers(f, QPoint(300, 200), 4, lineTop, "/prog");
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].number, 1);
    EXPECT_EQ(p[0].rect, QRect(300 + 20 + 4, 500 + 32 - 1, 17, 17));
    EXPECT_EQ(p[0].image, "/prog/オペレーションガイド関係/デモ工事/guidebuttonimages/arrow.png");
    EXPECT_EQ(p[1].number, 3);
    EXPECT_EQ(p[1].rect, QRect(330, 230, 11, 11));
    EXPECT_TRUE(guide_pointers(QStringList(kGuideFieldCount), QPoint(), 4, lineTop, "/prog").empty());
}

// The pointer fields of a step are bounded as the file is read: a line within the lines its text
// can have, places and sizes within a screen's reach; plain fields and numbers within reach stay.
TEST(Guides, PointerFieldsAreBoundedWhenRead) {
    testsupport::TempDir tmp;
    const QString text = "{\\rtf1\\f0 abc\\par de}";  // "abc\nde": at most 7 lines
    const struct {
        int field;
        const char* value;
        const char* read;
    } cases[] = {
        {9, "1000000000", "7"}, {9, "3", "3"},         {9, "-2147483648", "0"}, {14, "99999999999", "7"},
        {24, "x", "x"},         {8, "2147483647", "32767"}, {8, "-5000000", "-32767"}, {8, "-20", "-20"},
        {10, "2147483647", "32767"}, {11, "-1", "0"},  {11, "40", "40"},
    };
    for (const auto& c : cases) {
        QStringList lines{"", "1", "0", "cno=  1 guideno=  0"};
        QStringList f(kGuideFieldCount);
        f[0] = text;
        f[7] = f[12] = f[22] = "arrow.png";
        f[c.field] = c.value;
        lines << f;
        plat::writeCp932Lines(tmp.file("_guidestring.txt"), lines);
        const GuideData d = read_guidestring(tmp.file("_guidestring.txt"));
        ASSERT_EQ(d.count(), 1);
        EXPECT_EQ(d.guides[0][0][c.field], QString(c.read)) << c.field << " " << c.value;
    }
}

// A guide text's body is read with a fixed set of control words, matched by their first letters;
// any other word there is told ("error #98762") when the guide shows.
TEST(Guides, ControlWordsOutsideTheSet) {
    const QString head = QStringLiteral("{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 x;}}$$%%&&");
    struct Case {
        const char* body;
        bool unknown;
    } cases[] = {
        {"\\viewkind4\\uc1\\pard\\f0\\fs20 text\\par$$%%&&}$$%%&&", false},
        {"\\pard\\b bold\\b0\\i\\ul u\\ulnone\\strike s\\strike0\\plain\\cf1\\lang1041 x\\par$$%%&&", false},
        {"\\pard \\'82\\'a0 \\\\ \\{ \\} \\rquote\\rdblquote$$%%&&", false},
        {"\\pard\\bullet x$$%%&&", false},  // read as \b
        {"\\pard text\\tab more$$%%&&", true},
        {"\\pard \\u12354?$$%%&&", true},
        {"\\pard\\f0 one\\par$$%%&&\\highlight1 two$$%%&&", true},  // the body goes on past its line
        {"\\tab\\pard text$$%%&&", false},                          // before the body
        {"\\pard text}\\tab$$%%&&", false},                         // after its end
        {"\\sa100 no body at all$$%%&&", false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(has_unknown_control_word(head + QString::fromUtf8(k.body)), k.unknown) << k.body;
    // The shipped guides say nothing of the kind.
    const GuideData d = read_guidestring(testsupport::sourceDir() + "/data/sortdeskprj/_guidestring.txt");
    for (const auto& g : d.guides)
        for (const auto& step : g) EXPECT_FALSE(has_unknown_control_word(step.value(0)));
}
