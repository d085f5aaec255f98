// The photo intake windows' view of the album screens: fills the members of a PhotoinHost that
// reach the photo input screen and the album tree window.
#pragma once

#include <functional>

namespace t4 {

struct PhotoinHost;
class TsyasintyouForm;
class TtreeForm;

// Album cells, page saving, slot rectangles and frames, wheel paging, the tree's selection and
// width, through whichever screens the two getters return (none: the call does nothing). The
// host's ledger, svc and dialogs are read at each call.
void link_photoin_to_album(PhotoinHost& host, std::function<TsyasintyouForm*()> album,
                           std::function<TtreeForm*()> tree);

}  // namespace t4
