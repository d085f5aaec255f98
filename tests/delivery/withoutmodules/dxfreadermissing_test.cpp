// A program that finds none of the tree's modules: a sound DXF drawing is not called unreadable,
// the delivery says the reader's module could not be loaded.
#include "delivery/deliveryservices.h"
#include "dxfraster/dxfraster.h"
#include "platform/errorchain.h"

#include "testsupport.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace t4;

TEST(DxfReaderMissing, TheDeliveryNamesTheModuleInsteadOfBlamingTheDrawing) {
    const QString missing = QStringLiteral("DXFファイルの読み込み機能（libtessel_dxfreader.so）を読み込めません。");
    ASSERT_EQ(dxf::dxf_reader_unavailable(), missing);

    testsupport::TempDir tmp;
    const QString drawing = tmp.file("図面.dxf");
    ASSERT_TRUE(testsupport::writeBytes(drawing, "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n100\n21\n50\n0\nENDSEC\n0\nEOF\n"));
    dxf::DxfDrawing d;
    QString why;
    EXPECT_FALSE(dxf::read_dxf(drawing, &d, &why));
    EXPECT_TRUE(why.endsWith(missing)) << why.toStdString();
    why.clear();
    EXPECT_TRUE(dxf::delivery_tiff_of_dxf(drawing, tmp.file("scratch"), &why).isEmpty());
    EXPECT_EQ(why, missing);

    const tdeliveryservices svc = default_delivery_services();
    QString message;
    try {
        svc.delivered(drawing);
    } catch (const plat::Error& e) {
        message = e.message();
    }
    EXPECT_EQ(message, "error #4233 " + QDir::toNativeSeparators(drawing) + "\r" + missing + "\rこのため、TIFFファイルに変換できません。");
}
