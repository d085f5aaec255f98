// Every file of tests/fixtures/damaged/<reader>/ goes through its reader: it is refused with a
// message, or (a ".read." in its name) read, within a second, and no promise is broken.
#include "readers.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace fuzzreaders;

// Each folder under the fixture root names a reader, and each file in it is handed to that reader
// as bytes together with a new temporary folder. The outcome is held against the file's name, and
// the folders met are collected so that the last loop can find a reader without samples.
TEST(DamagedFiles, EachIsRefusedWithAMessageOrReadQuickly) {
    const QDir root(testsupport::sourceDir() + QStringLiteral("/tests/fixtures/damaged"));
    const QStringList folders = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    ASSERT_FALSE(folders.isEmpty());
    QStringList covered;
    for (const QString& folder : folders) {
        Reader reader;
        ASSERT_TRUE(readerNamed(folder, &reader)) << "no reader for " << folder.toStdString();
        covered << folder;
        const QDir dir(root.filePath(folder));
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
            const std::string what = (folder + QLatin1Char('/') + name).toStdString();
            QFile f(dir.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << what;
            const QByteArray data = f.readAll();
            testsupport::TempDir scratch;
            // Started once the file is read and the scratch folder made, so neither counts towards
            // the limit of 1000.
            const testsupport::CpuClock t;
            const Outcome out = run(reader, data, scratch.path());
            EXPECT_LT(t.elapsed(), 1000) << what;
            // This works both ways: a ".read." file that is refused fails, and so does any other
            // file that is read.
            EXPECT_EQ(out.read, name.contains(QLatin1String(".read."))) << what << " " << out.messages.join(" | ").toStdString();
            if (!out.read) {
                EXPECT_FALSE(out.messages.isEmpty()) << what;
            }
            EXPECT_TRUE(out.fault.isEmpty()) << what << " " << out.fault.toStdString();
        }
    }
    for (Reader r : allReaders())
        EXPECT_TRUE(covered.contains(readerName(r))) << "no damaged files for " << readerName(r).toStdString();
}
