#include "photoin/thumbload.h"

#include "testjpeg.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace t4;

// Pictures loaded on several threads come back in the order asked, each as loaded alone; a
// missing file gives an empty picture in its place.
TEST(ThumbLoad, ThreadedLoadKeepsOrder) {
    QTemporaryDir dir;
    QStringList paths;
    for (int i = 0; i < 13; ++i) {
        QImage img(64 + 8 * i, 48, QImage::Format_RGB32);
        img.fill(QColor::fromHsv(i * 25, 200, 200));
        const QString path = dir.filePath(QStringLiteral("p%1.jpg").arg(i));
        ASSERT_TRUE(testjpeg::writeImage(path, img));
        paths << path;
    }
    paths.insert(5, dir.filePath(QStringLiteral("none.jpg")));
    const QSize box(40, 30);
    for (int threads : {0, 1, 3, 32}) {
        const std::vector<QImage> got = load_cell_pictures(paths, box, threads, false);
        ASSERT_EQ(got.size(), size_t(paths.size())) << threads;
        for (int i = 0; i < paths.size(); ++i)
            EXPECT_EQ(got[size_t(i)], load_cell_picture(paths[i], box, false)) << threads << " " << i;
        EXPECT_TRUE(got[5].isNull());
        EXPECT_EQ(got[0].width(), 40);
    }
    EXPECT_TRUE(load_cell_pictures({}, box, 3, false).empty());
}
