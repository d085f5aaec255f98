/*
 * Checks what readFileBytes hands to its callback and whether the bytes came from a mapping or an
 * ordinary read. Regular files with content are mapped, while empty files and pipes are read. If
 * the file shrinks during the callback, the callback runs a second time with freshly read bytes,
 * so its effects must bear repeating. The Linux tests rest on SIGBUS, the signal raised by
 * touching a mapped page beyond the file's end.
 */
#include "platform/filebytes.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <vector>

#if defined(__linux__)
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

// The alphabet does not divide the page size: 4096 % 26 is 14, so the second page starts with 'o'
// and a page at the wrong place would show.
QByteArray pattern(qsizetype size) {
    QByteArray b(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) b[i] = char('a' + i % 26);
    return b;
}

// Gives an empty path on failure, so the caller's open fails and stops the test. The file is
// closed, and so flushed, on return.
QString written(const QTemporaryDir& dir, const char* name, const QByteArray& bytes) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return QString();
    return path;
}

// Every call of `use`, with the bytes it was given.
struct Calls {
    std::vector<QByteArray> seen;
    plat::FileBytesFrom from{};
};

Calls readAll(QFile& f) {
    Calls c;
    // Copies the bytes, as the view may point into a mapping that is released once the callback is
    // done.
    c.from = plat::readFileBytes(f, [&](QByteArrayView bytes) { c.seen.push_back(bytes.toByteArray()); });
    return c;
}

TEST(FileBytes, RegularFilesAreMappedAndEmptyOnesRead) {
    QTemporaryDir dir;
    struct Case {
        const char* name;
        qsizetype size;
        plat::FileBytesFrom from;
    };
    // The last case, 12305 bytes, ends inside its fourth page.
    const Case cases[] = {
        {"empty", 0, plat::FileBytesFrom::read},
        {"one", 1, plat::FileBytesFrom::mapped},
        {"page", 4096, plat::FileBytesFrom::mapped},
        {"pagesAndSome", 3 * 4096 + 17, plat::FileBytesFrom::mapped},
    };
    for (const Case& c : cases) {
        const QByteArray bytes = pattern(c.size);
        QFile f(written(dir, c.name, bytes));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.name;
        const Calls calls = readAll(f);
        EXPECT_EQ(calls.from, c.from) << c.name;
        ASSERT_EQ(calls.seen.size(), 1u) << c.name;
        EXPECT_EQ(calls.seen[0], bytes) << c.name;
    }
}

// A reader that gives up part way leaves nothing behind: the mapping is let go of and the file
// can be read again, as many times as there are places for mappings being read and more.
TEST(FileBytes, ReaderThrowingLetsGoOfTheMapping) {
    QTemporaryDir dir;
    const QByteArray bytes = pattern(5000);
    QFile f(written(dir, "throws", bytes));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    for (int round = 0; round < 40; ++round) {
        EXPECT_THROW(plat::readFileBytes(f, [](QByteArrayView) { throw 1; }), int);
        // Had the throwing rounds kept their places, a later read could no longer be mapped and
        // would show here as a plain read.
        EXPECT_EQ(readAll(f).from, plat::FileBytesFrom::mapped) << round;
    }
}

#if defined(__linux__)

TEST(FileBytes, PipeIsReadIntoMemory) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const QByteArray bytes = pattern(3000);
    // 3000 bytes fit into the pipe's buffer, so the write returns although nobody is reading yet.
    ASSERT_EQ(write(ends[1], bytes.constData(), size_t(bytes.size())), bytes.size());
    // Closing the write end gives the reader its end of file; without it the read would wait
    // forever.
    close(ends[1]);
    QFile f;
    ASSERT_TRUE(f.open(ends[0], QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
    const Calls calls = readAll(f);
    EXPECT_EQ(calls.from, plat::FileBytesFrom::read);
    ASSERT_EQ(calls.seen.size(), 1u);
    EXPECT_EQ(calls.seen[0], bytes);
}

TEST(FileBytes, FileShrinkingWhileMappedIsReadAgain) {
    QTemporaryDir dir;
    const QByteArray bytes = pattern(64 * 4096);
    const QString path = written(dir, "shrinks", bytes);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    std::vector<QByteArray> seen;
    const plat::FileBytesFrom from = plat::readFileBytes(f, [&](QByteArrayView b) {
        // The file is cut in the first call alone. The second call gets just 100 bytes, where the
        // offsets below would be out of range.
        if (seen.empty()) {
            // 100 bytes leave the first page backed by the file; page 40 and the last page are now
            // beyond its end.
            ASSERT_TRUE(QFile::resize(path, 100));
            // Past the file's new end: read as zeros instead of raising SIGBUS.
            EXPECT_EQ(b[40 * 4096], '\0');
            EXPECT_EQ(b[b.size() - 1], '\0');
        }
        seen.push_back(b.toByteArray());
    });
    EXPECT_EQ(from, plat::FileBytesFrom::read);
    ASSERT_EQ(seen.size(), 2u);
    // The first entry mixes file content with zeros; the second is the one that must equal the
    // shortened file.
    EXPECT_EQ(seen[1], bytes.left(100));
}

// A fault outside the mappings being read still ends the program as it would without them.
TEST(FileBytesDeathTest, OtherBusErrorsKeepTheirDefaultAction) {
    QTemporaryDir dir;
    const QString path = written(dir, "other", pattern(8 * 4096));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    readAll(f);  // our handler is in place from here
    // The block runs in a child process, which maps the file by itself, empties it and touches
    // page 5. Exit code 1 means that the setup failed, 2 or 3 that the access went through; the
    // test passes only if SIGBUS ends the child.
    EXPECT_EXIT(
        {
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
            const char* map = static_cast<const char*>(mmap(nullptr, 8 * 4096, PROT_READ, MAP_PRIVATE, fd, 0));
            if (fd < 0 || map == MAP_FAILED || ftruncate(::open(QFile::encodeName(path).constData(), O_RDWR), 0) != 0)
                std::_Exit(1);
            std::_Exit(map[5 * 4096] == 0 ? 2 : 3);
        },
        testing::KilledBySignal(SIGBUS), "");
}

#endif

}  // namespace
