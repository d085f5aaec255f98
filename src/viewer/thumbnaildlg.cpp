#include "viewer/thumbnaildlg.h"

namespace viewer {

bool run_photo_thumbnail_dialog(deliverystate&, pe::Engine&, QWidget*) { return false; }
bool run_drawing_thumbnail_dialog(deliverystate&, pe::Engine&, QWidget*) { return false; }

}  // namespace viewer
