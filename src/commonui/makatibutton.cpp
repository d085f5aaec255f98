/*
 * A push button that paints itself entirely. Setters store looks in props_ and request a repaint
 * only on a real change; currentPaint combines them with the palette, the button's state and the
 * caption height, and makati_paint turns that into colours, rectangles and lines for paintEvent to
 * draw. The mouse handlers maintain mouseIn_ and emit the enter and leave signals, while bDown_ is
 * written by both painting and the key handlers.
 */
#include "commonui/makatibutton.h"

#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace t4 {

// The starting colours are copied from the palette once, so later palette changes do not alter
// them. Mouse tracking delivers moves with no button held, which mouseMoveEvent needs to notice a
// missed entry.
TMakatiButton::TMakatiButton(QWidget* parent) : QPushButton(parent) {
    const QPalette pal = palette();
    props_.color = pal.color(QPalette::Active, QPalette::Button);
    props_.frameColor = pal.color(QPalette::Active, QPalette::Shadow);
    props_.edgeHighlight = pal.color(QPalette::Active, QPalette::Light);
    props_.edgeShadow = pal.color(QPalette::Active, QPalette::Dark);
    setMouseTracking(true);
}

template <class T>
void TMakatiButton::setProp(T& field, const T& value) {
    if (field == value) return;
    field = value;
    update();
}

void TMakatiButton::setCaptionLines(const QStringList& lines) {
    // Compares the joined text, so one line "a\r\nb" equals the two lines "a" and "b", and the
    // stored list then stays as it was.
    if (lines.join(QStringLiteral("\r\n")) == captionLines_.join(QStringLiteral("\r\n"))) return;
    captionLines_ = lines;
    update();
}

void TMakatiButton::setColor(const QColor& c) { setProp(props_.color, c); }
void TMakatiButton::setCapAlignH(TCapAlignH v) { setProp(props_.capAlignH, v); }
void TMakatiButton::setCapAlignV(TCapAlignV v) { setProp(props_.capAlignV, v); }
void TMakatiButton::setButtonStyle(TButtonStyle v) { setProp(props_.buttonStyle, v); }
void TMakatiButton::setCapFixed(bool v) { setProp(props_.capFixed, v); }
void TMakatiButton::setFocusline(bool v) { setProp(props_.focusline, v); }
void TMakatiButton::setCapOffsetH(int v) { setProp(props_.capOffsetH, v); }
void TMakatiButton::setCapOffsetV(int v) { setProp(props_.capOffsetV, v); }
void TMakatiButton::setFrameColor(const QColor& c) { setProp(props_.frameColor, c); }
void TMakatiButton::setEdgeHighlight(const QColor& c) { setProp(props_.edgeHighlight, c); }
void TMakatiButton::setEdgeShadow(const QColor& c) { setProp(props_.edgeShadow, c); }

QString TMakatiButton::captionText() const {
    return text().isEmpty() ? captionLines_.join(QLatin1Char('\n')) : text();
}

// Has no side effects, so it can be called outside painting to learn what would be drawn.
MakatiPaint TMakatiButton::currentPaint() const {
    MakatiProps p = props_;
    const QPalette pal = palette();
    // System colours do not change with the enabled state.
    p.systemFace = pal.color(QPalette::Active, QPalette::Button);
    p.systemHighlight = pal.color(QPalette::Active, QPalette::Light);
    p.systemShadow = pal.color(QPalette::Active, QPalette::Dark);
    // Taken from the current colour group, so unlike the system colours above it does follow the
    // enabled state.
    p.fontColor = pal.color(QPalette::ButtonText);
    MakatiState s;
    s.size = size();
    s.pressed = isDown();
    s.focused = hasFocus();
    s.activeDefault = isDefault();
    s.enabled = isEnabled();
    s.mouseIn = mouseIn_;
    const int hFlag = p.capAlignH == haLeft ? Qt::AlignLeft : p.capAlignH == haRight ? Qt::AlignRight : Qt::AlignHCenter;
    // Only the height is used. It covers all caption lines, and the mnemonic flag must match the
    // one used for drawing.
    const QRect measured = fontMetrics().boundingRect(rect(), hFlag | Qt::AlignTop | Qt::TextShowMnemonic,
                                                      captionText());
    return makati_paint(p, s, measured.height());
}

void TMakatiButton::paintEvent(QPaintEvent*) {
    const MakatiPaint mp = currentPaint();
    bDown_ = isDown() && isEnabled();

    // Drawn off screen and copied in one step.
    const qreal dpr = devicePixelRatioF();
    // Sized in device pixels but drawn in logical ones: 80 × 30 at a ratio of 1.5 makes a 120 × 45
    // bitmap. A new pixmap has undefined content, so the face fill must come first.
    QPixmap bitmap(size() * dpr);
    bitmap.setDevicePixelRatio(dpr);
    QPainter p(&bitmap);
    p.fillRect(rect(), mp.face);
    p.setFont(font());
    const int flags = mp.textFlags | Qt::TextDontClip | Qt::TextShowMnemonic;
    const QString caption = captionText();
    // The engraved copy lies one pixel right and down and is drawn first, so the caption covers
    // it.
    if (mp.engraveColor) {
        p.setPen(*mp.engraveColor);
        p.drawText(mp.textRect.translated(1, 1), flags, caption);
    }
    p.setPen(mp.textColor);
    p.drawText(mp.textRect, flags, caption);
    // Drawn after the caption, which is not clipped, so the frame stays whole over text that
    // overflows. Filled strips one unit thick stay inside the rectangle: at width 80 the right one
    // is at x 79.
    for (const MakatiLine& line : mp.frame) {
        const QRect& r = line.rect;
        if (r.isEmpty()) continue;
        p.fillRect(QRect(r.left(), r.top(), r.width(), 1), line.color);
        p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), line.color);
        p.fillRect(QRect(r.left(), r.top(), 1, r.height()), line.color);
        p.fillRect(QRect(r.right(), r.top(), 1, r.height()), line.color);
    }
    if (mp.focusRect && !mp.focusRect->isEmpty()) {
        p.setPen(QPen(mp.textColor, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        // A one-pixel outline reaches one pixel beyond the rectangle's width and height, hence the
        // shrinking.
        p.drawRect(mp.focusRect->adjusted(0, 0, -1, -1));
    }
    p.end();
    QPainter screen(this);
    screen.drawPixmap(0, 0, bitmap);
}

// Asks for the state of the whole application, so a press that began on another widget counts as
// well.
bool TMakatiButton::leftHeld() const {
    return QGuiApplication::mouseButtons() & Qt::LeftButton;
}

// Reached from both enterEvent and mouseMoveEvent; the check stops a second signal for the same
// entry, except while the left button is held.
void TMakatiButton::mouseEnter() {
    if (mouseIn_ && !leftHeld()) return;
    mouseIn_ = true;
    update();
    emit OnMouseEnter(this);
}

void TMakatiButton::enterEvent(QEnterEvent* e) {
    mouseEnter();
    QPushButton::enterEvent(e);
}

void TMakatiButton::leaveEvent(QEvent* e) {
    mouseIn_ = false;
    update();
    emit OnMouseLeave(this);
    QPushButton::leaveEvent(e);
}

// Catches an entry that was not recorded, once the pointer moves inside with the left button up.
void TMakatiButton::mouseMoveEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    if (!mouseIn_ && pos.x() >= 0 && pos.y() >= 0 && pos.x() < width() && pos.y() < height() &&
        !(e->buttons() & Qt::LeftButton))
        mouseEnter();
    QPushButton::mouseMoveEvent(e);
}

void TMakatiButton::mouseDoubleClickEvent(QMouseEvent* e) {
    // A second press: two quick clicks give two clicks.
    QPushButton::mousePressEvent(e);
}

// A held left button takes precedence over the keys. The next paint sets bDown_ again from
// isDown().
void TMakatiButton::keyPressEvent(QKeyEvent* e) {
    if (!leftHeld()) bDown_ = e->key() == Qt::Key_Space;
    QPushButton::keyPressEvent(e);
}

void TMakatiButton::keyReleaseEvent(QKeyEvent* e) {
    if (!leftHeld()) bDown_ = false;
    QPushButton::keyReleaseEvent(e);
}

void TMakatiButton::changeEvent(QEvent* e) {
    QPushButton::changeEvent(e);
    if (e->type() == QEvent::EnabledChange) update();
}

}  // namespace t4
