#include "platform/cp932.h"
#include "../sorterdata/recordingui.h"
#include "sorter/mainform.h"
#include "sorter/sorterforms.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QStandardPaths>
#include <QThread>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QTreeWidget>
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

}  // namespace

TEST(MainWindow, AGuideClosedIsNotForcedBackAndGivesWayToDialogs) {
    FreshStart f;
    SorterDialogs boxes;
    TmainForm w(boxes);
    ASSERT_TRUE(f.start(w));
    w.guideTick();
    ASSERT_NE(w.guideWindow(), nullptr);  // guide 1: the tree has its root only
    EXPECT_TRUE(w.guideWindow()->isVisible());
    // The information boxes stand above the open guide window, and only while it is open.
    EXPECT_EQ(sorter::message_box_host().guideWindow(), w.guideWindow());
    w.guideWindow()->close();
    for (int k = 0; k < 3; ++k) w.guideTick();
    EXPECT_TRUE(!w.guideWindow() || !w.guideWindow()->isVisible());
    EXPECT_EQ(sorter::message_box_host().guideWindow(), nullptr);

    // ｶﾞｲﾄﾞ再開 offers it again; a dialog opened over it closes it.
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("ｶﾞｲﾄﾞ再開")) b->click();
    w.guideTick();
    ASSERT_NE(w.guideWindow(), nullptr);
    QDialog dialog(&w);
    bool guideDuringDialog = true;
    QTimer::singleShot(0, &dialog, [&] {
        w.guideTick();
        guideDuringDialog = w.guideWindow() && w.guideWindow()->isVisible();
        dialog.accept();
    });
    dialog.exec();
    EXPECT_FALSE(guideDuringDialog);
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

TEST(DestinationDialog, ATypedFolderIsTakenAndTheRootFolderIsNamed) {
    testsupport::TempDir tmp;
    sortertest::setupEnv(tmp.path());
    const QString made = tmp.file("既存");
    QDir().mkpath(made + "/仕分け基フォルダ");
    struct Case {
        QString typed, folder, says;
    } const cases[] = {
        {tmp.file("新しい先") + "/", tmp.file("新しい先"), "作ります"},
        {made, made, "使います"},
        {tmp.file("ない"), tmp.file("ない"), "ありません"},
    };
    QDir().mkpath(tmp.file("新しい先"));
    for (const Case& c : cases) {
        SorterDialogs boxes;
        TsansyoutreeDlg d(boxes, true);
        d.Edit2->setText(c.typed);
        emit d.Edit2->textEdited(c.typed);
        EXPECT_EQ(d.folder(), c.folder);
        ASSERT_NE(d.whereLabel, nullptr);
        EXPECT_TRUE(d.whereLabel->text().contains(c.says)) << d.whereLabel->text().toStdString();
        if (c.says != "ありません") {
            EXPECT_TRUE(d.whereLabel->text().contains(c.folder + "/仕分け基フォルダ"));
        }
        EXPECT_EQ(d.Edit2->text(), c.typed);  // the tree following the typing leaves the text alone
        if (const QString shots = qEnvironmentVariable("SORTER_SCREENSHOT_DIR"); !shots.isEmpty() && c.says == "作ります") {
            d.show();
            d.grab().save(shots + "/destination.png");
        }
    }
}

// The photo folder opens at the folder used last, else at the user's pictures, and can be typed.
TEST(SourceFolderDialog, OpensWhereTheUserWasAndTakesATypedPath) {
    testsupport::TempDir tmp;
    sortertest::setupEnv(tmp.path());
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", tmp.path().toUtf8());
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    ASSERT_TRUE(pictures.startsWith(tmp.path())) << pictures.toStdString();
    QDir().mkpath(pictures);
    const QString typed = tmp.file("写真/現場");
    QDir().mkpath(typed);
    testsupport::writeBytes(typed + "/P1.JPG", "x");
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

        EXPECT_TRUE(d.Edit1->isEnabled());
        d.Edit1->setFocus();
        d.Edit1->setText(typed);
        emit d.Edit1->textEdited(typed);
        settle();
        EXPECT_EQ(d.foldernamee, typed);
        EXPECT_EQ(d.Edit1->text(), typed);  // the tree following the typing leaves the text alone
        EXPECT_EQ(d.FileListBox1->count(), 1);
        for (QAbstractButton* b : d.findChild<QDialogButtonBox*>()->buttons())
            if (b->text() == "OK") b->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    {
        // The next time it opens where the last one was left.
        SorterDialogs boxes;
        Tsansyou2Dlg d(boxes);
        d.show();
        d.showTimerTimer();
        settle();
        EXPECT_EQ(d.foldernamee, typed);
    }
    qputenv("HOME", oldHome);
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
