// The mark of a ledger open in a running program: held by one holder at a time, seen by other
// handles and processes, gone with its holder, and never made under an unusable folder.
#include "ledger/ledgerlock.h"
#include "testsupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

using namespace t4;

namespace {

class LedgerLockTest : public ::testing::Test {
protected:
    QString ledger(const QString& name) {
        const QString p = tmp_.path() + QStringLiteral("/成果元帳/") + name;
        QDir().mkpath(QFileInfo(p).path());
        testsupport::writeBytes(p, "x");
        return p;
    }
    // Waits until the lock of `file` is held (or no longer held).
    static bool waitHeld(const QString& file, bool held) {
        QDeadlineTimer t(10000);
        while (ledger_lock_held(file) != held) {
            if (t.hasExpired()) return false;
            QThread::msleep(10);
        }
        return true;
    }
    // Another process holding the lock file with flock, as one program of ours would.
    void holdInChild(QProcess& p, const QString& file) {
        p.start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                       QStringLiteral("exec 9>\"$1\"; flock -x 9; exec sleep 60"), QStringLiteral("sh"),
                                       ledger_lock_path(file)});
        ASSERT_TRUE(p.waitForStarted());
        ASSERT_TRUE(waitHeld(file, true));
    }
    testsupport::TempDir tmp_;
};

TEST_F(LedgerLockTest, LockFileIsHiddenBesideTheLedger) {
    const QString a = ledger(QStringLiteral("工事A.moto"));
    const QString lock = ledger_lock_path(a);
    EXPECT_EQ(QFileInfo(lock).path(), QFileInfo(a).path());
    EXPECT_TRUE(QFileInfo(lock).fileName().startsWith(u'.'));
    EXPECT_FALSE(QFileInfo(lock).suffix().startsWith(QStringLiteral("moto")));
    LedgerLock l;
    ASSERT_EQ(l.take(a), LedgerLock::Result::taken);
    EXPECT_TRUE(QFileInfo::exists(lock));
    // A listing of the ledger folder shows the ledger alone.
    EXPECT_EQ(QDir(QFileInfo(a).path()).entryList(QDir::Files), QStringList{QStringLiteral("工事A.moto")});
}

TEST_F(LedgerLockTest, SecondHolderIsToldUntilTheFirstLetsGo) {
    const QString a = ledger(QStringLiteral("a.moto"));
    EXPECT_FALSE(ledger_lock_held(a));
    LedgerLock first, second;
    ASSERT_EQ(first.take(a), LedgerLock::Result::taken);
    EXPECT_TRUE(first.holds(a));
    EXPECT_TRUE(ledger_lock_held(a));
    EXPECT_EQ(second.take(a), LedgerLock::Result::heldElsewhere);
    EXPECT_FALSE(second.holds(a));
    // Taking it again keeps it.
    EXPECT_EQ(first.take(a), LedgerLock::Result::taken);
    EXPECT_TRUE(ledger_lock_held(a));

    first.release();
    EXPECT_FALSE(QFileInfo::exists(ledger_lock_path(a)));
    EXPECT_FALSE(ledger_lock_held(a));
    EXPECT_EQ(second.take(a), LedgerLock::Result::taken);
}

TEST_F(LedgerLockTest, TakingAnotherLedgerLetsGoOfTheFirst) {
    const QString a = ledger(QStringLiteral("a.moto"));
    const QString b = ledger(QStringLiteral("b.motoe"));
    {
        LedgerLock l;
        ASSERT_EQ(l.take(a), LedgerLock::Result::taken);
        ASSERT_EQ(l.take(b), LedgerLock::Result::taken);
        EXPECT_FALSE(ledger_lock_held(a));
        EXPECT_FALSE(QFileInfo::exists(ledger_lock_path(a)));
        EXPECT_TRUE(ledger_lock_held(b));
        EXPECT_EQ(l.ledger(), b);
        // A ledger that cannot be marked still lets go of the one before.
        EXPECT_EQ(l.take(tmp_.path() + QStringLiteral("/none/c.moto")), LedgerLock::Result::notMade);
        EXPECT_FALSE(ledger_lock_held(b));
        ASSERT_EQ(l.take(b), LedgerLock::Result::taken);
    }
    // The end of its holder lets go too.
    EXPECT_FALSE(ledger_lock_held(b));
    EXPECT_FALSE(QFileInfo::exists(ledger_lock_path(b)));
}

TEST_F(LedgerLockTest, LockOfAnotherProcessEndsWithIt) {
    const QString a = ledger(QStringLiteral("a.moto"));
    QProcess holder;
    holdInChild(holder, a);
    LedgerLock l;
    EXPECT_EQ(l.take(a), LedgerLock::Result::heldElsewhere);
    // The holder dies without letting go: its file stays, and means nothing.
    holder.kill();
    ASSERT_TRUE(holder.waitForFinished());
    EXPECT_TRUE(QFileInfo::exists(ledger_lock_path(a)));
    EXPECT_FALSE(ledger_lock_held(a));
    EXPECT_EQ(l.take(a), LedgerLock::Result::taken);
    EXPECT_TRUE(ledger_lock_held(a));
}

TEST_F(LedgerLockTest, ProgramsStartedMeanwhileDoNotKeepTheLock) {
    const QString a = ledger(QStringLiteral("a.moto"));
    LedgerLock l;
    ASSERT_EQ(l.take(a), LedgerLock::Result::taken);
    QProcess child;
    child.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(child.waitForStarted());
    l.release();
    EXPECT_FALSE(ledger_lock_held(a));
    LedgerLock other;
    EXPECT_EQ(other.take(a), LedgerLock::Result::taken);
    child.kill();
    child.waitForFinished();
}

TEST_F(LedgerLockTest, NoLockUnderAnUnusableFolder) {
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(tmp_.path());
    for (const QString& bad : {QString(), QStringLiteral("a.moto"), QStringLiteral("rel/a.moto"), QStringLiteral("/a.moto")}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_TRUE(ledger_lock_path(bad).isEmpty());
        LedgerLock l;
        EXPECT_EQ(l.take(bad), LedgerLock::Result::notMade);
        EXPECT_FALSE(ledger_lock_held(bad));
    }
    QDir::setCurrent(cwd);
    EXPECT_TRUE(QDir(tmp_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(LedgerLockTest, MessagesNameTheLedger) {
    const QString a = ledger(QStringLiteral("工事A.moto"));
    EXPECT_TRUE(ledger_in_use_question(a).contains(QStringLiteral("工事A.moto")));
    EXPECT_TRUE(ledger_in_use_question(a).endsWith(QStringLiteral("それでも開きますか？")));
    EXPECT_TRUE(ledger_in_use_notice(a).contains(QStringLiteral("工事A.moto")));
}

}  // namespace
