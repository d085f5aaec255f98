/*
 * Keeps one replaceable callback for messages and one for beeps, and hands back the previous one
 * on each installation so that a scoped sink can restore it.
 */
#include "pageengine/message.h"

#include <cstdio>

namespace pe {

namespace {

// The one installed sink of a kind.
template <class Sink>
Sink& installed() {
    // Each Sink type gets its own static, created empty on first use, so installing does not
    // depend on static initialisation order.
    static Sink sink;
    return sink;
}

template <class Sink>
Sink replace(Sink sink) {
    Sink old = std::move(installed<Sink>());
    installed<Sink>() = std::move(sink);
    return old;
}

MessageSink& sinkRef() { return installed<MessageSink>(); }
BeepSink& beepRef() { return installed<BeepSink>(); }

}  // namespace

MessageSink setMessageSink(MessageSink sink) { return replace(std::move(sink)); }

bool messageSinkSet() { return bool(sinkRef()); }

void showMessage(const QString& text) {
    if (sinkRef())
        sinkRef()(text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

BeepSink setBeepSink(BeepSink sink) { return replace(std::move(sink)); }

bool beepSinkSet() { return bool(beepRef()); }

void beep() {
    if (beepRef()) beepRef()();
}

}  // namespace pe
