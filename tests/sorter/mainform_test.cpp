#include "platform/cp932.h"
#include "platformui/screenfit.h"
#include "../sorterdata/recordingui.h"
#include "commonui/foldermodel.h"
#include "sorter/mainform.h"
#include "sorter/sorterforms.h"
#include "scripteddialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

using namespace sorter;

// Resumes a destination through the start dialog, then sorts one photo by a click.
TEST(MainWindow, ResumesDestinationShowsPagesAndSortsByClick) {
    testsupport::TempDir tmp;
    sortertest::setupEnv(tmp.path());
    sortertest::RecordingUi ui;
    const QString d = tmp.file("仕分け 先"), r = d + "/仕分け基フォルダ", src = tmp.file("photos");
    QDir().mkpath(r + "/安全管理");
    QDir().mkpath(src);
    for (int i = 1; i <= 7; ++i) sortertest::makeJpeg(src + QString("/IMG_%1.JPG").arg(i, 4, 10, QChar('0')), 400, 300);
    write_destinationlist(env().sortdatafolder, {d});
    write_sortdatafile(r + "/" + kSortDataFileName, r, {r, r + "/安全管理"}, {}, src);

    SorterDialogs boxes;
    TmainForm w(boxes);
    w.resize(1280, 900);
    w.show();
    QTimer::singleShot(50, [] {
        auto* start = qobject_cast<TstartForm*>(QApplication::activeModalWidget());
        ASSERT_NE(start, nullptr);
        emit start->ListBox1->itemClicked(start->ListBox1->item(0));
    });
    ASSERT_TRUE(w.showTimerTimer());
    EXPECT_EQ(w.s.sourcephotolist.size(), 7);
    EXPECT_EQ(w.pageEdit1->text().trimmed(), "1");
    const int per = w.pane1->grid().perPage();
    EXPECT_EQ(w.tpageEdit1->text().trimmed().toInt(), (7 - 1) / per + 1);
    ASSERT_EQ(w.TV->topLevelItemCount(), 1);
    EXPECT_EQ(w.TV->topLevelItem(0)->child(0)->text(0), "安全管理");

    w.selectNode(w.s.tree.root()->children[0].get());
    emit w.pane1->cellPressed(2);
    EXPECT_TRUE(QFileInfo::exists(r + "/安全管理/IMG_0002.JPG"));
    EXPECT_EQ(w.TV->topLevelItem(0)->child(0)->text(0), "安全管理[1]");
    EXPECT_EQ(w.pane1->cells[1].folder, "安全管理");
    EXPECT_EQ(w.pane2->cells[0].name, "IMG_0002.JPG");
    const QString shots = qEnvironmentVariable("SORTER_SCREENSHOT_DIR");
    if (!shots.isEmpty()) w.grab().save(shots + "/mainform.png");

    w.close();
    const QStringList lines = plat::readCp932Lines(r + "/" + kSortDataFileName);
    EXPECT_TRUE(lines.contains(r + "/安全管理/IMG_0002.JPG\"!%"));
    EXPECT_EQ(read_destinationlist(env().sortdatafolder), QStringList{d});
}

// A destination whose root folder is not found (a drive taken out) leaves the destination list
// only when the user says so; いいえ keeps it there.
TEST(MainWindow, DestinationsNotFoundLeaveTheListOnlyWhenTheUserSaysSo) {
    testsupport::TempDir tmp;
    sortertest::setupEnv(tmp.path());
    sortertest::RecordingUi ui;
    const QString d = tmp.file("仕分け先"), r = d + "/仕分け基フォルダ", stick = tmp.file("外したドライブ/現場");
    QDir().mkpath(r);
    write_sortdatafile(r + "/" + kSortDataFileName, r, {r}, {}, QString());
    write_destinationlist(env().sortdatafolder, {d, stick});
    const QString listFile = env().sortdatafolder + "/" + kDestinationListName;
    for (const bool drop : {false, true}) {
        SCOPED_TRACE(drop ? "はい" : "いいえ");
        testsupport::CallbackDialogs boxes;
        QStringList asked, others;
        boxes.onQuestion = [&](const QString& text, const QString&) {
            if (!text.contains(QStringLiteral("仕分け基フォルダが見つかりません"))) {
                others << text;
                return t4::kAnswerNo;
            }
            asked << text;
            EXPECT_EQ(plat::readCp932Lines(listFile), (QStringList{d, stick})) << "asked before the list is written";
            return drop ? t4::kAnswerYes : t4::kAnswerNo;
        };
        TmainForm w(boxes);
        w.resize(1280, 900);
        w.show();
        QTimer::singleShot(50, [stick] {
            auto* start = qobject_cast<TstartForm*>(QApplication::activeModalWidget());
            ASSERT_NE(start, nullptr);
            // The one not found is offered after the other, told as not found.
            ASSERT_EQ(start->ListBox1->count(), 2);
            EXPECT_TRUE(start->ListBox1->item(1)->text().startsWith(stick));
            EXPECT_TRUE(start->ListBox1->item(1)->text().contains(QStringLiteral("見つかりません")));
            emit start->ListBox1->itemClicked(start->ListBox1->item(0));
        });
        ASSERT_TRUE(w.showTimerTimer());
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked[0].contains(stick)) << asked[0].toStdString();
        EXPECT_EQ(plat::readCp932Lines(listFile), drop ? QStringList{d} : (QStringList{d, stick}));
        w.close();
        EXPECT_TRUE(others.isEmpty()) << others.join('|').toStdString();
    }
}

// At close, a data file that still cannot be written is told with what to do, and the window
// stays open unless the user says to end without it; once writable, the close saves and ends
// (issue 96 E2).
TEST(MainWindow, ACloseThatCannotSaveKeepsTheWindowOpen) {
    for (const bool endAnyway : {false, true}) {
        SCOPED_TRACE(endAnyway ? "はい" : "いいえ");
        testsupport::TempDir tmp;
        sortertest::setupEnv(tmp.path());
        const QString d = tmp.file("先"), r = d + "/仕分け基フォルダ", src = tmp.file("photos");
        QDir().mkpath(r + "/A");
        QDir().mkpath(src);
        for (int i = 1; i <= 3; ++i) sortertest::makeJpeg(src + QString("/P%1.jpg").arg(i));
        write_destinationlist(env().sortdatafolder, {d});
        const QString data = r + "/" + kSortDataFileName;
        write_sortdatafile(data, r, {r, r + "/A"}, {}, src);
        testsupport::CallbackDialogs boxes;
        QStringList infos, questions;
        boxes.onInformation = [&](const QString& t) { infos << t; };
        boxes.onQuestion = [&](const QString& t, const QString&) {
            questions << t;
            return endAnyway ? t4::kAnswerYes : t4::kAnswerNo;
        };
        TmainForm w(boxes);
        w.resize(1280, 900);
        w.show();
        QTimer::singleShot(50, [] {
            if (auto* f = qobject_cast<TstartForm*>(QApplication::activeModalWidget()))
                emit f->ListBox1->itemClicked(f->ListBox1->item(0));
        });
        ASSERT_TRUE(w.showTimerTimer());
        w.selectNode(w.s.tree.root()->children[0].get());
        ASSERT_TRUE(QFile::remove(data));
        ASSERT_TRUE(QDir().mkpath(data));  // a folder stands where the file goes
        emit w.pane1->cellPressed(1);
        ASSERT_TRUE(QFileInfo::exists(r + "/A/P1.jpg"));
        ASSERT_EQ(infos.size(), 1);
        EXPECT_TRUE(infos[0].startsWith(QStringLiteral("仕分けの記録を次のファイルに保存できません。"))) << infos[0].toStdString();
        EXPECT_EQ(w.close(), endAnyway);
        ASSERT_EQ(questions.size(), 1);
        EXPECT_EQ(questions[0], unsaved_close_question(data, w.s.saveFailure));
        EXPECT_TRUE(questions[0].contains(data));
        if (endAnyway) {
            EXPECT_FALSE(w.isVisible());
            EXPECT_TRUE(QFileInfo(data).isDir());
            continue;
        }
        EXPECT_TRUE(w.isVisible());
        ASSERT_TRUE(QDir(data).removeRecursively());
        EXPECT_TRUE(w.close());
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(questions.size(), 1);
        const SortDataContent c = read_sortdatafile(data);
        ASSERT_EQ(c.records.size(), 1u);
        EXPECT_EQ(c.records[0].filenamelist, QStringList{r + "/A/P1.jpg"});
    }
}

namespace {

// A destination with its root folder only, chosen in the start dialog; the guides and the help
// beside the program.
struct FreshStart {
    testsupport::TempDir tmp;
    sortertest::RecordingUi ui;
    QString dest;
    FreshStart() {
        sortertest::setupEnv(tmp.path());
        dest = tmp.file("仕分け先");
        const QString root = dest + "/仕分け基フォルダ";
        QDir().mkpath(root);
        const QString data = testsupport::sourceDir() + "/data/sortdeskprj";
        QFile::copy(data + "/_guidestring.txt", env().sortprogramfolder + "/_guidestring.txt");
        QDir().mkpath(env().sortprogramfolder + "/help");
        for (const char* page : {"index.html", "1.html", "help.css"})
            QFile::copy(data + "/help/" + page, env().sortprogramfolder + "/help/" + page);
        write_destinationlist(env().sortdatafolder, {dest});
        write_sortdatafile(root + "/" + kSortDataFileName, root, {root}, {}, QString());
    }
    bool start(TmainForm& w) {
        w.resize(1200, 900);
        w.show();
        // The start dialog takes the destination; the first folder names are not asked for.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [] {
            QWidget* m = QApplication::activeModalWidget();
            if (auto* start = qobject_cast<TstartForm*>(m))
                emit start->ListBox1->itemClicked(start->ListBox1->item(0));
            else if (auto* names = qobject_cast<TnodenameinputmultiDlg*>(m))
                names->reject();
        });
        answer.start(20);
        return w.showTimerTimer();
    }
};

void clickOk(QDialog* d) {
    for (QAbstractButton* b : d->findChild<QDialogButtonBox*>()->buttons())
        if (b->text() == "OK") b->click();
}

}  // namespace

// A guide stays the same window while it shows; one only closed shows again on the next tick,
// one turned off does not; a dialog in front keeps it away on every tick while it is open;
// ｶﾞｲﾄﾞ再開 shows it at once.
TEST(MainWindow, AGuideClosedComesBackOnTheNextTickAndGivesWayToDialogs) {
    FreshStart f;
    SorterDialogs boxes;
    TmainForm w(boxes);
    ASSERT_TRUE(f.start(w));
    w.guideTick();
    QPointer<QWidget> first = w.guideWindow();
    ASSERT_NE(first, nullptr);  // guide 1: the tree has its root only
    EXPECT_TRUE(first->isVisible());
    // The information boxes stand above the open guide window, and only while it is open.
    EXPECT_EQ(sorter::message_box_host().guideWindow(), w.guideWindow());
    for (int k = 0; k < 3; ++k) w.guideTick();
    EXPECT_EQ(w.guideWindow(), first.data()) << "a guide on the screen is made again";
    EXPECT_TRUE(first->isVisible());

    first->close();
    EXPECT_EQ(sorter::message_box_host().guideWindow(), nullptr);
    w.guideTick();
    ASSERT_NE(w.guideWindow(), nullptr);
    EXPECT_TRUE(w.guideWindow()->isVisible());

    // Turned off for good: it stays away.
    w.guideWindow()->close();
    write_setting(QStringLiteral("ガイド"), QStringLiteral("1"), QStringLiteral("1"));
    for (int k = 0; k < 3; ++k) w.guideTick();
    EXPECT_TRUE(!w.guideWindow() || !w.guideWindow()->isVisible());

    // ｶﾞｲﾄﾞ再開 turns every guide on again and shows the one of this step at once.
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("ｶﾞｲﾄﾞ再開")) b->click();
    EXPECT_EQ(read_setting(QStringLiteral("ガイド"), QStringLiteral("1"), QStringLiteral("x")), QStringLiteral("0"));
    ASSERT_NE(w.guideWindow(), nullptr);
    EXPECT_TRUE(w.guideWindow()->isVisible());

    // A dialog over it closes it, and no tick brings it back while the dialog is open.
    QDialog dialog(&w);
    bool guideDuringDialog = false;
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &dialog, [&] {
        w.guideTick();
        guideDuringDialog = guideDuringDialog || (w.guideWindow() && w.guideWindow()->isVisible());
        if (++ticks == 3) dialog.accept();
    });
    tick.start(10);
    dialog.exec();
    EXPECT_FALSE(guideDuringDialog);
    w.guideTick();
    ASSERT_NE(w.guideWindow(), nullptr);
    EXPECT_TRUE(w.guideWindow()->isVisible());
    w.close();
}

// The working folder is left alone by the window and emptied by the start step, made if missing.
TEST(MainWindow, WorkingFolderIsEmptiedOrMadeByItsResetOnly) {
    FreshStart f;
    const QString work = env().sortworkingfolder;
    set_deletable_roots({env().sortdatafolder});
    ASSERT_TRUE(QDir().mkpath(work + "/画素数低減ファイル"));
    ASSERT_TRUE(testsupport::writeBytes(work + "/left.jpg", "x"));
    SorterDialogs boxes;
    TmainForm w(boxes);
    EXPECT_TRUE(QFileInfo::exists(work + "/left.jpg"));
    w.reset_workingfolder();
    EXPECT_TRUE(QFileInfo(work).isDir());
    EXPECT_TRUE(QDir(work).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
    ASSERT_TRUE(QDir(work).removeRecursively());
    w.reset_workingfolder();
    EXPECT_TRUE(QFileInfo(work).isDir());
    EXPECT_TRUE(f.ui.infos.isEmpty());
    EXPECT_TRUE(f.ui.plains.isEmpty());
    set_deletable_roots({});
}

TEST(MainWindow, HelpMenuOpensTheContentsOfTheShippedHelp) {
    FreshStart f;
    SorterDialogs boxes;
    TmainForm w(boxes);
    QAction* contents = nullptr;
    for (QAction* a : w.menuBar()->findChild<QMenu*>("helpMenu")->actions())
        if (a->text() == QStringLiteral("ヘルプの目次")) contents = a;
    ASSERT_NE(contents, nullptr);
    contents->trigger();
    auto* h = qobject_cast<QTextBrowser*>(help_window());
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(h->source().toLocalFile().endsWith("/help/index.html"));
    EXPECT_TRUE(h->toPlainText().contains("全写真保存基フォルダ指定"));
    h->close();
}

// The folder field only shows what the tree chose; the label says where the root folder goes, and
// OK refuses a chosen folder that has gone meanwhile.
TEST(DestinationDialog, TheChosenFolderIsTakenAndTheRootFolderIsNamed) {
    testsupport::TempDir tmp;
    sortertest::setupEnv(tmp.path());
    const QString made = tmp.file("既存");
    QDir().mkpath(made + "/仕分け基フォルダ");
    const QString fresh = tmp.file("新しい先"), gone = tmp.file("消える先");
    QDir().mkpath(fresh);
    QDir().mkpath(gone);
    struct Case {
        QString chosen, says;
    } const cases[] = {{fresh, "作ります"}, {made, "使います"}};
    for (const Case& c : cases) {
        SorterDialogs boxes;
        TsansyoutreeDlg d(boxes, true);
        EXPECT_TRUE(d.Edit2->isReadOnly());
        d.setFolder(c.chosen);
        EXPECT_EQ(d.folder(), c.chosen);
        EXPECT_EQ(d.Edit2->text(), c.chosen);
        ASSERT_NE(d.whereLabel, nullptr);
        EXPECT_TRUE(d.whereLabel->text().contains(c.says)) << d.whereLabel->text().toStdString();
        EXPECT_TRUE(d.whereLabel->text().contains(c.chosen + "/仕分け基フォルダ"));
        if (const QString shots = qEnvironmentVariable("SORTER_SCREENSHOT_DIR"); !shots.isEmpty() && c.says == "作ります") {
            d.show();
            d.grab().save(shots + "/destination.png");
        }
    }
    sortertest::RecordingUi ui;
    TsansyoutreeDlg d(ui, true);
    d.setFolder(gone);
    ASSERT_TRUE(QDir(gone).removeRecursively());
    clickOk(&d);
    EXPECT_EQ(d.result(), 0);
    EXPECT_EQ(ui.infos, QStringList{"\"選択されているフォルダ\"に入力されているフォルダは存在しません。"});
}

// The start dialog with the keys: the arrows move through the destinations without choosing, Enter
// takes the one reached; a destination gone meanwhile is refused there as on a click.
TEST(StartDialog, TheKeysMoveAndEnterChooses) {
    testsupport::TempDir tmp;
    const QString a = tmp.file("a"), b = tmp.file("b"), gone = tmp.file("gone");
    QDir().mkpath(a);
    QDir().mkpath(b);
    sortertest::RecordingUi ui;
    {
        TstartForm f(ui, {a, b});
        f.show();
        f.ListBox1->setFocus();
        QTest::keyClick(f.ListBox1, Qt::Key_Down);
        QTest::keyClick(f.ListBox1, Qt::Key_Down);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.result(), 0);
        QTest::keyClick(f.ListBox1, Qt::Key_Return);
        EXPECT_EQ(f.result(), 1);
        EXPECT_EQ(f.chosen(), f.ListBox1->currentItem()->text());
        EXPECT_FALSE(f.isVisible());
    }
    TstartForm f(ui, {gone});
    f.show();
    f.ListBox1->setFocus();
    QTest::keyClick(f.ListBox1, Qt::Key_Down);
    QTest::keyClick(f.ListBox1, Qt::Key_Return);
    EXPECT_EQ(f.result(), 0);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(ui.plains, QStringList{"無効な所をクリックしました。"});
}

// Destinations whose root folder is not found are offered as such: a list of them alone never
// says the program was never used, and one clicked once its drive is back is resumed (issue 96 E4).
TEST(StartDialog, DestinationsNotFoundAreToldAndTakenOnceThere) {
    testsupport::TempDir tmp;
    const QString here = tmp.file("ある先"), stick = tmp.file("USB/現場");
    QDir().mkpath(here + "/仕分け基フォルダ");
    sortertest::RecordingUi ui;
    struct Case {
        const char* what;
        QStringList folders, gone;
        bool neverSorted;
        bool toldNotFound;
    } const cases[] = {
        {"nothing listed", {}, {}, true, false},
        {"all not found", {}, {stick}, false, true},
        {"one found, one not", {here}, {stick}, false, true},
        {"all found", {here}, {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TstartForm f(ui, c.folders, c.gone);
        const QString memo = f.Memo1->toPlainText();
        EXPECT_EQ(memo.contains(QStringLiteral("未だ本ソフトで仕分けたことがありません。")), c.neverSorted) << memo.toStdString();
        EXPECT_EQ(memo.contains(QStringLiteral("つないでから")), c.toldNotFound) << memo.toStdString();
        EXPECT_EQ(f.ListBox1->count(), c.folders.size() + c.gone.size());
    }
    if (const QString shots = qEnvironmentVariable("SORTER_SCREENSHOT_DIR"); !shots.isEmpty()) {
        TstartForm both(ui, {here}, {stick});
        both.show();
        both.grab().save(shots + "/start-notfound.png");
    }
    TstartForm f(ui, {}, {stick});
    f.show();
    emit f.ListBox1->itemClicked(f.ListBox1->item(0));
    EXPECT_EQ(f.result(), 0);
    EXPECT_EQ(ui.plains, QStringList{"無効な所をクリックしました。"});
    // The stick put in: the same entry resumes it.
    QDir().mkpath(stick + "/仕分け基フォルダ");
    emit f.ListBox1->itemClicked(f.ListBox1->item(0));
    EXPECT_EQ(f.result(), 1);
    EXPECT_EQ(f.chosen(), stick);
}

// The photo folder opens at the folder used last, else at the user's pictures; its field only
// shows the folder the tree chose.
TEST(SourceFolderDialog, OpensWhereTheUserWasAndTakesTheChosenFolder) {
    testsupport::TempDir tmp;
    sortertest::setupEnv(tmp.path());
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", tmp.path().toUtf8());
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    ASSERT_TRUE(pictures.startsWith(tmp.path())) << pictures.toStdString();
    QDir().mkpath(pictures);
    const QString chosen = tmp.file("写真/現場");
    QDir().mkpath(chosen);
    testsupport::writeBytes(chosen + "/P1.JPG", "x");
    auto settle = [] {
        for (int i = 0; i < 40; ++i) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(10);
        }
    };
    {
        SorterDialogs boxes;
        Tsansyou2Dlg d(boxes);
        d.show();
        d.showTimerTimer();
        settle();
        EXPECT_EQ(d.foldernamee, pictures);
        EXPECT_EQ(d.Edit1->text(), pictures);
        EXPECT_FALSE(d.Edit1->isEnabled());

        d.presetPath(chosen);
        settle();
        EXPECT_EQ(d.foldernamee, chosen);
        EXPECT_EQ(d.Edit1->text(), chosen);
        EXPECT_EQ(d.FileListBox1->count(), 1);
        clickOk(&d);
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    {
        // The next time it opens where the last one was left.
        SorterDialogs boxes;
        Tsansyou2Dlg d(boxes);
        d.show();
        d.showTimerTimer();
        settle();
        EXPECT_EQ(d.foldernamee, chosen);
    }
    qputenv("HOME", oldHome);
}

// The folder fields refuse what the sorter's files cannot hold, naming the field and the character;
// the dialog stays open with what was typed, and nothing is made on disk (issue 96 E3).
TEST(FolderFields, RefuseWhatTheSortersFilesCannotHold) {
    testsupport::TempDir tmp;
    sortertest::setupEnv(tmp.path());
    sortertest::RecordingUi ui;
    const QString yoshi = tmp.file(QStringLiteral("𠮷野家前 工事"));
    QDir().mkpath(yoshi);
    const QString root = tmp.file("先/仕分け基フォルダ");
    QDir().mkpath(root);
    auto settle = [] {
        for (int i = 0; i < 40; ++i) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(10);
        }
    };
    struct Case {
        const char* dialog;
        QString field;
        std::function<std::unique_ptr<QDialog>()> fill;  // the dialog with the value in its field, OK pressed
        QString notMade;
        bool plain = false;
    };
    const Case cases[] = {
        {"folder name", QStringLiteral("フォルダ名"),
         [&] {
             auto d = std::make_unique<TnodenameinputDlg>(ui, QStringLiteral("先"));
             d->edit1->setText(QStringLiteral("𠮷田地区"));
             clickOk(d.get());
             EXPECT_EQ(d->edit1->text(), QStringLiteral("𠮷田地区"));
             return std::unique_ptr<QDialog>(std::move(d));
         },
         root + QStringLiteral("/𠮷田地区")},
        {"destination", QStringLiteral("写真仕分け先として指定されたフォルダ"),
         [&] {
             auto d = std::make_unique<TsansyoutreeDlg>(ui, true);
             d->setFolder(yoshi);
             clickOk(d.get());
             return std::unique_ptr<QDialog>(std::move(d));
         },
         yoshi + "/仕分け基フォルダ"},
        {"new folder of the destination dialog", QStringLiteral("追加フォルダ名"),
         [&] {
             auto d = std::make_unique<TsansyoutreeDlg>(ui, true);
             d->setFolder(tmp.path());
             d->mkdirButton->click();
             d->Edit1->setText(QStringLiteral("𠮷田"));
             d->findChild<QPushButton*>("tuikaButton")->click();
             EXPECT_TRUE(d->Panel1->isVisibleTo(d.get()));
             return std::unique_ptr<QDialog>(std::move(d));
         },
         tmp.file(QStringLiteral("𠮷田"))},
        {"copy before sorting", QStringLiteral("今回の写真を保存するサブフォルダの名前"),
         [&] {
             auto d = std::make_unique<ThozonsakisiteiForm>(ui, root);
             d->Edit2->setText(QStringLiteral("𠮷の日"));
             for (QPushButton* b : d->findChildren<QPushButton*>())
                 if (b->text() == QStringLiteral("Ｏ Ｋ")) b->click();
             return std::unique_ptr<QDialog>(std::move(d));
         },
         tmp.file(QStringLiteral("先/未仕分け写真/𠮷の日")), true},
        {"photo folder", QStringLiteral("選択されているフォルダ"),
         [&] {
             auto d = std::make_unique<Tsansyou2Dlg>(ui);
             d->show();
             d->presetPath(yoshi);
             settle();
             EXPECT_EQ(d->foldernamee, yoshi);
             clickOk(d.get());
             return std::unique_ptr<QDialog>(std::move(d));
         },
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        ui.infos.clear();
        ui.plains.clear();
        const std::unique_ptr<QDialog> d = c.fill();
        EXPECT_EQ(d->result(), 0);
        const QStringList& told = c.plain ? ui.plains : ui.infos;
        ASSERT_EQ(told.size(), 1) << (ui.infos + ui.plains).join('|').toStdString();
        EXPECT_TRUE(told[0].startsWith(c.field + QStringLiteral("に「𠮷」(U+20BB7) は使えません"))) << told[0].toStdString();
        if (!c.notMade.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(c.notMade));
        }
    }
    EXPECT_EQ(read_setting(QStringLiteral("環境"), QStringLiteral("sansyou2Dlgpath"), QStringLiteral("none")), QStringLiteral("none"));
}

// The bars' labels are drawn in their face alone: every character of each is in it, so no
// label needs a face to fill in.
TEST(MainWindow, TitleBarLabelsLieWhollyInTheirFace) {
    FreshStart f;
    SorterDialogs boxes;
    TmainForm w(boxes);
    const QList<TitleBar*> bars = w.findChildren<TitleBar*>();
    ASSERT_FALSE(bars.isEmpty());
    const QFontMetrics fm(TitleBar::labelFont());
    for (const TitleBar* bar : bars) {
        ASSERT_FALSE(bar->label().isEmpty());
        for (const QChar c : bar->label()) EXPECT_TRUE(fm.inFont(c)) << bar->label().toStdString();
    }
}

// The panel for a new folder opens beside the tree with its help memo; the memo's example made
// as it says, a folder below a folder, and a name left empty names the chosen folder as present.
TEST(DestinationDialog, NewFolderPanelExplainsItselfBesideTheTree) {
    testsupport::TempDir tmp;
    sortertest::setupEnv(tmp.path());
    struct Case {
        bool destination;
        QString documents, year;
    } const cases[] = {
        {true, "ドキュメント", "平成２８年度工事"},
        {false, "マイ ドキュメント", "平成１９年度工事"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destination ? "destination" : "base folder");
        sortertest::RecordingUi ui;
        TsansyoutreeDlg d(ui, c.destination);
        d.resize(640, 560);
        d.show();
        EXPECT_FALSE(d.Panel1->isVisible());
        d.mkdirButton->click();
        ASSERT_TRUE(d.Panel1->isVisible());
        const QString memo = d.Memo1->toPlainText();
        EXPECT_TRUE(memo.startsWith("＜＜操作要領＞＞\n"));
        EXPECT_TRUE(memo.contains(c.documents + " をクリック"));
        EXPECT_TRUE(memo.contains(c.year));
        EXPECT_TRUE(memo.contains("○○工事"));
        // "左のフォルダツリー": the panel stands right of the tree, the memo below the name.
        auto* tree = d.findChild<QTreeView*>();
        ASSERT_NE(tree, nullptr);
        EXPECT_GE(d.Panel1->mapTo(&d, QPoint(0, 0)).x(), tree->mapTo(&d, QPoint(tree->width(), 0)).x());
        EXPECT_GT(d.Memo1->y(), d.Edit1->y());
        // Every button the memo names is one the user sees.
        static const QRegularExpression named(QStringLiteral("【([^】]+)】"));
        QStringList shown;
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->isVisible()) shown << b->text();
        for (auto m = named.globalMatch(memo); m.hasNext();) {
            const QString name = m.next().captured(1).remove("ボタン");
            EXPECT_TRUE(shown.contains(name)) << name.toStdString();
        }
        if (const QString shots = qEnvironmentVariable("SORTER_SCREENSHOT_DIR"); !shots.isEmpty())
            d.grab().save(shots + (c.destination ? "/destination-newfolder.png" : "/basefolder-newfolder.png"));

        const QString base = tmp.file(c.destination ? "dest" : "base");
        QDir().mkpath(base);
        d.setFolder(base);
        auto make = [&](const QString& name) {
            d.mkdirButton->click();
            d.Edit1->setText(name);
            d.findChild<QPushButton*>("tuikaButton")->click();
        };
        make(c.year);
        EXPECT_TRUE(QFileInfo(base + "/" + c.year).isDir());
        EXPECT_FALSE(d.Panel1->isVisible());
        EXPECT_EQ(d.folder(), base + "/" + c.year);
        make("○○工事");
        EXPECT_TRUE(QFileInfo(base + "/" + c.year + "/○○工事").isDir());
        EXPECT_EQ(d.folder(), base + "/" + c.year + "/○○工事");
        make("　");
        ASSERT_EQ(ui.infos.size(), 1);
        EXPECT_EQ(ui.infos[0], base + "/" + c.year + "/○○工事/のディレクトリーは既に存在します");
        EXPECT_TRUE(d.Panel1->isVisible());
    }
}

namespace {

// Answers the sorter's dialogs as they open, each by its class.
struct DialogScript {
    std::function<void(TstartForm*)> start;
    std::function<void(TsansyoutreeDlg*)> destination;
    std::function<void(TnodenameinputmultiDlg*)> names;
    std::function<void(Tsansyou2Dlg*)> photos;
    int namesAsked = 0;
    QTimer timer;
    DialogScript() {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            QWidget* m = QApplication::activeModalWidget();
            if (auto* f = qobject_cast<TstartForm*>(m); f && start) {
                start(f);
            } else if (auto* f = qobject_cast<TsansyoutreeDlg*>(m); f && destination) {
                destination(f);
            } else if (auto* f = qobject_cast<TnodenameinputmultiDlg*>(m)) {
                ++namesAsked;
                if (names) names(f);
                else f->reject();
            } else if (auto* f = qobject_cast<Tsansyou2Dlg*>(m); f && photos) {
                photos(f);
            }
        });
        timer.start(20);
    }
};


QTreeWidgetItem* treeItem(QTreeWidget* tv, const QString& name) {
    const auto found = tv->findItems(name, Qt::MatchStartsWith | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found[0];
}

// A press of the mouse on the folder's name in the tree.
void pressTreeItem(QTreeWidget* tv, QTreeWidgetItem* item) {
    ASSERT_NE(item, nullptr);
    const QRect r = tv->visualItemRect(item);
    QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, QPoint(r.left() + tv->iconSize().width() + 8, r.center().y()));
}

}  // namespace

// Two runs over the same data folder: the first starts a new destination, names its folders,
// chooses the photos, sorts and closes; the second resumes it from the start dialog. The sorting
// comes back (a copy deleted meanwhile is dropped, the user agreeing), the column choice too; the tree starts at its
// root on page 1, as a resumed destination does, and the sorting goes on from there.
TEST(MainWindow, ClosedAndStartedAgainResumesTheSorting) {
    testsupport::TempDir tmp;
    sortertest::setupEnv(tmp.path());
    sortertest::RecordingUi ui;
    const QString d = tmp.file("現場 先"), r = d + "/仕分け基フォルダ", src = tmp.file("photos");
    QDir().mkpath(d);
    QDir().mkpath(src);
    for (int i = 1; i <= 5; ++i) sortertest::makeJpeg(src + QString("/IMG_%1.JPG").arg(i), 400, 300);
    const QString other = tmp.file("前の現場");
    QDir().mkpath(other + "/仕分け基フォルダ");
    write_destinationlist(env().sortdatafolder, {other});
    auto press = [](TmainForm& w, int cell) {
        w.mousefreezetimer.stop();
        emit w.pane1->cellPressed(cell);
    };
    {
        DialogScript script;
        script.start = [](TstartForm* f) {
            for (QPushButton* b : f->findChildren<QPushButton*>())
                if (b->text().startsWith("新規")) b->click();
        };
        script.destination = [&](TsansyoutreeDlg* f) {
            f->setFolder(d);
            clickOk(f);
        };
        script.names = [](TnodenameinputmultiDlg* f) {
            f->Memo1->setPlainText("安全管理\n出来高管理");
            clickOk(f);
        };
        script.photos = [&](Tsansyou2Dlg* f) {
            f->presetPath(src);
            clickOk(f);
        };
        SorterDialogs boxes;
        TmainForm w(boxes);
        w.resize(1280, 900);
        w.show();
        ASSERT_TRUE(w.showTimerTimer());
        EXPECT_EQ(script.namesAsked, 1);
        w.findChild<QPushButton*>("siwaketaisyousyasinButton")->click();
        ASSERT_EQ(w.s.sourcephotolist.size(), 5);
        // The captions are red (255) but the source folder just chosen, drawn white.
        EXPECT_EQ(w.treetopPanel->captionColor(), windowsColor(255));
        EXPECT_EQ(w.Panel01->captionColor(), QColor(Qt::white));
        w.retuComboBox1->setCurrentIndex(3);
        emit w.retuComboBox1->activated(3);
        pressTreeItem(w.TV, treeItem(w.TV, "安全管理"));
        press(w, 1);
        press(w, 3);
        pressTreeItem(w.TV, treeItem(w.TV, "出来高管理"));
        press(w, 3);
        EXPECT_EQ(w.pane1->cells[2].folder, "安全管理■出来高管理");
        w.close();
    }
    EXPECT_EQ(read_destinationlist(env().sortdatafolder), (QStringList{d, other}));
    // Deleted outside the program between the runs.
    ASSERT_TRUE(QFile::remove(r + "/安全管理/IMG_1.JPG"));

    DialogScript script;
    QStringList offered;
    script.start = [&](TstartForm* f) {
        for (int i = 0; i < f->ListBox1->count(); ++i) offered << f->ListBox1->item(i)->text();
        emit f->ListBox1->itemClicked(f->ListBox1->item(0));
    };
    SorterDialogs boxes;
    TmainForm w(boxes);
    w.resize(1280, 900);
    w.show();
    ASSERT_TRUE(w.showTimerTimer());
    EXPECT_EQ(offered, (QStringList{d, other}));
    EXPECT_EQ(script.namesAsked, 0);
    EXPECT_EQ(w.s.sourcefolder, src);
    EXPECT_EQ(w.Panel01->caption(), src);
    EXPECT_EQ(w.treetopPanel->caption(), d);
    // Resumed, the source folder is a caption as the others: red.
    for (const TitleBar* bar : {w.treetopPanel, w.Panel01}) EXPECT_EQ(bar->captionColor(), windowsColor(255)) << bar->label().toStdString();
    ASSERT_EQ(w.s.sourcephotolist.size(), 5);
    EXPECT_EQ(w.retuComboBox1->currentIndex(), 3);
    EXPECT_EQ(w.pane1->grid().columns, 4);
    EXPECT_EQ(w.page1, 1);
    EXPECT_EQ(w.pageEdit1->text().trimmed(), "1");
    // Photo 1 lost its only copy; photo 3 keeps both folders' copies but the one deleted.
    EXPECT_TRUE(w.s.sourcephotolist[0].startsWith("_"));
    EXPECT_FALSE(w.s.sourcephotolist[2].startsWith("_"));
    EXPECT_TRUE(w.pane1->cells[0].folder.isEmpty());
    EXPECT_EQ(w.pane1->cells[2].folder, "安全管理■出来高管理");
    EXPECT_EQ(w.pane1->cells[2].nameColor, windowsColor(10066176));
    ASSERT_NE(treeItem(w.TV, "安全管理"), nullptr);
    EXPECT_EQ(treeItem(w.TV, "安全管理")->text(0), "安全管理[1]");
    EXPECT_EQ(treeItem(w.TV, "出来高管理")->text(0), "出来高管理[1]");
    // The tree starts at its root, where nothing is sorted.
    EXPECT_EQ(w.s.tree.selected, w.s.tree.root());
    EXPECT_EQ(w.TV->currentItem(), w.TV->topLevelItem(0));
    press(w, 3);
    ASSERT_FALSE(ui.plains.isEmpty());
    EXPECT_EQ(ui.plains.last(), "仕分け基フォルダには写真を仕分けできません。");
    // Photo 3 taken back from 安全管理 stays sorted by its other copy; photo 1 is sorted again.
    pressTreeItem(w.TV, treeItem(w.TV, "安全管理"));
    EXPECT_EQ(w.Panel02->caption(), r + "/安全管理");
    EXPECT_EQ(w.Panel02->captionColor(), windowsColor(255));
    press(w, 3);
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_FALSE(QFileInfo::exists(r + "/安全管理/IMG_3.JPG"));
    EXPECT_EQ(w.pane1->cells[2].folder, "出来高管理");
    press(w, 1);
    EXPECT_TRUE(QFileInfo::exists(r + "/安全管理/IMG_1.JPG"));
    EXPECT_FALSE(w.s.sourcephotolist[0].startsWith("_"));
    w.close();
    const QStringList lines = plat::readCp932Lines(r + "/" + kSortDataFileName);
    EXPECT_TRUE(lines.contains(r + "/出来高管理/IMG_3.JPG\"!%"));
    EXPECT_TRUE(lines.contains(r + "/安全管理/IMG_1.JPG\"!%"));
}

// A folder's picture is the open folder while it is expanded, the closed one when collapsed or
// with nothing below it; a press on its expand button chooses the folder as a press on its name
// does; a collapsed folder stays so when the tree is drawn again (issue 96 B3).
TEST(MainWindow, TreePicturesFollowExpansionAndTheExpandButtonChoosesTheFolder) {
    testsupport::TempDir tmp;
    sortertest::setupEnv(tmp.path());
    sortertest::RecordingUi ui;
    const QString icons = env().sortprogramfolder + "/treeicons";
    QDir().mkpath(icons);
    for (int i = 0; i < 12; ++i) {
        const QString name = QString("/%1.png").arg(i, 2, 10, QChar('0'));
        ASSERT_TRUE(QFile::copy(testsupport::sourceDir() + "/data/sortdeskprj/treeicons" + name, icons + name));
    }
    const QString d = tmp.file("先"), r = d + "/仕分け基フォルダ";
    for (const char* f : {"/A/A1", "/B"}) QDir().mkpath(r + f);
    write_destinationlist(env().sortdatafolder, {d});
    write_sortdatafile(r + "/" + kSortDataFileName, r, {r, r + "/A", r + "/A/A1", r + "/B"}, {}, QString());
    TmainForm w(ui);
    w.resize(1280, 900);
    w.show();
    QTimer::singleShot(50, [] {
        if (auto* f = qobject_cast<TstartForm*>(QApplication::activeModalWidget()))
            emit f->ListBox1->itemClicked(f->ListBox1->item(0));
    });
    ASSERT_TRUE(w.showTimerTimer());
    QTreeWidgetItem* a = treeItem(w.TV, "A");
    QTreeWidgetItem* a1 = treeItem(w.TV, "A1");
    QTreeWidgetItem* b = treeItem(w.TV, "B");
    ASSERT_TRUE(a && a1 && b);
    SortNode* nodeA = w.s.tree.root()->children[0].get();
    auto picture = [&](QTreeWidgetItem* item) { return item->icon(0).pixmap(16).toImage(); };
    auto shipped = [&](int index) {
        return QIcon(icons + QString("/%1.png").arg(index, 2, 10, QChar('0'))).pixmap(16).toImage();
    };
    // Level 1 expanded with a folder below: open (5); leaves closed: A1 at level 2 (6), B at level 1 (4).
    EXPECT_EQ(picture(a), shipped(5));
    EXPECT_EQ(picture(a1), shipped(6));
    EXPECT_EQ(picture(b), shipped(4));
    EXPECT_EQ(w.s.tree.selected, w.s.tree.root());

    const QRect ra = w.TV->visualItemRect(a);
    const QPoint button(ra.left() - w.TV->indentation() / 2, ra.center().y());
    QTest::mouseClick(w.TV->viewport(), Qt::LeftButton, {}, button);
    EXPECT_FALSE(a->isExpanded());
    EXPECT_FALSE(nodeA->expanded);
    EXPECT_EQ(picture(a), shipped(4));
    EXPECT_EQ(w.s.tree.selected, nodeA) << "the expand button chooses the folder";
    EXPECT_EQ(w.Panel02->caption(), r + "/A");
    EXPECT_EQ(w.TV->currentItem(), a);
    // Drawn again after a change, the folder stays collapsed.
    w.refreshTree();
    a = treeItem(w.TV, "A");
    EXPECT_FALSE(a->isExpanded());
    EXPECT_EQ(picture(a), shipped(4));
    QTest::mouseClick(w.TV->viewport(), Qt::LeftButton, {}, button);
    EXPECT_TRUE(a->isExpanded());
    EXPECT_EQ(picture(a), shipped(5));
    // A press beside the name, past its text, chooses nothing.
    const QRect rb = w.TV->visualItemRect(treeItem(w.TV, "B"));
    QTest::mouseClick(w.TV->viewport(), Qt::LeftButton, {}, QPoint(rb.right() - 2, rb.center().y()));
    EXPECT_EQ(w.s.tree.selected, nodeA);
    pressTreeItem(w.TV, treeItem(w.TV, "B"));
    EXPECT_EQ(w.s.tree.selected, w.s.tree.root()->children[1].get());
    w.close();
}

// The first folder names are asked for when the tree found on disk holds its root alone, not
// when a data file saved a tree of the root alone.
TEST(MainWindow, FirstFolderNamesAreAskedForATreeFoundOnDisk) {
    struct Case {
        const char* name;
        bool dataFile;
        int asked;
    } const cases[] = {{"no data file", false, 1}, {"data file with the root alone", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir tmp;
        sortertest::setupEnv(tmp.path());
        sortertest::RecordingUi ui;
        const QString d = tmp.file("先"), r = d + "/仕分け基フォルダ";
        QDir().mkpath(r);
        write_destinationlist(env().sortdatafolder, {d});
        if (c.dataFile) write_sortdatafile(r + "/" + kSortDataFileName, r, {r}, {}, QString());
        DialogScript script;
        script.start = [](TstartForm* f) { emit f->ListBox1->itemClicked(f->ListBox1->item(0)); };
        SorterDialogs boxes;
        TmainForm w(boxes);
        w.show();
        ASSERT_TRUE(w.showTimerTimer());
        EXPECT_EQ(script.namesAsked, c.asked);
        EXPECT_EQ(w.s.tree.count(), 1);
        w.close();
    }
}

// The start dialog and the folder dialogs stand at the centre of the screen, frame and all, not
// over the small window that opens them.
TEST(FolderDialogs, StandAtTheCentreOfTheScreen) {
    testsupport::TempDir tmp;
    sortertest::setupEnv(tmp.path());
    sortertest::RecordingUi ui;
    QMainWindow main;
    main.setGeometry(20, 40, 300, 200);
    main.show();
    const std::pair<const char*, std::function<std::unique_ptr<QDialog>()>> dialogs[] = {
        {"start", [&] { return std::make_unique<TstartForm>(ui, QStringList{tmp.path()}, QStringList(), &main); }},
        {"destination", [&] { return std::make_unique<TsansyoutreeDlg>(ui, true, &main); }},
        {"base folder", [&] { return std::make_unique<TsansyoutreeDlg>(ui, false, &main); }},
        {"photo folder", [&] { return std::make_unique<Tsansyou2Dlg>(ui, &main); }},
        {"folder name", [&] { return std::make_unique<TnodenameinputDlg>(ui, "安全管理", &main); }},
    };
    for (const auto& [name, make] : dialogs) {
        SCOPED_TRACE(name);
        const std::unique_ptr<QDialog> d = make();
        d->show();
        QApplication::processEvents();
        const QRect area = d->screen()->availableGeometry();
        const QRect frame = d->geometry().marginsAdded(plat::frame_margins(d.get()));
        ASSERT_TRUE(area.contains(frame));
        // Within what the frame the window system draws may differ from the one assumed.
        EXPECT_LE(std::abs(frame.center().x() - area.center().x()), 8);
        EXPECT_LE(std::abs(frame.center().y() - area.center().y()), 8);
    }
}

// A destination list that cannot be read is said at the start and left as it is; the sorting
// starts on a new destination all the same.
TEST(MainWindow, AnUnreadableDestinationListIsToldAndKept) {
    testsupport::TempDir tmp;
    sortertest::setupEnv(tmp.path());
    sortertest::RecordingUi ui;
    const QString list = env().sortdatafolder + "/" + kDestinationListName;
    ASSERT_TRUE(QDir().mkpath(list));  // there, but no file to read
    const QString d = tmp.file("先");
    QDir().mkpath(d);
    DialogScript script;
    script.start = [](TstartForm* f) {
        for (QPushButton* b : f->findChildren<QPushButton*>())
            if (b->text().startsWith("新規")) b->click();
    };
    script.destination = [&](TsansyoutreeDlg* f) {
        f->setFolder(d);
        clickOk(f);
    };
    TmainForm w(ui);
    w.resize(1280, 900);
    w.show();
    ASSERT_TRUE(w.showTimerTimer());
    EXPECT_EQ(ui.plains, QStringList{unreadable_destinationlist_message(env().sortdatafolder)});
    EXPECT_TRUE(QFileInfo(list).isDir());
    EXPECT_EQ(w.s.rootfolder, d + "/仕分け基フォルダ");
    w.close();
}

// The destination dialog opens with the chosen folder in view, among many folders beside it and
// below a long tree, however late the folder model reads them.
TEST(DestinationDialog, OpensWithTheChosenFolderInView) {
    testsupport::TempDir tmp;
    sortertest::setupEnv(tmp.path());
    for (int i = 0; i < 80; ++i) QDir().mkpath(tmp.file(QString("a%1").arg(i, 2, 10, QChar('0'))));
    const QString chosen = tmp.file("zz/先");
    QDir().mkpath(chosen);
    sortertest::RecordingUi ui;
    TsansyoutreeDlg d(ui, true);
    d.resize(640, 560);
    d.setFolder(chosen);
    d.show();
    auto* tree = d.findChild<QTreeView*>();
    ASSERT_NE(tree, nullptr);
    for (int i = 0; i < 100; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    ASSERT_TRUE(tree->currentIndex().isValid());
    auto* model = qobject_cast<t4::FolderTreeModel*>(tree->model());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->filePath(tree->currentIndex()), chosen);
    const QRect row = tree->visualRect(tree->currentIndex());
    EXPECT_TRUE(tree->viewport()->rect().contains(row)) << row.y() << " in " << tree->viewport()->height();
}

// The sorter's three folder pickers: the user points at a folder while folders are made and
// removed beside the open ones and in the temporary folder, then double-clicks it: the folder
// pointed at is the one chosen, and it opens.
TEST(FolderPickers, ADoubleClickTakesTheFolderPointedAtWhileFoldersComeAndGo) {
    testsupport::TempDir tmp;
    sortertest::setupEnv(tmp.path());
    const QString site = tmp.file("現場");
    for (int i = 1; i <= 30; ++i) QDir().mkpath(site + QString("/工区%1/写真").arg(i));
    const QString start = site + "/工区15";
    const QString aim = site + "/工区17";
    sortertest::RecordingUi ui;
    enum Picker { base, destination, source };
    for (const Picker which : {base, destination, source}) {
        SCOPED_TRACE(int(which));
        std::unique_ptr<QDialog> d;
        std::function<QString()> chosen;
        if (which == source) {
            auto* p = new Tsansyou2Dlg(ui);
            p->presetPath(start);
            chosen = [p] { return p->Edit1->text(); };
            d.reset(p);
        } else {
            auto* p = new TsansyoutreeDlg(ui, which == destination);
            p->setFolder(start);
            chosen = [p] { return p->folder(); };
            d.reset(p);
        }
        d->show();
        QTest::qWait(600);  // the source picker's deferred start included
        auto* tree = d->findChild<QTreeView*>();
        ASSERT_NE(tree, nullptr);
        auto* model = qobject_cast<t4::FolderTreeModel*>(tree->model());
        ASSERT_NE(model, nullptr);
        const QPoint at = tree->visualRect(model->index(aim)).center();
        ASSERT_TRUE(tree->viewport()->rect().contains(at));
        QTest::mouseMove(tree->viewport(), at);
        QDir().mkpath(site + "/工区0");
        QDir().mkpath(site + "/工区16a");
        QDir(site + "/工区3").removeRecursively();
        QTemporaryDir beside(QFileInfo(tmp.path()).absolutePath() + "/0-picker-XXXXXX");
        QTest::qWait(1200);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::qWait(300);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, at);  // QTest leaves the button down
        QTest::qWait(100);
        EXPECT_EQ(chosen().toStdString(), aim.toStdString());
        EXPECT_TRUE(tree->isExpanded(model->index(aim)));
        // Put back for the next picker.
        QDir(site + "/工区0").removeRecursively();
        QDir(site + "/工区16a").removeRecursively();
        QDir().mkpath(site + "/工区3/写真");
    }
}

// A caption longer than the characters the title bar places is told once the painting is over,
// once for that caption however often it is painted.
TEST(MainWindow, ACaptionCutShortIsToldOnce) {
    testsupport::TempDir tmp;
    sortertest::setupEnv(tmp.path());
    testsupport::ScriptedDialogs boxes;
    TmainForm w(boxes);
    w.Panel01->resize(600, 40);
    w.Panel01->setCaption(QString(kMostSpreadCharacters + 1, QChar(0x5199)));
    w.Panel01->grab();
    EXPECT_FALSE(boxes.infos.contains("error #se1212"));  // not while painting
    QCoreApplication::processEvents();
    w.Panel01->grab();
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.infos.count("error #se1212"), 1) << boxes.infos.join('|').toStdString();
    w.Panel01->setCaption(QString(kMostSpreadCharacters, QChar(0x5199)));
    w.Panel01->grab();
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.infos.count("error #se1212"), 1);
}
