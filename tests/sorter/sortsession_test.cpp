/*
 * Runs sorting sessions against real files in a temporary folder: photos are copied into tree
 * folders and taken back, folders are added and deleted, and the data file is saved, damaged and
 * loaded again. The checks compare what has to agree: the files on disk, the session's records and
 * lists, and what a second SortSession loads from the same destination. A session gets its
 * destination before it loads the data file, and its source list is made before it is marked.
 * Messages and questions of whichever session is running arrive in the one RecordingUi.
 */
#include "../sorterdata/recordingui.h"
#include "sorter/sortsession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

using namespace sorter;
using sortertest::RecordingUi;
using testsupport::TempDir;

// A list entry is a five-digit number followed by the full path, with "_" in front while the photo
// is unsorted. get_realfilename with 1 takes both off again; with 2 it gives the path back as it
// is.
TEST(PhotoList, NumberedAndSortedIgnoringCase) {
    TempDir tmp;
    // a.jpg and b.JPG are listed, whatever the case of the ending. The .tif and .txt files are
    // left out, and so is sub.jpg below, which is a folder in spite of its name.
    for (const char* n : {"b.JPG", "a.jpg", "c.dxf.tif", "d.txt"}) testsupport::writeBytes(tmp.file(n), "x");
    QDir().mkpath(tmp.file("sub.jpg"));
    const QStringList l = list_photofolder_entries(tmp.path());
    EXPECT_EQ(l, QStringList({"00001" + tmp.file("a.jpg"), "00002" + tmp.file("b.JPG")}));
    EXPECT_EQ(get_realfilename(1, "_" + l[1]), tmp.file("b.JPG"));
    EXPECT_EQ(get_realfilename(1, l[0]), tmp.file("a.jpg"));
    EXPECT_EQ(get_realfilename(2, "/x/y.jpg"), "/x/y.jpg");
    EXPECT_EQ(get_foldername("/D/x/y/p.jpg"), "y");
    EXPECT_EQ(get_foldername("p.jpg"), "");
}

// A source folder that cannot be listed gives no list and says so to its caller.
TEST(PhotoList, AFolderThatCannotBeListedIsReported) {
    TempDir tmp;
    testsupport::writeBytes(tmp.file("a.jpg"), "x");
    SortSession s;
    // The old entry is there to show that a failed listing empties the list and does not leave the
    // previous folder's photos standing.
    s.sourcephotolist = QStringList{"00001/old.jpg"};
    // The path exists but is a file, so this fails in another way than the missing folder below.
    EXPECT_FALSE(s.list_photofolder(tmp.file("a.jpg")));
    EXPECT_TRUE(s.sourcephotolist.isEmpty());
    s.sourcephotolist = QStringList{"00001/old.jpg"};
    EXPECT_FALSE(s.list_photofolder(tmp.file("gone")));
    EXPECT_TRUE(s.sourcephotolist.isEmpty());
    EXPECT_TRUE(s.list_photofolder(tmp.path()));
    EXPECT_EQ(s.sourcephotolist, QStringList{"00001" + tmp.file("a.jpg")});
}

// A session on an empty destination, with three unsorted photos as its source. A test adds the
// tree folders it needs; photo numbers given to clickPhoto count from 1, so photo 1 is
// sourcephotolist[0].
class Session : public ::testing::Test {
protected:
    void SetUp() override {
        sortertest::setupEnv(tmp.path());
        src = tmp.file("元写真");
        QDir().mkpath(src);
        for (const char* n : {"IMG_0001.JPG", "IMG_0002.JPG", "IMG_0003.JPG"}) sortertest::makeJpeg(src + "/" + n);
        // The first photo gets an old, fixed date, which a fresh copy could not have by chance. Qt
        // sets a file's time only while the file is open.
        QFile f(src + "/IMG_0001.JPG");
        f.open(QIODevice::ReadWrite);
        f.setFileTime(stamp, QFileDevice::FileModificationTime);
        f.close();
        testsupport::writeBytes(tmp.file("仕分け先/decoy.txt"), "decoy");
        QDir().mkpath(tmp.file("仕分け先"));
        testsupport::writeBytes(tmp.file("仕分け先/decoy.txt"), "decoy");
        // The order counts: the destination says where the data file is, loading it gives the tree
        // and records, and marking compares the listed photos with those records. A new listing
        // carries no marks, so markSourceList has to follow it.
        s.setDestination(tmp.file("仕分け先"));
        s.loadDataFile();
        s.tree.updateDisplay();
        s.list_photofolder(src);
        s.markSourceList();
    }
    // Checked after each test: whatever the session copied, deleted or moved, a file in the
    // destination that is not its own is unchanged. A test that renames the destination must
    // therefore put it back.
    void TearDown() override { EXPECT_EQ(testsupport::readBytes(tmp.file("仕分け先/decoy.txt")), "decoy"); }
    // Adds a folder directly below the root. The new node is also left selected, and many tests
    // rely on this by clicking a photo straight afterwards.
    SortNode* add(const QString& name) { return s.addFolder(s.tree.root(), name); }
    // Reads the disk and not the records, so a check on it shows what was really copied or
    // removed.
    QStringList filesIn(SortNode* n) { return QDir(n->rec.fullpath).entryList(QDir::Files, QDir::Name); }

    // Members are destroyed in reverse order, so the session goes first, then the recorder, and
    // the temporary folder last.
    TempDir tmp;
    RecordingUi ui;
    SortSession s;
    QString src;
    const QDateTime stamp = QDateTime::fromString("2013-02-03T04:05:06", Qt::ISODate);
};

// A click toggles. The first copies the photo into the selected folder, the second removes that
// copy; the "_" mark, the count in the folder's text and the list of the folder's photos follow
// each time.
TEST_F(Session, ClickCopiesKeepingDateThenSecondClickTakesItBack) {
    SortNode* a = add("安全管理");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(s.sourcephotolist[0].startsWith('_'));
    EXPECT_EQ(s.clickPhoto(1), SortSession::ClickResult::Copied);
    EXPECT_EQ(filesIn(a), QStringList{"IMG_0001.JPG"});
    // The copy carries the source's date and not the time of copying.
    EXPECT_EQ(QFileInfo(a->rec.fullpath + "/IMG_0001.JPG").lastModified(), stamp);
    EXPECT_FALSE(s.sourcephotolist[0].startsWith('_'));
    EXPECT_EQ(a->text, "安全管理[1]");
    EXPECT_EQ(s.folderphotolist, QStringList{a->rec.fullpath + "/IMG_0001.JPG"});

    EXPECT_EQ(s.clickPhoto(1), SortSession::ClickResult::Removed);
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_TRUE(filesIn(a).isEmpty());
    EXPECT_TRUE(s.sourcephotolist[0].startsWith('_'));
    EXPECT_EQ(a->text, "安全管理");
    EXPECT_TRUE(s.folderphotolist.isEmpty());
    // Taking the copy back empties the record's list but leaves the record, so a record alone does
    // not mean that a photo is sorted.
    ASSERT_EQ(s.sortrecords.size(), 1u);
    EXPECT_TRUE(s.sortrecords[0].filenamelist.isEmpty());
}

TEST_F(Session, ClashWithForeignFileGetsNumberedNames) {
    SortNode* a = add("A");
    testsupport::writeBytes(a->rec.fullpath + "/IMG_0001.JPG", "foreign");
    s.clickPhoto(1);
    testsupport::writeBytes(a->rec.fullpath + "/IMG_0002.JPG", "foreign");
    // IMG_0002.JPG and IMG_0002-1.JPG are both taken now, so the copy of photo 2 has to become
    // IMG_0002-2.JPG.
    testsupport::writeBytes(a->rec.fullpath + "/IMG_0002-1.JPG", "foreign");
    s.clickPhoto(2);
    // The names come in character order, where "-" stands before ".", so IMG_0001-1.JPG precedes
    // IMG_0001.JPG.
    EXPECT_EQ(filesIn(a), QStringList({"IMG_0001-1.JPG", "IMG_0001.JPG", "IMG_0002-1.JPG", "IMG_0002-2.JPG", "IMG_0002.JPG"}));
    EXPECT_EQ(testsupport::readBytes(a->rec.fullpath + "/IMG_0001.JPG"), "foreign");
    EXPECT_EQ(testsupport::readBytes(a->rec.fullpath + "/IMG_0002.JPG"), "foreign");
    // Taking back removes our copy only.
    s.clickPhoto(1);
    EXPECT_EQ(testsupport::readBytes(a->rec.fullpath + "/IMG_0001.JPG"), "foreign");
    EXPECT_FALSE(QFileInfo::exists(a->rec.fullpath + "/IMG_0001-1.JPG"));
}

TEST_F(Session, TwoFoldersTwoCopiesAndFolderLabel) {
    SortNode* a = add("A");
    SortNode* b = add("B");
    // Adding B left B selected, so A has to be chosen again before the first click.
    s.tree.selected = a;
    s.clickPhoto(2);
    s.tree.selected = b;
    s.clickPhoto(2);
    // One record belongs to one source photo, however many folders hold a copy: here one record
    // with two copies. The label joins their folder names with ■.
    ASSERT_EQ(s.sortrecords.size(), 1u);
    EXPECT_EQ(s.sortrecords[0].filenamelist.size(), 2);
    EXPECT_EQ(s.folderLabel(src + "/IMG_0002.JPG"), "A■B");
    s.clickPhoto(2);  // B's copy back; still sorted through A
    // The mark comes back only when the last copy is gone; A still holds one.
    EXPECT_FALSE(s.sourcephotolist[1].startsWith('_'));
    EXPECT_EQ(s.folderLabel(src + "/IMG_0002.JPG"), "A");
}

TEST_F(Session, RefusalsCopyNothing) {
    s.tree.selected = s.tree.root();
    EXPECT_EQ(s.clickPhoto(1), SortSession::ClickResult::Refused);
    // -1 means that nothing was tried, here because the root is selected; 0 would mean that there
    // was nothing new to copy. The click and this call each give their own wording.
    EXPECT_EQ(s.sortAll(), -1);
    EXPECT_EQ(ui.plains, QStringList({"仕分け基フォルダには写真を仕分けできません。", "【仕分け基フォルダ】には写真を仕分けできません。"}));
    // This folder can be added to the tree, but it takes no photos.
    SortNode* k = add("工事写真帳データ");
    EXPECT_EQ(s.clickPhoto(1), SortSession::ClickResult::Refused);
    EXPECT_TRUE(filesIn(k).isEmpty());
    // There are three photos, so 99 is outside the list. The answer is Nothing and not Refused
    // although the selected folder refuses photos: the number is looked at first.
    EXPECT_EQ(s.clickPhoto(99), SortSession::ClickResult::Nothing);
    EXPECT_TRUE(s.sortrecords.empty());
}

TEST_F(Session, SortAllTwiceCopiesNothingNew) {
    SortNode* a = add("A");
    s.clickPhoto(3);
    // Photo 3 is already in A, so two of the three are copied. The return value counts new copies,
    // not photos in the folder.
    EXPECT_EQ(s.sortAll(), 2);
    EXPECT_EQ(ui.questions.last(), "今仕分け対象としている写真をすべて\r   【A】\rに仕分けてよろしいですか？");
    EXPECT_EQ(filesIn(a), QStringList({"IMG_0001.JPG", "IMG_0002.JPG", "IMG_0003.JPG"}));
    EXPECT_EQ(s.sortAll(), 0);
    EXPECT_EQ(filesIn(a).size(), 3);
    EXPECT_EQ(a->text, "A[3]");
    for (const QString& e : s.sourcephotolist) EXPECT_FALSE(e.startsWith('_'));
    // With the question answered no, sortAll gives -1 and B stays empty.
    ui.answer = false;
    SortNode* b = add("B");
    EXPECT_EQ(s.sortAll(), -1);
    EXPECT_TRUE(filesIn(b).isEmpty());
}

// A name has to stand for one folder directly below its parent, so "..", "." and a name with a
// slash are refused. The count of 1 is the root alone.
TEST_F(Session, AddFolderRefusesDotsAndDoesNotDuplicate) {
    EXPECT_EQ(add(".."), nullptr);
    EXPECT_EQ(add("."), nullptr);
    EXPECT_EQ(add("a/b"), nullptr);
    EXPECT_EQ(s.tree.count(), 1);
    SortNode* a = add("安全管理");
    // Adding a name that is already there gives the existing node back and makes no second one.
    EXPECT_EQ(add("安全管理"), a);
    EXPECT_EQ(s.tree.count(), 2);
    // A file in the way: no node, a message.
    testsupport::writeBytes(s.rootfolder + "/file", "f");
    EXPECT_EQ(add("file"), nullptr);
    EXPECT_EQ(ui.infos.last(), "error #8854-2 " + s.rootfolder + "/file");
    EXPECT_EQ(s.tree.count(), 2);
}

// The root and a folder with another below it are refused. A leaf is deleted only after a yes, and
// its copies then leave the records too.
TEST_F(Session, DeleteLeafOnlyAndUnsortsItsPhotos) {
    SortNode* a = add("A");
    SortNode* a1 = s.addFolder(a, "A1");
    s.clickPhoto(1);
    s.tree.selected = s.tree.root();
    EXPECT_FALSE(s.deleteSelectedFolder());
    s.tree.selected = a;
    EXPECT_FALSE(s.deleteSelectedFolder());
    EXPECT_EQ(ui.infos.last(), "ツリー末端のフォルダしか削除できません。");
    s.tree.selected = a1;
    ui.answer = false;
    EXPECT_FALSE(s.deleteSelectedFolder());
    EXPECT_TRUE(QFileInfo::exists(a1->rec.fullpath));
    ui.answer = true;
    EXPECT_TRUE(s.deleteSelectedFolder());
    // A1 holds the copy made by the click above, so the question has an extra sentence about
    // sorted photos.
    EXPECT_TRUE(ui.questions.last().contains("このフォルダには仕分けした写真も含まれています。"));
    // The path is written out because the node a1 has left the tree by now.
    EXPECT_FALSE(QFileInfo::exists(s.rootfolder + "/A/A1"));
    EXPECT_EQ(s.tree.count(), 2);
    // Marks are worked out from the records, so marking again shows that the photo counts as
    // unsorted. Its record stays, with no copies.
    s.markSourceList();
    EXPECT_TRUE(s.sourcephotolist[0].startsWith('_'));
    EXPECT_TRUE(s.sortrecords[0].filenamelist.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(s.rootfolder));
}

// The node is put into the tree directly, since addFolder refuses such a name. The result of the
// delete is left unchecked: what matters is that the root folder and the source photos are still
// there.
TEST_F(Session, LeafNamedDotDotFromDiskCannotBeDeletedOutward) {
    // A node whose text is ".." (hand-made saved tree) must not reach the destination's parent.
    SortNode* bad = s.tree.addChild(s.tree.root(), "..", s.rootfolder + "/..", {});
    s.tree.selected = bad;
    s.deleteSelectedFolder();
    EXPECT_TRUE(QFileInfo::exists(s.rootfolder));
    EXPECT_TRUE(QFileInfo::exists(src + "/IMG_0001.JPG"));
}

TEST_F(Session, DataFileRoundTripRebuildsTreeAndRecords) {
    SortNode* a = add("A");
    s.addFolder(a, "深い 名前");
    s.tree.selected = a;
    s.clickPhoto(1);
    // The field is set directly, which saves nothing by itself, so the file is written by hand
    // below.
    s.sourcefolder = src;
    s.writeDataFile();

    SortSession t;
    t.setDestination(s.destinationfolder);
    ASSERT_TRUE(t.loadDataFile());
    EXPECT_EQ(t.tree.nodepaths(), s.tree.nodepaths());
    ASSERT_EQ(t.sortrecords.size(), 1u);
    EXPECT_EQ(t.sortrecords[0].filenamelist, s.sortrecords[0].filenamelist);
    EXPECT_EQ(t.sourcefolder, src);
    // The counts in the folder texts are not in the file; updateDisplay works them out from the
    // loaded records.
    t.tree.updateDisplay();
    EXPECT_EQ(t.tree.root()->children[0]->text, "A[1]");
}

TEST_F(Session, ChangedTreeOnDiskIsDetectedAndNothingIsWritten) {
    add("A");
    s.writeDataFile();
    const QByteArray saved = testsupport::readBytes(s.dataFilePath());
    QDir().mkpath(s.rootfolder + "/outside-made");
    SortSession t;
    t.setDestination(s.destinationfolder);
    EXPECT_FALSE(t.loadDataFile());
    EXPECT_TRUE(t.flagtreechanged);
    // A session that refused the tree must not save: its write would replace the good file with a
    // session that was not fully loaded. The bytes are compared to show that the file was not
    // touched.
    t.writeDataFile();
    EXPECT_EQ(testsupport::readBytes(s.dataFilePath()), saved);
}

// The tree-changed message names what differs and what to do with it; it never tells to delete
// the root folder, which holds every sorted photo (a stray folder removed, the session resumes).
TEST_F(Session, TreeChangedMessageNamesTheFoldersThatDiffer) {
    SortNode* a = add("A");
    s.addFolder(a, "A1");
    add("B");
    s.tree.selected = a;
    s.clickPhoto(1);
    s.writeDataFile();
    const QString r = s.rootfolder;
    // change alters the folders on disk and undo does what the message advises; named are the
    // paths the message must show.
    struct Case {
        const char* what;
        std::function<void()> change, undo;
        QStringList named;
        QString advice;
    };
    // A renamed folder looks like two differences, C as a stray and B as missing. Both are named,
    // and the advice is the one for a missing folder: put it back, not move it out.
    const Case cases[] = {
        {"stray", [&] { QDir().mkpath(r + "/他のソフト/下"); }, [&] { QDir(r + "/他のソフト").removeRecursively(); },
         {r + "/他のソフト"}, QStringLiteral("このフォルダを仕分け基フォルダの外へ移して")},
        {"missing", [&] { QDir(r + "/B").removeRecursively(); }, [&] { QDir().mkpath(r + "/B"); }, {r + "/B"},
         QStringLiteral("元の名前・場所に戻してから")},
        {"renamed", [&] { QDir().rename(r + "/B", r + "/C"); }, [&] { QDir().rename(r + "/C", r + "/B"); },
         {r + "/C", r + "/B"}, QStringLiteral("元の名前・場所に戻してから")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        // Each round loads with new sessions, one after the change and one after the undo, so
        // nothing of a refused load is carried on.
        SortSession t;
        t.setDestination(s.destinationfolder);
        ASSERT_FALSE(t.loadDataFile());
        const QString m = tree_changed_message(s.destinationfolder, t.treeDifference);
        EXPECT_TRUE(m.startsWith("只今\r   " + s.destinationfolder + "\rの所の仕分けを再開しようとしましたが")) << m.toStdString();
        // A named folder stands on its own line, after two full-width spaces and up to a \r.
        // Matching the \r too keeps a longer path from passing for the one wanted.
        for (const QString& n : c.named) EXPECT_TRUE(m.contains("　　" + n + "\r")) << m.toStdString();
        EXPECT_FALSE(m.contains(r + "/他のソフト/下")) << "only the uppermost stray is named";
        EXPECT_TRUE(m.contains(c.advice)) << m.toStdString();
        EXPECT_FALSE(m.contains(QStringLiteral("フォルダを削除した後"))) << m.toStdString();
        EXPECT_TRUE(m.endsWith(QStringLiteral("本ソフトを終了します。")));
        // Following the advice resumes the session whole.
        c.undo();
        SortSession u;
        u.setDestination(s.destinationfolder);
        ASSERT_TRUE(u.loadDataFile());
        ASSERT_EQ(u.sortrecords.size(), 1u);
        EXPECT_EQ(u.sortrecords[0].filenamelist, s.sortrecords[0].filenamelist);
    }
    // The whole destination moved: the place it was sorted at is named, nothing to delete.
    const QString moved = tmp.file("移した先");
    // The data file holds full paths, so after the move the folders it names are no longer found,
    // though none is missing from the moved tree.
    ASSERT_TRUE(QDir().rename(s.destinationfolder, moved));
    SortSession t;
    t.setDestination(moved);
    ASSERT_FALSE(t.loadDataFile());
    const QString m = tree_changed_message(moved, t.treeDifference);
    EXPECT_TRUE(m.contains("　　" + r + "\r")) << m.toStdString();
    EXPECT_FALSE(m.contains(QStringLiteral("外へ移して"))) << m.toStdString();
    // Moved back because TearDown reads the decoy at the old place.
    ASSERT_TRUE(QDir().rename(moved, s.destinationfolder));
}

// What a fresh start reads from the data file is the session as it stands: tree, records and
// source folder.
::testing::AssertionResult fileHoldsSession(const SortSession& s) {
    // The file is loaded into a session of its own, so nothing held in memory by s can hide what
    // was not written.
    SortSession t;
    t.setDestination(s.destinationfolder);
    // True is not enough by itself, as a damaged file also loads as a fresh start; the comparisons
    // below tell the two apart.
    if (!t.loadDataFile()) return ::testing::AssertionFailure() << "the saved tree differs from the disk";
    if (t.tree.nodepaths() != s.tree.nodepaths())
        return ::testing::AssertionFailure() << "folders: " << t.tree.nodepaths().join('|').toStdString();
    // Equal counts are needed before the loop, which uses one index for both lists.
    if (t.sortrecords.size() != s.sortrecords.size())
        return ::testing::AssertionFailure() << t.sortrecords.size() << " records, " << s.sortrecords.size() << " sorted";
    for (size_t i = 0; i < s.sortrecords.size(); ++i)
        if (t.sortrecords[i].motofilename != s.sortrecords[i].motofilename ||
            t.sortrecords[i].filenamelist != s.sortrecords[i].filenamelist)
            return ::testing::AssertionFailure() << "record " << i << ": " << t.sortrecords[i].filenamelist.join('|').toStdString();
    if (t.sourcefolder != s.sourcefolder) return ::testing::AssertionFailure() << "source " << t.sourcefolder.toStdString();
    return ::testing::AssertionSuccess();
}

// Every change is in the data file as soon as it is made, so a program killed at any moment
// starts again where it was (issue 96 E1).
TEST_F(Session, EveryChangeIsInTheDataFileAtOnce) {
    // Filled by the first step and used by later ones, so the steps have to run in the order
    // given.
    SortNode* a = nullptr;
    // Each step builds on those before it. The copy is taken back before sortAll, which is why
    // that copies 3 and not 2. The last step deletes 下, which addFolder left selected; 安全管理 itself
    // could not be deleted while it has a folder below. An ASSERT in a step leaves only that step,
    // not the test.
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"folder added", [&] { a = add("安全管理"); }},
        {"source folder", [&] { s.setSourceFolder(src); }},
        {"photo copied", [&] {
             s.tree.selected = a;
             ASSERT_EQ(s.clickPhoto(1), SortSession::ClickResult::Copied);
         }},
        {"copy taken back", [&] { ASSERT_EQ(s.clickPhoto(1), SortSession::ClickResult::Removed); }},
        {"all sorted", [&] { ASSERT_EQ(s.sortAll(), 3); }},
        {"folder below added", [&] { ASSERT_NE(s.addFolder(a, "下"), nullptr); }},
        {"folder deleted", [&] { ASSERT_TRUE(s.deleteSelectedFolder()); }},
    };
    for (const auto& [what, step] : steps) {
        SCOPED_TRACE(what);
        step();
        EXPECT_TRUE(fileHoldsSession(s));
        EXPECT_FALSE(s.unsaved);
    }
    // A failed save would have been told here.
    EXPECT_TRUE(ui.infos.isEmpty()) << ui.infos.join('|').toStdString();
}

// A data file that cannot be written is told once, not at every click; the change is kept as
// unsaved, and the next change that can be saved saves it all.
TEST_F(Session, ASaveThatFailsIsToldOnceAndTheNextSaveCatchesUp) {
    SortNode* a = add("A");
    // Adding A has already saved the file, so there is one to remove.
    ASSERT_TRUE(QFile::remove(s.dataFilePath()));
    ASSERT_TRUE(QDir().mkpath(s.dataFilePath()));  // a folder stands where the file goes
    s.tree.selected = a;
    // The copy itself succeeds and is reported so; the failed save shows only in unsaved,
    // saveFailure and the message.
    EXPECT_EQ(s.clickPhoto(1), SortSession::ClickResult::Copied);
    EXPECT_TRUE(s.unsaved);
    ASSERT_EQ(ui.infos.size(), 1);
    EXPECT_EQ(ui.infos[0], save_failed_message(s.dataFilePath(), s.saveFailure));
    EXPECT_TRUE(ui.infos[0].contains(s.dataFilePath()));
    EXPECT_FALSE(s.saveFailure.isEmpty());
    // This save fails as well, but the user already knows, so the number of messages stays at 1.
    EXPECT_EQ(s.clickPhoto(2), SortSession::ClickResult::Copied);
    EXPECT_EQ(ui.infos.size(), 1);
    ASSERT_TRUE(QDir(s.dataFilePath()).removeRecursively());
    // The way is free again. This save writes the whole session, so photos 1 and 2 reach the file
    // together with photo 3.
    EXPECT_EQ(s.clickPhoto(3), SortSession::ClickResult::Copied);
    EXPECT_FALSE(s.unsaved);
    EXPECT_TRUE(s.saveFailure.isEmpty());
    EXPECT_TRUE(fileHoldsSession(s));
    EXPECT_EQ(s.sortrecords.size(), 3u);
    // The root folder gone (a stick taken out) is a failure too, told again as a new one.
    const QString moved = tmp.file("外した");
    ASSERT_TRUE(QDir().rename(s.destinationfolder, moved));
    EXPECT_FALSE(s.saveChange());
    EXPECT_TRUE(s.saveFailure.contains(s.rootfolder)) << s.saveFailure.toStdString();
    // The save in between succeeded, so this failure counts as new and gives a second message.
    EXPECT_EQ(ui.infos.size(), 2);
    // Put back for TearDown, which reads the decoy in it.
    ASSERT_TRUE(QDir().rename(moved, s.destinationfolder));
}

// Copies deleted outside the program are named when the data file is read; they leave the
// records only when the user says so (issue 95 B4).
TEST_F(Session, CopiesGoneFromTheDiskLeaveTheRecordsOnlyWhenTheUserSaysSo) {
    s.tree.selected = add("A");
    s.clickPhoto(1);
    s.clickPhoto(2);
    const QString gone = s.sortrecords[0].filenamelist[0], kept = s.sortrecords[1].filenamelist[0];
    ASSERT_TRUE(QFile::remove(gone));
    // The いいえ round comes first: it leaves the missing copy in the records, so the はい round still
    // finds it and asks.
    for (const bool drop : {false, true}) {
        SCOPED_TRACE(drop ? "はい" : "いいえ");
        ui.questions.clear();
        ui.answer = drop;
        SortSession t;
        t.setDestination(s.destinationfolder);
        ASSERT_TRUE(t.loadDataFile());
        ASSERT_EQ(ui.questions.size(), 1);
        EXPECT_EQ(ui.questions[0], missing_copies_question({gone}));
        // Also after はい there are two records; the first merely has no copies left.
        ASSERT_EQ(t.sortrecords.size(), 2u);
        EXPECT_EQ(t.sortrecords[0].filenamelist, drop ? QStringList() : QStringList{gone});
        EXPECT_EQ(t.sortrecords[1].filenamelist, QStringList{kept});
    }
}

// Names and paths the sorter's files cannot hold are refused before anything is made: a tree
// folder (no folder left on disk), and a photo whose name holds such a character is not copied
// (issue 96 E3).
TEST_F(Session, WhatTheDataFileCannotHoldIsRefusedBeforeAnythingIsMade) {
    // The data file is written in CP932, which has no code for 𠮷 or for Hangul. The wave dash here
    // is U+301C, while Windows' CP932 table uses the look-alike U+FF5E, so it cannot be written
    // either.
    for (const QString& name : {QStringLiteral("𠮷田地区"), QStringLiteral("한국"), QStringLiteral("波〜線")}) {
        SCOPED_TRACE(name.toStdString());
        ui.infos.clear();
        EXPECT_EQ(add(name), nullptr);
        ASSERT_EQ(ui.infos.size(), 1);
        EXPECT_TRUE(ui.infos[0].startsWith(QStringLiteral("仕分け先フォルダ名に「"))) << ui.infos[0].toStdString();
        // The name is checked before the folder is made, so a refusal leaves no folder behind that
        // the saved tree does not know.
        EXPECT_FALSE(QFileInfo::exists(s.rootfolder + "/" + name));
    }
    EXPECT_EQ(s.tree.count(), 1);
    QStringList names;
    QString msg;
    bool info = false;
    // The check for several names at once refuses the whole input for one bad name, and names both
    // the character with its code point and the folder name it is in.
    EXPECT_FALSE(check_multi_foldernames({"安全管理", "𠮷田地区"}, &names, &msg, &info));
    EXPECT_TRUE(info);
    EXPECT_TRUE(msg.contains(QStringLiteral("「𠮷」(U+20BB7)"))) << msg.toStdString();
    EXPECT_TRUE(msg.contains(QStringLiteral("𠮷田地区"))) << msg.toStdString();

    sortertest::makeJpeg(src + QStringLiteral("/𠮷田.JPG"));
    s.list_photofolder(src);
    s.markSourceList();
    ASSERT_EQ(s.sourcephotolist.size(), 4);
    // Counted from 1 as clickPhoto does; the name sorts behind the three IMG_ photos.
    const int yoshida = 4;
    ASSERT_TRUE(get_realfilename(1, s.sourcephotolist[yoshida - 1]).endsWith(QStringLiteral("𠮷田.JPG")));
    SortNode* a = add("A");
    ui.infos.clear();
    EXPECT_EQ(s.clickPhoto(yoshida), SortSession::ClickResult::Refused);
    ASSERT_EQ(ui.infos.size(), 1);
    EXPECT_TRUE(ui.infos[0].contains(QStringLiteral("「𠮷」(U+20BB7)"))) << ui.infos[0].toStdString();
    EXPECT_TRUE(s.sourcephotolist[yoshida - 1].startsWith('_'));
    EXPECT_TRUE(filesIn(a).isEmpty());
    // sortAll is not stopped by the fourth photo: it copies the other three and names the one left
    // out in a single message.
    EXPECT_EQ(s.sortAll(), 3);
    EXPECT_EQ(filesIn(a), QStringList({"IMG_0001.JPG", "IMG_0002.JPG", "IMG_0003.JPG"}));
    ASSERT_EQ(ui.infos.size(), 2);
    EXPECT_TRUE(ui.infos[1].contains(QStringLiteral("𠮷田.JPG"))) << ui.infos[1].toStdString();
    EXPECT_FALSE(s.unsaved);
    EXPECT_TRUE(fileHoldsSession(s));
}

TEST_F(Session, DamagedDataFileIsKeptAndStartIsFresh) {
    add("A");
    // The fourth line should be the number of folders. Text there makes the read throw, and
    // loadDataFile turns that into a message and a fresh start.
    testsupport::writeBytes(s.dataFilePath(), "garbage\r\nmore\r\n仕分けツリー情報\r\nnot-a-number\r\n");
    SortSession t;
    t.setDestination(s.destinationfolder);
    EXPECT_TRUE(t.loadDataFile());
    EXPECT_TRUE(ui.infos.last().startsWith("仕分けデータファイルが壊れているため読み込めませんでした。"));
    // Root and A: the garbage names no folder, so A was taken from the disk.
    EXPECT_EQ(t.tree.count(), 2);
    EXPECT_TRUE(QFileInfo::exists(s.dataFilePath() + ".damaged"));
    EXPECT_TRUE(QFileInfo::exists(s.dataFilePath()));
}

// A data file cut short used to load with no records, and the next save kept that. It is now
// refused with the line, and the file as it was stays beside the fresh start.
TEST_F(Session, DataFileCutShortIsRefusedAndKeptAside) {
    add("A");
    // Two records with invented sources and no copies; they are there just to give the file a
    // second record to lose.
    s.sortrecords.resize(2);
    s.sortrecords[0].motofilename = "/pool/1.jpg";
    s.sortrecords[1].motofilename = "/pool/2.jpg";
    s.writeDataFile();
    const QByteArray whole = testsupport::readBytes(s.dataFilePath());
    // Cut exactly where the second record's source begins. The count still says 2, but the lines
    // end after the first record.
    const QByteArray cut = whole.left(whole.indexOf("/pool/2.jpg"));
    testsupport::writeBytes(s.dataFilePath(), cut);
    SortSession t;
    t.setDestination(s.destinationfolder);
    EXPECT_TRUE(t.loadDataFile());
    ASSERT_FALSE(ui.infos.isEmpty());
    EXPECT_TRUE(ui.infos.last().startsWith("仕分けデータファイルが壊れているため読み込めませんでした。"));
    EXPECT_TRUE(ui.infos.last().contains("行目")) << ui.infos.last().toStdString();
    // The first record was whole, yet it is not taken: a file cut short is refused altogether, not
    // loaded in part.
    EXPECT_TRUE(t.sortrecords.empty());
    // The file set aside is the cut one, byte for byte.
    EXPECT_EQ(testsupport::readBytes(s.dataFilePath() + ".damaged"), cut);
}

TEST_F(Session, TreeImagesAndFullPaths) {
    SortNode* a = add("A");
    SortNode* b = s.addFolder(a, "B");
    s.tree.expandAll();  // as after a build: every node expanded
    s.tree.updateDisplay();
    EXPECT_EQ(s.tree.root()->imageindex, 10);
    EXPECT_EQ(a->imageindex, 5);  // level 1, expanded
    EXPECT_EQ(b->imageindex, 6);  // level 2, expanded but nothing below: closed
    // Folding A changes its image from 5 to 4 once the display is updated.
    a->expanded = false;
    s.tree.updateDisplay();
    EXPECT_EQ(a->imageindex, 4);
    // The count in a node's text is no part of the folder name, so "B[4]" has to give the path
    // ending in /A/B.
    b->text = "B[4]";
    EXPECT_EQ(getfullpath(b, s.rootfolder), s.rootfolder + "/A/B");
    QString name, parent;
    // Without a slash the whole text is the name and the parent is empty.
    getlastfoldername("noslash", &name, &parent);
    EXPECT_EQ(name, "noslash");
    EXPECT_TRUE(parent.isEmpty());
}

TEST(FolderNames, SeveralNamesDialogCheck) {
    QStringList names;
    QString msg;
    bool info = false;
    // Blanks around a name are cut off, the full-width one too, and empty entries are skipped, so
    // three entries give two names.
    EXPECT_TRUE(check_multi_foldernames({" 安全管理　", "", "着工・竣工"}, &names, &msg, &info));
    EXPECT_EQ(names, QStringList({"安全管理", "着工・竣工"}));
    // Names differing only in case count as the same; the message shows the later spelling. info
    // stays false for a repeat and turns true for a forbidden character, as the next check shows.
    EXPECT_FALSE(check_multi_foldernames({"Abc", "aBC"}, &names, &msg, &info));
    EXPECT_EQ(msg, "下記の名前が重複しています。\r  aBC");
    EXPECT_FALSE(info);
    EXPECT_FALSE(check_multi_foldernames({"a", "b:c"}, &names, &msg, &info));
    EXPECT_TRUE(info);
    EXPECT_TRUE(msg.startsWith("下記のいずれかの禁止文字が含まれています。"));
    EXPECT_FALSE(check_multi_foldernames({".."}, &names, &msg, &info));
}
