// The photo album layouts of PHOTO.XML: data sheets, the compact landscape sheet and the album
// pages, built from the viewer's templates into the engine's page store.
#pragma once

#include "pageengine/engine.h"
#include "views/deliverystate.h"

#include <QString>
#include <optional>
#include <utility>

namespace viewer {

enum class photolayout {
    A4tate1p, A4tate1pm, A4yoko2p, A4tate2p, A4tate3p, A4tate5p, A3yoko6p, A3yoko10p,
    A4tate2, A4tate5, A3yoko5, A3yoko10
};

// Layout and mode of a view-menu item ("  　　A4縦  3写真／頁 その２" gives A4tate3p, 2; layouts
// without modes give 0); nullopt for any other item.
std::optional<std::pair<photolayout, int>> photo_layout_of_menu_item(const QString& item);

// Replaces the page store with the layout's pages for d.xmlphotofunc.xmlsdata. False when the
// build stopped at a photo or drawing file that was not found (its message has been shown; the
// pages built so far stay and the caller brings the view menu back).
bool prepare_photo_layout(deliverystate& d, pe::Engine& engine, photolayout layout, int mode = 0);

// The same with the templates taken from templatefolder (the generator of the shipped samples).
bool prepare_photo_layout_from(deliverystate& d, pe::Engine& engine, const QString& templatefolder,
                               photolayout layout, int mode = 0);

// Template of page `page` (1-based) of a layout in a mode.
QString photo_layout_template(photolayout layout, int mode, int page);
// Photos (album layouts: slots) a page.
int photo_layout_capacity(photolayout layout);
bool photo_layout_is_album(photolayout layout);

// Where a data-sheet layout writes the values of slot 0 (one-line texts of `layer` unless said).
// A drawing value of drawing k (1-based) goes to base + step * k.
struct photosheetelements {
    int layer = 7;
    int serial = 0, filename = 0, japanesename = 0, japanesenamelines = 1, media = 0;
    int kubun = 0;       // first of 写真-大分類, 写真区分, 工種, 種別, 細別, 写真タイトル, 工種区分予備
    int titlelines = 1;  // more than 1: the title is wrapped and 工種区分予備 follows its lines
    int maxdrawings = 0, drawinglayer = 7, drawingstep = 0;
    int drawingfile = 0, drawingname = 0, drawingnamelines = 1, drawingtitle = 0, drawingyobi = 0,
        drawingyobilines = 1;
    int kasyo = 0, kasyolines = 1, date = 0, daihyou = 0, kanriti = 0, kanritilines = 1, setumei = 0,
        setumeilines = 1;
    int wrap = 45;
    int linelayer = 7, linefirst = 0;  // line of drawing k of slot s: linefirst + maxdrawings * s + k - 1
    bool images = false;
    bool drawingimages = false;  // drawing k into image k + 1
    QString photofailure, drawingfailure;

    // Number added to every element of slot 0 to reach slot s.
    int slotoffset(int s, int mode) const;
    photolayout layout = photolayout::A4tate2;
};
// Element numbers of a data-sheet layout (A4tate1p, A4tate1pm, A4tate2p, A4tate5p, A3yoko10p and the
// four without pictures); nullopt for the compact and album layouts.
std::optional<photosheetelements> photo_sheet_elements(photolayout layout);

// Compact landscape sheet: element of slot 0 on layer 7, 19 more a slot.
inline constexpr int kYoko2pFirst = 20, kYoko2pLast = 34, kYoko2pSlotStep = 19;
// Album pages: layer-7 elements a slot.
inline constexpr int kAlbumSlotElements = 16;

}  // namespace viewer
