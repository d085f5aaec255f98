// The page view widget: shows the engine's current page, fitted to the widget, and the overlay
// above it. A redraw request paints the elements 100 ms later; several requests paint once.
#pragma once

#include "pageengine/painter.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

namespace pe {

class Engine;

class PageWidget : public QWidget {
    Q_OBJECT
public:
    explicit PageWidget(Engine& engine, QWidget* parent = nullptr);

    RenderHooks renderHooks;
    Overlay overlay;  // call update() after changing it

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
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    Engine& engine_;
    QImage page_;
    QTimer redrawTimer_;
};

}  // namespace pe
