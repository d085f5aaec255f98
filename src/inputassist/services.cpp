/*
 * Keeps one process-wide set of message callbacks and calls through it with a fallback for an
 * unset one: messages go to the log, form messages to ia_message, and questions count as No.
 */
#include "inputassist/services.h"

#include <QDebug>

namespace t4 {

InputAssistHooks& ia_hooks() {
    static InputAssistHooks hooks;
    return hooks;
}

void ia_message(const QString& text) {
    if (ia_hooks().show_message)
        ia_hooks().show_message(text);
    else
        qWarning().noquote() << text;
}

void ia_messageform(const QString& text) {
    if (ia_hooks().show_messageform)
        ia_hooks().show_messageform(text);
    else
        ia_message(text);
}

bool ia_ask(const QString& text) {
    return ia_hooks().ask_yes_no ? ia_hooks().ask_yes_no(text) : false;
}

}  // namespace t4
