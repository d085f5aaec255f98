// What the viewer and its editor build install at start-up and take back at exit: the program's
// dialogs (unless some are set already) and the element property dialogs behind every page editor.
#pragma once

#include "commonui/standarddialogs.h"
#include "viewer/elementdialogbinding.h"

#include <QStringList>

namespace viewer {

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
    bool ownDialogs_ = false;
    ElementDialogBinding elementDialogs_;
};

}  // namespace viewer
