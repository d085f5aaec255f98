/*
 * Checks how read_startup_settings turns the stored settings into the shared startup() and
 * hyoujunti() values, and which texts write_setting refuses to store. Each test first makes an
 * OwnSettingsFile, which redirects folders().settingsfilename, so the writes after it go to a
 * temporary folder. The tests then store texts, read them and compare the shared values; a test
 * that writes again has to read again before comparing.
 */
#include "platform/errorchain.h"
#include "platform/inifile.h"
#include "scripteddialogs.h"
#include "testsupport.h"
#include "viewer/viewersettings.h"
#include "views/xmlframe.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace viewer;

namespace {
// A settings file of the test's own; the folder values and what start-up read come back after it.
struct OwnSettingsFile {
    testsupport::TempDir dir;
    // These copies are member initializers, so they are taken before the constructor body changes
    // the path.
    viewerfolders foldersBefore = folders();
    startupsettings startupBefore = startup();
    hyoujuntiset defaultsBefore = hyoujunti();
    // Only the path is set; no file is made here, which the test of the defaults relies on.
    OwnSettingsFile() { folders().settingsfilename = dir.file(QStringLiteral("tessel4viewer.ini")); }
    ~OwnSettingsFile() {
        // The body runs before dir is destroyed, so the shared path has stopped naming the
        // temporary folder by then.
        folders() = foldersBefore;
        startup() = startupBefore;
        hyoujunti() = defaultsBefore;
    }
};
}  // namespace

TEST(ViewerSettings, DefaultsWithoutAFile) {
    OwnSettingsFile own;
    read_startup_settings();
    const startupsettings& st = startup();
    EXPECT_EQ(st.minpixelcount, 5);
    EXPECT_DOUBLE_EQ(st.leftspacemm, 21.0);
    EXPECT_EQ(st.guidebarcolor, 65535);
    EXPECT_EQ(st.displayitemstrings[2], QStringLiteral("写真ファイル名#写真タイトル#撮影箇所#参考図数#"));
    const hyoujuntiset& h = hyoujunti();
    EXPECT_EQ(h.line.width, QStringLiteral("0.3"));
    // The blanks are part of the value: the arrow length is five characters wide with one decimal,
    // the angle three wide.
    EXPECT_EQ(h.line.yalength, QStringLiteral(" 10.0"));
    EXPECT_EQ(h.line.yakakudo, QStringLiteral(" 30"));
    EXPECT_DOUBLE_EQ(h.line.jissen[0], 100);
    EXPECT_TRUE(h.tagyoumoji[1].keisen);
    EXPECT_FALSE(h.tagyoumoji[1].haikei);
    EXPECT_FALSE(h.tagyoumoji[1].waku);
    EXPECT_FALSE(h.tagyoumoji[2].keisen);
    EXPECT_TRUE(h.tagyoumoji[2].haikei);
    EXPECT_TRUE(h.tagyoumoji[2].waku);
    EXPECT_EQ(h.tagyoumoji[2].keisencolor, 0x999999);
    EXPECT_EQ(h.rectangle.wakuwidth, QStringLiteral("  0.3"));
    EXPECT_EQ(h.rectangle.brushcolor, 0xBBFFFF);
    EXPECT_EQ(h.ellipse.wakuwidth, QStringLiteral("  1.0"));
    // Reading the defaults must not create the file.
    EXPECT_FALSE(QFileInfo::exists(folders().settingsfilename));
}

TEST(ViewerSettings, StoredValuesAndTheirConversions) {
    OwnSettingsFile own;
    write_setting(QStringLiteral("一行文字標準値"), QStringLiteral("underline"), QStringLiteral("TRUE"));
    write_setting(QStringLiteral("画像表標準値"), QStringLiteral("枠表示"), QStringLiteral("TRUE"));
    write_setting(QStringLiteral("直線標準値"), QStringLiteral("矢長さ"), QStringLiteral("7"));
    // Stored as decimal text, 1193046; the 2 ending the key selects tagyoumoji[2].
    write_setting(QStringLiteral("多行文字標準値"), QStringLiteral("罫線色2"), QString::number(0x123456));
    write_setting(QStringLiteral("環境"), QStringLiteral("ガイドバー背景色"), QStringLiteral("yellow"));
    // Must exist before the read, so that the message about the bad colour lands in infos; shown
    // refers to that same list.
    testsupport::ProgramScriptedDialogs boxes;
    QStringList& shown = boxes.infos;
    read_startup_settings();
    const hyoujuntiset& h = hyoujunti();
    EXPECT_TRUE(h.moji.underline);
    // The same stored TRUE gives true for underline but false here.
    EXPECT_FALSE(h.gazouhyou.waku);
    // The stored 7 is reformatted to the five-character form of the default.
    EXPECT_EQ(h.line.yalength, QStringLiteral("  7.0"));
    EXPECT_EQ(h.tagyoumoji[2].keisencolor, 0x123456);
    // An unreadable colour becomes 0, not the default 65535, and is reported once while the read
    // goes on.
    EXPECT_EQ(startup().guidebarcolor, 0);
    EXPECT_EQ(shown, QStringList{QStringLiteral("strtoint_error #create013  yellow")});

    // Unlike the colour, a pixel count that is no number ends the read with an exception.
    write_setting(QStringLiteral("環境"), QStringLiteral("最小画素数"), QStringLiteral("many"));
    EXPECT_THROW(read_startup_settings(), plat::Error);
}

// Zoom, scroll and print-space values outside what their dialogs take (an edited or damaged
// file) give the defaults: a double-click zoom of 1e300 would overflow every pixel of the page.
TEST(ViewerSettings, StoredNumbersOutsideTheirRangesGiveTheDefaults) {
    OwnSettingsFile own;
    const QString zoom = QStringLiteral("描画モード関係ファクター"), print = QStringLiteral("印刷条件");
    write_setting(zoom, QStringLiteral("ダブルクリック拡大率"), QStringLiteral("1e300"));
    write_setting(zoom, QStringLiteral("最大拡大率"), QStringLiteral("-5"));
    write_setting(zoom, QStringLiteral("拡大表示範囲移動"), QStringLiteral("1e9"));
    write_setting(print, QStringLiteral("左側スペース"), QStringLiteral("-21"));
    write_setting(print, QStringLiteral("下側スペース"), QStringLiteral("1e300"));
    // This one does convert to a number, so it falls back to 5 instead of throwing as "many" does.
    write_setting(QStringLiteral("環境"), QStringLiteral("最小画素数"), QStringLiteral("-3"));
    read_startup_settings();
    const startupsettings& st = startup();
    EXPECT_DOUBLE_EQ(st.dblclickzoompercent, 400);
    EXPECT_DOUBLE_EQ(st.maxzoompercent, 500);
    EXPECT_DOUBLE_EQ(st.zoomscrollpercent, 50);
    EXPECT_DOUBLE_EQ(st.leftspacemm, 21);
    EXPECT_DOUBLE_EQ(st.bottomspacemm, 3);
    EXPECT_EQ(st.minpixelcount, 5);
    // Values inside the ranges are kept.
    write_setting(zoom, QStringLiteral("ダブルクリック拡大率"), QStringLiteral("1500"));
    // Zero is itself inside the range, so it must not be taken for a missing value.
    write_setting(print, QStringLiteral("左側スペース"), QStringLiteral("0"));
    read_startup_settings();
    EXPECT_DOUBLE_EQ(startup().dblclickzoompercent, 1500);
    EXPECT_DOUBLE_EQ(startup().leftspacemm, 0);
}

TEST(ViewerSettings, ValuesThatWouldBeStoredWronglyAreRefusedAndNothingIsWritten) {
    OwnSettingsFile own;
    // Gives the file known contents to compare with after the refusals.
    write_setting(QStringLiteral("環境"), QStringLiteral("a"), QStringLiteral("keep"));
    const QByteArray before = testsupport::readBytes(folders().settingsfilename);
    // Written as it stands, the first value would add a line of its own setting key b.
    for (const QString& value : {QStringLiteral("line1\r\nb=injected"), QStringLiteral("x\ny"), QStringLiteral("写真😀")}) {
        try {
            write_setting(QStringLiteral("環境"), QStringLiteral("a"), value);
            ADD_FAILURE() << "stored " << value.toStdString();
        } catch (const plat::Error& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Error #10195\r"))) << e.what();
        }
    }
    // Comparing bytes also catches a partial write or a rewritten line that reading key a alone
    // could miss.
    EXPECT_EQ(testsupport::readBytes(folders().settingsfilename), before);
    EXPECT_EQ(read_setting(QStringLiteral("環境"), QStringLiteral("b"), QStringLiteral("none")), QStringLiteral("none"));
}
