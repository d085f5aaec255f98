// Connects the photo intake windows to the album screens of the main program.
#pragma once

#include <functional>

namespace t4 {

struct LedgerState;
struct LedgerServices;
class TsyasintyouForm;
class TtreeForm;

// Fills photoin_hooks() from the photo input screen and the album tree window: the open work,
// album cells, page saving and redraws, slot rectangles and frames, wheel paging, the tree's
// redraw and selection. Both windows must outlive the hooks (clear photoin_hooks() first when
// they go). Hooks of the main window itself (flageditt, guides, help, drop timer, screen style,
// printing, folder picker) are left for the caller to set.
void install_album_photoin_hooks(TsyasintyouForm& album, TtreeForm& tree, std::function<LedgerState*()> ledger,
                                 std::function<const LedgerServices*()> services);

}  // namespace t4
