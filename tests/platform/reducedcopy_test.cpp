#include "platform/reducedcopy.h"
#include "../support/testjpeg.h"
#include "../support/testsupport.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QScopeGuard>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::readBytes;
using testsupport::TempDir;
using testsupport::writeBytes;

// The album cells, the photo list, the sorter, the viewer and the image dialog all find their
// copies under these names; a change would orphan every copy already made.
TEST(ReducedCopy, NameEncodesTheWholePath) {
    const struct { const char* path; const char* name; } cases[] = {
        {"/photos/P001.JPG", "%photos%P001.JPG"},
        {"/home/u/p.jpg", "%home%u%p.jpg"},
        {"C:\\写真\\P1.JPG", "C$%写真%P1.JPG"},
        {"C:/a/b.jpg", "C$%a%b.jpg"},
        {"D:\\a\\b.DXF", "D$%a%b.DXF.tif"},
        {"/d/x.dxf", "%d%x.dxf.tif"},
        {"/d/x.DXF", "%d%x.DXF.tif"},
        {"C:\\z\\a.dxf", "C$%z%a.dxf.tif"},
        {"/d/x.dxf.bak", "%d%x.dxf.bak"},
        {"/d/xdxf", "%d%xdxf"},
        {"/d/x.tif", "%d%x.tif"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::reducedCopyName(QString::fromUtf8(c.path)), QString::fromUtf8(c.name)) << c.path;
}

TEST(ReducedCopy, PathTakesTheSourceByItsAbsolutePathAndNeedsAFolder) {
    EXPECT_EQ(plat::reducedCopyPath("/c", "/a/../b/x.jpg"), "/c/%b%x.jpg");
    EXPECT_NE(plat::reducedCopyPath("/c", "/a/x.jpg"), plat::reducedCopyPath("/c", "/b/x.jpg"));
    EXPECT_EQ(plat::reducedCopyPath("/c", QDir::current().filePath("x.jpg")), plat::reducedCopyPath("/c", "x.jpg"));
    EXPECT_TRUE(plat::reducedCopyPath(QString(), "/a/x.jpg").isEmpty());
    EXPECT_EQ(plat::workReducedCopyFolder("/w"), "/w/画素数低減ファイル");
    EXPECT_EQ(plat::dataReducedCopyFolder("/d"), "/d/画素数低減ファイルズ");
    EXPECT_TRUE(plat::workReducedCopyFolder(QString()).isEmpty());
    EXPECT_TRUE(plat::dataReducedCopyFolder(QString()).isEmpty());
}

TEST(ReducedCopy, SizeKeepsProportionsAndSmallPictures) {
    const struct { QSize in; double pixels10k; QSize out; } cases[] = {
        {{400, 400}, 4, {200, 200}},      // 160,000 → 40,000
        {{4000, 3000}, 30, {632, 474}},   // proportions kept, rounded
        {{100, 100}, 1, {100, 100}},      // exactly the budget: kept
        {{90, 100}, 1, {90, 100}},        // smaller: kept
        {{10000, 1}, 0.0001, {100, 1}},   // never below one pixel
        {{4000, 3000}, 100, {1154, 866}}, // rounded 1155x866 would pass 1,000,000: cut
        {{0, 0}, 1, {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::shrunkPictureSize(c.in, c.pixels10k), c.out) << c.in.width() << "x" << c.in.height();
}

TEST(ReducedCopy, ReadsAtTheShrunkSize) {
    QImage big(400, 300, QImage::Format_RGB32);
    big.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    ASSERT_TRUE(big.save(&buffer, "PNG"));
    buffer.close();
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    QImageReader reader(&buffer, "png");
    bool resizeFailed = true;
    const QImage img = plat::readShrunkPicture(reader, 3, &resizeFailed);
    EXPECT_EQ(img.size(), QSize(200, 150));
    EXPECT_FALSE(resizeFailed);

    // A picture that does not read is no failed resize.
    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    QImageReader none(&empty, "png");
    resizeFailed = true;
    EXPECT_TRUE(plat::readShrunkPicture(none, 3, &resizeFailed).isNull());
    EXPECT_FALSE(resizeFailed);
}

// A BMP past Qt's allocation limit (its reader cannot decode it smaller) is decoded whole for the
// moment and comes out shrunk; the limit is put back. One whose decoding needs more than the
// bound is not decoded and is told as memory short, no failed resize.
TEST(ReducedCopy, WholeDecodePastQtsLimitStillShrinks) {
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(1);
    const auto back = qScopeGuard([limit] { QImageReader::setAllocationLimit(limit); });
    QImage big(1000, 800, QImage::Format_RGB32);
    big.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.save(&buffer, "BMP"));
    buffer.close();
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    QImageReader reader(&buffer, "bmp");
    bool resizeFailed = true, memoryShort = true;
    const QImage img = plat::readShrunkPicture(reader, 3, &resizeFailed, &memoryShort);
    EXPECT_EQ(img.size(), plat::shrunkPictureSize(QSize(1000, 800), 3));
    EXPECT_FALSE(resizeFailed);
    EXPECT_FALSE(memoryShort);
    EXPECT_EQ(QImageReader::allocationLimit(), 1);

    TempDir tmp;
    const QString huge = tmp.file("huge.bmp");
    ASSERT_TRUE(testjpeg::writeBmpHeader(huge, 12000, 12000));
    QImageReader hugeReader(huge);
    ASSERT_EQ(hugeReader.size(), QSize(12000, 12000));
    EXPECT_TRUE(plat::readShrunkPicture(hugeReader, 3, &resizeFailed, &memoryShort).isNull());
    EXPECT_TRUE(memoryShort);
    EXPECT_FALSE(resizeFailed);
}

TEST(ReducedCopy, CurrentOnlyWhenNotOlderThanItsSource) {
    TempDir tmp;
    const QString photo = tmp.file("p.jpg"), copy = tmp.file("copy/p.jpg");
    ASSERT_TRUE(writeBytes(photo, "photo"));
    EXPECT_FALSE(plat::isCurrentReducedCopy(copy, photo));
    ASSERT_TRUE(plat::storeReducedCopy(copy, "copy"));
    EXPECT_TRUE(plat::isCurrentReducedCopy(copy, photo));
    // The photo replaced after its copy was made.
    QFile c(copy);
    ASSERT_TRUE(c.open(QIODevice::ReadWrite));
    ASSERT_TRUE(c.setFileTime(QFileInfo(photo).lastModified().addSecs(-3600), QFileDevice::FileModificationTime));
    c.close();
    EXPECT_FALSE(plat::isCurrentReducedCopy(copy, photo));
    QFile f(photo);
    // A photo dated ahead of the clock keeps its copy.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(400), QFileDevice::FileModificationTime));
    f.close();
    EXPECT_TRUE(plat::isCurrentReducedCopy(copy, photo));
}

TEST(ReducedCopy, NothingIsWrittenWithoutAnAbsoluteFolder) {
    QString why;
    EXPECT_FALSE(plat::storeReducedCopy(plat::reducedCopyPath(QString(), "/a/x.jpg"), "x", &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(plat::storeReducedCopy("relative/x.jpg", "x"));
    EXPECT_FALSE(QFileInfo::exists("relative"));
}

// A write cut short (here by a file-size limit) keeps the older copy whole and leaves no
// temporary or partial file in the folder.
TEST(ReducedCopy, FailedWriteLeavesNoPartialCopy) {
    TempDir tmp;
    const QString copy = tmp.file("copies/%a%p.jpg");
    ASSERT_TRUE(plat::storeReducedCopy(copy, "older copy"));
    QImage noise(600, 600, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, qRgb((x * 7919 + y * 104729) % 256, (x * y) % 256, (x ^ y) % 256));
    ASSERT_GT(plat::encodeReducedCopy(noise, {}).size(), 8192);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        QString why;
        const bool written = plat::writeReducedCopy(noise, copy, {}, &why);
        ::_exit(written ? 1 : why.isEmpty() ? 2 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readBytes(copy), QByteArray("older copy"));
    EXPECT_EQ(QDir(QFileInfo(copy).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList{"%a%p.jpg"});
}

// A temporary left by a killed write goes the first time the folder is used in a run; one made
// later (a write of this run in progress) is not touched by a second use.
TEST(ReducedCopy, LeftoverTemporariesGoWhenTheFolderIsFirstUsed) {
    TempDir tmp;
    const QString folder = tmp.file("copies");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(writeBytes(folder + "/%a%p.jpg.tessel-tmp-Ab3dE9", "cut short"));
    ASSERT_TRUE(writeBytes(folder + "/%a%p.jpg", "copy"));
    EXPECT_EQ(plat::usedReducedCopyFolder(folder), folder);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"%a%p.jpg"});
    ASSERT_TRUE(writeBytes(folder + "/%a%q.jpg.tessel-tmp-Zz9yX8", "later"));
    EXPECT_EQ(plat::usedReducedCopyFolder(folder), folder);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
    EXPECT_TRUE(plat::usedReducedCopyFolder(QString()).isEmpty());
}
