// The launchers with stand-in programs that record their arguments.
#include "mainwindow/launchers.h"
#include "mainwindowfixture.h"

#include "../support/modalanswerer.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace t4;

namespace {

// A shell script that writes each argument on its own line into `record`.
void writeStandIn(const QString& program, const QString& record) {
    // QFile::open does not create missing folders, so the script's folder has to exist first.
    QDir().mkpath(QFileInfo(program).absolutePath());
    QFile f(program);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Quoting "$@" keeps an argument with blanks on one line. The first redirection truncates the
    // record even when the loop has nothing to print, so no earlier run shows through, and the
    // count is then appended: one argument "a b" gives "a b" and "count=1".
    f.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\necho count=$# >> '%1'\n")
                .arg(record)
                .toUtf8());
    f.close();
    // Without the execute bit the script could not be started as a program.
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

class LauncherTest : public MainWindowFixture {};

}  // namespace

TEST_F(LauncherTest, ViewerGetsOneArgumentWithBlanksAsUnderscores) {
    const QString record = tmp_.file("args.txt");
    writeStandIn(viewer_program(prog_), record);
    // The blank in the folder name is what the underscore check depends on.
    const QString delivery = tmp_.path() + QStringLiteral("/工事 データ/電子成果");
    QDir().mkpath(delivery + "/Disk1");
    testsupport::writeBytes(delivery + "/Disk1/INDEX_C.XML", "<x/>");

    LaunchContext c(dialogs_);
    c.exefolder = prog_;
    c.deliveryfolder = delivery;
    c.worktype = 1;
    int hidden = 0, restored = 0;
    c.hideMain = [&] { ++hidden; };
    c.restoreMain = [&] { ++restored; };
    ASSERT_TRUE(call_viewer(c));
    // Each blank becomes two underscores, so "工事 データ" is expected as "工事__データ".
    const QString expected = QString(delivery + "/Disk1/INDEX_C.XML").replace(' ', "__");
    // The record is read straight after the call, so call_viewer has to return only once the
    // program has finished.
    EXPECT_EQ(QString::fromUtf8(testsupport::readBytes(record)), expected + "\ncount=1\n");
    // One hide paired with one restore: the main window must not stay hidden after the viewer
    // ends.
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(restored, 1);
}

TEST_F(LauncherTest, ViewerWithoutDeliveryStartsWithoutArgument) {
    const QString record = tmp_.file("args.txt");
    writeStandIn(viewer_program(prog_), record);
    LaunchContext c(dialogs_);
    c.exefolder = prog_;
    // This folder is never created, so there is no index file to pass, yet the viewer must still
    // start.
    c.deliveryfolder = tmp_.file("nothing");
    c.worktype = 2;
    ASSERT_TRUE(call_viewer(c));
    EXPECT_EQ(QString::fromUtf8(testsupport::readBytes(record)), QStringLiteral("count=0\n"));
}

TEST_F(LauncherTest, MissingViewerIsReported) {
    LaunchContext c(dialogs_);
    c.exefolder = prog_;
    EXPECT_FALSE(call_viewer(c));
    EXPECT_EQ(infos_, QStringList{QStringLiteral("error #6544-1 「電子納品4ビューワ」が見当たりません。")});
}

TEST_F(LauncherTest, IndexFileByWorkType) {
    const QString d = tmp_.file("d");
    QDir().mkpath(d + "/Disk1");
    // The mixed upper and lower case is deliberate: the path returned must spell each name as
    // given here, which matters on a case-sensitive file system.
    for (const char* n : {"index_d.xml", "INDEX_C.XML", "INDEX_ED.XML", "index_ec.xml"})
        testsupport::writeBytes(d + "/Disk1/" + n, "x");
    struct Case { int worktype; const char* name; };
    // Work types 0 and 8 share one index file, so the mapping is not one to one.
    for (const Case& c : {Case{0, "index_d.xml"}, Case{8, "index_d.xml"}, Case{9, "INDEX_C.XML"},
                          Case{2, "INDEX_ED.XML"}, Case{3, "index_ec.xml"}})
        EXPECT_EQ(viewer_index_file(d, c.worktype), d + "/Disk1/" + c.name) << c.worktype;
    // An empty delivery folder must give an empty result, not a path such as "/Disk1/..." at the
    // root.
    EXPECT_TRUE(viewer_index_file(QString(), 1).isEmpty());
}

TEST_F(LauncherTest, SorterMissingIsReportedAndTriedAnyway) {
    QStringList started;
    LaunchContext c(dialogs_);
    // Takes the place of starting a process; returning false plays a start that failed.
    c.runChild = [&](const QString& p, const QStringList& args) {
        started << p;
        EXPECT_TRUE(args.isEmpty());
        return false;
    };
    c.exefolder = prog_;
    start_sortdesk_direct(c);
    EXPECT_EQ(started, QStringList{sorter_program(prog_)});
    // Two separate reports are expected, the bare error code in plain_ and the failed start in
    // infos_.
    EXPECT_EQ(plain_, QStringList{QStringLiteral("error #9947")});
    EXPECT_EQ(infos_, QStringList{QStringLiteral("「テッセル写真仕分け」の起動に失敗しました。")});
}

TEST_F(LauncherTest, CheckingToolByGuidelineFamily) {
    QStringList started;
    LaunchContext c(dialogs_);
    // Returns true, so a false result from call_checksystem below cannot come from a failed start;
    // it means that nothing was started, which the empty list confirms.
    c.runChild = [&](const QString& p, const QStringList&) {
        started << p;
        return true;
    };
    c.exefolder = prog_;
    // With no program started, the outcome shows in the guide page number: kind 1 leads to 37 and
    // kind 4 to 39.
    c.kijyunkind = 1;
    EXPECT_FALSE(call_checksystem(c));
    EXPECT_EQ(guide::guide_state().zguideno, 37);
    c.kijyunkind = 4;
    EXPECT_FALSE(call_checksystem(c));
    EXPECT_EQ(guide::guide_state().zguideno, 39);

    // The file name is the same as that of the later accepted program; only the folder differs,
    // Chk_C3 here and Chk_C7 there. This one ends at guide page 36 without a start.
    const QString old = tmp_.file("Mcjcals/Chk_C3/Check_C.exe");
    testsupport::writeBytes(old, "x");
    QDir().mkpath(QFileInfo(old).path());
    testsupport::writeBytes(old, "x");
    write_setting(QStringLiteral("インストール済み"), QStringLiteral("Check_C"), old);
    c.kijyunkind = 0;
    // Set beforehand because nothing in this test answers a modal box; it is the value that
    // ticking the help's check box stores in the next test.
    write_setting(QStringLiteral("環境"), QStringLiteral("checksystemguide"), QStringLiteral("否"));
    EXPECT_FALSE(call_checksystem(c));
    EXPECT_EQ(guide::guide_state().zguideno, 36);
    EXPECT_TRUE(started.isEmpty());

    const QString current = tmp_.file("Mcjcals/Chk_C7/Check_C.exe");
    QDir().mkpath(QFileInfo(current).path());
    testsupport::writeBytes(current, "x");
    write_setting(QStringLiteral("インストール済み"), QStringLiteral("Check_C"), current);
    write_setting(QStringLiteral("チェックシステム"), QStringLiteral("操作要領表示"), QStringLiteral("否"));
    EXPECT_TRUE(call_checksystem(c));
    // The list holds just this path, since none of the three earlier calls added to it.
    EXPECT_EQ(started, QStringList{current});
}

TEST_F(LauncherTest, CheckingCommandFromSettings) {
    // None set up: the install help, whose box turns it off.
    LaunchContext c(dialogs_);
    c.exefolder = prog_;
    c.deliveryfolder = tmp_.path() + QStringLiteral("/工事 データ/電子成果");
    c.worktype = 2;
    QString helpTitle;
    {
        // Has to exist before the call, because a modal box blocks call_checksystem until
        // something answers it. The inner scope ends this answerer before the second one is set
        // up.
        testsupport::ModalAnswerer answer({[&](QWidget* w) {
            helpTitle = w->windowTitle();
            // The tick must come before the click that closes the box; it is what leaves 否 in the
            // setting read below.
            w->findChild<QCheckBox*>()->setChecked(true);
            testsupport::ModalAnswerer::click(w, QStringLiteral("閉じる"));
        }});
        EXPECT_FALSE(call_checksystem(c));
        EXPECT_EQ(answer.unexpected, 0);
    }
    EXPECT_EQ(helpTitle, QStringLiteral("チェックシステムに関するサポート"));
    EXPECT_TRUE(logText().contains(QStringLiteral("zopenillll enterno=1000")));
    EXPECT_EQ(read_setting(QStringLiteral("環境"), QStringLiteral("checksystemguide"), {}), QStringLiteral("否"));

    // A command set up: the steps show the path, the command gets it as one argument.
    const QString record = tmp_.file("check-args.txt");
    // Both the script name and the delivery folder contain a blank, so the command must be run as
    // one program path and its argument must not be split.
    const QString script = tmp_.path() + QStringLiteral("/bin/check tool.sh");
    writeStandIn(script, record);
    write_setting(QStringLiteral("チェックシステム"), QStringLiteral("コマンド"), script);
    c.runChild = nullptr;  // the real process
    QString shownPath, memo;
    {
        testsupport::ModalAnswerer answer({[&](QWidget* w) {
            shownPath = w->findChild<QLineEdit*>()->text();
            memo = w->findChild<QPlainTextEdit*>()->toPlainText();
            w->findChild<QCheckBox*>()->setChecked(true);
            testsupport::ModalAnswerer::click(w, QStringLiteral("次へ"));
        }});
        EXPECT_TRUE(call_checksystem(c));
    }
    EXPECT_EQ(shownPath, c.deliveryfolder + QStringLiteral("/Disk1"));
    // Work type 2 goes with INDEX_ED.XML, as in the index file test, and the instructions must
    // name that file.
    EXPECT_TRUE(memo.contains(QStringLiteral("INDEX_ED.XML")));
    // Unlike the viewer, the command gets the Disk1 folder rather than an index file, and its
    // blanks stay as they are.
    EXPECT_EQ(QString::fromUtf8(testsupport::readBytes(record)),
              c.deliveryfolder + QStringLiteral("/Disk1\ncount=1\n"));
    EXPECT_EQ(read_setting(QStringLiteral("チェックシステム"), QStringLiteral("操作要領表示"), {}), QStringLiteral("否"));
}

TEST_F(LauncherTest, AlbumProgramVersion) {
    // The results equal the digits with the dot left out, so "8.5" gives 85, not 850, and ranks
    // below "8.59" at 859. Text that is not a number gives -1.
    EXPECT_EQ(album_version_number(QStringLiteral("8.59")), 859);
    EXPECT_EQ(album_version_number(QStringLiteral("8.60")), 860);
    EXPECT_EQ(album_version_number(QStringLiteral("8.5")), 85);
    EXPECT_EQ(album_version_number(QStringLiteral("x.yz")), -1);
    QString folder;
    // With a null dialogs pointer the check gives its answer silently; the same check with dialogs
    // adds one message.
    EXPECT_FALSE(is_album_program_new_enough(2, nullptr, folder));
    EXPECT_TRUE(plain_.isEmpty());
    EXPECT_FALSE(is_album_program_new_enough(2, &dialogs_, folder));
    EXPECT_EQ(plain_.size(), 1);
}

TEST_F(LauncherTest, AlbumProgramWithoutFileGetsAnEmptyArgument) {
    QStringList seen;
    // Puts the program and its arguments in one flat list, so an argument that is present but
    // empty shows up as a second, empty entry.
    auto runChild = [&](const QString& p, const QStringList& args) {
        seen << p << args;
        return true;
    };
    const QString folder = tmp_.file("album");
    testsupport::writeBytes(folder + "/leafbook2", "x");
    QDir().mkpath(folder);
    testsupport::writeBytes(folder + "/leafbook2", "x");
    // An empty file name is still passed on as an argument rather than dropped, and the result is
    // 1 when the start succeeds.
    EXPECT_EQ(call_koujisyasintyou(folder, QString(), dialogs_, runChild), 1);
    EXPECT_EQ(seen, (QStringList{folder + "/leafbook2", QString()}));
}
