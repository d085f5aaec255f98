// What the guide service needs of the program around it. The program makes one and hands it to
// guide_state().host at start-up; without one the guide calls that need it log and do nothing.
#pragma once

#include "commonui/programservices.h"

class QPrinter;
class QWidget;

namespace guide {

class TzguideForm;

class GuideHost {
public:
    virtual ~GuideHost() = default;
    // The program's services: web links open and notices show through them. Null: both only
    // go to the log.
    t4::ProgramServices* program = nullptr;
    // The main window: guides are placed relative to it and stay above it.
    virtual QWidget* mainWindow() = 0;
    // Whether the document file-selection window is visible (no one-time guide then).
    virtual bool fileSelectionVisible() = 0;
    // After guide 29 of course 1: add the demonstration tree to the album tree.
    virtual void addDemoTree() = 0;
    // After guide 113 of course 1: hide the phrase panel of the photo input screen.
    virtual void hidePhrasePanel() = 0;
    // Prepares the printer of a guide print; false cancels. Default: the print dialog.
    virtual bool setupPrinter(QPrinter& printer);
    // Runs a modal guide window (guide 100). Default: exec().
    virtual int execModal(TzguideForm* form);
    // Authoring: copies the written guide file into the backup folder. Default: a time-stamped
    // copy in the data folder's "zguidestringbackup".
    virtual void backupGuideFile();
};

}  // namespace guide
