// The page engine: the page store, the view and the settings that drawing reads, with hooks
// for the windows that show it. The hooks are optional; unset ones do nothing.
#pragma once

#include "pageengine/pagestore.h"
#include "pageengine/pageview.h"

#include <functional>

namespace pe {

struct EngineSettings {
    int buildmode = 0;              // 0 delivery viewer, 1 process-chart editor
    int hiddenlayercolor = 65280;   // 環境/隠しレイヤ色
    QString printformatname;        // chosen view or print format, leading blanks included
    int screenppi = 96;             // logical pixels per inch of the screen
};

// What an undo snapshot follows: a change of the drawing, or of what is shown only (a page
// turned to, a zoom step or its release), which leaves the drawing as it was saved.
enum class Snapshot { change, view };

struct EngineHooks {
    std::function<void()> redraw;              // repaint the current page
    std::function<void(Snapshot)> add_undolist;  // push an undo snapshot (editor build)
    std::function<void()> drop_undolist;       // forget the last snapshot (its action was taken back)
    std::function<void(bool)> setZoomCancelEnabled;  // the "拡大解除" command
    std::function<void(int)> layerChanged;     // current layer shown on the layer buttons
    // True while the image tool waits for its area (layer buttons are then refused).
    std::function<bool()> imageAreaPending;
    // A trace line for the program's log.
    std::function<void(const QString&)> log;
    // Whether the picture file an image names exists (resolved as the program reads it). Unset:
    // no image is reported missing.
    std::function<bool(const QString&)> pictureExists;
    // A picture file that exists could not be read for the screen: called during the paint,
    // once for the picture on its page, so the program tells the user after the paint.
    std::function<void(const QString&)> pictureUnreadable;
};

class Engine {
public:
    Engine();

    PageStore store;
    PageView view;
    EngineSettings settings;
    EngineHooks hooks;

    // Empties the store and starts again with one empty current page.
    void reset();

    // Makes pageno current, appending empty pages when it lies beyond pagecount; cancels the
    // zoom and pushes an undo snapshot (a view one unless pages were appended). Pages beyond the
    // capacity are refused with a message (false) and nothing changes.
    bool changepageto(int pageno);
    // Whole page at once: kakudaiflag 0, fit layout, redraw.
    void zoomcancelButtonClick_entity();
    // Shows the zoom window (mm): one more zoom step, the window kept in kakudaiwindow. An empty
    // or inverted window shows "error #133  dx=…  dy:=…" and changes nothing (false).
    bool kakudaiTimerTimer(double left, double top, double right, double bottom);
    // Zooms by percent of the current scale around the page point (x, y) (double click).
    bool zoom_at(double x, double y, double percent);
    // Moves the zoom window by percent of the visible width: key 37 left, 38 up, 39 right,
    // 40 down (the page window's arrow keys).
    bool kakudaihani_idou(int keyno, double percent);
    // Inserts an empty page after the current one and shows it (a new last page when the
    // current page is the last). Refused with a message at the page capacity.
    bool pageinsert();
    // Deletes the current page; the pages after it move down. Refused (false) with one page.
    bool pagedelete();
    // Layer display mode: index 0 "全レイヤ", 1 "現レイヤ".
    void layerdispmodeRGClick(int itemIndex);
    // A layer button 1..10.
    void layerPanel10Click(int n);
    // currentlayer := no when 0..10, else 0.
    void changelayer(int no);
    // Repaints the current page: while its images are shown, each one whose picture file is
    // missing is reported ("error #2323-1 " or "-2 " + name + "の画像ファイルがみつかりません。")
    // and stays without a picture; then the window's repaint.
    void redraw();

private:
    void call(const std::function<void()>& f) {
        if (f) f();
    }
    void snapshot(Snapshot kind) {
        if (hooks.add_undolist) hooks.add_undolist(kind);
    }
};

}  // namespace pe
