#include "systemclick.h"
#include "../sorterdata/recordingui.h"
#include "sorter/mainform.h"
#include "sorter/sorterforms.h"
#include "sorter/thumblayout.h"
#include "commonui/timednotice.h"
#include "modalanswerer.h"

#include <QApplication>
#include <QBuffer>
#include <QPushButton>
#include "common/oneatatime.h"
#include <QLineEdit>
#include <QListWidget>
#include <QEventLoop>
#include <QComboBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace sorter;

TEST(PageProgress, BarCountsTheCellsLeftWhenTheWindowOpened) {
    PageProgress p(6);
    p.cellDone();  // an EXIF thumbnail: no window yet
    p.cellDone();
    EXPECT_FALSE(p.isOpen());
    EXPECT_EQ(p.percent(), 0);
    p.open();  // 4 cells left
    p.open();  // opening twice changes nothing
    const std::vector<int> want{25, 50, 75, 100};
    std::vector<int> got;
    for (int i = 0; i < 4; ++i) {
        p.cellDone();
        got.push_back(p.percent());
    }
    EXPECT_EQ(got, want);
    EXPECT_EQ(page_progress_caption(), QString(17, QChar(0x3000)) + "読み込み中");
}

namespace {

void wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A main window resumed on a destination whose source folder holds n photos without EXIF.
class ResumedWindow : public ::testing::Test {
protected:
    void start(int photos, const QByteArray& drawing = {}) {
        sortertest::setupEnv(tmp.path());
        d = tmp.file("先"), r = d + "/仕分け基フォルダ", src = tmp.file("photos");
        QDir().mkpath(r + "/A");
        QDir().mkpath(src);
        if (!drawing.isEmpty()) testsupport::writeBytes(src + "/Z図面.dxf", drawing);
        for (int i = 1; i <= photos; ++i) sortertest::makeJpeg(src + QString("/P%1.jpg").arg(i, 2, 10, QChar('0')), 800, 600);
        write_destinationlist(env().sortdatafolder, {d});
        write_sortdatafile(r + "/" + kSortDataFileName, r, {r, r + "/A"}, {}, src);
        w = std::make_unique<TmainForm>(boxes);
        w->resize(1280, 900);
        w->show();
        QTimer::singleShot(50, [] {
            auto* f = qobject_cast<TstartForm*>(QApplication::activeModalWidget());
            if (f) emit f->ListBox1->itemClicked(f->ListBox1->item(0));
        });
        ASSERT_TRUE(w->showTimerTimer());
    }
    void TearDown() override {
        if (w) w->close();
        w.reset();
    }
    testsupport::TempDir tmp;
    sortertest::RecordingUi ui;
    SorterDialogs boxes;
    QString d, r, src;
    std::unique_ptr<TmainForm> w;
};

}  // namespace

TEST_F(ResumedWindow, ProgressWindowOnlyWhileReducedCopiesAreMade) {
    start(5);
    ASSERT_EQ(ui.progressCaptions, QStringList{page_progress_caption()});
    EXPECT_EQ(ui.progressCloses, 1);
    ASSERT_FALSE(ui.progressValues.empty());
    EXPECT_EQ(ui.progressValues.back(), 100);
    EXPECT_TRUE(std::is_sorted(ui.progressValues.begin(), ui.progressValues.end()));
    EXPECT_FALSE(w->pane1->cells[0].blank);
    // The same page again comes from the cache: no window.
    w->showNow(1);
    EXPECT_EQ(ui.progressCaptions.size(), 1);
    EXPECT_EQ(ui.progressCloses, 1);
}

TEST_F(ResumedWindow, PageIsNotShownOrLeftAgainWithin300ms) {
    start(60);
    w->retuComboBox1->setCurrentIndex(2);
    const int per = w->pane1->grid().perPage();
    ASSERT_LT(per * 3, 60);
    ASSERT_EQ(w->page1, 1);
    // Just shown: a second "next page" at once is ignored, page number and cells agree.
    w->showNow(1);
    const QString firstName = w->pane1->cells[0].name;
    w->page1 = 2;
    w->showikdisps(1);
    EXPECT_EQ(w->pageEdit1->text().trimmed(), "1");
    EXPECT_EQ(w->pane1->cells[0].name, firstName);
    w->page1 = 1;
    wait(350);
    w->page1 = 2;
    w->showikdisps(1);
    EXPECT_EQ(w->pageEdit1->text().trimmed(), "2");
    EXPECT_EQ(w->pane1->cells[0].name, QString("P%1.jpg").arg(per + 1, 2, 10, QChar('0')));
    // Two quick presses of "next page" go one page on: the number never runs ahead of the cells.
    wait(350);
    QToolButton* next = nullptr;
    for (auto* b : w->findChild<QWidget*>("Panel1")->findChildren<QToolButton*>())
        if (b->toolTip() == "次頁") next = b;
    ASSERT_NE(next, nullptr);
    next->click();
    next->click();
    EXPECT_EQ(w->page1, 3);
    EXPECT_EQ(w->pageEdit1->text().trimmed(), "3");
    EXPECT_EQ(w->pane1->cells[0].name, QString("P%1.jpg").arg(2 * per + 1, 2, 10, QChar('0')));
}

TEST_F(ResumedWindow, DoubleClickOnAThumbnailCopiesOnce) {
    start(3);
    w->selectNode(w->s.tree.root()->children[0].get());
    emit w->pane1->cellPressed(1);
    emit w->pane1->cellPressed(1);  // within the freeze time
    EXPECT_TRUE(QFileInfo::exists(r + "/A/P01.jpg"));
    EXPECT_EQ(w->pane1->cells[0].folder, "A");
    EXPECT_EQ(w->pane2->cells[0].name, "P01.jpg");
    wait(350);
    emit w->pane1->cellPressed(1);  // a later click takes the copy back
    EXPECT_FALSE(QFileInfo::exists(r + "/A/P01.jpg"));
    EXPECT_TRUE(w->pane1->cells[0].folder.isEmpty());
    EXPECT_TRUE(w->pane2->cells[0].name.isEmpty());
    // The cell clicked is the one marked, no other.
    wait(350);
    emit w->pane1->cellPressed(2);
    EXPECT_EQ(w->pane1->cells[1].folder, "A");
    EXPECT_EQ(w->pane1->cells[1].name, "P02.jpg");
    EXPECT_TRUE(w->pane1->cells[0].folder.isEmpty());
}

// A folder reached with the arrow keys is the one shown in pane 2 and the one a click copies into,
// as a folder pressed with the mouse is.
TEST_F(ResumedWindow, AFolderChosenWithTheKeysTakesThePhotos) {
    start(3);
    ASSERT_NE(w->TV, nullptr);
    ASSERT_EQ(w->s.tree.selected, w->s.tree.root());
    w->TV->setFocus();
    QTest::keyClick(w->TV, Qt::Key_Down);
    ASSERT_NE(w->s.tree.selected, nullptr);
    EXPECT_EQ(w->s.tree.selected->rec.fullpath, r + "/A");
    EXPECT_EQ(w->Panel02->caption(), r + "/A");
    w->mousefreezetimer.stop();
    emit w->pane1->cellPressed(1);
    EXPECT_TRUE(QFileInfo::exists(r + "/A/P01.jpg"));
    // Filling the tree again keeps the folder the user chose.
    EXPECT_EQ(w->s.tree.selected->rec.fullpath, r + "/A");
    QTest::keyClick(w->TV, Qt::Key_Up);
    EXPECT_EQ(w->s.tree.selected->rec.fullpath, r);
}

TEST_F(ResumedWindow, DrawingIsDrawnInItsCell) {
    const QStringList dxf = {"0", "SECTION", "2", "ENTITIES", "0", "LINE", "8", "0", "10", "0", "20", "0", "11", "100",
                             "21", "60", "0", "CIRCLE", "8", "0", "10", "50", "20", "30", "40", "25", "0", "ENDSEC",
                             "0", "EOF"};
    start(2, dxf.join("\n").toLatin1() + "\n");
    ASSERT_EQ(w->s.sourcephotolist.size(), 3);
    const auto& cell = w->pane1->cells[2];
    EXPECT_EQ(cell.name, "Z図面.dxf");
    ASSERT_FALSE(cell.blank);
    int dark = 0;
    for (int y = 0; y < cell.image.height(); ++y)
        for (int x = 0; x < cell.image.width(); ++x) dark += qGray(cell.image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 50);
    EXPECT_TRUE(ui.infos.isEmpty());
    const QString shots = qEnvironmentVariable("SORTER_SCREENSHOT_DIR");
    if (!shots.isEmpty()) w->grab().save(shots + "/drawingcell.png");
}

// The paging notice keeps the window waiting: clicks on the page buttons while it shows do
// nothing, and no second notice is asked for.
TEST_F(ResumedWindow, PagingNoticeMakesTheWindowWait) {
    start(5);
    wait(350);
    QToolButton *prior = nullptr, *next = nullptr;
    for (auto* b : w->findChild<QWidget*>("Panel1")->findChildren<QToolButton*>()) {
        if (b->toolTip() == "前頁") prior = b;
        if (b->toolTip() == "次頁") next = b;
    }
    ASSERT_NE(prior, nullptr);
    ASSERT_NE(next, nullptr);
    using testsupport::systemClick;
    testsupport::ModalAnswerer answer({});
    QString shown;
    bool during = false;
    QTimer::singleShot(300, [&] {
        if (t4::TtimedNotice* n = t4::TtimedNotice::current()) shown = n->Label1->text();
        systemClick(next);
        systemClick(prior);
        during = true;
    });
    systemClick(prior);
    ASSERT_TRUE(during);
    EXPECT_EQ(shown, "P1より下のページはありません");
    EXPECT_EQ(answer.unexpected, 0);
    EXPECT_EQ(w->page1, 1);
    EXPECT_EQ(t4::TtimedNotice::current(), nullptr);
}

// Without blank.jpg beside the program the grid says "error #12261" each time it is made and a
// page with empty cells "error #1235-2" once; the empty cells stay white.
TEST(BlankPicture, MissingBlankIsToldOnceAGridAndOnceAPage) {
    testsupport::TempDir tmp;
    sortertest::setupEnv(tmp.path());
    ASSERT_TRUE(QFile::remove(env().sortprogramfolder + "/blank.jpg"));
    sortertest::RecordingUi ui;
    const QString d = tmp.file("先"), r = d + "/仕分け基フォルダ", src = tmp.file("photos");
    QDir().mkpath(r + "/A");
    QDir().mkpath(src);
    for (int i = 1; i <= 2; ++i) sortertest::makeJpeg(src + QString("/P%1.jpg").arg(i), 80, 60);
    write_destinationlist(env().sortdatafolder, {d});
    write_sortdatafile(r + "/" + kSortDataFileName, r, {r, r + "/A"}, {}, src);
    TmainForm w(ui);
    w.resize(1280, 900);
    w.show();
    QTimer::singleShot(50, [] {
        auto* f = qobject_cast<TstartForm*>(QApplication::activeModalWidget());
        if (f) emit f->ListBox1->itemClicked(f->ListBox1->item(0));
    });
    ASSERT_TRUE(w.showTimerTimer());
    EXPECT_EQ(ui.infos.count("error #12261"), 2);  // both panes' grids
    const qsizetype pages = ui.infos.count("error #1235-2");
    EXPECT_GE(pages, 1);
    w.showNow(1);  // two photos and empty cells: one box for the page
    EXPECT_EQ(ui.infos.count("error #1235-2"), pages + 1);
    EXPECT_FALSE(ui.infosOverProgress.contains("error #1235-2")) << "the page's progress window stayed open";
    EXPECT_EQ(ui.progressCloses, ui.progressCaptions.size());
    EXPECT_TRUE(w.pane1->cells.back().image.isNull());
    w.retuComboBox1->setCurrentIndex(3);
    emit w.retuComboBox1->activated(3);
    EXPECT_EQ(ui.infos.count("error #12261"), 3);
    w.close();
}

// The boxes of a page: a photo whose EXIF thumbnail gives no picture ("error #8889-1"), a picture
// of a kind the copies are not kept in ("#9878-22"); each photo still gets its cell.
TEST(PhotoPages, ThumbnailAndKindBoxes) {
    testsupport::TempDir tmp;
    sortertest::setupEnv(tmp.path());
    sortertest::RecordingUi ui;
    const QString d = tmp.file("先"), r = d + "/仕分け基フォルダ", src = tmp.file("photos");
    QDir().mkpath(r);
    QDir().mkpath(src);
    QImage img(800, 600, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    QByteArray badThumb = testjpeg::encode(img);
    badThumb.insert(2, testjpeg::exifSegment(QStringLiteral("2020:01:02 03:04:05"), QByteArray(400, 'x')));
    testsupport::writeBytes(src + "/P01.jpg", badThumb);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    testsupport::writeBytes(src + "/P02.jpg", png);
    write_destinationlist(env().sortdatafolder, {d});
    write_sortdatafile(r + "/" + kSortDataFileName, r, {r}, {}, src);

    TmainForm w(ui);
    w.resize(1280, 900);
    w.show();
    QTimer::singleShot(50, [] {
        auto* f = qobject_cast<TstartForm*>(QApplication::activeModalWidget());
        if (f) emit f->ListBox1->itemClicked(f->ListBox1->item(0));
    });
    ASSERT_TRUE(w.showTimerTimer());
    EXPECT_TRUE(ui.infos.contains(QStringLiteral("error #8889-1"))) << ui.infos.join('|').toStdString();
    EXPECT_TRUE(ui.infos.contains(QStringLiteral("#9878-22 type=png   filename=") + src + "/P02.jpg"))
        << ui.infos.join('|').toStdString();
    EXPECT_FALSE(w.pane1->cells[0].blank);
    EXPECT_FALSE(w.pane1->cells[1].blank);

    // A pane that is neither of the two draws nothing and says so.
    w.mychangemojicolorstyle(3);
    EXPECT_TRUE(ui.plains.contains(QStringLiteral("error#8843")));
    const QString name = w.pane1->cells[0].name;
    ASSERT_FALSE(name.isEmpty());
    w.mychangemojicolorstyle_sub(3, 1, 1);
    EXPECT_TRUE(ui.plains.contains(QStringLiteral("error#9955")));
    EXPECT_EQ(w.pane1->cells[0].name, name);
    w.close();
}

// A picture too large for memory is told in one message naming it and why, once for the run,
// whichever view meets it and however often; the enlarged view never keeps the photo shown
// before under its name (issue 95 A5).
TEST(PhotoPages, APictureThatCannotBeShownIsToldOnceAndNeverShownAsAnother) {
    testsupport::TempDir tmp;
    sortertest::setupEnv(tmp.path());
    sortertest::RecordingUi ui;
    const QString d = tmp.file("先"), r = d + "/仕分け基フォルダ", src = tmp.file("photos");
    QDir().mkpath(r);
    QDir().mkpath(src);
    const QString huge = src + "/huge.bmp", photo = src + "/P1.jpg";
    ASSERT_TRUE(testjpeg::writeBmpHeader(huge, 12000, 12000));
    sortertest::makeJpeg(photo, 400, 300);
    write_destinationlist(env().sortdatafolder, {d});
    write_sortdatafile(r + "/" + kSortDataFileName, r, {r}, {}, src);

    TmainForm w(ui);
    w.resize(1280, 900);
    w.show();
    QTimer::singleShot(50, [] {
        auto* f = qobject_cast<TstartForm*>(QApplication::activeModalWidget());
        if (f) emit f->ListBox1->itemClicked(f->ListBox1->item(0));
    });
    ASSERT_TRUE(w.showTimerTimer());
    ASSERT_EQ(w.s.sourcephotolist.size(), 2);
    ASSERT_TRUE(w.s.sourcephotolist[0].endsWith("huge.bmp"));
    auto told = [&] {
        QStringList out;
        for (const QString& t : ui.infos)
            if (t.contains(huge)) out << t;
        return out;
    };
    ASSERT_EQ(told().size(), 1) << ui.infos.join('|').toStdString();
    EXPECT_TRUE(told()[0].contains(QStringLiteral("12000×12000画素"))) << told()[0].toStdString();
    EXPECT_TRUE(told()[0].contains(QStringLiteral("メモリが足りません"))) << told()[0].toStdString();
    for (const QString& t : ui.infos) EXPECT_NE(t, QStringLiteral("error #6235")) << "a bare box";
    EXPECT_TRUE(w.pane1->cells[0].blank);
    const int boxes = int(ui.infos.size());

    // The page again, the pointer over the cell again and again: nothing more is said.
    w.showNow(1);
    w.show_a_gazou(1, 2);
    ASSERT_FALSE(w.VImageKit1->image().isNull());
    EXPECT_EQ(w.zentaikakudaitopPanel->caption(), photo);
    for (int k = 0; k < 3; ++k) {
        w.show_a_gazou(1, 1);
        EXPECT_EQ(w.zentaikakudaitopPanel->caption(), huge);
        EXPECT_TRUE(w.VImageKit1->image().isNull()) << "the photo shown before stays under this name";
        w.show_a_gazou(1, 2);
    }
    EXPECT_EQ(ui.infos.size(), boxes) << ui.infos.join('|').toStdString();
    w.close();
}

// The photo folder dialog asked for while one is still open: "error #8883", and it opens all the
// same.
TEST(PhotoPages, ASecondPhotoFolderDialogIsTold) {
    testsupport::TempDir tmp;
    sortertest::setupEnv(tmp.path());
    sortertest::RecordingUi ui;
    TmainForm w(ui);
    w.show();
    int shown = 0;
    testsupport::ModalAnswerer answer({[&](QWidget* dlg) {
        shown += qobject_cast<Tsansyou2Dlg*>(dlg) != nullptr;
        if (auto* d = qobject_cast<QDialog*>(dlg)) d->reject();
    }});
    {
        const t4::OneAtATime open(t4::dialog_kind<Tsansyou2Dlg>());
        for (QPushButton* b : w.findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("仕分け対象写真表示")) b->click();
    }
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(ui.infos.contains(QStringLiteral("error #8883"))) << ui.infos.join('|').toStdString();
    EXPECT_EQ(answer.unexpected, 0);
    // With none open nothing is said.
    ui.infos.clear();
    testsupport::ModalAnswerer again({[](QWidget* dlg) {
        if (auto* d = qobject_cast<QDialog*>(dlg)) d->reject();
    }});
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("仕分け対象写真表示")) b->click();
    EXPECT_FALSE(ui.infos.contains(QStringLiteral("error #8883")));
    w.close();
}
