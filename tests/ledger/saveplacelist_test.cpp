// 保存場所リスト.txt: the save places the start dialog offers.
#include "ledger/workfolder.h"
#include "ledgertestsupport.h"
#include "testsupport.h"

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
