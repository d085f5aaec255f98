/*
 * Looks up names in the wrong case on a real temporary tree, then runs a table of names through
 * the rule for a single file or folder name. The lookup needs files on disk because its answer
 * must carry the spelling found there. The name rule is given nothing but text.
 */
#include "platform/pathutil.h"
#include "testsupport.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace plat;

TEST(PathUtil, FindsNamesWhateverTheirCase) {
    testsupport::TempDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Disk1/PHOTO/PIC")));
    ASSERT_TRUE(testsupport::writeBytes(dir.file(QStringLiteral("Disk1/PHOTO/PHOTO.XML")), "x"));
    EXPECT_EQ(findPathCaseInsensitive(dir.path() + QStringLiteral("/disk1/photo/photo.xml")),
              dir.path() + QStringLiteral("/Disk1/PHOTO/PHOTO.XML"));
    // Backslashes count as separators too, and the answer comes back with forward slashes.
    EXPECT_EQ(findPathCaseInsensitive(dir.path() + QStringLiteral("\\DISK1\\Photo\\pic")),
              dir.path() + QStringLiteral("/Disk1/PHOTO/PIC"));
    // One component without a match, here disk2, makes the whole answer empty rather than a partly
    // corrected path.
    EXPECT_TRUE(findPathCaseInsensitive(dir.path() + QStringLiteral("/disk2/photo.xml")).isEmpty());
    EXPECT_EQ(joinPath(QStringLiteral("/a/"), QStringLiteral("/b")), QStringLiteral("/a/b"));
}

// The rule behind every refusal of a name that would become one file or folder name.
TEST(Names, OneFileOrFolderName) {
    using F = plat::NameFault;
    // Each row holds the result of the default rule, then of the stricter one asked for with true:
    // a question mark passes the first and fails the second.
    const struct { const char* name; F fault; F faultWindows; } cases[] = {
        {"", F::empty, F::empty},
        {".", F::dots, F::dots},
        {"..", F::dots, F::dots},
        {"a/b", F::character, F::character},
        {"a\\b", F::character, F::character},
        {"c:", F::character, F::character},
        {"tab\there", F::character, F::character},
        {"line\rend", F::character, F::character},
        {"a\x7f", F::character, F::character},
        {"x?", F::none, F::character},
        {"a|b", F::none, F::character},
        {"a*b", F::none, F::character},
        {"\"q\"", F::none, F::character},
        {"<a>", F::none, F::character},
        {"写真-大分類", F::none, F::none},
        {"...", F::none, F::none},
        {"a..b", F::none, F::none},
        {"着工・竣工", F::none, F::none},
        {"a.b", F::none, F::none},
        {"写真 1", F::none, F::none},
        {"ｃ：全角", F::none, F::none},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(plat::nameFault(name), c.fault) << c.name;
        EXPECT_EQ(plat::nameFault(name, true), c.faultWindows) << c.name;
        EXPECT_EQ(plat::isSafeName(name, true), c.faultWindows == F::none) << c.name;
    }
}
