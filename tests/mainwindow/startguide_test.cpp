// The operation guides in the running main program: the first start shows guide 1 beside the
// start dialog, read from the shipped guide file.
#include "album/syasintyouform.h"
#include "album/treeform.h"
#include "commonui/makatibutton.h"
#include "guide/guideform.h"
#include "guide/guideservice.h"
#include "inputassist/validation.h"
#include "mainwindow/guidewiring.h"
#include "photoin/sourceform.h"
#include "photoin/thumbform.h"
#include "platformui/screenfit.h"
#include "photoworkfixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QTextEdit>

namespace {

class GuideStartTest : public PhotoWorkFixture {
protected:
    void TearDown() override {
        guide::reset_guide_state();
        PhotoWorkFixture::TearDown();
    }
};

void wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

TEST_F(GuideStartTest, FirstStartShowsTheFirstGuideBesideTheStartDialog) {
    installShippedGuides();
    auto w = std::make_unique<Window>(*this);
    wire_main_program(*w);
    ASSERT_TRUE(w->FormCreate());
    w->show();
    read_main_guides();
    ASSERT_GT(guide::guide_state().table().courseCount(), 0);

    QString text;
    QRect guideRect, dialogRect;
    bool grabbed = false;
    int shownNo = 0;
    int pointers = 0;
    ModalScript s;
    s.then<TstartDlg>([&](TstartDlg* d) {
        wait(800);
        guide::TzguideForm* g = guide::current_guideform();
        if (g && g->isVisible()) {
            text = g->RichEdit1->toPlainText();
            guideRect = g->frameGeometry();
            grabbed = !g->grab().isNull();
            shownNo = g->guideno();
            pointers = int(g->guidebuttons().size());
        }
        dialogRect = d->frameGeometry();
        d->cancelButton->click();
    });
    s.start();
    w->start_syori();
    EXPECT_TRUE(grabbed);
    EXPECT_TRUE(text.contains(QStringLiteral("元帳"))) << text.toStdString();
    EXPECT_EQ(shownNo, 1);
    EXPECT_EQ(pointers, 1);
    // The guide does not cover the middle of the dialog; where both fit side by side (the runs on
    // the 1024 and 1280 screens), it stands to the dialog's right, centred top to bottom.
    EXPECT_FALSE(guideRect.contains(dialogRect.center()));
    const QRect area = w->screen()->availableGeometry();
    if (area.width() >= dialogRect.width() + guideRect.width() + 40) {
        EXPECT_FALSE(guideRect.intersects(dialogRect));
        EXPECT_GE(guideRect.left(), dialogRect.right() - 20);
        EXPECT_LE(std::abs(guideRect.center().y() - area.center().y()), 40);
    }
    guide::zfree_guidedata();
}

TEST_F(GuideStartTest, GuideMenuTurnsEveryGuideOffAndOnAgain) {
    installShippedGuides();
    auto w = std::make_unique<Window>(*this);
    wire_main_program(*w);
    ASSERT_TRUE(w->FormCreate());
    read_main_guides();
    w->zguidedisplay_non_entity();
    guide::zshow_guide(8);
    EXPECT_FALSE(guide::zis_guideform_visible());
    w->zguidedisplay_entity();
    guide::zshow_guide(9);
    EXPECT_TRUE(guide::zis_guideform_visible());
    EXPECT_EQ(guide::guide_state().zguideno, 9);
    guide::zfree_guidedata();
}

TEST_F(GuideStartTest, MainProgramBoxesStandAboveTheOpenGuide) {
    installShippedGuides();
    auto w = std::make_unique<Window>(*this);
    wire_main_program(*w);
    ASSERT_TRUE(w->FormCreate());
    read_main_guides();
    const MessageBoxHost host = main_message_box_host();
    ASSERT_TRUE(host.guideWindow && host.showGuideButtons && host.startGuideButtonsTimer);
    EXPECT_EQ(host.guideWindow(), nullptr);
    guide::zshow_guide(9);
    ASSERT_TRUE(guide::zis_guideform_visible());
    EXPECT_EQ(host.guideWindow(), guide::current_guideform());
    host.startGuideButtonsTimer();
    EXPECT_TRUE(guide::deferred_running(guide::Deferred::ShowButtons));
    guide::zfree_guidedata();
}

// In photo mode the guides about the photo screen keep off the buttons they name and the photo
// cells, though the main window in front is not modal and fills the screen.
TEST_F(GuideStartTest, PhotoModeGuidesKeepOffThePanelButtonsAndThePhotoCells) {
    if (QGuiApplication::primaryScreen()->size().width() < 1024) GTEST_SKIP() << "run on the two screen sizes";
    installShippedGuides();
    auto w = newWork(QStringLiteral("工事G"));
    read_main_guides();
    w->cbtn6->click();
    QApplication::processEvents();
    TsyasintyouForm* f = w->syasintyouForm;
    ASSERT_NE(f, nullptr);
    QList<QWidget*> named = {f->slot[1].vimagekit, f->slot[2].vimagekit, f->slot[3].vimagekit, f->nextpagebtn,
                             f->showerrorbtn};
    for (const char* name : {"MakatiButton2", "photobtn8", "photobtn9", "photobtn10", "photobtn11", "skankyoubtn",
                             "photohojyobtn"}) {
        auto* b = w->sPanel->findChild<TMakatiButton*>(QLatin1String(name));
        ASSERT_NE(b, nullptr) << name;
        named << b;
    }
    for (const int n : {10, 14, 46}) {
        guide::zshow_guide(n);
        guide::TzguideForm* g = guide::current_guideform();
        ASSERT_TRUE(g && g->isVisible()) << n;
        const QRect r = g->frameGeometry();
        for (const QWidget* c : named)
            EXPECT_FALSE(r.intersects(QRect(c->mapToGlobal(QPoint(0, 0)), c->size())))
                << "guide " << n << " over " << c->objectName().toStdString() << " "
                << c->metaObject()->className();
        guide::run_deferred(guide::Deferred::Close);
    }
    answers_ = {kResultNo};
    w->close();
}

// 並替２ shows its guide from the right edge of the screen, centred top to bottom, moved clear of
// the buttons and of the thumbnails it speaks of.
TEST_F(GuideStartTest, PhotoModeSortTwoGuideKeepsOffTheThumbnails) {
    if (QGuiApplication::primaryScreen()->size().width() < 1024) GTEST_SKIP() << "run on the two screen sizes";
    installShippedGuides();
    plat::keep_windows_inside_screen(true);
    auto w = newWork(QStringLiteral("工事P"));
    read_main_guides();
    w->cbtn6->click();
    PhotoArray& photos = w->work.st().photos;
    AlbumTree& tree = w->work.st().tree;
    const int leaf = 2;
    ASSERT_GT(tree.count(), leaf);
    for (int i = 1; i <= 3; ++i) {
        const QString f = jpeg(QStringLiteral("p%1.jpg").arg(i));
        photos.sdata(i)->filename = f;
        photos.sdata(i)->kousyuno = leaf;
        tree.nodeAt(leaf)->data->alist.append(f);
    }
    w->syasintyouForm->updatedisplay(0);
    w->treeForm->selectNode(tree.nodeAt(leaf));
    guide::run_deferred(guide::Deferred::Close);
    guide::set_noshow_flags(QString());

    w->photobtn9->click();
    QApplication::processEvents();
    ASSERT_EQ(w->work.st().gamenstyleno, 8);
    guide::TzguideForm* g = guide::current_guideform();
    ASSERT_TRUE(g && g->isVisible());
    EXPECT_EQ(g->guideno(), 56);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = plat::framed(g);
    // The wide thumbnail pane fills the right of the screen: the guide leaves its photos in sight.
    ASSERT_NE(w->thumbForm, nullptr);
    for (int k = 1; k <= 3; ++k) {
        const QLabel* cell = w->thumbForm->thumbimages.at(k - 1);
        ASSERT_TRUE(cell->isVisible());
        const QRect r(cell->mapToGlobal(QPoint(0, 0)), cell->size());
        const QRect over = r.intersected(frame);
        EXPECT_LT(qint64(over.width()) * over.height() * 10, qint64(r.width()) * r.height())
            << "the guide covers thumbnail " << k;
    }
    for (const QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
        if (b->isVisible() && b->window() == w.get()) {
            EXPECT_FALSE(QRect(b->mapToGlobal(QPoint(0, 0)), b->size()).intersects(frame))
                << "the guide covers " << b->objectName().toStdString();
        }
    }
    EXPECT_TRUE(area.contains(frame));
    plat::keep_windows_inside_screen(false);
    guide::reset_guide_state();
    answers_ = {kResultNo};
    w->close();
}

// In photo mode with no photo listed the tick shows guide 10, though not while the photo-folder
// dialog is open: the guide waits for it and comes once it has gone.
TEST_F(GuideStartTest, PhotoListGuideWaitsForThePhotoFolderDialog) {
    installShippedGuides();
    auto w = newWork(QStringLiteral("工事F"));
    read_main_guides();
    w->cbtn6->click();
    guide::run_deferred(guide::Deferred::Close);
    guide::zclose_guide_on_enter(0);
    auto guideTen = [] { return guide::zis_guideform_visible() && guide::guide_state().zguideno == 10; };
    ASSERT_FALSE(guideTen());
    {
        Tsansyou2Dlg folder(w->photoinHost, w.get());
        folder.show();
        w->autobackupTimerTimer();
        EXPECT_FALSE(guideTen());
    }
    w->autobackupTimerTimer();
    EXPECT_TRUE(guideTen());
    guide::zfree_guidedata();
    answers_ = {kResultNo};
    w->close();
}
