#include "viewer/pageeditorinput.h"

#include "pageengine/engine.h"
#include "viewer/guidebar.h"
#include "viewer/pagewidget.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>

namespace viewer {

PageEditorInput::PageEditorInput(pe::PageWidget* page, pe::Engine& engine)
    : QObject(page), editor(engine), page_(page) {
    ed::EditorHost& h = editor.host;
    h.showguide = [this](const QString& text) {
        if (guidebar) guidebar->showguide(text);
    };
    h.overlayChanged = [this] { refreshOverlay(); };
    h.movePointer = [this](QPointF mm) {
        // Best effort: some platforms refuse to move the pointer; the tools do not rely on it.
        const QPoint px = editor.engine.view.mmToPixel(mm.x(), mm.y());
        QCursor::setPos(page_->mapToGlobal(px));
    };
    h.beep = [] { QApplication::beep(); };
    h.setCursor = [this](Qt::CursorShape c) { page_->setCursor(c); };
    page->inputHandler = this;
}

PageEditorInput::~PageEditorInput() {
    if (page_->inputHandler == this) page_->inputHandler = nullptr;
}

void PageEditorInput::refreshOverlay() {
    page_->overlay = editor.overlay();
    page_->update();
}

bool PageEditorInput::pageMouse(QMouseEvent* e, QPointF mm) {
    // The delivery viewer keeps the page window's own zoom by the left button; the editor takes
    // the right button, a running tool and the photo detail page.
    if (editor.engine.settings.buildmode != 1 && editor.bmainmode == 0 && editor.bmainmode2 == 0 &&
        !((e->button() | e->buttons()) & Qt::RightButton)) {
        const bool detail = editor.host.photoDetailShown && editor.host.photoDetailShown();
        if (!detail) return false;
        // On the photo detail page a left press away from its entries drags the page window's
        // zoom box; the moves and the release of that press go the same way.
        if (e->type() == QEvent::MouseButtonPress && e->button() == Qt::LeftButton)
            pageZoomDrag_ = !editor.detailEntryAt(mm);
        if (pageZoomDrag_ && e->type() != QEvent::MouseButtonDblClick) {
            if (e->type() == QEvent::MouseButtonRelease && e->button() == Qt::LeftButton) pageZoomDrag_ = false;
            return false;
        }
    }
    ed::ToolEvent t;
    t.mm = mm;
    t.left = e->button() == Qt::LeftButton || (e->button() == Qt::NoButton && (e->buttons() & Qt::LeftButton));
    t.middle = e->button() == Qt::MiddleButton;
    t.shift = e->modifiers() & Qt::ShiftModifier;
    t.ctrl = e->modifiers() & Qt::ControlModifier;
    t.leftHeld = e->buttons() & Qt::LeftButton;
    t.rightHeld = e->buttons() & Qt::RightButton;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        t.kind = ed::ToolEventKind::press;
        page_->setFocus();
        editor.mouseDown(t);
        break;
    case QEvent::MouseMove:
        t.kind = ed::ToolEventKind::move;
        editor.mouseMove(t);
        break;
    case QEvent::MouseButtonRelease:
        t.kind = ed::ToolEventKind::release;
        editor.mouseUp(t);
        break;
    case QEvent::MouseButtonDblClick:
        t.kind = ed::ToolEventKind::doubleclick;
        editor.doubleClick(t);
        break;
    default:
        break;
    }
    return true;
}

bool PageEditorInput::pageKey(QKeyEvent* e) {
    // Z, Esc and Shift act once, when released; their presses and repeats are taken too.
    const int key = e->key();
    const bool z = key == Qt::Key_Z && e->modifiers() == Qt::NoModifier;
    const bool own = z || key == Qt::Key_Escape || key == Qt::Key_Shift;
    if (e->type() != QEvent::KeyRelease || e->isAutoRepeat()) return own;
    if (z) {
        editor.keyZ();  // only with no tool and no area pending
        return true;
    }
    if (key == Qt::Key_Escape) {
        editor.escape();
        return true;
    }
    if (key == Qt::Key_Shift) {
        editor.shiftReleased();
        return true;
    }
    // Arrow keys pan the view in the page window; a tool that cannot follow ends first.
    if (key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down) editor.beforePan();
    return false;
}

void PageEditorInput::leaveTool() {
    if (editor.bmainmode != 0 || editor.bmainmode2 != 0) editor.mainmode_mnone();
}

bool PageEditorInput::releaseZoom() {
    editor.zoomCancel();
    return true;
}

PageEditorInput* attach_page_editor(pe::PageWidget* page, pe::Engine& engine) {
    return new PageEditorInput(page, engine);
}

}  // namespace viewer
