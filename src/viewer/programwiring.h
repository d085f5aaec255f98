// What the viewer and its editor build install at start-up and take back at exit: the program's
// dialogs (unless some are set already), the page engine's message boxes and the element property
// dialogs behind every page editor.
#pragma once

#include "commonui/standarddialogs.h"
#include "pageengine/message.h"
#include "viewer/elementdialogbinding.h"

#include <QStringList>

namespace viewer {

// The page engine's messages as the viewer's boxes.
pe::MessageSink page_message_boxes();

class ProgramWiring {
public:
    ProgramWiring();
    ~ProgramWiring();
    ProgramWiring(const ProgramWiring&) = delete;
    ProgramWiring& operator=(const ProgramWiring&) = delete;

    // The plug-in points left empty, by name; empty while a wiring stands.
    static QStringList missing();

private:
    t4::StandardDialogs dialogs_;
    t4::ProgramDialogsUnlessSet programDialogs_{&dialogs_};
    pe::ScopedMessageSink messages_;
    ElementDialogBinding elementDialogs_;
};

}  // namespace viewer
