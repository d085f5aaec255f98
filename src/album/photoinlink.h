// The photo intake windows' view of the album screen: fills the members of a PhotoinHost that
// reach the photo input screen and its cells.
#pragma once

#include <functional>

namespace t4 {

struct PhotoinHost;
class TsyasintyouForm;

// Album cells, and the photo input screen as the getter returns it (none: the host's calls do
// nothing). The host's work, svc and dialogs are read at each call.
void link_photoin_to_album(PhotoinHost& host, std::function<TsyasintyouForm*()> album);

}  // namespace t4
