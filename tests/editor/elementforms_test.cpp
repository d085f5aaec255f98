/*
 * Drives the check functions behind the element dialogs: a form struct is filled with texts as a
 * user would type them, handed to a check function together with an element or a page, and the
 * outcome is compared. A check either writes the form into the element and returns true, or
 * returns false, sends a message to the page engine's sink and leaves the element as it was. Bulk
 * checks take a page and selection keys, and an empty field there means "leave this value alone".
 * The message sink, the settings path and the editor's defaults are global, so a test that touches
 * the first two holds a Messages or Settings object for its duration.
 */
#include "editor/elementdefaults.h"
#include "editor/elementforms.h"
#include "pageengine/engine.h"
#include "pageengine/message.h"
#include "pageengine/pagetext.h"
#include "platform/inifile.h"

#include "testsupport.h"

#include <gtest/gtest.h>

namespace {

// Collects the refusal messages of the forms.
struct Messages {
    QStringList seen;
    pe::MessageSink old;
    // The sink writes into this very object through the captured this, so it must not be copied or
    // moved while it lives. A test that checks several refusals in one go clears seen in between
    // or reads last().
    Messages() { old = pe::setMessageSink([this](const QString& t) { seen << t; }); }
    ~Messages() { pe::setMessageSink(old); }
};

// Points the editor's settings file at a temporary folder, so that standard values and options
// written by a test can be read back there. Only the path is reset at the end; values the editor
// holds in memory stay changed.
struct Settings {
    testsupport::TempDir dir;
    Settings() { ed::element_settings_path() = dir.file(QStringLiteral("tessel4viewer.ini")); }
    // The destructor body runs before dir is destroyed, so the global path is emptied while the
    // folder still exists.
    ~Settings() { ed::element_settings_path().clear(); }
    QString read(const QString& s, const QString& k) const {
        // The marker returned for a missing key lets a test tell "never written" from "written as
        // an empty value".
        return plat::iniRead(ed::element_settings_path(), s, k, QStringLiteral("<none>"));
    }
};

pe::tline sampleLine() {
    pe::tline l;
    l.startxmm = 10, l.startymm = 20, l.endxmm = 110, l.endymm = 20, l.width = 0.5, l.color = 0x123456;
    l.flagyajirusi = {false, true, false};
    l.yajirusino = 1, l.yalength = 5, l.yakakudo = 40;
    l.jissen = {0, 100, 0, 0};
    l.active = true;
    return l;
}

TEST(LineForm, ZeroLengthRefusedAndOneLineWritten) {
    Messages m;
    pe::tline l = sampleLine();
    ed::LineForm f = ed::line_form_of(l);
    // Both end texts are copied from the start, which makes the length zero while each field by
    // itself stays valid.
    f.endx = f.startx;
    f.endy = f.starty;
    EXPECT_FALSE(ed::check_and_change_pagelineinput(f, l));
    // value(0) gives an empty string when no message came, so a missing message fails the
    // comparison instead of reading past the end of the list.
    EXPECT_EQ(m.seen.value(0), QStringLiteral("長さが０の線は受け付けません。"));
    EXPECT_EQ(l.endxmm, 110);
    // The form is read anew from the line, which the refusal left intact, to drop the zero length.
    f = ed::line_form_of(l);
    f.width = QStringLiteral("1.5");
    // Index 0 at both ends means no arrow; it clears flags 1 and 2, of which the sample line had
    // flag 1 set.
    f.startIndex = 0;
    f.endIndex = 0;
    f.tokusyuVisible = false;
    ASSERT_TRUE(ed::check_and_change_pagelineinput(f, l));
    EXPECT_EQ(l.width, 1.5);
    EXPECT_FALSE(l.flagyajirusi[1] || l.flagyajirusi[2]);
    EXPECT_EQ(l.yalength, 5);  // arrows hidden: shape kept
}

TEST(LineForm, EmptyBulkChangesNothing) {
    pe::tlinePage page;
    for (int i = 0; i < 2; ++i) *page.ll(3).append() = sampleLine();
    ed::LineForm f;  // bulk start: everything empty, the arrow box shown with its starting texts
    f.tokusyuVisible = true;
    // These starting texts differ from the 5 and 40 stored in the lines, so they would show if the
    // bulk change took them for typed values.
    f.yalength = QStringLiteral("  3.0");
    f.yakakudo = QStringLiteral("30");
    f.jissen = {0, 0.01, 0, 0};
    f.kuuhaku = {0, 100, 100, 100};
    // A key is made of layer and element number, and numbers count from 1 as in element(3, 1).
    const QStringList keys{pe::selection_key(3, 1), pe::selection_key(3, 2)};
    ASSERT_TRUE(ed::check_and_change_pagelineinput2(f, page, keys));
    for (int n = 1; n <= 2; ++n) {
        const pe::tline& l = *page.element(3, n);
        EXPECT_EQ(l.yajirusino, 1);
        EXPECT_EQ(l.yalength, 5);
        EXPECT_EQ(l.yakakudo, 40);
        EXPECT_EQ(l.jissen[1], 100);
        EXPECT_EQ(l.color, 0x123456);
        EXPECT_EQ(l.startxmm, 10);
    }
    f.color = 0xFF;
    f.startx = QStringLiteral("5");
    // Choosing an arrow end and kind makes the box count. The length text "  3.0" was ignored in
    // the first call; now it is read, leading spaces included, and both lines get 3 in place of 5.
    f.endIndex = 1;
    f.yajirusino = 2;
    ASSERT_TRUE(ed::check_and_change_pagelineinput2(f, page, keys));
    EXPECT_EQ(page.element(3, 2)->color, 0xFF);
    EXPECT_EQ(page.element(3, 2)->startxmm, 5);
    EXPECT_EQ(page.element(3, 2)->yajirusino, 2);
    EXPECT_EQ(page.element(3, 2)->yalength, 3);
}

// The standard button stores the form as the default for new lines, in the settings file and in
// memory alike.
TEST(LineForm, StandardButtonWritesHexColour) {
    Settings s;
    ed::LineForm f = ed::line_form_of(sampleLine());
    f.color = 0xAB12;
    f.tokusyuVisible = false;
    ASSERT_TRUE(ed::line_standard(f));
    // The colour is written as $ and hex digits without leading zeros: 0xAB12 gives $AB12, not
    // $00AB12.
    EXPECT_EQ(s.read(QStringLiteral("直線標準値"), QStringLiteral("色")), QStringLiteral("$AB12"));
    // With the arrow box hidden its fields are not written at all, so the key is missing rather
    // than empty.
    EXPECT_EQ(s.read(QStringLiteral("直線標準値"), QStringLiteral("矢長さ")), QStringLiteral("<none>"));
    // The key numbers run one behind the array: the key ending in ０ holds jissen[1], which is 100,
    // and not jissen[0], which is 0.
    EXPECT_EQ(s.read(QStringLiteral("直線標準値"), QStringLiteral("実線部０")), QStringLiteral("100"));
    // The default in memory follows at once, without the settings being read again.
    EXPECT_EQ(ed::hyoujunti().line.color, 0xAB12);
}

TEST(SyamojiForm, AnglesAndHeights) {
    Messages m;
    struct Case {
        const char* angle;
        const char* height;
        bool ok;
        // Full turns are accepted and stored as 0, while -30 stays -30 and is not turned into 330.
        // For the refused rows stored is a filler that nothing compares.
        double stored;
    } cases[] = {{"360", "1", true, 0}, {"-360", "3", true, 0}, {"360.5", "3", false, 0}, {"45", "0.9", false, 0},
                 {"-30", "2", true, -30}};
    for (const Case& c : cases) {
        pe::tsyamoji s;
        ed::SyamojiForm f;
        f.text = QStringLiteral("あいう");
        f.left = QStringLiteral("10"), f.top = QStringLiteral("10");
        f.height = QString::fromLatin1(c.height);
        f.angle = QString::fromLatin1(c.angle);
        f.fontname = QStringLiteral("ＭＳ 明朝");
        EXPECT_EQ(ed::check_and_change_syamoji(f, s), c.ok) << c.angle << " " << c.height;
        if (c.ok) {
            EXPECT_EQ(s.kakudo, c.stored);
            // The test gives no width; the check has to work it out from the text, font and
            // height.
            EXPECT_GT(s.widthmm, 0);
            EXPECT_TRUE(s.active);
        }
    }
}

TEST(BoxForms, MinimumSizesAndExplode) {
    Messages m;
    ed::BoxForm f;
    f.left = QStringLiteral("10"), f.top = QStringLiteral("20"), f.width = QStringLiteral("0.5"),
    f.height = QStringLiteral("30");
    f.wakuwidth = QStringLiteral("0.4"), f.marumi = QStringLiteral("0");
    f.style = 1;
    f.linecolor = 0xFF;
    pe::trectangle r;
    // A rectangle may be 0.5 mm wide; the same numbers are refused for an ellipse just below. The
    // dialogs share BoxForm, and the ellipse flag tells which one is meant.
    EXPECT_TRUE(ed::check_and_change_rectangle(f, r));
    pe::tellipse e;
    f.ellipse = true;
    EXPECT_FALSE(ed::check_and_change_ellipse(f, e));
    f.ellipse = false;
    pe::trectanglePage rp;
    *rp.ll(1).append() = r;
    ed::BoxForm bulk;
    bulk.width = QStringLiteral("0.5");
    // The bulk change is stricter than the single dialog: a typed width of 0.5 is refused here
    // although the rectangle already has it.
    EXPECT_FALSE(ed::check_and_change_rectangle2(bulk, rp, {pe::selection_key(1, 1)}));
    bulk.width.clear();
    bulk.left = QStringLiteral("50");
    ASSERT_TRUE(ed::check_and_change_rectangle2(bulk, rp, {pe::selection_key(1, 1)}));
    // A new left edge moves the box and keeps its width: 50 + 0.5 = 50.5.
    EXPECT_EQ(rp.element(1, 1)->x1mm, 50);
    EXPECT_DOUBLE_EQ(rp.element(1, 1)->x2mm, 50.5);

    // Explode: refused with a fill, four solid lines in the order top, bottom, left, right otherwise.
    pe::tlinePage lines;
    // r itself is still 0.5 mm wide. The lines expected below end at x = 110, so breaking up goes
    // by what stands in the form and not by the stored rectangle.
    f.width = QStringLiteral("100");
    f.style = 0;
    EXPECT_FALSE(ed::explode_rectangle(f, r, lines, 2));
    EXPECT_EQ(lines.ll(2).count(), 0);
    f.style = 1;
    ASSERT_TRUE(ed::explode_rectangle(f, r, lines, 2));
    ASSERT_EQ(lines.ll(2).count(), 4);
    // From the form: right is 10 + 100 = 110 and bottom is 20 + 30 = 50. Each row holds start x,
    // start y, end x, end y.
    const double expect[4][4] = {{10, 20, 110, 20}, {10, 50, 110, 50}, {10, 20, 10, 50}, {110, 20, 110, 50}};
    for (int i = 0; i < 4; ++i) {
        const pe::tline& l = *lines.element(2, i + 1);
        EXPECT_EQ(l.startxmm, expect[i][0]);
        EXPECT_EQ(l.startymm, expect[i][1]);
        EXPECT_EQ(l.endxmm, expect[i][2]);
        EXPECT_EQ(l.endymm, expect[i][3]);
        // A solid line is a dash of 100 followed by a gap of 0.
        EXPECT_EQ(l.jissen[1], 100);
        EXPECT_EQ(l.kuuhaku[1], 0);
        EXPECT_EQ(l.color, 0xFF);
        EXPECT_DOUBLE_EQ(l.width, 0.4);
    }
    // The rectangle is switched off once its lines exist; otherwise both would be drawn on top of
    // each other.
    EXPECT_FALSE(r.active);
}

TEST(MojiForm, NewTextWidthRule) {
    Messages m;
    // Stands in for real font measuring with 2 mm per character, so that the expected widths do
    // not depend on installed fonts.
    auto width = [](const QString& t, const QString&, int, bool, double) { return t.size() * 2.0; };
    ed::MojiForm f;
    // 0 opens the dialog for a new text, 2 (further down) for one that exists.
    f.opening = 0;
    f.text = QStringLiteral("abcd");
    f.left = QStringLiteral("1"), f.top = QStringLiteral("2"), f.height = QStringLiteral("3.5");
    f.fontindex = 1, f.mode = 3, f.style = 0;
    pe::tmoji t;
    ASSERT_TRUE(ed::check_and_change_pagemoji(f, t, width));
    // The width of a new text is the measured one plus 5 % and 1 mm: four characters measure 8 mm,
    // which gives 9.4.
    EXPECT_DOUBLE_EQ(t.widthmm, 8 * 1.05 + 1);
    EXPECT_EQ(t.fontname, QStringLiteral("ＭＳ ゴシック"));
    // An existing centred text keeps the typed width; a left-aligned one grows to fit.
    f.opening = 2;
    f.originaltext = QStringLiteral("ab");
    f.width = QStringLiteral("5");
    f.mode = 2;
    ASSERT_TRUE(ed::check_and_change_pagemoji(f, t, width));
    EXPECT_DOUBLE_EQ(t.widthmm, 5);
    // Same typed width of 5, but mode 0 is left-aligned: the text needs 9.4 mm and the width grows
    // to that.
    f.mode = 0;
    ASSERT_TRUE(ed::check_and_change_pagemoji(f, t, width));
    EXPECT_DOUBLE_EQ(t.widthmm, 9.4);
    f.height = QStringLiteral("0.99");
    EXPECT_FALSE(ed::check_and_change_pagemoji(f, t, width));
    EXPECT_EQ(m.seen.last(), QStringLiteral("1mm以下の文字高は受け付けません。"));
    // The height is now exactly at the limit and valid, so the refusal that follows comes from
    // font index 2. The same is done before the text check: the font is put right first.
    f.height = QStringLiteral("1");
    f.fontindex = 2;
    EXPECT_FALSE(ed::check_and_change_pagemoji(f, t, width));
    f.fontindex = 0;
    // & followed by $ inside a text is refused, as the page text uses these characters for its
    // separators.
    f.text = QStringLiteral("a&$b");
    EXPECT_FALSE(ed::check_and_change_pagemoji(f, t, width));
    // After three refusals in a row the element still holds the text of the last accepted call.
    EXPECT_EQ(t.text, QStringLiteral("abcd"));
}

// A text or table cell with a line break would end the page's line in a template file: the
// dialogs refuse it and the element keeps its text.
TEST(MojiForm, LineBreaksInTextsAndCellsAreRefused) {
    Messages m;
    auto width = [](const QString& t, const QString&, int, bool, double) { return t.size() * 2.0; };
    // A line feed, a carriage return with line feed, and a lone carriage return at the very end.
    // The pair must give one message, not two, as the size check below shows.
    for (const char* typed : {"上\n下", "上\r\n下", "上\r"}) {
        ed::MojiForm f;
        f.opening = 0;
        f.text = QString::fromUtf8(typed);
        f.left = QStringLiteral("1"), f.top = QStringLiteral("2"), f.height = QStringLiteral("3.5");
        f.fontindex = 1, f.mode = 3, f.style = 0;
        pe::tmoji t;
        t.text = QStringLiteral("元");
        m.seen.clear();
        EXPECT_FALSE(ed::check_and_change_pagemoji(f, t, width)) << typed;
        EXPECT_EQ(t.text, QStringLiteral("元"));
        ASSERT_EQ(m.seen.size(), 1);
        EXPECT_TRUE(m.seen[0].contains(QStringLiteral("改行"))) << m.seen[0].toStdString();

        ed::HyouForm h;
        // A table of one row and one column with valid measures, so the cell's text is the one
        // thing left to refuse.
        h.left = h.top = QStringLiteral("10"), h.width = h.height = QStringLiteral("40");
        h.waku = QStringLiteral("0.3"), h.sen = QStringLiteral("0.1"), h.mojisize = QStringLiteral("3.5");
        h.retu = h.gyou = QStringLiteral("1");
        h.colwidths = {40};
        h.rowheights = {40};
        h.cells = {QString::fromUtf8(typed)};
        pe::thyou table;
        m.seen.clear();
        EXPECT_FALSE(ed::check_and_change_hyou(h, table)) << typed;
        ASSERT_EQ(m.seen.size(), 1);
        // The search stops after 上 because the line break follows there in the quoted cell.
        EXPECT_TRUE(m.seen[0].contains(QStringLiteral("升目「上"))) << m.seen[0].toStdString();
    }
}

// Drawings and templates keep their texts in CP932: a character it lacks or changes is refused
// at the field, named, and the element keeps its text.
TEST(MojiForm, CharactersTheDrawingFileCannotKeepAreRefusedNamed) {
    Messages m;
    auto width = [](const QString& t, const QString&, int, bool, double) { return t.size() * 2.0; };
    const struct {
        const char* typed;
        const char* named;
    } cases[] = {{"1〜2", "「〜」(U+301C)"}, {"−5", "「−」(U+2212)"}, {"café", "「é」(U+00E9)"}, {"𠮷野", "「𠮷」(U+20BB7)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ed::MojiForm f;
        f.opening = 0;
        f.text = QString::fromUtf8(c.typed);
        f.left = QStringLiteral("1"), f.top = QStringLiteral("2"), f.height = QStringLiteral("3.5");
        f.fontindex = 1, f.mode = 3, f.style = 0;
        pe::tmoji t;
        t.text = QStringLiteral("元");
        m.seen.clear();
        EXPECT_FALSE(ed::check_and_change_pagemoji(f, t, width));
        EXPECT_EQ(t.text, QStringLiteral("元"));
        ASSERT_EQ(m.seen.size(), 1);
        EXPECT_TRUE(m.seen[0].contains(QStringLiteral("文字列に") + QString::fromUtf8(c.named))) << m.seen[0].toStdString();
        // This function reports more than separators: it is also true for characters the file
        // cannot hold.
        EXPECT_TRUE(ed::has_pagetext_separator(f.text));

        // The row comes before the column in the arguments. The result is the message itself, and
        // an empty string means the cell is fine.
        const QString why = ed::table_cell_problem(QString::fromUtf8(c.typed), 2, 3);
        EXPECT_TRUE(why.contains(QStringLiteral("表の2行3列目の升目の文字列に") + QString::fromUtf8(c.named))) << why.toStdString();
    }
    // What CP932 keeps as it is passes.
    EXPECT_FALSE(ed::has_pagetext_separator(QStringLiteral("1～2 －5 ■")));
    EXPECT_TRUE(ed::table_cell_problem(QStringLiteral("1～2"), 1, 1).isEmpty());
}

TEST(MojiForm, ContinuousModeKeptForTheRunAndWritten) {
    Settings ini;
    // The mode is a global, so the test sets a known start that differs from the first choice.
    ed::mojirenzokuinputmode() = ed::kRenzokuBelow;
    ed::choose_mojirenzoku_mode(ed::kRenzokuByMouse);
    EXPECT_EQ(ed::mojirenzokuinputmode(), ed::kRenzokuByMouse);
    EXPECT_EQ(ini.read(QStringLiteral("環境"), QStringLiteral("一行文字連続入力モード")), QStringLiteral("2"));
    // Not an item of the list: mode and file stay.
    for (int bad : {-1, 3}) {
        ed::choose_mojirenzoku_mode(bad);
        EXPECT_EQ(ed::mojirenzokuinputmode(), ed::kRenzokuByMouse) << bad;
        EXPECT_EQ(ini.read(QStringLiteral("環境"), QStringLiteral("一行文字連続入力モード")), QStringLiteral("2")) << bad;
    }
    ed::choose_mojirenzoku_mode(ed::kRenzokuRight);
    EXPECT_EQ(ini.read(QStringLiteral("環境"), QStringLiteral("一行文字連続入力モード")), QStringLiteral("1"));
    // The global outlives the test, so it is set back for the tests that run after this one.
    ed::mojirenzokuinputmode() = ed::kRenzokuBelow;
}

TEST(TagyouForm, SizesTipAndPoints) {
    Messages m;
    EXPECT_EQ(ed::getfontpoint(0), 8);  // the entry "5"
    EXPECT_EQ(ed::getfontpoint(15), 72);
    // Indexes past the end of the size list give the largest size and negative ones the smallest,
    // so no index reads outside the list.
    EXPECT_EQ(ed::getfontpoint(19), 72);
    EXPECT_EQ(ed::getfontpoint(-1), 8);
    double px = 0, py = 0;
    // The box starts at x = 25 and the margin at 5, a distance of exactly 20, which still counts
    // as near. The tip then goes 15 mm beyond the lower right corner: 60 + 15 = 75 and 130 + 15 =
    // 145.
    ed::propose_callout_tip(25, 100, 60, 130, 5, 5, px, py);  // within 20 mm of the left margin
    EXPECT_EQ(px, 75);
    EXPECT_EQ(py, 145);
    // At x = 50 there is room on the left, so the tip goes 15 mm outside the upper left corner: 50
    // - 15 = 35 and 100 - 15 = 85.
    ed::propose_callout_tip(50, 100, 60, 130, 5, 5, px, py);
    EXPECT_EQ(px, 35);
    EXPECT_EQ(py, 85);

    ed::TagyouForm f;
    f.left = QStringLiteral("10"), f.top = QStringLiteral("10"), f.width = QStringLiteral("4.9"),
    f.height = QStringLiteral("20");
    f.spacemm = QStringLiteral("5"), f.spacemm2 = QStringLiteral("0");
    f.ul = 0, f.haikei = 0, f.waku = 0;
    pe::ttagyoumoji t;
    EXPECT_FALSE(ed::check_and_change_tagyoumoji(f, t));
    f.width = QStringLiteral("5");
    ASSERT_TRUE(ed::check_and_change_tagyoumoji(f, t));
    EXPECT_EQ(t.linewidthmm, 0);
    pe::ttagyoumojiPage page;
    *page.ll(1).append() = t;
    ed::TagyouForm bulk;
    // The bulk limit is 10 mm where the single dialog takes 5, so 9.9 is refused although the
    // stored box is only 5 mm wide.
    bulk.width = QStringLiteral("9.9");
    EXPECT_FALSE(ed::check_and_change_tagyoumoji2(bulk, page, {pe::selection_key(1, 1)}));
    bulk.width = QStringLiteral("10");
    ASSERT_TRUE(ed::check_and_change_tagyoumoji2(bulk, page, {pe::selection_key(1, 1)}));
    // The left edge stays at 10 and the right edge follows the new width: 10 + 10 = 20.
    EXPECT_EQ(page.element(1, 1)->x2mm, 20);
}

TEST(HyouForm, FractionsCellsAndExplode) {
    Messages m;
    ed::HyouForm f;
    f.left = QStringLiteral("10"), f.top = QStringLiteral("10"), f.width = QStringLiteral("90"),
    f.height = QStringLiteral("40");
    f.waku = QStringLiteral("0.3"), f.sen = QStringLiteral("0.1"), f.mojisize = QStringLiteral("3.5");
    f.retu = QStringLiteral("3"), f.gyou = QStringLiteral("2");
    f.fontindex = 0;
    // Column widths are on the grid's own scale and only their proportions count: 60 of 180 is
    // stored as 0.3333, while the table itself is 90 mm wide.
    f.colwidths = {60, 60, 60};
    f.rowheights = {18, 18};
    // Cells run row by row, three to a row. The empty second one must keep its place, which shows
    // as two $%# in a row in the joined string.
    f.cells = {QStringLiteral("a"), QString(), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e"),
               QStringLiteral("f")};
    pe::thyou h;
    ASSERT_TRUE(ed::check_and_change_hyou(f, h));
    EXPECT_EQ(h.rcolwidths, QStringLiteral(" 0.3333$#& 0.3333$#& 0.3333$#&"));
    EXPECT_EQ(h.rrowheights, QStringLiteral(" 0.5000$#& 0.5000$#&"));
    EXPECT_EQ(h.mojigun, QStringLiteral("a$%#$%#c$%#d$%#e$%#f$%#"));
    EXPECT_EQ(h.totalwidths, 180);
    // A cell closing with "&" would break the page text once joined: refused, naming the cell.
    {
        ed::HyouForm amp = f;
        // Joined, the cell would read "R&$%#" and so contain &$, the pair that a one-line text
        // refuses as well.
        amp.cells[3] = QStringLiteral("R&");
        pe::thyou kept = h;
        m.seen.clear();
        EXPECT_FALSE(ed::check_and_change_hyou(amp, kept));
        ASSERT_EQ(m.seen.size(), 1);
        EXPECT_TRUE(m.seen[0].contains(QStringLiteral("「R&」")));
        EXPECT_EQ(kept.mojigun, h.mojigun);
        amp.cells[3] = QStringLiteral("R&D");  // inside a cell it is fine
        EXPECT_TRUE(ed::check_and_change_hyou(amp, kept));
    }

    pe::tlinePage lines;
    pe::tmojiPage texts;
    ASSERT_TRUE(ed::bunkai(h, lines, texts, 4));
    // Four frame lines, two lines between three columns and one between two rows: 4 + 2 + 1 = 7.
    EXPECT_EQ(lines.ll(4).count(), 7);
    // One text for each cell, the empty one included, so text numbers and cell numbers agree.
    ASSERT_EQ(texts.ll(4).count(), 6);
    EXPECT_FALSE(h.active);
    // The row lines come right after the four frame lines. Half of 40 mm below the top edge is 10
    // + 20 = 30.
    EXPECT_DOUBLE_EQ(lines.element(4, 5)->startymm, 30);  // the one inner row line
    EXPECT_DOUBLE_EQ(lines.element(4, 5)->width, 0.1);
    const pe::tmoji& t = *texts.element(4, 4);  // row 2, column 1
    EXPECT_EQ(t.text, QStringLiteral("d"));
    // The text is set in by 5 % of its column: 90 * 0.3333 is 29.997 mm, so it starts about 1.5 mm
    // inside. The stored, rounded share is used and not an exact third.
    EXPECT_NEAR(t.leftmm, 10 + 90 * 0.3333 * 0.05, 1e-9);
    // Centred in the height of the row: it starts at 30 and is 20 high, the text is 3.5, so 8.25
    // mm remain above it.
    EXPECT_NEAR(t.topmm, 30 + (20 - 3.5) / 2, 1e-9);
    EXPECT_EQ(t.mode, 2);

    struct Case {
        const char* retu;
        bool ok;
    } cases[] = {{"200", true}, {"201", false}, {"0", false}, {"x", false}};
    for (const Case& c : cases) {
        f.retu = QString::fromLatin1(c.retu);
        // 201 widths and 201 * 2 cells are supplied in every round, enough even for the refused
        // count, so "201" fails for its number and not for lack of entries. Spare entries do no
        // harm, as "200" shows.
        f.colwidths.assign(201, 60);
        f.cells = QStringList();
        for (int i = 0; i < 402; ++i) f.cells << QString();
        EXPECT_EQ(ed::check_and_change_hyou(f, h), c.ok) << c.retu;
    }
}

// 分解 makes each cell a one-line text. A cell the form takes stands as that text too, so the page
// text (each undo step) can be written after 分解; one it could not hold is refused naming its row
// and column, and the table stays as it was.
TEST(HyouForm, EveryCellTheFormTakesStandsAsTheTextBreakingUpMakes) {
    Messages m;
    const struct {
        const char* cell;
        // A cell is refused when it closes with & or # or contains the cell separator $%#, which
        // would split it in two. A single $ or % at the end is accepted, and so is & inside the
        // cell.
        bool taken;
    } cases[] = {{"単価$#", false}, {"#", false},   {"a&", false},         {"&", false},   {"a$%#b", false},
                 {"%#", false},     {"単価$", true}, {"100$ & 50%", true}, {"R&D", true}, {"$", true}, {"%", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        const QString cell = QString::fromUtf8(c.cell);
        ed::HyouForm f;
        f.left = f.top = QStringLiteral("10"), f.width = QStringLiteral("80"), f.height = QStringLiteral("20");
        f.waku = QStringLiteral("0.3"), f.sen = QStringLiteral("0.1"), f.mojisize = QStringLiteral("3.5");
        f.retu = QStringLiteral("2"), f.gyou = QStringLiteral("2");
        f.colwidths = {40, 40};
        f.rowheights = {20, 20};
        f.cells = {QStringLiteral("品名"), QStringLiteral("数量"), QStringLiteral("鋼材"), cell};
        pe::Engine e;
        pe::thyou& h = *e.store.current()->hyou->ll(3).append();
        // A recognisable old content, to prove that a refused form leaves the table's cells alone.
        h.mojigun = QStringLiteral("元$%#");
        m.seen.clear();
        const bool taken = ed::check_and_change_hyou(f, h);
        EXPECT_EQ(taken, c.taken);
        if (!taken) {
            ASSERT_EQ(m.seen.size(), 1);
            EXPECT_TRUE(m.seen[0].contains(QStringLiteral("2行2列目"))) << m.seen[0].toStdString();
            EXPECT_TRUE(m.seen[0].contains(QStringLiteral("「") + cell + QStringLiteral("」"))) << m.seen[0].toStdString();
            EXPECT_EQ(h.mojigun, QStringLiteral("元$%#"));
            continue;
        }
        // Lines and texts go to the same page the table is on, so the page text made next contains
        // what the breaking up produced.
        ASSERT_TRUE(ed::bunkai(h, *e.store.current()->line, *e.store.current()->moji, 3));
        const QString text = pe::make_string_from_byougagamen(e.store, 1);
        pe::Engine back;
        // The text is read into a second, fresh engine; whatever is found there has survived
        // writing and reading.
        pe::make_byougagamen_from_string(back, false, text);
        ASSERT_EQ(back.store.current()->moji->ll(3).count(), 4);
        // at() counts from 1, so this is the fourth text, from row 2, column 2. It must come back
        // character for character.
        EXPECT_EQ(back.store.current()->moji->ll(3).at(4)->text, cell);
        EXPECT_TRUE(m.seen.isEmpty()) << m.seen.join('|').toStdString();
    }
}

// A table kept from before with a cell a one-line text cannot hold is not broken up: the refusal
// names the cell, and the page keeps the table and gains nothing.
TEST(HyouForm, BreakingUpAKeptTableWithACellNoTextCanHoldIsRefused) {
    Messages m;
    pe::Engine e;
    // The fields are set directly because the form would refuse this cell. Split at $%#, the third
    // of the four cells is 単価$#, which is row 2, column 1.
    pe::thyou& h = *e.store.current()->hyou->ll(2).append();
    h.x1mm = 10, h.y1mm = 10, h.x2mm = 90, h.y2mm = 30, h.gyousuu = 2, h.retusuu = 2, h.wakumm = 0.3, h.senmm = 0.1;
    h.mojisizemm = 3.5, h.fontname = QStringLiteral("ＭＳ 明朝");
    h.rcolwidths = QStringLiteral(" 0.5000$#& 0.5000$#&"), h.rrowheights = QStringLiteral(" 0.5000$#& 0.5000$#&");
    h.mojigun = QStringLiteral("品名$%#単価$%#単価$#$%#100$%#"), h.active = true;
    EXPECT_FALSE(ed::bunkai(h, *e.store.current()->line, *e.store.current()->moji, 2));
    ASSERT_EQ(m.seen.size(), 1);
    EXPECT_TRUE(m.seen[0].contains(QStringLiteral("2行1列目"))) << m.seen[0].toStdString();
    EXPECT_TRUE(h.active);
    // The bad cell is the third, yet no line and no text was added: the cells have to be checked
    // before the first element is appended.
    EXPECT_EQ(e.store.current()->line->ll(2).count(), 0);
    EXPECT_EQ(e.store.current()->moji->ll(2).count(), 0);
    EXPECT_NO_THROW(pe::make_string_from_byougagamen(e.store, 1));
}

TEST(GazouForm, CutOutFromDragAndBack) {
    const ed::CutOut c = ed::cut_from_drag(3770, 1885, 0, 10, 10, 110, 60);
    // Cuts are thousandths of the displayed picture. The results fit a display of a tenth of the
    // size, 377 by 188.5: 10 / 377 gives 27, 110 / 377 gives 292, 10 / 188.5 gives 53 and 60 /
    // 188.5 gives 318.
    EXPECT_EQ(c.rleft, 27);
    EXPECT_EQ(c.rtop, 53);
    EXPECT_EQ(c.rright, 292);
    EXPECT_EQ(c.rbottom, 318);
    // Goes through the four quarter turns, from drag to cut and back to the display. Rounding to
    // whole thousandths and whole pixels loses a little, hence the tolerance of 1.
    for (int rot = 0; rot < 4; ++rot) {
        int Wd = 0, Hd = 0;
        ed::display_size(3770, 1885, rot, Wd, Hd);
        const ed::CutOut r = ed::cut_from_drag(3770, 1885, rot, 20, 30, 120, 90);
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        ed::cut_to_display(r, 3770, 1885, Wd, Hd, rot, x1, y1, x2, y2);
        EXPECT_NEAR(x1, 20, 1) << rot;
        EXPECT_NEAR(y1, 30, 1) << rot;
        EXPECT_NEAR(x2, 120, 1) << rot;
        EXPECT_NEAR(y2, 90, 1) << rot;
    }
    // A drag beyond the display stays within the picture.
    const ed::CutOut far = ed::cut_from_drag(3770, 1885, 0, 10, 10, 900, 700);
    EXPECT_EQ(far.rright, 1000);
    EXPECT_EQ(far.rbottom, 1000);
}

TEST(GazouForm, SizesAndOrder) {
    Messages m;
    pe::tgazoupage page;
    for (int i = 0; i < 3; ++i) {
        pe::tgazou& g = *page.append();
        g.filename = QStringLiteral("p%1.jpg").arg(i + 1);
        // Set on the first picture alone and not through the form, so it shows whether the whole
        // picture moves or just its file name.
        g.flagstretch = i == 0;
        g.active = true;
    }
    ed::GazouForm f;
    f.left = QStringLiteral("1"), f.top = QStringLiteral("1"), f.width = QStringLiteral("2.9"),
    f.height = QStringLiteral("10");
    f.filename = QStringLiteral("p1.jpg");
    EXPECT_FALSE(ed::check_and_change_pagegazou(f, page, 1, QStringLiteral("blank.jpg")));
    f.width = QStringLiteral("3");
    // Sends the picture to the end of the order: p1 goes from place 1 to place 3 and p2 moves up
    // to place 1. Numbers held by a caller are out of date afterwards, so the next call uses 3.
    f.zengo = 1;
    ASSERT_TRUE(ed::check_and_change_pagegazou(f, page, 1, QStringLiteral("blank.jpg")));
    EXPECT_EQ(page.nn(3)->filename, QStringLiteral("p1.jpg"));
    EXPECT_TRUE(page.nn(3)->flagstretch);
    EXPECT_EQ(page.nn(1)->filename, QStringLiteral("p2.jpg"));
    EXPECT_FALSE(page.nn(1)->flagstretch);
    // The cut is switched on while its fields are still as the form was constructed, and that is
    // refused.
    f.cutOn = true;
    EXPECT_FALSE(ed::check_and_change_pagegazou(f, page, 3, QStringLiteral("blank.jpg")));
}

TEST(EditorOptions, RangesAndRestart) {
    Messages m;
    Settings s;
    ed::EditorOptions o;
    ed::OptionsForm f{QStringLiteral("500"), QStringLiteral("1500"), 1, 5};
    // Starts as true so that the false below proves the check sets it in both directions.
    bool restart = true;
    ASSERT_TRUE(ed::check_and_change_data(f, o, restart));
    EXPECT_FALSE(restart);
    EXPECT_EQ(o.dblclickzoompercent, 1500);
    f.pixels = 0;
    EXPECT_FALSE(ed::check_and_change_data(f, o, restart));
    EXPECT_EQ(m.seen.last(), QStringLiteral("最小画素数は１万画素以下には設定できません"));
    f.pixels = 1001;
    EXPECT_FALSE(ed::check_and_change_data(f, o, restart));
    EXPECT_EQ(m.seen.last(), QStringLiteral("入力エラー。最小画素数は1000（1000万画素）以下の値でなければいけません。"));
    // The pixel count is valid again, so the refusal that follows is due to the zoom, one above
    // its limit of 5000.
    f.pixels = 8;
    f.maxzoom = QStringLiteral("5001");
    EXPECT_FALSE(ed::check_and_change_data(f, o, restart));
    f.maxzoom = QStringLiteral("5000");
    ASSERT_TRUE(ed::check_and_change_data(f, o, restart));
    // Since the last accepted form both the pixel count and the largest zoom have changed, and the
    // call asks for a restart.
    EXPECT_TRUE(restart);
    EXPECT_EQ(s.read(QStringLiteral("環境"), QStringLiteral("最小画素数")), QStringLiteral("8"));
}

}  // namespace

// Hostile numbers typed into the line dialog, one at a time into a good form: each is refused
// with its field named and the line keeps what it had; the ends of the ranges are taken.
TEST(LineForm, HostileNumbersAreRefusedNamingTheField) {
    // The pointer to member lets one loop spoil a different field in each round while the others
    // keep good values.
    struct Case { QString ed::LineForm::*field; const char* text; const char* named; };
    const Case cases[] = {
        {&ed::LineForm::endx, "1e7", "終点x(mm)"},
        {&ed::LineForm::endx, "1e9", "終点x(mm)"},
        {&ed::LineForm::starty, "1e300", "始点y(mm)"},
        {&ed::LineForm::startx, "-1000.5", "始点x(mm)"},
        {&ed::LineForm::endy, "-1e300", "終点y(mm)"},
        {&ed::LineForm::width, "-5", "線幅(mm)"},
        {&ed::LineForm::width, "1e300", "線幅(mm)"},
        {&ed::LineForm::yalength, "1e9", "矢印の長さ(mm)"},
        {&ed::LineForm::yalength, "-1", "矢印の長さ(mm)"},
        {&ed::LineForm::yakakudo, "400", "矢印の角度(度)"},
    };
    for (const Case& c : cases) {
        Messages m;
        pe::tline l = sampleLine();
        ed::LineForm f = ed::line_form_of(l);
        f.*c.field = QString::fromLatin1(c.text);
        EXPECT_FALSE(ed::check_and_change_pagelineinput(f, l)) << c.text;
        ASSERT_EQ(m.seen.size(), 1) << c.text;
        // The message opens with the field's label, so a refusal caused by some other field would
        // fail here.
        EXPECT_TRUE(m.seen[0].startsWith(QStringLiteral("入力エラー　") + QString::fromUtf8(c.named))) << m.seen[0].toStdString();
        EXPECT_EQ(l.endxmm, 110);
        EXPECT_EQ(l.width, 0.5);
        // The bulk change and the standard button refuse it as well.
        pe::tlinePage page;
        *page.ll(1).append() = sampleLine();
        // Apart from the bad number this form is empty. The arrow box is shown because its fields
        // are checked only as part of it; they are refused even though no arrow end was chosen.
        ed::LineForm bulk;
        bulk.*c.field = QString::fromLatin1(c.text);
        bulk.tokusyuVisible = true;
        EXPECT_FALSE(ed::check_and_change_pagelineinput2(bulk, page, {pe::selection_key(1, 1)})) << c.text;
        EXPECT_EQ(page.element(1, 1)->endxmm, 110);
        EXPECT_EQ(page.element(1, 1)->width, 0.5);
    }
    Settings s;
    Messages m;
    ed::LineForm f = ed::line_form_of(sampleLine());
    f.width = QStringLiteral("1e300");
    EXPECT_FALSE(ed::line_standard(f));
    // Nothing reached the settings file: the check comes before the first key is written.
    EXPECT_EQ(s.read(QStringLiteral("直線標準値"), QStringLiteral("線幅")), QStringLiteral("<none>"));

    pe::tline l = sampleLine();
    f = ed::line_form_of(l);
    // The limits themselves are allowed: -1000 and 1000 for positions and 0 for the line width.
    f.startx = QStringLiteral("-1000"), f.endx = QStringLiteral("1000"), f.width = QStringLiteral("0");
    EXPECT_TRUE(ed::check_and_change_pagelineinput(f, l));
    EXPECT_EQ(l.endxmm, 1000);
}

// The table dialog of several tables refuses what the one-table dialog refuses: text heights
// below 1 mm, inner lines below 0.1 mm, and numbers no page can hold.
TEST(HyouForm, BulkChangeRefusesHostileNumbers) {
    struct Case { QString ed::HyouForm::*field; const char* text; const char* message; };
    const Case cases[] = {
        {&ed::HyouForm::mojisize, "0", "入力エラー　1mm未満の文字サイズは受け付けません。"},
        {&ed::HyouForm::mojisize, "-3", "入力エラー　1mm未満の文字サイズは受け付けません。"},
        {&ed::HyouForm::mojisize, "1e-9", "入力エラー　1mm未満の文字サイズは受け付けません。"},
        {&ed::HyouForm::mojisize, "1e300", "入力エラー　文字高(mm)は1～1000の範囲で入力して下さい。"},
        {&ed::HyouForm::sen, "0", "入力エラー　その他の線幅が0.1mm未満は受け付けません。"},
        {&ed::HyouForm::sen, "-1", "入力エラー　その他の線幅が0.1mm未満は受け付けません。"},
        {&ed::HyouForm::sen, "1e300", "入力エラー　その他の線幅(mm)は0.1～100の範囲で入力して下さい。"},
        {&ed::HyouForm::waku, "1e9", "入力エラー　枠の線幅(mm)は0.1～100の範囲で入力して下さい。"},
        {&ed::HyouForm::left, "1e9", "入力エラー　左上角x(mm)は-1000～1000の範囲で入力して下さい。"},
        {&ed::HyouForm::width, "1e7", "入力エラー　横幅(mm)は1～1000の範囲で入力して下さい。"},
    };
    for (const Case& c : cases) {
        Messages m;
        pe::thyouPage page;
        pe::thyou& h = *page.ll(2).append();
        // Valid measures, so that an unchanged table can be told from one the refused form has
        // written to.
        h.x1mm = 10, h.y1mm = 10, h.x2mm = 100, h.y2mm = 50, h.mojisizemm = 3.5, h.senmm = 0.1, h.wakumm = 0.3;
        h.active = true;
        ed::HyouForm f;
        f.*c.field = QString::fromLatin1(c.text);
        EXPECT_FALSE(ed::check_and_change_hyou2(f, page, {pe::selection_key(2, 1)})) << c.text;
        EXPECT_EQ(m.seen.value(0), QString::fromUtf8(c.message)) << c.text;
        EXPECT_EQ(h.mojisizemm, 3.5);
        EXPECT_EQ(h.senmm, 0.1);
        EXPECT_EQ(h.x2mm, 100);
    }
    // What the one-table dialog takes, the bulk change takes.
    pe::thyouPage page;
    pe::thyou& h = *page.ll(2).append();
    h.active = true;
    ed::HyouForm f;
    // Both values sit exactly on their lower limits. The table's box is never set here, and that
    // does not matter, as the form types no position or size.
    f.mojisize = QStringLiteral("1"), f.sen = QStringLiteral("0.1");
    EXPECT_TRUE(ed::check_and_change_hyou2(f, page, {pe::selection_key(2, 1)}));
    EXPECT_EQ(h.mojisizemm, 1);
}

// The other element dialogs bound their positions and sizes the same way.
TEST(ElementForms, PositionsAndSizesBeyondAPageAreRefused) {
    Messages m;
    pe::tsyamoji s;
    // In order: text, left, top, height and angle. The bad number is the left position, which the
    // message calls 原点x.
    ed::SyamojiForm sf{QStringLiteral("文字"), QStringLiteral("1e9"), QStringLiteral("10"), QStringLiteral("5"),
                       QStringLiteral("0")};
    EXPECT_FALSE(ed::check_and_change_syamoji(sf, s));
    sf.left = QStringLiteral("10"), sf.height = QStringLiteral("1e300");
    EXPECT_FALSE(ed::check_and_change_syamoji(sf, s));
    pe::trectangle r;
    ed::BoxForm bf;
    bf.left = QStringLiteral("10"), bf.top = QStringLiteral("10"), bf.width = QStringLiteral("1e7"),
    bf.height = QStringLiteral("10"), bf.wakuwidth = QStringLiteral("0.3"), bf.marumi = QStringLiteral("0");
    bf.style = 1;
    EXPECT_FALSE(ed::check_and_change_rectangle(bf, r));
    // The width is put right, and style 2 brings in the hatch fields, which were left empty under
    // style 1. The pitch of 0.001 is now the one bad value.
    bf.width = QStringLiteral("10"), bf.style = 2, bf.pitch = QStringLiteral("0.001"), bf.hatchwidth = QStringLiteral("0.1");
    EXPECT_FALSE(ed::check_and_change_rectangle(bf, r));
    // Four refused calls gave four messages; the lines below rely on that order.
    ASSERT_EQ(m.seen.size(), 4);
    EXPECT_EQ(m.seen[0], QStringLiteral("入力エラー　原点x(mm)は-1000～1000の範囲で入力して下さい。"));
    EXPECT_EQ(m.seen[1], QStringLiteral("入力エラー　文字高(mm)は1～1000の範囲で入力して下さい。"));
    EXPECT_EQ(m.seen[2], QStringLiteral("入力エラー　横幅(mm)は0～1000の範囲で入力して下さい。"));
    EXPECT_EQ(m.seen[3], QStringLiteral("入力エラー　ハッチ線どおしの間隔(mm)は0.1～1000の範囲で入力して下さい。"));
    EXPECT_FALSE(r.active);
    // Correcting the pitch alone is enough, which shows that nothing else in the form was being
    // refused.
    bf.pitch = QStringLiteral("2");
    EXPECT_TRUE(ed::check_and_change_rectangle(bf, r));
}
