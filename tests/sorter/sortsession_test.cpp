#include "../sorterdata/recordingui.h"
#include "sorter/sortsession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace sorter;
using sortertest::RecordingUi;
using testsupport::TempDir;

TEST(PhotoList, NumberedAndSortedIgnoringCase) {
    TempDir tmp;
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
    s.sourcephotolist = QStringList{"00001/old.jpg"};
    EXPECT_FALSE(s.list_photofolder(tmp.file("a.jpg")));
    EXPECT_TRUE(s.sourcephotolist.isEmpty());
    s.sourcephotolist = QStringList{"00001/old.jpg"};
    EXPECT_FALSE(s.list_photofolder(tmp.file("gone")));
    EXPECT_TRUE(s.sourcephotolist.isEmpty());
    EXPECT_TRUE(s.list_photofolder(tmp.path()));
    EXPECT_EQ(s.sourcephotolist, QStringList{"00001" + tmp.file("a.jpg")});
}

class Session : public ::testing::Test {
protected:
    void SetUp() override {
        sortertest::setupEnv(tmp.path());
        src = tmp.file("元写真");
        QDir().mkpath(src);
        for (const char* n : {"IMG_0001.JPG", "IMG_0002.JPG", "IMG_0003.JPG"}) sortertest::makeJpeg(src + "/" + n);
        QFile f(src + "/IMG_0001.JPG");
        f.open(QIODevice::ReadWrite);
        f.setFileTime(stamp, QFileDevice::FileModificationTime);
        f.close();
        testsupport::writeBytes(tmp.file("仕分け先/decoy.txt"), "decoy");
        QDir().mkpath(tmp.file("仕分け先"));
        testsupport::writeBytes(tmp.file("仕分け先/decoy.txt"), "decoy");
        s.setDestination(tmp.file("仕分け先"));
        s.loadDataFile();
        s.tree.updateDisplay();
        s.list_photofolder(src);
        s.markSourceList();
    }
    void TearDown() override { EXPECT_EQ(testsupport::readBytes(tmp.file("仕分け先/decoy.txt")), "decoy"); }
    SortNode* add(const QString& name) { return s.addFolder(s.tree.root(), name); }
    QStringList filesIn(SortNode* n) { return QDir(n->rec.fullpath).entryList(QDir::Files, QDir::Name); }

    TempDir tmp;
    RecordingUi ui;
    SortSession s;
    QString src;
    const QDateTime stamp = QDateTime::fromString("2013-02-03T04:05:06", Qt::ISODate);
};

TEST_F(Session, ClickCopiesKeepingDateThenSecondClickTakesItBack) {
    SortNode* a = add("安全管理");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(s.sourcephotolist[0].startsWith('_'));
    EXPECT_EQ(s.clickPhoto(1), SortSession::ClickResult::Copied);
    EXPECT_EQ(filesIn(a), QStringList{"IMG_0001.JPG"});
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
    ASSERT_EQ(s.sortrecords.size(), 1u);
    EXPECT_TRUE(s.sortrecords[0].filenamelist.isEmpty());
}

TEST_F(Session, ClashWithForeignFileGetsNumberedNames) {
    SortNode* a = add("A");
    testsupport::writeBytes(a->rec.fullpath + "/IMG_0001.JPG", "foreign");
    s.clickPhoto(1);
    testsupport::writeBytes(a->rec.fullpath + "/IMG_0002.JPG", "foreign");
    testsupport::writeBytes(a->rec.fullpath + "/IMG_0002-1.JPG", "foreign");
    s.clickPhoto(2);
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
    s.tree.selected = a;
    s.clickPhoto(2);
    s.tree.selected = b;
    s.clickPhoto(2);
    ASSERT_EQ(s.sortrecords.size(), 1u);
    EXPECT_EQ(s.sortrecords[0].filenamelist.size(), 2);
    EXPECT_EQ(s.folderLabel(src + "/IMG_0002.JPG"), "A■B");
    s.clickPhoto(2);  // B's copy back; still sorted through A
    EXPECT_FALSE(s.sourcephotolist[1].startsWith('_'));
    EXPECT_EQ(s.folderLabel(src + "/IMG_0002.JPG"), "A");
}

TEST_F(Session, RefusalsCopyNothing) {
    s.tree.selected = s.tree.root();
    EXPECT_EQ(s.clickPhoto(1), SortSession::ClickResult::Refused);
    EXPECT_EQ(s.sortAll(), -1);
    EXPECT_EQ(ui.plains, QStringList({"仕分け基フォルダには写真を仕分けできません。", "【仕分け基フォルダ】には写真を仕分けできません。"}));
    SortNode* k = add("工事写真帳データ");
    EXPECT_EQ(s.clickPhoto(1), SortSession::ClickResult::Refused);
    EXPECT_TRUE(filesIn(k).isEmpty());
    EXPECT_EQ(s.clickPhoto(99), SortSession::ClickResult::Nothing);
    EXPECT_TRUE(s.sortrecords.empty());
}

TEST_F(Session, SortAllTwiceCopiesNothingNew) {
    SortNode* a = add("A");
    s.clickPhoto(3);
    EXPECT_EQ(s.sortAll(), 2);
    EXPECT_EQ(ui.questions.last(), "今仕分け対象としている写真をすべて\r   【A】\rに仕分けてよろしいですか？");
    EXPECT_EQ(filesIn(a), QStringList({"IMG_0001.JPG", "IMG_0002.JPG", "IMG_0003.JPG"}));
    EXPECT_EQ(s.sortAll(), 0);
    EXPECT_EQ(filesIn(a).size(), 3);
    EXPECT_EQ(a->text, "A[3]");
    for (const QString& e : s.sourcephotolist) EXPECT_FALSE(e.startsWith('_'));
    ui.answer = false;
    SortNode* b = add("B");
    EXPECT_EQ(s.sortAll(), -1);
    EXPECT_TRUE(filesIn(b).isEmpty());
}

TEST_F(Session, AddFolderRefusesDotsAndDoesNotDuplicate) {
    EXPECT_EQ(add(".."), nullptr);
    EXPECT_EQ(add("."), nullptr);
    EXPECT_EQ(add("a/b"), nullptr);
    EXPECT_EQ(s.tree.count(), 1);
    SortNode* a = add("安全管理");
    EXPECT_EQ(add("安全管理"), a);
    EXPECT_EQ(s.tree.count(), 2);
    // A file in the way: no node, a message.
    testsupport::writeBytes(s.rootfolder + "/file", "f");
    EXPECT_EQ(add("file"), nullptr);
    EXPECT_EQ(ui.infos.last(), "error #8854-2 " + s.rootfolder + "/file");
    EXPECT_EQ(s.tree.count(), 2);
}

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
    EXPECT_TRUE(ui.questions.last().contains("このフォルダには仕分けした写真も含まれています。"));
    EXPECT_FALSE(QFileInfo::exists(s.rootfolder + "/A/A1"));
    EXPECT_EQ(s.tree.count(), 2);
    s.markSourceList();
    EXPECT_TRUE(s.sourcephotolist[0].startsWith('_'));
    EXPECT_TRUE(s.sortrecords[0].filenamelist.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(s.rootfolder));
}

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
    s.sourcefolder = src;
    s.writeDataFile();

    SortSession t;
    t.setDestination(s.destinationfolder);
    ASSERT_TRUE(t.loadDataFile());
    EXPECT_EQ(t.tree.nodepaths(), s.tree.nodepaths());
    ASSERT_EQ(t.sortrecords.size(), 1u);
    EXPECT_EQ(t.sortrecords[0].filenamelist, s.sortrecords[0].filenamelist);
    EXPECT_EQ(t.sourcefolder, src);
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
    t.writeDataFile();
    EXPECT_EQ(testsupport::readBytes(s.dataFilePath()), saved);
    EXPECT_TRUE(tree_changed_message("/D").startsWith("只今\r   /D\rの所の仕分けを再開しようとしましたが"));
}

TEST_F(Session, DamagedDataFileIsKeptAndStartIsFresh) {
    add("A");
    testsupport::writeBytes(s.dataFilePath(), "garbage\r\nmore\r\n仕分けツリー情報\r\nnot-a-number\r\n");
    SortSession t;
    t.setDestination(s.destinationfolder);
    EXPECT_TRUE(t.loadDataFile());
    EXPECT_TRUE(ui.infos.last().startsWith("仕分けデータファイルが壊れているため読み込めませんでした。"));
    EXPECT_EQ(t.tree.count(), 2);
    EXPECT_TRUE(QFileInfo::exists(s.dataFilePath() + ".damaged"));
    EXPECT_TRUE(QFileInfo::exists(s.dataFilePath()));
}

// A data file cut short used to load with no records, and the next save kept that. It is now
// refused with the line, and the file as it was stays beside the fresh start.
TEST_F(Session, DataFileCutShortIsRefusedAndKeptAside) {
    add("A");
    s.sortrecords.resize(2);
    s.sortrecords[0].motofilename = "/pool/1.jpg";
    s.sortrecords[1].motofilename = "/pool/2.jpg";
    s.writeDataFile();
    const QByteArray whole = testsupport::readBytes(s.dataFilePath());
    const QByteArray cut = whole.left(whole.indexOf("/pool/2.jpg"));
    testsupport::writeBytes(s.dataFilePath(), cut);
    SortSession t;
    t.setDestination(s.destinationfolder);
    EXPECT_TRUE(t.loadDataFile());
    ASSERT_FALSE(ui.infos.isEmpty());
    EXPECT_TRUE(ui.infos.last().startsWith("仕分けデータファイルが壊れているため読み込めませんでした。"));
    EXPECT_TRUE(ui.infos.last().contains("行目")) << ui.infos.last().toStdString();
    EXPECT_TRUE(t.sortrecords.empty());
    EXPECT_EQ(testsupport::readBytes(s.dataFilePath() + ".damaged"), cut);
}

TEST_F(Session, TreeImagesAndFullPaths) {
    SortNode* a = add("A");
    SortNode* b = s.addFolder(a, "B");
    s.tree.updateDisplay();
    EXPECT_EQ(s.tree.root()->imageindex, 10);
    EXPECT_EQ(a->imageindex, 5);  // level 1, expanded
    EXPECT_EQ(b->imageindex, 6);  // level 2, leaf: not expanded
    b->text = "B[4]";
    EXPECT_EQ(getfullpath(b, s.rootfolder), s.rootfolder + "/A/B");
    QString name, parent;
    getlastfoldername("noslash", &name, &parent);
    EXPECT_EQ(name, "noslash");
    EXPECT_TRUE(parent.isEmpty());
}

TEST(FolderNames, SeveralNamesDialogCheck) {
    QStringList names;
    QString msg;
    bool info = false;
    EXPECT_TRUE(check_multi_foldernames({" 安全管理　", "", "着工・竣工"}, &names, &msg, &info));
    EXPECT_EQ(names, QStringList({"安全管理", "着工・竣工"}));
    EXPECT_FALSE(check_multi_foldernames({"Abc", "aBC"}, &names, &msg, &info));
    EXPECT_EQ(msg, "下記の名前が重複しています。\r  aBC");
    EXPECT_FALSE(info);
    EXPECT_FALSE(check_multi_foldernames({"a", "b:c"}, &names, &msg, &info));
    EXPECT_TRUE(info);
    EXPECT_TRUE(msg.startsWith("下記のいずれかの禁止文字が含まれています。"));
    EXPECT_FALSE(check_multi_foldernames({".."}, &names, &msg, &info));
}
