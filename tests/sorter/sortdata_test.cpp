/*
 * Writes and reads back the sorter's two text files: the data file, with its folder tree, copy
 * records and source folder, and the list of destinations. The data file is read by position:
 * version, root, tree header, count, folder paths, result header, count, two lines for a record,
 * source header, source folder. The tests on faulty content therefore write their lines by hand,
 * with one place wrong at a time or several. A RecordingUi collects the messages a data-file read
 * gives.
 */
#include "platform/cp932.h"
#include "recordingui.h"
#include "sorter/sortdata.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace sorter;
using sortertest::RecordingUi;
using testsupport::TempDir;

TEST(SortData, RoundTripWithJapanesePathsAndBlanks) {
    TempDir tmp;
    RecordingUi ui;
    const QString root = tmp.file("仕分け 先/仕分け基フォルダ");
    QDir().mkpath(root + "/安全 管理");
    const QString copy1 = root + "/安全 管理/写真 1.JPG";
    testsupport::writeBytes(copy1, "c");
    std::vector<tdata> recs(2);
    recs[0].motofilename = tmp.file("元 写真/写真 1.JPG");
    recs[0].filenamelist = {copy1};
    recs[1].motofilename = tmp.file("元 写真/写真 2.JPG");  // copies all gone
    const QString path = root + "/" + kSortDataFileName;
    write_sortdatafile(path, root, {root, root + "/安全 管理"}, recs, tmp.file("元 写真"));

    const QStringList lines = plat::readCp932Lines(path);
    ASSERT_EQ(lines.size(), 14);
    EXPECT_EQ(lines[0], kVersionText);
    EXPECT_EQ(lines[2], "仕分けツリー情報");
    EXPECT_EQ(lines[9], copy1 + "\"!%");
    // A record without copies still takes its second line, left blank, so that the lines after it
    // keep their places.
    EXPECT_EQ(lines[11], "");
    EXPECT_TRUE(testsupport::readBytes(path).contains("\r\n"));

    const SortDataContent c = read_sortdatafile(path);
    EXPECT_TRUE(ui.plains.isEmpty());
    EXPECT_EQ(c.nodepaths, QStringList({root, root + "/安全 管理"}));
    ASSERT_EQ(c.records.size(), 2u);
    EXPECT_EQ(c.records[0].motofilename, recs[0].motofilename);
    EXPECT_EQ(c.records[0].filenamelist, QStringList{copy1});
    EXPECT_TRUE(c.records[1].filenamelist.isEmpty());
    EXPECT_EQ(c.sourcefolder, tmp.file("元 写真"));
}

TEST(SortData, EmptyRecordsAndDroppedCopies) {
    TempDir tmp;
    RecordingUi ui;
    const QString path = tmp.file("d.txt");
    const QString gone = tmp.file("gone.jpg"), here = tmp.file("here.jpg");
    testsupport::writeBytes(here, "h");
    // Of the three names, here.jpg alone has both a file and the closing mark; gone.jpg has the
    // mark but no file, trailing.jpg has neither.
    plat::writeCp932Lines(path, {"v", "r", "仕分けツリー情報", "1", "r", "写真仕分け結果", "1", "m.jpg",
                                 gone + "\"!%" + here + "\"!%" + tmp.file("trailing.jpg"), "写真元フォルダ", ""});
    SortDataContent c = read_sortdatafile(path);
    ASSERT_EQ(c.records.size(), 1u);
    EXPECT_EQ(c.records[0].filenamelist, QStringList{here});
    EXPECT_TRUE(c.sourcefolder.isEmpty());

    write_sortdatafile(path, "r", {"r"}, {}, "");
    c = read_sortdatafile(path);
    EXPECT_TRUE(c.records.empty());
    EXPECT_EQ(plat::readCp932Lines(path).mid(5), QStringList({"写真仕分け結果", "0", "写真元フォルダ", ""}));
}

TEST(SortData, BadHeadersAreReportedAndReadingGoesOn) {
    TempDir tmp;
    RecordingUi ui;
    const QString path = tmp.file("d.txt");
    // xx, yy and zz stand where the three headers belong. Each gives its own message, in file
    // order, and the lines behind them are still taken by position.
    plat::writeCp932Lines(path, {"v", "r", "xx", "1", "r", "yy", "1", "m.jpg", "", "zz", "/src"});
    const SortDataContent c = read_sortdatafile(path);
    EXPECT_EQ(ui.plains, QStringList({"error#5532", "error#8881", "error#66432"}));
    EXPECT_EQ(c.nodepaths, QStringList{"r"});
    EXPECT_EQ(c.records.size(), 1u);
    EXPECT_EQ(c.sourcefolder, "/src");
}

TEST(SortData, EmptyRecordCountStopsReading) {
    TempDir tmp;
    RecordingUi ui;
    const QString path = tmp.file("d.txt");
    // An empty count is told and ends the read there, so /src behind it is not taken.
    plat::writeCp932Lines(path, {"v", "r", "仕分けツリー情報", "1", "r", "写真仕分け結果", "", "写真元フォルダ", "/src"});
    const SortDataContent c = read_sortdatafile(path);
    EXPECT_EQ(ui.plains, QStringList{"error#9876"}) << plat::readCp932Lines(path).join('|').toStdString();
    EXPECT_TRUE(c.records.empty());
    EXPECT_TRUE(c.sourcefolder.isEmpty());
}

TEST(SortData, CountThatIsNoNumberRaises) {
    TempDir tmp;
    RecordingUi ui;
    const QString path = tmp.file("d.txt");
    // abc and x1 are no numbers; 999999 is one, but no such number of lines follows. Unlike an
    // empty count, these throw.
    for (const QStringList& lines : {QStringList{"v", "r", "仕分けツリー情報", "abc"},
                                     QStringList{"v", "r", "仕分けツリー情報", "999999"},
                                     QStringList{"v", "r", "仕分けツリー情報", "0", "写真仕分け結果", "x1"}}) {
        plat::writeCp932Lines(path, lines);
        EXPECT_THROW(read_sortdatafile(path), plat::Error) << lines.join('|').toStdString();
    }
}

TEST(SortData, DestinationListKeepsFirstOfEachFolderAndOnlyLiveOnes) {
    TempDir tmp;
    const QString a = tmp.file("先 A"), b = tmp.file("先B"), gone = tmp.file("gone");
    QDir().mkpath(a + "/仕分け基フォルダ");
    QDir().mkpath(b + "/仕分け基フォルダ");
    QDir().mkpath(gone);
    // gone exists but holds no 仕分け基フォルダ, so it drops out; the second b is a repeat. What is left
    // keeps the written order, b before a.
    write_destinationlist(tmp.path(), {b, gone, a, b});
    EXPECT_EQ(read_destinationlist(tmp.path()), QStringList({b, a}));
    EXPECT_TRUE(read_destinationlist(tmp.file("none")).isEmpty());
}
