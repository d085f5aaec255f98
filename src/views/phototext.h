// Texts of a photo's items (the lines under thumbnails) and the browse form's data panel.
#pragma once

#include "views/photoxml.h"

#include <QString>

namespace pe {
class PageStore;
}

namespace viewer {

// Value of item s for a photo; with showName (環境/項目名表示 not 0) the item name and "：" go
// first, empty values included.
QString get_text(const tsdata& asdata, const QString& s, bool showName);

// Fills the one-line texts 5/1..5/38 of page 1 of store with the photo's data; every text is
// emptied first, and a null photo leaves them empty.
void changedata_photo_1mai_syousai2(pe::PageStore& store, const tsdata* photo);

}  // namespace viewer
