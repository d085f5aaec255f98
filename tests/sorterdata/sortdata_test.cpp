/*
 * Stores sort data and the destination list as CP932 lines and reads them back, from the writer's
 * own output or from lines set by hand. The sort data is positional: version, root, a header with
 * the count of nodes and their paths, a header with the count of records and two lines for each,
 * then a header and the source folder. The tests separate two kinds of trouble: a wrong header or
 * an empty record count is told in a box, while an impossible count, a cut file or unreadable text
 * raises an error. The recording screen collects the boxes, so a test can also prove that none was
 * shown.
 */
#include "platform/cp932.h"
#include "recordingui.h"
#include "platform/errorchain.h"
#include "sorterdata/sortdata.h"

#include <QDir>
#include <QFileInfo>
#include <functional>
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
    // Four lines up to the node count, two nodes, header and record count, two lines for each of
    // two records, then header and source folder: 4 + 2 + 2 + 4 + 2 = 14.
    ASSERT_EQ(lines.size(), 14);
    EXPECT_EQ(lines[0], kVersionText);
    EXPECT_EQ(lines[2], "仕分けツリー情報");
    // Every copy is closed by the mark "!%, the last one included. A record without copies still
    // writes its empty second line, as the reader takes records in pairs of lines.
    EXPECT_EQ(lines[9], copy1 + "\"!%");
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

// Copies whose files are gone are read and kept (a save must not lose them unasked); they are
// named for the question, and only a yes drops them.
TEST(SortData, CopiesGoneFromTheDiskAreKeptAndNamed) {
    TempDir tmp;
    RecordingUi ui;
    const QString path = tmp.file("d.txt");
    const QString gone = tmp.file("gone.jpg"), here = tmp.file("here.jpg"), gone2 = tmp.file("gone2.jpg");
    testsupport::writeBytes(here, "h");
    // What follows the last "!% mark is not a finished entry: trailing.jpg is dropped on reading,
    // while the two closed paths before it are kept whether or not their files exist.
    plat::writeCp932Lines(path, {"v", "r", "仕分けツリー情報", "1", "r", "写真仕分け結果", "2", "m.jpg",
                                 gone + "\"!%" + here + "\"!%" + tmp.file("trailing.jpg"), "n.jpg", gone2 + "\"!%",
                                 "写真元フォルダ", ""});
    SortDataContent c = read_sortdatafile(path);
    ASSERT_EQ(c.records.size(), 2u);
    EXPECT_EQ(c.records[0].filenamelist, QStringList({gone, here}));
    EXPECT_EQ(c.records[1].filenamelist, QStringList{gone2});
    EXPECT_TRUE(c.sourcefolder.isEmpty());
    const QStringList missing = missing_copies(c.records);
    EXPECT_EQ(missing, QStringList({gone, gone2}));
    const QString q = missing_copies_question(missing);
    EXPECT_TRUE(q.contains(gone) && q.contains(gone2) && !q.contains(here)) << q.toStdString();
    EXPECT_TRUE(q.contains(QStringLiteral("2 枚"))) << q.toStdString();
    // The upper-case path shows that copies are matched without regard to case. The second record
    // loses its only copy but stays as a record, so its source photo is still known.
    drop_copies(c.records, {gone.toUpper(), gone2});
    EXPECT_EQ(c.records[0].filenamelist, QStringList{here});
    EXPECT_TRUE(c.records[1].filenamelist.isEmpty());
    EXPECT_EQ(c.records.size(), 2u);

    write_sortdatafile(path, "r", {"r"}, {}, "");
    c = read_sortdatafile(path);
    EXPECT_TRUE(c.records.empty());
    EXPECT_EQ(plat::readCp932Lines(path).mid(5), QStringList({"写真仕分け結果", "0", "写真元フォルダ", ""}));
}

// Headers are checked by their place, so a wrong text costs one box and the count below it is
// still read. The version line "v" raises no box.
TEST(SortData, BadHeadersAreReportedAndReadingGoesOn) {
    TempDir tmp;
    RecordingUi ui;
    const QString path = tmp.file("d.txt");
    plat::writeCp932Lines(path, {"v", "r", "xx", "1", "r", "yy", "1", "m.jpg", "", "zz", "/src"});
    const SortDataContent c = read_sortdatafile(path);
    EXPECT_EQ(ui.plains, QStringList({"error#5532", "error#8881", "error#66432"}));
    EXPECT_EQ(c.nodepaths, QStringList{"r"});
    EXPECT_EQ(c.records.size(), 1u);
    EXPECT_EQ(c.sourcefolder, "/src");
}

// An empty record count differs from a wrong one: it gives a box and ends the reading quietly, so
// "/src" further down is never reached. Nodes read before it are not affected.
TEST(SortData, EmptyRecordCountStopsReading) {
    TempDir tmp;
    RecordingUi ui;
    const QString path = tmp.file("d.txt");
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
    // 999999 is a number, but the file has no such number of lines left; it must be refused like
    // the two texts that do not convert.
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
    // A destination is live only if it holds this subfolder. The folder "gone" exists but lacks
    // it, so it counts as not found, just like the path on the stick.
    QDir().mkpath(a + "/仕分け基フォルダ");
    QDir().mkpath(b + "/仕分け基フォルダ");
    QDir().mkpath(gone);
    const QString stick = "/media/usb0/現場";
    write_destinationlist(tmp.path(), {b, gone, a, b, stick, gone.toUpper()});
    QStringList notFound;
    // Of b, gone, a, b, stick and GONE, the second b and the upper-case GONE are repeats. The rest
    // keep their order, split into the live and the missing.
    EXPECT_EQ(read_destinationlist(tmp.path(), nullptr, &notFound), QStringList({b, a}));
    // Those not found now are told, once each, for the question before the list is written.
    EXPECT_EQ(notFound, QStringList({gone, stick}));
    const QString q = gone_destinations_question(notFound);
    EXPECT_TRUE(q.contains(gone) && q.contains(stick)) << q.toStdString();
    EXPECT_TRUE(q.contains(QStringLiteral("2 個"))) << q.toStdString();
    EXPECT_TRUE(read_destinationlist(tmp.file("none")).isEmpty());
    // Set to true first, so that the false afterwards proves the function writes the flag even
    // when there is no list.
    bool unreadable = true;
    read_destinationlist(tmp.file("none"), &unreadable);
    EXPECT_FALSE(unreadable);
    // A list that is there but cannot be read is told apart from no list.
    const QString blocked = tmp.file("blocked");
    // A folder bearing the list's name exists but cannot be opened as a file, which gives an
    // unreadable list without touching permissions.
    QDir().mkpath(blocked + "/" + kDestinationListName);
    EXPECT_TRUE(read_destinationlist(blocked, &unreadable).isEmpty());
    EXPECT_TRUE(unreadable);
    EXPECT_TRUE(unreadable_destinationlist_message(blocked).contains(blocked + "/" + kDestinationListName));
}

// A file cut anywhere is refused naming the file and the line: reading on with empty lines would
// give fewer records, which the next save would then keep.
TEST(SortData, FileCutShortIsRefused) {
    TempDir tmp;
    RecordingUi ui;
    const QString path = tmp.file("d.txt");
    const QStringList whole = {"v", "r", "仕分けツリー情報", "2", "r", "r/a", "写真仕分け結果", "2",
                               "m1.jpg", "", "m2.jpg", "", "写真元フォルダ", "/src"};
    plat::writeCp932Lines(path, whole);
    // The whole file must read well first; otherwise the refusals below could have some other
    // cause.
    ASSERT_EQ(read_sortdatafile(path).records.size(), 2u);
    // Cuts of 1 to 13 lines out of 14 cover each section. With 12 lines both records are complete,
    // yet the file is refused because the source folder is still to come.
    for (int keep = 1; keep < whole.size(); ++keep) {
        plat::writeCp932Lines(path, whole.mid(0, keep));
        // Cleared for each cut, so that a box shown before the error is raised is noticed for the
        // very length that caused it.
        ui.plains.clear();
        try {
            read_sortdatafile(path);
            ADD_FAILURE() << "read with " << keep << " lines";
        } catch (const plat::Error& e) {
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("行目"))) << e.message().toStdString();
        }
        EXPECT_TRUE(ui.plains.isEmpty()) << keep;
    }
}

TEST(SortData, CountsBeyondTheFileAreRefusedWithTheirValue) {
    TempDir tmp;
    RecordingUi ui;
    const QString path = tmp.file("d.txt");
    struct Case {
        QStringList lines;
        const char* value;
    };
    // The third case announces 3 records, which need 6 lines, where only 4 follow. The last value
    // does not fit a 32-bit int, so the message has to quote the text of the line and not a
    // converted number.
    const Case cases[] = {
        {{"v", "r", "仕分けツリー情報", "2147483647", "r", "写真仕分け結果", "0", "写真元フォルダ", ""}, "2147483647"},
        {{"v", "r", "仕分けツリー情報", "-1", "写真仕分け結果", "0", "写真元フォルダ", ""}, "-1"},
        {{"v", "r", "仕分けツリー情報", "1", "r", "写真仕分け結果", "3", "m.jpg", "", "写真元フォルダ", ""}, "3"},
        {{"v", "r", "仕分けツリー情報", "1", "r", "写真仕分け結果", "99999999999", "写真元フォルダ", ""}, "99999999999"},
    };
    for (const Case& c : cases) {
        plat::writeCp932Lines(path, c.lines);
        try {
            read_sortdatafile(path);
            ADD_FAILURE() << c.value;
        } catch (const plat::Error& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("「%1」").arg(c.value))) << e.message().toStdString();
        }
    }
}

// Paths CP932 cannot hold are refused on writing, and the file already there stays as it was.
TEST(SortData, PathsWithoutACp932FormAreNotWritten) {
    TempDir tmp;
    RecordingUi ui;
    const QString path = tmp.file("d.txt");
    write_sortdatafile(path, "r", {"r"}, {}, "/src");
    const QByteArray before = testsupport::readBytes(path);
    std::vector<tdata> recs(1);
    recs[0].motofilename = QStringLiteral("/写真/😀.jpg");
    // One bad text for each place a path is stored: a record, a node and the source folder. The
    // carriage return has a CP932 form but would split the line when it is read.
    for (const auto& write : std::vector<std::function<void()>>{
             [&] { write_sortdatafile(path, "r", {"r"}, recs, "/src"); },
             [&] { write_sortdatafile(path, "r", {QStringLiteral("r/한국")}, {}, "/src"); },
             [&] { write_sortdatafile(path, "r", {"r"}, {}, QStringLiteral("/src\r/x")); }}) {
        try {
            write();
            ADD_FAILURE() << "written";
        } catch (const plat::Error& e) {
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
        }
        // The good file written at the start must survive byte for byte, so the texts have to be
        // checked before the file is replaced.
        EXPECT_EQ(testsupport::readBytes(path), before);
    }
    try {
        // One bad entry refuses the whole list, the good one included, and leaves no partly
        // written file behind.
        write_destinationlist(tmp.path(), {tmp.file("先"), QStringLiteral("/先/🙂")});
        ADD_FAILURE() << "destination list written";
    } catch (const plat::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("🙂"))) << e.message().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/" + kDestinationListName));
}

// Bytes that mean nothing in CP932 and a CR inside a line are refused naming the line and its
// value: read as U+FFFD they would name another path, which the next save would keep.
TEST(SortData, UndecodableBytesAreRefusedWithLineAndValue) {
    TempDir tmp;
    RecordingUi ui;
    const QString path = tmp.file("d.txt");
    const struct {
        QByteArray bytes;
        QString where;
    } cases[] = {
        {"v\r\nr\r\n\xe4\xbb\x95\r\n", QStringLiteral("3 行目")},  // UTF-8 read as CP932: a lone lead byte at the end
        {"v\r\nr\r\n\x8e\xd4\x82\xaf\r\n0\r\n\x82\r\n", QStringLiteral("5 行目")},
        {"v\r\n/photos/\x81\x7f.jpg\r\n", QStringLiteral("2 行目「/photos/")},
        {"v\r\n/a\rb\r\n", QStringLiteral("2 行目「/a(CR)b」")},
    };
    for (const auto& c : cases) {
        // Written as raw bytes, since encoding text to CP932 could not produce these sequences. In
        // the third case only the start of the line is compared, up to the bytes that cannot be
        // read; in the fourth the carriage return is shown as "(CR)".
        ASSERT_TRUE(testsupport::writeBytes(path, c.bytes));
        try {
            read_sortdatafile(path);
            ADD_FAILURE() << "read " << c.bytes.toStdString();
        } catch (const plat::Error& e) {
            EXPECT_TRUE(e.message().contains(c.where)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(path));
            EXPECT_TRUE(e.message().contains(QStringLiteral("Shift_JIS として読めない文字")));
        }
    }
}
