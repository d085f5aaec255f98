#include "viewer/programwiring.h"

#include "editor/editordialogs.h"

namespace viewer {

ProgramWiring::ProgramWiring() {
    if (!t4::program_dialogs_set()) {
        t4::set_program_dialogs(&dialogs_);
        ownDialogs_ = true;
    }
    ed::install_element_dialogs(&elementDialogs_);
}

ProgramWiring::~ProgramWiring() {
    if (ed::installed_element_dialogs() == &elementDialogs_) ed::install_element_dialogs(nullptr);
    if (ownDialogs_ && &t4::program_dialogs() == &dialogs_) t4::set_program_dialogs(nullptr);
}

QStringList ProgramWiring::missing() {
    QStringList out;
    if (!t4::program_dialogs_set()) out << QStringLiteral("program dialogs");
    if (!ed::installed_element_dialogs()) out << QStringLiteral("element dialogs");
    return out;
}

}  // namespace viewer
