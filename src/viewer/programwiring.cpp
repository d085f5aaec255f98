#include "viewer/programwiring.h"

#include "editor/editordialogs.h"

namespace viewer {

ProgramWiring::ProgramWiring() { ed::install_element_dialogs(&elementDialogs_); }

ProgramWiring::~ProgramWiring() {
    if (ed::installed_element_dialogs() == &elementDialogs_) ed::install_element_dialogs(nullptr);
}

QStringList ProgramWiring::missing() {
    QStringList out;
    if (!ed::installed_element_dialogs()) out << QStringLiteral("element dialogs");
    return out;
}

}  // namespace viewer
