// What the drawing editor's tools are fed: pointer and key events in page millimetres, already
// mapped from the canvas through the page view.
#pragma once

#include <QPointF>

namespace ed {

enum class ToolEventKind { press, move, release, doubleclick, cancel };

struct ToolEvent {
    ToolEventKind kind = ToolEventKind::move;
    QPointF mm;             // position on the page, millimetres
    bool left = true;       // left button (press/release); right otherwise
    bool shift = false;
    bool ctrl = false;
    bool middle = false;    // the middle button pressed or released
    bool leftHeld = false;  // buttons held after the event
    bool rightHeld = false;
};

// One tool mode as a small state machine. feed() returns true when the event was used.
class Tool {
public:
    virtual ~Tool() = default;
    virtual bool feed(const ToolEvent& e) = 0;
    // Back to the first state, dropping what was under way (tool change, Esc).
    virtual void reset() = 0;
    // True while a gesture is under way (between press and the last release).
    virtual bool busy() const = 0;
};

}  // namespace ed
