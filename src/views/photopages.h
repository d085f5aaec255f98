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

}  // namespace viewer
