// The operation guides in the running main program: the first start shows guide 1 beside the
// start dialog, read from the shipped guide file.
#include "album/syasintyouform.h"
#include "commonui/makatibutton.h"
#include "guide/guideform.h"
#include "guide/guideservice.h"
#include "inputassist/validation.h"
#include "mainwindow/guidewiring.h"
#include "photoworkfixture.h"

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
    QFile::copy(testsupport::sourceDir() + "/data/tessel4/_zguidestring.txt", prog_ + "/_zguidestring.txt");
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
    // The guide does not cover the middle of the dialog.
    EXPECT_FALSE(guideRect.contains(dialogRect.center()));
    guide::zfree_guidedata();
}

TEST_F(GuideStartTest, GuideMenuTurnsEveryGuideOffAndOnAgain) {
    QFile::copy(testsupport::sourceDir() + "/data/tessel4/_zguidestring.txt", prog_ + "/_zguidestring.txt");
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
    QFile::copy(testsupport::sourceDir() + "/data/tessel4/_zguidestring.txt", prog_ + "/_zguidestring.txt");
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
    QFile::copy(testsupport::sourceDir() + "/data/tessel4/_zguidestring.txt", prog_ + "/_zguidestring.txt");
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
