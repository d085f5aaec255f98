/*
 * Exercises the viewer's small shared helpers: underscore decoding, text wrapping, reading disk
 * data from an index file, file-name tests, template lookup and folder deletion. Cases that need
 * files build them in a temporary folder, so the checks see both the return value and what is left
 * on disk. Messages raised by the code under test land in the infos list of a
 * ProgramScriptedDialogs object, which has to exist before the call it observes. Failures are
 * judged by those messages as well as by the result.
 */
#include "platform/cp932.h"
#include "fileflags.h"
#include "scripteddialogs.h"
#include "testsupport.h"
#include "views/templatepage.h"
#include "views/viewercommon.h"
#include "views/xmlframe.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <unistd.h>

using namespace viewer;

TEST(ViewerCommon, DecodeCommandLine) {
    // Underscores are taken in pairs from the left: two become one blank, and a single one left
    // over stays, as in INDEX_C.
    EXPECT_EQ(decode_command_line(QStringLiteral("/home/a/My__Work/Disk1/INDEX_C.XML")),
              QStringLiteral("/home/a/My Work/Disk1/INDEX_C.XML"));
    // Three underscores give one pair and a remainder, so the blank comes first and the underscore
    // after it.
    EXPECT_EQ(decode_command_line(QStringLiteral("a___b")), QStringLiteral("a _b"));
    EXPECT_EQ(decode_command_line(QStringLiteral("a____b")), QStringLiteral("a  b"));
    EXPECT_EQ(decode_command_line(QStringLiteral("plain_name")), QStringLiteral("plain_name"));
}

TEST(ViewerCommon, WrapTextGrowsTheWidthToFit) {
    // The sizes are the expected line lengths. When maxlines × width is too small, the width
    // becomes length / maxlines rounded down and the last line takes the rest: 95 over 3 lines of
    // 30 gives 95 / 3 = 31, so 31, 31 and 95 - 62 = 33. An empty text still yields one empty line.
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
        // Joining the lines must give back the text, so wrapping neither drops characters nor adds
        // separators.
        EXPECT_EQ(lines.join(QString()), text);
    }
}

// The last line takes at most 10000 characters of what is left.
TEST(ViewerCommon, WrapTextKeepsTenThousandCharactersOnTheLastLine) {
    // Two different characters make the split visible: the first line must end exactly where the
    // second character begins.
    const QString text = QString(12500, QChar(0x3042)) + QString(12500, QChar(0x3044));
    QStringList lines;
    wrap_text_to_lines(text, 2, 10, lines);  // 2 × 10 < 25000: the width grows to 12500
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QString(12500, QChar(0x3042)));
    EXPECT_EQ(lines[1], QString(10000, QChar(0x3044)));
    // With one line the width grows to 25000, but that line is also the last, so it is cut to
    // 10000. The list still holds the earlier result, which the call must replace.
    wrap_text_to_lines(text, 1, 10, lines);
    EXPECT_EQ(lines, QStringList{text.left(10000)});
    wrap_text_to_lines(text, 1, 30000, lines);  // wide enough: the text is the one line
    EXPECT_EQ(lines, QStringList{text});
}

TEST(ViewerCommon, DiskInfoOfBothIndexKinds) {
    testsupport::TempDir dir;
    testsupport::ProgramScriptedDialogs boxes;
    QStringList& shown = boxes.infos;
    const QString d = dir.file(QStringLiteral("INDEX_D.XML"));
    ASSERT_TRUE(testsupport::writeBytes(d, plat::toCp932(QStringLiteral(
        "<基礎情報>\r\n<メディア番号>2</メディア番号>\r\n<メディア総枚数>3</メディア総枚数>\r\n</基礎情報>\r\n"
        "<業務件名等>\r\n<業務名称>△△設計</業務名称>\r\n"))));
    // The starting values differ from the expected ones, so a value the call leaves unset fails
    // the checks below.
    int no = 0, kind = -1, count = 0;
    QString name;
    ASSERT_TRUE(get_disk_info(d, no, kind, name, count));
    EXPECT_EQ(no, 2);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(name, QStringLiteral("△△設計"));
    const QString none = dir.file(QStringLiteral("x.xml"));
    // Readable, but with none of the expected tags: the call must return false and show the first
    // message.
    ASSERT_TRUE(testsupport::writeBytes(none, "<a>1</a>\r\n"));
    EXPECT_FALSE(get_disk_info(none, no, kind, name, count));
    const QString bad = dir.file(QStringLiteral("y.xml"));
    // The tag is there but its content is not a number, which gives a different message from a
    // missing tag.
    ASSERT_TRUE(testsupport::writeBytes(bad, plat::toCp932(QStringLiteral("<メディア番号>x</メディア番号>\r\n"))));
    EXPECT_FALSE(get_disk_info(bad, no, kind, name, count));
    // Two messages for three calls: the successful read must have shown none.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], QStringLiteral("error #33221"));
    EXPECT_TRUE(shown[1].startsWith(QStringLiteral("error #22181")));
}

TEST(ViewerCommon, FileKinds) {
    EXPECT_TRUE(is_dxf_file(QStringLiteral("D0000001.DXF")));
    EXPECT_TRUE(is_tif_file(QStringLiteral("a.Tif")));
    // The extension has to be tif as a whole, in either case; the longer tiff does not count.
    EXPECT_FALSE(is_tif_file(QStringLiteral("a.tiff")));
    // A name of blanks alone counts as no picture, and so does BLANK.JPG in whatever folder it is
    // given.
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
    // The result carries the spelling found on disk, not the one asked for, so it can be opened on
    // a case-sensitive file system.
    EXPECT_EQ(viewer::template_path(dir.path(), QStringLiteral("A4縦-PHOTO_P21P.XML.dvrt")), real);
    // Without a match the requested name is still joined to the template folder, so the caller
    // gets a full path instead of an empty string.
    EXPECT_EQ(viewer::template_path(dir.path(), QStringLiteral("なし.dvrt")),
              dir.path() + QStringLiteral("/テンプレート/なし.dvrt"));
}

namespace {

// A failed ASSERT here leaves only this helper; the calling test records the failure and goes on.
void put(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(testsupport::writeBytes(path, "x"));
}

}  // namespace

// The folder goes with two levels below it; links inside go as links, what they point at stays.
TEST(DeleteFolderContents, RemovesTheTreeAndOnlyLinksOfWhatLiesOutside) {
    testsupport::TempDir dir;
    testsupport::ProgramScriptedDialogs boxes;
    const QString root = dir.file(QStringLiteral("data"));
    const QString store = root + QStringLiteral("/store");
    // The set includes a hidden file and a name with a blank. QDir listings omit hidden entries by
    // default, and one left behind would keep its folder from being removed.
    for (const char* f : {"a.jpg", "pic/b.jpg", "pic/sub/c.jpg", "dra/.hidden", "dra/d d.dxf"})
        put(store + QLatin1Char('/') + QString::fromUtf8(f));
    QDir().mkpath(store + QStringLiteral("/empty"));
    const QString outside = dir.file(QStringLiteral("outside"));
    put(outside + QStringLiteral("/keep.jpg"));
    // Following this link during the walk would delete keep.jpg, which lies outside the root.
    ASSERT_TRUE(QFile::link(outside, store + QStringLiteral("/pic/linkdir")));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/keep.jpg"), store + QStringLiteral("/linkfile")));
    // QFileInfo::exists is false for a link without a target, so a deletion that relied on it
    // would miss this entry.
    ASSERT_TRUE(QFile::link(dir.file(QStringLiteral("nowhere")), store + QStringLiteral("/dangling")));

    EXPECT_TRUE(delete_folder_contents(store, {root}));
    EXPECT_FALSE(QFileInfo::exists(store));
    EXPECT_FALSE(QFileInfo(store).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/keep.jpg")));
    EXPECT_TRUE(QFileInfo::exists(root));
    EXPECT_TRUE(boxes.infos.isEmpty()) << boxes.infos.join('|').toStdString();
}

// Nothing is touched outside the roots, at a link, at the roots themselves or above them.
TEST(DeleteFolderContents, RefusesWhatTheRootsDoNotAllowAndSaysWhich) {
    testsupport::TempDir dir;
    const QString root = dir.file(QStringLiteral("data"));
    const QString other = dir.file(QStringLiteral("other"));
    put(root + QStringLiteral("/store/a.jpg"));
    put(other + QStringLiteral("/b.jpg"));
    ASSERT_TRUE(QFile::link(other, root + QStringLiteral("/linked")));
    // In order: a folder beside the root, the root itself, its parent, a link inside the root that
    // leads out, and an empty path.
    for (const QString& target : {other, root, dir.path(), root + QStringLiteral("/linked"), QString()}) {
        // A new recorder for each target, so that exactly one message belongs to each refusal.
        testsupport::ProgramScriptedDialogs boxes;
        EXPECT_FALSE(delete_folder_contents(target, {root})) << target.toStdString();
        ASSERT_EQ(boxes.infos.size(), 1) << target.toStdString();
        EXPECT_TRUE(boxes.infos[0].startsWith(target + QStringLiteral(" は削除できません。"))) << boxes.infos[0].toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/store/a.jpg")));
    EXPECT_TRUE(QFileInfo::exists(other + QStringLiteral("/b.jpg")));
}

// An entry that cannot be removed is named, and the result says the folder is not gone.
TEST(DeleteFolderContents, WhatCannotBeRemovedIsNamedAndGivesFalse) {
    testsupport::TempDir dir;
    const QString root = dir.file(QStringLiteral("data"));
    const QString store = root + QStringLiteral("/store");
    const QString locked = store + QStringLiteral("/locked");
    const QString kept = locked + QStringLiteral("/kept.jpg");
    put(kept);
    put(store + QStringLiteral("/free.jpg"));
    // On Unix, removing a file needs write permission on its folder, so making the folder
    // read-only protects the file inside. Root is not bound by this, hence the skip below.
    const testsupport::ReadOnlyFolder held(locked, kept);
    if (!held.holds()) GTEST_SKIP() << "nothing stops root from removing a file here";
    testsupport::ProgramScriptedDialogs boxes;
    EXPECT_FALSE(delete_folder_contents(store, {root}));
    // One entry that fails must not stop the removal of the others.
    EXPECT_FALSE(QFileInfo::exists(store + QStringLiteral("/free.jpg")));
    EXPECT_TRUE(QFileInfo::exists(kept));
    // The failure climbs the tree: the file stays, so its folder is not empty, and so neither is
    // the store. Each of the three levels is named.
    EXPECT_TRUE(boxes.infos.contains(QStringLiteral("error #3212  ") + locked)) << boxes.infos.join('|').toStdString();
    EXPECT_TRUE(boxes.infos.contains(QStringLiteral("error #3212  ") + store));
    EXPECT_TRUE(boxes.infos.contains(QStringLiteral("error #2521\r") + kept));
}
