#include "views/thumbpages.h"

namespace viewer {

bool prepare_thumbnail(deliverystate&, pe::Engine&, const QString&) { return false; }
bool prepare_thumbnail2(deliverystate&, pe::Engine&, const QString&) { return false; }

}  // namespace viewer
