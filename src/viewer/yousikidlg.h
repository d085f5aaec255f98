// "工程表様式設定": paper size, orientation and margins of the drawing's page set.
#pragma once

#include "pageengine/pagestore.h"

class QWidget;

namespace viewer {

// Edits the store's paper and margins. newform: a new drawing (A4 横, 5 mm margins proposed,
// no キャンセル). True on OK; false when cancelled (nothing changed).
bool run_yousikisettei_dialog(pe::PageStore& store, bool newform, QWidget* parent);

}  // namespace viewer
