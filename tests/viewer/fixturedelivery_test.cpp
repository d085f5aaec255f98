// The hand-written test delivery is a valid delivery, and the viewer reads its guideline.
#include "fixturedelivery.h"
#include "views/photoxml.h"

#include <QProcess>
#include <gtest/gtest.h>

// Validates both XML files with xmllint, then reads the photo file through the viewer's own
// parser.
TEST(FixtureDelivery, IsValidAgainstTheShippedDtdsAndItsGuidelineIsRead) {
    testsupport::TempDir dir;
    const QString index = fixture::writeDelivery(dir.path(), fixture::samplePhotos());
    const QString disk = QFileInfo(index).absolutePath();
    for (const auto& [xml, dtd] : {std::pair{QStringLiteral("INDEX_C.XML"), QStringLiteral("INDE_C04.DTD")},
                                   std::pair{QStringLiteral("PHOTO/PHOTO.XML"), QStringLiteral("PHOTO/PHOTO05.DTD")}}) {
        QProcess p;
        p.setWorkingDirectory(disk);
        // xmllint must be on the path. If it cannot be started, waitForFinished returns false and
        // the test stops there. The relative names resolve against the disk folder set above.
        p.start("xmllint", {"--noout", "--dtdvalid", dtd, xml});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << xml.toStdString() << ": " << p.readAllStandardError().toStdString();
    }
    viewer::txmlphotofunc f;
    ASSERT_TRUE(f.get_sdata(disk + "/PHOTO/PHOTO.XML"));
    // The value comes from the 適用要領基準 element that photoXml writes.
    EXPECT_EQ(f.tekiyoukijun, QStringLiteral("土木200805-01"));
}
