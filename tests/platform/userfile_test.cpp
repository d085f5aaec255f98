#include "platform/atomicfile.h"
#include "platform/cp932.h"
#include "platform/errorchain.h"
#include "platform/inifile.h"
#include "platform/linereader.h"
#include "platform/picturecheck.h"
#include "platform/userfile.h"
#include "platform/xmlencoding.h"
#include "../support/fileflags.h"
#include "../support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

using testsupport::readBytes;
using testsupport::TempDir;
using testsupport::writeBytes;

namespace {

// A platform reader of a kept file, called on the path; gives what it read ("" when refused).
struct Reader {
    const char* name;
    std::function<QString(const QString&)> read;
};

std::vector<Reader> readers() {
    return {
        {"readCp932Checked", [](const QString& p) { return plat::readCp932Checked(p).text; }},
        {"readCp932File", [](const QString& p) { return plat::readCp932File(p); }},
        {"readCp932Lines", [](const QString& p) { return plat::readCp932Lines(p).join(u'|'); }},
        {"readCp932FirstLine",
         [](const QString& p) {
             try {
                 return plat::readCp932FirstLine(p);
             } catch (const plat::Error&) {
                 return QString();
             }
         }},
        {"iniRead", [](const QString& p) { return plat::iniRead(p, QStringLiteral("s"), QStringLiteral("k"), QString()); }},
        {"XmlTextReader",
         [](const QString& p) {
             plat::XmlTextReader r(p);
             QString all, block;
             if (!r.open()) return QString();
             while (r.next(block)) all += block;
             return all;
         }},
        {"checkPictureFile", [](const QString& p) { return plat::checkPictureFile(p, plat::PictureDepth::structure).text(); }},
        {"isProgressiveJpegFile", [](const QString& p) { return QString::number(plat::isProgressiveJpegFile(p)); }},
        {"writeCp932LinesIfChanged", [](const QString& p) {
             QString error;
             plat::writeCp932LinesIfChanged(p, {QStringLiteral("x")}, &error);
             return error;
         }},
    };
}

}  // namespace

// A named pipe where a kept file should be holds none of the readers: each comes back at once,
// without having opened it, and the pipe is still there.
TEST(UserFile, EveryReaderComesBackFromANamedPipeAtOnce) {
    for (const Reader& r : readers()) {
        SCOPED_TRACE(r.name);
        TempDir tmp;
        const QString fifo = tmp.file(QStringLiteral("kousyulist.txt"));
        ASSERT_TRUE(testsupport::makeFifo(fifo));
        QString got;
        EXPECT_TRUE(testsupport::returnsWithoutWaitingOn(fifo, [&] { got = r.read(fifo); }));
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        if (QString(r.name) == QLatin1String("checkPictureFile") || QString(r.name) == QLatin1String("writeCp932LinesIfChanged"))
            EXPECT_TRUE(got.contains(QStringLiteral("名前付きパイプ"))) << got.toStdString();
        else if (QString(r.name) == QLatin1String("isProgressiveJpegFile"))
            EXPECT_EQ(got, QStringLiteral("0"));
        else
            EXPECT_TRUE(got.isEmpty()) << got.toStdString();
    }
}

// What stands at the path, as the readers are told it: a regular file or nothing is read (or
// missing), anything else is refused with why, and openForReading never opens it.
TEST(UserFile, OpenForReadingRefusesWhatIsNotARegularFile) {
    TempDir tmp;
    const QString file = tmp.file(QStringLiteral("a.txt"));
    ASSERT_TRUE(writeBytes(file, "abc"));
    const QString fifo = tmp.file(QStringLiteral("fifo.txt"));
    ASSERT_TRUE(testsupport::makeFifo(fifo));
    const QString dir = tmp.file(QStringLiteral("dir.txt"));
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString dangling = tmp.file(QStringLiteral("dangling.txt"));
    ASSERT_TRUE(QFile::link(tmp.file(QStringLiteral("gone.txt")), dangling));
    const QString toFifo = tmp.file(QStringLiteral("tofifo.txt"));
    ASSERT_TRUE(QFile::link(fifo, toFifo));
    const QString toFile = tmp.file(QStringLiteral("tofile.txt"));
    ASSERT_TRUE(QFile::link(file, toFile));
    struct Case {
        QString path;
        plat::ReadOpen want;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {file, plat::ReadOpen::opened, ""},
        {toFile, plat::ReadOpen::opened, ""},
        {tmp.file(QStringLiteral("none.txt")), plat::ReadOpen::missing, ""},
        {fifo, plat::ReadOpen::refused, "ファイルの代わりに名前付きパイプがあります"},
        {toFifo, plat::ReadOpen::refused, "ファイルの代わりに名前付きパイプがあります"},
        {dir, plat::ReadOpen::refused, "ファイルの代わりにフォルダがあります"},
        {dangling, plat::ReadOpen::refused, "リンク先のファイルがありません"},
        {QStringLiteral("/dev/null"), plat::ReadOpen::refused, "ファイルの代わりに装置があります"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QFile f;
        QString why;
        EXPECT_EQ(plat::openForReading(f, c.path, &why), c.want);
        EXPECT_EQ(why, QString::fromUtf8(c.reason));
        EXPECT_EQ(f.isOpen(), c.want == plat::ReadOpen::opened);
        if (f.isOpen()) EXPECT_EQ(f.readAll(), "abc");
        EXPECT_EQ(plat::readCp932Checked(c.path).fault, QString::fromUtf8(c.reason));
        EXPECT_EQ(plat::readCp932Checked(c.path).exists, c.want != plat::ReadOpen::missing);
    }
}

// A file without read permission is told so in Japanese, for root as for anyone.
TEST(UserFile, NoReadPermissionIsToldInJapanese) {
    TempDir tmp;
    const QString file = tmp.file(QStringLiteral("a.txt"));
    ASSERT_TRUE(writeBytes(file, "abc"));
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::WriteOwner));
    const testsupport::NoPermissionOverride asAnyone;
    ASSERT_TRUE(asAnyone.holds());
    QFile f;
    QString why;
    EXPECT_EQ(plat::openForReading(f, file, &why), plat::ReadOpen::refused);
    EXPECT_EQ(why, QStringLiteral("読み取りの権限がありません"));
    const plat::Cp932Read read = plat::readCp932Checked(file);
    EXPECT_TRUE(read.exists);
    EXPECT_EQ(read.fault, QStringLiteral("読み取りの権限がありません"));
}

// A link to nothing, or a pipe, in a kept file's place is not written through nor replaced:
// the write is refused naming the path and why, and nothing appears where the link points.
TEST(UserFile, WritesRefuseALinkToNothingAndAPipe) {
    TempDir tmp;
    const QString gone = tmp.file(QStringLiteral("gone.txt"));
    const QString dangling = tmp.file(QStringLiteral("保存場所リスト.txt"));
    ASSERT_TRUE(QFile::link(gone, dangling));
    const QString fifo = tmp.file(QStringLiteral("fifo.txt"));
    ASSERT_TRUE(testsupport::makeFifo(fifo));
    for (const QString& p : {dangling, fifo}) {
        SCOPED_TRACE(p.toStdString());
        QString error;
        EXPECT_FALSE(plat::writeFileAtomic(p, "new", &error));
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(p))) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("リンク先のファイルがありません")) ||
                    error.contains(QStringLiteral("名前付きパイプ")))
            << error.toStdString();
        error.clear();
        EXPECT_FALSE(plat::writeCp932Lines(p, {QStringLiteral("a")}, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(gone));
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    // A link to a file is still followed: the file it points to is replaced.
    const QString real = tmp.file(QStringLiteral("real.txt"));
    ASSERT_TRUE(writeBytes(real, "old"));
    const QString link = tmp.file(QStringLiteral("link.txt"));
    ASSERT_TRUE(QFile::link(real, link));
    EXPECT_TRUE(plat::writeFileAtomic(link, "new"));
    EXPECT_EQ(readBytes(real), "new");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}
