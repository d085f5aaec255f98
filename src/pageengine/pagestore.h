// The pages of the current drawing and the page-set state: page setup, current page and layer,
// layer display mode, zoom state. Pages are numbered 1..pagecount (at most kMaxPages).
#pragma once

#include "pageengine/elements.h"

#include <array>
#include <memory>
#include <vector>

namespace pe {

// The containers of one page; a kind that was never prepared is null.
struct Page {
    std::unique_ptr<tlinePage> line;
    std::unique_ptr<tmojiPage> moji;
    std::unique_ptr<tsyamojiPage> syamoji;
    std::unique_ptr<ttagyoumojiPage> tagyoumoji;
    std::unique_ptr<trectanglePage> rectangle;
    std::unique_ptr<tellipsePage> ellipse;
    std::unique_ptr<thyouPage> hyou;
    std::unique_ptr<tgazoupage> gazou;
};

constexpr double kNoZoomWindow = -9999999;

class PageStore {
public:
    PageStore();

    // Page setup, one for the whole drawing (set by every page text read).
    double paperwidthmm = 210, paperheightmm = 297;
    double leftmarginmm = 0, topmarginmm = 0, rightmarginmm = 0, bottommarginmm = 0;
    int initiallayer = 1, koutei_layer = 0, gazou_frontlayer = 1;

    int pagecount = 0;
    int currentpage = 0;
    int currentlayer = 1;       // 1..10, 0 for none
    bool flag_alllayers = true; // 全レイヤ (true) or 現レイヤ (false)

    int kakudaiflag = 0;  // zoom steps since the whole page was shown
    std::array<double, 4> kakudaiwindow{kNoZoomWindow, kNoZoomWindow, kNoZoomWindow, kNoZoomWindow};

    // Page pageno (1..kMaxPages), or nullptr when out of range or never prepared.
    Page* page(int pageno) const;
    Page* current() const { return page(currentpage); }
    bool prepared(int pageno) const;

    // Creates the containers of page pageno, every layer empty. Throws plat::Error for a page
    // number outside 1..kMaxPages. A page that still holds containers is emptied first.
    void prepare_1_page(int pageno);
    // Frees every element and container of page pageno; kinds that do not exist are skipped.
    void clearbyougayouso_sub(int pageno);
    // Exchanges the contents of two pages (page insert and delete move pages this way).
    void swap_pages(int a, int b);
    // Empties pages 1..pagecount; pagecount and currentpage are left for the caller to set.
    void clearbyougayouso(int entryno = 0);

    // Whether layer k is shown in its own colours and editable (all layers, or the current one).
    bool layer_editable(int layer) const { return flag_alllayers || layer == currentlayer; }
    // Whether the pictures are shown (all layers, or the picture layer current).
    bool images_shown() const { return flag_alllayers || currentlayer == gazou_frontlayer; }

private:
    std::vector<Page> pages_;  // index 0 unused
};

}  // namespace pe
