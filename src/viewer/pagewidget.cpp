/*
 * Shows a rendered image of the engine's current page and turns mouse input into page millimetres
 * and zoom commands. Painting has two stages: paintPageNow renders the image when the redraw timer
 * fires, and paintEvent copies that image and draws the overlay on it, so a changed overlay needs
 * no new rendering. A mouse event goes through dispatch to the signal, the input handler and then
 * mouseHandler, before the built-in zoom gets it. The engine's kakudaiflag, 0 for the whole page,
 * decides what a press, a double click or a resize does.
 */
#include "viewer/pagewidget.h"

#include "pageengine/engine.h"

#include <QMouseEvent>
#include <QPainter>

namespace pe {

PageWidget::PageWidget(Engine& engine, QWidget* parent) : QWidget(parent), engine_(engine) {
    redrawTimer_.setSingleShot(true);
    redrawTimer_.setInterval(100);
    connect(&redrawTimer_, &QTimer::timeout, this, &PageWidget::paintPageNow);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    engine_.hooks.redraw = [this] { requestRedraw(); };
}

void PageWidget::fitWholePage() {
    engine_.store.kakudaiflag = 0;
    engine_.view.makeup_form(engine_.store, width(), height());
    requestRedraw();
}

// start() restarts a running timer, so each request within the 100 ms pushes the paint back until
// the requests pause.
void PageWidget::requestRedraw() { redrawTimer_.start(); }

void PageWidget::paintPageNow() {
    // A direct call also drops a pending paint, which would only render the page again.
    redrawTimer_.stop();
    if (engine_.view.width <= 0 || engine_.view.height <= 0) return;
    // A copy, so that paintUnderElements can override the hook for this paint without changing
    // renderHooks.
    RenderHooks hooks = renderHooks;
    if (paintUnderElements) hooks.underElements = paintUnderElements;
    page_ = render_page_image(engine_, hooks);
    update();
}

void PageWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0x88, 0x88, 0x88));
    if (!page_.isNull()) p.drawImage(0, 0, page_);
    if (!overlay.empty()) paint_overlay(p, engine_.view, overlay);
}

void PageWidget::resizeEvent(QResizeEvent*) {
    if (engine_.store.kakudaiflag == 0)
        fitWholePage();
    else {
        // While zoomed only the view's size follows the widget; fitWholePage would drop the zoom.
        engine_.view.width = width();
        engine_.view.height = height();
        requestRedraw();
    }
}

void PageWidget::dispatch(QMouseEvent* e) {
    PageMouseEvent ev;
    ev.type = e->type();
    ev.pixel = e->position().toPoint();
    ev.mm = engine_.view.convertpixeltomm(e->position().x(), e->position().y());
    ev.button = e->button();
    ev.buttons = e->buttons();
    ev.modifiers = e->modifiers();
    emit pageMouse(ev.mm, ev.buttons, ev.type);
    // An installed page editor takes what it uses.
    if (inputHandler && inputHandler->pageMouse(e, ev.mm)) return;
    pageMouseEvent(ev);
}

void PageWidget::pageMouseEvent(const PageMouseEvent& e) {
    if (mouseHandler && mouseHandler(e)) return;
    if (e.button == Qt::MiddleButton) return;
    switch (e.type) {
    case QEvent::MouseButtonPress:
        if (freeze_.isValid() && freeze_.elapsed() < 1000) return;
        if (engine_.store.kakudaiflag > 0) {
            // A press on a zoomed page goes back to the whole page.
            freeze_.start();
            engine_.zoomcancelButtonClick_entity();
            return;
        }
        if (e.button == Qt::LeftButton) dragStart_ = e.mm;
        break;
    case QEvent::MouseMove:
        if (dragStart_ && (e.buttons & Qt::LeftButton)) {
            overlay.outlines = {outline_of_box(dragStart_->x(), dragStart_->y(), e.mm.x(), e.mm.y())};
            update();
        }
        break;
    case QEvent::MouseButtonRelease:
        if (dragStart_ && e.button == Qt::LeftButton) {
            const QPointF a = *dragStart_;
            dragStart_.reset();
            overlay.outlines.clear();
            update();
            // A click without a drag is no zoom window.
            if (std::abs(e.mm.x() - a.x()) * engine_.view.bpixelpermm < 4 &&
                std::abs(e.mm.y() - a.y()) * engine_.view.bpixelpermm < 4)
                return;
            // Reached when at least one side of the box measures 4 pixels or more. The corners are
            // sorted so that the drag may go in any direction: from (80, 60) to (20, 100) it
            // passes 20, 60, 80, 100.
            engine_.kakudaiTimerTimer(std::min(a.x(), e.mm.x()), std::min(a.y(), e.mm.y()), std::max(a.x(), e.mm.x()),
                                      std::max(a.y(), e.mm.y()));
        }
        break;
    case QEvent::MouseButtonDblClick:
        if (e.button == Qt::LeftButton && engine_.store.kakudaiflag == 0) {
            // Forgotten here so that the release ending the double click is not taken as the end
            // of a box.
            dragStart_.reset();
            engine_.zoom_at(e.mm.x(), e.mm.y(), engine_.view.dblclickzoompercent);
        }
        break;
    default: break;
    }
}

void PageWidget::mousePressEvent(QMouseEvent* e) { dispatch(e); }
void PageWidget::mouseMoveEvent(QMouseEvent* e) { dispatch(e); }
void PageWidget::mouseReleaseEvent(QMouseEvent* e) { dispatch(e); }
void PageWidget::mouseDoubleClickEvent(QMouseEvent* e) { dispatch(e); }
void PageWidget::keyPressEvent(QKeyEvent* e) {
    if (!inputHandler || !inputHandler->pageKey(e)) QWidget::keyPressEvent(e);
}
void PageWidget::keyReleaseEvent(QKeyEvent* e) {
    if (!inputHandler || !inputHandler->pageKey(e)) QWidget::keyReleaseEvent(e);
}

}  // namespace pe
