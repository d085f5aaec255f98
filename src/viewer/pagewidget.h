// The page view widget: shows the engine's current page, fitted to the widget, and the overlay
// above it. A redraw request paints the elements 100 ms later; several requests paint once.
// Every mouse event of the page goes through pageMouseEvent: an installed handler (the
// drawing editor's tools) sees it first; what it leaves, the viewer's zoom takes (drag a box
// to zoom into it, double click to zoom around the point, a press while zoomed goes back to
// the whole page).
#pragma once

#include "pageengine/painter.h"
#include "viewer/pageinput.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

namespace pe {

class Engine;

// One mouse event of the page, in page millimetres.
struct PageMouseEvent {
    QEvent::Type type = QEvent::None;  // press, move, release or double click
    QPointF mm;
    QPoint pixel;
    Qt::MouseButton button = Qt::NoButton;
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers modifiers;
};

class PageWidget : public QWidget {
    Q_OBJECT
public:
    explicit PageWidget(Engine& engine, QWidget* parent = nullptr);

    RenderHooks renderHooks;
    Overlay overlay;  // call update() after changing it
    // Painted on the page under its elements and over its pictures (the editor's grid).
    std::function<void(QPainter&)> paintUnderElements;
    // Sees every mouse event first; true when it took the event.
    std::function<bool(const PageMouseEvent&)> mouseHandler;
    PageInputHandler* inputHandler = nullptr;  // gets the mouse and keys of the page

    // Lays the page out for the whole widget (cancels any zoom first) and schedules a paint.
    void fitWholePage();
    // Schedules a paint of the page (the engine's redraw hook points here).
    void requestRedraw();
    // Paints the page now (the deferred paint, also used by tests).
    void paintPageNow();
    const QImage& pageImage() const { return page_; }

signals:
    void pageMouse(QPointF mm, Qt::MouseButtons buttons, QEvent::Type type);

protected:
    // The one place where the page's mouse events are handled.
    virtual void pageMouseEvent(const PageMouseEvent& e);

    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    void dispatch(QMouseEvent* e);
    Engine& engine_;
    QImage page_;
    QTimer redrawTimer_;
    std::optional<QPointF> dragStart_;
    QElapsedTimer freeze_;  // presses are ignored for a moment after the zoom is released
};

}  // namespace pe
