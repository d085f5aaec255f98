/*
 * Runs the backup functions against real files in a temporary folder and checks which files exist
 * afterwards. Backups carry a timestamp to the minute at the front of their names, so name order
 * is age order, and the tests pass fixed times to get known names. Pruning, the automatic ledger
 * backup and the guide data backup are tested separately; an empty returned path means that no
 * ledger backup was made.
 */
#include "ledger/ledgerbackup.h"
#include "ledger/ledgerstate.h"
#include "ledgertestsupport.h"
#include "testsupport.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace t4;

namespace {

void touch(const QString& path) { ledgertest::makePhoto(path, "x"); }

QStringList names(const QString& folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }

}  // namespace

TEST(LedgerBackup, PruneKeepsRoomForTheNextBackup) {
    testsupport::TempDir tmp;
    ledgertest::Recorder rec;
    const QString f = tmp.path();
    struct Case {
        int existing;
        int backupmax;
        int deleted;
    };
    // A positive limit leaves limit - 1 backups, so that the next one fits: 5 files with limit 3
    // lose 3 and keep 2, while 2 files already leave room. A limit of 0 or below deletes nothing.
    const Case cases[] = {{3, 3, 1}, {5, 3, 3}, {2, 3, 0}, {4, 0, 0}, {4, -1, 0}};
    for (const Case& c : cases) {
        for (const QString& n : names(f)) QFile::remove(f + "/" + n);
        for (int i = 0; i < c.existing; ++i) touch(f + QStringLiteral("/20240101120%1工事.moto").arg(i));
        // A file that is no backup is neither counted nor deleted. Were it counted, the first case
        // would have 4 files and lose 2 instead of 1.
        touch(f + "/notes.txt");
        const QStringList gone = prune_ledger_backups(f, c.backupmax, rec.services());
        EXPECT_EQ(gone.size(), c.deleted) << c.existing << " " << c.backupmax;
        if (c.deleted > 0) {
            EXPECT_EQ(gone.first(), QStringLiteral("202401011200工事.moto"));
        }
        EXPECT_TRUE(QFile::exists(f + "/notes.txt"));
    }
}

TEST(LedgerBackup, AutoBackupOnlyWithDataAndOutsideTreeEditing) {
    testsupport::TempDir tmp;
    ledgertest::Recorder rec;
    LedgerServices svc = rec.services();
    int width = 0;
    svc.templateTreeWidth = [&] { return width; };
    LedgerState st;
    st.datafolder = tmp.path() + "/data";
    auto raw = std::make_unique<ledgertest::RawDelivery>();
    raw->block = {"marker", "0", ""};
    st.delivery = std::move(raw);
    st.worktype = 3;
    st.photos.append_page();
    const QDateTime at = QDateTime::fromString("2024-03-04T05:06:00", Qt::ISODate);
    EXPECT_EQ(make_timestamp(at), "202403040506");

    EXPECT_TRUE(auto_backup_ledger(st, 50, svc, at).isEmpty());  // blank slots only

    // One slot with a file name counts as data; the name alone is enough, no such photo is
    // created. The open template tree (width 300) must still hold the backup back.
    st.photos.sdata(2)->filename = "/p/a.jpg";
    width = 300;
    EXPECT_TRUE(auto_backup_ledger(st, 50, svc, at).isEmpty());
    width = 0;
    const QString path = auto_backup_ledger(st, 50, svc, at);
    EXPECT_EQ(path, st.datafolder + QStringLiteral("/成果元帳バックアップ/202403040506成果元帳ファイル名未定.motoe"));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(st.mototyoufilename.isEmpty());

    st.worktype = 1;
    st.mototyoufilename = QStringLiteral("/w/成果元帳/工事A.moto");
    EXPECT_EQ(QFileInfo(auto_backup_ledger(st, 50, svc, at)).fileName(), QStringLiteral("202403040506工事A.moto"));
    EXPECT_EQ(st.mototyoufilename, QStringLiteral("/w/成果元帳/工事A.moto"));
}

TEST(LedgerBackup, GuideDataBackupOncePerMinute) {
    testsupport::TempDir tmp;
    ledgertest::Recorder rec;
    const QString exe = tmp.path() + "/exe";
    touch(exe + "/_zguidestring.txt");
    const QDateTime at = QDateTime::fromString("2024-03-04T05:06:00", Qt::ISODate);
    const QString first = backup_zguidestring(exe, tmp.path(), rec.services(), at);
    const QString second = backup_zguidestring(exe, tmp.path(), rec.services(), at.addSecs(20));
    EXPECT_EQ(first, second);
    EXPECT_EQ(names(tmp.path() + "/zguidestringbackup"), QStringList{"202403040506_zguidestring.txt"});
    // With the backup made above there are now 61 files, and these 60 sort before it. The call one
    // minute later has a new stamp, 202403040507, and would make 62, so 12 have to go to end at
    // 50.
    for (int i = 0; i < 60; ++i) touch(tmp.path() + QStringLiteral("/zguidestringbackup/2023%1_zguidestring.txt").arg(i, 8, 10, QChar('0')));
    backup_zguidestring(exe, tmp.path(), rec.services(), at.addSecs(60));
    EXPECT_EQ(names(tmp.path() + "/zguidestringbackup").size(), 50);
}
