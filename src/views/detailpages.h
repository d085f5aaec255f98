// The one-photo and one-reference-drawing detail pages, built into the current page from
// their templates; the page they replace is kept in d.detail for the way back.
#pragma once

#include "pageengine/engine.h"
#include "views/deliverystate.h"

#include <QString>

namespace viewer {

inline const QString kPhotoDetailTemplate = QStringLiteral("A4横-写真１枚詳細ひょう示.dvrt");
inline const QString kDrawingDetailTemplate = QStringLiteral("A4横-参_考_図１枚詳細ひょう示.dvrt");

// Photo detail page of the picture file imagefile. False when the photo is not in the
// photo array (a message has said so).
bool show_photo_1mai_syousai(deliverystate& d, pe::Engine& engine, const QString& imagefile);
// Reference-drawing detail page of drawing fukano (1-based) of photo photono (1-based).
bool show_sankouzu_1mai_syousai(deliverystate& d, pe::Engine& engine, int photono, int fukano);

// Lays n boxes and their two labels each under image 1 of page pageno, copied from the
// prototypes rectangle 5/1 and texts 5/1, 5/2: box k is rectangle 9/k, its labels texts
// 9/(2k-1) ("付加情報k") and 9/(2k). The prototypes are hidden afterwards, n = 0 included.
// A template without the prototypes or the picture lays nothing.
void lay_fukajyouhou_boxes(pe::PageStore& store, int pageno, int n);

// Where a click on the detail page leads back to after 戻/る.
enum class detailreturn {
    none,          // no detail page was shown
    browse,        // the photo detail page opened from the browse form: show the browse form
    photodetail,   // from the drawing detail page back to the photo detail page
    page,          // from the photo detail page back to the page it replaced
};

// One level back from the detail page shown: the page is rebuilt from the kept page text and
// the state cleared as far as the level requires. fromBrowse: the photo detail page was opened
// from the browse form's thumbnails (the browse form shows again; currentpage becomes
// detailreturnpage).
detailreturn modoru_from_detail(deliverystate& d, pe::Engine& engine, bool fromBrowse);

}  // namespace viewer
