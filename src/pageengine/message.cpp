#include "pageengine/message.h"

#include <QDebug>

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

void showMessage(const QString& text) {
    if (sinkRef())
        sinkRef()(text);
    else
        qWarning().noquote() << "pageengine:" << text;
}

}  // namespace pe
