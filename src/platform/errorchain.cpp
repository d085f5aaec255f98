/*
 * Turns exceptions into message text and passes a reported failure to the first receiver set, sink
 * before box, or else to the log.
 */
#include "platform/errorchain.h"
#include "platform/toplevelbox.h"

#include <QCoreApplication>

namespace plat {
namespace {
TopLevelSink& sink() {
    static TopLevelSink s;
    return s;
}
TopLevelSink& box() {
    static TopLevelSink s;
    return s;
}
}  // namespace

QString failureText(const std::exception& e) {
    // An Error's own QString is used because its what() is UTF-8, which fromLocal8Bit would garble
    // under another local encoding.
    if (auto* err = dynamic_cast<const Error*>(&e)) return err->message();
    return QString::fromLocal8Bit(e.what());
}

QString chainText(int number, const QString& inner) {
    return QStringLiteral("Error #") + QString::number(number) + QLatin1Char('\r') + inner;
}

void fail(const QString& text) {
    throw Error(text);
}

void setTopLevelSink(TopLevelSink s) {
    sink() = std::move(s);
}

void reportTopLevel(const std::exception& e) {
    const QString text = failureText(e);
    if (sink()) {
        sink()(text);
        return;
    }
    if (box()) {
        box()(text);
        return;
    }
    qCritical("%s", qPrintable(text));
}

void setTopLevelBox(TopLevelSink b) {
    box() = std::move(b);
}

bool topLevelBoxSet() { return bool(box()); }

// The current box is saved before the body replaces it and comes back in the destructor, so nested
// scopes must end in reverse order.
ScopedTopLevelBox::ScopedTopLevelBox(TopLevelSink b) : earlier_(std::move(box())) { box() = std::move(b); }
ScopedTopLevelBox::~ScopedTopLevelBox() { box() = std::move(earlier_); }

}  // namespace plat
