/*
 * Walks a class's method table and collects its unheard signals; an overload has its own entry, so
 * a name can appear twice.
 */
#include "common/signalcheck.h"

namespace t4 {

QStringList unconnected_signals(const QMetaObject* mo, const std::function<bool(const QMetaMethod&)>& connected) {
    QStringList names;
    for (int i = mo->methodOffset(); i < mo->methodCount(); ++i) {
        const QMetaMethod m = mo->method(i);
        if (m.methodType() == QMetaMethod::Signal && !connected(m)) names << QString::fromLatin1(m.name());
    }
    return names;
}

}  // namespace t4
