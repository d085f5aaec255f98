/*
 * Checks how the program's settings are read from its INI file, what stands in for missing or
 * damaged values, and what is written back. Tests store texts with `write_setting`, read them
 * through `read_main_settings` or a narrower reader, and compare the resulting struct. Some keys
 * are also read back raw, because certain readers change the file. Bad numbers are announced in
 * two ways, through the context's `report` callback or by a message box, depending on the key. The
 * tests count on starting without a settings file.
 */
#include "common/mainsettings.h"
#include "platform/cp932.h"
#include "platform/inifile.h"
#include "settingsfixture.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

class MainSettingsTest : public SettingsFixture {
protected:
    // Starts from a new struct on each call, so a value seen in a result cannot be left over from
    // an earlier read. The width of 1280 is what the expected default of 1280 - 124 = 1156 rests
    // on.
    t4::mainsettings readAll() {
        t4::mainsettings s;
        t4::settingscontext ctx;
        ctx.screenwidth = 1280;
        ctx.report = [this](const QString& m) { reports_ << m; };
        t4::read_main_settings(s, ctx);
        return s;
    }
    QString stored(const QString& section, const QString& key) {
        return plat::iniRead(t4::settingsfilename, section, key, "<none>");
    }
    // Grows with each `readAll` in a test, so a test that checks the count should read once.
    QStringList reports_;
};

TEST_F(MainSettingsTest, DefaultsWithoutSettingsFile) {
    const t4::mainsettings s = readAll();
    EXPECT_EQ(s.backupcycle, 5);
    EXPECT_EQ(s.backupmax, 50);
    EXPECT_TRUE(s.satueibiexifflag);
    EXPECT_TRUE(s.filekanrenflag);
    EXPECT_EQ(s.syasinkubunlistno, 0);
    EXPECT_EQ(s.kousyutreegbheight, 604);
    EXPECT_EQ(s.syasindatajidou, "000010");
    // One flag for each character of "000010" above, so just the fifth is set.
    EXPECT_EQ(s.jidouflags, (std::array<bool, 6>{false, false, false, false, true, false}));
    for (const QString& c : s.filegentei) EXPECT_EQ(c, "ファイル限定の条件未設定");
    EXPECT_EQ(s.filegenteisentaku, "000000");
    EXPECT_EQ(s.kakudaihyouji, 1280 - 124);
    EXPECT_EQ(s.saisyougasosuu, 3);
    EXPECT_EQ(s.albummojisize, 1);
    EXPECT_EQ(s.kousyumeyasu, 0);
    EXPECT_TRUE(s.kiteihyouji && s.kiteihyouji2 && s.kousyutreehyouji && s.syasinidouform && s.rikai);
    EXPECT_TRUE(reports_.isEmpty());
    EXPECT_TRUE(boxes_.isEmpty());
    // Reading alone writes nothing.
    EXPECT_FALSE(QFileInfo::exists(t4::settingsfilename));
}

// The font height in the context changes the default size from 1 to 2 when the key is missing.
TEST_F(MainSettingsTest, LargeFontDefaultsToSizeTwo) {
    t4::mainsettings s;
    t4::settingscontext ctx;
    ctx.mainfontheight = -15;
    t4::read_main_settings(s, ctx);
    EXPECT_EQ(s.albummojisize, 2);
}

TEST_F(MainSettingsTest, EnlargedViewWidth) {
    // Widths from 400 to 8000 are taken as stored. Others are not pulled to the nearest limit but
    // replaced by the default, so 399 and 8001 both give 1156.
    const std::pair<const char*, int> cases[] = {{"350", 1280 - 124}, {"399", 1156}, {"400", 400}, {"800", 800},
                                                 {"8000", 8000}, {"8001", 1156}, {"2147483647", 1156}};
    for (const auto& [text, width] : cases) {
        t4::write_setting("環境", "写真拡大表示", text);
        EXPECT_EQ(readAll().kakudaihyouji, width) << text;
    }
}

// The reduced copies' pixel budget drives an allocation: beyond ten million pixels it is the default.
TEST_F(MainSettingsTest, PixelCountOutsideItsRangeTakesTheDefault) {
    // Both ends of the range, 1 and 1000, are accepted, and a value outside gives 3 rather than
    // the nearest limit.
    const std::pair<const char*, int> cases[] = {{"1", 1}, {"1000", 1000}, {"1001", 3}, {"0", 3}, {"-5", 3}, {"99999", 3}};
    for (const auto& [text, count] : cases) {
        t4::write_setting("環境", "最小画素数", text);
        EXPECT_EQ(readAll().saisyougasosuu, count) << text;
    }
}

// An empty value counts as no number, as a word does, so two reports arrive. They follow the order
// of reading, not of writing, which is why the key written first is found in `reports_[1]`.
TEST_F(MainSettingsTest, PlainKeyThatIsNoNumberIsReportedAndTakesDefault) {
    t4::write_setting("環境", "kousyutreegbheight", "高い");
    t4::write_setting("環境", "最小画素数", "");
    const t4::mainsettings s = readAll();
    EXPECT_EQ(s.kousyutreegbheight, 604);
    EXPECT_EQ(s.saisyougasosuu, 3);
    ASSERT_EQ(reports_.size(), 2);
    EXPECT_TRUE(reports_[1].contains("kousyutreegbheight") && reports_[1].contains("高い")) << reports_[1].toStdString();
    // The rest of the settings are still read.
    EXPECT_EQ(s.backupmax, 50);
}

// Unlike the plain keys, these two show a box with a tag naming the place, and a bad text gives 0
// instead of the default 5.
TEST_F(MainSettingsTest, CheckedKeysShowTheirTag) {
    t4::write_setting("環境", "元帳ﾊﾞｯｸｱｯﾌﾟｻｲｸﾙ", "5分");
    t4::write_setting("環境", "元帳ﾊﾞｯｸｱｯﾌﾟ保存最大数", "20");
    const t4::mainsettings s = readAll();
    EXPECT_EQ(s.backupcycle, 0);
    EXPECT_EQ(s.backupmax, 20);
    EXPECT_EQ(boxes_, QStringList{"strtoint_error #create002  5分"});
}

// Reading can change the file here: a text that is no number is overwritten with "0". A number
// outside the range, such as 5 or -1, also reads as 0 but its stored text is left as it was.
TEST_F(MainSettingsTest, WorkTypeCheckLevel) {
    struct Case {
        const char* text;
        int value;
        const char* afterwards;
    } cases[] = {{"x", 0, "0"}, {"5", 0, "5"}, {"-1", 0, "-1"}, {"2", 2, "2"}, {"1", 1, "1"}};
    for (const Case& c : cases) {
        t4::write_setting("環境", "工種入力目安", c.text);
        EXPECT_EQ(readAll().kousyumeyasu, c.value) << c.text;
        EXPECT_EQ(stored("環境", "工種入力目安"), c.afterwards) << c.text;
    }
}

// The keys count from 1 and the array from 0, so number 6 lands in `filegentei[5]`.
TEST_F(MainSettingsTest, FileConditionsByNumber) {
    t4::write_setting("環境", "ファイル限定5", "五");
    t4::write_setting("環境", "ファイル限定6", "*.pdf");
    const t4::mainsettings s = readAll();
    EXPECT_EQ(s.filegentei[5], "*.pdf");
    EXPECT_EQ(s.filegentei[4], "五");
}

// The flags are read by position. A character other than 1 is false and so are positions past the
// end, so "1" sets the first flag alone. An empty value clears the flags, while a missing key
// gives the default "000010".
TEST_F(MainSettingsTest, AutomaticEntryFlags) {
    const std::pair<const char*, std::array<bool, 6>> cases[] = {
        {"1", {true, false, false, false, false, false}},
        {"010101", {false, true, false, true, false, true}},
        {"", {}},
        {"1x1111", {true, false, true, true, true, true}},
    };
    for (const auto& [text, flags] : cases) {
        t4::write_setting("環境", "写真データ自動入力", text);
        EXPECT_EQ(readAll().jidouflags, flags) << text;
    }
}

// These flags are true when no key is stored, so a false here shows that the text was read and did
// not match. "TRUE" fails because of its case.
TEST_F(MainSettingsTest, FlagsCompareExactly) {
    t4::write_setting("環境", "撮影日", "TRUE");
    t4::write_setting("環境", "工種ツリー表示", "否");
    t4::write_setting("環境", "写真帳規定表示1", "要 ");  // the INI reader trims values
    const t4::mainsettings s = readAll();
    EXPECT_FALSE(s.satueibiexifflag);
    EXPECT_FALSE(s.kousyutreehyouji);
    EXPECT_TRUE(s.kiteihyouji);
}

// Each item must be closed by the end mark. Reading stops at the first empty item, so 金 after a
// doubled mark is lost, and a tail without a mark is dropped.
TEST_F(MainSettingsTest, PhraseItems) {
    const QString e = t4::kPhraseItemEnd;
    const std::pair<QString, QStringList> cases[] = {
        {"銀" + e + "金" + e, {"銀", "金"}},
        {"銀" + e + e + "金" + e, {"銀"}},
        {"銀" + e + "残り", {"銀"}},
        {"", {}},
        {"\"!" + e, {"\"!"}},
    };
    for (const auto& [value, items] : cases) EXPECT_EQ(t4::parse_phrase_items(value), items) << value.toStdString();
}

// Of the 30 phrases the first 21 survive and the rest are cut. The other lists keep their own
// places and an unused one comes back empty.
TEST_F(MainSettingsTest, PhraseListsKeepTwentyOneItems) {
    t4::mainsettings s;
    for (int i = 1; i <= 30; ++i) s.inputedgokulist[2] << QStringLiteral("語句%1").arg(i);
    s.inputedgokulist[0] << "一";
    t4::write_phrase_lists(s);

    t4::mainsettings back;
    t4::read_phrase_lists(back);
    ASSERT_EQ(back.inputedgokulist[2].size(), 21);
    EXPECT_EQ(back.inputedgokulist[2].first(), "語句1");
    EXPECT_EQ(back.inputedgokulist[2].last(), "語句21");
    EXPECT_EQ(back.inputedgokulist[0], QStringList{"一"});
    EXPECT_TRUE(back.inputedgokulist[7].isEmpty());
}

// With no stored version this is a first start, and the previous version is empty. The start
// records the program folder and the version, so a second start with the same version is no longer
// a first one. No old version was found, so the automatic entries are not reset.
TEST_F(MainSettingsTest, FirstStartOfAVersion) {
    const QString v = "3.69      -20190326";
    t4::mainsettings s;
    t4::start_version_settings(s, v);
    EXPECT_TRUE(s.firststartflag);
    EXPECT_EQ(s.previousversion, "");
    EXPECT_EQ(stored("環境", "pathh"), t4::exefolder);
    EXPECT_EQ(stored("環境", "versionno"), v);
    EXPECT_EQ(stored("環境", "初期化"), v);
    EXPECT_EQ(stored("環境", "写真データ自動入力"), "<none>");

    t4::mainsettings again;
    t4::start_version_settings(again, v);
    EXPECT_FALSE(again.firststartflag);
    EXPECT_EQ(again.previousversion, v);
}

TEST_F(MainSettingsTest, AutomaticEntriesResetAfterOldVersions) {
    const std::pair<const char*, const char*> cases[] = {
        {"3.50      -20150101", "000010"}, {"3.60      -20170101", "111111"}, {"2.99      -20100101", "111111"}};
    for (const auto& [previous, expected] : cases) {
        // The three keys are written anew for each row because the call below records the new
        // version over them. The reset is not simply for older versions: 3.50 triggers it, while
        // 3.60 and 2.99 keep "111111".
        t4::write_setting("環境", "versionno", previous);
        t4::write_setting("環境", "初期化", previous);
        t4::write_setting("環境", "写真データ自動入力", "111111");
        t4::mainsettings s;
        t4::start_version_settings(s, "3.69      -20190326");
        EXPECT_TRUE(s.firststartflag);
        EXPECT_EQ(stored("環境", "写真データ自動入力"), expected) << previous;
    }
}

// Short values are filled with zeros to 201 characters, so a position past the stored text reads
// as 0. The row of 200 matters because `write_all_notices_on` stores that length: it gains one
// zero. A full row of 201 is unchanged.
TEST_F(MainSettingsTest, GuideFlagsPaddedTo201) {
    struct Case {
        QString stored;
        QString held;
    } cases[] = {
        {QString(200, '1'), QString(200, '1') + "0"},
        {"", QString(201, '0')},
        {"01", "01" + QString(199, '0')},
        {QString(201, '1'), QString(201, '1')},
    };
    for (const Case& c : cases) {
        t4::write_setting("guide", "新ガイド表示要否", c.stored);
        t4::mainsettings s;
        t4::read_formshow_settings(s);
        EXPECT_EQ(s.zguide_noshow_flags, c.held) << c.stored.size();
    }
}

// Without a stored name, `kousyu2` takes the first line of the phrase master's list, and `kousyu`
// stays empty. A stored name wins over the list, even when the struct already holds the name from
// the list.
TEST_F(MainSettingsTest, WorkTypeNameFallsBackToPhraseMasterList) {
    QDir().mkpath(t4::datafolder + "/語句マスター2");
    plat::writeCp932Lines(t4::datafolder + "/語句マスター2/kousyulist.txt", {"道路改良", "河川"});
    t4::mainsettings s;
    t4::read_kousyu_settings(s);
    EXPECT_EQ(s.kousyu2, "道路改良");
    EXPECT_EQ(s.kousyu, "");
    t4::write_setting("環境", "工種2", "橋梁");
    t4::read_kousyu_settings(s);
    EXPECT_EQ(s.kousyu2, "橋梁");
}

// A notice is due until it is marked as done. The two bulk calls switch many notices at once and
// return the matching row of 200 flags; switching on also stores that row and sets the screen
// style.
TEST_F(MainSettingsTest, NoticesOnAndOff) {
    EXPECT_TRUE(t4::notice_due("環境", "PHOTObtn点滅c"));
    t4::notice_done("環境", "PHOTObtn点滅c");
    EXPECT_FALSE(t4::notice_due("環境", "PHOTObtn点滅c"));

    EXPECT_EQ(t4::write_all_blinks_off(), QString(200, '1'));
    EXPECT_FALSE(t4::notice_due("環境", "titleedit点滅"));
    EXPECT_EQ(t4::write_all_notices_on(), QString(200, '0'));
    EXPECT_TRUE(t4::notice_due("環境", "titleedit点滅"));
    EXPECT_TRUE(t4::notice_due("チェックシステム農地", "操作要領表示"));
    EXPECT_EQ(stored("環境", "画面スタイル"), "表示");
    EXPECT_EQ(stored("guide", "新ガイド表示要否"), QString(200, '0'));
}

TEST_F(MainSettingsTest, SavePlaceRootsAndLastWorkType) {
    // Number 4 has a default of its own, ending in 業務, while 3 and 5 end in 工事. A stored root
    // changes its own number and not the others.
    EXPECT_TRUE(t4::read_hozonbasyoroot(4).endsWith("/○○業務"));
    EXPECT_TRUE(t4::read_hozonbasyoroot(5).endsWith("/○○工事"));
    t4::write_setting("ガイド", "hozonbasyoroot5", "/data/現場");
    EXPECT_EQ(t4::read_hozonbasyoroot(5), "/data/現場");
    EXPECT_TRUE(t4::read_hozonbasyoroot(3).endsWith("/○○工事"));

    // The work type is 1 when nothing is stored, and also for "x" and "12". The stored 0 is a
    // value of its own and is kept.
    EXPECT_EQ(t4::read_last_worktype(), 1);
    for (const auto& [text, value] : {std::pair{"4", 4}, {"12", 1}, {"x", 1}, {"0", 0}}) {
        t4::write_setting("xml", "業務or工事", text);
        EXPECT_EQ(t4::read_last_worktype(), value) << text;
    }
}

}  // namespace

namespace {

// Adds nothing to its base; it gives the test below a suite name of its own with the same helpers.
class StartupSettings : public MainSettingsTest {};

// A settings file left by an earlier run, with some values damaged by hand.
TEST_F(StartupSettings, EarlierRunWithBadValuesStillStarts) {
    const QString v = "3.69      -20190326";
    t4::write_setting("環境", "versionno", "3.40      -20140101");
    t4::write_setting("環境", "初期化", "3.40      -20140101");
    t4::write_setting("環境", "写真データ自動入力", "111111");
    t4::write_setting("環境", "アルバム内容表示文字位置", "右");
    t4::write_setting("環境", "元帳ﾊﾞｯｸｱｯﾌﾟ保存最大数", "多数");
    // Key number 2 fills list index 1, as checked below.
    t4::write_setting("写真データ入力", "inputedgoku2", "銀" + t4::kPhraseItemEnd + "金" + t4::kPhraseItemEnd);

    t4::mainsettings s;
    t4::settingscontext ctx;
    ctx.report = [this](const QString& m) { reports_ << m; };
    // One call does the whole start: it handles the version, then reads the settings and the
    // phrase lists. The version must come first, or the reset of the automatic entries would not
    // be seen in the struct.
    t4::read_startup_settings(s, v, ctx);

    EXPECT_TRUE(s.firststartflag);
    EXPECT_EQ(s.previousversion, "3.40      -20140101");
    EXPECT_EQ(s.syasindatajidou, "000010");  // reset after an old version, then read
    EXPECT_EQ(s.albummojiiti, 2);
    // The two damaged values take different ways: 右 is reported through the callback and gives the
    // default 2, while 多数 shows a box and gives 0. Neither stops the remaining values from being
    // read.
    EXPECT_EQ(s.backupmax, 0);
    EXPECT_EQ(boxes_, QStringList{"strtoint_error #create003  多数"});
    EXPECT_EQ(reports_.size(), 1);
    EXPECT_EQ(s.inputedgokulist[1], (QStringList{"銀", "金"}));
    EXPECT_EQ(stored("環境", "初期化"), v);
}

}  // namespace
