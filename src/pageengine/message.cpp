#include "pageengine/message.h"

#include <cstdio>

namespace pe {

static MessageSink& sinkRef() {
    static MessageSink sink;
    return sink;
}

MessageSink setMessageSink(MessageSink sink) {
    MessageSink old = std::move(sinkRef());
    sinkRef() = std::move(sink);
    return old;
}

bool messageSinkSet() { return bool(sinkRef()); }

void showMessage(const QString& text) {
    if (sinkRef())
        sinkRef()(text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

static BeepSink& beepRef() {
    static BeepSink sink;
    return sink;
}

BeepSink setBeepSink(BeepSink sink) {
    BeepSink old = std::move(beepRef());
    beepRef() = std::move(sink);
    return old;
}

bool beepSinkSet() { return bool(beepRef()); }

void beep() {
    if (beepRef()) beepRef()();
}

}  // namespace pe
