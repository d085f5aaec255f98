// How a multi-line button looks in a given state: face colour, caption place and the frame
// lines. TMakatiButton paints what this returns.
#pragma once

#include <QColor>
#include <QRect>
#include <QSize>
#include <optional>
#include <vector>

namespace t4 {

enum TCapAlignH { haLeft, haCenter, haRight };
enum TCapAlignV { vaTop, vaCenter, vaBottom };
enum TButtonStyle { bsStd, bsIELike, bsNone };

struct MakatiProps {
    TCapAlignH capAlignH = haCenter;
    TCapAlignV capAlignV = vaCenter;
    TButtonStyle buttonStyle = bsStd;
    bool capFixed = true;
    bool focusline = true;
    int capOffsetH = 0;
    int capOffsetV = 0;
    QColor color;          // face while enabled
    QColor frameColor;
    QColor edgeHighlight;
    QColor edgeShadow;
    QColor systemFace;       // face while disabled
    QColor systemHighlight;  // engraved caption, light part
    QColor systemShadow;     // engraved caption, dark part
    QColor fontColor;
};

struct MakatiState {
    QSize size;
    bool pressed = false;
    bool focused = false;
    bool activeDefault = false;  // the button Enter would press
    bool enabled = true;
    bool mouseIn = false;
};

// A one-pixel outline of rect (width 1 or height 1 gives a line).
struct MakatiLine {
    QRect rect;
    QColor color;
    bool operator==(const MakatiLine& o) const { return rect == o.rect && color == o.color; }
};

struct MakatiPaint {
    QColor face;
    QRect textRect;   // the caption is drawn at its top, aligned left/centre/right in it
    int textFlags = 0;  // Qt alignment flags
    // Caption colours: one pass when enabled; disabled: first one pixel right and down, then at
    // textRect (engraved).
    QColor textColor;
    std::optional<QColor> engraveColor;
    std::vector<MakatiLine> frame;  // in drawing order
    std::optional<QRect> focusRect;
};

// textHeight: height of the caption measured without word wrap.
MakatiPaint makati_paint(const MakatiProps& props, const MakatiState& state, int textHeight);

}  // namespace t4
