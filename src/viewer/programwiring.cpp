#include "viewer/programwiring.h"

#include "platform/toplevelbox.h"

#include "commonui/messages.h"
#include "editor/editordialogs.h"

namespace viewer {

pe::MessageSink page_message_boxes() {
    return [](const QString& text) { t4::show_messageform(text); };
}

ProgramWiring::ProgramWiring() : messages_(page_message_boxes()) {
    ed::install_element_dialogs(&elementDialogs_);
}

ProgramWiring::~ProgramWiring() {
    if (ed::installed_element_dialogs() == &elementDialogs_) ed::install_element_dialogs(nullptr);
}

QStringList ProgramWiring::missing() {
    QStringList out;
    if (!t4::program_dialogs_set()) out << QStringLiteral("program dialogs");
    if (!pe::messageSinkSet()) out << QStringLiteral("page engine messages");
    if (!ed::installed_element_dialogs()) out << QStringLiteral("element dialogs");
    if (!plat::topLevelBoxSet()) out << QStringLiteral("top-level failure box");
    return out;
}

}  // namespace viewer
