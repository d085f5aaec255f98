/*
 * Holds the viewer's and the editor build's dialogs, message boxes and beep in wiring objects, so
 * they are installed when such an object is built and taken back when it goes. The two missing
 * functions then report by name what is still unset; the editor's also looks into its window's own
 * page editor.
 */
#include "viewer/programwiring.h"

#include "platform/toplevelbox.h"

#include "commonui/messages.h"
#include "editor/editordialogs.h"
#include "viewer/editorform.h"
#include "viewer/pageeditorinput.h"
#include "viewer/toolpanel.h"

#include <QApplication>

namespace viewer {

pe::MessageSink page_message_boxes() {
    return [](const QString& text) { t4::show_messageform(text); };
}

pe::BeepSink page_beep() {
    return [] { QApplication::beep(); };
}

ProgramWiring::ProgramWiring() : messages_(page_message_boxes()) {
    ed::install_element_dialogs(&elementDialogs_);
}

// Clears the pointer only while it still names this object, so a binding installed later by
// another owner stays. The body runs before elementDialogs_ is destroyed, so the pointer never
// outlives its target.
ProgramWiring::~ProgramWiring() {
    if (ed::installed_element_dialogs() == &elementDialogs_) ed::install_element_dialogs(nullptr);
}

namespace {
QStringList missingPlugIns() {
    QStringList out;
    if (!t4::program_dialogs_set()) out << QStringLiteral("program dialogs");
    if (!pe::messageSinkSet()) out << QStringLiteral("page engine messages");
    if (!pe::beepSinkSet()) out << QStringLiteral("page engine beep");
    if (!plat::topLevelBoxSet()) out << QStringLiteral("top-level failure box");
    return out;
}
}  // namespace

QStringList ProgramWiring::missing() {
    QStringList out = missingPlugIns();
    if (!ed::installed_element_dialogs()) out << QStringLiteral("element dialogs");
    return out;
}

EditorWiring::EditorWiring() : dialogs_({}, kEditorTitle), messages_(page_message_boxes()) {}

QStringList EditorWiring::missing(const TeditorForm& form) {
    QStringList out = missingPlugIns();
    // Without an input the editor pointer stays null, and the element dialogs, command dialogs,
    // guide bar and pointer coordinates are all listed.
    const ed::PageEditor* editor = form.input ? &form.input->editor : nullptr;
    if (!editor || !editor->dialogs) out << QStringLiteral("element dialogs");
    if (!editor || !editor->commands) out << QStringLiteral("command dialogs");
    if (!form.input || !form.input->guidebar) out << QStringLiteral("guide bar");
    if (!editor || !editor->host.showxy) out << QStringLiteral("pointer coordinates");
    if (!form.bmenuForm || !form.bmenuForm->wheelConnected()) out << QStringLiteral("tool panel wheel");
    return out;
}

}  // namespace viewer
