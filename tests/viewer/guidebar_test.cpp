#include "viewer/guidebar.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QScreen>
#include <gtest/gtest.h>

using namespace viewer;

namespace {

// A page window standing at (40, 30), 400 x 300, and its guide bar.
class GuideBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        page.setGeometry(40, 30, 400, 300);
        page.show();
        bar.setAnchor(&page);
    }
    int screenWidth() const { return QApplication::primaryScreen()->geometry().width(); }
    int pageBottom() const { return page.mapToGlobal(QPoint(0, page.height())).y(); }
    int textWidth(const QString& panelText) const { return QFontMetrics(bar.font()).horizontalAdvance(panelText); }
    // Left edge of a bar of width w, centred, its right edge at most at x = 800, not left of 0.
    int expectedLeft(int w) const { return std::max(std::min((screenWidth() - w) / 2, 800 - w), 0); }

    QWidget page;
    TguidebarForm bar;
};

// Before the first text the bar lies below the screen out of sight: hidden, whatever asks to
// show it (an empty text when a tool ends, the editor's page appearing).
TEST_F(GuideBarTest, BeforeTheFirstTextTheBarStaysOutOfSight) {
    EXPECT_GE(bar.y(), QApplication::primaryScreen()->geometry().bottom());
    EXPECT_FALSE(bar.placed());
    bar.showguide(QString());
    EXPECT_FALSE(bar.isVisible());
    bar.showguide(QStringLiteral("#二行目だけ"));
    EXPECT_FALSE(bar.isVisible());
    bar.show();
    EXPECT_FALSE(bar.isVisible());
    bar.pageLaidOut();
    bar.setVisible(true);
    EXPECT_FALSE(bar.isVisible());
    bar.showguide(QStringLiteral("直線を描画中です。"));
    EXPECT_TRUE(bar.isVisible());
    EXPECT_TRUE(bar.placed());
}

// Whatever the page window's place and the texts, a bar that is shown lies whole on the screen.
TEST_F(GuideBarTest, AShownBarIsNeverOffTheScreen) {
    const QRect area = QApplication::primaryScreen()->availableGeometry();
    const QString one = QStringLiteral("直線を描画中です。"), two = QStringLiteral("平行線を描きます。#ESCキーで中止します。");
    const struct {
        int pageTop;
        QStringList texts;
    } cases[] = {
        {area.bottom() - 299, {one}},
        {area.bottom() - 299, {two}},
        {area.bottom() - 299, {one, QStringLiteral("#二行目だけ")}},
        {area.bottom() - 299, {one, QString()}},
        {area.bottom() - 329, {one, QStringLiteral("#二行目だけ"), QString()}},
        {area.top() + 10, {two, QString()}},
    };
    for (const auto& c : cases) {
        page.move(40, c.pageTop);
        TguidebarForm b;
        b.setAnchor(&page);
        for (const QString& t : c.texts) {
            b.showguide(t);
            SCOPED_TRACE(c.texts.join('|').toStdString());
            if (t.isEmpty()) {
                EXPECT_FALSE(b.isVisible());  // nothing to tell
                continue;
            }
            ASSERT_TRUE(b.isVisible());
            EXPECT_TRUE(area.contains(b.geometry())) << b.x() << "," << b.y() << " " << b.width() << "x" << b.height();
        }
        // Laid out again and shown with the page: still on the screen.
        b.pageLaidOut();
        b.show();
        EXPECT_TRUE(area.contains(b.geometry())) << b.x() << "," << b.y();
    }
}

// One line or two, each framed by a blank, the bar just below the page window and centred.
TEST_F(GuideBarTest, LinesSizeAndPlace) {
    const struct {
        QString text, first, second;
        int height;
    } cases[] = {
        {QStringLiteral("直線を描画中です。"), QStringLiteral(" 直線を描画中です。 "), QString(), 20},
        {QStringLiteral("平行線を描きます。#ESCキーで中止します。"), QStringLiteral(" 平行線を描きます。 "),
         QStringLiteral(" ESCキーで中止します。 "), 40},
        {QStringLiteral("短い#二行目のほうがずっと長い文です"), QStringLiteral(" 短い "),
         QStringLiteral(" 二行目のほうがずっと長い文です "), 40},
    };
    for (const auto& c : cases) {
        bar.showguide(c.text);
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_TRUE(bar.isVisible());
        EXPECT_EQ(bar.text(), c.text);
        EXPECT_EQ(bar.guidePanel->text(), c.first);
        EXPECT_EQ(bar.guidePanel2->isVisible(), !c.second.isEmpty());
        if (!c.second.isEmpty()) {
            EXPECT_EQ(bar.guidePanel2->text(), c.second);
        }
        EXPECT_EQ(bar.height(), c.height);
        const int w = std::max(textWidth(c.first), textWidth(c.second)) + 5;
        EXPECT_EQ(bar.width(), w);
        EXPECT_EQ(bar.x(), expectedLeft(w));
        EXPECT_EQ(bar.y(), pageBottom());
    }
}

// A text too wide for the screen's left half ends at x = 800, and one wider than that at 0.
TEST_F(GuideBarTest, AWideBarEndsAtEightHundredAndNeverLeftOfTheScreen) {
    for (int n : {30, 80}) {
        bar.showguide(QString(n, QChar(0x3042)));
        const int w = bar.width();
        ASSERT_EQ(w, textWidth(QLatin1Char(' ') + QString(n, QChar(0x3042)) + QLatin1Char(' ')) + 5);
        EXPECT_EQ(bar.x(), expectedLeft(w)) << n;
        EXPECT_LE(bar.x() + w, std::max(800, w)) << n;
        EXPECT_GE(bar.x(), 0) << n;
    }
}

// An empty text (a tool ended) leaves no empty bar standing: it is hidden where it was, stays
// hidden when asked to show, and the next text shows it again.
TEST_F(GuideBarTest, AnEmptyTextHidesTheBarWhereItIs) {
    const QString line = QStringLiteral("直線を描画中です。終点位置で左クリックして下さい。");
    for (const QString& before : {line, QStringLiteral("平行線を描きます。#ESCキーで中止します。")}) {
        bar.showguide(before);
        ASSERT_TRUE(bar.isVisible());
        const QPoint place = bar.pos();
        bar.showguide(QString());
        EXPECT_FALSE(bar.isVisible());
        EXPECT_TRUE(bar.guidePanel->text().isEmpty());
        EXPECT_TRUE(bar.guidePanel2->text().isEmpty());
        EXPECT_TRUE(bar.text().isEmpty());
        EXPECT_EQ(bar.pos(), place);
        bar.setVisible(true);
        EXPECT_FALSE(bar.isVisible());
    }
    bar.showguide(line);
    EXPECT_TRUE(bar.isVisible());
    EXPECT_EQ(bar.height(), 20);
}

TEST_F(GuideBarTest, SwitchedOffItStaysHiddenWhateverTheText) {
    bar.flag_guidebar = false;
    for (const QString& t : {QStringLiteral("直線を描画中です。"), QStringLiteral("一行目#二行目"), QString()}) {
        bar.showguide(t);
        EXPECT_FALSE(bar.isVisible());
    }
}

TEST_F(GuideBarTest, ColoursComeFromTheSettings) {
    bar.guidebarcolor = 0x00FF00;      // Windows order: green
    bar.guidebarfontcolor = 0x0000FF;  // red
    bar.showguide(QStringLiteral("一行目#二行目"));
    for (QLabel* p : {bar.guidePanel, bar.guidePanel2}) {
        EXPECT_EQ(p->palette().color(QPalette::Window), QColor(0, 255, 0));
        EXPECT_EQ(p->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    }
}

// While a page prints the bar is 300 pixels wide plus its margin, whatever it says.
TEST_F(GuideBarTest, WhilePrintingTheBarHasItsFixedWidth) {
    bar.printing = true;
    bar.showguide(QStringLiteral("印刷中"));
    EXPECT_EQ(bar.width(), 305);
}

// Texts of a page drawn while the page window is hidden are not shown; hiding the page window
// takes the bar with it; laying the page out again hides it too.
TEST_F(GuideBarTest, TheBarGoesWithThePageWindow) {
    bar.showguide(QStringLiteral("直線を描画中です。"));
    ASSERT_TRUE(bar.isVisible());
    page.hide();
    EXPECT_FALSE(bar.isVisible());
    bar.showguide(QStringLiteral("矩形を描画中です。"));
    EXPECT_FALSE(bar.isVisible());
    EXPECT_EQ(bar.text(), QStringLiteral("直線を描画中です。"));

    page.show();
    bar.showguide(QStringLiteral("矩形を描画中です。"));
    ASSERT_TRUE(bar.isVisible());
    bar.pageLaidOut();
    EXPECT_FALSE(bar.isVisible());
}

}  // namespace
