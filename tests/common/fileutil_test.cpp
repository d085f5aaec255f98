/*
 * Checks the t4 path and folder helpers with tables of path texts and with real files in a
 * temporary folder. The path tests compare returned texts and answers. The folder tests share a
 * fixture that builds one small tree below `root()`, run a helper on it, and then look at what is
 * left on disk, in the message boxes and in the log. Boxes are compared through `boxes_`, or
 * through a test's own list when it puts a callback into `dialogs_`. Deletion is tested from both
 * sides: what must go, and what must stay.
 */
#include "common/fileutil.h"
#include "fileflags.h"
#include "platform/cp932.h"
#include "scripteddialogs.h"
#include "settingsfixture.h"
#include "testsupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <gtest/gtest.h>

using testsupport::readBytes;
using testsupport::TempDir;
using testsupport::writeBytes;

namespace {

// The rows pin down how the helpers differ on odd endings. For "/a//", `remove_lastbackslash`
// takes off a single slash and leaves "/a/", while `trim_trailing_separators` goes on to "/a".
// Trailing blanks count as separators for the trimming too, so "/a/ /" also ends as "/a". The
// parent is the text before the last slash and the last part the text after it, and a path without
// a slash gives an empty text for both.
TEST(PathTexts, Table) {
    struct Case {
        const char* path;
        const char* noLast;
        const char* parent;
        const char* lastPart;
        const char* trimmed;
        int slashes;
    } cases[] = {
        {"/a//", "/a/", "/a/", "", "/a", 3},
        {"/a/b.jpg", "/a/b.jpg", "/a", "b.jpg", "/a/b.jpg", 2},
        {"name", "name", "", "", "name", 0},
        {"/a/ /", "/a/ ", "/a/ ", "", "/a", 3},
        {"", "", "", "", "", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(t4::remove_lastbackslash(c.path), c.noLast) << c.path;
        EXPECT_EQ(t4::get_parentfolder(c.path), c.parent) << c.path;
        EXPECT_EQ(t4::get_lastpathpart(c.path), c.lastPart) << c.path;
        EXPECT_EQ(t4::trim_trailing_separators(c.path), c.trimmed) << c.path;
        EXPECT_EQ(t4::count_backslashes(c.path), c.slashes) << c.path;
    }
}

// A picture is blank when its path is empty or holds "blank.jpg" somewhere, in upper or lower
// case. The name need not end the path, so ".bak" after it still matches, whereas "blank.jpeg"
// fails because an "e" stands where the "g" is needed.
TEST(PathTexts, BlankPicture) {
    EXPECT_TRUE(t4::is_blank_picture(""));
    EXPECT_TRUE(t4::is_blank_picture("/opt/tessel/BLANK.JPG"));
    EXPECT_FALSE(t4::is_blank_picture("/photos/blank.jpeg"));
    EXPECT_FALSE(t4::is_blank_picture("/photos/p001.jpg"));
    EXPECT_TRUE(t4::is_blank_picture("/bb/bBlank.Jpg.bak"));
    EXPECT_FALSE(t4::is_blank_picture("/bench/blank.jp"));
    EXPECT_FALSE(t4::is_blank_picture("/bench/blan"));
    EXPECT_TRUE(t4::is_blank_picture(QStringLiteral("/写真/BLAN\u212A.JPG")));  // the Kelvin sign lowers to k
    // The name at every place of a longer path, whole or cut short, among other b's.
    for (const QString& name : {QStringLiteral("bLaNk.JpG"), QStringLiteral("blank.jpg")}) {
        for (int at = 0; at < 24; ++at) {
            for (int cut = 0; cut <= name.size(); ++cut) {
                // For `at` = 3 and the whole name this gives "b写b" + name + "/B". The b's in front
                // look like the start of the name, so a search that does not restart properly
                // after a false start would miss it. The wide character makes sure that non-Latin
                // text in front does no harm. Just the uncut name, `cut` = 9, may match.
                const QString path = QString(at, u'b').replace(at / 2, 1, u'写') + name.left(cut) + (at % 3 ? "" : "/B");
                EXPECT_EQ(t4::is_blank_picture(path), cut == name.size()) << path.toStdString();
            }
        }
    }
}

// An empty path counts as a bare drive, as "/" does. The "/sub" folder is not created, so a path
// that does not exist must still be answered with false.
TEST(PathTexts, DriveOnly) {
    TempDir tmp;
    EXPECT_TRUE(t4::is_driveonly(""));
    EXPECT_TRUE(t4::is_driveonly("/"));
    EXPECT_FALSE(t4::is_driveonly(tmp.path() + "/sub"));
}

// The shortened form keeps the start, puts " . . " in place of the middle folders, and adds back
// as many of the last folders as the width allows. At least one folder has to stay beside the file
// name; if even that does not fit, the result is empty.
TEST(PathTexts, AbbreviateKeepsTheLastFoldersThatFit) {
    // One unit per character.
    auto width = [](const QString& s) { return int(s.size()); };
    const QString path = "/工事/2019/現場A/写真/a.jpg";
    EXPECT_EQ(t4::abbreviate_path(path, 100, width), path);
    // The text must be narrower than the limit, hence the + 1. This one has 15 characters and the
    // limit is 16; the form with one more folder needs 19 and is passed over.
    EXPECT_EQ(t4::abbreviate_path(path, QString("/ . . /写真/a.jpg").size() + 1, width), "/ . . /写真/a.jpg");
    EXPECT_EQ(t4::abbreviate_path(path, QString("/ . . /現場A/写真/a.jpg").size() + 1, width), "/ . . /現場A/写真/a.jpg");
    EXPECT_EQ(t4::abbreviate_path(path, 5, width), "");
    // "// . . /dir/a.jpg" is exactly 17 wide and so does not fit into 17. "// . . /a.jpg" would,
    // but it has lost its last folder, so the answer is empty. With 22 the 17 wide form fits, and
    // the one with "/share" needs 23.
    EXPECT_EQ(t4::abbreviate_path("//server/share/dir/a.jpg", 17, width), "");
    EXPECT_EQ(t4::abbreviate_path("//server/share/dir/a.jpg", 22, width), "// . . /dir/a.jpg");
}

class UserFolderPaths : public SettingsFixture {
protected:
    // The base SetUp runs first, so that nothing it does can replace the two folders set here. The
    // expected texts below depend on these exact values.
    void SetUp() override {
        SettingsFixture::SetUp();
        t4::documentsfolder = "/home/user1/Documents";
        t4::picturesfolder = "/home/user1/Pictures";
    }
};

// A path below the user's documents or pictures folder is stored as user name, Japanese folder
// name and rest. Expanding ignores the stored user name and puts in the current folders, so a path
// written by one user opens for another. Paths outside both folders pass through unchanged in both
// directions.
TEST_F(UserFolderPaths, ShortenAndExpand) {
    EXPECT_EQ(t4::shorten_userfolderpath("/home/user1/Documents/現場/a.jpg"), "user1/ドキュメント/現場/a.jpg");
    // The folder is matched without regard to case, while the short form carries the fixed
    // spelling. Such a path therefore does not come back letter for letter, which is why the round
    // trip below uses paths in the folders' own case.
    EXPECT_EQ(t4::shorten_userfolderpath("/HOME/user1/documents/x"), "user1/ドキュメント/x");
    EXPECT_EQ(t4::shorten_userfolderpath("/home/user1/Pictures/b.jpg"), "user1/ピクチャ/b.jpg");
    EXPECT_EQ(t4::shorten_userfolderpath("/data/c.jpg"), "/data/c.jpg");
    EXPECT_EQ(t4::shorten_userfolderpath(""), "");

    // Another user's stored path opens under the current user's folders.
    EXPECT_EQ(t4::expand_userfolderpath("user9/ドキュメント/現場/a.jpg"), "/home/user1/Documents/現場/a.jpg");
    EXPECT_EQ(t4::expand_userfolderpath("user9/ピクチャ/b.jpg"), "/home/user1/Pictures/b.jpg");
    EXPECT_EQ(t4::expand_userfolderpath("/data/c.jpg"), "/data/c.jpg");
    for (const QString& p : QStringList{"/home/user1/Documents/現場/a.jpg", "/home/user1/Pictures/x/y.jpg"})
        EXPECT_EQ(t4::expand_userfolderpath(t4::shorten_userfolderpath(p)), p);
    EXPECT_TRUE(boxes_.isEmpty());
}

// The user name is taken from the folder above the documents folder. "/Documents" has no named
// folder above it, so shortening must show the error box, and show it once.
TEST_F(UserFolderPaths, DocumentsWithoutProfileFolderShowsBox) {
    QStringList infos;
    dialogs_.onInformation = [&infos](const QString& t) { infos << t; };
    t4::documentsfolder = "/Documents";
    t4::shorten_userfolderpath("/Documents/a");
    EXPECT_EQ(infos, QStringList{"error #4321-1"});
}

// `root()` merely names a folder; it exists after a test has called `makeTree` or made it itself.
// Tests of a missing folder rely on this.
class Folders : public SettingsFixture {
protected:
    QString root() const { return tmp_.path() + "/w"; }
    // The tree has four folders counting the root, and four files of 4, 2, 6 and 1 bytes. It
    // includes a hidden file, an empty folder "c" and a second level, which the listing, size,
    // copy and delete tests count on. A change here alters their expected numbers and lists. It
    // may be called when the root already exists.
    void makeTree() {
        QDir().mkpath(root() + "/a/b");
        QDir().mkpath(root() + "/c");
        writeBytes(root() + "/top.txt", "1234");
        writeBytes(root() + "/a/mid.jpg", "12");
        writeBytes(root() + "/a/b/deep.jpg", "123456");
        writeBytes(root() + "/a/.hidden", "1");
    }
};

// A name without a slash is left alone, so no folder may appear in the working directory of the
// test run.
TEST_F(Folders, MakeFoldersCreatesEveryLevelAndNothingWithoutSlash) {
    t4::make_folders(root() + "/x/y/z");
    EXPECT_TRUE(QFileInfo(root() + "/x/y/z").isDir());
    const QString cwdName = "makefolders_relative_probe";
    t4::make_folders(cwdName);
    EXPECT_FALSE(QFileInfo::exists(cwdName));
    EXPECT_TRUE(boxes_.isEmpty());
}

// "plain" is a file, so no folder can be made at or below it. `make_folders` carries on after a
// failure and shows a box for each level from "plain" down: #459-1 for the levels on the way and
// #459-2 for the last. `make_folder` throws `plat::Error` instead, so its callers have to catch.
TEST_F(Folders, MakeFoldersReportsByBoxAndMakeFolderRaises) {
    writeBytes(tmp_.file("plain"), "x");
    t4::make_folders(tmp_.file("plain") + "/sub/leaf");
    EXPECT_EQ(boxes_, (QStringList{"error #459-1 " + tmp_.file("plain"), "error #459-1 " + tmp_.file("plain") + "/sub",
                                   "error #459-2 " + tmp_.file("plain") + "/sub/leaf"}));
    try {
        t4::make_folder(tmp_.file("plain") + "/sub");
        FAIL() << "no failure";
    } catch (const plat::Error& e) {
        EXPECT_TRUE(e.message().startsWith("Error #10207\rフォルダー")) << e.what();
    }
}

// The root comes first and a folder stands before the folders inside it. The order among
// neighbours is left open, which is why the lists are sorted before they are compared.
TEST_F(Folders, ListTreeLevelByLevelWithHiddenFiles) {
    makeTree();
    QStringList folders, files;
    t4::list_foldertree(root(), folders, files);
    EXPECT_EQ(folders.first(), root());
    QStringList sortedFolders = folders;
    sortedFolders.sort();
    EXPECT_EQ(sortedFolders, (QStringList{root(), root() + "/a", root() + "/a/b", root() + "/c"}));
    EXPECT_LT(folders.indexOf(root() + "/a"), folders.indexOf(root() + "/a/b"));
    files.sort();
    EXPECT_EQ(files, (QStringList{root() + "/a/.hidden", root() + "/a/b/deep.jpg", root() + "/a/mid.jpg", root() + "/top.txt"}));
}

// A missing folder gives -1, which keeps it apart from an existing empty one with size 0. The size
// adds up the whole tree with its hidden file: 4 + 2 + 6 + 1 = 13.
TEST_F(Folders, SizeAndEmptiness) {
    EXPECT_EQ(t4::get_foldersize(root()), -1);
    QDir().mkpath(root());
    EXPECT_EQ(t4::get_foldersize(root()), 0);
    EXPECT_TRUE(t4::is_emptyfolder(root()));
    makeTree();
    EXPECT_EQ(t4::get_foldersize(root()), 4 + 2 + 6 + 1);
    EXPECT_FALSE(t4::is_emptyfolder(root()));
    EXPECT_TRUE(t4::is_emptyfolder(root() + "/c"));
}

TEST_F(Folders, DeleteAllRemovesTreeAndEmptyFolder) {
    makeTree();
    // The first argument is a number that the log line repeats as "entryno=7", so that a deletion
    // can be traced to its caller.
    EXPECT_TRUE(t4::deleteall_foldertree(7, root()));
    EXPECT_FALSE(QFileInfo::exists(root()));
    EXPECT_TRUE(readBytes(t4::logfilename).contains("deleteallllll entryno=7"));

    QDir().mkpath(root());
    EXPECT_TRUE(t4::deleteall_foldertree(1, root()));
    EXPECT_FALSE(QFileInfo::exists(root()));
    EXPECT_TRUE(boxes_.isEmpty());
}

TEST_F(Folders, DeleteAllNeverFollowsOrDeletesThroughLinksOrHome) {
    makeTree();
    const QString outside = tmp_.path() + "/keep";
    QDir().mkpath(outside);
    writeBytes(outside + "/precious.jpg", "x");
    ASSERT_TRUE(QFile::link(outside, root() + "/a/link"));
    // The link inside the tree is removed as an entry of its own and the folder it points to keeps
    // its file. The call still returns true, because the whole tree is gone.
    EXPECT_TRUE(t4::deleteall_foldertree(3, root()));
    EXPECT_TRUE(QFileInfo::exists(outside + "/precious.jpg"));

    // When the folder to delete is itself a link, the call is refused outright.
    ASSERT_TRUE(QFile::link(outside, tmp_.path() + "/linkedroot"));
    EXPECT_FALSE(t4::deleteall_foldertree(4, tmp_.path() + "/linkedroot"));
    EXPECT_TRUE(QFileInfo::exists(outside + "/precious.jpg"));

    // These two calls name the real root and home folder of the machine running the test, so the
    // refusal has to come before the first file is removed.
    EXPECT_FALSE(t4::deleteall_foldertree(5, "/"));
    EXPECT_FALSE(t4::deleteall_foldertree(5, QDir::homePath()));
    EXPECT_TRUE(QFileInfo(QDir::homePath()).isDir());
}

// A folder that stays does not stop the deletion: every other level still goes, and each
// folder that stays is named.
TEST_F(Folders, LevelDeletionGoesOnPastAFolderThatStays) {
    makeTree();
    QDir().mkpath(root() + "/c/d");
    writeBytes(root() + "/c/d/z.jpg", "1");
    t4::FolderListing listed;
    // The order matters: the listing is taken before late.jpg is written, so the deletion works
    // from a list that lacks it.
    t4::list_foldertree(root(), listed.folders, listed.files);
    // Written after the listing, as another program might: the deletion never hears of it.
    writeBytes(root() + "/a/b/late.jpg", "1");
    testsupport::ScriptedDialogs boxes;
    const t4::TreeDeletion r = t4::delete_tree_by_levels(root(), {}, boxes, &listed);
    EXPECT_FALSE(r.whole());
    // The deepest folder is named first. late.jpg keeps "/a/b" from being removed, "/a" then still
    // holds "/a/b", and the root still holds "/a". `leftFiles` stays empty because late.jpg was
    // not in the listing.
    EXPECT_EQ(r.unremovedFolders, (QStringList{root() + "/a/b", root() + "/a", root()}));
    EXPECT_TRUE(r.leftFiles.isEmpty());
    EXPECT_TRUE(r.leftFolders.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(root() + "/a/b/late.jpg"));
    for (const char* gone : {"/a/b/deep.jpg", "/a/mid.jpg", "/a/.hidden", "/top.txt", "/c/d/z.jpg", "/c/d", "/c"})
        EXPECT_FALSE(QFileInfo::exists(root() + gone)) << gone;
    EXPECT_TRUE(boxes.infos.isEmpty()) << boxes.infos.join('|').toStdString();
}

// Listed entries that no level takes are shown and left alone, and nothing outside the folder
// is touched whatever the listing holds.
TEST_F(Folders, LevelDeletionShowsAndLeavesWhatNoLevelTakes) {
    QDir().mkpath(root() + "/x/y");
    writeBytes(root() + "/x/y/z.jpg", "1");
    writeBytes(tmp_.path() + "/beside.jpg", "1");
    QDir().mkpath(tmp_.path() + "/other");
    // Levels are counted in slashes. Just the root is listed in the first two cases, so max and
    // min in the message both equal `top`. The file "/x/y/z.jpg" lies three slashes deeper, giving
    // k = `top` + 3, while a file beside the root has k = `top`. The spelling "filelsit" belongs
    // to the message and must match.
    const int top = t4::count_backslashes(root());
    struct Case {
        const char* name;
        t4::FolderListing listed;
        QStringList boxes, leftFiles, leftFolders;
        QStringList kept;
    } const cases[] = {
        {"a file below a folder not listed",
         {{root()}, {root() + "/x/y/z.jpg"}},
         {QStringLiteral("error #66862 adirectory=%1 max=%2  min=%2 k=%3  filelsit[i]=%4").arg(root()).arg(top).arg(top + 3).arg(root() + "/x/y/z.jpg")},
         {root() + "/x/y/z.jpg"},
         {},
         {root() + "/x/y/z.jpg"}},
        {"a file beside the folder",
         {{root()}, {tmp_.path() + "/beside.jpg"}},
         {QStringLiteral("error #66129 adirectory=%1 max=%2  min=%2 k=%2 filelsit[i]=%3").arg(root()).arg(top).arg(tmp_.path() + "/beside.jpg")},
         {tmp_.path() + "/beside.jpg"},
         {},
         {tmp_.path() + "/beside.jpg"}},
        {"a folder beside the folder", {{root(), tmp_.path() + "/other"}, {}}, {}, {}, {tmp_.path() + "/other"}, {tmp_.path() + "/other"}},
    };
    // The cases share one tree that is not rebuilt between them. This works because x/y/z.jpg
    // stays, which keeps the root from being removed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ScriptedDialogs boxes;
        const t4::TreeDeletion r = t4::delete_tree_by_levels(root(), {}, boxes, &c.listed);
        EXPECT_EQ(boxes.infos, c.boxes);
        EXPECT_EQ(r.leftFiles, c.leftFiles);
        EXPECT_EQ(r.leftFolders, c.leftFolders);
        EXPECT_FALSE(r.whole());
        for (const QString& k : c.kept) EXPECT_TRUE(QFileInfo::exists(k)) << k.toStdString();
    }
}

// The main program's deletion: a folder that stays goes to the log once for each, the files
// left are named in one box, the rest is deleted and the result is false.
TEST_F(Folders, DeleteAllNamesWhatStaysAndDeletesTheRest) {
    makeTree();
    const QString locked = root() + "/a/b";
    const QString kept = locked + "/deep.jpg";
    QStringList infos;
    dialogs_.onInformation = [&infos](const QString& t) { infos << t; };
    const testsupport::ReadOnlyFolder held(locked, kept);
    // Root may remove files whatever the folder's permissions say, so the test can prove nothing
    // there and is skipped.
    if (!held.holds()) GTEST_SKIP() << "nothing stops root from removing a file here";
    EXPECT_FALSE(t4::deleteall_foldertree(9, root()));
    EXPECT_TRUE(QFileInfo::exists(kept));
    for (const char* gone : {"/a/mid.jpg", "/a/.hidden", "/top.txt", "/c"}) EXPECT_FALSE(QFileInfo::exists(root() + gone)) << gone;
    EXPECT_EQ(infos, QStringList{"error #2221a\r" + kept});
    const QString log = plat::readCp932File(t4::logfilename);
    // The line end after the name is needed for the count. Without it the text for the root would
    // also match the lines for "/a" and "/a/b" and be found three times instead of once.
    for (const QString& f : {locked, root() + "/a", root()})
        EXPECT_EQ(log.count("error #3433 フォルダ削除失敗 foldername=" + f + "\r\n"), 1) << f.toStdString();
}

TEST_F(Folders, GuardedDeleteRefusesOutsideRootsAboveWorkAndThroughLinks) {
    makeTree();
    const QString outside = tmp_.path() + "/keep";
    QDir().mkpath(outside + "/sub");
    ASSERT_TRUE(QFile::link(outside, root() + "/link"));
    // The first member lists the roots below which deleting is permitted, the second is the work
    // folder in use. A folder above the work folder is refused, since deleting it would take the
    // work folder along, but one inside it is permitted. "/a/../c" is refused although it leads to
    // "/c", which is permitted when named directly.
    const t4::DeleteLimits limits{{root()}, root() + "/a/b"};
    const struct { QString folder; bool refused; } cases[] = {
        {"/", true},
        {QDir::homePath(), true},
        {QFileInfo(QDir::homePath()).absolutePath(), true},  // a parent of home
        {root(), true},                                      // a root itself
        {tmp_.path(), true},                                 // outside the roots
        {root() + "/a", true},                               // above the work folder
        {root() + "/a/b", true},                             // the work folder
        {root() + "/link", true},                            // a link
        {root() + "/link/sub", true},                        // through a link
        {root() + "/a/../c", true},                          // a way round
        {QString(), true},
        {root() + "/c", false},
        {root() + "/a/b/x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(!t4::refuse_delete_reason(c.folder, limits).isEmpty(), c.refused) << c.folder.toStdString();

    QString refused;
    // The refusal must also hold when deleting, and the reason comes back through the pointer. The
    // call for "/c" below leaves the pointer out.
    EXPECT_FALSE(t4::delete_tree_guarded(root() + "/link/sub", limits, &refused));
    EXPECT_FALSE(refused.isEmpty());
    EXPECT_TRUE(QFileInfo(outside + "/sub").isDir());
    EXPECT_TRUE(t4::delete_tree_guarded(root() + "/c", limits));
    EXPECT_FALSE(QFileInfo::exists(root() + "/c"));
}

TEST_F(Folders, CopyTreeKeepsContentsAndDates) {
    makeTree();
    const QDateTime old = QDateTime::fromSecsSinceEpoch(1500000000);
    {
        // ReadWrite opens the file without emptying it, so the six bytes checked later survive.
        // The block closes the file before the copy begins.
        QFile f(root() + "/a/b/deep.jpg");
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(old, QFileDevice::FileModificationTime);
    }
    const QString target = tmp_.path() + "/copy/of/w";
    EXPECT_TRUE(t4::copy_foldertree(root(), target, false, false));
    EXPECT_EQ(readBytes(target + "/a/b/deep.jpg"), "123456");
    EXPECT_EQ(readBytes(target + "/a/.hidden"), "1");
    EXPECT_TRUE(QFileInfo(target + "/c").isDir());
    EXPECT_EQ(QFileInfo(target + "/a/b/deep.jpg").lastModified(), old);
}

TEST_F(Folders, CopyTreeEmptiesTargetFirstWhenAllowed) {
    makeTree();
    const QString target = tmp_.path() + "/t";
    QDir().mkpath(target);
    writeBytes(target + "/stale.txt", "old");
    QStringList asked;
    // The target holds stale.txt, so the first question is about emptying it. The second gives the
    // number of files to copy, the four from `makeTree`, hidden one included.
    dialogs_.onQuestion = [&](const QString& text, const QString& buttons) {
        asked << text;
        EXPECT_EQ(buttons, "mbyes,mbno");
        return t4::kAnswerYes;
    };
    EXPECT_TRUE(t4::copy_foldertree(root(), target, true, true));
    // The callback refers to the local list `asked`, so it is taken out before that list goes out
    // of scope.
    dialogs_.onQuestion = nullptr;
    EXPECT_FALSE(QFileInfo::exists(target + "/stale.txt"));
    EXPECT_TRUE(QFileInfo::exists(target + "/top.txt"));
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0], target + "にはフォルダーやファイルが既に存在します。\rそれらを削除していいですか？");
    EXPECT_EQ(asked[1], "コピー元のフォルダーに 4 ケのファイルが存在します。コピーを開始していいですか？");
}

// The target and its parent are made before the question about copying is answered, so a No leaves
// an empty folder behind.
TEST_F(Folders, CopyTreeAnswerNoAtSecondQuestionCopiesNothing) {
    makeTree();
    const QString target = tmp_.path() + "/new/target";
    dialogs_.onQuestion = [](const QString&, const QString&) { return t4::kAnswerNo; };
    EXPECT_FALSE(t4::copy_foldertree(root(), target, true, true));
    dialogs_.onQuestion = nullptr;
    EXPECT_TRUE(QFileInfo(target).isDir());
    EXPECT_TRUE(t4::is_emptyfolder(target));
}

// A missing source is found before the target is made, so the failure shows one box and leaves no
// empty folder.
TEST_F(Folders, CopyTreeFromMissingSource) {
    QStringList infos;
    dialogs_.onInformation = [&infos](const QString& t) { infos << t; };
    EXPECT_FALSE(t4::copy_foldertree(root() + "/none", tmp_.path() + "/t", false, false));
    EXPECT_EQ(infos, QStringList{"error #1121 " + root() + "/noneは存在しません"});
    EXPECT_FALSE(QFileInfo::exists(tmp_.path() + "/t"));
}

TEST_F(Folders, CopyAndDeleteFilesOfOneFolder) {
    makeTree();
    const QString target = tmp_.path() + "/flat";
    QDir().mkpath(target);
    // Copying takes the folder's own files, hidden ones too, and leaves out the subfolder "b".
    t4::copy_folder_files(root() + "/a", target);
    QStringList names = QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    names.sort();
    EXPECT_EQ(names, (QStringList{".hidden", "mid.jpg"}));

    EXPECT_TRUE(t4::delete_filesinfolder(false, root() + "/a"));
    EXPECT_FALSE(QFileInfo::exists(root() + "/a/mid.jpg"));
    EXPECT_TRUE(QFileInfo(root() + "/a/b/deep.jpg").exists());

    // With true as the first argument a subfolder counts as an error: it is named in a box and the
    // result is false. With false, as above, it is passed over. It keeps its contents in both
    // cases.
    EXPECT_FALSE(t4::delete_filesinfolder(true, root() + "/a"));
    EXPECT_EQ(boxes_, QStringList{"error #69964  " + root() + "/a/b という不明のフォルダーがあります。"});
    EXPECT_TRUE(QFileInfo(root() + "/a/b/deep.jpg").exists());
}

// Ledgers are looked for in one fixed folder below the given one, and the list is empty when that
// is missing. The name must end in .moto, .motoe or .motok in any case, so "e.moto.bak" is left
// out.
TEST_F(Folders, LedgerFilesOfAWorkFolder) {
    EXPECT_TRUE(t4::list_ledger_files(root()).isEmpty());
    const QString ledger = root() + "/テッセル電子納品4データ/成果元帳";
    QDir().mkpath(ledger);
    for (const char* n : {"工事A.moto", "b.MOTOE", "c.motok", "d.txt", "e.moto.bak"}) writeBytes(ledger + "/" + n, "x");
    QStringList names = t4::list_ledger_files(root());
    names.sort();
    EXPECT_EQ(names, (QStringList{"b.MOTOE", "c.motok", "工事A.moto"}));
}

// QFile::rename refuses when the target exists, so replacing the old file is something the helper
// itself has to achieve.
TEST_F(Folders, RenameScratchFileReplacesTarget) {
    QDir().mkpath(root());
    writeBytes(root() + "/kari.txt", "new");
    writeBytes(root() + "/target.txt", "old");
    EXPECT_TRUE(t4::rename_worktextfile(root() + "/kari.txt", root() + "/target.txt"));
    EXPECT_EQ(readBytes(root() + "/target.txt"), "new");
    EXPECT_FALSE(QFileInfo::exists(root() + "/kari.txt"));
}

// Two leading slashes mark a network path. A local path needs no connection and succeeds even
// though a.jpg does not exist, while a server that cannot be reached gives false.
TEST_F(Folders, NetworkPaths) {
    QDir().mkpath(root());
    EXPECT_TRUE(t4::is_networkpath("//server/share/a.jpg"));
    EXPECT_FALSE(t4::is_networkpath(root() + "/a.jpg"));
    EXPECT_TRUE(t4::connect_network_folder(root() + "/a.jpg"));
    EXPECT_FALSE(t4::connect_network_folder("//server-that-is-not-there/share/a.jpg"));
}

}  // namespace
