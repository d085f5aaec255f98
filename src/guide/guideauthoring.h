// The guide authoring build: a target compiled with TESSEL_GUIDE_AUTHORING (CMake option
// TESSEL_GUIDE_AUTHORING of tessel4) calls this once at start and becomes the guide editor.
#pragma once

#include "guide/guideservice.h"

namespace guide {

inline constexpr bool zguide_authoring =
#ifdef TESSEL_GUIDE_AUTHORING
    true;
#else
    false;
#endif

inline void apply_authoring_build() { guide_state().authoring = zguide_authoring; }

}  // namespace guide
