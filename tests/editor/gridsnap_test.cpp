/*
 * Checks how a mouse position is pulled onto a grid crossing, a line crossing, a line end or a
 * point on a line, and how grid options pass from a typed form into the shared settings and the
 * ini file and back. The Snap tests fill a one-page store and call the finders directly or through
 * showsnappoint, which chooses among them by the digits of snapflags. The dialog tests work on
 * process-wide state, the settings path and gridsnap(), so they set both before use and clear the
 * path at the end.
 */
#include "editor/editorsettings.h"
#include "editor/elementdefaults.h"
#include "editor/gridsnap.h"
#include "pageengine/pagestore.h"
#include "platform/inifile.h"

#include "pageengine/pagefixture.h"
#include "testsupport.h"

#include <gtest/gtest.h>

namespace {

struct Snap : ::testing::Test {
    pe::PageStore st;
    ed::GridSnapSettings g;
    void SetUp() override {
        // The page must exist and be the current one before line() runs, because line() appends
        // through st.current().
        st.prepare_1_page(1);
        st.pagecount = st.currentpage = 1;
    }
    // Returns a reference into the page's own layer, so a test can change colour or activity
    // afterwards and the finders see it.
    pe::tline& line(double x1, double y1, double x2, double y2, int layer = 1) {
        pe::tline& l = *st.current()->line->ll(layer).append();
        l.startxmm = x1, l.startymm = y1, l.endxmm = x2, l.endymm = y2, l.active = true;
        return l;
    }
};

// With lines every 10 mm from 0, 15 is 1.5 pitches and 25 is 2.5. Both go to 2, the even multiple,
// hence 20 and 20; rounding halves upwards would give 30 for y.
TEST_F(Snap, GridCrossingHalfwayRoundsToTheEvenMultiple) {
    g.snapflags = QStringLiteral("0001111111");
    ed::SnapQuery q;
    double x = 0, y = 0;
    // Between the lines 10 and 20 with a tolerance reaching both.
    q.x = 15, q.y = 25;
    ASSERT_TRUE(ed::find_gridkouten(g, q, 5, x, y));
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 20);
    // The nearest crossing is (10, 30), 4 mm and 1 mm away, so a tolerance of 0.5 refuses it.
    q.x = 14, q.y = 31;
    EXPECT_FALSE(ed::find_gridkouten(g, q, 0.5, x, y));
    // The fourth digit switches the grid. With it at 0 even a mouse exactly on a crossing finds
    // nothing.
    g.snapflags = QStringLiteral("1110111111");
    q.x = 10, q.y = 10;
    EXPECT_FALSE(ed::find_gridkouten(g, q, 0.5, x, y));
}

// Digits 1 to 4 of snapflags allow crossing, line end, on-line point and grid, and snaptypeno
// reports the same number. The grid is digit 4 yet is tried first, so the digits are turned off
// step by step to reach the later kinds.
TEST_F(Snap, OrderGridThenIntersectionThenEndThenOnLine) {
    // bpixelpermm 1 → tolerance 2 mm.
    line(0, 50, 100, 50);
    line(50, 0, 50, 100);
    line(51, 49.5, 51, 30);  // its end lies nearer to the mouse than the crossing
    ed::SnapQuery q;
    // The crossing (50, 50) is about 1.26 mm away and the line end (51, 49.5) about 0.22 mm. Both
    // are within 2 mm, and the crossing wins by its rank, not by distance.
    q.x = 51.2, q.y = 49.6;
    g.snapflags = QStringLiteral("1110111111");
    ed::SnapResult r = ed::showsnappoint(st, g, 1, q);
    ASSERT_TRUE(r.flagsnapped);
    EXPECT_EQ(r.snaptypeno, 1);
    EXPECT_DOUBLE_EQ(r.x, 50);
    EXPECT_DOUBLE_EQ(r.y, 50);
    g.snapflags = QStringLiteral("0110111111");
    r = ed::showsnappoint(st, g, 1, q);
    EXPECT_EQ(r.snaptypeno, 2);
    EXPECT_DOUBLE_EQ(r.y, 49.5);
    // Only on-line points remain: (20, 51) drops straight onto the horizontal line at (20, 50).
    g.snapflags = QStringLiteral("0010111111");
    q.x = 20, q.y = 51;
    r = ed::showsnappoint(st, g, 1, q);
    EXPECT_EQ(r.snaptypeno, 3);
    EXPECT_DOUBLE_EQ(r.x, 20);
    EXPECT_DOUBLE_EQ(r.y, 50);
    g.snapflags = QStringLiteral("1111111111");
    // With the four kinds on, (50, 50) is both a grid crossing and a line crossing; type 4 shows
    // that the grid goes first.
    q.x = 49.5, q.y = 50.5;
    r = ed::showsnappoint(st, g, 1, q);
    EXPECT_EQ(r.snaptypeno, 4);
    // The nearest grid crossing (80, 80) is 4 mm off on both axes and the lines are farther still,
    // so nothing is in reach.
    q.x = 84, q.y = 84;
    EXPECT_FALSE(ed::showsnappoint(st, g, 1, q).flagsnapped);
}

// The crossing (50, 50) is about 0.7 mm from the mouse, well within 2 mm. Each reason for skipping
// the vertical line is set alone, with the previous one undone first, so one cannot hide behind
// another.
TEST_F(Snap, ExcludedInactiveAndMarkColouredLinesAreSkipped) {
    line(0, 50, 100, 50);
    pe::tline& v = line(50, 0, 50, 100);
    ed::SnapQuery q;
    q.x = 50.5, q.y = 50.5;
    double x = 0, y = 0;
    v.color = 0x00EEAB;
    EXPECT_FALSE(ed::find_kouten(st, q, 2, x, y));
    v.color = 0;
    // Lines count from 1 in the order of appending, so 2 is the vertical one.
    q.excludelineno = 2;
    EXPECT_FALSE(ed::find_kouten(st, q, 2, x, y));
    q.excludelineno = 0;
    v.active = false;
    EXPECT_FALSE(ed::find_kouten(st, q, 2, x, y));
}

TEST_F(Snap, DiagonalMoveConstraintRefusesOffAxisPoints) {
    g.snapflags = QStringLiteral("0001111111");
    ed::SnapQuery q;
    q.constrained = true;
    // The nearest crossing is (30, 10), but seen from (0, 5) it is 30 across and 5 down, neither
    // level nor diagonal.
    q.rx = 0, q.ry = 5;  // horizontal movement
    q.x = 30.5, q.y = 9.5;
    double x = 0, y = 0;
    EXPECT_FALSE(ed::find_gridkouten(g, q, 2, x, y));
    // Now the reference point lies at the height of the crossing, so the same mouse position is
    // accepted.
    q.ry = 10;
    EXPECT_TRUE(ed::find_gridkouten(g, q, 2, x, y));
    // On-line point along the horizontal through the reference point.
    line(40, 0, 40, 100);
    // The point is where the line meets the horizontal through the reference, so y is 33 and not
    // the mouse's 33.2.
    q.rx = 0, q.ry = 33, q.x = 39.5, q.y = 33.2;
    ASSERT_TRUE(ed::find_senjyouten(st, q, 2, x, y));
    EXPECT_DOUBLE_EQ(x, 40);
    EXPECT_DOUBLE_EQ(y, 33);
}

TEST(GridSnapDialog, OptionsAreCheckedAndStored) {
    testsupport::TempDir dir;
    ed::element_settings_path() = dir.file(QStringLiteral("tessel4viewer.ini"));
    ed::gridsnap() = ed::GridSnapSettings();
    ed::GridSnapForm f;
    f.gridOn = true;
    f.kijuntenx = QStringLiteral("  5.0"), f.kijunteny = QStringLiteral("0"), f.pitchx = QStringLiteral("0"),
    f.pitchy = QStringLiteral("10");
    f.cb[1] = f.cb[2] = f.cb[3] = true;
    pefixture::MessageCatcher told;
    EXPECT_FALSE(ed::check_data_and_store(f, 210, 297));  // pitch 0
    // value(0) gives an empty string when no message came, so the test fails here without reading
    // past the list.
    EXPECT_EQ(told.messages.value(0), QStringLiteral("入力ミス　ピッチの横方向(mm)は0.1～1000の範囲で入力して下さい"));
    f.pitchx = QStringLiteral("5");
    // The base point is held against the sizes passed in: 300 is beyond the width of 210.
    f.kijuntenx = QStringLiteral("300");
    EXPECT_FALSE(ed::check_data_and_store(f, 210, 297));
    f.kijuntenx = QStringLiteral("5");
    f.cb[4] = true;
    f.hanarex = QStringLiteral("1.5"), f.hanarey = QStringLiteral("1");
    f.color = 0x123456;
    ASSERT_TRUE(ed::check_data_and_store(f, 210, 297));
    const QString ini = ed::element_settings_path();
    EXPECT_EQ(plat::iniRead(ini, QStringLiteral("スナップ"), QStringLiteral("flags"), QString()), QStringLiteral("1111111111"));
    EXPECT_EQ(plat::iniRead(ini, QStringLiteral("グリッド"), QStringLiteral("ピッチx"), QString()), QStringLiteral("5"));
    // Resetting the settings in memory first proves that the values checked next were read from
    // the file.
    ed::gridsnap() = ed::GridSnapSettings();
    ed::read_gridsnap_settings();
    EXPECT_TRUE(ed::gridsnap().flaggrid);
    EXPECT_EQ(ed::gridsnap().gridpitchx, 5);
    EXPECT_EQ(ed::gridsnap().hanarex, 1.5);
    EXPECT_EQ(ed::gridsnap().gridcolor, 0x123456);
    // Unchanged flags are not written again.
    plat::iniDeleteKey(ini, QStringLiteral("スナップ"), QStringLiteral("flags"));
    ASSERT_TRUE(ed::check_data_and_store(f, 210, 297));
    EXPECT_EQ(plat::iniRead(ini, QStringLiteral("スナップ"), QStringLiteral("flags"), QStringLiteral("none")), QStringLiteral("none"));
    // The path outlives this test, so it must not go on pointing into the temporary directory.
    ed::element_settings_path().clear();
}

// Every typed grid number that drives the drawing or the search gets its range, the field named;
// nothing is stored from a refused entry.
TEST(GridSnapDialog, HostileNumbersAreRefusedNamingTheField) {
    testsupport::TempDir dir;
    ed::element_settings_path() = dir.file(QStringLiteral("tessel4viewer.ini"));
    ed::gridsnap() = ed::GridSnapSettings();
    struct Case { const char* pitchx; const char* pitchy; const char* hanarex; const char* field; };
    const Case cases[] = {
        {"0.001", "10", "1", "ピッチの横方向(mm)"},
        {"1e-9", "10", "1", "ピッチの横方向(mm)"},
        {"-5", "10", "1", "ピッチの横方向(mm)"},
        {"10", "0.09", "1", "ピッチの縦方向(mm)"},
        {"10", "1e300", "1", "ピッチの縦方向(mm)"},
        {"10", "10", "1e9", "離れの横方向(mm)"},
    };
    for (const Case& c : cases) {
        ed::GridSnapForm f;
        f.gridOn = true;
        f.kijuntenx = f.kijunteny = QStringLiteral("0");
        f.pitchx = QString::fromLatin1(c.pitchx);
        f.pitchy = QString::fromLatin1(c.pitchy);
        f.cb[4] = true;
        f.hanarex = QString::fromLatin1(c.hanarex);
        f.hanarey = QStringLiteral("1");
        pefixture::MessageCatcher told;
        EXPECT_FALSE(ed::check_data_and_store(f, 210, 297)) << c.pitchx << " " << c.pitchy;
        // Just one message per refusal. This must be an ASSERT, since the next check reads element
        // 0.
        ASSERT_EQ(told.messages.size(), 1);
        EXPECT_TRUE(told.messages[0].startsWith(QStringLiteral("入力ミス　") + QString::fromUtf8(c.field)))
            << told.messages[0].toStdString();
        // 10 is the default set before the loop, so a pitch stored by any refused case would show
        // here.
        EXPECT_EQ(ed::gridsnap().gridpitchx, 10);
        EXPECT_EQ(ed::gridsnap().gridpitchy, 10);
    }
    // The ends of the ranges are taken.
    ed::GridSnapForm f;
    f.gridOn = true;
    f.kijuntenx = f.kijunteny = QStringLiteral("0");
    f.pitchx = QStringLiteral("0.1");
    f.pitchy = QStringLiteral("1000");
    EXPECT_TRUE(ed::check_data_and_store(f, 210, 297));
    ed::element_settings_path().clear();
}

// A settings file holding such numbers (written by hand or by an older program) gives the
// defaults, so the grid can neither hang the drawing nor divide by nothing.
TEST(GridSnapDialog, HostileStoredNumbersFallBackToTheDefaults) {
    testsupport::TempDir dir;
    const QString ini = dir.file(QStringLiteral("tessel4viewer.ini"));
    ed::element_settings_path() = ini;
    const QString grid = QStringLiteral("グリッド");
    // nan compares false with every number, so a check for "below the minimum or above the
    // maximum" alone would let it through.
    for (const char* bad : {"0.001", "1e-9", "0", "-3", "1e300", "nan", "inf"}) {
        plat::iniWrite(ini, grid, QStringLiteral("ピッチx"), QString::fromLatin1(bad));
        plat::iniWrite(ini, grid, QStringLiteral("ピッチy"), QString::fromLatin1(bad));
        plat::iniWrite(ini, grid, QStringLiteral("基準点x"), QStringLiteral("1e300"));
        // Start each value from fresh settings, so that nothing carries over from the previous
        // round.
        ed::gridsnap() = ed::GridSnapSettings();
        ed::read_gridsnap_settings();
        EXPECT_EQ(ed::gridsnap().gridpitchx, 10) << bad;
        EXPECT_EQ(ed::gridsnap().gridpitchy, 10) << bad;
        EXPECT_EQ(ed::gridsnap().gridkijuntenx, 0) << bad;
        // The editor settings read the same keys by their own route, through the reader passed in,
        // and must fall back to the same defaults.
        const ed::EditorSettings s = ed::read_editor_settings(
            [&](const QString& sec, const QString& key, const QString& def) { return plat::iniRead(ini, sec, key, def); });
        EXPECT_EQ(s.gridpitchxmm, 10) << bad;
        EXPECT_EQ(s.gridpitchymm, 10) << bad;
        EXPECT_EQ(s.gridbasexmm, 0) << bad;
    }
    ed::element_settings_path().clear();
}

}  // namespace
