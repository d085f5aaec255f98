// Which signals of an object nothing listens to, for the wiring checks.
#pragma once

#include <QMetaMethod>
#include <QStringList>
#include <functional>

namespace t4 {

// Names of the signals declared by mo's own class (not its bases) that `connected` says nothing
// listens to. The object passes its own isSignalConnected, which only it may call.
QStringList unconnected_signals(const QMetaObject* mo, const std::function<bool(const QMetaMethod&)>& connected);

}  // namespace t4
