/*
 * Checks that saving a file replaces it whole or leaves the old one as it was. The writer fills a
 * temporary file beside the target and commit() puts it in place; writeFileAtomic does both in one
 * call. A save that dies in between leaves its temporary behind, and removeLeftoverTemporaries
 * finds it by the name that isAtomicTemporaryName accepts. The tests cover a killed save, clean-up
 * during a running save, links and permissions, a full disk and the exact form of the names.
 */
#include "platform/atomicfile.h"
#include "../support/smalldisk.h"
#include "../support/testsupport.h"

#include <QDir>
#include <QRegularExpression>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::readBytes;
using testsupport::TempDir;
using testsupport::writeBytes;

namespace {
// Hidden and System are included so that a leftover under a dot name or a broken link would show
// up too. Sorting by name gives the tests fixed positions.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}
}  // namespace

// A save killed before its rename leaves a temporary file with our pattern beside the old file;
// the next clean-up of the folder removes it and the old file is as it was.
TEST(AtomicFile, TemporaryOfAKilledSaveIsRecognisedAndRemoved) {
    TempDir tmp;
    const QString file = tmp.file("図面.dvr");
    ASSERT_TRUE(writeBytes(file, "old"));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must never return into the test runner. SIGKILL ends it without running
    // destructors, so the writer gets no chance to tidy up its temporary file.
    if (child == 0) {
        plat::AtomicFileWriter w(file);
        w.write("new, cut short");
        ::kill(::getpid(), SIGKILL);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Proves that the child died by the signal; an ordinary exit would mean the kill did not
    // happen.
    ASSERT_TRUE(WIFSIGNALED(status));
    const QStringList left = entries(tmp.path());
    // The count is asserted before left[1] is read. The old name is the beginning of the
    // temporary's name, so it sorts first and the temporary is at index 1.
    ASSERT_EQ(left.size(), 2) << left.join(" ").toStdString();
    EXPECT_TRUE(plat::isAtomicTemporaryName(left[1])) << left[1].toStdString();
    EXPECT_TRUE(left[1].startsWith("図面.dvr.tessel-tmp-"));

    // The names come back without their folder.
    EXPECT_EQ(plat::removeLeftoverTemporaries(tmp.path()), QStringList{left[1]});
    EXPECT_EQ(entries(tmp.path()), QStringList{"図面.dvr"});
    EXPECT_EQ(readBytes(file), QByteArray("old"));
}

TEST(AtomicFile, CleanUpTakesOnlyOurUnlockedTemporaries) {
    TempDir tmp;
    const QString d = tmp.path() + "/";
    // Six ASCII letters or digits after the marker and at least one character before its dot make
    // a name ours; a hidden file counts as well.
    const QStringList ours{"a.dvr.tessel-tmp-Ab3dE9", ".hidden.ini.tessel-tmp-000000"};
    const QStringList others{"a.dvr.Ab3dE9",           // the pattern of other programs' saves
                             "a.dvr.tessel-tmp-Ab3dE",  // five characters
                             "a.dvr.tessel-tmp-Ab3dE9x", "tessel-tmp-Ab3dE9", "a.dvr.tessel-tmp-Ab-dE9"};
    for (const QString& n : ours + others) ASSERT_TRUE(writeBytes(d + n, "x"));
    // A folder and a link whose names fit the pattern must stay: the clean-up takes regular files
    // only.
    QDir().mkpath(d + "dir.tessel-tmp-Ab3dE9");
    ASSERT_TRUE(QFile::link(d + "a.dvr.Ab3dE9", d + "link.tessel-tmp-Ab3dE9"));

    // A save still being written holds its temporary file: it stays, and the save succeeds.
    plat::AtomicFileWriter running(d + "running.ini");
    ASSERT_TRUE(running.write("in progress"));

    QStringList removed = plat::removeLeftoverTemporaries(tmp.path());
    // The order of removal is not part of what is promised, so both lists are sorted before they
    // are compared.
    removed.sort();
    QStringList expected = ours;
    expected.sort();
    EXPECT_EQ(removed, expected);
    for (const QString& n : others) EXPECT_TRUE(QFileInfo::exists(d + n)) << n.toStdString();
    EXPECT_TRUE(QFileInfo(d + "dir.tessel-tmp-Ab3dE9").isDir());
    EXPECT_TRUE(QFileInfo(d + "link.tessel-tmp-Ab3dE9").isSymLink());
    // Committing after the clean-up shows that the temporary was still there to be put in place.
    EXPECT_TRUE(running.commit()) << running.errorString().toStdString();
    EXPECT_EQ(readBytes(d + "running.ini"), QByteArray("in progress"));
}

TEST(AtomicFile, ReplacesKeepingPermissionsAndFollowingALink) {
    TempDir tmp;
    const QString real = tmp.file("real.ini"), link = tmp.file("link.ini");
    ASSERT_TRUE(writeBytes(real, "old"));
    ASSERT_TRUE(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(QFile::link(real, link));
    QString error;
    // The save goes to the link's name, yet it is the file behind it that must change. Renaming
    // over the link itself would turn it into a regular file and leave real.ini old.
    ASSERT_TRUE(plat::writeFileAtomic(link, "new", &error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readBytes(real), QByteArray("new"));
    // Qt reports the rights of the current user besides those of the owner. The test owns the
    // file, so the two flags set above come back as four.
    EXPECT_EQ(QFile::permissions(real), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_EQ(entries(tmp.path()), (QStringList{"link.ini", "real.ini"}));
}

TEST(AtomicFile, FullDiskIsNamedInJapaneseAndTheOldFileStays) {
    testsupport::SmallDisk disk;
    if (!disk.valid()) GTEST_SKIP() << "no right to mount a small tmpfs here";
    const QString file = disk.path() + "/設定.ini";
    ASSERT_TRUE(writeBytes(file, "old"));
    // The old file is written before the disk is filled, so that the save of 64 KiB is what runs
    // out of space.
    disk.fill();
    QString error;
    EXPECT_FALSE(plat::writeFileAtomic(file, QByteArray(64 * 1024, 'n'), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("ディスクの空き容量が足りません。"))) << error.toStdString();
    EXPECT_TRUE(error.endsWith(QStringLiteral("保存先のフォルダ：") + disk.path())) << error.toStdString();
    EXPECT_EQ(readBytes(file), QByteArray("old"));
    // No temporary may remain after the failure, as it would go on taking space on a disk that is
    // already full.
    EXPECT_EQ(entries(disk.path()), (QStringList{"filler", "設定.ini"}));
}

// Temporary names are told as the pattern "^.+\.tessel-tmp-[A-Za-z0-9]{6}$" tells them, line
// feeds, lengths, case and letters outside ASCII included.
TEST(AtomicFile, TemporaryNamesAsThePatternTellsThem) {
    // The expression is the reference for the expected results. Its dot does not match a line
    // feed, but $ also matches before a final one: a valid name followed by one line feed passes,
    // with two it fails.
    const QRegularExpression pattern(QStringLiteral("^.+\\.tessel-tmp-[A-Za-z0-9]{6}$"));
    QStringList names = {
        QStringLiteral("a.tessel-tmp-aB3xY9"), QStringLiteral(".tessel-tmp-aB3xY9"), QStringLiteral("..tessel-tmp-000000"),
        QStringLiteral("図面.dvr.tessel-tmp-Zz09aA"), QStringLiteral("a.tessel-tmp-aB3xY"), QStringLiteral("a.tessel-tmp-aB3xY9Z"),
        QStringLiteral("a.tessel-tmp-aB3_Y9"), QStringLiteral("a.tessel-tmp-aB3xＹ9"), QStringLiteral("a.TESSEL-tmp-aB3xY9"),
        QStringLiteral("a.tessel-tmp-aB3xY9\n"), QStringLiteral("a.tessel-tmp-aB3xY9\n\n"), QStringLiteral("a\nb.tessel-tmp-aB3xY9"),
        QStringLiteral("\n.tessel-tmp-aB3xY9"), QStringLiteral("a\r.tessel-tmp-aB3xY9"), QStringLiteral("a.tessel-tmp-aB3xY9\r"),
        QStringLiteral("a.tessel-tmpXaB3xY9"), QStringLiteral("a tessel-tmp-aB3xY9"), QString(), QStringLiteral("\n"),
        QStringLiteral("a.tessel-tmp-\naB3xY"), QStringLiteral("x.tessel-tmp-aB3xY9.tessel-tmp-000000"),
    };
    // Names cut from one at every length, with a character changed at every place.
    const QString whole = QStringLiteral("写真.jpg.tessel-tmp-q7W2e9");
    // n runs up to the full length of 24, so the uncut name and the empty one are included.
    // Cutting from the front, g.tessel-tmp-q7W2e9 at n = 5 still fits, while at n = 6 nothing is
    // left before the dot.
    for (qsizetype n = 0; n <= whole.size(); ++n) {
        names << whole.left(n) << whole.mid(n);
        // Some changes keep a name valid, such as z among the last six characters, while - in the
        // same place breaks it. The copy is needed because replace() changes the string it is
        // called on.
        for (const QChar c : {QChar(u'-'), QChar(u'.'), QChar(u'\n'), QChar(u'z'), QChar(u'@')})
            if (n < whole.size()) names << QString(whole).replace(n, 1, c);
    }
    for (const QString& name : names)
        EXPECT_EQ(plat::isAtomicTemporaryName(name), pattern.match(name).hasMatch()) << name.toStdString();
}
