/*
 * Tests photo import and the search for a camera folder, mostly on real files in temporary
 * folders. ImportDirs makes a source and a parent folder and builds requests. A request goes to
 * check_import, which answers with a message or an empty string, or to execute_torikomi, which
 * makes the copies and returns the new folder. Pictures have to be written before the request is
 * built, because it lists the source folder at that moment.
 */
#include "common/paths.h"
#include "common/settings.h"
#include "photoin/photoimport.h"
#include "testjpeg.h"
#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace t4;
using testsupport::TempDir;

namespace {

// A new QFileInfo is made on each call because one object caches what it has read.
QDateTime mtimeOf(const QString& p) { return QFileInfo(p).fileTime(QFileDevice::FileModificationTime); }

// ASSERT needs a void function and on failure leaves only this helper, so the calling test runs
// on.
void setMtime(const QString& p, const QDateTime& t) {
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(t, QFileDevice::FileModificationTime));
}

struct ImportDirs {
    TempDir d;
    QString src, parent;
    ImportDirs() {
        src = d.file("camera");
        parent = d.file("pictures");
        QDir().mkpath(src);
        QDir().mkpath(parent);
    }
    ImportRequest request(const QString& name) {
        ImportRequest r;
        r.sourceFolder = src;
        r.sources = list_import_sources(src);
        r.parentFolder = parent;
        r.newName = name;
        return r;
    }
};

}  // namespace

TEST(PhotoImport, RenamedCopiesKeepTheSourcesTimes) {
    ImportDirs s;
    const QStringList names{"IMG_0001.JPG", "IMG_0002.JPG", "IMG (2).jpg"};
    QDateTime t(QDate(2019, 3, 5), QTime(9, 0, 0));
    for (int i = 0; i < names.size(); ++i) {
        ASSERT_TRUE(testjpeg::write(s.src + "/" + names[i], 32, 24, "2019:03:05 09:00:00"));
        // The times lie a minute apart, so a copy given another file's time would be noticed.
        setMtime(s.src + "/" + names[i], t.addSecs(i * 60));
    }
    ImportRequest r = s.request(" 20190305 ");
    ASSERT_EQ(r.sources.size(), 3u);
    r.rename = true;
    r.prefix = "K-";
    r.digits = "4";
    r.startno = "1";
    EXPECT_TRUE(check_import(r).isEmpty());
    QList<int> progress;
    QList<QPair<QString, QString>> copies;  // each source and its copy, told once the copy is in place
    ImportCallbacks cb;
    cb.progress = [&](int p) { progress << p; };
    cb.copied = [&](const QString& from, const QString& copy) {
        EXPECT_EQ(mtimeOf(copy), mtimeOf(from));
        copies.append({from, copy});
    };
    const QString target = execute_torikomi(r, cb);
    EXPECT_EQ(target, s.parent + "/20190305");
    // List order is by name: "IMG (2).jpg" sorts first.
    const QStringList expected{"K-0001.jpg", "K-0002.JPG", "K-0003.JPG"};
    EXPECT_EQ(QDir(target).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name), expected);
    for (int i = 0; i < 3; ++i) {
        const QString from = s.src + "/" + r.sources[i].name;
        EXPECT_EQ(mtimeOf(target + "/" + expected[i]), mtimeOf(from)) << i;
        EXPECT_EQ(testsupport::readBytes(target + "/" + expected[i]), testsupport::readBytes(from));
        ASSERT_LT(i, copies.size());
        EXPECT_EQ(copies[i], qMakePair(from, target + "/" + expected[i]));
    }
    // Three files report 0, 100 / 3 and 200 / 3, rounded to 33 and 67; no 100 follows the last
    // one.
    EXPECT_EQ(progress, (QList<int>{0, 33, 67}));
    EXPECT_FALSE(QFileInfo::exists(target + "/kariiiii"));
}

TEST(PhotoImport, NamesKeptWhenNotRenamingEvenWithBracketsAndBlanks) {
    ImportDirs s;
    ASSERT_TRUE(testjpeg::write(s.src + "/IMG (2).jpg", 16, 16, "2019:03:05 09:00:00"));
    ImportRequest r = s.request("x");
    ASSERT_EQ(r.sources.size(), 1u);
    // The date shown is the one written into the picture, not that of the file, which was made
    // just now.
    EXPECT_EQ(r.sources[0].display, QString("IMG (2).jpg (20190305)"));
    const QString target = execute_torikomi(r, {});
    EXPECT_TRUE(QFileInfo::exists(target + "/IMG (2).jpg"));
}

TEST(PhotoImport, SourceListLeavesOutRasterCopiesAndLinks) {
    ImportDirs s;
    for (const char* n : {"a.dxf.tif", "b.tif", "c.bmp", "d.png", "e.dxf"}) testsupport::writeBytes(s.src + "/" + n, "x");
    QFile::link(s.src + "/b.tif", s.src + "/link.jpg");
    QStringList names;
    // The files hold no picture data, so the function passed in supplies the dates. A plain .tif
    // stays, while .dxf.tif, .png and the link are left out.
    for (const auto& e : list_import_sources(s.src, [](const QString&) { return QDate(2020, 1, 2); })) names << e.name;
    EXPECT_EQ(names, (QStringList{"b.tif", "c.bmp", "e.dxf"}));
}

TEST(PhotoImport, ChecksInTheirOrder) {
    ImportDirs s;
    testjpeg::write(s.src + "/a.jpg", 8, 8);
    QDir().mkdir(s.parent + "/old");
    struct Case { QString name, prefix, digits, startno; bool rename; QString message; bool plain; };
    const std::vector<Case> cases = {
        {"", "", "", "", false, "\"保存フォルダ名\"の所が未入力です。", false},
        {"a:b", "", "", "", false, "\"保存フォルダ名\"の中に下記の禁止文字の何れかが含まれています。 \r   \\/:*?\"<>|", true},
        {"..", "", "", "", false, "\"保存フォルダ名\"の中に下記の禁止文字の何れかが含まれています。 \r   \\/:*?\"<>|", true},
        {"old", "", "", "", false, "\"保存フォルダ名\"の所に入力されたフォルダ名は既に存在しますので、受付けられません。", false},
        {"new", " ", "4", "1", true, "頭文字列の所が未入力です。", false},
        {"new", "a|", "4", "1", true, "頭文字列の中に下記の禁止文字の何れかが含まれています。 \r   \\/:*?\"<>|", true},
        {"new", "K-", "11", "1", true, "桁数は2～10の範囲内の数字でなければいけません。", false},
        {"new", "K-", "1", "1", true, "桁数は2～10の範囲内の数字でなければいけません。", false},
        {"new", "K-", "4", "0", true, "連番の開始番号は1以上の数字でないと受付られません。", false},
        {"new", "K-", "10", "1", true, "", false},
    };
    // Each row breaks one rule except the last, which is at the upper limit of 10 digits and
    // passes. The name .. gets the message for forbidden characters although it holds none of
    // those listed.
    for (const Case& c : cases) {
        ImportRequest r = s.request(c.name);
        r.existingFolders = {"old"};
        r.rename = c.rename;
        r.prefix = c.prefix;
        r.digits = c.digits;
        r.startno = c.startno;
        bool plain = false;
        EXPECT_EQ(check_import(r, &plain), c.message) << c.name.toStdString() << c.prefix.toStdString();
        if (!c.message.isEmpty()) {
            EXPECT_EQ(plain, c.plain);
        }
    }
    ImportRequest r = s.request("new");
    r.sourceFolder = s.d.file("none");
    EXPECT_EQ(check_import(r), QString("指定した写真取り込み元のフォルダは存在しません。"));
    r = s.request("new");
    // The folder still holds a.jpg, so this check goes by the request's list and not by the disk.
    r.sources.clear();
    EXPECT_EQ(check_import(r), QString("指定した写真取り込み元のフォルダの中には写真が存在しません。"));
    r = s.request("new");
    r.parentFolder = s.d.file("none");
    EXPECT_EQ(check_import(r), QString("指定した取り込み先の親フォルダは存在しません。"));
}

TEST(PhotoImport, ExistingTargetFailsWithoutTouchingIt) {
    ImportDirs s;
    testjpeg::write(s.src + "/a.jpg", 8, 8);
    QDir().mkdir(s.parent + "/Day");
    ImportRequest r = s.request("Day");
    // No check_import comes first here, so the import itself must refuse a folder that is already
    // there.
    EXPECT_THROW(execute_torikomi(r, {}), std::exception);
    EXPECT_TRUE(QDir(s.parent + "/Day").isEmpty());
}

TEST(PhotoImport, NumberingAndDefaults) {
    EXPECT_EQ(numbered_name("prefix", 3, 1, "a.jpg"), QString("prefix001.jpg"));
    EXPECT_EQ(numbered_name("K-", 4, 1, "IMG_0001.JPG"), QString("K-0001.JPG"));
    // The digits are a minimum width: 1000 needs more than three places and is kept whole rather
    // than cut.
    EXPECT_EQ(numbered_name("p", 3, 1000, "x.jpg"), QString("p1000.jpg"));
    EXPECT_EQ(numbered_name("p", 9, 1, "x.jpg"), QString("p000000001.jpg"));
    // Numbering accepts 9 digits, yet as an opening value 9 is replaced by 4, as is text that is
    // no number.
    EXPECT_EQ(digits_at_opening("9"), 4);
    EXPECT_EQ(digits_at_opening("7"), 7);
    EXPECT_EQ(digits_at_opening("x"), 4);
    EXPECT_EQ(default_folder_name(QDate(2019, 3, 5)), QString("20190305"));
    EXPECT_EQ(default_prefix(QDate(2009, 3, 5)), QString("090305-"));
}

TEST(PhotoImport, FolderRenameAndDeleteChecks) {
    const QStringList folders{"Alpha", "Beta"};
    EXPECT_EQ(check_folder_rename(" ", folders), QString("変更後のフォルダ名が未入力です。"));
    // Names are compared without regard to case, so alpha collides with Alpha.
    EXPECT_EQ(check_folder_rename("alpha", folders),
              QString("変更後の名前のフォルダは既に存在しますので、その名前には変更できません。"));
    EXPECT_EQ(check_folder_rename("Beta", folders),
              QString("変更後の名前のフォルダは既に存在しますので、その名前には変更できません。"));
    EXPECT_TRUE(check_folder_rename("Gamma", folders).isEmpty());
    EXPECT_TRUE(folder_holds_source("/a/b", "/a/b/c"));
    EXPECT_TRUE(folder_holds_source("/a/b", "/a/b"));
    // The path /a/bc begins with /a/b but lies beside it, so a match has to end at a folder
    // boundary.
    EXPECT_FALSE(folder_holds_source("/a/b", "/a/bc"));
}

TEST(PhotoImport, PathShortenedToTheField) {
    auto w = [](const QString& s) { return int(s.size()); };
    const QString p = "/home/a/Pictures/2019";
    EXPECT_EQ(modify_path(p, 100, w), p);
    // The width function counts characters: the full path has 21, this form 19. With a limit of 19
    // this form is no longer taken, so a shortened path has to be narrower than the limit. The
    // last folder stays even when, as with 5, the result of 8 is too wide.
    EXPECT_EQ(modify_path(p, 20, w), QString("/・・/a/Pictures/2019"));
    EXPECT_EQ(modify_path(p, 19, w), QString("/・・/Pictures/2019"));
    EXPECT_EQ(modify_path(p, 5, w), QString("/・・/2019"));
    EXPECT_EQ(modify_path("//server/share/long/path", 5, w), QString("//server/share/long/path"));
}

TEST(CameraFinder, FolderWithMostJpgsOnRemovableVolumes) {
    setup_program_paths();
    TempDir d;
    const QString card = d.file("card"), disk = d.file("disk"), empty = d.file("empty");
    QDir().mkpath(card + "/DCIM/100CANON");
    QDir().mkpath(card + "/DCIM/101CANON");
    QDir().mkpath(disk + "/photos");
    QDir().mkpath(empty);
    for (int i = 0; i < 3; ++i) testsupport::writeBytes(card + QString("/DCIM/101CANON/%1.JPG").arg(i), "x");
    testsupport::writeBytes(card + "/DCIM/100CANON/a.jpg", "x");
    // The disk has the most pictures, nine, but is not marked removable, so the card wins. On the
    // card, 101CANON with three beats 100CANON with one.
    for (int i = 0; i < 9; ++i) testsupport::writeBytes(disk + QString("/photos/%1.jpg").arg(i), "x");
    QStringList log;
    QString folder;
    const std::vector<CameraVolume> volumes{{disk, false}, {card, true}, {empty, true}};
    EXPECT_TRUE(find_camera_folder(3, folder, volumes, [&](const QString& s) { log << s; }));
    EXPECT_EQ(folder, card + "/DCIM/101CANON");
    // The empty card slot stays excluded (position 5 = third volume); the others are allowed.
    const QString kinsi = read_setting("デジカメ", "禁止ドライブ", "");
    EXPECT_EQ(kinsi, QString("0000100000000000000000000"));
    EXPECT_TRUE(log.last().endsWith("result:=true"));
    // An excluded volume is not searched again.
    folder.clear();
    // The next call reads the exclusion stored by the first, and the log is emptied so that it
    // holds only the second search.
    log.clear();
    EXPECT_TRUE(find_camera_folder(3, folder, {{disk, false}, {card, true}, {empty, true}}, [&](const QString& s) { log << s; }));
    EXPECT_FALSE(log.join("\n").contains("ss=" + empty));
}
