// Results of the question box as the main program's code names them.
#pragma once

#include "common/userdialogs.h"

namespace t4 {

constexpr int kResultYes = 6;
constexpr int kResultNo = 7;
constexpr int kResultAbort = 3;

}  // namespace t4
