// The operation guides in the running main program: the first start shows guide 1 beside the
// start dialog, read from the shipped guide file.
#include "guide/guideform.h"
#include "guide/guideservice.h"
#include "inputassist/validation.h"
#include "photoworkfixture.h"

#include <QEventLoop>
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
    auto w = std::make_unique<TmainForm>();
    wire_main_program(*w);
    ASSERT_TRUE(w->FormCreate());
    w->show();
    ASSERT_TRUE(main_subsystems().zread_guidestring);
    main_subsystems().zread_guidestring();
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
    main_subsystems().zfree_guidedata();
}

TEST_F(GuideStartTest, GuideMenuTurnsEveryGuideOffAndOnAgain) {
    QFile::copy(testsupport::sourceDir() + "/data/tessel4/_zguidestring.txt", prog_ + "/_zguidestring.txt");
    auto w = std::make_unique<TmainForm>();
    wire_main_program(*w);
    ASSERT_TRUE(w->FormCreate());
    main_subsystems().zread_guidestring();
    w->zguidedisplay_non_entity();
    main_subsystems().zshow_guide(8);
    EXPECT_FALSE(main_subsystems().zis_guideform_visible());
    w->zguidedisplay_entity();
    main_subsystems().zshow_guide(9);
    EXPECT_TRUE(main_subsystems().zis_guideform_visible());
    EXPECT_EQ(main_subsystems().zguideno(), 9);
    main_subsystems().zfree_guidedata();
}
