// What the viewer and its editor build install at start-up and take back at exit: the program's
// dialogs (unless some are set already), the page engine's message boxes and beep and, in the viewer, the
// element property dialogs behind every page editor.
#pragma once

#include "commonui/standarddialogs.h"
#include "pageengine/message.h"
#include "viewer/elementdialogbinding.h"

#include <QStringList>

namespace viewer {

class TeditorForm;

// The page engine's messages as the viewer's boxes.
pe::MessageSink page_message_boxes();
// The page engine's beep as the system's.
pe::BeepSink page_beep();

class ProgramWiring {
public:
    ProgramWiring();
    ~ProgramWiring();
    ProgramWiring(const ProgramWiring&) = delete;
    ProgramWiring& operator=(const ProgramWiring&) = delete;

    // The plug-in points left empty, by name; empty while a wiring stands.
    static QStringList missing();

private:
    t4::StandardDialogs dialogs_{{}, t4::kViewerTitle};
    t4::ProgramDialogsUnlessSet programDialogs_{&dialogs_};
    pe::ScopedMessageSink messages_;
    pe::ScopedBeepSink beep_{page_beep()};
    ElementDialogBinding elementDialogs_;
};

// The editor build's start-up. Its window binds the element and command dialogs, the guide bar and
// the tool panel's pointer coordinates to its own page editor.
class EditorWiring {
public:
    EditorWiring();
    EditorWiring(const EditorWiring&) = delete;
    EditorWiring& operator=(const EditorWiring&) = delete;

    // The plug-in points and the window's page-editor links left empty, by name.
    static QStringList missing(const TeditorForm& form);

private:
    t4::StandardDialogs dialogs_;
    t4::ProgramDialogsUnlessSet programDialogs_{&dialogs_};
    pe::ScopedMessageSink messages_;
    pe::ScopedBeepSink beep_{page_beep()};
};

}  // namespace viewer
