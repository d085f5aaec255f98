// The photo intake windows' view of the album screen: fills the members of a PhotoinHost that
// reach the photo input screen.
#pragma once

#include <functional>

namespace t4 {

struct PhotoinHost;
class TsyasintyouForm;

// Album cells, page saving, slot rectangles and frames, wheel paging, through whichever screen
// the getter returns (none: the call does nothing). The host's work, svc and dialogs are read at
// each call.
void link_photoin_to_album(PhotoinHost& host, std::function<TsyasintyouForm*()> album);

}  // namespace t4
