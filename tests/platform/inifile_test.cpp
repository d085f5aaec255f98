/*
 * Exercises the ini functions and the CP932 line files on real files in temporary folders. Writes
 * are checked byte for byte, since untouched lines, line ends and encoding must survive them.
 * Reads are repeated, and files are given older modification times, to see that remembered content
 * is never served after the file has changed. An unchanged inode number serves as the sign that a
 * write left the file alone. Inside an IniWriteBatch writes wait for commit or the end of the
 * batch, yet reads already see them.
 */
#include "platform/cp932.h"
#include "platform/inifile.h"
#include "testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>

using namespace plat;

TEST(IniFile, MissingFileGivesDefaultAndCreatesNothing) {
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("tessel4.ini"));
    EXPECT_EQ(iniRead(path, QStringLiteral("環境"), QStringLiteral("写真リストソート"), QStringLiteral("0")),
              QStringLiteral("0"));
    // Reading must not create the file as a side effect.
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(IniFile, WriteCreatesCp932CrLfFileAndReadsBack) {
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("tessel4.ini"));
    // The backslash, the wide tilde and the circled digit all have to pass through CP932 and come
    // back as they were.
    const QString value = QStringLiteral("c:\\○○工事～①");
    ASSERT_TRUE(iniWrite(path, QStringLiteral("ガイド"), QStringLiteral("hozonbasyoroot1"), value));
    EXPECT_EQ(iniRead(path, QStringLiteral("ガイド"), QStringLiteral("hozonbasyoroot1"), QString()), value);
    // Fixes the exact layout: no blanks around '=', CR LF after both lines and nothing more.
    EXPECT_EQ(testsupport::readBytes(path),
              toCp932(QStringLiteral("[ガイド]\r\nhozonbasyoroot1=") + value + QStringLiteral("\r\n")));
}

TEST(IniFile, KeysAndSectionsMatchCaseInsensitivelyAndValuesAreTrimmed) {
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("a.ini"));
    ASSERT_TRUE(testsupport::writeBytes(path, toCp932(QStringLiteral("[Tree]\r\n  Style = \"A B\" \r\n"))));
    // The blanks around key and value go, and so do the quotes, but the blank inside the quotes
    // stays.
    EXPECT_EQ(iniRead(path, QStringLiteral("tree"), QStringLiteral("STYLE"), QString()), QStringLiteral("A B"));
    ASSERT_TRUE(iniWrite(path, QStringLiteral("TREE"), QStringLiteral("style"), QStringLiteral("B")));
    // The write found the existing line despite the other case and replaced it, so there is still
    // one key, now spelled as the writer gave it.
    EXPECT_EQ(iniKeys(path, QStringLiteral("tree")), QStringList{QStringLiteral("style")});
    EXPECT_EQ(iniRead(path, QStringLiteral("Tree"), QStringLiteral("Style"), QString()), QStringLiteral("B"));
}

// A header may stand after blanks, full-width ones included; a key line holding brackets or
// Japanese text is no header.
TEST(IniFile, SectionHeadersAfterBlanksAndKeysThatLookLikeThem) {
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("a.ini"));
    // The value [二] in the second key line looks like a header but belongs to section 一. The real
    // headers stand after a tab, after a full-width blank, and before a trailing blank.
    ASSERT_TRUE(testsupport::writeBytes(path, toCp932(QStringLiteral("[一]\r\nk=1\r\n 日本=[二]\r\n\t[二]\r\nk=2\r\n"
                                                                     "　[三]\r\nk=3\r\n[四] \r\nk=4\r\n"))));
    const struct {
        const char16_t* section;
        const char* value;
    } cases[] = {{u"一", "1"}, {u"二", "2"}, {u"三", "3"}, {u"四", "4"}};
    // k has another value in each section, so a header that is missed or wrongly seen gives "none"
    // or a neighbour's number.
    for (const auto& c : cases)
        EXPECT_EQ(iniRead(path, QString::fromUtf16(c.section), QStringLiteral("k"), QStringLiteral("none")),
                  QString::fromLatin1(c.value))
            << QString::fromUtf16(c.section).toStdString();
    EXPECT_EQ(iniRead(path, QStringLiteral("一"), QStringLiteral("日本"), QString()), QStringLiteral("[二]"));
}

TEST(IniFile, OtherLinesAreKeptByteForByte) {
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("b.ini"));
    // Holds things a rewrite could tidy away by mistake: a comment, blanks around '=', a line
    // without '=' that ends in a bare LF, and empty lines.
    const QByteArray before = toCp932(QStringLiteral(
        "; コメント\r\n[環境]\r\nkey1 =  v1\r\nodd line without equals\n\r\n[ツリー]\r\n様式=様式Ａ\r\n\r\n"));
    ASSERT_TRUE(testsupport::writeBytes(path, before));
    // The new key goes after the last line with text in its section, ahead of the empty line that
    // sets off the next section.
    ASSERT_TRUE(iniWrite(path, QStringLiteral("環境"), QStringLiteral("key2"), QStringLiteral("二")));
    ASSERT_TRUE(iniWrite(path, QStringLiteral("ツリー"), QStringLiteral("様式"), QStringLiteral("様式Ｂ")));
    // An unknown section is added at the end of the file.
    ASSERT_TRUE(iniWrite(path, QStringLiteral("新"), QStringLiteral("k"), QStringLiteral("v")));
    const QByteArray after = toCp932(QStringLiteral(
        "; コメント\r\n[環境]\r\nkey1 =  v1\r\nodd line without equals\nkey2=二\r\n\r\n[ツリー]\r\n様式=様式Ｂ\r\n\r\n"
        "[新]\r\nk=v\r\n"));
    // The decoded texts are compared first, because their failure message can be read; the
    // comparison of bytes below is the strict one.
    EXPECT_EQ(fromCp932(testsupport::readBytes(path)), fromCp932(after));
    EXPECT_EQ(testsupport::readBytes(path), after);
    EXPECT_EQ(iniSections(path), (QStringList{QStringLiteral("環境"), QStringLiteral("ツリー"), QStringLiteral("新")}));
}

TEST(IniFile, DeleteKeyAndUnwritableFolder) {
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("c.ini"));
    ASSERT_TRUE(iniWrite(path, QStringLiteral("s"), QStringLiteral("a"), QStringLiteral("1")));
    ASSERT_TRUE(iniWrite(path, QStringLiteral("s"), QStringLiteral("b"), QStringLiteral("2")));
    // Deleting ignores case as well: "A" removes the key a and leaves b.
    ASSERT_TRUE(iniDeleteKey(path, QStringLiteral("s"), QStringLiteral("A")));
    EXPECT_EQ(iniRead(path, QStringLiteral("s"), QStringLiteral("a"), QStringLiteral("none")), QStringLiteral("none"));
    EXPECT_EQ(iniRead(path, QStringLiteral("s"), QStringLiteral("b"), QString()), QStringLiteral("2"));
    QString err;
    // The folder does not exist and iniWrite does not make it, so the call returns false with a
    // reason in err.
    EXPECT_FALSE(iniWrite(dir.file(QStringLiteral("no/such/x.ini")), QStringLiteral("s"), QStringLiteral("k"),
                          QStringLiteral("v"), &err));
    EXPECT_FALSE(err.isEmpty());
}

TEST(IniFile, LoneCrEndsALineAndAByteOrderMarkIsSkipped) {
    struct Case { const char* what; QByteArray bytes; QByteArray after; };
    // The added line ends in CR LF even where the file has lone CRs, and the old line ends stay as
    // they are. The byte-order mark is kept in the file though reading passes over it; otherwise
    // "[a]" would not be seen as a header.
    const Case cases[] = {
        {"lone CR at the end", "[a]\r\nk=1\r", "[a]\r\nk=1\rn=2\r\n"},
        {"lone CRs only", "[a]\rk=1\r", "[a]\rk=1\rn=2\r\n"},
        {"byte-order mark", "\xEF\xBB\xBF[a]\r\nk=1\r\n", "\xEF\xBB\xBF[a]\r\nk=1\r\nn=2\r\n"},
    };
    for (const Case& c : cases) {
        testsupport::TempDir dir;
        const QString path = dir.file(QStringLiteral("x.ini"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        // Closing flushes the bytes to the file before iniRead opens it by its path.
        f.close();
        EXPECT_EQ(iniRead(path, QStringLiteral("a"), QStringLiteral("k"), QStringLiteral("none")), QStringLiteral("1"))
            << c.what;
        ASSERT_TRUE(iniWrite(path, QStringLiteral("a"), QStringLiteral("n"), QStringLiteral("2"))) << c.what;
        EXPECT_EQ(testsupport::readBytes(path), c.after) << c.what;
        EXPECT_EQ(iniRead(path, QStringLiteral("a"), QStringLiteral("n"), QString()), QStringLiteral("2")) << c.what;
    }
}

namespace {
// The number by which the file system knows the file, or 0 if it cannot be asked. Putting a new
// file in the old one's place changes the number; leaving it alone does not.
ino_t inodeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}
}  // namespace

// Writing the value a key already has leaves the file alone; another value replaces it.
TEST(IniFile, SameValueAgainLeavesTheFileAsItIs) {
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("tessel4.ini"));
    ASSERT_TRUE(iniWrite(path, QStringLiteral("環境"), QStringLiteral("a"), QStringLiteral("1")));
    const ino_t before = inodeOf(path);
    // Without this, two failed lookups would both give 0 and pass as the same file.
    ASSERT_NE(before, 0u);
    ASSERT_TRUE(iniWrite(path, QStringLiteral("環境"), QStringLiteral("a"), QStringLiteral("1")));
    EXPECT_EQ(inodeOf(path), before);
    ASSERT_TRUE(iniWrite(path, QStringLiteral("環境"), QStringLiteral("a"), QStringLiteral("2")));
    // For the changed value only the content is checked, as the file system may hand out a freed
    // inode number again.
    EXPECT_EQ(iniRead(path, QStringLiteral("環境"), QStringLiteral("a"), QString()), QStringLiteral("2"));
}

// Inside a batch the writes are read back at once but reach the file only at its end, all in one.
TEST(IniFile, BatchWritesTheFileOnceAtItsEnd) {
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("tessel4.ini"));
    ASSERT_TRUE(iniWrite(path, QStringLiteral("前"), QStringLiteral("k"), QStringLiteral("v")));
    const QByteArray old = testsupport::readBytes(path);
    {
        // The writes below are held until this object goes out of scope.
        IniWriteBatch batch;
        for (int i = 0; i < 30; ++i)
            ASSERT_TRUE(iniWrite(path, QStringLiteral("環境"), QStringLiteral("key%1").arg(i), QString::number(i)));
        // Deleting is held back too: the read below no longer finds the key while the file still
        // has it.
        ASSERT_TRUE(iniDeleteKey(path, QStringLiteral("前"), QStringLiteral("k")));
        EXPECT_EQ(iniRead(path, QStringLiteral("環境"), QStringLiteral("key29"), QString()), QStringLiteral("29"));
        EXPECT_EQ(iniRead(path, QStringLiteral("前"), QStringLiteral("k"), QStringLiteral("なし")), QStringLiteral("なし"));
        EXPECT_EQ(iniKeys(path, QStringLiteral("環境")).size(), 30);
        // The file must still hold its old bytes at this point, although the reads above already
        // gave the new values.
        EXPECT_EQ(testsupport::readBytes(path), old);
    }
    // Read after the batch has ended, so these values have to come from the written file.
    EXPECT_EQ(iniRead(path, QStringLiteral("環境"), QStringLiteral("key0"), QString()), QStringLiteral("0"));
    EXPECT_EQ(iniRead(path, QStringLiteral("前"), QStringLiteral("k"), QStringLiteral("なし")), QStringLiteral("なし"));
    EXPECT_EQ(iniKeys(path, QStringLiteral("環境")).size(), 30);
}

// A batch whose file cannot be written says so at commit.
TEST(IniFile, BatchCommitReportsAFileItCannotWrite) {
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("無い/tessel4.ini"));
    IniWriteBatch batch;
    // Succeeds although the folder is missing: inside a batch nothing is written yet, so the
    // failure can appear only at commit.
    ASSERT_TRUE(iniWrite(path, QStringLiteral("環境"), QStringLiteral("a"), QStringLiteral("1")));
    QString why;
    EXPECT_FALSE(batch.commit(&why));
    // The reason has to name the file, since one batch can hold writes from many calls.
    EXPECT_TRUE(why.contains(path));
}

// Lines written only when they differ from what the file holds.
TEST(Cp932Lines, WrittenOnlyWhenChanged) {
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("語句.txt"));
    ASSERT_TRUE(writeCp932LinesIfChanged(path, {QStringLiteral("掘削"), QStringLiteral("床掘")}));
    const ino_t first = inodeOf(path);
    // The same lines again must count as success without replacing the file.
    ASSERT_TRUE(writeCp932LinesIfChanged(path, {QStringLiteral("掘削"), QStringLiteral("床掘")}));
    EXPECT_EQ(inodeOf(path), first);
    ASSERT_TRUE(writeCp932LinesIfChanged(path, {QStringLiteral("掘削")}));
    EXPECT_EQ(readCp932Lines(path), QStringList{QStringLiteral("掘削")});
}

namespace {

// Gives the file a modification time `seconds` ago.
void age(const QString& path, int seconds) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // The first entry is the access time and the second the modification time, both in whole
    // seconds.
    const timespec when[2] = {{now.tv_sec - seconds, 0}, {now.tv_sec - seconds, 0}};
    // ASSERT macros need a function returning void, and a failure here leaves just this helper,
    // not the calling test.
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), when, 0), 0);
}

// Truncates and refills the same file, so the inode number stays, unlike with a rename. The file
// is flushed and closed on return, before the test reads it.
void rewriteInPlace(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

}  // namespace

// A read after another writer changed the file sees the change, however the file was changed.
TEST(IniFile, ReadSeesAFileChangedBehindItsBack) {
    struct Case {
        const char* name;
        bool settled;  // the file was last modified long before it is read
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*change)(const QString& path, const QByteArray& bytes);
    };
    // 一 and 二 both take two bytes, so the rewritten file keeps its size unless a case adds to it.
    // The cases leave different traces: another inode, another time, another size, or, for the
    // fresh file, perhaps none of these.
    const Case cases[] = {
        {"replaced by rename, same size and time", true,
         [](const QString& path, const QByteArray& bytes) {
             const QString next = path + QStringLiteral(".new");
             ASSERT_TRUE(testsupport::writeBytes(next, bytes));
             // Sets the same age as the old file has, so size and time give nothing away and only
             // the file's identity differs.
             age(next, 60);
             // The system's rename replaces an existing target, which QFile::rename refuses to do.
             ASSERT_EQ(::rename(QFile::encodeName(next).constData(), QFile::encodeName(path).constData()), 0);
         }},
        {"rewritten in place, same size, another old time", true,
         [](const QString& path, const QByteArray& bytes) {
             rewriteInPlace(path, bytes);
             // 50 seconds instead of 60: the new time is as settled as the old one, but not equal
             // to it.
             age(path, 50);
         }},
        {"rewritten in place, longer", true,
         [](const QString& path, const QByteArray& bytes) { rewriteInPlace(path, bytes + "\r\n; added\r\n"); }},
        {"fresh file rewritten in place at once, same size", false,
         [](const QString& path, const QByteArray& bytes) { rewriteInPlace(path, bytes); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const QString path = dir.file(QStringLiteral("d.ini"));
        ASSERT_TRUE(testsupport::writeBytes(path, toCp932(QStringLiteral("[環境]\r\nkey=一\r\n"))));
        // A file left unsettled has just been modified, so a rewrite right after may carry the
        // same time and size. Remembered content cannot be relied on for such a file.
        if (c.settled) age(path, 60);
        EXPECT_EQ(iniRead(path, QStringLiteral("環境"), QStringLiteral("key"), QString()), QStringLiteral("一"));
        // The second read may be answered from what the first one remembered; the change below
        // must then undo that.
        EXPECT_EQ(iniRead(path, QStringLiteral("環境"), QStringLiteral("key"), QString()), QStringLiteral("一"));
        c.change(path, toCp932(QStringLiteral("[環境]\r\nkey=二\r\n")));
        EXPECT_EQ(iniRead(path, QStringLiteral("環境"), QStringLiteral("key"), QString()), QStringLiteral("二"));
        EXPECT_EQ(iniKeys(path, QStringLiteral("環境")), QStringList{QStringLiteral("key")});
    }
    // Written here and removed: the value, then the default again.
    testsupport::TempDir dir;
    const QString path = dir.file(QStringLiteral("e.ini"));
    ASSERT_TRUE(iniWrite(path, QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v")));
    age(path, 60);
    EXPECT_EQ(iniRead(path, QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("d")), QStringLiteral("v"));
    // A write through iniWrite itself, after a read of the settled file, must show in the next
    // read too.
    ASSERT_TRUE(iniWrite(path, QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("w")));
    EXPECT_EQ(iniRead(path, QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("d")), QStringLiteral("w"));
    age(path, 60);
    EXPECT_EQ(iniRead(path, QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("d")), QStringLiteral("w"));
    // Once the file is gone its remembered values must go as well, and the default comes back.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(iniRead(path, QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("d")), QStringLiteral("d"));
}

// Keys read from a line's bytes give what the decoded line gives: comments, blanks around the
// key, case, other keys before the one asked, and lines that are not ASCII before their '='. A
// settled file read again (its lines decoded once) gives the same, section bounds included.
TEST(IniFile, KeysFoundFromTheLinesBytesAsFromTheirText) {
    struct Case {
        const char* what;
        QByteArray section;  // the lines after "[s]\r\n"
        const char* key;
        QString expected;  // "-" for the default
    };
    // Differs from an empty string, so that "k =", a key with an empty value, can be told from a
    // key that is not there.
    const QString def = QStringLiteral("-");
    // Each section is searched down to the next header, and only the first section of a name
    // counts: k=11 under the second [s] is not found. In the broken-pair case 81 is a lead byte,
    // but '=' (3D) cannot be its trail byte, and the search must go on to k=10 on the next line.
    const Case cases[] = {
        {"plain", "k=1\r\n", "k", QStringLiteral("1")},
        {"case and blanks", " \tKey\t =  2 \r\n", "kEY", QStringLiteral("2")},
        {"comment first", ";k=0\r\nk=3\r\n", "k", QStringLiteral("3")},
        {"comment after blanks", "  ;k=0\r\n", "k", def},
        {"a longer key first", "kk=0\r\nk=4\r\n", "k", QStringLiteral("4")},
        {"no '='", "k\r\nk=5\r\n", "k", QStringLiteral("5")},
        {"empty key", "  =6\r\n", "k", def},
        {"'=' in the value", "k=a=b\r\n", "k", QStringLiteral("a=b")},
        {"full-width blank before the key", toCp932(QStringLiteral("　k=7\r\n")), "k", QStringLiteral("7")},
        {"Japanese key", toCp932(QStringLiteral("写真=8\r\n")), "写真", QStringLiteral("8")},
        {"broken pair before '='", QByteArray("\x81=9\r\nk=10\r\n"), "k", QStringLiteral("10")},
        {"blanks only before '='", "k =\r\n", "k", QString()},
        {"only in the next section", "x=1\r\n", "k", def},
        {"only in a second [s]", "x=1\r\n [ S ] \r\nk=11\r\n", "k", def},
    };
    // Each case runs on a file just written and on one aged by a minute, as the two may be read in
    // different ways.
    for (const bool settled : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (settled ? ", settled" : ""));
            testsupport::TempDir dir;
            const QString path = dir.file(QStringLiteral("a.ini"));
            // The [t] section follows directly with its own k, so a search running past the end of
            // [s] would give "other" instead of the default.
            ASSERT_TRUE(testsupport::writeBytes(path, QByteArray("[s]\r\n") + c.section + "[t]\r\nk=other\r\n"));
            if (settled) age(path, 60);
            // Three reads, so that answers from remembered lines are compared with the same
            // expectation as the first.
            for (int read = 0; read < 3; ++read)
                EXPECT_EQ(iniRead(path, QStringLiteral("s"), QString::fromUtf8(c.key), def), c.expected) << "read " << read;
            // A section and key in the other case, looked up after the reads of [s], show that the
            // bounds of the next section are right as well.
            EXPECT_EQ(iniRead(path, QStringLiteral("T"), QStringLiteral("K"), def), QStringLiteral("other"));
        }
}
