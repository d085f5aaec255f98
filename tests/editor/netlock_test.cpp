#include "editor/netlock.h"
#include "testsupport.h"
#include "../support/smalldisk.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testsupport::TempDir;

// A poll timer the test ticks by hand.
class ManualTimer : public ed::PollTimer {
public:
    void start(int ms, std::function<void()> t) override {
        interval = ms;
        tick = std::move(t);
        active = true;
    }
    void stop() override { active = false; }
    bool isActive() const override { return active; }
    void fire() {
        if (active && tick) tick();
    }
    int interval = 0;
    bool active = false;
    std::function<void()> tick;
};

// Another program holding locks: a child process driven through a pipe.
class OtherComputer {
public:
    OtherComputer(const QString& document, const QString& name) {
        int down[2], up[2];
        if (pipe(down) != 0 || pipe(up) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(down[1]);
            close(up[0]);
            ed::NetLocks locks;
            locks.computername = name;
            const char ok = locks.open_netfile(document) && !locks.flag_netreadonly ? 'y' : 'n';
            if (write(up[1], &ok, 1) != 1) _exit(2);
            char cmd = 0;
            while (read(down[0], &cmd, 1) == 1) {
                if (cmd == 'r') locks.release_netfiles();
                if (write(up[1], &cmd, 1) != 1) _exit(2);
                if (cmd == 'q') _exit(0);
            }
            _exit(0);
        }
        close(down[0]);
        close(up[1]);
        to_ = down[1];
        from_ = up[0];
        char c = 0;
        locked_ = read(from_, &c, 1) == 1 && c == 'y';
    }
    ~OtherComputer() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(to_);
        close(from_);
    }
    bool locked() const { return locked_; }
    void send(char cmd) {
        char c = 0;
        ASSERT_EQ(write(to_, &cmd, 1), 1);
        ASSERT_EQ(read(from_, &c, 1), 1);
    }
    void killNow() {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int to_ = -1, from_ = -1;
    bool locked_ = false;
};

class NetLock : public ::testing::Test {
protected:
    NetLock() {
        doc = tmp.file(QStringLiteral("工程表A.dvr"));
        testsupport::writeBytes(doc, "drawing");
        auto t = std::make_unique<ManualTimer>();
        timer = t.get();
        auto b = std::make_unique<ManualTimer>();
        beatTimer = b.get();
        ed::NetLockHooks h;
        h.askLocked = [this](const QString& holder) {
            asked << holder;
            return answer;
        };
        h.inform = [this](const QString& text) { told << text; };
        locks = std::make_unique<ed::NetLocks>(h, std::move(t), std::move(b));
        locks->computername = QStringLiteral("PC-HERE");
    }
    QString holderNow() {
        QString h;
        EXPECT_TRUE(ed::read_lock_holder(ed::get_netfilename(doc), h));
        return h;
    }

    TempDir tmp;
    QString doc;
    ManualTimer* timer = nullptr;
    ManualTimer* beatTimer = nullptr;
    std::unique_ptr<ed::NetLocks> locks;
    ed::LockedChoice answer = ed::LockedChoice::readOnly;
    QStringList asked, told;
};

TEST_F(NetLock, LockFileLiesInTheNetFolderBesideTheDocument) {
    EXPECT_EQ(ed::get_netfilename(doc), tmp.file(QStringLiteral("net/工程表A.net")));
    EXPECT_TRUE(QDir(tmp.file(QStringLiteral("net"))).exists());
    EXPECT_EQ(ed::get_netfilename(tmp.file(QStringLiteral("a.b.dvr"))), tmp.file(QStringLiteral("net/a.b.net")));
}

TEST_F(NetLock, FieldIs1000BytesOfUtf16AndTheNameFromTheSystem) {
    const QByteArray f = ed::lock_field(QStringLiteral("PC1"));
    ASSERT_EQ(f.size(), 1000);
    EXPECT_EQ(f.left(8), QByteArray("P\0C\0" "1\0\0\0", 8));
    EXPECT_EQ(f.count('\0'), 1000 - 3);
    EXPECT_FALSE(ed::get_computer_name().isEmpty());
    EXPECT_LE(ed::get_computer_name().size(), 15);
}

TEST_F(NetLock, FreeDocumentIsTakenAndReleaseEmptiesTheName) {
    ASSERT_TRUE(locks->open_netfile(doc));
    EXPECT_FALSE(locks->flag_netreadonly);
    EXPECT_EQ(locks->mode, ed::kModeEditable);
    EXPECT_EQ(locks->netfilelist, QStringList{doc});
    EXPECT_EQ(QFileInfo(ed::get_netfilename(doc)).size(), 1000);
    EXPECT_EQ(holderNow(), QStringLiteral("PC-HERE"));
    EXPECT_TRUE(ed::lock_is_held(ed::get_netfilename(doc)));
    locks->release_netfiles();
    EXPECT_EQ(holderNow(), QString());
    EXPECT_FALSE(ed::lock_is_held(ed::get_netfilename(doc)));
    EXPECT_TRUE(locks->netfilelist.isEmpty());
    EXPECT_TRUE(told.isEmpty());
}

// A lock file taken away while it was held is told when the locks are let go; the others are let
// go as usual.
TEST_F(NetLock, ALockFileTakenAwayMeanwhileIsToldOnRelease) {
    const QString other = tmp.file(QStringLiteral("工程表B.dvr"));
    testsupport::writeBytes(other, "drawing");
    ASSERT_TRUE(locks->open_netfile(doc));
    ASSERT_TRUE(locks->check_netfile_for_save(other));
    ASSERT_TRUE(QFile::remove(ed::get_netfilename(doc)));
    locks->release_netfiles();
    EXPECT_EQ(told, QStringList{QStringLiteral("error #89433")});
    EXPECT_TRUE(locks->netfilelist.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(ed::get_netfilename(doc)));  // nothing makes it again
    QString h;
    ASSERT_TRUE(ed::read_lock_holder(ed::get_netfilename(other), h));
    EXPECT_EQ(h, QString());
    EXPECT_FALSE(ed::lock_is_held(ed::get_netfilename(other)));
}

// A document list changed by a caller without its lock is told when the locks are let go; the
// locks held are let go all the same.
TEST_F(NetLock, AListThatNoLongerMatchesTheLocksHeldIsToldOnRelease) {
    ASSERT_TRUE(locks->open_netfile(doc));
    locks->netfilelist << tmp.file(QStringLiteral("他.dvr"));
    locks->release_netfiles();
    EXPECT_EQ(told, QStringList{QStringLiteral("error #2111")});
    EXPECT_TRUE(locks->netfilelist.isEmpty());
    EXPECT_FALSE(ed::lock_is_held(ed::get_netfilename(doc)));
    EXPECT_EQ(holderNow(), QString());
}

TEST_F(NetLock, SecondProcessSeesTheHolderAndOpensReadOnly) {
    OtherComputer other(doc, QStringLiteral("PC-OTHER"));
    ASSERT_TRUE(other.locked());
    ASSERT_TRUE(locks->open_netfile(doc));
    EXPECT_EQ(asked, QStringList{QStringLiteral("PC-OTHER")});
    EXPECT_TRUE(locks->flag_netreadonly);
    EXPECT_EQ(locks->mode, ed::kModeReadOnly);
    EXPECT_TRUE(locks->netfilelist.isEmpty());
    EXPECT_EQ(holderNow(), QStringLiteral("PC-OTHER"));  // read-only opening leaves the lock alone

    // Saving is refused while the other holds it.
    EXPECT_FALSE(locks->check_netfile_for_save(doc));
    EXPECT_EQ(told, QStringList{ed::kLockSaveRefused});

    // Cancel keeps the earlier read-only state and opens nothing.
    answer = ed::LockedChoice::cancel;
    locks->flag_netreadonly = false;
    EXPECT_FALSE(locks->open_netfile(doc));
    EXPECT_FALSE(locks->flag_netreadonly);
}

TEST_F(NetLock, NoticeComesOnceWhenTheHolderLetsGo) {
    OtherComputer other(doc, QStringLiteral("PC-OTHER"));
    ASSERT_TRUE(other.locked());
    answer = ed::LockedChoice::readOnlyNotify;
    ASSERT_TRUE(locks->open_netfile(doc));
    EXPECT_EQ(locks->mode, ed::kModeReadOnlyNotify);
    EXPECT_TRUE(timer->active);
    EXPECT_EQ(timer->interval, 1000);
    timer->fire();
    timer->fire();
    EXPECT_TRUE(told.isEmpty());
    other.send('r');
    timer->fire();
    timer->fire();
    timer->fire();
    EXPECT_EQ(told, QStringList{ed::kLockEndedNotice});
    EXPECT_FALSE(timer->active);
    // Now the document can be taken.
    EXPECT_TRUE(locks->open_netfile(doc));
    EXPECT_FALSE(locks->flag_netreadonly);
}

TEST_F(NetLock, HolderThatEndedWithoutReleasingCountsAsGone) {
    OtherComputer other(doc, QStringLiteral("PC-OTHER"));
    ASSERT_TRUE(other.locked());
    answer = ed::LockedChoice::readOnlyNotify;
    ASSERT_TRUE(locks->open_netfile(doc));
    other.killNow();
    EXPECT_EQ(holderNow(), QStringLiteral("PC-OTHER"));  // its name stays in the file
    timer->fire();
    EXPECT_EQ(told, QStringList{ed::kLockEndedNotice});
    // The next opener takes the lock normally.
    asked.clear();
    EXPECT_TRUE(locks->open_netfile(doc));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(holderNow(), QStringLiteral("PC-HERE"));
}

TEST_F(NetLock, ForceNeverTakesALockThatIsStillHeld) {
    OtherComputer other(doc, QStringLiteral("PC-OTHER"));
    ASSERT_TRUE(other.locked());
    answer = ed::LockedChoice::force;
    ASSERT_TRUE(locks->open_netfile(doc));
    EXPECT_TRUE(locks->flag_netreadonly);
    EXPECT_EQ(holderNow(), QStringLiteral("PC-OTHER"));
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QStringLiteral("PC-OTHER")));
}

TEST_F(NetLock, OpeningAnotherDocumentReleasesTheFirst) {
    const QString second = tmp.file(QStringLiteral("工程表B.dvr"));
    ASSERT_TRUE(locks->open_netfile(doc));
    ASSERT_TRUE(locks->open_netfile(second));
    EXPECT_EQ(locks->netfilelist, QStringList{second});
    EXPECT_EQ(holderNow(), QString());
    // Saving under a new name takes that lock too; both are held until the next opening.
    const QString third = tmp.file(QStringLiteral("工程表C.dvr"));
    EXPECT_TRUE(locks->check_netfile_for_save(third));
    EXPECT_EQ(locks->netfilelist, (QStringList{second, third}));
    EXPECT_TRUE(locks->check_netfile_for_save(third));
    // Reopening the held document lets go and takes it again without asking.
    EXPECT_TRUE(locks->open_netfile(second));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(locks->netfilelist, QStringList{second});
}

// An open whose drawing is then not read goes back: the new lock is let go, the locks of the
// drawing still open are held again, with its mode and notice poll.
TEST_F(NetLock, RestoreGoesBackToTheLocksOfTheDrawingStillOpen) {
    const QString second = tmp.file(QStringLiteral("工程表B.dvr"));
    const QString secondLock = ed::get_netfilename(second);
    ASSERT_TRUE(locks->open_netfile(doc));
    const ed::NetLockState held = locks->state();
    ASSERT_TRUE(locks->open_netfile(second));
    ASSERT_EQ(holderNow(), QString());
    locks->restore(held, doc);
    EXPECT_EQ(locks->netfilelist, QStringList{doc});
    EXPECT_EQ(holderNow(), QStringLiteral("PC-HERE"));
    EXPECT_TRUE(ed::lock_is_held(ed::get_netfilename(doc)));
    EXPECT_FALSE(ed::lock_is_held(secondLock));
    QString h = QStringLiteral("?");
    ASSERT_TRUE(ed::read_lock_holder(secondLock, h));
    EXPECT_TRUE(h.isEmpty()) << h.toStdString();
    EXPECT_FALSE(locks->flag_netreadonly);
    EXPECT_EQ(locks->mode, ed::kModeEditable);

    // Reopening the same drawing keeps its lock whatever becomes of the reading.
    EXPECT_TRUE(locks->open_netfile(doc));
    locks->restore(held, doc);
    EXPECT_EQ(locks->netfilelist, QStringList{doc});
    EXPECT_TRUE(ed::lock_is_held(ed::get_netfilename(doc)));
    EXPECT_TRUE(told.isEmpty()) << told.join(u'|').toStdString();
}

TEST_F(NetLock, RestoreOfAReadOnlyDrawingWaitsForTheNoticeAgain) {
    OtherComputer other(doc, QStringLiteral("PC-OTHER"));
    ASSERT_TRUE(other.locked());
    answer = ed::LockedChoice::readOnlyNotify;
    ASSERT_TRUE(locks->open_netfile(doc));
    const ed::NetLockState waiting = locks->state();
    const QString second = tmp.file(QStringLiteral("工程表B.dvr"));
    ASSERT_TRUE(locks->open_netfile(second));
    ASSERT_FALSE(timer->active);
    locks->restore(waiting, doc);
    EXPECT_TRUE(locks->netfilelist.isEmpty());
    EXPECT_FALSE(ed::lock_is_held(ed::get_netfilename(second)));
    EXPECT_TRUE(locks->flag_netreadonly);
    EXPECT_EQ(locks->mode, ed::kModeReadOnlyNotify);
    EXPECT_TRUE(timer->active);
    other.send('r');
    timer->fire();
    EXPECT_EQ(told, QStringList{ed::kLockEndedNotice});
}

// Another program took the drawing's lock while it was let go: the drawing stays open read-only
// and the user is told which file.
TEST_F(NetLock, RestoreWhenAnotherTookTheLockMeanwhileSaysSoAndIsReadOnly) {
    ASSERT_TRUE(locks->open_netfile(doc));
    const ed::NetLockState held = locks->state();
    const QString second = tmp.file(QStringLiteral("工程表B.dvr"));
    ASSERT_TRUE(locks->open_netfile(second));
    // The other holder in this process: a child would inherit the lock of the second document.
    const QString lock = ed::get_netfilename(doc);
    const int other = ::open(QFile::encodeName(lock).constData(), O_RDWR);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    const QByteArray field = ed::lock_field(QStringLiteral("PC-OTHER"));
    ASSERT_EQ(pwrite(other, field.constData(), field.size(), 0), field.size());
    locks->restore(held, doc);
    EXPECT_TRUE(locks->netfilelist.isEmpty());
    EXPECT_FALSE(ed::lock_is_held(ed::get_netfilename(second)));
    EXPECT_TRUE(locks->flag_netreadonly);
    EXPECT_EQ(locks->mode, ed::kModeReadOnly);
    EXPECT_EQ(holderNow(), QStringLiteral("PC-OTHER"));
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(doc)) << told[0].toStdString();
    ::close(other);
}

// A read-only drawing saved under a new name is that file now: editable, the poll for the one
// before ended. A file whose lock is not held changes nothing.
TEST_F(NetLock, SavedUnderANewNameTheDrawingIsEditable) {
    OtherComputer other(doc, QStringLiteral("PC-OTHER"));
    ASSERT_TRUE(other.locked());
    answer = ed::LockedChoice::readOnlyNotify;
    ASSERT_TRUE(locks->open_netfile(doc));
    locks->saved_as(doc);
    EXPECT_TRUE(locks->flag_netreadonly);
    EXPECT_TRUE(timer->active);

    const QString copy = tmp.file(QStringLiteral("工程表C.dvr"));
    ASSERT_TRUE(locks->check_netfile_for_save(copy));
    locks->saved_as(copy);
    EXPECT_FALSE(locks->flag_netreadonly);
    EXPECT_EQ(locks->mode, ed::kModeEditable);
    EXPECT_FALSE(timer->active);
    EXPECT_EQ(locks->netfilelist, QStringList{copy});
    EXPECT_EQ(holderNow(), QStringLiteral("PC-OTHER"));
}

TEST_F(NetLock, FolderWhereNoLockCanBeMadeOpensReadOnlyAfterSayingSo) {
    const QString ro = tmp.file(QStringLiteral("ro"));
    QDir().mkpath(ro);
    const QString rodoc = ro + QStringLiteral("/x.dvr");
    testsupport::writeBytes(rodoc, "d");
    QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (QDir().mkpath(ro + QStringLiteral("/probe"))) GTEST_SKIP() << "running with rights over every folder";
    EXPECT_TRUE(locks->open_netfile(rodoc));
    EXPECT_TRUE(locks->flag_netreadonly);
    EXPECT_EQ(locks->mode, ed::kModeReadOnly);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QStringLiteral("読み取り専用モードで開きます")));
    EXPECT_FALSE(locks->check_netfile_for_save(rodoc));
    QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(NetLock, SavingIntoAFolderThatDoesNotExistSaysSoAndMakesNoFolder) {
    const QString missing = tmp.file(QStringLiteral("無い/下"));
    const QString target = missing + QStringLiteral("/工程表D.dvr");
    EXPECT_FALSE(locks->check_netfile_for_save(target));
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0], ed::missing_folder_refusal(target));
    EXPECT_TRUE(told[0].contains(QStringLiteral("「") + missing + QStringLiteral("」は存在しません"))) << told[0].toStdString();
    EXPECT_FALSE(told[0].contains(QStringLiteral("ロック")));
    EXPECT_FALSE(QFileInfo::exists(tmp.file(QStringLiteral("無い"))));
    EXPECT_TRUE(locks->netfilelist.isEmpty());
    EXPECT_TRUE(ed::missing_folder_refusal(doc).isEmpty());
}

}  // namespace

// A lock of this computer whose program no longer runs is taken over without a question, even
// while a descriptor that program handed on still holds the file; any other holder is asked about.
TEST_F(NetLock, ALockOfThisComputerWhoseProgramEndedIsTakenOver) {
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    ASSERT_GT(gone, 0);
    waitpid(gone, nullptr, 0);
    const qint64 ownStart = ed::process_start_time(getpid());
    ASSERT_GT(ownStart, 0);
    struct Case {
        const char* name;
        QByteArray field;
        bool takenOver;
    } cases[] = {
        {"this computer, program ended", ed::lock_field(QStringLiteral("PC-HERE"), gone, 12345), true},
        {"this computer, its id now another program's", ed::lock_field(QStringLiteral("PC-HERE"), getpid(), ownStart + 1), true},
        {"this computer, program running", ed::lock_field(QStringLiteral("PC-HERE"), getpid(), ownStart), false},
        {"this computer, no program written", ed::lock_field(QStringLiteral("PC-HERE")), false},
        {"another computer", ed::lock_field(QStringLiteral("PC-OTHER"), gone, 12345), false},
    };
    for (const Case& c : cases) {
        const QString lock = ed::get_netfilename(doc);
        QFile::remove(lock);
        const int held = ::open(QFile::encodeName(lock).constData(), O_RDWR | O_CREAT, 0666);
        ASSERT_GE(held, 0);
        ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
        ASSERT_EQ(pwrite(held, c.field.constData(), c.field.size(), 0), c.field.size());
        asked.clear();
        told.clear();
        locks->flag_netreadonly = false;
        ASSERT_TRUE(locks->open_netfile(doc)) << c.name;
        EXPECT_EQ(asked.isEmpty(), c.takenOver) << c.name;
        EXPECT_EQ(locks->flag_netreadonly, !c.takenOver) << c.name;
        if (c.takenOver) {
            EXPECT_EQ(holderNow(), QStringLiteral("PC-HERE")) << c.name;
            EXPECT_TRUE(told.isEmpty()) << c.name;
            // The lock now names this program: it is not stale.
            EXPECT_FALSE(ed::lock_is_stale(lock, QStringLiteral("PC-HERE"))) << c.name;
        }
        locks->release_netfiles();
        ::close(held);
    }
}

namespace {

// A lock file held the way a share keeps the lock of a computer that ended without letting go: the
// flock stays, nobody writes the field. Written with field and dated age seconds back.
class KeptLock {
public:
    KeptLock(const QString& lock, const QByteArray& field, qint64 age) {
        fd_ = ::open(QFile::encodeName(lock).constData(), O_RDWR | O_CREAT, 0666);
        held_ = fd_ >= 0 && flock(fd_, LOCK_EX | LOCK_NB) == 0 && pwrite(fd_, field.constData(), field.size(), 0) == field.size();
        const timespec t[2] = {{time(nullptr) - age, 0}, {time(nullptr) - age, 0}};
        held_ = held_ && futimens(fd_, t) == 0;
    }
    ~KeptLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool held() const { return held_; }
    // Whether the lock file at path is still this one.
    bool isTheFileAt(const QString& path) const {
        struct stat a {}, b {};
        return fstat(fd_, &a) == 0 && ::stat(QFile::encodeName(path).constData(), &b) == 0 && a.st_ino == b.st_ino;
    }

private:
    int fd_ = -1;
    bool held_ = false;
};

// The field an older holder wrote: its process, but no beat.
QByteArray fieldWithoutBeat(const QString& name) {
    QByteArray f = ed::lock_field(name);
    const QByteArray mark("tessel-owner 4242 1");
    f.replace(900, mark.size(), mark);
    return f;
}

}  // namespace

// The force gesture takes a lock the share still keeps only when its holder's beat stopped long
// ago: a live holder (its beat recent) and an older holder that writes no beat keep it.
TEST_F(NetLock, ForceTakesALockWhoseHolderStoppedBeating) {
    const struct {
        const char* name;
        QByteArray field;
        qint64 age;  // seconds since the field was last written
        bool taken;
    } cases[] = {
        {"beat stopped an hour ago", ed::lock_field(QStringLiteral("PC-OTHER"), 4242, 1), 3600, true},
        {"beat stopped just past the bound", ed::lock_field(QStringLiteral("PC-OTHER"), 4242, 1), ed::kGoneAfterSeconds + 30, true},
        {"beat a minute ago", ed::lock_field(QStringLiteral("PC-OTHER"), 4242, 1), ed::kBeatSeconds, false},
        {"beat just inside the bound", ed::lock_field(QStringLiteral("PC-OTHER"), 4242, 1), ed::kGoneAfterSeconds - 30, false},
        {"an older holder, no beat", fieldWithoutBeat(QStringLiteral("PC-OTHER")), 3600, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString lock = ed::get_netfilename(doc);
        QFile::remove(lock);
        const KeptLock kept(lock, c.field, c.age);
        ASSERT_TRUE(kept.held());
        asked.clear();
        told.clear();
        answer = ed::LockedChoice::force;
        ASSERT_TRUE(locks->open_netfile(doc));
        EXPECT_EQ(asked, QStringList{QStringLiteral("PC-OTHER")});
        EXPECT_EQ(locks->flag_netreadonly, !c.taken);
        if (c.taken) {
            EXPECT_EQ(locks->mode, ed::kModeForced);
            EXPECT_EQ(holderNow(), QStringLiteral("PC-HERE"));
            EXPECT_FALSE(kept.isTheFileAt(lock));
            EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
        } else {
            EXPECT_EQ(locks->mode, ed::kModeReadOnly);
            EXPECT_EQ(holderNow(), QStringLiteral("PC-OTHER"));
            EXPECT_TRUE(kept.isTheFileAt(lock));
            ASSERT_EQ(told.size(), 1);
            EXPECT_TRUE(told[0].contains(QStringLiteral("PC-OTHER"))) << told[0].toStdString();
            EXPECT_TRUE(told[0].contains(QStringLiteral("10分ほど後に"))) << told[0].toStdString();
        }
        locks->release_netfiles();
    }
    // Nothing is left in the lock folder but the lock files.
    EXPECT_EQ(QDir(tmp.file(QStringLiteral("net"))).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("工程表A.net")});
}

// A holder beats while it holds a lock: a field left unwritten past the bound is written again at
// the next beat, so a force elsewhere does not take it; once every lock is let go the beat stops.
TEST_F(NetLock, AHolderKeepsItsLockAliveByItsBeat) {
    ASSERT_TRUE(locks->open_netfile(doc));
    EXPECT_TRUE(beatTimer->active);
    EXPECT_EQ(beatTimer->interval, ed::kBeatSeconds * 1000);
    const QString lock = ed::get_netfilename(doc);
    {
        const int fd = ::open(QFile::encodeName(lock).constData(), O_RDONLY);
        ASSERT_GE(fd, 0);
        const timespec old[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
        ASSERT_EQ(futimens(fd, old), 0);
        ::close(fd);
    }
    EXPECT_TRUE(ed::lock_beat_stopped(lock));
    beatTimer->fire();
    EXPECT_FALSE(ed::lock_beat_stopped(lock));
    EXPECT_EQ(holderNow(), QStringLiteral("PC-HERE"));

    // A second program's force leaves the lock with this one.
    ed::NetLockHooks h;
    h.askLocked = [](const QString&) { return ed::LockedChoice::force; };
    QStringList otherTold;
    h.inform = [&](const QString& t) { otherTold << t; };
    ed::NetLocks other(h, std::make_unique<ManualTimer>(), std::make_unique<ManualTimer>());
    other.computername = QStringLiteral("PC-OTHER");
    ASSERT_TRUE(other.open_netfile(doc));
    EXPECT_TRUE(other.flag_netreadonly);
    EXPECT_EQ(holderNow(), QStringLiteral("PC-HERE"));

    locks->release_netfiles();
    EXPECT_FALSE(beatTimer->active);
}

// A holder whose lock file was replaced by a force elsewhere (its computer asleep past the bound)
// finds it at its next beat or save: it says so, is read-only from then on, refuses to save over
// the other's work and never writes into the other's lock file.
TEST_F(NetLock, AHolderWhoseLockWasTakenByForceTurnsReadOnly) {
    for (const bool atSave : {false, true}) {
        SCOPED_TRACE(atSave ? "found at saving" : "found at the beat");
        ASSERT_TRUE(locks->open_netfile(doc));
        ASSERT_FALSE(locks->flag_netreadonly);
        const QString lock = ed::get_netfilename(doc);
        ASSERT_EQ(::unlink(QFile::encodeName(lock).constData()), 0);
        auto forced = std::make_unique<KeptLock>(lock, ed::lock_field(QStringLiteral("PC-OTHER"), 4242, 1), 0);
        ASSERT_TRUE(forced->held());
        told.clear();
        if (atSave)
            EXPECT_FALSE(locks->check_netfile_for_save(doc));
        else
            beatTimer->fire();
        ASSERT_EQ(told.size(), 1) << told.join('\n').toStdString();
        EXPECT_TRUE(told[0].contains(QStringLiteral("のロックは他のパソコン（PC-OTHER）が強制的に取りました"))) << told[0].toStdString();
        EXPECT_TRUE(locks->flag_netreadonly);
        EXPECT_EQ(locks->mode, ed::kModeReadOnly);
        EXPECT_TRUE(locks->netfilelist.isEmpty());
        EXPECT_FALSE(beatTimer->active);
        // Saving stays refused while the other holds it; letting go leaves its name.
        told.clear();
        EXPECT_FALSE(locks->check_netfile_for_save(doc));
        EXPECT_EQ(told, QStringList{ed::kLockSaveRefused});
        locks->release_netfiles();
        EXPECT_EQ(holderNow(), QStringLiteral("PC-OTHER"));
        forced.reset();
        QFile::remove(lock);
    }
}

// A document in the program's own folder (a shipped template) opens read-only, and no lock file
// or folder is written there.
TEST_F(NetLock, NothingIsWrittenIntoTheProgramFolder) {
    const QString prog = tmp.file(QStringLiteral("prog"));
    const QString shipped = prog + QStringLiteral("/テンプレート/A4横-hakusi.dvrt");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(shipped).path()));
    ASSERT_TRUE(testsupport::writeBytes(shipped, "template"));
    locks->programfolder = prog;
    ASSERT_TRUE(locks->open_netfile(doc));
    ASSERT_FALSE(locks->flag_netreadonly);
    ASSERT_TRUE(locks->open_netfile(shipped));
    EXPECT_TRUE(locks->flag_netreadonly);
    EXPECT_EQ(locks->mode, ed::kModeReadOnly);
    EXPECT_TRUE(locks->netfilelist.isEmpty());
    EXPECT_EQ(holderNow(), QString());  // the drawing before is let go
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(prog + QStringLiteral("/テンプレート/net")));
}

// A lock file opened but not written (a full disk) is told by the number of its step: the
// drawing opens read-only, a save under that name is refused.
TEST_F(NetLock, ALockThatCannotBeWrittenIsToldByItsNumber) {
    testsupport::SmallDisk disk;
    if (!disk.valid()) GTEST_SKIP() << "no right to mount a small tmpfs here";
    const QString opened = disk.path() + QStringLiteral("/工程表A.dvr"), saved = disk.path() + QStringLiteral("/工程表B.dvr");
    testsupport::writeBytes(opened, "drawing");
    // The lock files are there, empty: opening them takes no room, writing the field does.
    for (const QString& d : {opened, saved}) ASSERT_TRUE(testsupport::writeBytes(ed::get_netfilename(d), QByteArray()));
    disk.fill();
    ASSERT_TRUE(locks->open_netfile(opened));
    EXPECT_TRUE(locks->flag_netreadonly);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("error #9943\rロックファイル「"))) << told[0].toStdString();
    told.clear();
    EXPECT_FALSE(locks->check_netfile_for_save(saved));
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("error #55403\rロックファイル「"))) << told[0].toStdString();
    EXPECT_TRUE(locks->netfilelist.isEmpty());
}
