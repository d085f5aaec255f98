#include "views/photopages.h"

namespace viewer {

std::optional<std::pair<photolayout, int>> photo_layout_of_menu_item(const QString&) {
    return std::nullopt;
}

bool prepare_photo_layout(deliverystate&, pe::Engine& engine, photolayout, int) {
    engine.store.currentpage = 0;
    engine.store.pagecount = 0;
    return false;
}

}  // namespace viewer
