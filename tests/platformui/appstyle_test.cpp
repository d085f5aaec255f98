#include "platformui/appstyle.h"

#include <QStyleOption>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <gtest/gtest.h>
#include <memory>

using namespace plat;

namespace {

bool imagePluginLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return false;
    return maps.readAll().contains("/imageformats/");
}

QImage drawn(const QIcon& icon, QSize size) {
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    icon.paint(&p, QRect(QPoint(0, 0), size));
    return img;
}

}  // namespace

// Building a main window with a menu bar reads no image file: the format plug-ins stay unloaded.
// Other tests of this program read images, so the check runs in a process of its own.
TEST(ApplicationStyle, MenuBarLoadsNoImagePlugins) {
    if (!qEnvironmentVariableIsSet("TESSEL_APPSTYLE_FRESH")) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TESSEL_APPSTYLE_FRESH"), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=ApplicationStyle.MenuBarLoadsNoImagePlugins")});
        ASSERT_TRUE(child.waitForFinished(60000)) << child.errorString().toStdString();
        const QByteArray out = child.readAll();
        EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
        return;
    }
    ASSERT_FALSE(imagePluginLoaded()) << "the process read an image before the window was built";
    installApplicationStyle();
    QMainWindow w;
    w.menuBar()->addMenu(QStringLiteral("ファイル"));
    w.resize(400, 300);
    w.show();
    QApplication::processEvents();
    EXPECT_FALSE(imagePluginLoaded());
}

// The overflow arrows, once drawn, are the platform style's own, in both directions; other
// standard icons come straight from it.
TEST(ApplicationStyle, DeferredIconsDrawAsThePlatformStyle) {
    ApplicationStyle style;
    QStyle* base = style.baseStyle();
    for (QStyle::StandardPixmap sp : {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        for (Qt::LayoutDirection dir : {Qt::LeftToRight, Qt::RightToLeft}) {
            QStyleOption option;
            option.direction = dir;
            const QIcon ours = style.standardIcon(sp, &option);
            const QIcon theirs = base->standardIcon(sp, &option);
            ASSERT_FALSE(theirs.isNull());
            EXPECT_FALSE(ours.isNull());
            EXPECT_EQ(drawn(ours, {16, 16}), drawn(theirs, {16, 16})) << int(sp) << " " << int(dir);
            EXPECT_EQ(ours.pixmap(32).toImage(), theirs.pixmap(32).toImage());
            EXPECT_EQ(ours.availableSizes(), theirs.availableSizes());
            // A copy of the icon draws the same after the original was resolved.
            const QIcon copy = ours;
            EXPECT_EQ(drawn(copy, {16, 16}), drawn(theirs, {16, 16}));
        }
    }
    const QIcon other = style.standardIcon(QStyle::SP_DialogOkButton);
    EXPECT_EQ(other.isNull(), base->standardIcon(QStyle::SP_DialogOkButton).isNull());
}
