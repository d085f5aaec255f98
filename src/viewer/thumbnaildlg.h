// The two thumbnail-sheet dialogs of the view menu: "写真サムネール印刷の様式設定" (photos) and
// "参考図サムネール印刷の様式設定" (reference drawings).
#pragma once

#include "pageengine/engine.h"
#include "views/deliverystate.h"

class QWidget;

namespace viewer {

// Shows the dialog until its settings are accepted and the pages built (true), or it is left
// with キャンセル or after registering a template (false).
bool run_photo_thumbnail_dialog(deliverystate& d, pe::Engine& engine, QWidget* parent);
bool run_drawing_thumbnail_dialog(deliverystate& d, pe::Engine& engine, QWidget* parent);

}  // namespace viewer
