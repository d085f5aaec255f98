/*
 * Drives a PageEditor with made-up mouse, key and panel events, positions in millimetres, and
 * checks the page, the running mode, the overlay, the guide text and the messages that result. A
 * fixture builds an engine with a laid-out page, gives the editor a host whose callbacks record,
 * and answers dialogs from functions set by the test. Events enter through the press, move and
 * release helpers; results are read back from the page in the engine's store, whose lists count
 * from 1. Time is a variable the test advances between gestures, so that separate clicks are not
 * taken together. A bmainmode of 0 means that no tool of that group is running, while the area
 * tools show in bmainmode2.
 */
#include "editor/pageeditor.h"
#include "editor/drawingdoc.h"
#include "editor/editorsettings.h"
#include "editor/elementdefaults.h"
#include "pageengine/engine.h"
#include "pageengine/textdraw.h"

#include "pageengine/pagefixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace ed;

namespace {

// Dialogs that answer from the test and record what they were asked.
struct FakeDialogs : ElementDialogs, CommandDialogs {
    // Left unset, this makes the text dialog answer with a default MojiDialogOutcome, which
    // CancellingTheFirstTextAddsNothing relies on as a refusal: the text put on the page for the
    // dialog is taken back.
    std::function<MojiDialogOutcome(pe::Engine&, int, int, int)> moji;
    // Serves the edit dialog of whatever element kind is clicked. Left unset, the answer is
    // cancel, so a test that only wants to know whether a dialog opened can read asked and nothing
    // else changes.
    std::function<DialogResult(pe::Engine&, int, int, int)> edit;
    QStringList asked;
    int bulkKind = 0;
    // Sized one larger than the number of kinds so that a kind constant such as kLine can be the
    // index directly.
    std::array<bool, kKindCount + 1> kindTicks{};
    int bulkAsked = 0;
    // Kept as text because the editor hands over a string to be filled in, as from an input field.
    // With 5 a parallel line lies 5 mm from its base; with 3 below, two lines divide the gap into
    // three parts.
    QString offsetText = QStringLiteral("5");
    QString divisionText = QStringLiteral("3");

    MojiDialogOutcome newMoji(pe::Engine& e, int l, int n, int mode) override {
        asked << QStringLiteral("moji");
        return moji ? moji(e, l, n, mode) : MojiDialogOutcome{};
    }
    DialogResult newSyamoji(pe::Engine&, int, int) override { return DialogResult::ok; }
    DialogResult newTagyoumoji(pe::Engine&, int, int, bool) override { return DialogResult::ok; }
    DialogResult newHyou(pe::Engine&, int, int) override {
        if (hyou) hyou();
        return DialogResult::ok;
    }
    std::function<void()> hyou;
    DialogResult editElement(pe::Engine& e, int kind, int l, int n) override {
        asked << QStringLiteral("edit%1").arg(kind);
        return edit ? edit(e, kind, l, n) : DialogResult::cancel;
    }
    void breakUpTable(pe::Engine&, int, int) override {}
    bool bulkChange(pe::Engine&, int kind, const Selection&) override {
        bulkKind = kind;
        return true;
    }
    bool askOffsetDistance(QString& t) override {
        t = offsetText;
        return true;
    }
    bool askDivisionCount(QString& t, bool) override {
        t = divisionText;
        return true;
    }
    // Saves the ticks the editor offered before overwriting them, then answers with the picture
    // kind alone. kindTicks therefore shows which kinds the editor found in the selection, not the
    // answer given.
    bool chooseBulkKind(std::array<bool, kKindCount + 1>& ticks, bool) override {
        ++bulkAsked;
        kindTicks = ticks;
        ticks.fill(false);
        ticks[kGazou] = true;
        return true;
    }
};

// Fixture shared by the editor tests. The add helpers write elements straight into layer 1 of the
// page, so a test can start with a filled page while no tool runs; everything after that should go
// through the event helpers.
class Editor : public ::testing::Test {
protected:
    // Also called by hand in the middle of a test, after engine.reset(), to get a fresh page and
    // editor. It replaces the editor but leaves clock, beeps, guides and messages at their values,
    // so counts carry over such a call.
    void SetUp() override {
        // Value 1 gives the editing behaviour most of these tests need; the viewer tests set 0
        // afterwards, where dragging and the marks of empty picture boxes are off.
        engine.settings.buildmode = 1;
        pefixture::layout(engine, 800, 1131);
        // The editor asks this function for the time, so double-click and press marks depend on
        // the test's own counter and not on how fast the test runs.
        host.clock = [this] { return clock; };
        host.beep = [this] { ++beeps; };
        host.showguide = [this](const QString& g) { guides << g; };
        ed = std::make_unique<PageEditor>(engine, host);
        ed->dialogs = &dialogs;
        ed->commands = &dialogs;
        // New elements land in the current layer, which is why the tests look for them in ll(1).
        engine.store.currentlayer = 1;
    }
    ToolEvent ev(ToolEventKind k, double x, double y, bool left = true, bool shift = false) {
        ToolEvent e;
        e.kind = k;
        e.mm = QPointF(x, y);
        e.left = left;
        e.shift = shift;
        return e;
    }
    void press(double x, double y, bool left = true, bool shift = false) {
        ed->mouseDown(ev(ToolEventKind::press, x, y, left, shift));
    }
    void move(double x, double y) { ed->mouseMove(ev(ToolEventKind::move, x, y)); }
    void release(double x, double y, bool left = true) { ed->mouseUp(ev(ToolEventKind::release, x, y, left)); }
    // Presses and releases at one point without a move in between. A tool that needs a hover or a
    // rubber band first must be given its move by the test.
    void click(double x, double y, bool left = true, bool shift = false) {
        press(x, y, left, shift);
        release(x, y, left);
        clock += 2000;  // past the one-second marks
    }
    // Sends a single move straight to the end point, so intermediate positions are not exercised.
    // A test about refusals along the way has to call press, move and release itself.
    void drag(double x1, double y1, double x2, double y2) {
        press(x1, y1);
        move(x2, y2);
        release(x2, y2);
        clock += 2000;
    }
    pe::Page* pg() { return engine.store.current(); }
    pe::tline* addLine(double x1, double y1, double x2, double y2) {
        pe::tline* l = pg()->line->ll(1).append();
        l->startxmm = x1;
        l->startymm = y1;
        l->endxmm = x2;
        l->endymm = y2;
        l->jissen = {0, 100, 0, 0};
        l->active = true;
        return l;
    }
    pe::trectangle* addRect(double x1, double y1, double x2, double y2) {
        pe::trectangle* r = pg()->rectangle->ll(1).append();
        r->x1mm = x1;
        r->y1mm = y1;
        r->x2mm = x2;
        r->y2mm = y2;
        r->active = true;
        return r;
    }

    pe::Engine engine;
    EditorHost host;
    FakeDialogs dialogs;
    // Declared after engine, host and dialogs, which it is given in SetUp, so it is destroyed
    // before them. Keep that order when adding members it depends on.
    std::unique_ptr<PageEditor> ed;
    qint64 clock = 100000;
    int beeps = 0;
    QStringList guides;
    pefixture::MessageCatcher messages;
};

}  // namespace

TEST_F(Editor, LineToolDrawsOneLineWithTheRubberBandInBetween) {
    ASSERT_TRUE(ed->panelClick(Panel::line));
    EXPECT_EQ(ed->bmainmode, mode::lineStart);
    click(20, 30);
    EXPECT_EQ(ed->bmainmode, mode::lineEnd);
    move(60, 33);
    EXPECT_FALSE(ed->overlay().lines.empty());
    // The first click already puts the line into the layer's list, but inactive. Until the second
    // click the band in the overlay is what represents it, and code walking the list has to look
    // at active.
    EXPECT_FALSE(pg()->line->ll(1).at(1)->active);
    click(60, 35);
    const pe::tline* l = pg()->line->ll(1).at(1);
    EXPECT_TRUE(l->active);
    EXPECT_DOUBLE_EQ(l->endxmm, 60);
    EXPECT_DOUBLE_EQ(l->endymm, 35);
    EXPECT_EQ(ed->bmainmode, 0);
}

TEST_F(Editor, DiagonalLockKeepsALineHorizontal) {
    ed->syapanelClick();
    ASSERT_TRUE(ed->settings.diagonalLocked());
    ed->panelClick(Panel::line);
    click(20, 30);
    move(70, 36);
    click(70, 37);
    const pe::tline* l = pg()->line->ll(1).at(1);
    // The pointer ends 50 mm to the right and 7 mm down from the start. The larger distance wins,
    // so the end keeps the start's y of 30 and takes x from the pointer.
    EXPECT_DOUBLE_EQ(l->endymm, 30);
    EXPECT_DOUBLE_EQ(l->endxmm, 70);
}

// With diagonal moves forbidden, a line end snaps only to a point on the horizontal or vertical
// through the line's start; any other candidate is passed over.
TEST_F(Editor, DiagonalLockLimitsTheSnapOfALineEnd) {
    // One line already on the page, the pointer position for the end of a new line starting at
    // (20, 30), and the end expected. In the second case the pointer is 40.2 mm across and 5.2 mm
    // down, so the lock gives y = 30 and x stays 60.2. In the last it is 0.2 across and 30.2 down,
    // so x becomes 20 and the other line is met at (20, 60).
    struct Case {
        const char* name;
        bool lock;
        QPointF otherStart, otherEnd, mouse, end;
    };
    const Case cases[] = {
        {"free: the nearby end is taken", false, {60, 35}, {100, 80}, {60.2, 35.2}, {60, 35}},
        {"locked: an end off the horizontal is passed over", true, {60, 35}, {100, 80}, {60.2, 35.2}, {60.2, 30}},
        {"locked: an end on the horizontal is taken", true, {60, 30}, {100, 80}, {60.2, 30.2}, {60, 30}},
        {"locked: a point on a line crossing the vertical", true, {10, 60}, {40, 60}, {20.2, 60.2}, {20, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from an empty page, so that the other line is number 1 and the drawn one number 2
        // in the layer.
        engine.store.clearbyougayouso(1);
        engine.store.prepare_1_page(1);
        // The panel click toggles the lock, and the setting carries over from the case before, so
        // it is clicked only when the state differs from the one wanted.
        if (ed->settings.diagonalLocked() != c.lock) ed->syapanelClick();
        // Crossings of lines (first digit) and of the grid (fourth) are switched off here; line
        // ends and points on lines stay on. The grid could otherwise catch the end: in the last
        // case (20, 60) is also a grid crossing.
        ed->settings.snapflags = QStringLiteral("0110111111");
        addLine(c.otherStart.x(), c.otherStart.y(), c.otherEnd.x(), c.otherEnd.y());
        ASSERT_TRUE(ed->panelClick(Panel::line));
        click(20, 30);
        move(c.mouse.x(), c.mouse.y());
        click(c.mouse.x(), c.mouse.y());
        const pe::tline* l = pg()->line->ll(1).at(2);
        ASSERT_NE(l, nullptr);
        EXPECT_NEAR(l->endxmm, c.end.x(), 1e-9);
        EXPECT_NEAR(l->endymm, c.end.y(), 1e-9);
    }
}

TEST_F(Editor, RightPressEndsContinuousTextAndFreezesTheRelease) {
    ed->panelClick(Panel::moji);
    // Letting go of Shift is what switches the running text tool to its continuous mode; the same
    // call does it for copying and for parallel lines below.
    ed->shiftReleased();
    ASSERT_EQ(ed->bmainmode, mode::mojiRenzoku);
    press(50, 50, false);
    EXPECT_EQ(ed->bmainmode, 0);
    // The right press has used up the gesture. Without this state the matching release would be
    // handled as an ordinary right click, with no tool running any more.
    EXPECT_TRUE(ed->frozen());
    EXPECT_TRUE(dialogs.asked.isEmpty());
    EXPECT_EQ(pg()->moji->ll(1).count(), 0);
}

TEST_F(Editor, ContinuousTextBelowPlacesTheNextTextTwoHeightsLower) {
    QList<double> tops;
    QList<int> callings;
    dialogs.moji = [&](pe::Engine& e, int l, int n, int calling) {
        pe::tmoji* m = e.store.current()->moji->element(l, n);
        tops << m->topmm;
        callings << calling;
        // The second call cancels, which ends the series; an unconditional ok would keep asking
        // for the next text within the same click.
        if (tops.size() == 2) return MojiDialogOutcome{DialogResult::cancel, false, 0};
        m->fontsizemm = 3.9;
        m->widthmm = 20;
        m->text = QStringLiteral("文字");
        // The flag asks for the series to go on, and the 0 for placing the next text below this
        // one. ContinuousTextByMouse returns kRenzokuByMouse there and then needs a click for each
        // text.
        return MojiDialogOutcome{DialogResult::ok, true, 0};
    };
    ed->panelClick(Panel::moji);
    click(30, 50);
    // One click leads to two dialog calls, because the next text is placed and asked about
    // straight away. Its top is 50 + 2 × 3.9 = 57.8, from the font size entered in the first
    // dialog.
    ASSERT_EQ(tops.size(), 2);
    EXPECT_DOUBLE_EQ(tops[0], 50.0);
    EXPECT_NEAR(tops[1], 57.8, 1e-9);
    // The second text is shown in the dialog of the first.
    EXPECT_EQ(callings, (QList<int>{kMojiSingle, kMojiSeriesNext}));
    EXPECT_EQ(pg()->moji->ll(1).count(), 1);  // the cancelled second text is taken back
    EXPECT_EQ(ed->bmainmode, 0);
}

// Placed by the mouse, each text of a series has a dialog of its own.
TEST_F(Editor, ContinuousTextByMouseOpensADialogPerClick) {
    QList<int> callings;
    dialogs.moji = [&](pe::Engine& e, int l, int n, int calling) {
        callings << calling;
        pe::tmoji* m = e.store.current()->moji->element(l, n);
        m->fontsizemm = 3.9, m->widthmm = 20, m->text = QStringLiteral("文字");
        return MojiDialogOutcome{DialogResult::ok, true, kRenzokuByMouse};
    };
    ed->panelClick(Panel::moji);
    ed->shiftReleased();
    click(30, 50);
    click(30, 90);
    EXPECT_EQ(callings, (QList<int>{kMojiSeries, kMojiSeries}));
    EXPECT_EQ(pg()->moji->ll(1).count(), 2);
    EXPECT_EQ(ed->bmainmode, mode::mojiRenzoku);
}

TEST_F(Editor, CancellingTheFirstTextAddsNothing) {
    ed->panelClick(Panel::moji);
    click(30, 50);
    EXPECT_EQ(pg()->moji->ll(1).count(), 0);
    EXPECT_EQ(ed->bmainmode, 0);
}

// The table's drag guide is taken down before its dialog opens.
TEST_F(Editor, TheTableDialogOpensWithoutTheDragGuide) {
    // A start value that no guide has, so the final comparison with an empty string also fails
    // when the dialog was never opened.
    QString guideAtDialog = QStringLiteral("(not asked)");
    dialogs.hyou = [&] { guideAtDialog = guides.value(guides.size() - 1); };
    ed->panelClick(Panel::hyou);
    ASSERT_FALSE(guides.isEmpty());
    EXPECT_FALSE(guides.last().isEmpty());
    drag(20, 20, 120, 80);
    EXPECT_EQ(guideAtDialog, QString());
    EXPECT_EQ(pg()->hyou->ll(1).count(), 1);
}

TEST_F(Editor, AreaToolsAndTheirRefusals) {
    ed->panelClick(Panel::rectangle);
    drag(20, 20, 20.3, 20.2);  // any size is accepted
    EXPECT_EQ(pg()->rectangle->ll(1).count(), 1);

    ed->panelClick(Panel::rectangle);
    // The box is dragged from bottom right to top left. The count stays at the one rectangle drawn
    // before, and the area tool ends together with the message.
    drag(80, 80, 50, 50);  // wrong direction
    EXPECT_EQ(pg()->rectangle->ll(1).count(), 1);
    EXPECT_EQ(messages.messages.last(), QStringLiteral("操作ミス　四角形領域の指定は左上から右下へドラッグして行って下さい。"));
    EXPECT_EQ(ed->bmainmode2, 0);

    ed->panelClick(Panel::gazou);
    const int k = pg()->gazou->nnsuu();
    drag(20, 100, 22.9, 150);  // height follows the width: 2.9 × ratio
    EXPECT_FALSE(pg()->gazou->nn(k)->active);
    EXPECT_EQ(messages.messages.last(), QStringLiteral("操作ミス　四角形領域の高さと幅はともに3mm以上なければうけつけません。"));

    ed->panelClick(Panel::tagyoumoji);
    drag(20, 100, 24, 140);
    EXPECT_EQ(pg()->tagyoumoji->ll(1).count(), 0);
    EXPECT_EQ(ed->bmainmode, 0);
}

TEST_F(Editor, ARectangleCornerStopsOneMillimetreFromTheOpposite) {
    addRect(50, 50, 80, 70);
    move(50, 50);  // hover on the top-left handle
    press(50, 50);
    ASSERT_EQ(ed->bmainmode, mode::resizeRectangle);
    move(79.5, 60);  // the left edge would come within 1 mm of the right one
    EXPECT_EQ(beeps, 1);
    EXPECT_DOUBLE_EQ(pg()->rectangle->ll(1).at(1)->x1mm, 50);
    // Now 1.5 mm remain to the opposite corner at (80, 70) on both axes, so the move is accepted
    // and becomes the last good position.
    move(78.5, 68.5);
    EXPECT_EQ(beeps, 1);
    // x would be fine at 1.1 mm from the right edge, but y is only 0.5 mm from the bottom. Neither
    // is taken, so the rectangle keeps 78.5 and 68.5, and the release at the same spot does not
    // change that either.
    move(78.9, 69.5);  // a corner is refused as a whole
    EXPECT_EQ(beeps, 2);
    release(78.9, 69.5);
    const pe::trectangle* r = pg()->rectangle->ll(1).at(1);
    EXPECT_DOUBLE_EQ(r->x1mm, 78.5);
    EXPECT_DOUBLE_EQ(r->y1mm, 68.5);
    EXPECT_DOUBLE_EQ(r->x2mm, 80);
    EXPECT_EQ(ed->bmainmode, 0);
}

TEST_F(Editor, TextOverRectangleOpensTheTextDialog) {
    addRect(10, 10, 100, 100);
    pe::tmoji* m = pg()->moji->ll(1).append();
    m->leftmm = 20;
    m->topmm = 20;
    m->widthmm = 30;
    m->fontsizemm = 5;
    m->active = true;
    // The point lies in the text, which covers x 20 to 50 from y 20 down, and in the rectangle
    // around it. Exactly one dialog may open, and it must be the text's.
    click(25, 22, false);
    EXPECT_EQ(dialogs.asked, QStringList{QStringLiteral("edit%1").arg(kMoji)});
}

TEST_F(Editor, RectangleBreakUp) {
    pe::trectangle* r = addRect(10, 20, 30, 40);
    r->brushstyleno = 1;
    r->linecolor = 0xFF;
    r->wakuwidthmm = 0.5;
    int shows = 0;
    // The handler answers breakup both times. With the rounding of 0.5 the editor reports that
    // this cannot be done and shows the dialog again; with 0 it goes through, so the loop ends
    // only because the second show changes the value.
    dialogs.edit = [&](pe::Engine& e, int, int l, int n) {
        ++shows;
        // The first show enters radius 0.5, the second 0.
        e.store.current()->rectangle->element(l, n)->marumi = shows == 1 ? 0.5 : 0.0;
        return DialogResult::breakup;
    };
    click(15, 25, false);
    EXPECT_EQ(shows, 2);
    EXPECT_TRUE(messages.messages.contains(QStringLiteral("角丸みが０以外の時はこの操作はできません。")));
    ASSERT_EQ(pg()->line->ll(1).count(), 4);
    // The rectangle is switched off, not removed, so the pointer r stays usable. Its four sides
    // become lines of their own that take over its line colour and frame width.
    EXPECT_FALSE(r->active);
    const pe::tline* top = pg()->line->ll(1).at(1);
    EXPECT_DOUBLE_EQ(top->startxmm, 10);
    EXPECT_DOUBLE_EQ(top->endxmm, 30);
    EXPECT_DOUBLE_EQ(top->startymm, 20);
    EXPECT_EQ(top->color, 0xFF);
    EXPECT_DOUBLE_EQ(top->width, 0.5);
    EXPECT_TRUE(top->active);
    const pe::tline* right = pg()->line->ll(1).at(4);
    EXPECT_DOUBLE_EQ(right->startxmm, 30);
    EXPECT_DOUBLE_EQ(right->endymm, 40);
}

TEST_F(Editor, RightClickCopyStartsTheDestinationWithTheBasePoint) {
    addRect(10, 20, 30, 40);
    dialogs.edit = [](pe::Engine&, int, int, int) { return DialogResult::copy; };
    click(15, 25, false);
    EXPECT_EQ(ed->bmainmode, mode::copyDest);
    // The base point is the centre of the copied rectangle, (20, 30), and the buffer holds
    // coordinates relative to it: 10 - 20 = -10. Placing at (100, 100) adds the destination again,
    // which gives a left edge of 90.
    EXPECT_DOUBLE_EQ(ed->copybuffer.basexmm, 20);
    EXPECT_DOUBLE_EQ(ed->copybuffer.baseymm, 30);
    EXPECT_DOUBLE_EQ(ed->copybuffer.rectangles.at(0).x1mm, -10);
    move(100, 100);
    click(100, 100);
    ASSERT_EQ(pg()->rectangle->ll(1).count(), 2);
    EXPECT_DOUBLE_EQ(pg()->rectangle->ll(1).at(2)->x1mm, 90);
    EXPECT_EQ(ed->bmainmode, 0);
}

TEST_F(Editor, ShiftClickRemovesFromTheSelection) {
    addLine(10, 10, 100, 10);
    ed->panelClick(Panel::bulkDelete);
    click(50, 10);
    EXPECT_EQ(ed->selection.list(kLine).size(), 1);
    click(50, 10, true, true);
    EXPECT_TRUE(ed->selection.list(kLine).isEmpty());
    // A plain click on a chosen element keeps it and, with nothing else there, starts a region.
    click(50, 10);
    // The line is in the selection already, so this press finds nothing new to take. The release
    // at the same point then closes a region without size, and the choice made earlier has to
    // survive it.
    press(50, 10);
    EXPECT_EQ(ed->bmainmode2, 2);
    EXPECT_EQ(ed->areatoolkind, area::regionDelete);
    release(50, 10);
    EXPECT_EQ(ed->selection.list(kLine).size(), 1);
}

TEST_F(Editor, RegionChoiceThenBulkDelete) {
    addLine(10, 10, 100, 10);
    addRect(20, 20, 40, 40);
    ed->panelClick(Panel::bulkDelete);
    drag(150, 150, 5, 5);  // wrong way: the choice goes on
    EXPECT_EQ(ed->bmainmode, mode::bulkDelete);
    press(5, 5);  // empty paper starts a region at once
    move(120, 60);
    release(120, 60);
    clock += 2000;
    EXPECT_EQ(ed->selection.list(kLine).size(), 1);
    EXPECT_EQ(ed->selection.list(kRectangle).size(), 1);
    EXPECT_EQ(ed->bmainmode, mode::bulkDelete);
    // A right click on empty paper, away from the elements, carries out the deletion and ends the
    // tool. Deleted elements stay in their lists with active cleared.
    click(200, 280, false);
    EXPECT_FALSE(pg()->line->ll(1).at(1)->active);
    EXPECT_FALSE(pg()->rectangle->ll(1).at(1)->active);
    EXPECT_EQ(ed->bmainmode, 0);
}

TEST_F(Editor, AMixedSelectionAsksForTheKind) {
    addLine(10, 10, 100, 10);
    pe::tgazou* g = pg()->gazou->append();
    g->leftmm = 120;
    g->topmm = 120;
    g->widthmm = 30;
    g->heightmm = 20;
    g->active = true;
    ed->panelClick(Panel::bulkChange);
    click(50, 10);
    click(130, 130);
    click(200, 280, false);
    EXPECT_EQ(dialogs.bulkAsked, 1);
    EXPECT_TRUE(dialogs.kindTicks[kLine]);
    EXPECT_TRUE(dialogs.kindTicks[kGazou]);
    EXPECT_EQ(dialogs.bulkKind, kGazou);
    EXPECT_TRUE(ed->selection.list(kLine).isEmpty());
}

TEST_F(Editor, BulkChangeWithNothingChosen) {
    ed->panelClick(Panel::bulkChange);
    click(200, 280, false);
    EXPECT_EQ(messages.messages.last(), QStringLiteral("未だ何も描画要素が指定されていません。"));
    EXPECT_EQ(ed->bmainmode, 0);
}

TEST_F(Editor, BulkTargetCheck) {
    Selection sel;
    sel.add(kLine, 1, 1);
    // Pictures are kept in one list for the page, not per layer, so their layer is given as 0.
    sel.add(kGazou, 0, 2);
    std::array<bool, kKindCount + 1> ticks{};
    ticks[kLine] = ticks[kGazou] = true;
    bool exit = false;
    EXPECT_FALSE(check_bulk_target(ticks, sel, exit));
    EXPECT_EQ(messages.messages.last(), QStringLiteral("2ケの描画要素にチェックマークが入っています。１つに減らして下さい。"));
    ticks.fill(false);
    // One tick is an acceptable answer, but the selection holds no table. The check therefore
    // succeeds and at the same time sets exit, with the selection emptied since nothing of the
    // ticked kind is in it; the caller has to look at both results.
    ticks[kHyou] = true;
    EXPECT_TRUE(check_bulk_target(ticks, sel, exit));
    EXPECT_TRUE(exit);
    EXPECT_TRUE(sel.empty());
}

TEST_F(Editor, ContinuousCopyPlacesTheGroupAtEachClick) {
    addRect(10, 20, 30, 40);
    ed->panelClick(Panel::bulkCopy);
    click(15, 25);
    // The right click closes the choosing and moves on to picking the destination. The last right
    // click of this test, in continuous mode, ends the tool without placing anything, so the count
    // is 1 + 3 = 4.
    click(200, 280, false);
    ASSERT_EQ(ed->bmainmode, mode::copyDest);
    ed->shiftReleased();
    ASSERT_EQ(ed->bmainmode, mode::copyRenzoku);
    click(100, 100);
    click(100, 150);
    click(100, 200);
    click(100, 250, false);
    EXPECT_EQ(pg()->rectangle->ll(1).count(), 4);
    EXPECT_EQ(ed->bmainmode, 0);
}

TEST_F(Editor, CornerFormingByMouse) {
    pe::tline* a = addLine(10, 50, 40, 50);
    pe::tline* b = addLine(60, 10, 60, 30);
    ed->panelClick(Panel::kadokeisei);
    click(20, 50);
    EXPECT_EQ(ed->bmainmode, mode::kado2);
    click(60, 20);
    // The horizontal line at y = 50 and the vertical one at x = 60 meet at (60, 50). Both are too
    // short to reach it, so the first grows from 40 to 60 and the second from 30 to 50.
    EXPECT_DOUBLE_EQ(a->endxmm, 60);
    EXPECT_DOUBLE_EQ(b->endymm, 50);
    EXPECT_EQ(ed->bmainmode, 0);
}

TEST_F(Editor, ParallelLineByMouseAndContinuous) {
    addLine(10, 50, 100, 50);
    ed->panelClick(Panel::offset);
    click(30, 50);
    ASSERT_EQ(ed->bmainmode, mode::offset2);
    ed->shiftReleased();
    ASSERT_EQ(ed->bmainmode, mode::offsetRenzoku);
    click(30, 60);
    click(30, 70);  // from the new base at 55
    ASSERT_EQ(pg()->line->ll(1).count(), 3);
    EXPECT_DOUBLE_EQ(pg()->line->ll(1).at(3)->startymm, 60);
    click(30, 70, false);
    EXPECT_EQ(ed->bmainmode, 0);
}

TEST_F(Editor, EqualDivisionByMouse) {
    addLine(10, 20, 10, 80);
    addLine(40, 20, 40, 80);
    ed->panelClick(Panel::toubunsen);
    click(10, 50);
    click(40, 50);
    // Three equal parts between x = 10 and x = 40 are 10 mm wide, so two lines are added, at 20
    // and 30.
    ASSERT_EQ(pg()->line->ll(1).count(), 4);
    EXPECT_DOUBLE_EQ(pg()->line->ll(1).at(3)->startxmm, 20);
    EXPECT_DOUBLE_EQ(pg()->line->ll(1).at(4)->startxmm, 30);
}

TEST_F(Editor, TheProcessChartLayerRefusesTheLineTool) {
    engine.store.koutei_layer = 3;
    engine.store.currentlayer = 3;
    EXPECT_FALSE(ed->panelClick(Panel::line));
    EXPECT_EQ(ed->bmainmode, 0);
    EXPECT_TRUE(messages.messages.last().startsWith(QStringLiteral("只今工程表を描くレイヤが選択されています。")));
    // The refusal depends on the tool as well as on the layer: the ellipse tool still starts
    // there.
    EXPECT_TRUE(ed->panelClick(Panel::ellipse));
}

TEST_F(Editor, KeyZStartsTheParallelLineOnlyWithoutATool) {
    ed->keyZ();
    EXPECT_EQ(ed->bmainmode, mode::offset1);
    ed->panelClick(Panel::rectangle);
    ed->keyZ();
    // The rectangle tool is an area tool and leaves bmainmode at 0, so a check of bmainmode alone
    // would let the key through. That bmainmode2 is still 1 shows the tool was not disturbed.
    EXPECT_EQ(ed->bmainmode, 0);
    EXPECT_EQ(ed->bmainmode2, 1);
}

TEST_F(Editor, AClickOnAZoomedPageOnlyUnzooms) {
    addRect(10, 10, 100, 100);
    ed->windowstartxx = 10;
    ed->windowstartyy = 10;
    ed->windowendxx = 60;
    ed->windowendyy = 60;
    ASSERT_TRUE(ed->zoomStep());
    EXPECT_EQ(engine.store.kakudaiflag, 1);
    clock += 2000;
    // The point is inside the rectangle, where a right click would otherwise open its dialog. On a
    // zoomed page the click is spent on going back to the whole page.
    click(50, 50, false);
    EXPECT_EQ(engine.store.kakudaiflag, 0);
    EXPECT_TRUE(dialogs.asked.isEmpty());
}

// Releasing the zoom keeps a line tool with the pointer back on its last point, ends any other
// tool with its message, and takes a snapshot either way.
TEST_F(Editor, ZoomReleaseKeepsOrEndsTheToolAndTakesASnapshot) {
    struct Case {
        const char* name;
        Panel panel;
        int modeAfter;
        bool told;
    };
    const Case cases[] = {
        {"line", Panel::line, mode::lineStart, false},
        {"bulk delete", Panel::bulkDelete, 0, true},
    };
    int undos = 0;
    // Replaces the snapshot hook by a counter. It is set back to 0 just before the zoom is
    // released, so that snapshots taken while the case is being set up do not count.
    engine.hooks.add_undolist = [&](pe::Snapshot) { ++undos; };
    std::optional<QPointF> pointer;
    ed->host.movePointer = [&](QPointF mm) { pointer = mm; };
    for (const Case& c : cases) {
        ed->windowstartxx = 10;
        ed->windowstartyy = 10;
        ed->windowendxx = 60;
        ed->windowendyy = 60;
        ASSERT_TRUE(ed->zoomStep()) << c.name;
        ASSERT_TRUE(ed->panelClick(c.panel)) << c.name;
        clock += 2000;
        // Gives the editor a last pointer position on the zoomed page. A tool that goes on must
        // have the pointer put back on this same paper point.
        move(30, 40);
        messages.messages.clear();
        pointer.reset();
        undos = 0;
        ed->zoomCancel();
        EXPECT_EQ(engine.store.kakudaiflag, 0) << c.name;
        EXPECT_EQ(ed->bmainmode, c.modeAfter) << c.name;
        EXPECT_EQ(messages.messages.contains(QStringLiteral("今の描画要素追加・編集モードを終了して拡大解除します。")), c.told)
            << c.name;
        EXPECT_EQ(pointer.has_value(), c.modeAfter != 0) << c.name;
        if (pointer) EXPECT_EQ(*pointer, QPointF(30, 40)) << c.name;
        EXPECT_EQ(undos, 1) << c.name;
        ed->mainmode_mnone();
        clock += 2000;
    }
}

// A double click zooms in whatever tool runs, and the tool goes on at the new scale with its
// guide text: the refusal of 拡大 tells the user to zoom so while drawing.
TEST_F(Editor, ADoubleClickZoomKeepsTheRunningTool) {
    const struct {
        Panel panel;
        int mode;
    } cases[] = {
        {Panel::line, mode::lineStart},       {Panel::bulkCopy, mode::bulkCopy},   {Panel::bulkMove, mode::bulkMove},
        {Panel::bulkDelete, mode::bulkDelete}, {Panel::bulkChange, mode::bulkChange}, {Panel::kadokeisei, mode::kado1},
        {Panel::sinsyuku, mode::sinsyuku1},   {Panel::offset, mode::offset1},      {Panel::toubunsen, mode::toubun1},
        {Panel::syamoji, mode::syamoji},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // Undoes the zoom of the case before; otherwise the flag checked further down could be 1
        // without this case's double click having done anything.
        engine.zoomcancelButtonClick_entity();
        ASSERT_TRUE(ed->panelClick(c.panel));
        const QString guide = ed->guide();
        // A double click arrives after an ordinary press and release, and the running tool has
        // already acted on those. The unchanged mode and guide show that this has been taken back.
        press(150, 150);
        release(150, 150);
        ed->doubleClick(ev(ToolEventKind::doubleclick, 150, 150));
        EXPECT_EQ(engine.store.kakudaiflag, 1);
        EXPECT_EQ(ed->bmainmode, c.mode);
        EXPECT_EQ(ed->guide(), guide);
        ed->mainmode_mnone();
        clock += 2000;
    }
}

TEST_F(Editor, ABothButtonBoxOfOneMillimetreDoesNotZoom) {
    // Builds an event in which both buttons are held, which is how the editor recognises the zoom
    // box. The release that closes it is sent with plain ev, with neither held flag set by the
    // helper.
    auto both = [&](ToolEventKind k, double x, double y, bool left) {
        ToolEvent e = ev(k, x, y, left);
        e.leftHeld = e.rightHeld = true;
        return e;
    };
    ed->mouseDown(both(ToolEventKind::press, 50, 50, false));
    ed->mouseMove(both(ToolEventKind::move, 51, 51, true));
    ed->mouseUp(ev(ToolEventKind::release, 51, 51, true));
    EXPECT_EQ(engine.store.kakudaiflag, 0);
    clock += 2000;
    ed->mouseDown(both(ToolEventKind::press, 50, 50, false));
    ed->mouseMove(both(ToolEventKind::move, 80, 70, true));
    ed->mouseUp(ev(ToolEventKind::release, 80, 70, true));
    EXPECT_EQ(engine.store.kakudaiflag, 1);
}

TEST_F(Editor, ViewerBuildDetailPageEntry) {
    engine.settings.buildmode = 0;
    bool detail = true;
    int shown = 0;
    ed->host.photoDetailShown = [&] { return detail; };
    ed->host.showFukajyouhou = [&](int n) { shown = n; };
    for (int i = 1; i <= 5; ++i) {
        // Five texts in layer 9, each 5 mm high and 10 mm apart, so text 5 covers y 50 to 55. Here
        // text 5 asks for page 3 and text 4 for page 2.
        pe::tmoji* m = pg()->moji->ll(9).append();
        m->leftmm = 10;
        m->topmm = 10.0 * i;
        m->widthmm = 50;
        m->fontsizemm = 5;
        m->active = true;
    }
    click(20, 52);  // text 5
    EXPECT_EQ(shown, 3);
    click(20, 42);  // text 4
    EXPECT_EQ(shown, 2);
    // The viewer never drags.
    EXPECT_EQ(ed->bmainmode, 0);
    EXPECT_DOUBLE_EQ(pg()->moji->ll(9).at(4)->topmm, 40);
}

TEST(EditorSettings, DefaultsWithoutASettingsFile) {
    const EditorSettings s =
        read_editor_settings([](const QString&, const QString&, const QString& def) { return def; });
    EXPECT_FALSE(s.gridshow);
    EXPECT_DOUBLE_EQ(s.gridpitchxmm, 10);
    EXPECT_DOUBLE_EQ(s.gridpitchymm, 10);
    EXPECT_EQ(s.gridcolor, 0xDDDDDD);
    EXPECT_EQ(s.snapflags, QStringLiteral("1110111111"));
    // Snap kinds are numbered from 1: number 4 is the fourth digit of the string above, the one
    // that is 0.
    EXPECT_FALSE(s.snapOn(4));
    EXPECT_EQ(s.syacaption, QStringLiteral("斜移動許可"));
}

TEST(EditorSettings, BadGridColourGivesZero) {
    pefixture::MessageCatcher mc;
    const EditorSettings s = read_editor_settings([](const QString&, const QString& key, const QString& def) {
        return key == QStringLiteral("色") ? QStringLiteral("xyz") : def;
    });
    // A colour that cannot be read does not fall back to the default DDDDDD; it becomes 0, with
    // one message to the user.
    EXPECT_EQ(s.gridcolor, 0);
    EXPECT_EQ(mc.messages.size(), 1);
}

TEST_F(Editor, DiagonalLockMovesATextAlongItsLargerAxis) {
    pe::tmoji* m = pg()->moji->ll(1).append();
    m->leftmm = 20;
    m->topmm = 20;
    m->widthmm = 30;
    m->fontsizemm = 5;
    m->active = true;
    ed->syapanelClick();
    // The text is dragged from (30, 22) to (40, 25), 10 mm across and 3 mm down. The lock keeps
    // the larger part, so the left edge goes from 20 to 30 and the top stays.
    move(30, 22);
    press(30, 22);
    ASSERT_EQ(ed->bmainmode, mode::moveMoji);
    move(40, 25);
    release(40, 25);
    EXPECT_DOUBLE_EQ(m->leftmm, 30);
    EXPECT_DOUBLE_EQ(m->topmm, 20);
    EXPECT_EQ(ed->bmainmode, 0);
}

TEST_F(Editor, EscapeDuringAZoomedDragPutsTheRectangleBack) {
    pe::trectangle* r = addRect(50, 50, 80, 70);
    press(60, 60);
    ASSERT_EQ(ed->bmainmode, mode::moveRectangle);
    move(100, 100);
    // A rectangle is changed on the page while the drag goes on (50 + 40 = 90), so escape has to
    // restore the old coordinates. A picture being resized is different: it stays unchanged until
    // the release.
    EXPECT_DOUBLE_EQ(r->x1mm, 90);
    ed->escape();
    EXPECT_DOUBLE_EQ(r->x1mm, 50);
    EXPECT_DOUBLE_EQ(r->y2mm, 70);
    EXPECT_EQ(ed->bmainmode, 0);
}

TEST_F(Editor, RightPressPlacementDoesNotOpenADialogOnRelease) {
    addRect(10, 20, 30, 40);
    dialogs.edit = [](pe::Engine&, int, int, int) { return DialogResult::copy; };
    click(15, 25, false);
    ASSERT_EQ(ed->bmainmode, mode::copyDest);
    dialogs.asked.clear();
    // While a destination is awaited, a right press places the copy as a left one does. The
    // release then lies over a rectangle and would open its dialog if the gesture were not already
    // used up.
    press(15, 25, false);
    release(15, 25, false);
    EXPECT_EQ(pg()->rectangle->ll(1).count(), 2);
    EXPECT_TRUE(dialogs.asked.isEmpty());
}

TEST_F(Editor, AnAreaClickWithoutADragKeepsTheFirstSquare) {
    ed->panelClick(Panel::rectangle);
    press(20, 280);  // 17 mm above the paper's bottom edge
    release(20, 280);
    ASSERT_EQ(pg()->rectangle->ll(1).count(), 1);
    const pe::trectangle* r = pg()->rectangle->ll(1).at(1);
    // A press without a drag proposes a square whose side is a tenth of the view's width, here
    // converted from pixels to millimetres. From y = 280 only 17 mm remain to the paper's edge at
    // 297, and the width is cut to the same 17 so that it stays a square.
    const double side = engine.view.width / engine.view.bpixelpermm * 0.1;
    ASSERT_GT(side, 17);  // so the square is clipped at the paper's bottom
    EXPECT_DOUBLE_EQ(r->y2mm, 297);
    EXPECT_DOUBLE_EQ(r->x2mm - r->x1mm, 17);
}

namespace {

// Adds counters for snapshots and redraws, so a test can tell an action that makes an undo step
// from one that merely looks at the page.
class ImageAndTextEditor : public Editor {
protected:
    void SetUp() override {
        Editor::SetUp();
        engine.hooks.add_undolist = [this](pe::Snapshot) { ++undos; };
        engine.hooks.redraw = [this] { ++redraws; };
    }
    pe::tgazou* addImage(double l, double t, double w, double h) {
        pe::tgazou* g = pg()->gazou->append();
        g->leftmm = l;
        g->topmm = t;
        g->widthmm = w;
        g->heightmm = h;
        g->active = true;
        return g;
    }
    void clickWith(double x, double y, bool ctrl, bool shift) {
        ToolEvent e = ev(ToolEventKind::press, x, y, true, shift);
        e.ctrl = ctrl;
        ed->mouseDown(e);
        e.kind = ToolEventKind::release;
        ed->mouseUp(e);
        clock += 2000;
    }
    int undos = 0;
    int redraws = 0;
};

}  // namespace

// The picture tool: the dragged box is placed and its dialog opens for the picture at once.
// Left without a picture, the box is marked on the screen; with one, the mark goes.
TEST_F(ImageAndTextEditor, ThePictureToolOpensThePictureDialogAndMarksAnEmptyBox) {
    engine.settings.buildmode = 1;
    QString chosen;
    dialogs.edit = [&](pe::Engine& e, int kind, int, int n) {
        if (kind == kGazou && !chosen.isEmpty()) e.store.current()->gazou->nn(n)->filename = chosen;
        return chosen.isEmpty() ? DialogResult::cancel : DialogResult::ok;
    };
    for (const QString& picture : {QString(), QStringLiteral("/data/site/p1.jpg")}) {
        SCOPED_TRACE(picture.toStdString());
        chosen = picture;
        dialogs.asked.clear();
        ASSERT_TRUE(ed->panelClick(Panel::gazou));
        // The drag has no height at all, yet the box is accepted, because a picture's height
        // follows from its width.
        drag(20, 100, 60, 100);
        const int n = pg()->gazou->nnsuu();
        const pe::tgazou* g = pg()->gazou->nn(n);
        ASSERT_TRUE(g->active);
        EXPECT_EQ(dialogs.asked, QStringList{QStringLiteral("edit%1").arg(kGazou)});
        EXPECT_EQ(ed->bmainmode, 0);
        const pe::Overlay shown = ed->overlay();
        if (picture.isEmpty()) {
            ASSERT_EQ(shown.placeholders.size(), 1u);
            EXPECT_EQ(shown.placeholders[0], QRectF(g->leftmm, g->topmm, g->widthmm, g->heightmm));
        } else {
            EXPECT_EQ(g->filename, picture);
            EXPECT_TRUE(shown.placeholders.empty());
        }
        // Takes the box off the page so that the next round counts only its own marks.
        pg()->gazou->nn(n)->active = false;
    }
    // A new picture takes the standard values stored last: frame, names, date and brightness.
    hyoujuntiset& h = hyoujunti();
    // The standard values are shared and reached through a reference. They are copied here and put
    // back below, otherwise the frame, date and brightness set here would reach tests that run
    // later.
    const hyoujuntiset before = h;
    h.gazouhyou.waku = h.gazouhyou.hizuke = true;
    h.syasinmeian = 30;
    ed->standardValues = [] { return standard_element_defaults(QStringLiteral("/prog/blank.jpg")); };
    chosen.clear();
    ASSERT_TRUE(ed->panelClick(Panel::gazou));
    drag(20, 100, 60, 100);
    const pe::tgazou* placed = pg()->gazou->nn(pg()->gazou->nnsuu());
    EXPECT_TRUE(placed->flagwaku);
    EXPECT_TRUE(placed->flaghizuke);
    EXPECT_FALSE(placed->flagfilename_disp);
    EXPECT_EQ(placed->brightness, 30);
    EXPECT_EQ(placed->filename, QStringLiteral("/prog/blank.jpg"));
    h = before;
    pg()->gazou->nn(pg()->gazou->nnsuu())->active = false;

    // The delivery viewer marks nothing.
    engine.settings.buildmode = 0;
    addImage(10, 10, 40, 30)->filename = QStringLiteral("blank.jpg");
    EXPECT_TRUE(ed->overlay().placeholders.empty());
}

TEST_F(ImageAndTextEditor, ResizingAnImageByItsHandles) {
    pe::tgazou* g = addImage(20, 30, 40, 30);
    // At a corner the opposite corner stays and only x counts: (60, 60) to x = 80 gives 60 wide
    // and 60 × 3/4 = 45 high. From the top left to x = 40 the width is 20 and the height 15, so
    // the top moves to 60 - 15 = 45. Dragged past the fixed corner to x = 10, the picture lies on
    // its other side: 10 wide from 10, 7.5 high from 22.5.
    struct Row {
        double px, py, mx, my;  // press on a handle, release after a move
        double l, t, w, h;      // the image then; 40 × 30 at (20, 30) means refused
    } rows[] = {
        {60, 60, 80, 10, 20, 30, 60, 45},       // corners keep 4:3 and follow x only
        {20, 30, 40, 0, 40, 45, 20, 15},
        {20, 60, 0, 99, 0, 30, 60, 45},
        {60, 30, 70, 99, 20, 22.5, 50, 37.5},
        {20, 45, 10, 70, 10, 30, 50, 30},       // edges move their own side
        {40, 60, 99, 70, 20, 30, 40, 40},
        {60, 45, 65, 0, 20, 30, 45, 30},
        {40, 30, 0, 20, 20, 20, 40, 40},
        {60, 60, 10, 0, 10, 22.5, 10, 7.5},     // past the fixed side: turned over
        {60, 60, 22.5, 0, 20, 30, 40, 30},      // 2.5 mm wide
        {40, 60, 99, 32, 20, 30, 40, 30},       // 2 mm high
        {60.3, 60.2, 60.3, 60.2, 20, 30, 40, 30},  // a click without a move
    };
    int expectedUndos = 0;
    for (const Row& r : rows) {
        *g = pe::tgazou{};
        g->leftmm = 20, g->topmm = 30, g->widthmm = 40, g->heightmm = 30, g->active = true;
        messages.messages.clear();
        move(r.px, r.py);
        EXPECT_EQ(ed->guide(), QStringLiteral("ドラッグすると画像の形状が変わります。　四隅をドラッグした場合には縦横比を変えなくて変形します。"));
        press(r.px, r.py);
        ASSERT_EQ(ed->bmainmode, mode::resizeGazou) << r.px << "," << r.py;
        move(r.mx, r.my);
        EXPECT_EQ(ed->overlay().outlines.size(), 1u);
        EXPECT_DOUBLE_EQ(g->widthmm, 40);  // the image waits for the release
        release(r.mx, r.my);
        clock += 2000;
        EXPECT_EQ(ed->bmainmode, 0);
        EXPECT_DOUBLE_EQ(g->leftmm, r.l) << r.mx << "," << r.my;
        EXPECT_DOUBLE_EQ(g->topmm, r.t) << r.mx << "," << r.my;
        EXPECT_DOUBLE_EQ(g->widthmm, r.w) << r.mx << "," << r.my;
        EXPECT_DOUBLE_EQ(g->heightmm, r.h) << r.mx << "," << r.my;
        // Works because no row that is accepted ends at the starting 40 × 30. A new row that only
        // moves the picture would need a field of its own.
        const bool changed = r.w != 40 || r.h != 30;
        EXPECT_EQ(g->flaggazouchanged, changed);
        // A press and release on one spot leaves the size alone as well, but is no refused resize
        // and must give no message.
        const bool refused = !changed && (r.mx != r.px || r.my != r.py);
        EXPECT_EQ(messages.messages.value(0), refused ? QStringLiteral("画像の横幅や高さは3mm以下にはできません。") : QString());
        if (changed) ++expectedUndos;
        EXPECT_EQ(undos, expectedUndos);
    }
}

TEST_F(ImageAndTextEditor, EscapeDuringAnImageResizeKeepsTheImage) {
    pe::tgazou* g = addImage(20, 30, 40, 30);
    press(60, 60);
    move(90, 60);
    ed->escape();
    EXPECT_EQ(ed->bmainmode, 0);
    EXPECT_TRUE(ed->overlay().outlines.empty());
    // The button is still down when escape is pressed, so its release arrives later. It must
    // neither apply the abandoned size nor add an undo step.
    release(90, 60);
    EXPECT_DOUBLE_EQ(g->widthmm, 40);
    EXPECT_DOUBLE_EQ(g->heightmm, 30);
    EXPECT_EQ(undos, 0);
}

TEST_F(ImageAndTextEditor, ImageHandlesOnlyWhereImagesCanBeEdited) {
    pe::tgazou* g = addImage(20, 30, 40, 30);
    // The pictures belong to layer 5 while layer 1 is current and only the current layer is shown.
    // The picture is hidden, so pressing on its corner must not take hold of it.
    engine.store.gazou_frontlayer = 5;
    engine.store.flag_alllayers = false;
    press(60, 60);
    EXPECT_NE(ed->bmainmode, mode::resizeGazou);
    release(60, 60);
    EXPECT_DOUBLE_EQ(g->widthmm, 40);
}

TEST_F(ImageAndTextEditor, CtrlClickTakesATextAndShiftClickGivesIt) {
    pe::tmoji* a = pg()->moji->ll(1).append();
    a->leftmm = 10, a->topmm = 10, a->widthmm = 30, a->fontsizemm = 5, a->text = QStringLiteral("基礎工"), a->active = true;
    pe::tmoji* b = pg()->moji->ll(1).append();
    b->leftmm = 10, b->topmm = 40, b->widthmm = 30, b->fontsizemm = 5, b->text = QStringLiteral("土工"), b->active = true;

    clickWith(20, 42, false, true);  // nothing taken yet: no change
    EXPECT_EQ(b->text, QStringLiteral("土工"));
    EXPECT_EQ(undos, 0);

    clickWith(20, 12, true, false);
    EXPECT_EQ(ed->picked.moji, QStringLiteral("基礎工"));
    EXPECT_EQ(undos, 0);  // no move started

    clickWith(20, 42, false, true);
    EXPECT_EQ(b->text, QStringLiteral("基礎工"));
    EXPECT_EQ(a->text, QStringLiteral("基礎工"));
    EXPECT_EQ(undos, 1);
    EXPECT_EQ(ed->bmainmode, 0);

    // Giving the same text again is still a paste: its own undo step and a redraw.
    const int before = redraws;
    clickWith(20, 42, false, true);
    EXPECT_EQ(b->text, QStringLiteral("基礎工"));
    EXPECT_EQ(undos, 2);
    EXPECT_GT(redraws, before);

    // The click goes on to what lies below the text.
    addRect(5, 5, 50, 20);
    ToolEvent e = ev(ToolEventKind::press, 20, 12);
    e.ctrl = true;
    ed->mouseDown(e);
    EXPECT_EQ(ed->bmainmode, mode::moveRectangle);
}

TEST_F(ImageAndTextEditor, SlantedAndMultiLineTextsHaveBuffersOfTheirOwn) {
    auto slanted = [&](double top, const QString& text) {
        pe::tsyamoji* s = pg()->syamoji->ll(1).append();
        s->leftmm = 10, s->topmm = top, s->fontsizemm = 5, s->fontname = QStringLiteral("ＭＳ 明朝");
        s->text = text, s->active = true;
        // The width is measured from the text as the editor does after a paste, so the two slanted
        // texts can be compared exactly at the end.
        s->widthmm = s->widthmmhyouji = pe::getstdtextwidth(5, s->fontname, 0, false, text);
        return s;
    };
    pe::tsyamoji* s1 = slanted(10, QStringLiteral("仮設工事一式"));
    pe::tsyamoji* s2 = slanted(40, QStringLiteral("撤去"));
    pe::ttagyoumoji* t1 = pg()->tagyoumoji->ll(1).append();
    t1->x1mm = 100, t1->y1mm = 10, t1->x2mm = 150, t1->y2mm = 40, t1->mojiretu = QStringLiteral("一行目$$%%&&二行目");
    t1->active = true;
    pe::ttagyoumoji* t2 = pg()->tagyoumoji->ll(1).append();
    t2->x1mm = 100, t2->y1mm = 60, t2->x2mm = 150, t2->y2mm = 90, t2->active = true;

    // Remembered before the paste: the text goes from two characters to six, so the box has to
    // grow to well over twice this width.
    const double narrow = s2->widthmm;
    clickWith(12, 12, true, false);
    clickWith(120, 20, true, false);
    // Both texts have been taken by now, yet the buffer for plain text is empty. The two pastes
    // that follow can therefore only come from the buffers of their own kinds.
    EXPECT_TRUE(ed->picked.moji.isEmpty());
    clickWith(12, 42, false, true);
    clickWith(120, 70, false, true);
    EXPECT_EQ(s2->text, QStringLiteral("仮設工事一式"));
    EXPECT_GT(s2->widthmm, narrow * 2);  // the box follows the longer text
    EXPECT_DOUBLE_EQ(s2->widthmm, s1->widthmm);
    EXPECT_EQ(t2->mojiretu, QStringLiteral("一行目$$%%&&二行目"));
    // One step for each of the two pastes; taking a text does not change the page and adds none.
    EXPECT_EQ(undos, 2);
}

// The marker over the point shows its kind: a square for a crossing of lines or of the grid, the
// two diagonals for a line end, a circle for a point on a line.
TEST_F(Editor, LineStartFollowsTheSnapKindsTheFlagsChoose) {
    // The first four digits of flags switch on, in order, crossings of lines, line ends, points on
    // a line and grid crossings; marker is the type the overlay reports. In the first case the end
    // at (100, 10) is also a grid crossing, but with the fourth digit 0 it is found as a line end.
    struct Case {
        const char* flags;
        QPointF mouse, start;
        int marker;  // 0: none
    };
    // Lines (10,10)-(100,10) and (70,0)-(70,40) lie on the page; the grid pitch is 10 mm from (0,0).
    const Case cases[] = {
        {"1110111111", {100.3, 10.2}, {100, 10}, 2},    // line end
        {"0000000000", {100.3, 10.2}, {100.3, 10.2}, 0},  // nothing chosen
        {"0010111111", {50, 10.3}, {50, 10}, 3},        // on the line
        {"1000111111", {70.2, 10.3}, {70, 10}, 1},      // lines crossing
        {"1110111111", {20.2, 30.2}, {20.2, 30.2}, 0},  // grid crossings not chosen
        {"0001111111", {20.2, 30.2}, {20, 30}, 4},      // grid crossing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        engine.store.clearbyougayouso(1);
        engine.store.prepare_1_page(1);
        addLine(10, 10, 100, 10);
        addLine(70, 0, 70, 40);
        ed->settings.snapflags = QString::fromLatin1(c.flags);
        ASSERT_TRUE(ed->panelClick(Panel::line));
        move(c.mouse.x(), c.mouse.y());
        const pe::Overlay shown = ed->overlay();
        EXPECT_EQ(shown.snap.has_value(), c.marker != 0);
        if (shown.snap) {
            EXPECT_EQ(shown.snapType, c.marker);
        }
        click(c.mouse.x(), c.mouse.y());
        const pe::tline* l = pg()->line->ll(1).at(3);
        ASSERT_NE(l, nullptr);
        EXPECT_NEAR(l->startxmm, c.start.x(), 1e-9);
        EXPECT_NEAR(l->startymm, c.start.y(), 1e-9);
    }
}

// A double click takes back what its first press did, and the snapshot that press pushed goes
// with it: undo then steps over the zoom to the page before the press, never to the change
// taken back.
TEST_F(Editor, ADoubleClickTakesBackItsFirstPressWithItsSnapshot) {
    // Counts are those after undo. For the copy: one rectangle, a second placed at (100, 100), a
    // third by the press at (100, 200), which the double click takes back. Undo passes over the
    // zoom and arrives at two. Had the press left its snapshot, undo would return to the page with
    // three.
    struct Case {
        const char* name;
        std::function<void()> before;  // the tool made ready; the press at (100, 200) acts
        int rectangles, lines;         // active on the page one undo after the double click
    };
    const Case cases[] = {
        {"continuous copy",
         [&] {
             ed->panelClick(Panel::bulkCopy);
             click(15, 25);
             click(200, 280, false);
             ed->shiftReleased();
             click(100, 100);
         },
         2, 0},
        {"line end",
         [&] {
             ed->panelClick(Panel::line);
             click(60, 150);
         },
         1, 0},
    };
    for (const Case& c : cases) {
        // The editor and page are rebuilt for each case, and a document is connected to the engine
        // so that snapshots really go to an undo list.
        engine.reset();
        SetUp();
        DrawingDoc doc(engine);
        doc.connect_engine();
        addRect(10, 20, 30, 40);
        // Makes the page with the one rectangle the first entry of the list, so undo has a known
        // state at the bottom.
        doc.clear_undolist();
        doc.add_undolist();
        c.before();
        press(100, 200);
        ed->doubleClick(ev(ToolEventKind::doubleclick, 100, 200));
        ASSERT_GT(engine.store.kakudaiflag, 0) << c.name;
        ASSERT_TRUE(doc.undo_byougagamen()) << c.name;
        int rects = 0, lines = 0;
        for (int n = 1; n <= pg()->rectangle->ll(1).count(); ++n) rects += pg()->rectangle->ll(1).at(n)->active;
        for (int n = 1; n <= pg()->line->ll(1).count(); ++n) lines += pg()->line->ll(1).at(n)->active;
        EXPECT_EQ(rects, c.rectangles) << c.name;
        EXPECT_EQ(lines, c.lines) << c.name;
        // The document ends with this round of the loop, so the engine must let go of the hooks
        // connected to it first.
        engine.hooks = {};
    }
}

// The red cross marker stands where a drag will take hold: on a line end, on a slanted text's
// turning handle and on a callout's tip; the coordinate label shows that point.
TEST_F(ImageAndTextEditor, TheCrossMarkerShowsTheHandleUnderThePointer) {
    addLine(20, 30, 60, 30);
    pe::tsyamoji* s = pg()->syamoji->ll(1).append();
    s->leftmm = 20, s->topmm = 100, s->widthmm = s->widthmmhyouji = 30, s->fontsizemm = 5, s->text = QStringLiteral("斜め");
    s->active = true;
    pe::ttagyoumoji* t = pg()->tagyoumoji->ll(1).append();
    t->x1mm = 20, t->y1mm = 150, t->x2mm = 60, t->y2mm = 170, t->pointerxmm = 100, t->pointerymm = 200, t->active = true;
    QPointF shown;
    int marker = -1;
    // The host is told the point for the coordinate label together with a marker code: 1 when the
    // cross is shown and 0 otherwise.
    ed->host.showxy = [&](QPointF p, int m) {
        shown = p;
        marker = m;
    };
    // The cross sits on the line's end and on the slanted text's top right corner (20 + 30 = 50),
    // not under the pointer. On a callout's tip it stays at the pointer itself, hence 100.1 and
    // not 100.
    struct Case {
        const char* what;
        QPointF pointer;
        std::optional<QPointF> cross;
    } cases[] = {
        {"line end", {60.2, 30.1}, QPointF(60, 30)},
        {"turning handle", {50.1, 100.2}, QPointF(50, 100)},
        {"callout tip", {100.1, 200.1}, QPointF(100.1, 200.1)},
        {"text body", {30, 160}, std::nullopt},
        {"empty paper", {150, 250}, std::nullopt},
    };
    for (const Case& c : cases) {
        move(c.pointer.x(), c.pointer.y());
        const std::optional<QPointF> cross = ed->overlay().cross;
        ASSERT_EQ(cross.has_value(), c.cross.has_value()) << c.what;
        if (!c.cross) {
            EXPECT_EQ(marker, 0) << c.what;
            continue;
        }
        EXPECT_NEAR(cross->x(), c.cross->x(), 1e-9) << c.what;
        EXPECT_NEAR(cross->y(), c.cross->y(), 1e-9) << c.what;
        EXPECT_EQ(marker, 1) << c.what;
        EXPECT_EQ(shown, *cross) << c.what;
    }
}

// A dragged line end goes where the pointer goes (not kept at the press's offset from it), with
// the cross marker on it while no snap mark shows.
TEST_F(Editor, ADraggedLineEndFollowsThePointerExactly) {
    pe::tline* l = addLine(20, 30, 60, 30);
    move(60.3, 30.2);
    press(60.3, 30.2);
    ASSERT_EQ(ed->bmainmode, mode::moveLineEnd);
    move(83.3, 47.7);
    // The press was 0.3 mm beside the end. Keeping that offset would give 83.0 here.
    EXPECT_DOUBLE_EQ(l->endxmm, 83.3);
    EXPECT_DOUBLE_EQ(l->endymm, 47.7);
    ASSERT_TRUE(ed->overlay().cross.has_value());
    EXPECT_EQ(*ed->overlay().cross, QPointF(83.3, 47.7));
    // The release is at a new point with no move before it, and the end still goes there: the
    // release updates the position itself.
    release(84.6, 51.3);
    EXPECT_DOUBLE_EQ(l->endxmm, 84.6);
    EXPECT_DOUBLE_EQ(l->endymm, 51.3);
    EXPECT_DOUBLE_EQ(l->startxmm, 20);
    EXPECT_EQ(ed->bmainmode, 0);
}

// With only another layer shown, the pictures are hidden: a bulk choice passes over them and a
// right click on one opens nothing.
TEST_F(ImageAndTextEditor, PicturesHiddenByTheLayerModeTakeNoClicks) {
    addImage(20, 30, 40, 30);
    engine.store.gazou_frontlayer = 5;
    engine.store.flag_alllayers = false;
    ed->panelClick(Panel::bulkCopy);
    press(40, 45);
    EXPECT_TRUE(ed->selection.list(kGazou).isEmpty());
    EXPECT_EQ(ed->bmainmode2, 2);  // nothing there: a region starts
    release(40, 45);
    clock += 2000;
    ed->escape();
    ed->mainmode_mnone();
    click(40, 45, false);
    EXPECT_TRUE(dialogs.asked.isEmpty());

    engine.store.currentlayer = 5;  // the picture layer shows them
    click(40, 45, false);
    EXPECT_EQ(dialogs.asked, QStringList{QStringLiteral("edit%1").arg(kGazou)});
}

// A callout's box handles are found before its tip, so a tip lying on a corner does not hide it.
TEST_F(Editor, ACalloutsBoxHandlesComeBeforeItsTip) {
    pe::ttagyoumoji* t = pg()->tagyoumoji->ll(1).append();
    // The tip at (60, 150) is exactly the top right corner of the box, so both handles are under
    // the pointer. The guide and the handle code have to be those of the box, or that corner could
    // not be dragged any more.
    t->x1mm = 20, t->y1mm = 150, t->x2mm = 60, t->y2mm = 170, t->pointerxmm = 60, t->pointerymm = 150, t->active = true;
    move(60.1, 150.1);
    EXPECT_EQ(ed->guide(), QStringLiteral("ドラッグすると吹き出しの形状が変わります。"));
    EXPECT_EQ(ed->hoverstate.handlecode, 3);
}

// A copied image carries what copy_gazou copies: its attachment order, its choice of the full-size
// file and its fitted-box flag start as a new image's.
TEST_F(ImageAndTextEditor, ACopiedImageStartsItsOwnFlagsAfresh) {
    pe::tgazou* g = addImage(20, 30, 40, 30);
    g->filename = QStringLiteral("/photos/P1.JPG");
    // These three fields are set to values a new picture does not have, so a copy that took them
    // over would show. Brightness and file name are the counterpart: they must be carried along.
    g->haritukejun = 7;
    g->flagmotosyasin = true;
    g->flagadjusted = true;
    g->brightness = 12;
    ed->panelClick(Panel::bulkCopy);
    click(40, 45);
    ASSERT_EQ(ed->selection.list(kGazou).size(), 1);
    click(200, 280, false);
    ASSERT_EQ(ed->bmainmode, mode::copyDest);
    click(100, 150);
    ASSERT_EQ(pg()->gazou->nnsuu(), 2);
    const pe::tgazou* c = pg()->gazou->nn(2);
    EXPECT_EQ(c->filename, g->filename);
    EXPECT_EQ(c->brightness, 12);
    EXPECT_EQ(c->haritukejun, 0);
    EXPECT_FALSE(c->flagmotosyasin);
    EXPECT_FALSE(c->flagadjusted);
    // The base point is the picture's centre, (40, 45). Placed at (100, 150), the copy starts half
    // a width and half a height before it: 100 - 20 = 80 and 150 - 15 = 135.
    EXPECT_DOUBLE_EQ(c->leftmm, 80);
    EXPECT_DOUBLE_EQ(c->topmm, 135);
}

// Outlines while choosing, placing and dragging: tables and images 2 pixels larger all round, a
// callout with its wedge towards its tip.
TEST_F(ImageAndTextEditor, OutlinesOfChosenAndMovedElements) {
    pe::thyou* h = pg()->hyou->ll(1).append();
    h->x1mm = 20, h->y1mm = 20, h->x2mm = 60, h->y2mm = 40, h->active = true;
    addImage(100, 20, 40, 30);
    pe::ttagyoumoji* t = pg()->tagyoumoji->ll(1).append();
    t->x1mm = 20, t->y1mm = 150, t->x2mm = 60, t->y2mm = 170, t->pointerxmm = 100, t->pointerymm = 200, t->active = true;
    // Two screen pixels in millimetres at the present scale. The extra margin is fixed on the
    // screen, so its size on paper changes with the zoom.
    const double px = 2 / engine.view.bpixelpermm;
    ed->panelClick(Panel::bulkCopy);
    click(40, 30);
    click(120, 35);
    const pe::Overlay chosen = ed->overlay();
    ASSERT_EQ(chosen.outlines.size(), 2u);
    EXPECT_NEAR(chosen.outlines[0].boundingRect().left(), 20 - px, 1e-9);
    EXPECT_NEAR(chosen.outlines[0].boundingRect().bottom(), 40 + px, 1e-9);
    EXPECT_NEAR(chosen.outlines[1].boundingRect().right(), 140 + px, 1e-9);
    ed->escape();

    // The callout dragged: seven points, the tip among them.
    press(40, 160);
    ASSERT_EQ(ed->bmainmode, mode::moveTagyoumoji);
    move(45, 165);
    const pe::Overlay dragged = ed->overlay();
    ASSERT_EQ(dragged.outlines.size(), 1u);
    EXPECT_EQ(dragged.outlines[0].size(), 7);
    // Dragging the callout by its body moves the box by 5 mm, but the tip stays at (100, 200), so
    // the wedge is drawn towards the old point.
    EXPECT_TRUE(dragged.outlines[0].contains(QPointF(100, 200)));
    release(45, 165);
    clock += 2000;

    // Its copy follows the pointer with the tip moved along.
    dialogs.edit = [](pe::Engine&, int, int, int) { return DialogResult::copy; };
    click(40, 160, false);
    ASSERT_EQ(ed->bmainmode, mode::copyDest);
    move(ed->copybuffer.basexmm + 10, ed->copybuffer.baseymm + 20);
    const pe::Overlay preview = ed->overlay();
    ASSERT_EQ(preview.outlines.size(), 1u);
    // In a copy the tip goes along with the box: 10 across and 20 down from (100, 200) gives (110,
    // 220).
    EXPECT_TRUE(preview.outlines[0].contains(QPointF(110, 220)));
}

// Each double click zooms the view again, but never past 最大拡大率 of the whole page.
TEST_F(Editor, DoubleClicksStopAtTheMaximumZoomOfTheWholePage) {
    engine.view.maxzoompercent = 500;
    engine.view.dblclickzoompercent = 400;
    // 500 percent is measured from the scale of the whole page, not from the current one, so the
    // bound stays the same however often the view is zoomed.
    const double cap = engine.view.basepixelpermm * 5;
    for (int k = 0; k < 5; ++k) {
        ed->doubleClick(ev(ToolEventKind::doubleclick, 100, 200));
        // The tiny allowance covers rounding in the scale calculation; the check after the loop
        // still asks for the bound itself.
        EXPECT_LE(engine.view.bpixelpermm, cap * (1 + 1e-12)) << k;
        clock += 2000;
    }
    EXPECT_DOUBLE_EQ(engine.view.bpixelpermm, cap);
    EXPECT_TRUE(engine.view.zoomCapped);
}
