// The folder pictures of the tree views: shipped as the generator draws them, and shown by mode.
#include "common/paths.h"
#include "commonui/treeicons.h"
#include "testsupport.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

QString shippedFolder() { return testsupport::sourceDir() + "/data/tessel4/treeicons"; }

QImage picture(const QString& folder, int n) {
    return QImage(QDir(folder).filePath(QString("%1.png").arg(n, 2, 10, QChar('0')))).convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

TEST(TreeIcons, ShippedPicturesAreTheGeneratorsOutput) {
    const QString gen = QString::fromUtf8(qgetenv("TREEICONS"));
    if (gen.isEmpty()) GTEST_SKIP() << "generator not built";
    testsupport::TempDir dir;
    ASSERT_EQ(QProcess::execute(gen, {dir.path()}), 0);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), t4::kTreeIconCount);
    for (int n = 0; n < t4::kTreeIconCount; ++n) {
        const QImage made = picture(dir.path(), n), shipped = picture(shippedFolder(), n);
        ASSERT_EQ(made.size(), QSize(16, 16)) << n;
        EXPECT_EQ(made, shipped) << n << ".png differs from treeicons' output";
    }
    // Every picture is a picture of its own.
    for (int a = 0; a < t4::kTreeIconCount; ++a)
        for (int b = a + 1; b < t4::kTreeIconCount; ++b) EXPECT_NE(picture(shippedFolder(), a), picture(shippedFolder(), b)) << a << "/" << b;
}

// A node shows its picture normally and the selected picture while selected; a picture the
// program folder lacks shows none.
TEST(TreeIcons, NormalAndSelectedPictures) {
    const QString saved = t4::exefolder;
    t4::exefolder = testsupport::sourceDir() + "/data/tessel4";
    const QIcon icon = t4::tree_node_icon(7, 1);
    auto shown = [&](QIcon::Mode mode) {
        return icon.pixmap(QSize(16, 16), mode).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    EXPECT_EQ(shown(QIcon::Normal), picture(shippedFolder(), 7));
    EXPECT_EQ(shown(QIcon::Selected), picture(shippedFolder(), 1));
    EXPECT_TRUE(t4::tree_node_icon(17, 0).isNull());
    EXPECT_TRUE(t4::tree_node_icon(-1, 0).isNull());
    testsupport::TempDir empty;
    t4::exefolder = empty.path();
    EXPECT_TRUE(t4::tree_node_icon(3, 1).isNull());
    t4::exefolder = saved;
}
