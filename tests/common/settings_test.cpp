/*
 * Runs the settings, log and number-reading routines against a temporary data location, with the
 * messages they would show collected in boxes_. The paths are changeable globals of t4: a test
 * points one elsewhere and calls the routine, or changes a folder and has set_settings_paths work
 * the paths out again. A failed write arrives as a plat::Error whose message is a chain of lines
 * parted by \r, while a failed read just gives the caller's default.
 */
#include "common/paths.h"
#include "common/settings.h"
#include "platform/cp932.h"
#include "platform/errorchain.h"
#include "settingsfixture.h"
#include "testsupport.h"
#include "../support/smalldisk.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using testsupport::readBytes;
using testsupport::TempDir;
using testsupport::writeBytes;

namespace {

using SettingsTest = SettingsFixture;

TEST_F(SettingsTest, FoldersFollowTheDataLocation) {
    const QString maker = tmp_.path() + "/share/hollowmint";
    EXPECT_EQ(t4::makerfolder, maker);
    EXPECT_EQ(t4::userdatafolder, maker + "/tesseldensinouhin4");
    EXPECT_EQ(t4::datafolder, t4::userdatafolder);
    EXPECT_EQ(t4::settingsfolder, maker);
    EXPECT_EQ(t4::settingsfilename, maker + "/tessel4.ini");
    EXPECT_EQ(t4::logfilename, t4::userdatafolder + "/_log.txt");
    EXPECT_EQ(t4::todoufukeninipath, t4::userdatafolder + "/都道府県/todoufuken.ini");
    // The test makes none of these folders itself, so they must already be there once the paths
    // are set.
    for (const QString& sub : QStringList{"作業用", "zguidestringbackup", "ガイド用工事", "都道府県"})
        EXPECT_TRUE(QFileInfo(t4::userdatafolder + "/" + sub).isDir()) << sub.toStdString();
    EXPECT_TRUE(t4::vistalayoutflag);
    EXPECT_TRUE(t4::is_winnt());
    EXPECT_TRUE(boxes_.isEmpty());
}

// Reading must leave no trace on disk; the prefecture file further down behaves differently and is
// created by its first read.
TEST_F(SettingsTest, MissingKeyGivesDefaultAndCreatesNoFile) {
    EXPECT_EQ(t4::read_setting("環境", "写真リストソート", "0"), "0");
    EXPECT_FALSE(QFileInfo::exists(t4::settingsfilename));
}

TEST_F(SettingsTest, JapaneseValueRoundTripsAsCp932WithCrLf) {
    // ①, ㈱ and ～ are characters that CP932 holds but stricter Shift_JIS tables may lack or map
    // otherwise, so a wrong codec shows up here.
    const QString value = "東京都千代田区～①㈱ テスト";
    t4::write_setting("環境", "作業フォルダ", value);
    t4::write_setting("環境", "数", "12");
    EXPECT_EQ(t4::read_setting("環境", "作業フォルダ", ""), value);
    EXPECT_EQ(t4::read_setting("環境", "数", "0"), "12");

    const QByteArray bytes = readBytes(t4::settingsfilename);
    EXPECT_TRUE(bytes.contains(plat::toCp932("作業フォルダ=" + value) + "\r\n"));
    // Equal counts mean that no line feed stands without its carriage return. The next check
    // decodes the whole file and finds no replacement character, so each byte is valid CP932.
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
    EXPECT_EQ(plat::fromCp932(bytes).count(QChar(0xFFFD)), 0);
}

TEST_F(SettingsTest, UnwritableSettingsFileRaisesJapaneseChain) {
    writeBytes(tmp_.file("plainfile"), "x");
    // A path below a plain file cannot be created by any user, so the write fails even when the
    // tests run as root, where removing write permission would not help.
    t4::settingsfilename = tmp_.file("plainfile") + "/tessel4.ini";
    try {
        t4::write_setting("環境", "a", "b");
        FAIL() << "no failure";
    } catch (const plat::Error& e) {
        EXPECT_TRUE(e.message().startsWith("Error #10195\r設定ファイル")) << e.what();
    }
    // Reading the same unreachable file simply gives the default.
    EXPECT_EQ(t4::read_setting("環境", "a", "def"), "def");
}

TEST_F(SettingsTest, FullDiskIsNamedAndTheSettingsFileStays) {
    testsupport::SmallDisk disk;
    if (!disk.valid()) GTEST_SKIP() << "no right to mount a small tmpfs here";
    t4::settingsfilename = disk.path() + "/tessel4.ini";
    t4::write_setting("環境", "数", "12");
    const QByteArray before = readBytes(t4::settingsfilename);
    disk.fill();
    try {
        // 5000 characters of two bytes each make 10,000 bytes in CP932, far more than the short
        // entry stored before the disk was filled.
        t4::write_setting("環境", "作業フォルダ", QString(5000, QChar(u'あ')));
        FAIL() << "no failure";
    } catch (const plat::Error& e) {
        EXPECT_TRUE(e.message().contains("ディスクの空き容量が足りません。保存先のフォルダ：" + disk.path())) << e.what();
    }
    // The failed save must leave the old file byte for byte and no half-written companion. Hidden
    // files are listed too, so that a temporary file with a leading dot would be noticed.
    EXPECT_EQ(readBytes(t4::settingsfilename), before);
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"filler", "tessel4.ini"}));
}

// A settings save cut short leaves its temporary file; the next start removes it.
TEST_F(SettingsTest, StartRemovesTemporariesOfCutSettingsSaves) {
    // Only names with the temporary marker may go: the .orig file also begins with the settings
    // file's name and has to survive the same clean-up.
    const QString cut = t4::settingsfolder + "/tessel4.ini.tessel-tmp-Ab3dE9";
    ASSERT_TRUE(writeBytes(cut, "[環境]\r\n"));
    ASSERT_TRUE(writeBytes(t4::settingsfolder + "/tessel4.ini.orig", "kept"));
    t4::set_settings_paths();
    EXPECT_FALSE(QFileInfo::exists(cut));
    EXPECT_TRUE(QFileInfo::exists(t4::settingsfolder + "/tessel4.ini.orig"));
}

TEST_F(SettingsTest, ValuesThatWouldBeStoredWronglyAreRefused) {
    t4::write_setting("環境", "a", "keep");
    // A settings file holds one entry per line, so a line break inside a value would make
    // "b=injected" an entry of its own; the last check of the test looks for that key b. The emoji
    // has no CP932 code and would not come back as written.
    const std::pair<QString, const char*> cases[] = {
        {"line1\r\nb=injected", "改行"},
        {"x\ny", "改行"},
        {"写真😀", "保存できない文字"},
    };
    for (const auto& [value, reason] : cases) {
        try {
            t4::write_setting("環境", "a", value);
            ADD_FAILURE() << "stored " << value.toStdString();
        } catch (const plat::Error& e) {
            EXPECT_TRUE(e.message().startsWith("Error #10195\r")) << e.what();
            EXPECT_TRUE(e.message().contains(reason)) << e.what();
        }
    }
    EXPECT_EQ(t4::read_setting("環境", "a", ""), "keep");
    EXPECT_EQ(t4::read_setting("環境", "b", "none"), "none");
}

TEST_F(SettingsTest, UnwritableLogIsReportedAfterSettingsPathsAreSet) {
    // The data folder's _log.txt is a folder: it cannot be emptied.
    QFile::remove(t4::logfilename);
    ASSERT_TRUE(QDir().mkpath(t4::logfilename + "/x"));
    // Cleared so that the check after the failure proves the path was set again by this call, and
    // before the log was touched. Settings therefore stay usable although the start reported an
    // error.
    t4::settingsfilename.clear();
    try {
        t4::setup_program_paths();
        FAIL() << "no failure";
    } catch (const plat::Error& e) {
        EXPECT_TRUE(e.message().startsWith("ログファイル")) << e.what();
    }
    EXPECT_EQ(t4::settingsfilename, t4::makerfolder + "/tessel4.ini");
    t4::write_setting("環境", "k", "v");
    EXPECT_EQ(t4::read_setting("環境", "k", ""), "v");
}

TEST_F(SettingsTest, LogIsCp932LinesAndEmptiedAtStart) {
    t4::append_log("filetorikomiiii#5 r=写真");
    // A line break inside the text is written as it stands, and one CR LF is added per call, so
    // this call gives two lines in the file.
    t4::append_log("two\r\nlines");
    EXPECT_EQ(readBytes(t4::logfilename), plat::toCp932("filetorikomiiii#5 r=写真\r\ntwo\r\nlines\r\n"));

    t4::setup_program_paths();
    EXPECT_TRUE(QFileInfo::exists(t4::logfilename));
    EXPECT_EQ(readBytes(t4::logfilename), QByteArray());
}

TEST_F(SettingsTest, LogFailureThreeDeepReachesTopHandlerAsChain) {
    QString shown;
    plat::setTopLevelSink([&](const QString& m) { shown = m; });
    t4::logfilename = tmp_.file("missingfolder") + "/_log.txt";
    // Each guarded level puts its own number in front of the chain as the exception passes
    // outwards: append_log gives 10190 and the reason, routine adds 10500, handler adds 10889.
    // That makes four lines, outermost first.
    auto routine = [] { plat::guarded(10500, [] { t4::append_log("x"); }); };
    auto handler = [&] { plat::guarded(10889, routine); };
    try {
        handler();
    } catch (const std::exception& e) {
        plat::reportTopLevel(e);
    }
    const QStringList lines = shown.split('\r');
    ASSERT_EQ(lines.size(), 4) << shown.toStdString();
    EXPECT_EQ(lines[0], "Error #10889");
    EXPECT_EQ(lines[1], "Error #10500");
    EXPECT_EQ(lines[2], "Error #10190");
    EXPECT_TRUE(lines[3].startsWith("ログファイル")) << lines[3].toStdString();
}

TEST_F(SettingsTest, StrtointChecked) {
    // Text that is no whole number gives 0 and a box naming the caller's tag, so only the box
    // tells a failure from a real 0. A leading $ marks hexadecimal: $1F is 1*16 + 15 = 31.
    struct Case {
        const char* text;
        int value;
        const char* box;  // nullptr: no box
    } cases[] = {
        {"12a", 0, "strtoint_error #x7  12a"},
        {"-3", -3, nullptr},
        {"", 0, "strtoint_error #x7  "},
        {"$1F", 31, nullptr},
        {"3.5", 0, "strtoint_error #x7  3.5"},
    };
    for (const Case& c : cases) {
        // Emptied for each row, or a box from the row before would be counted again.
        boxes_.clear();
        EXPECT_EQ(t4::strtoint_checked(c.text, "x7"), c.value) << c.text;
        if (c.box)
            EXPECT_EQ(boxes_, QStringList{c.box}) << c.text;
        else
            EXPECT_TRUE(boxes_.isEmpty()) << c.text;
    }
}

// The first read returns the default and leaves an empty file behind.
TEST_F(SettingsTest, TodoufukenFileCreatedEmptyThenRead) {
    EXPECT_EQ(t4::read_todoufuken_setting("県", "名前", "なし"), "なし");
    EXPECT_TRUE(QFileInfo::exists(t4::todoufukeninipath));
    EXPECT_EQ(readBytes(t4::todoufukeninipath), QByteArray());
}

TEST_F(SettingsTest, DeveloperCopyReadsItsOwnPrefectureFile) {
    const QString devFolder = tmp_.file("_都道府県");
    QDir().mkpath(devFolder);
    writeBytes(devFolder + "/todoufuken.ini", plat::toCp932("[県]\r\n名前=東京\r\n"));
    t4::developer_todoufuken_folder = devFolder;

    // Changing exefolder alone moves nothing; set_settings_paths has to run after it. With /prog
    // the usual user file is chosen although a developer folder is set, and with /_tessel/bin the
    // read reaches the developer's copy.
    t4::exefolder = tmp_.path() + "/prog";
    t4::set_settings_paths();
    EXPECT_EQ(t4::todoufukeninipath, t4::userdatafolder + "/都道府県/todoufuken.ini");

    t4::exefolder = tmp_.path() + "/_tessel/bin";
    EXPECT_TRUE(t4::is_developer_folder());
    t4::set_settings_paths();
    EXPECT_EQ(t4::read_todoufuken_setting("県", "名前", "なし"), "東京");
}

}  // namespace
