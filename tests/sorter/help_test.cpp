/*
 * Checks the help window from its arithmetic up to a click. The first tests cover pure functions:
 * pixels to units, the default place, and the page for a topic number. The last one opens the
 * window from the base folder dialog, then reuses it for a topic that has no page.
 */
#include "../sorterdata/recordingui.h"
#include "sorter/helptopics.h"
#include "sorter/sorterforms.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <gtest/gtest.h>

using namespace sorter;

TEST(Help, PlacementInThousandTwentyFourUnits) {
    struct Case {
        QRect pixels;
        int w, h;
        QRect units;
    };
    // Both axes are scaled to 1024, height included: on 1024x768 a top of 84 gives 84 * 1024 / 768
    // = 112, and on 1920x1080 a left of 1400 gives 746.67, so 747.
    for (const Case& c : {Case{QRect(504, 84, 520, 600), 1024, 768, QRect(504, 112, 520, 800)},
                          Case{QRect(1400, 240, 520, 600), 1920, 1080, QRect(747, 228, 277, 569)},
                          // 2.5 and 3.5 units: halves go to the even neighbour
                          Case{QRect(5, 7, 0, 0), 2048, 2048, QRect(2, 4, 0, 0)}}) {
        EXPECT_EQ(help_window_units(c.pixels, c.w, c.h), c.units) << c.w;
    }
    // Right-aligned and centred in height: 1280 - 520 = 760 and (1024 - 600) / 2 = 212.
    EXPECT_EQ(help_window_rect(1280, 1024), QRect(760, 212, 520, 600));
}

TEST(Help, TopicPagesByContextNumber) {
    const QString shipped = testsupport::sourceDir() + "/data/sortdeskprj";
    EXPECT_EQ(help_topic_page(shipped, kHelpBaseFolderDialog), shipped + "/help/1.html");
    EXPECT_TRUE(help_topic_page(shipped, 9999).isEmpty());
    const QString missing = help_missing_topic_html(9999, "<画面>");
    EXPECT_TRUE(missing.contains("9999"));
    // The screen's name goes into HTML, so its angle brackets must arrive escaped.
    EXPECT_TRUE(missing.contains("&lt;画面&gt;"));
}

TEST(Help, BaseFolderDialogHelpPanelOpensItsTopicAtTheRightEdge) {
    testsupport::TempDir tmp;
    sortertest::setupEnv(tmp.path());
    QDir().mkpath(env().sortprogramfolder + "/help");
    ASSERT_TRUE(QFile::copy(testsupport::sourceDir() + "/data/sortdeskprj/help/1.html",
                            env().sortprogramfolder + "/help/1.html"));
    SorterDialogs boxes;
    TsansyoutreeDlg dest(boxes, true);
    // Only the base folder form of the dialog has the panel; the destination form leaves the
    // pointer null.
    EXPECT_EQ(dest.helpPanel, nullptr);
    TsansyoutreeDlg d(boxes, false);
    ASSERT_NE(d.helpPanel, nullptr);
    d.helpPanel->click();
    auto* w = qobject_cast<QTextBrowser*>(help_window());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->toPlainText().contains("全写真保存基フォルダ指定"));
    EXPECT_TRUE(w->toPlainText().contains("フォルダ追加実行"));
    const QRect scr = QGuiApplication::primaryScreen()->geometry();
    // At the right edge, its frame inside the screen.
    const QRect want = help_window_rect(scr.width(), scr.height()).translated(scr.topLeft());
    // The left edge is not compared, because keeping the frame on the screen may shift the window
    // from the computed place.
    EXPECT_EQ(w->geometry().size(), want.size());
    EXPECT_EQ(w->geometry().top(), want.top());
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(w->frameGeometry()));
    // A topic without a page names itself.
    open_help(77, "仕分け", QRect(0, 0, 300, 200));
    EXPECT_EQ(help_window(), w);  // one help window
    EXPECT_TRUE(w->toPlainText().contains("77"));
    EXPECT_TRUE(w->toPlainText().contains("仕分け"));
    w->close();
}
