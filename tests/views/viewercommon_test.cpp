#include "platform/cp932.h"
#include "scripteddialogs.h"
#include "testsupport.h"
#include "views/templatepage.h"
#include "views/viewercommon.h"
#include "views/xmlframe.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace viewer;

TEST(ViewerCommon, DecodeCommandLine) {
    EXPECT_EQ(decode_command_line(QStringLiteral("/home/a/My__Work/Disk1/INDEX_C.XML")),
              QStringLiteral("/home/a/My Work/Disk1/INDEX_C.XML"));
    EXPECT_EQ(decode_command_line(QStringLiteral("a___b")), QStringLiteral("a _b"));
    EXPECT_EQ(decode_command_line(QStringLiteral("a____b")), QStringLiteral("a  b"));
    EXPECT_EQ(decode_command_line(QStringLiteral("plain_name")), QStringLiteral("plain_name"));
}

TEST(ViewerCommon, WrapTextNeverCuts) {
    struct Case { int length, maxlines, width; QList<int> sizes; } cases[] = {
        {25, 2, 10, {12, 13}},  // 2 × 10 < 25: the width grows to 12
        {8, 2, 10, {8}},
        {0, 3, 10, {0}},
        {20, 2, 10, {10, 10}},
        {7, 1, 3, {7}},
        {30, 3, 10, {10, 10, 10}},
        {95, 3, 30, {31, 31, 33}},
    };
    for (const Case& c : cases) {
        const QString text(c.length, QChar(0x3042));
        QStringList lines;
        wrap_text_to_lines(text, c.maxlines, c.width, lines);
        QList<int> sizes;
        for (const QString& l : lines) sizes << static_cast<int>(l.size());
        EXPECT_EQ(sizes, c.sizes) << c.length << " " << c.maxlines << " " << c.width;
        EXPECT_EQ(lines.join(QString()), text);
    }
}

TEST(ViewerCommon, DiskInfoOfBothIndexKinds) {
    testsupport::TempDir dir;
    testsupport::ProgramScriptedDialogs boxes;
    QStringList& shown = boxes.infos;
    const QString d = dir.file(QStringLiteral("INDEX_D.XML"));
    ASSERT_TRUE(testsupport::writeBytes(d, plat::toCp932(QStringLiteral(
        "<基礎情報>\r\n<メディア番号>2</メディア番号>\r\n<メディア総枚数>3</メディア総枚数>\r\n</基礎情報>\r\n"
        "<業務件名等>\r\n<業務名称>△△設計</業務名称>\r\n"))));
    int no = 0, kind = -1, count = 0;
    QString name;
    ASSERT_TRUE(get_disk_info(d, no, kind, name, count));
    EXPECT_EQ(no, 2);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(name, QStringLiteral("△△設計"));
    const QString none = dir.file(QStringLiteral("x.xml"));
    ASSERT_TRUE(testsupport::writeBytes(none, "<a>1</a>\r\n"));
    EXPECT_FALSE(get_disk_info(none, no, kind, name, count));
    const QString bad = dir.file(QStringLiteral("y.xml"));
    ASSERT_TRUE(testsupport::writeBytes(bad, plat::toCp932(QStringLiteral("<メディア番号>x</メディア番号>\r\n"))));
    EXPECT_FALSE(get_disk_info(bad, no, kind, name, count));
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], QStringLiteral("error #33221"));
    EXPECT_TRUE(shown[1].startsWith(QStringLiteral("error #22181")));
}

TEST(ViewerCommon, FileKinds) {
    EXPECT_TRUE(is_dxf_file(QStringLiteral("D0000001.DXF")));
    EXPECT_TRUE(is_tif_file(QStringLiteral("a.Tif")));
    EXPECT_FALSE(is_tif_file(QStringLiteral("a.tiff")));
    EXPECT_TRUE(is_blank_picture(QStringLiteral("  ")));
    EXPECT_TRUE(is_blank_picture(QStringLiteral("/x/BLANK.JPG")));
    EXPECT_FALSE(is_blank_picture(QStringLiteral("P0000001.JPG")));
}

TEST(TemplatePath, FindsANameSpelledInAnotherCase) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("テンプレート")));
    const QString real = dir.path() + QStringLiteral("/テンプレート/A4縦-photo_P21p.XML.dvrt");
    QFile f(real);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(viewer::template_path(dir.path(), QStringLiteral("A4縦-PHOTO_P21P.XML.dvrt")), real);
    EXPECT_EQ(viewer::template_path(dir.path(), QStringLiteral("なし.dvrt")),
              dir.path() + QStringLiteral("/テンプレート/なし.dvrt"));
}
