/*
 * Checks the seasonal splash pages from the choice of a page by month to the finished picture. A
 * month gives a style, which names the page file and the numbers of its source polygons and arcs;
 * starting a scene reads that page and appends active copies of the sources, and each tick then
 * swings the figure by half a degree. The tests work on the page files in the source tree, so they
 * fail when those files and the code drift apart. Two environment variables widen the run: one
 * names the page generator, the other a folder for the rendered pictures.
 */
#include "tpage/splashscene.h"

#include "platform/errorchain.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QProcess>

namespace {

// Goes through splashPageFolder, so the tests look for the pages in the place that function gives
// for a program's data folder.
QString shippedFolder(const QString& program) {
    return tp::splashPageFolder(testsupport::sourceDir() + QStringLiteral("/data/") + program);
}

// The months 2 and 3, and 11 and 12, lie on either side of a change of season. In each row the two
// scales are 0.59 apart for arguments 0 and 59, which fits a rise of 0.01 a step, as from 0.50 to
// 1.09 in winter.
TEST(SplashScene, SeasonByMonth) {
    const struct {
        int month;
        tp::Season season;
        const char* file;
        double low, high;
    } cases[] = {
        {2, tp::Season::Winter, "k-k-k-sprash_fuyu.tpage", 0.50, 1.09}, {3, tp::Season::Spring, "k-k-k-sprash_haru.tpage", 0.20, 0.79},
        {8, tp::Season::Summer, "k-k-k-sprash_natu.tpage", 0.40, 0.99}, {11, tp::Season::Autumn, "k-k-k-sprash_aki.tpage", 0.30, 0.89},
        {12, tp::Season::Winter, "k-k-k-sprash_fuyu.tpage", 0.50, 1.09},
    };
    for (const auto& c : cases) {
        const tp::SeasonStyle s = tp::seasonOf(c.month);
        EXPECT_EQ(s.season, c.season) << c.month;
        EXPECT_EQ(s.pageFile, c.file);
        EXPECT_DOUBLE_EQ(tp::splashScale(s, 0), c.low);
        EXPECT_DOUBLE_EQ(tp::splashScale(s, 59), c.high);
    }
}

TEST(SplashScene, SwingTurnsBackAtItsLimits) {
    double deg = 0;
    bool up = false;
    // At 0 and going down, the step turns first and then moves, so the angle becomes 0.5 and never
    // falls below 0.
    tp::swingStep(deg, up);
    EXPECT_EQ(deg, 0.5);
    EXPECT_TRUE(up);
    QList<double> seen;
    for (int i = 0; i < 41; ++i) {
        tp::swingStep(deg, up);
        seen << deg;
    }
    // The loop starts from 0.5, so entry 38 is 0.5 + 39 * 0.5 = 20. The next step turns and moves
    // at once, so 20 appears a single time before 19.5.
    EXPECT_EQ(seen[38], 20);
    EXPECT_EQ(seen[39], 19.5);
    EXPECT_FALSE(up);
    EXPECT_EQ(seen[40], 19);
}

TEST(SplashScene, ShippedPagesAreTheGeneratorsOutput) {
    const QString gen = QString::fromUtf8(qgetenv("TPAGEGEN"));
    // The comparison needs the generator program; without its path in the environment the test is
    // skipped, not failed.
    if (gen.isEmpty()) GTEST_SKIP() << "generator not built";
    testsupport::TempDir dir;
    ASSERT_EQ(QProcess::execute(gen, {dir.path()}), 0);
    const QStringList names = QDir(dir.path()).entryList(QDir::Files);
    // Without this count an empty output folder would leave the loops nothing to compare, and the
    // test would pass.
    ASSERT_EQ(names.size(), 4);
    for (const QString& program : {QStringLiteral("tessel4"), QStringLiteral("tessel4viewer")})
        for (const QString& name : names)
            EXPECT_EQ(testsupport::readBytes(dir.file(name)), testsupport::readBytes(shippedFolder(program) + '/' + name))
                << program.toStdString() << "/" << name.toStdString() << " differs from tpagegen's output";
}

TEST(SplashScene, EverySeasonHoldsItsSourcesAndAnimates) {
    for (int month : {1, 4, 7, 10}) {
        const tp::SeasonStyle style = tp::seasonOf(month);
        tp::SplashScene scene;
        scene.start(shippedFolder(QStringLiteral("tessel4")) + '/' + style.pageFile, style, 0.8, 7.25, QSize(530, 376));
        const tp::View& v = scene.view;
        EXPECT_TRUE(v.messages.isEmpty()) << month;
        // The copies stand behind the last source, one for each source polygon, so the total also
        // shows that nothing else follows them.
        EXPECT_EQ(int(v.polygons.size()), style.lastSourcePolygon + style.sourcePolygons()) << month;
        if (style.sourceArcs() > 0) {
            EXPECT_EQ(int(v.arcs.size()), style.lastSourceArc + style.sourceArcs());
        }
        // Polygon numbers count from 1 and the vector from 0, hence n - 1. The sources are
        // inactive and their copies active.
        for (int n = style.firstSourcePolygon; n <= style.lastSourcePolygon; ++n) EXPECT_FALSE(v.polygons[size_t(n - 1)].active);
        for (int n = scene.firstCopyPolygon(); n <= int(v.polygons.size()); ++n) {
            const tp::Polygon& g = v.polygons[size_t(n - 1)];
            EXPECT_TRUE(g.active);
            ASSERT_FALSE(g.p.empty());
            // The swinging figure sits in the band's left corner.
            for (const tp::Vertex& x : g.p) {
                EXPECT_LT(x.xx, 0.2 * v.pagewidthmm) << month;
                EXPECT_GT(x.yy, 0.75 * v.pageheightmm) << month;
            }
        }
        EXPECT_EQ(v.mojis.back().text, QStringLiteral("ホロウミント"));
        EXPECT_TRUE(v.editmarksHidden);

        QImage im(530, 376, QImage::Format_RGB32);
        QPainter p(&im);
        scene.paintAll(p);
        for (int i = 0; i < 5; ++i) scene.tick(p);
        // Five ticks of half a degree downwards: 7.25 - 5 * 0.5 = 4.75. Painting the whole scene
        // does not move the figure.
        EXPECT_EQ(scene.degrees, 4.75);
        // The painter has to let go of the image before it is saved below.
        p.end();
        const QString out = QString::fromUtf8(qgetenv("TPAGE_RENDER_DIR"));
        if (!out.isEmpty()) im.save(out + QStringLiteral("/splash%1.png").arg(month));
    }
}

TEST(SplashScene, MissingOrShortPagesFail) {
    testsupport::TempDir dir;
    const tp::SeasonStyle style = tp::seasonOf(4);
    // One scene serves all three failing starts, so a failed start must leave it fit for another.
    tp::SplashScene scene;
    EXPECT_THROW(scene.start(dir.file("none.tpage"), style, 1, 0, QSize(530, 376)), plat::Error);
    tp::View small;
    small.pagewidthmm = 100;
    small.pageheightmm = 70;
    // A readable page without any objects: it is refused because the polygons the style counts on
    // are not there, and no copies are left in the view.
    tp::writeDrawingPageFile(small, dir.file("small.tpage"));
    EXPECT_THROW(scene.start(dir.file("small.tpage"), style, 1, 0, QSize(530, 376)), plat::Error);
    EXPECT_TRUE(scene.view.polygons.empty());
    testsupport::writeBytes(dir.file("bad.tpage"), "220\"!%x\"!%");
    EXPECT_THROW(scene.start(dir.file("bad.tpage"), style, 1, 0, QSize(530, 376)), plat::Error);
}

}  // namespace

// The seasonal pages are drawn in their own faces alone: every character they hold is in its
// face, so the picture is the one drawn with faces searched to fill in.
TEST(SplashScene, ShippedPagesDrawTheSameInTheirOwnFacesAlone) {
    for (const QString& program : {QStringLiteral("tessel4"), QStringLiteral("tessel4viewer")})
    for (int month : {1, 4, 7, 10}) {
        const tp::SeasonStyle style = tp::seasonOf(month);
        // Each call builds a new scene from the same scale, angle and size, so the two pictures
        // can differ only through the face setting.
        const auto picture = [&](bool ownFaces) {
            tp::SplashScene scene;
            scene.start(shippedFolder(program) + '/' + style.pageFile, style, 0.8, 7.25, QSize(530, 376));
            EXPECT_TRUE(scene.view.ownFacesOnly);
            // Has to come after start(), which turns the setting on itself, as the line above
            // shows.
            scene.view.ownFacesOnly = ownFaces;
            QImage im(530, 376, QImage::Format_RGB32);
            QPainter p(&im);
            scene.paintAll(p);
            return im;
        };
        EXPECT_EQ(picture(true), picture(false)) << program.toStdString() << ' ' << month;
    }
}
