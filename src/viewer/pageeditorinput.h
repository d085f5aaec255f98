// The page editor bound to a page widget: mouse and keys of the page go to the editor, its marks
// are painted on the page's overlay and its guide texts go to the guide bar.
#pragma once

#include "editor/pageeditor.h"
#include "viewer/pageinput.h"

#include <QObject>

namespace pe {
class PageWidget;
}

namespace viewer {

class TguidebarForm;

class PageEditorInput : public QObject, public pe::PageInputHandler {
    Q_OBJECT
public:
    PageEditorInput(pe::PageWidget* page, pe::Engine& engine);
    ~PageEditorInput() override;

    ed::PageEditor editor;
    TguidebarForm* guidebar = nullptr;

    bool pageMouse(QMouseEvent* e, QPointF mm) override;
    bool pageKey(QKeyEvent* e) override;
    void leaveTool() override;
    bool releaseZoom() override;
    // Paints the editor's marks over the page again.
    void refreshOverlay();

private:
    pe::PageWidget* page_;
    bool pageZoomDrag_ = false;  // the left press on the detail page went to the page's zoom box
};

// Installs a page editor on the page widget (owned by it). Delivery viewer and editor build alike;
// the engine's buildmode decides what the mouse may do.
PageEditorInput* attach_page_editor(pe::PageWidget* page, pe::Engine& engine);

}  // namespace viewer
