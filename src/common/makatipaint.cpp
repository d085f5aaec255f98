#include "common/makatipaint.h"

namespace t4 {

namespace {

// A rectangle from left, top, right, bottom (right and bottom exclusive).
QRect ltrb(int l, int t, int r, int b) { return QRect(l, t, r - l, b - t); }

}  // namespace

MakatiPaint makati_paint(const MakatiProps& p, const MakatiState& s, int textHeight) {
    MakatiPaint out;
    const int w = s.size.width();
    const int h = s.size.height();
    out.face = s.enabled ? p.color : p.systemFace;

    // Caption.
    int dx = 0;
    int dy = 0;
    if (p.capAlignV == vaCenter) dy += (h - textHeight) / 2;
    if (p.capAlignV == vaBottom) dy += h - textHeight;
    if (p.capAlignH == haLeft) dx += 5;
    if (p.capAlignH == haRight) dx -= 5;
    if (p.capAlignV == vaTop) dy += 4;
    if (p.capAlignV == vaBottom) dy -= 5;
    if (p.buttonStyle == bsStd && !p.capFixed && !s.activeDefault && !s.focused) {
        if (p.capAlignH == haLeft) dx -= 1;
        if (p.capAlignH == haRight) dx += 1;
        if (p.capAlignV == vaTop) dy -= 1;
        if (p.capAlignV == vaBottom) dy += 1;
    }
    dx += p.capOffsetH;
    dy += p.capOffsetV;
    if (s.pressed) {
        dx += 1;
        dy += 1;
    }
    out.textRect = QRect(dx, dy, w, h);
    out.textFlags = (p.capAlignH == haLeft    ? Qt::AlignLeft
                     : p.capAlignH == haRight ? Qt::AlignRight
                                              : Qt::AlignHCenter) |
                    Qt::AlignTop;
    if (s.enabled) {
        out.textColor = p.fontColor;
    } else {
        out.engraveColor = p.systemHighlight;
        out.textColor = p.systemShadow;
    }

    // Frame.
    int l = 0, t = 0, r = w, b = h;
    auto add = [&](int l1, int t1, int r1, int b1, const QColor& c) {
        out.frame.push_back({ltrb(l1, t1, r1, b1), c});
    };
    if (p.buttonStyle == bsStd) {
        if (s.activeDefault || s.focused) {
            add(l, t, r, b, p.frameColor);
            ++l, ++t, --r, --b;
        }
        if (s.pressed) {
            add(l, t, r, b, p.edgeShadow);
            ++l, ++t, --r, --b;
        } else {
            add(l, t, r, t + 1, p.edgeHighlight);
            add(l, t, l + 1, b, p.edgeHighlight);
            add(r - 1, t, r, b, p.frameColor);
            add(l, b - 1, r, b, p.frameColor);
            add(r - 2, t + 1, r - 1, b - 1, p.edgeShadow);
            add(l + 1, b - 2, r - 1, b - 1, p.edgeShadow);
        }
    } else if (p.buttonStyle == bsIELike && (s.pressed || s.mouseIn)) {
        const QColor topLeft = s.pressed ? p.edgeShadow : p.edgeHighlight;
        const QColor bottomRight = s.pressed ? p.edgeHighlight : p.edgeShadow;
        add(l, t, r, t + 1, topLeft);
        add(l, t, l + 1, b, topLeft);
        add(r - 1, t, r, b, bottomRight);
        add(l, b - 1, r, b, bottomRight);
    }

    if (p.focusline && s.activeDefault && s.focused) {
        const int inset = p.buttonStyle == bsStd ? 4 : p.buttonStyle == bsIELike ? 2 : 0;
        out.focusRect = ltrb(inset, inset, w - inset, h - inset);
    }
    return out;
}

}  // namespace t4
