// The input-error report a screen shows its checks in: its host's report window, else the
// host's plain box.
#pragma once

#include "common/userdialogs.h"
#include "inputassist/validation.h"

namespace t4 {

class ScreenReport {
public:
    ScreenReport(InputErrorReport* window, UserDialogs* dialogs)
        : window_(window), plain_([dialogs](const QString& t) {
              if (dialogs) dialogs->plain(t);
          }) {}
    InputErrorReport* operator()() { return window_ ? window_ : &plain_; }

private:
    InputErrorReport* window_;
    BoxReport plain_;
};

}  // namespace t4
