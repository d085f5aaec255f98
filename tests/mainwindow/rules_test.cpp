// Start-up values, save places, save-as paths, the backup count, options and help placement.
#include "ledger/backupclock.h"
#include "mainwindow/helpdisplay.h"
#include "ledger/ledgercommands.h"
#include "mainwindow/options.h"
#include "mainwindow/startup.h"
#include "ledger/workfolder.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace t4;

namespace {

// Calls the rule functions directly with literal inputs and compares what they return, so no
// window is opened here. Tests that need the disk make their own temporary folder and fill it
// through this helper, which creates the missing parent folders before writing a one-byte file, so
// a deep path takes one call. Rules with many inputs run from a case table and stream the failing
// input into the message. The tests share no state, so they can run in any order.
void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    testsupport::writeBytes(path, "x");
}

}  // namespace

TEST(StartupRules, WindowsVersionNames) {
    struct Case { int major, minor; const char* name; };
    // A version the function has no name for gives an empty string, not the nearest known name:
    // 6.3 and 10.0 do not become "Windows8".
    const Case cases[] = {{5, 1, "XP"}, {6, 0, "Vista"}, {6, 1, "Windows7"}, {6, 2, "Windows8"}, {6, 3, ""}, {10, 0, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(osname_for_version(c.major, c.minor), QString::fromUtf8(c.name)) << c.major << "." << c.minor;
    // Ties the test to a Linux host; it fails when run on another system.
    EXPECT_EQ(current_osname(), QStringLiteral("Linux"));
}

TEST(StartupRules, ProgramInRootIsRefused) {
    EXPECT_TRUE(is_program_in_root(QStringLiteral("/")));
    EXPECT_FALSE(is_program_in_root(QStringLiteral("/opt/tessel4")));
    EXPECT_TRUE(program_in_root_message(QStringLiteral("/")).startsWith(QStringLiteral("error #5633 pathh=/\r")));
}

TEST(StartupRules, CaptionNamesTheLedgerOrUnset) {
    testsupport::TempDir tmp;
    const QString file = tmp.file(QStringLiteral("工事A.moto"));
    // The file has to exist, because the caption shows a ledger's name only for a file on disk;
    // gone.moto below is never created and reads 未指定.
    touch(file);
    EXPECT_EQ(mainform_caption(1, file),
              QStringLiteral("メイン画面　工事の電子成果作成中   　  成果元帳ファイル名：工事A.moto"));
    EXPECT_EQ(mainform_caption(0, tmp.file(QStringLiteral("gone.moto"))),
              QStringLiteral("メイン画面　業務の電子成果作成中　   　成果元帳ファイル名：未指定"));
}

TEST(StartupRules, ShippedDataIsCopiedOnce) {
    testsupport::TempDir tmp;
    const QString exe = tmp.file("exe"), data = tmp.file("data");
    QDir().mkpath(data);
    touch(exe + QStringLiteral("/語句マスターoriginal.txt"));
    touch(exe + QStringLiteral("/テンプレートツリー/a.tree"));
    touch(exe + QStringLiteral("/テンプレートツリー/sub/b.tree"));
    // The result lists what this call copied, which is how the repeat call at the end can show
    // that nothing was copied again.
    const QStringList first = copy_shipped_data(exe, data);
    EXPECT_TRUE(first.contains(QStringLiteral("語句マスターoriginal.txt")));
    EXPECT_TRUE(QFile::exists(data + QStringLiteral("/テンプレートツリー/a.tree")));
    // Only files directly inside the template folder are copied; its sub-folders are left behind.
    EXPECT_FALSE(QFile::exists(data + QStringLiteral("/テンプレートツリー/sub")));
    // This folder is created in the data folder although the program folder here has no such
    // source.
    EXPECT_TRUE(QFileInfo(data + QStringLiteral("/テンプレートツリー営繕")).isDir());
    EXPECT_TRUE(copy_shipped_data(exe, data).isEmpty());
}

TEST(StartupRules, InstallerLeftoversOnlyWhenExactlyTheTen) {
    QStringList ten = {"_INST32I.EX_", "_ISDEL.EXE", "_SETUP.1", "_SETUP.DLL", "_setup.lib",
                       "DISK1.ID",     "SETUP.EXE",  "SETUP.INI", "SETUP.INS", "SETUP.PKG"};
    EXPECT_TRUE(is_installer_leftover(ten));
    // One extra file or one missing file is enough to refuse, so a folder holding anything else is
    // not taken for leftovers.
    EXPECT_FALSE(is_installer_leftover(ten + QStringList{"readme.txt"}));
    EXPECT_FALSE(is_installer_leftover(ten.mid(1)));
}

TEST(WorkFolderRules, RefusedPlaces) {
    testsupport::TempDir tmp;
    const QString exe = tmp.file("prog");
    struct Case { QString place; PlaceCheck check; };
    // A relative path is reported as root, and ".." as a bad name. "progx" beside "prog" guards
    // the folder boundary: a plain prefix comparison would wrongly place it inside the program
    // folder.
    const Case cases[] = {{QString(), PlaceCheck::empty},
                          {QStringLiteral("/"), PlaceCheck::root},
                          {QStringLiteral("relative/x"), PlaceCheck::root},
                          {exe, PlaceCheck::programFolder},
                          {exe + QStringLiteral("/データ"), PlaceCheck::programFolder},
                          {tmp.file("works/a/../b"), PlaceCheck::badName},
                          {tmp.file("progx"), PlaceCheck::ok},
                          {tmp.file("工事A"), PlaceCheck::ok}};
    for (const Case& c : cases) {
        const PlaceVerdict v = check_hozonbasyo(c.place, exe);
        EXPECT_EQ(v.check, c.check) << c.place.toStdString();
        // The message is empty exactly when the verdict is ok, so either one can be tested by a
        // caller.
        EXPECT_EQ(v.message.isEmpty(), c.check == PlaceCheck::ok) << c.place.toStdString();
    }
    EXPECT_TRUE(check_hozonbasyo(QStringLiteral("/"), exe).message.startsWith(
        QStringLiteral("下記の保存場所はありえない保存場所かルートディレクトリーです。")));
}

TEST(WorkFolderRules, TypedPlaceIsNormalised) {
    // Dropping the trailing slash must stop at the root, or "/" would turn into an empty place.
    EXPECT_EQ(normalize_place(QStringLiteral("  /")), QStringLiteral("/"));
    // The trailing blanks, one of them a full-width space, hide a slash that must go as well.
    EXPECT_EQ(normalize_place(QStringLiteral("/現場/橋梁工事/ 　")), QStringLiteral("/現場/橋梁工事"));
    EXPECT_TRUE(normalize_place(QStringLiteral("　")).isEmpty());
}

TEST(WorkFolderRules, PlaceHoldingALedgerNamesIt) {
    testsupport::TempDir tmp;
    // The upper-case extension checks that ledgers are found regardless of case and listed with
    // their spelling on disk.
    touch(tmp.file(QStringLiteral("テッセル電子納品4データ/成果元帳/橋梁.MOTO")));
    const QString m = existing_ledgers_message(tmp.path());
    EXPECT_TRUE(m.startsWith(QStringLiteral("今データ保存場所として指定した下記のフォルダ")));
    EXPECT_TRUE(m.endsWith(QStringLiteral("   橋梁.MOTO\r")));
    // This folder was never created; a missing place counts as holding no ledger.
    EXPECT_TRUE(existing_ledgers_message(tmp.file("empty")).isEmpty());
}

TEST(WorkFolderRules, FoldersOfANewWork) {
    testsupport::TempDir tmp;
    const WorkFolders f = work_folders_for(tmp.file("工事A"));
    ASSERT_TRUE(make_work_folders(f));
    for (const QString& d : {f.torikomifilesfolder, f.mototyoufolder, f.seikafolder, f.koujisyasintyoufolder})
        EXPECT_TRUE(QFileInfo(d).isDir()) << d.toStdString();
    // A plain file stands where a parent folder is needed, so creating anything below it must
    // fail.
    touch(tmp.file("afile"));
    QString why;
    EXPECT_FALSE(make_work_folders(work_folders_for(tmp.file("afile/x")), &why));
    EXPECT_TRUE(why.contains(QStringLiteral("作成できませんでした")));
}

TEST(WorkFolderRules, GuidelineTable) {
    Guideline g{};
    ASSERT_TRUE(guideline_for_value(3, g));
    EXPECT_EQ(g.kijyunkind, 1);
    EXPECT_EQ(g.worktype, 3);
    ASSERT_TRUE(guideline_for_value(9, g));
    EXPECT_EQ(g.kijyunkind, 4);
    // The table has a gap: 8 is refused though 9 is valid, so a simple upper-bound check would not
    // do.
    EXPECT_FALSE(guideline_for_value(8, g));
    EXPECT_FALSE(guideline_for_value(-1, g));
}

TEST(LedgerCommandRules, SaveAsPaths) {
    const QString folder = QStringLiteral("/w/テッセル電子納品4データ/成果元帳");
    const QString exe = QStringLiteral("/opt/tessel4");
    struct Case { QString chosen; int worktype; SaveAsStep step; QString path; };
    // The work type decides the extension: 1 takes .moto and 2 takes .motoe, added when none was
    // typed. One already there is kept as typed, hence ABC.MOTO. A wrong extension or a sub-folder
    // of the ledger folder asks again.
    const Case cases[] = {
        {folder + "/abc", 1, SaveAsStep::accept, folder + "/abc.moto"},
        {folder + "/ABC.MOTO", 1, SaveAsStep::accept, folder + "/ABC.MOTO"},
        {folder + "/abc.txt", 1, SaveAsStep::askAgain, QString()},
        {folder + "/abc.moto", 3, SaveAsStep::askAgain, QString()},
        {folder + "/abc", 2, SaveAsStep::accept, folder + "/abc.motoe"},
        {folder + "/sub/abc.moto", 1, SaveAsStep::askAgain, QString()},
    };
    for (const Case& c : cases) {
        const SaveAsVerdict v = check_saveas_path(c.chosen, folder, exe, c.worktype, false);
        EXPECT_EQ(v.step, c.step) << c.chosen.toStdString();
        if (c.step == SaveAsStep::accept) {
            EXPECT_EQ(v.path, c.path);
        }
    }
    EXPECT_EQ(check_saveas_path(folder + "/abc.txt", folder, exe, 1, false).message,
              QStringLiteral(".moto以外の拡張子は受け付けません"));
    // A ledger folder under the program folder ends the save, where the other refusals let the
    // user choose again.
    EXPECT_EQ(check_saveas_path(exe + "/成果元帳/a", exe + "/成果元帳", exe, 1, false).step, SaveAsStep::stop);
}

TEST(LedgerCommandRules, AfterSaveMovesThePlaceToTheTop) {
    QStringList places = {QStringLiteral("/x"), QStringLiteral("/w"), QStringLiteral("/y")};
    QString current;
    const QString file = QStringLiteral("/w/テッセル電子納品4データ/成果元帳/a.moto");
    // An empty result means success. The place /w is the file's path without its last two folders,
    // and it moves from second to first while /x and /y keep their order.
    EXPECT_TRUE(after_ledger_saved(file, QStringLiteral("/data"), places, current).isEmpty());
    EXPECT_EQ(current, file);
    EXPECT_EQ(places, (QStringList{QStringLiteral("/w"), QStringLiteral("/x"), QStringLiteral("/y")}));
    // A file in the data folder's 作業用 is accepted without an error but leaves no current ledger.
    EXPECT_TRUE(after_ledger_saved(QStringLiteral("/data/作業用/k.moto"), QStringLiteral("/data"), places, current).isEmpty());
    EXPECT_TRUE(current.isEmpty());
    EXPECT_EQ(after_ledger_saved(QStringLiteral("/elsewhere/a.moto"), QStringLiteral("/data"), places, current),
              QStringLiteral("error#1234"));
}

TEST(LedgerCommandRules, OpenedBackupTakesTheWorksName) {
    const QString backup = QStringLiteral("/d/成果元帳バックアップ/201903261530工事A.moto");
    EXPECT_TRUE(is_backup_path(backup));
    // The twelve leading digits, 201903261530, are dropped and the rest is placed in the work's
    // own ledger folder.
    EXPECT_EQ(backup_ledger_name(backup, QStringLiteral("/w/テッセル電子納品4データ")),
              QStringLiteral("/w/テッセル電子納品4データ/成果元帳/工事A.moto"));
    EXPECT_TRUE(is_ledger_extension(QStringLiteral("a.MotoK")));
    EXPECT_FALSE(is_ledger_extension(QStringLiteral("a.moto.txt")));
}

TEST(BackupClockRules, BackupAtTheFirstChangeAfterTheCycle) {
    BackupClock c;
    int backups = 0;
    c.backup = [&] { ++backups; };
    c.backupcycle = 5;
    // 400 ticks exceed the 300 of a five-minute cycle, so the refusal below comes from the missing
    // restart, not from too little time.
    for (int i = 0; i < 400; ++i) c.tick();
    EXPECT_FALSE(c.edited());  // no ledger open yet
    c.restart();
    // Five minutes are 300 ticks at 60 a minute; 299 stop one short of the limit.
    for (int i = 0; i < 299; ++i) c.tick();
    EXPECT_FALSE(c.edited());
    EXPECT_EQ(backups, 0);
    // The tick only makes the backup due. It is taken by the next edited() call, which also resets
    // the counter, so a second change straight after takes none.
    c.tick();
    EXPECT_TRUE(c.edited());
    EXPECT_EQ(backups, 1);
    EXPECT_EQ(c.backupcounter, 0);
    EXPECT_FALSE(c.edited());
    EXPECT_EQ(backups, 1);
}

// A cycle typed as millions of minutes is a long cycle: an hour of changes takes no backup.
TEST(BackupClockRules, AHugeCycleNeverFallsDue) {
    BackupClock c;
    int backups = 0;
    c.backup = [&] { ++backups; };
    // 35791395 is the first cycle whose length in seconds, 2147483700, exceeds a 32-bit int
    // (maximum 2147483647). A wrapped product would be negative and make every change look due.
    for (int cycle : {35791395, 2147483647}) {
        c.backupcycle = cycle;
        c.restart();
        for (int i = 0; i < 3600; ++i) c.tick();
        EXPECT_FALSE(c.edited()) << cycle;
    }
    EXPECT_EQ(backups, 0);
}

TEST(OptionRules, DriveField) {
    struct Case { const char* field; bool ok; const char* letters; };
    // Letters are stored in upper case, and A is accepted but dropped. Blanks, a missing comma or
    // a trailing comma refuse the whole field.
    const Case cases[] = {{"", true, ""},       {"f,g", true, "F,G"}, {"E,G", true, "E,G"}, {"A", true, ""},
                          {"F, G", false, ""},  {"FG", false, ""},    {"1", false, ""},     {"F,", false, ""}};
    for (const Case& c : cases) {
        QString stored;
        EXPECT_EQ(parse_kinsidrive(QString::fromUtf8(c.field), stored), c.ok) << c.field;
        if (c.ok) {
            // The stored form has a fixed length whatever was typed, even for an empty field.
            EXPECT_EQ(stored.size(), 25);
            EXPECT_EQ(kinsidrive_letters(stored), QString::fromUtf8(c.letters)) << c.field;
        }
    }
}

TEST(OptionRules, FileFilters) {
    EXPECT_TRUE(is_valid_file_filter(kFilterUnset));
    EXPECT_TRUE(is_valid_file_filter(QStringLiteral("*.PDF,*.DOC")));
    EXPECT_FALSE(is_valid_file_filter(QStringLiteral("PDF")));
    // A blank after the comma is refused, as in the drive field.
    EXPECT_FALSE(is_valid_file_filter(QStringLiteral("*.PDF, *.DOC")));
}

TEST(HelpRules, WindowPlacementInHelpUnits) {
    QRect r = help_window_rect(1024, 768);
    // The window sits flush right (504 + 520 = 1024) and is centred vertically, with 84 pixels
    // above and below 600.
    EXPECT_EQ(r, QRect(504, 84, 520, 600));
    // Help units divide each screen axis into 1024 parts: 84 * 1024 / 768 = 112 and 600 * 1024 /
    // 768 = 800.
    EXPECT_EQ(help_window_units(r, 1024, 768), QRect(504, 112, 520, 800));
    // Results are rounded to the nearest unit, not cut off: a left edge at 1400 gives 746.67,
    // hence 747.
    EXPECT_EQ(help_window_units(help_window_rect(1920, 1080), 1920, 1080), QRect(747, 228, 277, 569));
}

TEST(HelpRules, VersionEntryAndMissingTopic) {
    // The text splits at the dash: the part before it keeps its padding blanks, and the eight
    // digits after it become a date.
    EXPECT_EQ(version_message(QStringLiteral("3.69      -20190326")),
              QStringLiteral("テッセル電子納品4\r\rVersion 3.69      \r最新改訂日付：2019年03月26日"));
    const QString html = help_missing_topic_html(2, help_screen_name(2));
    EXPECT_TRUE(html.contains(QStringLiteral("2")));
    EXPECT_TRUE(html.contains(QStringLiteral("スタート")));
}
