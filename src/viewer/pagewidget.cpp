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
    engine_.hooks.redraw = [this] { requestRedraw(); };
}

void PageWidget::fitWholePage() {
    engine_.store.kakudaiflag = 0;
    engine_.view.makeup_form(engine_.store, width(), height());
    requestRedraw();
}

void PageWidget::requestRedraw() { redrawTimer_.start(); }

void PageWidget::paintPageNow() {
    redrawTimer_.stop();
    if (engine_.view.width <= 0 || engine_.view.height <= 0) return;
    page_ = render_page_image(engine_, renderHooks);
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
        engine_.view.width = width();
        engine_.view.height = height();
        requestRedraw();
    }
}

void PageWidget::mousePressEvent(QMouseEvent* e) {
    emit pageMouse(engine_.view.convertpixeltomm(e->position().x(), e->position().y()), e->buttons(), e->type());
}
void PageWidget::mouseMoveEvent(QMouseEvent* e) {
    emit pageMouse(engine_.view.convertpixeltomm(e->position().x(), e->position().y()), e->buttons(), e->type());
}
void PageWidget::mouseReleaseEvent(QMouseEvent* e) {
    emit pageMouse(engine_.view.convertpixeltomm(e->position().x(), e->position().y()), e->buttons(), e->type());
}

}  // namespace pe
