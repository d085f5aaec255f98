// The "Error #" chain where no failure may leave, as in a destructor: the routine's number goes in
// front and the failure is shown the way the top-level handler does, whatever it is.
#pragma once

#include "platform/errorchain.h"

#include <QtGlobal>

namespace plat {

// reportTopLevel that raises nothing: a failure of the showing itself goes to the log.
inline void reportTopLevelQuietly(const std::exception& e) noexcept {
    try {
        reportTopLevel(e);
    } catch (...) {
        qCritical("%s", e.what());
    }
}

template <class F>
void guardedToTopLevel(int number, F&& body) noexcept {
    try {
        guarded(number, std::forward<F>(body));
    } catch (const std::exception& e) {
        reportTopLevelQuietly(e);
    } catch (...) {
        reportTopLevelQuietly(Error(chainText(number, QStringLiteral("原因不明のエラー"))));
    }
}

}  // namespace plat
