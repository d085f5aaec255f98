/*
 * Exercises the loading of the phrase master, one CP932 text file that is split into many small
 * files: phrases per work type in the folder 語句マスター, classifications in phrase_folder() and their
 * phrase groups in phrase_group_folder(). Each test writes a master, runs the load and reads the
 * resulting files back, while the dialogs passed in leave their texts in messages. A false result
 * means the load was refused, but a true one can still come with an error message. Tests about
 * refused input first load a good master, so that there is earlier output which must survive.
 */
#include "inputassist/gokumaster.h"
#include "inputassist/rulesfile.h"
#include "platform/cp932.h"
#include "testenv.h"

using namespace t4;

namespace {
class GokuMasterTest : public iatest::IaFixture {
protected:
    // The master file and the output folder 語句マスター lie side by side in the test's folder and
    // differ only in the ".txt".
    QString master() { return dir.file("語句マスター.txt"); }
    QStringList lines(const QString& p) { return plat::readCp932Lines(p); }
};
}  // namespace

TEST_F(GokuMasterTest, RevisionLayout) {
    // The first part gives 土工 one title phrase and one other phrase, with a blank line between
    // that must not count as a phrase. The second part has one classification with nine group
    // slots, then the groups themselves: g1 with its count written with leading spaces, and g0
    // with no phrases at all.
    plat::writeCp932Lines(master(), {"入力語句マスター　revision 1", "**工種名**", "土工", "**タイトル部用語句**", "掘削",
                                     "", "**タイトル部以外用語句**", "盛土", "**工種名**", "空工種", "以下第２方式",
                                     "#", "分類A", "（未指定）", "g1", "", "写真-大分類", "写真区分", "", "", "", "",
                                     "以下語句群リスト", "#", "g1", "  2", "p1", "p2", "#", "g0", "0"});
    ASSERT_TRUE(goku_master_load(dialogs));
    // 空工種 has no phrases and is left out of the list.
    EXPECT_EQ(lines(dir.file("語句マスター/kousyulist.txt")), QStringList{"土工"});
    // Each section is stored as its count followed by its phrases, title phrases first: 1, 掘削,
    // then 1, 盛土.
    EXPECT_EQ(lines(dir.file("語句マスター/土工.txt")), (QStringList{"1", "掘削", "1", "盛土"}));
    EXPECT_EQ(lines(phrase_folder() + "/kousyulist.txt"), QStringList{"分類A"});
    // Blank slots are kept, so the position of a line in this file tells which slot it belongs to.
    EXPECT_EQ(lines(phrase_folder() + "/分類A.txt").size(), 9);
    EXPECT_EQ(lines(phrase_folder() + "/gokugunlist.txt"), (QStringList{"（未指定）", "g1", "g0"}));
    EXPECT_EQ(lines(phrase_group_folder() + "/g1.txt"), (QStringList{"p1", "p2"}));
    // A group with the count 0 still gets its file.
    EXPECT_TRUE(QFileInfo::exists(phrase_group_folder() + "/g0.txt"));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(GokuMasterTest, NoPartTwoWritesTheSamplePhraseMaster) {
    plat::writeCp932Lines(master(), {"revision", "**工種名**", "x", "**タイトル部用語句**", "t"});
    ASSERT_TRUE(goku_master_load(dialogs));
    // The missing second part is reported, yet the load succeeds, because the sample stands in for
    // it.
    EXPECT_EQ(messages, QStringList{"error #83403"});
    EXPECT_EQ(lines(phrase_folder() + "/kousyulist.txt"), (QStringList{"工種1", "工種2"}));
    // Index 8 is the ninth and last slot. value() returns an empty string when the list is too
    // short, so a short file fails the comparison instead of stopping the run.
    EXPECT_EQ(lines(phrase_folder() + "/工種2.txt").value(8), "語句群29");
    EXPECT_EQ(lines(phrase_group_folder() + "/語句群13.txt"),
              (QStringList{"語句131", "語句132", "語句133", "語句134", "語句135"}));
    // Two work types with nine groups each, plus the leading （未指定） entry, come to 19.
    EXPECT_EQ(lines(phrase_folder() + "/gokugunlist.txt").size(), 19);
}

TEST_F(GokuMasterTest, OlderLayoutAndErrors) {
    // In this layout "#" introduces a work type, followed by a counted list of title phrases and a
    // counted list of the others: 1 with a, then 2 with b and c.
    plat::writeCp932Lines(master(), {"old", "#", "土工", "1", "a", "2", "b", "c", "以下第２方式", "以下語句群リスト"});
    ASSERT_TRUE(goku_master_load(dialogs));
    // Counts from this layout are written padded to five characters, unlike the bare "1" of the
    // revision layout.
    EXPECT_EQ(lines(dir.file("語句マスター/土工.txt")), (QStringList{"    1", "a", "    2", "b", "c"}));
    // With no groups in the master the list still holds its fixed first entry.
    EXPECT_EQ(lines(phrase_folder() + "/gokugunlist.txt"), QStringList{"（未指定）"});
    plat::writeCp932Lines(master(), {"old", "土工", "x"});
    EXPECT_FALSE(goku_master_load(dialogs));
    // messages is not cleared between the two loads, so this exact match also shows that the first
    // one reported nothing.
    EXPECT_EQ(messages, QStringList{"error #8302"});
    QFile::remove(master());
    EXPECT_FALSE(goku_master_load(dialogs));
    EXPECT_TRUE(messages.last().startsWith("error #134 下記のファイルが開けられません。\r"));
}

// The phrase master file there but unreadable is said, and nothing is written: read as empty it
// would have put the sample phrase master over the user's phrase folders.
TEST_F(GokuMasterTest, UnreadableMasterIsToldAndWritesNothing) {
    plat::writeCp932Lines(master(), {"revision", "以下第２方式", "#", "分類A", "g1", "", "", "", "", "", "", "", "",
                                     "以下語句群リスト", "#", "g1", "1", "p1"});
    ASSERT_TRUE(goku_master_load(dialogs));
    const QByteArray kousyu = testsupport::readBytes(phrase_folder() + "/kousyulist.txt");
    // A folder in place of the file makes the path exist and yet be unreadable, whatever rights
    // the user running the test has.
    ASSERT_TRUE(QFile::remove(master()) && QDir().mkpath(master()));
    messages.clear();
    EXPECT_FALSE(goku_master_load(dialogs));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("ファイルの代わりにフォルダがあります")) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QDir::toNativeSeparators(master()))) << messages[0].toStdString();
    EXPECT_EQ(testsupport::readBytes(phrase_folder() + "/kousyulist.txt"), kousyu);
    // 工種1 is one of the work types of the sample master, so its file would be there if the sample
    // had been written.
    EXPECT_FALSE(QFileInfo::exists(phrase_folder() + "/工種1.txt"));
}

// A phrase master saved as UTF-8 is refused as it stands, naming why, and writes nothing: read
// as CP932 it would fill the phrase folders with "?".
TEST_F(GokuMasterTest, AMasterThatIsNotCp932IsRefusedAndWritesNothing) {
    plat::writeCp932Lines(master(), {"revision", "以下第２方式", "#", "分類A", "g1", "", "", "", "", "", "", "", "",
                                     "以下語句群リスト", "#", "g1", "1", "p1"});
    ASSERT_TRUE(goku_master_load(dialogs));
    const QByteArray kousyu = testsupport::readBytes(phrase_folder() + "/kousyulist.txt");
    const QByteArray g1 = testsupport::readBytes(phrase_group_folder() + "/g1.txt");
    // The structure is valid and the names differ from the first master, so accepting this text
    // would change both kousyulist.txt and g1.txt.
    const QByteArray utf8 = QStringLiteral("revision\r\n以下第２方式\r\n#\r\n着手前\r\ng1\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"
                                           "以下語句群リスト\r\n#\r\ng1\r\n1\r\n完成\r\n").toUtf8();
    // Some UTF-8 text happens to decode as CP932 without an error. This makes sure that the sample
    // does not, since otherwise the refusal below would not be put to the test.
    ASSERT_TRUE(plat::fromCp932(utf8).contains(QChar(0xFFFD)));
    ASSERT_TRUE(testsupport::writeBytes(master(), utf8));
    messages.clear();
    EXPECT_FALSE(goku_master_load(dialogs));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("Shift_JIS（CP932）の文字として読めないバイト")) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QDir::toNativeSeparators(master()))) << messages[0].toStdString();
    EXPECT_EQ(testsupport::readBytes(phrase_folder() + "/kousyulist.txt"), kousyu);
    EXPECT_EQ(testsupport::readBytes(phrase_group_folder() + "/g1.txt"), g1);
    // The refused file itself must stay byte for byte as the user saved it.
    EXPECT_EQ(testsupport::readBytes(master()), utf8);
}

// The old per-work-type folder is emptied of its files before it is written again; a folder
// found inside it stops the emptying with "error #69964" and stays, as do the files after it.
TEST_F(GokuMasterTest, OldFolderIsEmptiedUpToAnUnknownSubfolder) {
    const QString old = dir.file("語句マスター");
    QDir().mkpath(old);
    testsupport::writeBytes(old + "/古い工種.txt", "x");
    plat::writeCp932Lines(master(), {"revision", "**工種名**", "土工", "**タイトル部用語句**", "掘削", "以下第２方式",
                                     "以下語句群リスト"});
    ASSERT_TRUE(goku_master_load(dialogs));
    EXPECT_FALSE(QFileInfo::exists(old + "/古い工種.txt"));
    // The section for other phrases is absent from the master and is stored as the count 0, so the
    // file keeps both its parts.
    EXPECT_EQ(lines(old + "/土工.txt"), (QStringList{"1", "掘削", "0"}));
    EXPECT_TRUE(messages.isEmpty());

    // The same master is loaded again, now with a subfolder in the way. The load carries on after
    // the message and 土工.txt is there afterwards as before.
    QDir().mkpath(old + "/不明");
    messages.clear();
    ASSERT_TRUE(goku_master_load(dialogs));
    EXPECT_EQ(messages, QStringList{"error #69964  " + old + "/不明 という不明のフォルダーがあります。"});
    EXPECT_TRUE(QFileInfo(old + "/不明").isDir());
    EXPECT_EQ(lines(old + "/土工.txt"), (QStringList{"1", "掘削", "0"}));
}

TEST_F(GokuMasterTest, PreparedFromTheShippedCopy) {
    // The test puts only the shipped copy in exefolder. The preparation has to bring it into the
    // test's folder under its own name and also create the working master there before loading.
    plat::writeCp932Lines(exefolder + "/語句マスターoriginal.txt", {"revision", "以下第２方式", "以下語句群リスト"});
    EXPECT_TRUE(prepare_and_load_goku_master(dialogs));
    EXPECT_TRUE(QFileInfo::exists(master()));
    EXPECT_TRUE(QFileInfo::exists(dir.file("語句マスターoriginal.txt")));
    // With no setting stored the work type is empty, and once 環境/工種2 is set its value is returned.
    EXPECT_EQ(read_photo_phrase_worktype(), "");
    setSetting("環境/工種2", "土木");
    EXPECT_EQ(read_photo_phrase_worktype(), "土木");
}
