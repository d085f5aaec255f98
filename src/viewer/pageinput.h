// What the page widget hands its mouse and key events to: an installed handler object, so that
// the editing logic stays out of the page widget.
#pragma once

#include <QPointF>

class QKeyEvent;
class QMouseEvent;

namespace pe {

class PageInputHandler {
public:
    virtual ~PageInputHandler() = default;
    // A press, move, release or double click on the page; mm is the point on the page. False
    // leaves the event to the page widget's own handling.
    virtual bool pageMouse(QMouseEvent* e, QPointF mm) = 0;
    // A key press or release on the page; true when it was used.
    virtual bool pageKey(QKeyEvent* e) = 0;
    // A command of the window (printing) ends any tool first.
    virtual void leaveTool() {}
    // The window's 拡大解除: releases the zoom, ending first a tool that cannot go on over the
    // whole page. False leaves the release to the caller.
    virtual bool releaseZoom() { return false; }
};

}  // namespace pe
