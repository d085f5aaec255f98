// The services any screen of a program may use: its boxes, help, guides, modal runs, web pages
// and the folder choice. Each program's wiring makes one and hands it to the hosts it fills, so a
// host lists only what is particular to its screen.
#pragma once

#include "common/userdialogs.h"

#include <QString>

class QDialog;
class QWidget;

namespace t4 {

class ProgramServices {
public:
    virtual ~ProgramServices() = default;
    // Boxes, questions and file choices.
    virtual UserDialogs& dialogs() = 0;
    // Shows a help topic in the help window.
    virtual void openHelp(int topic) = 0;
    // The operation guides: show guide n, show it once, close the guide waiting on an entry.
    virtual void showGuide(int n) = 0;
    virtual void showGuideOnce(int n) = 0;
    virtual void closeGuide(int entry) = 0;
    // Whether an operation guide window is on screen now.
    virtual bool guideShowing() { return false; }
    // Runs a modal dialog and gives its result.
    virtual int execDialog(QDialog& dialog) = 0;
    // Opens an http/https page; false when nothing opened.
    virtual bool openUrl(const QString& url) = 0;
    // Lets the user choose a folder, starting at `start`; false when cancelled.
    virtual bool pickFolder(QWidget* parent, const QString& start, QString& chosen) = 0;
};

}  // namespace t4
