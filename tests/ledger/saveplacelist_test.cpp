// 保存場所リスト.txt: the save places the start dialog offers.
#include "ledger/workfolder.h"
#include "ledgertestsupport.h"
#include "fileflags.h"
#include "testsupport.h"

#include <QDir>
#include <functional>
#include <gtest/gtest.h>

using namespace t4;

namespace {
void touch(const QString& path) { ledgertest::makePhoto(path, "x"); }
}  // namespace

TEST(SavePlaceList, KeepsOnlyPlacesWithLedgers) {
    testsupport::TempDir tmp;
    const QString good = tmp.file("good"), other = tmp.file("other"), gone = tmp.file("gone");
    touch(good + QStringLiteral("/テッセル電子納品4データ/成果元帳/a.MOTOE"));
    touch(other + QStringLiteral("/テッセル電子納品4データ/成果元帳/a.txt"));
    write_hozonbasyolist(tmp.path(), {other, good, gone});
    EXPECT_EQ(read_hozonbasyolist(tmp.path()), QStringList{good});
    QStringList list = {QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/a")};
    move_place_to_top(list, QStringLiteral("/b"));
    EXPECT_EQ(list, (QStringList{QStringLiteral("/b"), QStringLiteral("/a"), QStringLiteral("/a")}));
}

// A place whose name holds a line break would come back as two places: it is left out and named,
// the others are written as they were.
TEST(SavePlaceList, APlaceWithALineBreakIsLeftOutAndNamed) {
    testsupport::TempDir tmp;
    const QString a = tmp.file("a"), b = tmp.file("b");
    for (const QString& p : {a, b}) touch(p + QStringLiteral("/テッセル電子納品4データ/成果元帳/w.moto"));
    const QString broken = tmp.file("c\nd");
    QStringList leftOut;
    QString why;
    ASSERT_TRUE(write_hozonbasyolist(tmp.path(), {a, broken, b}, &why, &leftOut)) << why.toStdString();
    EXPECT_EQ(leftOut, QStringList{broken});
    EXPECT_EQ(read_hozonbasyolist(tmp.path()), (QStringList{a, b}));
}

// A place whose name holds a character CP932 lacks would come back as another place: it is left
// out and named, the others are written as they were.
TEST(SavePlaceList, APlaceWithACharacterCp932LacksIsLeftOutAndNamed) {
    testsupport::TempDir tmp;
    const QString a = tmp.file("a"), b = tmp.file("b"), odd = tmp.file("püq");
    for (const QString& p : {a, b, odd}) touch(p + QStringLiteral("/テッセル電子納品4データ/成果元帳/w.moto"));
    QStringList leftOut;
    QString why;
    ASSERT_TRUE(write_hozonbasyolist(tmp.path(), {a, odd, b}, &why, &leftOut)) << why.toStdString();
    EXPECT_EQ(leftOut, QStringList{odd});
    EXPECT_EQ(read_hozonbasyolist(tmp.path()), (QStringList{a, b}));
    EXPECT_FALSE(testsupport::readBytes(hozonbasyolist_path(tmp.path())).contains('?'));
}

// A list file that cannot be read, or holds no text, is no list: it is not taken as an empty
// one, and the reason is given.
TEST(SavePlaceList, AnUnreadableListIsToldNotTakenAsEmpty) {
    const struct {
        const char* what;
        std::function<void(const QString& path)> make;
        const char* reason;
    } cases[] = {
        {"a folder of that name", [](const QString& p) { QDir().mkpath(p); }, "フォルダ"},
        {"bytes that are no text", [](const QString& p) { testsupport::writeBytes(p, QByteArray("\x80\xff\x00\x01", 4)); }, "Shift_JIS"},
        {"a named pipe", [](const QString& p) { testsupport::makeFifo(p); }, "名前付きパイプ"},
        {"a link to nothing", [](const QString& p) { QFile::link(p + ".gone", p); }, "リンク先のファイルがありません"},
        {"no permission to read",
         [](const QString& p) {
             testsupport::writeBytes(p, "/a\r\n");
             QFile::setPermissions(p, QFileDevice::WriteOwner);
         },
         "読み取りの権限がありません"},
    };
    const testsupport::NoPermissionOverride asAnyone;
    ASSERT_TRUE(asAnyone.holds());
    for (const auto& c : cases) {
        testsupport::TempDir tmp;
        const QString path = hozonbasyolist_path(tmp.path());
        c.make(path);
        bool readable = true;
        QString why;
        QStringList list{QStringLiteral("(not read)")};
        // A pipe that held the read would be let go, and the case fail.
        EXPECT_TRUE(testsupport::returnsWithoutWaitingOn(path, [&] { list = read_hozonbasyolist(tmp.path(), &readable, &why); }))
            << c.what;
        EXPECT_TRUE(list.isEmpty()) << c.what;
        EXPECT_FALSE(readable) << c.what;
        EXPECT_TRUE(why.contains(QString::fromUtf8(c.reason))) << c.what << ": " << why.toStdString();
        // Nor is anything written through a link to nothing or into a pipe.
        if (QFileInfo(path).isSymLink() || (QFileInfo::exists(path) && !QFileInfo(path).isFile() && !QFileInfo(path).isDir())) {
            EXPECT_FALSE(write_hozonbasyolist(tmp.path(), {tmp.path()}, &why)) << c.what;
            EXPECT_TRUE(why.contains(QString::fromUtf8(c.reason))) << c.what << ": " << why.toStdString();
            EXPECT_FALSE(QFileInfo::exists(path + ".gone")) << c.what;
        }
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // A missing file is an empty list, known.
    testsupport::TempDir tmp;
    bool readable = false;
    EXPECT_TRUE(read_hozonbasyolist(tmp.path(), &readable).isEmpty());
    EXPECT_TRUE(readable);
}
