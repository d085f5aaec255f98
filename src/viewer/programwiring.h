// What the viewer and its editor build install at start-up and take back at exit: the element
// property dialogs behind every page editor.
#pragma once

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
    ElementDialogBinding elementDialogs_;
};

}  // namespace viewer
