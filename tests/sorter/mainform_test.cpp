#include "platform/cp932.h"
#include "recordingui.h"
#include "sorter/mainform.h"
#include "sorter/sorterforms.h"

#include <QApplication>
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

    TmainForm w;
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
