// Plain messages of the page engine ("error #..." states, refusals). The program installs a
// sink that shows a message box; without one the text goes to the debug log.
#pragma once

#include <QString>
#include <functional>

namespace pe {

using MessageSink = std::function<void(const QString& text)>;
// Installs the sink and returns the previous one.
MessageSink setMessageSink(MessageSink sink);
void showMessage(const QString& text);

}  // namespace pe
