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
class ScopedMessageSink {
public:
    explicit ScopedMessageSink(MessageSink sink) : old_(setMessageSink(std::move(sink))) {}
    ~ScopedMessageSink() { setMessageSink(std::move(old_)); }
    ScopedMessageSink(const ScopedMessageSink&) = delete;
    ScopedMessageSink& operator=(const ScopedMessageSink&) = delete;

private:
    MessageSink old_;
};

class ScopedBeepSink {
public:
    explicit ScopedBeepSink(BeepSink sink) : old_(setBeepSink(std::move(sink))) {}
    ~ScopedBeepSink() { setBeepSink(std::move(old_)); }
    ScopedBeepSink(const ScopedBeepSink&) = delete;
    ScopedBeepSink& operator=(const ScopedBeepSink&) = delete;

private:
    BeepSink old_;
};

}  // namespace pe
