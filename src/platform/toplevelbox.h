// The top-level failure box (plat::setTopLevelBox) stays program-wide: failures reach it from code
// that has no caller to hand it anything. Each program's wiring check names it when it is unset.
#pragma once

#include "platform/errorchain.h"

namespace plat {

bool topLevelBoxSet();

// Sets the box for a scope and puts the earlier one back.
class ScopedTopLevelBox {
public:
    explicit ScopedTopLevelBox(TopLevelSink box);
    ~ScopedTopLevelBox();
    ScopedTopLevelBox(const ScopedTopLevelBox&) = delete;
    ScopedTopLevelBox& operator=(const ScopedTopLevelBox&) = delete;

private:
    TopLevelSink earlier_;
};

}  // namespace plat
