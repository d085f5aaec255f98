/*
 * Checks the guide text as lists of lines: a path is folded to a width without losing a character,
 * and the memos keep their line counts, with the path and index file name at fixed positions.
 */
#include "delivery/checkguide.h"

#include <gtest/gtest.h>

using namespace t4;

TEST(CheckGuide, WrapPath) {
    // Six blanks plus the 19-character path make 25, under the limit of 50, so one line comes
    // back.
    EXPECT_EQ(wrap_check_path(QStringLiteral("C:/works/電子成果/Disk1"), 50),
              QStringList{QStringLiteral("      C:/works/電子成果/Disk1")});
    // 80 characters in six pieces: continuation lines start with ten blanks and "/".
    const QString longPath = QStringLiteral("/home/sitestaff/documents/deliveries-2026/road-repair-section-three/Disk1");
    const QStringList lines = wrap_check_path(longPath, 50);
    ASSERT_GE(lines.size(), 2);
    for (const QString& l : lines) EXPECT_LE(l.size(), 50) << l.toStdString();
    // Starts at 1 because the first line has the six-blank indent instead.
    for (qsizetype i = 1; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i].startsWith(QStringLiteral("          /")) || lines[i] == QStringLiteral("/Disk1"))
            << lines[i].toStdString();
    QString joined;
    // Trimming drops only the indent, as this path has no blanks, so a lost, repeated or reordered
    // piece shows up in the comparison.
    for (const QString& l : lines) joined += l.trimmed();
    EXPECT_EQ(joined, longPath);
    // A last piece that does not fit stands alone.
    const QStringList tail = wrap_check_path(QStringLiteral("/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa/Disk1"), 50);
    EXPECT_EQ(tail.back(), QStringLiteral("/Disk1"));
}

TEST(CheckGuide, StepsMemo) {
    struct Case {
        int worktype;
        const char16_t* index;
        const char16_t* kind;
    };
    const Case cases[] = {{1, u"INDEX_C.XML", u"工事"}, {2, u"INDEX_ED.XML", u"業務"},
                          {3, u"INDEX_EC.XML", u"工事"}, {4, u"INDEX_D.XML", u"業務"}};
    for (const Case& c : cases) {
        const QStringList m = checksystem_steps_memo(QStringLiteral("/w/成果 1/Disk1"), c.worktype);
        EXPECT_EQ(m.size(), 37);
        EXPECT_TRUE(m[4].contains(QString::fromUtf16(c.kind))) << c.worktype;
        // Positions count from 0, so a line added earlier in the memo shifts these checks.
        EXPECT_EQ(m[10], QStringLiteral("      /w/成果 1/Disk1"));
        EXPECT_EQ(m[11], QStringLiteral("  の中の%1を選択した後、【開く】ボタンをクリックします。").arg(QString::fromUtf16(c.index)));
    }
    const QStringList a = checksystem_steps_agri_memo(QStringLiteral("/w/Disk1"));
    EXPECT_EQ(a.size(), 30);
    // This indent is two full-width blanks; the path line after it uses six ASCII ones.
    EXPECT_EQ(a[13], QStringLiteral("　　作成された電子成果が入っている"));
    EXPECT_EQ(a[14], QStringLiteral("      /w/Disk1"));
    EXPECT_EQ(checksystem_support_memo().size(), 27);
}
