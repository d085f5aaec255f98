/*
 * Runs the sorter's shared helpers against literal strings and against real files in a temporary
 * folder. The string tests call pure functions and need no set-up. The file tests share a fixture
 * that resets the global environment into a new folder and registers a recording screen, so a test
 * first acts on disk, then compares both the files left and the boxes and progress calls recorded.
 * Environment, screen and deletable roots are global state: the fixture renews the first two for
 * each test, and a deletion test must name its roots itself before it deletes.
 */
#include "fileflags.h"
#include "platform/cp932.h"
#include "recordingui.h"
#include "sorterdata/sortcommon.h"
#include "today.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <gtest/gtest.h>

using namespace sorter;
using sortertest::RecordingUi;
using testsupport::TempDir;

// Full-width and half-width blanks are cut at both ends, while a leading tab and blanks inside the
// text stay. A text of blanks alone becomes empty, and the result is capped at 1000 characters:
// 1500 x's come back as 1000.
TEST(SortStrings, TrimSpaces) {
    const struct { QString in, out; } cases[] = {
        {QStringLiteral("　 ab c 　"), QStringLiteral("ab c")},
        {QStringLiteral(" 　 "), QString()},
        {QString(1500, QLatin1Char('x')), QString(1000, QLatin1Char('x'))},
        {QStringLiteral("\tab"), QStringLiteral("\tab")},
    };
    for (const auto& c : cases) EXPECT_EQ(trim_spaces(c.in), c.out) << c.in.toStdString();
}

// Only a bracket group that closes the text is cut, and just one of them: "a [b][12]" loses "[12]"
// and keeps "[b]". A closing bracket without an opening one stays, and "[a]" leaves an empty name,
// which a caller has to expect.
TEST(SortStrings, EliminateKakko) {
    const struct { QString in, out; } cases[] = {
        {QStringLiteral("工種[3]"), QStringLiteral("工種")}, {QStringLiteral("a]b"), QStringLiteral("a]b")},
        {QStringLiteral("x]"), QStringLiteral("x]")},         {QStringLiteral("[a]"), QString()},
        {QStringLiteral("a [b][12]"), QStringLiteral("a [b]")},
    };
    for (const auto& c : cases) EXPECT_EQ(eliminate_kakko(c.in), c.out) << c.in.toStdString();
}

// The first argument selects which characters are refused, so the same "a:b" is caught in mode 1
// and passes in modes 3 and 4. Japanese names must pass.
TEST(SortStrings, ForbiddenCharactersByMode) {
    EXPECT_TRUE(is_kinsimoji_included(1, QStringLiteral("a:b")));
    EXPECT_FALSE(is_kinsimoji_included(3, QStringLiteral("a:b")));
    EXPECT_FALSE(is_kinsimoji_included(3, QStringLiteral("a\\b")));
    EXPECT_TRUE(is_kinsimoji_included(2, QStringLiteral("a|b")));
    EXPECT_FALSE(is_kinsimoji_included(4, QStringLiteral("a:b")));
    EXPECT_FALSE(is_kinsimoji_included(1, QStringLiteral("安全管理")));
}

TEST(SortStrings, RemoveLastBackslashAndBlank) {
    // One separator goes per call, so "/a/b//" keeps a slash; an empty path is returned empty
    // instead of being indexed at its end.
    EXPECT_EQ(remove_lastbackslash(QStringLiteral("/a/b//")), QStringLiteral("/a/b/"));
    EXPECT_EQ(remove_lastbackslash(QString()), QString());
    // Both a path of blanks alone and any path whose file name is blank.jpg, in whatever case,
    // stand for an empty cell.
    EXPECT_TRUE(is_blank_picture(QStringLiteral("  ")));
    EXPECT_TRUE(is_blank_picture(QStringLiteral("/x/BLANK.JPG")));
    EXPECT_FALSE(is_blank_picture(QStringLiteral("/x/a.jpg")));
    const testsupport::Today today;
    EXPECT_TRUE(today.is(QDate::fromString(get_today_yyyymmdd(), "yyyyMMdd")));
}

// The extension is compared without regard to case and needs its dot, so "jpg" alone is no photo.
// A name ending in ".dxf.tif" is refused although ".dxf" and ".tif" each pass alone.
TEST(SortStrings, PhotoTest) {
    for (const char* yes : {"a.JPG", "b.jpeg", "c.bmp", "d.GIF", "e.dxf", "f.tif"}) EXPECT_TRUE(is_photo_file(yes)) << yes;
    for (const char* no : {"g.dxf.tif", "h.txt", "i.png", "jpg"}) EXPECT_FALSE(is_photo_file(no)) << no;
}

// GoogleTest builds a new object for each test, so folder and recordings start empty. The screen
// registers itself on construction and clears the registration on destruction; being declared
// after the folder, it goes first.
class SortFiles : public ::testing::Test {
protected:
    // This creates the working and program folders but neither the log nor the settings file; the
    // tests below count on both being absent at the start.
    void SetUp() override { sortertest::setupEnv(tmp.path()); }
    TempDir tmp;
    RecordingUi ui;
};

TEST_F(SortFiles, SettingsReadCreatesFileAndRoundTrips) {
    EXPECT_EQ(read_setting("環境", "thumb列数1", "3"), "3");
    EXPECT_TRUE(QFileInfo::exists(env().settingsfilename));
    write_setting("環境", "thumb列数1", "5");
    // The same default is passed again, so getting 5 proves the stored value wins over it.
    EXPECT_EQ(read_setting("環境", "thumb列数1", "3"), "5");
}

TEST_F(SortFiles, SettingsValuesThatWouldBeStoredWronglyAreRefusedAndNothingIsWritten) {
    write_setting("環境", "a", "keep");
    const QByteArray before = testsupport::readBytes(env().settingsfilename);
    // A line break would end the value early and make "b=injected" a key of its own; the emoji has
    // no CP932 form and could not be read back.
    for (const QString& value : {QStringLiteral("line1\r\nb=injected"), QStringLiteral("x\ny"), QStringLiteral("写真😀")}) {
        try {
            write_setting("環境", "a", value);
            ADD_FAILURE() << "stored " << value.toStdString();
        } catch (const plat::Error& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("Error #10195\r"))) << e.what();
        }
    }
    // Comparing bytes shows the refusal comes before the file is touched, and the default returned
    // for key b shows that nothing was slipped in.
    EXPECT_EQ(testsupport::readBytes(env().settingsfilename), before);
    EXPECT_EQ(read_setting("環境", "b", "none"), "none");
}

// The log file's existence is the switch: without it a line is dropped and no file is made. The
// empty file created here turns logging on, and from then on lines are appended in CP932, each
// ended by CRLF.
TEST_F(SortFiles, LogWritesOnlyWhenFileExists) {
    append_log("before");
    EXPECT_FALSE(QFileInfo::exists(env().logfilename));
    testsupport::writeBytes(env().logfilename, {});
    append_log("写真 1");
    append_log("two");
    EXPECT_EQ(testsupport::readBytes(env().logfilename), plat::toCp932("写真 1\r\ntwo\r\n"));
}

// The number goes before the extension, or at the end when there is none, and counts up from 1 to
// the first free name. The function only proposes a name and creates nothing, which is why the
// test writes each file before asking again.
TEST_F(SortFiles, ClashNamesCountUp) {
    const QString f = tmp.file("dest");
    QDir().mkpath(f);
    EXPECT_EQ(free_copy_name(f, "IMG_0001.JPG"), f + "/IMG_0001.JPG");
    testsupport::writeBytes(f + "/IMG_0001.JPG", "x");
    EXPECT_EQ(free_copy_name(f, "IMG_0001.JPG"), f + "/IMG_0001-1.JPG");
    testsupport::writeBytes(f + "/IMG_0001-1.JPG", "x");
    EXPECT_EQ(free_copy_name(f, "IMG_0001.JPG"), f + "/IMG_0001-2.JPG");
    testsupport::writeBytes(f + "/noext", "x");
    EXPECT_EQ(free_copy_name(f, "noext"), f + "/noext-1");
}

// With a.jpg and a-1.jpg to a-1000.jpg all taken the search ends with an empty string, so callers
// must test for that before they use the result as a path.
TEST_F(SortFiles, ClashNamesGiveUpAfterThousand) {
    const QString f = tmp.file("full");
    QDir().mkpath(f);
    testsupport::writeBytes(f + "/a.jpg", "x");
    for (int i = 1; i <= 1000; ++i) testsupport::writeBytes(f + QString("/a-%1.jpg").arg(i), "x");
    EXPECT_TRUE(free_copy_name(f, "a.jpg").isEmpty());
}

TEST_F(SortFiles, CopyKeepsDateAndReplacesTarget) {
    const QString src = tmp.file("src.jpg"), dst = tmp.file("dst.jpg");
    testsupport::writeBytes(src, "photo-bytes");
    QFile s(src);
    // QFile sets a file time only on an open file, hence the opening before the date is put back
    // to 2014. A date that old cannot be mistaken for the time of the copy.
    ASSERT_TRUE(s.open(QIODevice::ReadWrite));
    const QDateTime old = QDateTime::fromString("2014-05-06T07:08:09", Qt::ISODate);
    ASSERT_TRUE(s.setFileTime(old, QFileDevice::FileModificationTime));
    s.close();
    testsupport::writeBytes(dst, "older");
    EXPECT_TRUE(copyfile_keepdate(src, dst));
    EXPECT_EQ(testsupport::readBytes(dst), "photo-bytes");
    EXPECT_EQ(QFileInfo(dst).lastModified(), old);
    EXPECT_EQ(testsupport::readBytes(src), "photo-bytes");
    // No file of the source's name may stay behind in the working folder once the copy is done.
    EXPECT_FALSE(QFileInfo::exists(env().sortworkingfolder + "/src.jpg"));
}

TEST_F(SortFiles, CopyOfMissingSourceRaisesChain) {
    try {
        copyfile_keepdate(tmp.file("nothere.jpg"), tmp.file("t.jpg"));
        FAIL() << "no failure";
    } catch (const plat::Error& e) {
        // The message is a chain: the copy's own error number comes first, and the cause, the file
        // that cannot be opened, stands after the carriage return.
        EXPECT_TRUE(e.message().startsWith("Error #21111\rファイル "));
        EXPECT_TRUE(e.message().endsWith("は開けません"));
    }
    EXPECT_FALSE(QFileInfo::exists(tmp.file("t.jpg")));
}

TEST_F(SortFiles, CopyAllPhotosTakesPhotosOnlyAndNeverOverwrites) {
    const QString from = tmp.file("from"), to = tmp.file("to");
    QDir().mkpath(from);
    QDir().mkpath(to);
    // Each file holds its own name as content, while the a.JPG already in the target holds "keep".
    // The incoming a.JPG must therefore arrive as a-1.JPG, and b.dxf.tif and d.txt must not
    // arrive.
    for (const char* n : {"a.JPG", "b.dxf.tif", "c.tif", "d.txt"}) testsupport::writeBytes(from + "/" + n, n);
    testsupport::writeBytes(to + "/a.JPG", "keep");
    copy_allphotos(from, to);
    QStringList got = QDir(to).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(got, QStringList({"a-1.JPG", "a.JPG", "c.tif"}));
    EXPECT_EQ(testsupport::readBytes(to + "/a.JPG"), "keep");
    EXPECT_EQ(ui.progressCaptions, QStringList{"　　　全写真コピー中"});
}

// A folder of more than 10000 entries: the count stops with "error #51212", every photo is still
// copied and the bar never passes 100.
TEST_F(SortFiles, CopyAllPhotosStopsCountingAfterTenThousandEntries) {
    const QString from = tmp.file("many"), to = tmp.file("to");
    QDir().mkpath(from);
    testsupport::writeBytes(from + "/a.jpg", "a");
    for (int i = 0; i < 10000; ++i) {
        // Five-digit padding keeps the fillers in order by name between a.jpg and zz.jpg. The
        // target folder is not made here: the copy has to create it.
        QFile f(from + QString("/f%1.txt").arg(i, 5, 10, QChar('0')));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    testsupport::writeBytes(from + "/zz.jpg", "z");  // the 10002nd entry, past the count
    copy_allphotos(from, to);
    EXPECT_EQ(ui.infos, QStringList{"error #51212"});
    EXPECT_EQ(QDir(to).entryList(QDir::Files, QDir::Name), QStringList({"a.jpg", "zz.jpg"}));
    ASSERT_FALSE(ui.progressValues.empty());
    EXPECT_EQ(ui.progressValues.back(), 100);
    for (int v : ui.progressValues) EXPECT_LE(v, 100);
    EXPECT_EQ(ui.progressCloses, 1);
}

// A progress window already open is told as "error#4322"; the copy goes on.
TEST_F(SortFiles, CopyAllPhotosTellsAnOpenProgressWindow) {
    // Constructing this screen registers it in place of the fixture's, so the boxes land in
    // open.plains and not in ui.plains.
    struct OpenUi : sortertest::RecordingUi {
        bool progressShowing() const override { return true; }
    } open;
    const QString from = tmp.file("from"), to = tmp.file("to");
    QDir().mkpath(from);
    testsupport::writeBytes(from + "/a.jpg", "a");
    copy_allphotos(from, to);
    EXPECT_EQ(open.plains, QStringList{"error#4322"});
    EXPECT_TRUE(QFileInfo::exists(to + "/a.jpg"));
}

TEST_F(SortFiles, ListingIsBreadthFirst) {
    const QString r = tmp.file("r");
    for (const char* d : {"r/a/x", "r/b"}) QDir().mkpath(tmp.file(d));
    testsupport::writeBytes(r + "/a/f.jpg", "1");
    QStringList folders, files;
    list_foldertree(r, folders, files);
    // The root itself comes first, then the whole first level, and only then a/x: b stands before
    // it although a was met earlier.
    EXPECT_EQ(folders, QStringList({r, r + "/a", r + "/b", r + "/a/x"}));
    EXPECT_EQ(files, QStringList({r + "/a/f.jpg"}));
}

// An entry named "program files" (in any case) is shown in a box of its own, and listed as any other.
TEST_F(SortFiles, AnEntryNamedProgramFilesIsShownAndListed) {
    const QString r = tmp.file("r");
    for (const char* d : {"r/Program Files/x", "r/b"}) QDir().mkpath(tmp.file(d));
    testsupport::writeBytes(r + "/b/program files", "1");
    QStringList folders, files;
    list_foldertree(r, folders, files);
    EXPECT_EQ(folders, QStringList({r, r + "/Program Files", r + "/b", r + "/Program Files/x"}));
    EXPECT_EQ(files, QStringList({r + "/b/program files"}));
    // One box for the folder and one for the file, both with the name in lower case, whatever its
    // spelling on disk.
    EXPECT_EQ(ui.plains, QStringList(2, QStringLiteral("98092 ss=program files")));
}

TEST_F(SortFiles, DeleteTreeOnlyInsideRootsAndNeverThroughLinks) {
    const QString root = tmp.file("D/仕分け基フォルダ");
    QDir().mkpath(root + "/A/B/C");
    testsupport::writeBytes(root + "/A/B/C/deep.jpg", "1");
    testsupport::writeBytes(root + "/A/top.jpg", "1");
    testsupport::writeBytes(tmp.file("D/decoy.txt"), "decoy");
    const QString outside = tmp.file("outside");
    QDir().mkpath(outside);
    testsupport::writeBytes(outside + "/precious.jpg", "p");
    ASSERT_TRUE(QFile::link(outside, root + "/link"));
    // Deletion is allowed strictly below these roots, so they have to be set before the first
    // call; the root itself is refused just as its parent is.
    set_deletable_roots({root});

    EXPECT_FALSE(deleteall_foldertree(1, root));                     // the root itself
    EXPECT_FALSE(deleteall_foldertree(1, tmp.file("D")));            // its parent
    EXPECT_FALSE(deleteall_foldertree(1, root + "/link"));           // a link into elsewhere
    EXPECT_FALSE(deleteall_foldertree(1, root + "/A/../../D"));      // a way out
    EXPECT_FALSE(deleteall_foldertree(1, root + "/missing"));
    EXPECT_TRUE(QFileInfo::exists(outside + "/precious.jpg"));
    EXPECT_TRUE(QFileInfo::exists(root + "/A/top.jpg"));

    EXPECT_TRUE(deleteall_foldertree(202, root + "/A"));
    EXPECT_FALSE(QFileInfo::exists(root + "/A"));
    EXPECT_TRUE(QFileInfo::exists(root));
    EXPECT_EQ(testsupport::readBytes(tmp.file("D/decoy.txt")), "decoy");
    EXPECT_TRUE(QFileInfo::exists(outside + "/precious.jpg"));
}

TEST_F(SortFiles, DeleteTreeRemovesLinksInsideWithoutFollowing) {
    const QString root = tmp.file("R");
    QDir().mkpath(root + "/leaf");
    const QString outside = tmp.file("elsewhere");
    QDir().mkpath(outside);
    testsupport::writeBytes(outside + "/keep.jpg", "k");
    ASSERT_TRUE(QFile::link(outside, root + "/leaf/inner"));
    set_deletable_roots({root});
    // The link itself is removed as an entry of the folder; following it would empty the folder it
    // points to.
    EXPECT_TRUE(deleteall_foldertree(202, root + "/leaf"));
    EXPECT_FALSE(QFileInfo::exists(root + "/leaf"));
    EXPECT_TRUE(QFileInfo::exists(outside + "/keep.jpg"));
}

// A folder that stays is shown by the deepest one and gives false; the rest of the tree goes all
// the same, level by level.
TEST_F(SortFiles, DeleteTreeShowsTheFolderThatStaysAndDeletesTheRest) {
    const QString root = tmp.file("R"), tree = root + "/T";
    QDir().mkpath(tree + "/a/b");
    QDir().mkpath(tree + "/c");
    const QString kept = tree + "/a/b/keep.jpg";
    testsupport::writeBytes(kept, "k");
    testsupport::writeBytes(tree + "/a/mid.jpg", "m");
    testsupport::writeBytes(tree + "/c/other.jpg", "o");
    // The log has to exist beforehand, or the #3439 line checked at the end would be dropped.
    testsupport::writeBytes(env().logfilename, {});
    set_deletable_roots({root});
    const QString locked = tree + "/a/b";
    const testsupport::ReadOnlyFolder held(locked, kept);
    if (!held.holds()) GTEST_SKIP() << "nothing stops root from removing a file here";
    EXPECT_FALSE(deleteall_foldertree(202, tree));
    // The folders T and a cannot go either, as b still lies in them, yet only b gets a box: one
    // cause, one message.
    ASSERT_EQ(ui.infos.size(), 1);
    EXPECT_EQ(ui.infos[0], "error #3431 フォルダ削除失敗 foldername=" + locked +
                               "\rこのエラーはオペレーションガイドを途中で異常停止した場合などに発生します。"
                               "\rこのエラーが繰り返し起きたら、お手数ですがパソコンを再起動してください。");
    EXPECT_TRUE(QFileInfo::exists(kept));
    EXPECT_FALSE(QFileInfo::exists(tree + "/a/mid.jpg"));
    EXPECT_FALSE(QFileInfo::exists(tree + "/c"));
    EXPECT_TRUE(plat::readCp932File(env().logfilename).contains("error #3439 フォルダ削除失敗 foldername=" + locked + "\r\n"));
}

// What no level takes (a listed entry outside the folder) is shown, and the deletion is whole.
TEST_F(SortFiles, DeleteTreeShowsWhatNoLevelTakes) {
    const QString root = tmp.file("R"), tree = root + "/T";
    QDir().mkpath(tree + "/sub");
    QDir().mkpath(root + "/other");
    testsupport::writeBytes(root + "/beside.jpg", "b");
    set_deletable_roots({root});
    // Depth is counted in path separators. With n of them in the tree's path, "sub" has n + 1, so
    // the message gives max n + 1 and min n. The pattern holds %3 twice, so one value fills both
    // min and k.
    const int top = t4::count_backslashes(tree);
    const t4::FolderListing listed{{tree, tree + "/sub", root + "/other"}, {root + "/beside.jpg"}};
    // The listing handed in takes the place of one read from disk, which is how entries outside
    // the tree can get into it.
    EXPECT_TRUE(deleteall_foldertree(202, tree, &listed));
    EXPECT_EQ(ui.infos, (QStringList{
                            QStringLiteral("error #66129 adirectory=%1 max=%2  min=%3 k=%3 filelsit[i]=%4")
                                .arg(tree).arg(top + 1).arg(top).arg(root + "/beside.jpg"),
                            "error #2221\r" + root + "/beside.jpg",
                            "error #2e221 " + root + "/other",
                        }));
    EXPECT_FALSE(QFileInfo::exists(tree));
    EXPECT_TRUE(QFileInfo::exists(root + "/beside.jpg"));
    EXPECT_TRUE(QFileInfo::exists(root + "/other"));
}
