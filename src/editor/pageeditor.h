// The page editor: the mouse and key handling of a drawing page and every tool mode, without
// widgets. The page window feeds it events in page millimetres; it changes the engine's page,
// keeps the marks to draw over the page (overlay) and the guide text, and asks dialogs through
// the interfaces of editordialogs.h.
#pragma once

#include "editor/editordialogs.h"
#include "editor/editorsettings.h"
#include "editor/linecommands.h"
#include "editor/selection.h"
#include "editor/toolevent.h"
#include "editor/toolmodes.h"
#include "pageengine/hittest.h"
#include "pageengine/painter.h"

#include <QString>
#include <functional>
#include <optional>

namespace pe {
class Engine;
struct Page;
}

namespace ed {

// What the editor asks of the window that shows the page. Unset ones do nothing.
struct EditorHost {
    std::function<void(const QString&)> showguide;     // the guide bar text ("#" splits it)
    std::function<void()> overlayChanged;              // the overlay must be painted again
    std::function<void(QPointF mm)> movePointer;       // best effort; may be refused
    std::function<void()> beep;
    std::function<void(Qt::CursorShape)> setCursor;
    // Delivery viewer: the one-photo detail page is shown (flag_syasinsyousai).
    std::function<bool()> photoDetailShown;
    // Delivery viewer: show the detail page of additional-information entry n of the photo.
    std::function<void(int detailfukano)> showFukajyouhou;
    // Delivery viewer: a right click on a photo opens its detail page.
    std::function<void(const QString& filename)> showPhotoDetail;
    // The pointer position in mm; marker 0 the pointer, 1 the cross marker's point, 2 the snap mark's.
    std::function<void(QPointF mm, int marker)> showxy;
    // Milliseconds of a monotonic clock (tests set it).
    std::function<qint64()> clock;
};

// Hover state of the no-tool mouse move.
struct HoverState {
    enum What { nothing, mojiHandle, syamojiHandle, lineEnd, tagyoumojiHandle, rectangleHandle, ellipseHandle, hyouHandle };
    What what = nothing;
    int layer = 0, number = 0;
    int handlecode = -1;
    QPointF point;
    bool startEnd = false;  // line end: the start point
    double box[4]{};        // the element's box at hover time
};

class PageEditor {
public:
    PageEditor(pe::Engine& engine, EditorHost host = {});

    pe::Engine& engine;
    EditorHost host;
    EditorSettings settings;
    // Standard values of new elements: taken from standardValues at each new element when the
    // program sets it (a standard button changes them at once), else these.
    ElementDefaults defaults;
    std::function<ElementDefaults()> standardValues;
    ElementDialogs* dialogs = nullptr;
    CommandDialogs* commands = nullptr;

    // Tool state.
    int bmainmode = 0;
    int bmainmode2 = 0;
    int areatoolkind = 0;
    int savedmode = 0;
    bool flag_fukidasi = false;
    double windowstartxx = 0, windowstartyy = 0, windowendxx = 0, windowendyy = 0;

    Selection selection;
    CopyBuffer copybuffer;
    double copyoffsetxmm = -100000, copyoffsetymm = -100000;
    bool copysourcekind = false;

    LineRef kijun1, kijun2;
    double offsetdistancemm = 0;
    int detailfukano = 0;

    HoverState hoverstate;
    std::optional<QPointF> snapmark;
    int snaptype = 0;  // of snapmark: 1 intersection, 2 line end, 3 on a line, 4 grid crossing

    // Texts taken by a Ctrl click, given to another text of the kind by a Shift click.
    struct PickedTexts {
        QString moji, syamoji, tagyoumoji;
    } picked;

    // Events of the page.
    void mouseDown(const ToolEvent& e);
    void mouseMove(const ToolEvent& e);
    void mouseUp(const ToolEvent& e);
    void doubleClick(const ToolEvent& e);
    // Keys of the page window: Z, Esc and the release of Shift.
    void keyZ();
    void escape();
    void shiftReleased();

    // Tool panels. False when the panel refused (process-chart layer, zoom limits).
    bool panelClick(Panel p);
    // The diagonal-move switch; returns the new caption.
    QString syapanelClick();

    // Leaves any tool: bmainmode, bmainmode2, areatoolkind 0 and the guide text cleared.
    void mainmode_mnone();
    // Takes back the pending action before a zoom or pan, with the snapshot it pushed.
    void abort_current_drag();
    // Delivery viewer, photo detail page: an additional-information entry lies at p.
    bool detailEntryAt(QPointF p) const;
    // Before the view is moved by the keys: a tool that cannot follow ends with the message.
    void beforePan();
    // Mouse input on the page is ignored for a second (after a snapshot or a zoom).
    void freezeMouse() { freeze(); }
    // The zoom step with the window (windowstart/end); false with "error #133" for an empty one.
    bool zoomStep();
    // Shows the whole page again, keeping a tool that survives it.
    void zoomCancel();

    QString guide() const { return guide_; }
    bool frozen() const;
    // Marks to draw over the page.
    pe::Overlay overlay() const;

private:
    qint64 now() const;
    ElementDefaults standard() const { return standardValues ? standardValues() : defaults; }
    void freeze();
    // The whole page again: input frozen for a second, the pointer back at a kept tool's last
    // point, and a snapshot.
    void releaseZoom();
    void showguide(const QString& text);
    void changed();  // overlay changed
    void showXY(QPointF p);
    // Where the red cross marker stands: a hovered line end, turning handle or callout tip, the
    // tip being dragged, or the moving end of a line.
    std::optional<QPointF> crossmark() const;
    void redraw();
    // A snapshot after a change of the drawing; after a zoom step or its release, a view one.
    void pushUndo();
    void pushViewUndo();
    void dropUndo();
    QPointF locked(QPointF from, QPointF to) const;
    double tol() const;
    pe::Page* page() const;
    // The current page when the current layer is one that can take elements.
    pe::Page* drawingPage(int& cl) const;
    // Drops the line that follows the pointer in the line modes (12..14).
    void dropRubberLine();
    // The mode saved at the last press while it is still fresh (one second), else 0.
    int pendingMode() const;
    // Refuses a new element on a full layer and leaves the tool.
    void layerFull(int layer, const QString& what);

    // No tool.
    bool leftClickNoTool(const ToolEvent& e, QPointF p);
    bool copyOrPasteText(int kind, const pe::Hit& hit, const ToolEvent& e);
    void rubberGazou(QPointF p);
    void finishGazouResize(QPointF p);
    void hover(QPointF p);
    void rightClick(QPointF p);
    void editLoop(int kind, int layer, int number);
    void takeSingleCopy(int kind, int layer, int number);
    void breakUpRectangle(int layer, int number);

    // Tools.
    void toolDown(const ToolEvent& e, QPointF p);
    void toolMove(QPointF p);
    void toolUp(QPointF p);
    void startArea(QPointF p);
    void areaEnd();
    void addArea(int kind, double x1, double y1, double x2, double y2);
    void addMoji(QPointF p);
    void addSyamoji(QPointF p);
    void lineStart(QPointF p);
    void lineEnd(QPointF p);
    void rubberMove(QPointF p);
    void bulkChoose(const ToolEvent& e, QPointF p);
    void regionChoose();
    void finishChoice();
    void placement(bool right, QPointF p);
    void lineCommand(QPointF p);
    void findSnap(QPointF p, int excludeLayer, int excludeNo);

    // Drags.
    void dragMove(QPointF p);
    void dragEnd(QPointF p);
    bool startBoxDrag(int kind, int layer, int number, int newMode, QPointF p);
    void setDragBox(const double b[4]);
    bool resizeBox(QPointF p, double out[4]);

    QString guide_;
    qint64 freezeUntil_ = -1;
    qint64 lastDown_ = -100000;
    qint64 lineDrawnAt_ = -100000;
    QPointF mousedown_;
    QPointF lastmouse_;
    bool rightDown_ = false;
    bool ignoreRelease_ = false;
    bool flagbothclicked_ = false;
    QRectF bothBox_;
    bool areaMoved_ = false;  // the pointer moved since the area's first corner
    QString savedguide_;

    struct Drag {
        int layer = 0, number = 0;
        QPointF start;
        pe::tline line0;
        pe::tmoji moji0;
        pe::tsyamoji syamoji0;
        double box0[4]{};
        double boxNow[4]{};
        int code = -1;
        bool startEnd = false;
        QPointF end0;
        double kakudo0 = 0;
    } drag_;
    bool snapped_ = false, switched_ = false;  // continuous one-line texts
};

}  // namespace ed
