/*
 * Checks a push button in two layers. The MakatiPaint tests hand plain property and state values
 * to makati_paint and compare the rectangles, colours and frame lines it returns. The
 * MakatiButtonTest cases drive a real TMakatiButton through setters and hand-made events, then
 * read its state back or grab it into an image and compare pixels. Both layers describe the same
 * look at different sizes, 100 × 40 for the computed paint and 120 × 60 for the widget, so a
 * change to the frame or caption rules has to be carried through both. The fixture holds widgets,
 * so a QApplication must exist before it is built.
 */
#include "commonui/makatibutton.h"

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

using namespace t4;

// The colours differ from one another except for the two highlights, both white, so a result shows
// which property it came from. Fields left out keep the MakatiProps defaults: StandardFrames
// relies on them for the style, and the 13-high caption check for the centring.
MakatiProps props() {
    MakatiProps p;
    p.color = Qt::yellow;
    p.frameColor = Qt::black;
    p.edgeHighlight = Qt::white;
    p.edgeShadow = Qt::gray;
    p.systemFace = Qt::lightGray;
    p.systemHighlight = Qt::white;
    p.systemShadow = Qt::darkGray;
    p.fontColor = Qt::blue;
    return p;
}

// The flags are positional: pressed, focused, activeDefault. mouseIn and enabled keep their
// defaults, and the tests that need them otherwise set them on the returned value.
MakatiState state(bool pressed = false, bool focused = false, bool activeDefault = false) {
    MakatiState s;
    s.size = QSize(100, 40);
    s.pressed = pressed;
    s.focused = focused;
    s.activeDefault = activeDefault;
    return s;
}

// Right and bottom are exclusive, so ltrb(99, 0, 100, 40) is the one-pixel column x = 99 and
// ltrb(0, 0, 100, 40) covers the whole client area.
QRect ltrb(int l, int t, int r, int b) { return QRect(l, t, r - l, b - t); }

// Expected places can be worked out from the client and caption heights. Centred gives (40 − 12) ÷
// 2 = 14; bottom gives 40 − 12 − 5 = 23, or 24 once a loose caption moves outward by one. Offsets
// are added to the aligned place, 14 − 2 = 12, and pressing adds one more pixel each way, giving
// (4, 13).
TEST(MakatiPaint, CaptionPlaceByAlignmentOffsetsAndState) {
    struct Case {
        const char* name;
        TCapAlignH h;
        TCapAlignV v;
        TButtonStyle style;
        bool capFixed;
        bool focused;
        bool pressed;
        int offH, offV;
        QPoint topLeft;
    };
    // 100 × 40 client, caption 12 high.
    const std::vector<Case> cases = {
        {"centre", haCenter, vaCenter, bsStd, true, false, false, 0, 0, {0, 14}},
        {"odd centre cut toward zero", haCenter, vaCenter, bsStd, true, false, false, 0, 0, {0, 14}},
        {"left top", haLeft, vaTop, bsStd, true, false, false, 0, 0, {5, 4}},
        {"right bottom", haRight, vaBottom, bsStd, true, false, false, 0, 0, {-5, 23}},
        {"loose caption moves outward", haLeft, vaTop, bsStd, false, false, false, 0, 0, {4, 3}},
        {"loose caption moves outward 2", haRight, vaBottom, bsStd, false, false, false, 0, 0, {-4, 24}},
        {"loose caption stays when focused", haLeft, vaTop, bsStd, false, true, false, 0, 0, {5, 4}},
        {"loose caption only for bsStd", haLeft, vaTop, bsIELike, false, false, false, 0, 0, {5, 4}},
        {"offsets", haCenter, vaCenter, bsStd, true, false, false, 3, -2, {3, 12}},
        {"pressed", haCenter, vaCenter, bsStd, true, false, true, 3, -2, {4, 13}},
    };
    for (const Case& c : cases) {
        MakatiProps p = props();
        p.capAlignH = c.h;
        p.capAlignV = c.v;
        p.buttonStyle = c.style;
        p.capFixed = c.capFixed;
        p.capOffsetH = c.offH;
        p.capOffsetV = c.offV;
        const MakatiPaint mp = makati_paint(p, state(c.pressed, c.focused), 12);
        EXPECT_EQ(mp.textRect.topLeft(), c.topLeft) << c.name;
        // The text rectangle is moved but never shrunk, which is why right alignment shows as a
        // negative left edge of −5.
        EXPECT_EQ(mp.textRect.size(), QSize(100, 40)) << c.name;
    }
    // (40 − 13) ÷ 2 = 13.5 is cut to 13.
    EXPECT_EQ(makati_paint(props(), state(), 13).textRect.top(), 13);
}

// Frames are compared as whole vectors, so the order of the lines counts as well as their places.
// Lines share corner pixels: (99, 0) belongs to both the white top line and the black right line.
TEST(MakatiPaint, StandardFrames) {
    const MakatiProps p = props();
    // Raised.
    std::vector<MakatiLine> raised = {
        {ltrb(0, 0, 100, 1), Qt::white},  {ltrb(0, 0, 1, 40), Qt::white},
        {ltrb(99, 0, 100, 40), Qt::black}, {ltrb(0, 39, 100, 40), Qt::black},
        {ltrb(98, 1, 99, 39), Qt::gray},   {ltrb(1, 38, 99, 39), Qt::gray}};
    EXPECT_EQ(makati_paint(p, state(), 10).frame, raised);
    // Focused: outer frame, then the raised look one pixel in.
    std::vector<MakatiLine> focused = {
        {ltrb(0, 0, 100, 40), Qt::black}, {ltrb(1, 1, 99, 2), Qt::white},  {ltrb(1, 1, 2, 39), Qt::white},
        {ltrb(98, 1, 99, 39), Qt::black}, {ltrb(1, 38, 99, 39), Qt::black}, {ltrb(97, 2, 98, 38), Qt::gray},
        {ltrb(2, 37, 98, 38), Qt::gray}};
    EXPECT_EQ(makati_paint(p, state(false, true), 10).frame, focused);
    // Being the active default button is enough for the focused frame, even without the focus.
    EXPECT_EQ(makati_paint(p, state(false, false, true), 10).frame, focused);
    // Pressed: shadow outline; with focus inside the frame outline.
    EXPECT_EQ(makati_paint(p, state(true), 10).frame,
              (std::vector<MakatiLine>{{ltrb(0, 0, 100, 40), Qt::gray}}));
    // Focus takes the outer outline, so the pressed outline moves one pixel in, from (0, 0, 100,
    // 40) to (1, 1, 99, 39).
    EXPECT_EQ(makati_paint(p, state(true, true), 10).frame,
              (std::vector<MakatiLine>{{ltrb(0, 0, 100, 40), Qt::black}, {ltrb(1, 1, 99, 39), Qt::gray}}));
}

TEST(MakatiPaint, FlatFramesRiseUnderTheMouseAndSinkWhenPressed) {
    MakatiProps p = props();
    p.buttonStyle = bsIELike;
    EXPECT_TRUE(makati_paint(p, state(), 10).frame.empty());
    MakatiState over = state();
    over.mouseIn = true;
    const auto up = makati_paint(p, over, 10).frame;
    // Stops here on a wrong count, since the checks below index the lines: top, left, right,
    // bottom.
    ASSERT_EQ(up.size(), 4u);
    EXPECT_EQ(up[0], (MakatiLine{ltrb(0, 0, 100, 1), Qt::white}));
    EXPECT_EQ(up[1], (MakatiLine{ltrb(0, 0, 1, 40), Qt::white}));
    EXPECT_EQ(up[2], (MakatiLine{ltrb(99, 0, 100, 40), Qt::gray}));
    EXPECT_EQ(up[3], (MakatiLine{ltrb(0, 39, 100, 40), Qt::gray}));
    // The mouse is not in for this state: pressing alone brings the frame out, with highlight and
    // shadow exchanged.
    const auto down = makati_paint(p, state(true), 10).frame;
    ASSERT_EQ(down.size(), 4u);
    EXPECT_EQ(down[0].color, QColor(Qt::gray));
    EXPECT_EQ(down[3].color, QColor(Qt::white));
    p.buttonStyle = bsNone;
    // bsNone wins over every state flag passed here.
    EXPECT_TRUE(makati_paint(p, state(true, true, true), 10).frame.empty());
}

// The mark needs both focus and active default. Its inset depends on the style: 4 pixels for
// bsStd, 2 for bsIELike and 0 for bsNone, so on 100 × 40 the standard mark spans 4 to 96 and 4 to
// 36.
TEST(MakatiPaint, FocusMarkOnlyOnTheFocusedDefaultButton) {
    MakatiProps p = props();
    EXPECT_FALSE(makati_paint(p, state(false, true, false), 10).focusRect);
    EXPECT_FALSE(makati_paint(p, state(false, false, true), 10).focusRect);
    EXPECT_EQ(makati_paint(p, state(false, true, true), 10).focusRect, ltrb(4, 4, 96, 36));
    p.buttonStyle = bsIELike;
    EXPECT_EQ(makati_paint(p, state(false, true, true), 10).focusRect, ltrb(2, 2, 98, 38));
    p.buttonStyle = bsNone;
    EXPECT_EQ(makati_paint(p, state(false, true, true), 10).focusRect, ltrb(0, 0, 100, 40));
    p.focusline = false;
    EXPECT_FALSE(makati_paint(p, state(false, true, true), 10).focusRect);
}

// When disabled, all three colours come from the system properties: systemFace for the face,
// systemHighlight for the engraving and systemShadow for the text. An enabled button has no
// engrave colour at all.
TEST(MakatiPaint, DisabledFaceIgnoresColorAndEngravesTheCaption) {
    MakatiState s = state();
    s.enabled = false;
    const MakatiPaint mp = makati_paint(props(), s, 10);
    EXPECT_EQ(mp.face, QColor(Qt::lightGray));
    // Must stop the test when there is no colour, because the next line dereferences it.
    ASSERT_TRUE(mp.engraveColor);
    EXPECT_EQ(*mp.engraveColor, QColor(Qt::white));
    EXPECT_EQ(mp.textColor, QColor(Qt::darkGray));
    const MakatiPaint on = makati_paint(props(), state(), 10);
    EXPECT_EQ(on.face, QColor(Qt::yellow));
    EXPECT_FALSE(on.engraveColor);
    EXPECT_EQ(on.textColor, QColor(Qt::blue));
}

// ---- the widget

class MakatiButtonTest : public ::testing::Test {
protected:
    // Later tests depend on these numbers: a 120 × 60 button has its last pixel at (119, 59) and
    // its centre near (60, 30). The black text on a red face lets extent() find the caption by
    // colour.
    void SetUp() override {
        window_.resize(200, 100);
        button_ = new TMakatiButton(&window_);
        button_->setGeometry(10, 10, 120, 60);
        QPalette pal = button_->palette();
        pal.setColor(QPalette::ButtonText, Qt::black);
        button_->setPalette(pal);
        QFont f = button_->font();
        f.setPixelSize(14);
        button_->setFont(f);
        button_->setColor(QColor(255, 0, 0));
        window_.show();
        QApplication::processEvents();
    }

    // RGB32 drops the alpha channel, so pixels compare equal to plain opaque colours. Coordinates
    // match the widget's own only at a device pixel ratio of 1.
    QImage image() { return button_->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // Adds up the differences of the three channels: (10, 5, 8) is 23 away from black and counts,
    // (8, 8, 8) is 24 away and does not. Strongly blended glyph edges are therefore left out.
    static bool near(const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 24;
    }

    // Bounding box of the pixels close to colour c, ignoring a border (the frame) of `margin`.
    static QRect extent(const QImage& img, const QColor& c, int margin = 3) {
        // Starts null, and uniting a null rectangle with a pixel gives that pixel. If nothing
        // matches, the result stays empty, which callers check before comparing. The default
        // margin of 3 covers the widest frame, the focused one.
        QRect r;
        for (int y = margin; y < img.height() - margin; ++y)
            for (int x = margin; x < img.width() - margin; ++x)
                if (near(img.pixelColor(x, y), c)) r |= QRect(x, y, 1, 1);
        return r;
    }

    // Owns button_ as its child, so the raw pointer below needs no delete.
    QWidget window_;
    TMakatiButton* button_ = nullptr;
};

// Uses a fresh button, because SetUp() has already changed the colour, palette and font of
// button_.
TEST_F(MakatiButtonTest, CreatedWithTheDesignedValues) {
    TMakatiButton b;
    EXPECT_TRUE(b.CaptionLines().isEmpty());
    EXPECT_EQ(b.CapAlignH(), haCenter);
    EXPECT_EQ(b.CapAlignV(), vaCenter);
    EXPECT_EQ(b.ButtonStyle(), bsStd);
    EXPECT_TRUE(b.CapFixed());
    EXPECT_TRUE(b.Focusline());
    EXPECT_EQ(b.CapOffsetH(), 0);
    EXPECT_EQ(b.CapOffsetV(), 0);
    EXPECT_EQ(b.Color(), b.palette().color(QPalette::Button));
    EXPECT_FALSE(b.MouseIn());
    EXPECT_FALSE(b.BDown());
}

TEST_F(MakatiButtonTest, CaptionWinsOverCaptionLinesAndLinesFormACentredBlock) {
    button_->setColor(Qt::white);
    button_->setCaptionLines({"写真", "データ", "入力"});
    button_->setText("保存");
    EXPECT_EQ(button_->captionText(), "保存");
    // Without focus there is no focus mark, which at an inset of 4 would lie inside the area
    // extent() scans.
    button_->clearFocus();
    const QRect one = extent(image(), Qt::black);
    button_->setText("");
    EXPECT_EQ(button_->captionText(), "写真\nデータ\n入力");
    const QRect three = extent(image(), Qt::black);
    ASSERT_FALSE(one.isEmpty());
    ASSERT_FALSE(three.isEmpty());
    // Three lines must be clearly taller than one, but the glyphs of each line differ, so the
    // factor is 2.5 and not an exact 3.
    EXPECT_GT(three.height(), 2.5 * one.height());
    EXPECT_NEAR(three.center().y(), 30, 3);  // centred vertically as a block
    EXPECT_NEAR(three.center().x(), 60, 3);
}

// The raised frame from StandardFrames at widget size: the frame colour is in column 119 and row
// 59, the shadow in column 118 and row 58. With focus the raised look moves in by one, so the
// highlight is at x = 1 and the shadow at x = 117.
TEST_F(MakatiButtonTest, StandardLookInPixels) {
    button_->setFrameColor(QColor(0, 0, 255));
    button_->setEdgeHighlight(QColor(255, 255, 255));
    button_->setEdgeShadow(QColor(0, 128, 0));
    button_->clearFocus();
    QImage img = image();
    EXPECT_EQ(img.pixelColor(5, 5), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(0, 0), QColor(255, 255, 255));
    EXPECT_EQ(img.pixelColor(0, 30), QColor(255, 255, 255));
    EXPECT_EQ(img.pixelColor(119, 30), QColor(0, 0, 255));
    EXPECT_EQ(img.pixelColor(60, 59), QColor(0, 0, 255));
    EXPECT_EQ(img.pixelColor(118, 30), QColor(0, 128, 0));
    EXPECT_EQ(img.pixelColor(60, 58), QColor(0, 128, 0));
    // Focused: frame-colour outline around the raised look, and the dotted focus mark.
    button_->setFocus();
    // An image is a snapshot, so it has to be grabbed again after each change of state.
    img = image();
    EXPECT_EQ(img.pixelColor(0, 0), QColor(0, 0, 255));
    EXPECT_EQ(img.pixelColor(1, 30), QColor(255, 255, 255));
    EXPECT_EQ(img.pixelColor(117, 30), QColor(0, 128, 0));
}

TEST_F(MakatiButtonTest, DisabledButtonShowsTheSystemFaceAndAnEngravedCaption) {
    button_->setText("■■");
    button_->setEnabled(false);
    const QImage img = image();
    // The palette of a disabled widget answers with its Disabled group by default, so the Active
    // group is named explicitly below.
    const QPalette pal = button_->palette();
    EXPECT_EQ(img.pixelColor(5, 5), pal.color(QPalette::Active, QPalette::Button));
    const QRect light = extent(img, pal.color(QPalette::Active, QPalette::Light));
    const QRect dark = extent(img, pal.color(QPalette::Active, QPalette::Dark));
    ASSERT_FALSE(dark.isEmpty());
    // The light copy reaches one pixel further right and down than the dark one, which makes the
    // caption look engraved.
    EXPECT_EQ(light.bottomRight(), dark.bottomRight() + QPoint(1, 1));
}

TEST_F(MakatiButtonTest, PressedCaptionMovesOnePixelRightAndDown) {
    button_->setText("■");
    const QRect up = extent(image(), Qt::black);
    button_->setDown(true);
    const QRect down = extent(image(), Qt::black);
    ASSERT_FALSE(up.isEmpty());
    // Comparing the whole box shows that the caption moved without changing size.
    EXPECT_EQ(down, up.translated(1, 1));
}

TEST_F(MakatiButtonTest, FlatButtonFrameFollowsTheMouse) {
    button_->setButtonStyle(bsIELike);
    button_->setEdgeHighlight(QColor(255, 255, 255));
    button_->setEdgeShadow(QColor(0, 128, 0));
    // The face colour reaches the corner, so no frame is drawn.
    EXPECT_EQ(image().pixelColor(0, 0), QColor(255, 0, 0));  // flat
    std::vector<QObject*> entered, left;
    QObject::connect(button_, &TMakatiButton::OnMouseEnter, [&](QObject* s) { entered.push_back(s); });
    QObject::connect(button_, &TMakatiButton::OnMouseLeave, [&](QObject* s) { left.push_back(s); });
    // Events are sent straight to the button, so the result does not depend on where the real
    // pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(15, 15), QPointF(15, 15));
    QApplication::sendEvent(button_, &enter);
    EXPECT_TRUE(button_->MouseIn());
    EXPECT_EQ(entered.size(), 1);
    EXPECT_EQ(entered.at(0), button_);
    QImage img = image();
    EXPECT_EQ(img.pixelColor(0, 0), QColor(255, 255, 255));
    EXPECT_EQ(img.pixelColor(119, 59), QColor(0, 128, 0));
    button_->setDown(true);
    img = image();
    EXPECT_EQ(img.pixelColor(0, 0), QColor(0, 128, 0));
    EXPECT_EQ(img.pixelColor(119, 59), QColor(255, 255, 255));
    button_->setDown(false);
    // A second enter without leaving fires nothing.
    QApplication::sendEvent(button_, &enter);
    EXPECT_EQ(entered.size(), 1);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button_, &leave);
    EXPECT_FALSE(button_->MouseIn());
    EXPECT_EQ(left.size(), 1);
    EXPECT_EQ(image().pixelColor(0, 0), QColor(255, 0, 0));
}

TEST_F(MakatiButtonTest, MouseMoveInsideEntersWhenNotYetIn) {
    int entered = 0;
    QObject::connect(button_, &TMakatiButton::OnMouseEnter, [&] { ++entered; });
    // x = 130 lies beyond the 120-pixel width, so this move must not count as entering.
    QMouseEvent outside(QEvent::MouseMove, QPointF(130, 5), QPointF(140, 15), QPointF(140, 15), Qt::NoButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(button_, &outside);
    EXPECT_EQ(entered, 0);
    QMouseEvent inside(QEvent::MouseMove, QPointF(10, 5), QPointF(20, 15), QPointF(20, 15), Qt::NoButton,
                       Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(button_, &inside);
    EXPECT_EQ(entered, 1);
    EXPECT_TRUE(button_->MouseIn());
    // The button is already entered, so a further move inside fires no second signal.
    QApplication::sendEvent(button_, &inside);
    EXPECT_EQ(entered, 1);
}

TEST_F(MakatiButtonTest, DoubleClickGivesTwoClicks) {
    int clicked = 0;
    QObject::connect(button_, &QPushButton::clicked, [&] { ++clicked; });
    const QPointF at(20, 20);
    // `buttons` is the state after the event: the left button is held after a press and no longer
    // after a release.
    auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, button_->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(button_, &e);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    // Qt delivers the second press of a double click as MouseButtonDblClick. It has to act as a
    // press for the release after it to give the second click.
    send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    EXPECT_EQ(clicked, 2);
}

TEST_F(MakatiButtonTest, SpaceKeySetsBDownAndOtherKeysClearIt) {
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QApplication::sendEvent(button_, &space);
    EXPECT_TRUE(button_->BDown());
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(button_, &a);
    EXPECT_FALSE(button_->BDown());
    // Sets BDown again, so that the release below has something to clear.
    QApplication::sendEvent(button_, &space);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
    QApplication::sendEvent(button_, &up);
    EXPECT_FALSE(button_->BDown());
}

// Counts paint events of a widget.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        // False lets the event go on to the widget, which still paints as usual.
        return false;
    }
};

TEST_F(MakatiButtonTest, SettingTheSameValueDoesNotRepaint) {
    button_->setCaptionLines({"一", "二"});
    // Delivers the repaint still pending from setCaptionLines() before counting starts; otherwise
    // it would be counted below.
    QApplication::processEvents();
    PaintCounter counter;
    button_->installEventFilter(&counter);
    button_->setColor(QColor(255, 0, 0));
    button_->setCapAlignH(haCenter);
    button_->setCapAlignV(vaCenter);
    button_->setButtonStyle(bsStd);
    button_->setCapFixed(true);
    button_->setFocusline(true);
    button_->setCapOffsetH(0);
    button_->setCapOffsetV(0);
    button_->setFrameColor(button_->FrameColor());
    button_->setEdgeHighlight(button_->EdgeHighlight());
    button_->setEdgeShadow(button_->EdgeShadow());
    button_->setCaptionLines({"一", "二"});
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);
    button_->setCapOffsetH(2);
    // Repaint requests are merged until events are processed, so each change is followed by its
    // own processEvents() to count exactly one paint.
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 1);
    button_->setCaptionLines({"一", "三"});
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 2);
    button_->removeEventFilter(&counter);
}

}  // namespace
