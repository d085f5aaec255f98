#include "platform/cp932.h"
#include "platformui/screenfit.h"
#include "../sorterdata/recordingui.h"
#include "sorter/mainform.h"
#include "sorter/sorterforms.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QStandardPaths>
#include <QThread>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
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

void clickOk(QDialog* d) {
    for (QAbstractButton* b : d->findChild<QDialogButtonBox*>()->buttons())
        if (b->text() == "OK") b->click();
}

QTreeWidgetItem* treeItem(QTreeWidget* tv, const QString& name) {
    const auto found = tv->findItems(name, Qt::MatchStartsWith | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found[0];
}

}  // namespace

// Two runs over the same data folder: the first starts a new destination, names its folders,
// chooses the photos, sorts and closes; the second resumes it from the start dialog. The sorting
// comes back (a copy deleted meanwhile is dropped), the column choice too; the tree starts at its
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
            f->Edit2->setText(d);
            emit f->Edit2->textEdited(d);
            clickOk(f);
        };
        script.names = [](TnodenameinputmultiDlg* f) {
            f->Memo1->setPlainText("安全管理\n出来高管理");
            clickOk(f);
        };
        script.photos = [&](Tsansyou2Dlg* f) {
            f->Edit1->setText(src);
            emit f->Edit1->textEdited(src);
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
        w.retuComboBox1->setCurrentIndex(3);
        emit w.retuComboBox1->activated(3);
        emit w.TV->itemPressed(treeItem(w.TV, "安全管理"), 0);
        press(w, 1);
        press(w, 3);
        emit w.TV->itemPressed(treeItem(w.TV, "出来高管理"), 0);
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
    emit w.TV->itemPressed(treeItem(w.TV, "安全管理"), 0);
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
        {"start", [&] { return std::make_unique<TstartForm>(ui, QStringList{tmp.path()}, &main); }},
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
