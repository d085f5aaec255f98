/*
 * Creates and wires the main window, then runs the event loop and returns its exit code, or
 * returns 1 without showing the window when FormCreate fails.
 */
#include "common/paths.h"
#include "common/settings.h"
#include "mainwindow/guidewiring.h"
#include "mainwindow/mainform.h"
#include "mainwindow/wiring.h"
#include "commonui/messages.h"
#include "commonui/standarddialogs.h"
#include "guide/guideauthoring.h"
#include "platformui/application.h"
#include "platformui/screenfit.h"

int main(int argc, char** argv) {
    plat::Application app(argc, argv, t4::kMainTitle);
    plat::keep_windows_inside_screen(true);
    QApplication::setApplicationName(QStringLiteral("tessel4"));
    plat::loadQtJapanese(app);
    t4::TmainForm w(t4::program_boxes());
    t4::wire_main_program(w);
    guide::apply_authoring_build();
    if (!w.FormCreate()) return 1;
    w.show();
    w.FormShow();
    // Kept in a variable because the photo records must be abandoned after the loop ends but
    // before w is destroyed on return.
    const int code = app.exec();
    // The program ends: its photo records go with the process rather than one by one.
    w.work.st().photos.abandonAtExit();
    return code;
}
