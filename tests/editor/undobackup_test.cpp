/*
 * Checks the undo history and the timed backups of DrawingDoc, which meet in add_undolist: an edit
 * ends with that call, and it both stores a snapshot of the page and, once the interval has
 * passed, writes a backup file. The fixture supplies an engine in the editor build, a clock that
 * the test moves by hand and a temporary backup folder. The later tests call the backup functions
 * directly for file names, time stamps and pruning, and check that page changes take snapshots
 * once the engine is connected.
 */
#include "drawingfixture.h"
#include "editor/backup.h"
#include "editor/drawingdoc.h"
#include "editor/drawingfile.h"
#include "pageengine/pagetext.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using testsupport::TempDir;

// The editor build's document with a clock the test moves.
class EditorDoc : public ::testing::Test {
protected:
    void SetUp() override {
        // With buildmode left at 0 add_undolist stores nothing, as the ViewerBuild test shows, so
        // this has to be set before the first snapshot.
        engine.settings.buildmode = 1;
        edfixture::fillDrawing(engine.store, 1);
        now = QDateTime(QDate(2015, 3, 17), QTime(10, 42, 5));
        // The lambda reads the member now at each call, so moving now moves the document's clock.
        // The restart comes after it, so that the interval is counted from the test's time and not
        // from the real one.
        doc.backupclock.setNow([this] { return now; });
        doc.backupclock.restart();
        doc.backupfolder = tmp.file(QStringLiteral("バックアップ"));
        // Opening: the history is emptied and the page as opened is the first snapshot.
        doc.clear_undolist();
        doc.add_undolist();
    }
    // One change: a new one-line text whose text is n.
    void change(int n) {
        // Layer 4 has no texts after fillDrawing, so the number of texts there tells how many
        // changes the shown page contains.
        pe::tmoji& m = *engine.store.page(1)->moji->ll(4).append();
        m.text = QString::number(n);
        m.active = true;
        doc.add_undolist();
    }
    int textsOnLayer4() const { return engine.store.page(1)->moji->ll(4).count(); }

    TempDir tmp;
    pe::Engine engine;
    ed::DrawingDoc doc{engine};
    QDateTime now;
    edfixture::Messages messages;
};

TEST_F(EditorDoc, ThreeChangesGoBackToTheOpenedPage) {
    for (int n = 1; n <= 3; ++n) change(n);
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(doc.undo_byougagamen());
    EXPECT_EQ(textsOnLayer4(), 0);
    EXPECT_TRUE(messages.list.isEmpty());
    EXPECT_FALSE(doc.undo_byougagamen());
    EXPECT_EQ(messages.list, QStringList{ed::kNoMoreUndo});
}

TEST_F(EditorDoc, TwentyFiveChangesKeepEighteenUndoSteps) {
    for (int n = 1; n <= 25; ++n) change(n);
    // The opened page and 25 changes make 26 snapshots, of which those after changes 7 to 25 are
    // left. That is 19 snapshots with 18 steps between them; the count of 20 has one entry more,
    // the one that an emptied history already holds.
    EXPECT_EQ(doc.undo.count(), 20);
    for (int k = 0; k < 18; ++k) ASSERT_TRUE(doc.undo_byougagamen()) << "step " << k + 1;
    EXPECT_EQ(textsOnLayer4(), 7);  // snapshots of changes 7..25 remain; the oldest kept is 7
    EXPECT_TRUE(messages.list.isEmpty());
    EXPECT_FALSE(doc.undo_byougagamen());
    EXPECT_EQ(messages.list, QStringList{ed::kNoMoreUndo});
    EXPECT_EQ(textsOnLayer4(), 7);
}

TEST_F(EditorDoc, AChangeAfterTwoUndoStepsDropsTheRedoSteps) {
    for (int n = 1; n <= 4; ++n) change(n);
    doc.undo_byougagamen();
    doc.undo_byougagamen();
    EXPECT_EQ(textsOnLayer4(), 2);
    EXPECT_TRUE(doc.redo_byougagamen());
    EXPECT_EQ(textsOnLayer4(), 3);
    doc.undo_byougagamen();
    // Two texts are on the page here, so this change adds the third one, and the snapshots of the
    // old changes 3 and 4 are dropped from the history. at counts from 1, hence at(3) below.
    change(99);
    EXPECT_FALSE(doc.redo_byougagamen());
    EXPECT_EQ(messages.list, QStringList{ed::kNoMoreRedo});
    EXPECT_EQ(textsOnLayer4(), 3);
    EXPECT_EQ(engine.store.page(1)->moji->ll(4).at(3)->text, QStringLiteral("99"));
}

TEST_F(EditorDoc, SnapshotsSwitchBackToThePageTheyShow) {
    change(1);
    ASSERT_TRUE(engine.changepageto(2));  // the engine's hook is not wired here
    doc.add_undolist();
    EXPECT_EQ(engine.store.currentpage, 2);
    doc.undo_byougagamen();
    EXPECT_EQ(engine.store.currentpage, 1);
    EXPECT_EQ(textsOnLayer4(), 1);
}

TEST(ViewerBuild, NeverTakesSnapshots) {
    pe::Engine engine;  // buildmode 0
    ed::DrawingDoc doc(engine);
    doc.clear_undolist();
    for (int k = 0; k < 5; ++k) doc.add_undolist();
    // The one entry is what clear_undolist leaves behind; the five calls add nothing to it and do
    // not mark the drawing as modified.
    EXPECT_EQ(doc.undo.count(), 1);
    EXPECT_EQ(doc.undo.undoindex(), 0);
    EXPECT_FALSE(doc.flag_modified);
    // Its template line is the page text with the dummy second part.
    EXPECT_TRUE(doc.current_template_line().endsWith(QStringLiteral("$#&$dumystring")));
}

TEST_F(EditorDoc, BackupAfterAnEditOnceTheIntervalHasPassed) {
    doc.currentfilename = QStringLiteral("/work/a.b.dvr");
    now = now.addSecs(119);
    // One second short of the 120 s interval: the edit is stored for undo, but not even the backup
    // folder is made.
    change(1);
    EXPECT_FALSE(QDir(doc.backupfolder).exists());

    now = now.addSecs(1);
    change(2);
    // The start at 10:42:05 plus 120 s is 10:44:05, which gives the stamp 201503171044. The name
    // part is cut at the first dot, so a.b.dvr contributes just a.
    const QString written = doc.backupfolder + QStringLiteral("/201503171044a.dvr");
    EXPECT_EQ(doc.backupfilename, written);
    ASSERT_TRUE(QFile::exists(written));
    EXPECT_EQ(ed::read_drawing_file(written).store.page(1)->moji->ll(4).count(), 2);
    EXPECT_EQ(doc.currentfilename, QStringLiteral("/work/a.b.dvr"));  // a backup is no save-as

    // The count restarted: the next edit within 120 s writes nothing.
    now = now.addSecs(60);
    change(3);
    EXPECT_EQ(QDir(doc.backupfolder).entryList(QDir::Files).size(), 1);
    // An idle program writes nothing however long it waits.
    now = now.addSecs(1000);
    EXPECT_EQ(QDir(doc.backupfolder).entryList(QDir::Files).size(), 1);
}

TEST_F(EditorDoc, SecondBackupInTheSameMinuteIsSkippedWithTheMessage) {
    // A direct call does not wait for the interval. The drawing has no file name yet, so the
    // placeholder name follows the stamp.
    EXPECT_TRUE(doc.make_backup());
    EXPECT_TRUE(QFile::exists(doc.backupfolder + QStringLiteral("/201503171042ファイル名未定.dvr")));
    // The stamp ends at the minute, so the second call arrives at the same file name and must
    // return false instead of overwriting.
    EXPECT_FALSE(doc.make_backup());
    EXPECT_EQ(messages.list, QStringList{ed::kBackupSameMinute});
}

TEST(Backup, TimeStampAndNames) {
    const QDateTime t(QDate(2015, 3, 7), QTime(9, 5));
    EXPECT_EQ(ed::make_timestamp(t), QStringLiteral("201503070905"));
    // The folder and the old extension are dropped before the stamp is put in front.
    EXPECT_EQ(ed::backup_file_name(t, QStringLiteral("D:/work/工程表A.dvr")), QStringLiteral("201503070905工程表A.dvr"));
    EXPECT_EQ(ed::backup_file_name(t, QString()), QStringLiteral("201503070905ファイル名未定.dvr"));
    // A backup is recognised by its leading stamp and the dvr extension, whose case does not
    // matter.
    EXPECT_TRUE(ed::is_backup_name(QStringLiteral("201503070905工程表A.DVR")));
    EXPECT_FALSE(ed::is_backup_name(QStringLiteral("工程表A.dvr")));
    EXPECT_FALSE(ed::is_backup_name(QStringLiteral("201503070905a.txt")));
}

TEST(Backup, AClockBefore2000IsToldAndTheStampIsStillMade) {
    edfixture::Messages messages;
    EXPECT_EQ(ed::make_timestamp(QDateTime(QDate(1999, 12, 31), QTime(23, 59))), QStringLiteral("199912312359"));
    EXPECT_EQ(messages.list, QStringList{QStringLiteral("error #11204")});
    messages.list.clear();
    ed::make_timestamp(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    EXPECT_TRUE(messages.list.isEmpty());
}

TEST(Backup, PruningKeepsTheNewest29OfOursAndNothingElseIsTouched) {
    TempDir tmp;
    const QString folder = tmp.path();
    QStringList names;
    for (int k = 0; k < 35; ++k) {
        // Minutes in order; every fifth written with the extension in capitals.
        const QString n = QStringLiteral("2015031710%1工程表%2").arg(k + 10, 2, 10, QLatin1Char('0')).arg(k) +
                          (k % 5 == 0 ? QStringLiteral(".DVR") : QStringLiteral(".dvr"));
        testsupport::writeBytes(tmp.file(n), "x");
        names << n;
    }
    testsupport::writeBytes(tmp.file(QStringLiteral("メモ.txt")), "keep");
    testsupport::writeBytes(tmp.file(QStringLiteral("自分の図面.dvr")), "keep");
    // A folder whose name looks like the oldest backup: it must neither be deleted nor use up one
    // of the 29 places.
    QDir().mkpath(tmp.file(QStringLiteral("201001010000sub.dvr")));

    const QStringList deleted = ed::clean_backupfolder(folder);
    // 35 backups less the 29 kept leaves 6 to delete: k = 0 to 5, stamped with minutes 10 to 15,
    // returned oldest first.
    EXPECT_EQ(deleted, names.mid(0, 6));
    for (int k = 0; k < 35; ++k) EXPECT_EQ(QFile::exists(tmp.file(names[k])), k >= 6) << names[k].toStdString();
    EXPECT_TRUE(QFile::exists(tmp.file(QStringLiteral("メモ.txt"))));
    EXPECT_TRUE(QFile::exists(tmp.file(QStringLiteral("自分の図面.dvr"))));
    EXPECT_TRUE(QDir(tmp.file(QStringLiteral("201001010000sub.dvr"))).exists());

    // With the new backup the folder holds 30 of ours.
    const ed::BackupResult r = ed::make_backup(folder, QDateTime(QDate(2016, 1, 1), QTime(0, 0)), QStringLiteral("n.dvr"),
                                               [](const QString& p) { testsupport::writeBytes(p, "new"); });
    EXPECT_EQ(r, ed::BackupResult::written);
    int ours = 0;
    for (const QString& n : QDir(folder).entryList(QDir::Files))
        if (ed::is_backup_name(n)) ++ours;
    EXPECT_EQ(ours, 30);
}

}  // namespace

namespace {

TEST(EditorDocHook, PageChangesOfTheEngineTakeSnapshots) {
    pe::Engine engine;
    engine.settings.buildmode = 1;
    ed::DrawingDoc doc(engine);
    doc.connect_engine();
    doc.clear_undolist();
    ASSERT_TRUE(engine.changepageto(3));
    // No add_undolist is called here; the snapshot comes from changepageto through the hook that
    // connect_engine installed, and moves the index from 0 to 1.
    EXPECT_EQ(doc.undo.undoindex(), 1);
    EXPECT_TRUE(doc.undo.current_entry().contains(QStringLiteral("3#0#")));
    EXPECT_TRUE(doc.flag_modified);
}

}  // namespace
