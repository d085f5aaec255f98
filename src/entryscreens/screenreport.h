// The input-error report a screen shows its checks in: the one it was given, else the plain box.
#pragma once

#include "entryscreens/entryscreenhooks.h"
#include "inputassist/validation.h"

namespace t4 {

class ScreenReport {
public:
    explicit ScreenReport(InputErrorReport* given = nullptr) : given_(given) {}
    InputErrorReport* operator()() { return given_ ? given_ : &plain_; }
    InputErrorReport* given() const { return given_; }

private:
    InputErrorReport* given_;
    BoxReport plain_{[](const QString& t) { es_plain(t); }};
};

}  // namespace t4
