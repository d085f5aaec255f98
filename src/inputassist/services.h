// The message boxes of input assistance. Unset boxes are quiet; the main program routes them
// to its boxes, tests replace them.
#pragma once

#include <QString>
#include <functional>

namespace t4 {

struct InputAssistHooks {
    // Plain lower-case "error #" boxes.
    std::function<void(const QString& text)> show_message;
    // The information box "情報" (show_messageform).
    std::function<void(const QString& text)> show_messageform;
    // Yes/No question; true for Yes.
    std::function<bool(const QString& text)> ask_yes_no;
};

InputAssistHooks& ia_hooks();

// Calls through the hooks (with their defaults).
void ia_message(const QString& text);
void ia_messageform(const QString& text);
bool ia_ask(const QString& text);

}  // namespace t4
