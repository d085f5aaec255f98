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
    EXPECT_EQ(findPathCaseInsensitive(dir.path() + QStringLiteral("\\DISK1\\Photo\\pic")),
              dir.path() + QStringLiteral("/Disk1/PHOTO/PIC"));
    EXPECT_TRUE(findPathCaseInsensitive(dir.path() + QStringLiteral("/disk2/photo.xml")).isEmpty());
    EXPECT_EQ(joinPath(QStringLiteral("/a/"), QStringLiteral("/b")), QStringLiteral("/a/b"));
}
