// Plain messages of the page engine ("error #..." states, refusals). Each program installs a sink
// that shows a message box at start-up; without one each text goes to stderr.
#pragma once

#include <QString>
#include <functional>

namespace pe {

using MessageSink = std::function<void(const QString& text)>;
// Installs the sink and returns the previous one.
MessageSink setMessageSink(MessageSink sink);
bool messageSinkSet();
void showMessage(const QString& text);

// The system's beep (a narrowed text whose trial fonts measured alike); without a sink, none.
using BeepSink = std::function<void()>;
BeepSink setBeepSink(BeepSink sink);
bool beepSinkSet();
void beep();

// Installs a sink for its lifetime and puts the previous one back.
template <class Sink, Sink (*install)(Sink)>
class ScopedSink {
public:
    explicit ScopedSink(Sink sink) : old_(install(std::move(sink))) {}
    ~ScopedSink() { install(std::move(old_)); }
    ScopedSink(const ScopedSink&) = delete;
    ScopedSink& operator=(const ScopedSink&) = delete;

private:
    Sink old_;
};
using ScopedMessageSink = ScopedSink<MessageSink, setMessageSink>;
using ScopedBeepSink = ScopedSink<BeepSink, setBeepSink>;

}  // namespace pe
