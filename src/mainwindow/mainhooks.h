// Results of the question box as the main program's code names them.
#pragma once

#include "common/settings.h"
#include "common/userdialogs.h"

namespace t4 {

constexpr int kResultYes = kAnswerYes;
constexpr int kResultNo = kAnswerNo;
constexpr int kResultAbort = 3;

}  // namespace t4
