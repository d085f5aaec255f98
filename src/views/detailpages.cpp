#include "views/detailpages.h"

namespace viewer {

bool show_photo_1mai_syousai(deliverystate&, pe::Engine&, const QString&) { return false; }
bool show_sankouzu_1mai_syousai(deliverystate&, pe::Engine&, int, int) { return false; }

}  // namespace viewer
