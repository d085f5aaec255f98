// The window's close box ends the program as 終了 does, with every window beside it; a ledger
// another running program has open is opened only when the user says so.
#include "commonui/helpwindow.h"
#include "guide/guideservice.h"
#include "inputassistui/hintform.h"
#include "ledger/ledgercommands.h"
#include "ledger/ledgerlock.h"
#include "mainwindow/guidewiring.h"
#include "mainwindow/startup.h"
#include "photoworkfixture.h"

#include <QDialog>
#include <QProcess>
#include <QTextBrowser>
#include <QWindow>

namespace {

class CloseAndLockTest : public PhotoWorkFixture {
protected:
    void TearDown() override {
        guide::reset_guide_state();
        close_help_window();
        PhotoWorkFixture::TearDown();
    }
    // The close box of the window manager: a close the window did not ask for itself.
    static bool closeBox(QWidget& w) { return w.windowHandle()->close(); }
    // Runs the program's event loop until something ends it; 99 when nothing did within seconds.
    static int runProgram(std::function<void()> act) {
        QTimer::singleShot(0, act);
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        guard.start(10000);
        return QCoreApplication::exec();
    }
    static QStringList visibleWindows() {
        QStringList shown;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) shown << QString::fromLatin1(w->metaObject()->className()) + u' ' + w->windowTitle();
        return shown;
    }
    // A work saved under `name` in its ledger folder.
    std::unique_ptr<TmainForm> savedWork(const QString& place, const QString& name) {
        auto w = newWork(place);
        saveAs(*w, name);
        EXPECT_FALSE(w->work.st().mototyoufilename.isEmpty());
        return w;
    }
};

TEST_F(CloseAndLockTest, CloseBoxAsksToSaveAndEndsTheProgramWithItsGuidesHelpAndHints) {
    installShippedGuides();
    auto w = savedWork(QStringLiteral("工事X"), QStringLiteral("X.moto"));
    const QString file = w->work.st().mototyoufilename;
    EXPECT_TRUE(ledger_lock_held(file));
    read_main_guides();
    w->work.markModified(2);
    guide::zshow_guide(121);
    ASSERT_TRUE(guide::zis_guideform_visible());
    ASSERT_NE(show_help_window(QStringLiteral("ヘルプ"), prog_, 28, QStringLiteral("メイン画面")), nullptr);
    w->hintWindow->window().show();
    auto* owned = new QDialog(w.get());
    owned->show();

    // 中止 keeps the program and everything in it.
    questions_.clear();
    answers_ = {kResultAbort};
    EXPECT_FALSE(closeBox(*w));
    EXPECT_EQ(questions_, QStringList{kCloseSaveQuestion});
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(guide::zis_guideform_visible());
    EXPECT_TRUE(ledger_lock_held(file));

    // いいえ ends it: nothing stays on the screen and the event loop ends.
    answers_ = {kResultNo};
    EXPECT_EQ(runProgram([&] { closeBox(*w); }), 0);
    EXPECT_EQ(questions_.size(), 2);
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(guide::zis_guideform_visible());
    EXPECT_EQ(help_window(), nullptr);
    EXPECT_EQ(visibleWindows(), QStringList());
    EXPECT_FALSE(ledger_lock_held(file));
    EXPECT_FALSE(QFileInfo::exists(ledger_lock_path(file)));
}

TEST_F(CloseAndLockTest, CloseBoxEndsTheProgramAlsoWhenTheWindowWasOnceOutOfSight) {
    auto w = savedWork(QStringLiteral("工事Y"), QStringLiteral("Y.moto"));
    // A screen started from the window hid it and the program was told not to end meanwhile.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    questions_.clear();
    answers_ = {kResultNo};
    EXPECT_EQ(runProgram([&] { closeBox(*w); }), 0);
    EXPECT_EQ(questions_, QStringList{kCloseSaveQuestion});  // asked also when nothing changed
    EXPECT_FALSE(w->isVisible());
    QGuiApplication::setQuitOnLastWindowClosed(true);
}

TEST_F(CloseAndLockTest, LedgerOpenInAnotherProgramIsOpenedOnlyWhenTheUserSaysSo) {
    QString file;
    {
        auto w = savedWork(QStringLiteral("工事Z"), QStringLiteral("Z.moto"));
        file = w->work.st().mototyoufilename;
        answers_ = {kResultNo};
        ASSERT_TRUE(w->close());
    }
    ASSERT_FALSE(ledger_lock_held(file));
    // Another running program has it open.
    QProcess other;
    other.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exec 9>\"$1\"; flock -x 9; echo held; exec sleep 60"),
                                       QStringLiteral("sh"), ledger_lock_path(file)});
    ASSERT_TRUE(other.waitForStarted());
    ASSERT_TRUE(other.waitForReadyRead(10000));
    ASSERT_TRUE(ledger_lock_held(file));

    auto w = std::make_unique<Window>(*this);
    wire_main_program(*w);
    ASSERT_TRUE(w->FormCreate());
    w->show();
    questions_.clear();
    infos_.clear();
    answers_ = {kResultNo};
    EXPECT_FALSE(w->mototyouopenn(file));
    ASSERT_EQ(questions_.size(), 1);
    EXPECT_EQ(questions_[0], ledger_in_use_question(file));
    EXPECT_TRUE(questions_[0].contains(QStringLiteral("Z.moto")));
    EXPECT_TRUE(w->work.st().mototyoufilename.isEmpty());

    answers_ = {kResultYes};
    EXPECT_TRUE(w->mototyouopenn(file));
    EXPECT_EQ(w->work.st().mototyoufilename, file);
    EXPECT_EQ(questions_.size(), 2);
    // Told once: no further notice for the same ledger.
    EXPECT_FALSE(infos_.contains(ledger_in_use_notice(file)));

    // The other program ends without letting go: its mark means nothing, and a reopen asks nothing.
    other.kill();
    ASSERT_TRUE(other.waitForFinished());
    EXPECT_FALSE(ledger_lock_held(file));
    EXPECT_TRUE(w->mototyouopenn(file));
    EXPECT_EQ(questions_.size(), 2);
    EXPECT_TRUE(w->work.holdsLock(file));
    // Reopening the ledger this program holds asks nothing either.
    EXPECT_TRUE(w->mototyouopenn(file));
    EXPECT_EQ(questions_.size(), 2);
    answers_ = {kResultNo};
    w->close();
    EXPECT_FALSE(ledger_lock_held(file));
}

TEST_F(CloseAndLockTest, MarkFollowsTheLedgerThroughSaveAsAndANewStart) {
    auto w = savedWork(QStringLiteral("工事S"), QStringLiteral("S1.moto"));
    const QString first = w->work.st().mototyoufilename;
    EXPECT_TRUE(ledger_lock_held(first));
    saveAs(*w, QStringLiteral("S2.moto"));
    const QString second = w->work.st().mototyoufilename;
    ASSERT_NE(second, first);
    EXPECT_FALSE(ledger_lock_held(first));
    EXPECT_TRUE(ledger_lock_held(second));
    // Back to the start dialog: the ledger is no longer open here.
    ModalScript s;
    s.then<TstartDlg>([](TstartDlg* d) { d->cancelButton->click(); });
    s.start();
    w->start_syori();
    EXPECT_FALSE(ledger_lock_held(second));
    // The lock files stay out of the ledger folder's listing of ledgers.
    for (const QString& f : QDir(QFileInfo(second).path()).entryList(QDir::Files))
        EXPECT_TRUE(is_ledger_extension(f)) << f.toStdString();
}

// An opened ledger starts unchanged; 再起動 asks to save only after a change, and the fresh work
// it begins is unchanged and no longer holds the ledger.
TEST_F(CloseAndLockTest, RestartAsksToSaveOnlyAfterAChange) {
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "changed" : "unchanged");
        auto w = savedWork(changed ? QStringLiteral("工事M1") : QStringLiteral("工事M2"), QStringLiteral("M.moto"));
        const QString file = w->work.st().mototyoufilename;
        w->work.markModified(2);
        ASSERT_TRUE(w->mototyouopenn(file));
        EXPECT_FALSE(w->work.isModified());
        EXPECT_TRUE(ledger_lock_held(file));
        if (changed) w->work.markModified(2);
        questions_.clear();
        answers_ = {kResultNo};
        ModalScript s;
        s.then<TstartDlg>([](TstartDlg* d) { d->cancelButton->click(); });
        s.start();
        w->restartbtnCClick();
        EXPECT_TRUE(s.done());
        EXPECT_EQ(questions_.contains(kCloseSaveQuestion), changed);
        EXPECT_FALSE(w->work.isModified());
        EXPECT_TRUE(w->work.st().mototyoufilename.isEmpty());
        EXPECT_FALSE(ledger_lock_held(file));
    }
}

}  // namespace
