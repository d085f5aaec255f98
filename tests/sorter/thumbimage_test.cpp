#include "sorter/thumbimage.h"

#include "lineart.h"
#include "testsupport.h"

#include <QColorSpace>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

QString shippedBlank() { return testsupport::sourceDir() + QStringLiteral("/data/sortdeskprj/blank.jpg"); }

bool imagePluginLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return false;
    return maps.readAll().contains("/imageformats/");
}

void expectSamePicture(const QImage& made, const QImage& decoded) {
    EXPECT_EQ(made, decoded);
    EXPECT_EQ(made.isNull(), decoded.isNull());
    EXPECT_EQ(made.format(), decoded.format());
    EXPECT_EQ(made.dotsPerMeterX(), decoded.dotsPerMeterX());
    EXPECT_EQ(made.dotsPerMeterY(), decoded.dotsPerMeterY());
    EXPECT_EQ(made.devicePixelRatio(), decoded.devicePixelRatio());
    EXPECT_EQ(made.colorSpace(), decoded.colorSpace());
    EXPECT_EQ(made.textKeys(), decoded.textKeys());
}

}  // namespace

// The shipped blank picture is made as decoding it makes it.
TEST(BlankPicture, ShippedFileIsWhatItDecodesTo) {
    const QImage decoded(shippedBlank());
    ASSERT_FALSE(decoded.isNull()) << shippedBlank().toStdString();
    expectSamePicture(sorter::blank_picture(shippedBlank()), decoded);
}

// Any other file in its place is decoded: a changed copy of the same length, a longer copy, a grey
// JPEG, a red PNG under a .jpg name, and a missing file (null).
TEST(BlankPicture, OtherFilesAreDecoded) {
    QFile in(shippedBlank());
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray shipped = in.readAll();
    ASSERT_GT(shipped.size(), 20);
    testsupport::TempDir tmp;
    QByteArray changed = shipped;
    changed[changed.size() - 3] = char(0x40);
    QImage grey(160, 120, QImage::Format_Grayscale8);
    grey.fill(128);
    QImage red(160, 120, QImage::Format_RGB32);
    red.fill(Qt::red);
    struct Case {
        const char* name;
        QString path;
    };
    const Case cases[] = {
        {"changed", tmp.file("changed.jpg")},
        {"longer", tmp.file("longer.jpg")},
        {"grey", tmp.file("grey.jpg")},
        {"red png", tmp.file("red-png.jpg")},
        {"missing", tmp.file("missing.jpg")},
    };
    ASSERT_TRUE(testsupport::writeBytes(cases[0].path, changed));
    ASSERT_TRUE(testsupport::writeBytes(cases[1].path, shipped + QByteArray(1, '\0')));
    ASSERT_TRUE(grey.save(cases[2].path, "JPEG"));
    ASSERT_TRUE(red.save(cases[3].path, "PNG"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectSamePicture(sorter::blank_picture(c.path), QImage(c.path));
    }
    EXPECT_NE(sorter::blank_picture(cases[3].path).pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_TRUE(sorter::blank_picture(cases[4].path).isNull());
}

// Making the shipped blank picture loads no image-format plug-in; decoding it does. Other tests
// of this program read images, so the check runs in a process of its own.
TEST(BlankPicture, ShippedFileLoadsNoImagePlugins) {
    if (!qEnvironmentVariableIsSet("TESSEL_BLANKPICTURE_FRESH")) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TESSEL_BLANKPICTURE_FRESH"), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=BlankPicture.ShippedFileLoadsNoImagePlugins")});
        ASSERT_TRUE(child.waitForFinished(60000)) << child.errorString().toStdString();
        const QByteArray out = child.readAll();
        EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
        return;
    }
    ASSERT_FALSE(imagePluginLoaded()) << "the process read an image before the test";
    EXPECT_FALSE(sorter::blank_picture(shippedBlank()).isNull());
    EXPECT_FALSE(imagePluginLoaded());
    EXPECT_FALSE(QImage(shippedBlank()).isNull());
    EXPECT_TRUE(imagePluginLoaded()) << "decoding the file loads the plug-ins";
}

// The single-photo view of a 9000 × 8000 one-bit BMP or TIFF, past Qt's allocation limit: read
// fitted into the view, every line of the drawing kept.
TEST(LoadPhoto, LargeBmpAndTiffAreReadFittedIntoTheView) {
    testsupport::TempDir tmp;
    const QSize drawing(9000, 8000);
    const QImage page = lineart::page(drawing.width(), drawing.height());
    const QString bmp = tmp.file(QStringLiteral("large.bmp")), tif = tmp.file(QStringLiteral("large.tif"));
    ASSERT_TRUE(page.save(bmp, "BMP"));
    ASSERT_TRUE(lineart::writeTiff(tif, page));
    for (const QString& path : {bmp, tif}) {
        SCOPED_TRACE(path.toStdString());
        const QImage img = sorter::load_photo(path, QSize(800, 600));
        ASSERT_FALSE(img.isNull());
        EXPECT_LE(std::abs(img.width() - 675), 1);
        EXPECT_LE(std::abs(img.height() - 600), 1);
        const QRectF all(QPointF(0, 0), QSizeF(img.size()));
        EXPECT_EQ(lineart::lineGap(img, drawing, all), QString());
    }
}
