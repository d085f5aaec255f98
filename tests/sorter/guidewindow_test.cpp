/*
 * Builds guide steps in memory as lists of text fields, shows them in a real TguideForm and checks
 * what appears around and inside it. One test follows the pointer windows from showing to hiding;
 * the other checks which texts raise a message. Each test sets up its temporary environment first,
 * since the program folder and the guide window rely on it.
 */
#include "../sorterdata/recordingui.h"
#include "sorter/mainform.h"

#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>

using namespace sorter;

namespace {
// Runs an event loop for the given time, so the guide's own timers and show events are handled
// meanwhile; a plain sleep would hold them up.
void wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
}  // namespace

TEST(GuideWindow, PointerWindowsComeAfterShowingAndGoWithTheWindow) {
    testsupport::TempDir tmp;
    sortertest::setupEnv(tmp.path());
    const QString images = env().sortprogramfolder + "/" + kGuidePointerFolder;
    QDir().mkpath(images);
    ASSERT_TRUE(QFile::copy(testsupport::sourceDir() + "/data/sortdeskprj/" + kGuidePointerFolder + "/arrow.png",
                            images + "/arrow.png"));
    QStringList step(kGuideFieldCount);
    step[0] = "一行目\n二行目\n三行目\n四行目";
    step[1] = "100", step[2] = "100", step[3] = "300", step[4] = "220", step[5] = "閉じる", step[6] = "1";
    step[7] = "arrow.png", step[8] = "2", step[9] = "3", step[10] = "17", step[11] = "17";
    step[12] = "gone.png";  // pointer 2: no left edge, no picture
    GuideData data;
    data.guides.push_back({step});

    TguideForm g(data, 1, nullptr);
    g.showguideform(1);
    ASSERT_TRUE(g.isVisible());
    EXPECT_TRUE(g.pointers().empty());  // not before the window is on screen
    wait(400);
    const auto p = g.pointers();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_TRUE(p[0]->isVisible());
    EXPECT_TRUE(p[0]->hasImage);
    EXPECT_EQ(p[0]->size(), QSize(17, 17));
    const QRect gg = g.geometry();
    // The frame's left cancels out: the pointer stands 2 pixels right of the client area's left
    // edge.
    EXPECT_EQ(p[0]->x(), g.frameGeometry().left() + 2 + (gg.left() - g.frameGeometry().left()));
    EXPECT_GT(p[0]->y(), gg.top());
    EXPECT_LT(p[0]->y(), gg.bottom());
    EXPECT_FALSE(p[1]->hasImage);
    // Without a left edge or picture the pointer falls back to an 11 by 11 window, 20 pixels in
    // from the frame's corner.
    EXPECT_EQ(p[1]->geometry(), QRect(g.frameGeometry().topLeft() + QPoint(20, 20), QSize(11, 11)));
    // Line 3 stands below line 1: a pointer on line 1 would be higher.
    step[9] = "1";
    GuideData first;
    first.guides.push_back({step});
    TguideForm g1(first, 1, nullptr);
    g1.showguideform(1);
    wait(400);
    ASSERT_FALSE(g1.pointers().empty());
    // Each height is taken from its own window's top, so where the two guides stand does not
    // matter.
    EXPECT_LT(g1.pointers()[0]->y() - g1.geometry().top(), p[0]->y() - gg.top());

    g.hide();
    EXPECT_TRUE(g.pointers().empty());
}

// A guide text whose body holds a control word the guides are not written with is told.
TEST(GuideWindow, AControlWordOutsideTheSetIsTold) {
    testsupport::TempDir tmp;
    sortertest::setupEnv(tmp.path());
    sortertest::RecordingUi ui;
    QStringList step(kGuideFieldCount);
    step[1] = "100", step[2] = "100", step[3] = "300", step[4] = "220", step[5] = "閉じる";
    for (const auto& [text, told] : {std::pair{QStringLiteral("{\\rtf1$$%%&&\\pard\\fs20 見る\\par$$%%&&}"), false},
                                     std::pair{QStringLiteral("{\\rtf1$$%%&&\\pard\\fs20 見る\\tab 所$$%%&&}"), true}}) {
        // The recorder serves both passes, so a message left from one would count in the next.
        ui.infos.clear();
        step[0] = text;
        GuideData data;
        data.guides.push_back({step});
        TguideForm g(data, 1, nullptr);
        g.showguideform(1);
        EXPECT_TRUE(g.text().contains(QStringLiteral("見る")));
        EXPECT_EQ(ui.infos.contains(QStringLiteral("error #98762")), told) << ui.infos.join('|').toStdString();
        g.hide();
    }
}
